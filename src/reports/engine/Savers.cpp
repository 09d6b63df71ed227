/*
 * Writes a laid-out Layout to a file in the format Save() is given. The text and RTF savers share
 * PageLines and BandLines, which turn each band's text items into lines of characters placed by
 * their millimetre positions. The PDF saver paints the pages through PrintLayout, and the xlsx
 * saver writes one sheet row per band with numbers kept as numbers. Every saver returns an empty
 * string on success and WriteError's message on any failure.
 */
#include "reports/engine/Report.h"

#include "platform/AnsiText.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

// Each saver returns this one failure message, which names only the file and not its folder.
QString WriteError(const QString &path) {
    return QStringLiteral("Não foi possível salvar o arquivo \"%1\": confira a pasta, a permissão de "
                          "escrita e o espaço em disco.")
        .arg(QFileInfo(path).fileName());
}

// The text items of a band as lines: items whose tops agree within half a
// millimetre share a line, placed at about the column their millimetres
// give (1,8 mm a character), never overlapping.
QStringList BandLines(const PlacedBand &band) {
    // At 1.8 mm a character, an item whose left edge is 28 mm from the paper (18 mm past the
    // margin) starts at column lround(18 / 1.8) = 10.
    constexpr double kCharMm = 1.8;
    // Lines are keyed by their top in half millimetres, so tops of 3.1 and 3.2 mm both round to
    // key 6 and share a line. The map keeps the lines in top-to-bottom order; lines, pictures and
    // empty texts are dropped.
    std::map<long, QVector<const Placed *>> rows;
    for (const Placed &p : band.items)
        if (p.kind == Item::Kind::Text && !p.text.isEmpty())
            rows[std::lround(p.rect.top() * 2)].push_back(&p);
    QStringList lines;
    for (auto &[top, items] : rows) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Placed *a, const Placed *b) { return a->rect.left() < b->rect.left(); });
        QString line;
        for (const Placed *p : items) {
            const qsizetype len = p->text.size();
            const QRectF r = p->rect.translated(-kMarginMm, 0);   // column 0 at the left margin
            qsizetype start = 0;
            switch (p->align) {
            case Align::Left:
                start = std::lround(r.left() / kCharMm);
                break;
            case Align::Right:
                // Right-aligned text ends at its rect's right edge: a rect from 160 to 200 mm
                // gives lround(190 / 1.8) = 106, so an eight-character text starts at column 98.
                start = std::lround(r.right() / kCharMm) - len;
                break;
            case Align::Center:
                start = std::lround(r.center().x() / kCharMm) - len / 2;
                break;
            }
            // After the first item, a text starts at least one space past the text before it, so
            // an overlapping item moves right instead of overwriting. A negative start becomes 0.
            start = std::max(start, line.isEmpty() ? qsizetype(0) : line.size() + 1);
            line = line.leftJustified(start, QLatin1Char(' ')) + p->text;
        }
        lines << line;
    }
    return lines;
}

QStringList PageLines(const Layout &layout, int page) {
    QStringList lines;
    for (const PlacedBand &b : layout.pages[page].bands)
        lines << BandLines(b);
    return lines;
}

QString SaveText(const Layout &layout, const QString &path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return WriteError(path);
    // Pages are separated by one empty line, and the text ends with CRLF.
    QStringList all;
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (i > 0)
            all << QString();
        all << PageLines(layout, i);
    }
    // QSaveFile replaces the file only at commit, so a failed write leaves any earlier file as it
    // was.
    f.write(ansi::Encode(all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return f.commit() ? QString() : WriteError(path);
}

QByteArray RtfEscape(const QString &text) {
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const QByteArray a = ansi::Encode(QString(c));
            if (a != "?")
                out += QByteArray("\\'") + QByteArray::number(uchar(a[0]), 16).rightJustified(2, '0');
            else
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QString SaveRtf(const Layout &layout, const QString &path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return WriteError(path);
    // Paper size is in twips (1440 an inch): Letter's 215.9 mm gives 12240. Margins of 567 twips
    // are the 10 mm margin, and \fs14 gives 7-point Courier New, a fixed-width font, so BandLines'
    // columns line up.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\r\n"
                     "\\paperw" + QByteArray::number(std::lround(layout.paperMm.width() / 25.4 * 1440)) +
                     "\\paperh" + QByteArray::number(std::lround(layout.paperMm.height() / 25.4 * 1440)) +
                     "\\margl567\\margr567\\margt567\\margb567\\f0\\fs14\r\n";
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (i > 0)
            rtf += "\\page\r\n";
        for (const QString &line : PageLines(layout, i))
            rtf += RtfEscape(line) + "\\par\r\n";
    }
    rtf += "}\r\n";
    f.write(rtf);
    return f.commit() ? QString() : WriteError(path);
}

QString SavePdf(const Layout &layout, const QString &path) {
    {
        // QPdfWriter says nothing of a file it cannot create: try first.
        QFile probe(path);
        // Opening the file for writing creates or empties it; the probe closes at the end of the
        // block so QPdfWriter can open the file next.
        if (!probe.open(QIODevice::WriteOnly))
            return WriteError(path);
    }
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    pdf.setTitle(layout.title);
    pdf.setCreator(QStringLiteral("Garfio"));
    QString error;
    // PrintLayout's own message is dropped, so the user sees the same file message as for every
    // other failure. A file still empty after painting also counts as a failure.
    if (!PrintLayout(layout, pdf, &error))
        return WriteError(path);
    return QFileInfo(path).size() > 0 ? QString() : WriteError(path);
}

QString SaveXlsx(const Layout &layout, const QString &path) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return WriteError(path);
    }
    // Nothing is written until workbook_close, and its result decides success.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return WriteError(path);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Relatorio");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *moneyBold = workbook_add_format(wb);
    format_set_num_format(moneyBold, "#,##0.00");
    format_set_bold(moneyBold);
    lxw_format *quantity = workbook_add_format(wb);
    format_set_num_format(quantity, "#,##0.0##");

    lxw_row_t row = 0;
    // Writes one sheet row in which every item takes the next column, even with no cell written,
    // so detail fields keep their columns from row to row. Money gets two decimals (bold outside
    // the detail band), doubles the quantity format, integers no format, anything else its text.
    const auto writeCells = [&](const QVector<const Placed *> &items, bool strong) {
        lxw_col_t col = 0;
        for (const Placed *p : items) {
            const QVariant &v = p->value;
            if (v.metaType() == QMetaType::fromType<Money>()) {
                worksheet_write_number(ws, row, col, v.value<Money>().toDouble(), strong ? moneyBold : money);
            } else if (v.metaType().id() == QMetaType::Double) {
                worksheet_write_number(ws, row, col, v.toDouble(), quantity);
            } else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong) {
                worksheet_write_number(ws, row, col, v.toDouble(), nullptr);
            } else if (!p->text.isEmpty()) {
                const QByteArray t = p->text.toUtf8();
                worksheet_write_string(ws, row, col, t.constData(), strong ? bold : nullptr);
            }
            ++col;
        }
        ++row;
    };
    const QByteArray title = layout.title.toUtf8();
    worksheet_write_string(ws, row++, 0, title.constData(), bold);
    for (const Page &page : layout.pages) {
        for (const PlacedBand &band : page.bands) {
            // Carried-over headers and page footers would repeat on every page of the sheet, so
            // only each header's first copy is written.
            if (band.repeated || band.kind == BandKind::PageFooter)
                continue;
            const bool strong = band.kind != BandKind::Detail;
            // Detail items are kept even when empty so that each keeps its column. The page header
            // is split into lines by half-millimetre tops, as in BandLines; every other band goes
            // under key 0 as a single row.
            std::map<long, QVector<const Placed *>> lines;
            for (const Placed &p : band.items)
                if (p.kind == Item::Kind::Text && (band.kind == BandKind::Detail || !p.text.isEmpty()))
                    lines[band.kind == BandKind::PageHeader ? std::lround(p.rect.top() * 2) : 0].push_back(&p);
            for (auto &[top, items] : lines) {
                // The page header's title already heads the sheet.
                if (band.kind == BandKind::PageHeader && items.size() == 1 && items[0]->text == layout.title)
                    continue;
                writeCells(items, strong);
            }
        }
    }
    const lxw_error e = workbook_close(wb);
    return e == LXW_NO_ERROR ? QString() : WriteError(path);
}

} // namespace

QString Save(const Layout &layout, Format format, const QString &path) {
    switch (format) {
    case Format::Pdf:
        return SavePdf(layout, path);
    case Format::Text:
        return SaveText(layout, path);
    case Format::Rtf:
        return SaveRtf(layout, path);
    case Format::Xlsx:
        return SaveXlsx(layout, path);
    }
    return WriteError(path);
}

QString FormatFilter(Format format) {
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("Arquivo PDF (*.pdf)");
    case Format::Text:
        return QStringLiteral("Texto (*.txt)");
    case Format::Rtf:
        return QStringLiteral("Documento RTF (*.rtf)");
    case Format::Xlsx:
        return QStringLiteral("Planilha Excel (*.xlsx)");
    }
    return QString();
}

QString FormatSuffix(Format format) {
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("pdf");
    case Format::Text:
        return QStringLiteral("txt");
    case Format::Rtf:
        return QStringLiteral("rtf");
    case Format::Xlsx:
        return QStringLiteral("xlsx");
    }
    return QString();
}

} // namespace report
