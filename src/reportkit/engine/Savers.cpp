/*
 * Writes a finished Layout to disk as PDF, plain text, RTF or an XLSX sheet, and maps each format
 * to a dialog filter, a file ending and back. Save hands the layout to one writer per format. The
 * text and RTF writers share BandLines and PageLines, which turn each band's text items into
 * monospaced lines by rounding their millimetre positions to character columns. The XLSX writer
 * instead puts each value under the detail-field span it lines up with, keeping numbers and dates
 * typed. Every writer returns an empty string on success and a message naming the file on failure.
 */
#include "reportkit/engine/Report.h"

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

// Builds the one failure message all writers return; only the file-name part of path appears in
// it, since QFileInfo::fileName drops the folder.
QString WriteError(const QString &path) {
    return QStringLiteral("Não foi possível salvar o arquivo \"%1\": confira a pasta, a permissão de "
                          "escrita e o espaço em disco.")
        .arg(QFileInfo(path).fileName());
}

// The text items of a band as lines: items whose tops agree within half a
// millimetre share a line, placed at about the column their millimetres
// give (1,8 mm a character), never overlapping.
QStringList BandLines(const Layout &layout, int page, const PlacedBand &band) {
    // Millimetres taken as one character of the monospaced output: an item 18 mm past the left
    // margin starts at column 10.
    constexpr double kCharMm = 1.8;
    // Keyed by the top in half millimetres, rounded: tops of 10,1 and 10,2 mm both give key 20.
    // std::map hands the rows back top to bottom. Non-text items and empty texts are left out.
    std::map<long, QVector<std::pair<const Placed *, QString>>> rows;
    for (const Placed &p : band.items)
        if (p.kind == Item::Kind::Text && !p.text.isEmpty())
            rows[std::lround(p.rect.top() * 2)].push_back(
                {&p, ShownText(p, layout.pages[page], page, layout.pageCount())});
    QStringList lines;
    for (auto &[top, items] : rows) {
        // Left to right within a row; stable, so items with equal left edges keep their band
        // order.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto &a, const auto &b) { return a.first->rect.left() < b.first->rect.left(); });
        QString line;
        for (const auto &[p, text] : items) {
            const qsizetype len = text.size();
            const QRectF r = p->rect.translated(-layout.margins.left, 0);   // column 0 at the left margin
            qsizetype start = 0;
            // The anchor depends on alignment. A right-aligned item of 4 characters whose right
            // edge lies 36 mm past the margin ends at column 20, so it starts at 16. A centred one
            // starts half its length left of its centre column.
            switch (p->align) {
            case Align::Left:
                start = std::lround(r.left() / kCharMm);
                break;
            case Align::Right:
                start = std::lround(r.right() / kCharMm) - len;
                break;
            case Align::Center:
                start = std::lround(r.center().x() / kCharMm) - len / 2;
                break;
            }
            // Each item after the first starts at least one space past the line so far: with
            // "Total" (5 characters) already there, a computed start of 3 becomes 6. A negative
            // start on the first item becomes 0.
            start = std::max(start, line.isEmpty() ? qsizetype(0) : line.size() + 1);
            // leftJustified pads with spaces up to start and does not truncate; the line is
            // shorter than start here, so nothing is lost.
            line = line.leftJustified(start, QLatin1Char(' ')) + text;
        }
        lines << line;
    }
    return lines;
}

// All bands of one page, in the page's band order, each band giving one line per row of items.
QStringList PageLines(const Layout &layout, int page) {
    QStringList lines;
    for (const PlacedBand &b : layout.pages[page].bands)
        lines << BandLines(layout, page, b);
    return lines;
}

QString SaveText(const Layout &layout, const QString &path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return WriteError(path);
    QStringList all;
    for (int i = 0; i < layout.pageCount(); ++i) {
        // An empty line separates consecutive pages.
        if (i > 0)
            all << QString();
        all << PageLines(layout, i);
    }
    // Lines end in CR LF, the last one too, and the text is encoded through ansi::Encode rather
    // than UTF-8.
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
    // Paper size in twips, 1440 to the inch: 210 mm gives 210 / 25,4 × 1440 ≈ 11906. Margins of
    // 567 twips are 1 cm each. \fs14 sets 7-point Courier New, since RTF counts font size in half
    // points.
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

QString SavePdf(const Layout &layout, const QString &path, const std::function<void(int, int)> &progress) {
    {
        // QPdfWriter says nothing of a file it cannot create: try first.
        QFile probe(path);
        // Opening with QFile for writing creates or empties the file; if that fails, no PDF is
        // attempted.
        if (!probe.open(QIODevice::WriteOnly))
            return WriteError(path);
    }
    QPdfWriter pdf(path);
    // 300 dots per inch for the PDF's device coordinates.
    pdf.setResolution(300);
    pdf.setTitle(layout.title);
    pdf.setCreator(QStringLiteral("Garfio"));
    QString error;
    // PrintLayout draws every page, as PrintRange() is the default range, and reports pages done
    // through progress.
    if (!PrintLayout(layout, pdf, &error, PrintRange(), progress))
        return WriteError(path);
    // A file left empty counts as a failed write.
    return QFileInfo(path).size() > 0 ? QString() : WriteError(path);
}

// The sheet column a value at `rect` belongs to: the detail field whose span
// holds its anchor (right edge for right-aligned, left edge otherwise, the
// centre for centred), else the nearest one.
int SheetColumn(const Layout &layout, const Placed &p) {
    // With no spans, everything goes to the first column.
    if (layout.spans.isEmpty())
        return 0;
    // The anchor moves 0,01 mm inside the item, so an edge lying exactly on the border of two
    // spans counts for the span the item sits in. With spans 10–40 and 40–70 mm, a right-aligned
    // value ending at 40 gets x = 39,99 and column 0.
    const double x = p.align == Align::Right    ? p.rect.right() - 0.01
                     : p.align == Align::Center ? p.rect.center().x()
                                                : p.rect.left() + 0.01;
    int best = 0;
    double bestDistance = 1e9;
    for (int i = 0; i < layout.spans.size(); ++i) {
        const ColumnSpan &s = layout.spans[i];
        // Distance is zero inside a span, else the gap to its nearer edge; the strict less-than
        // keeps the first of equally near spans.
        const double d = x < s.leftMm ? s.leftMm - x : x > s.rightMm ? x - s.rightMm : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

QString SaveXlsx(const Layout &layout, const QString &path) {
    {
        // As for PDF, a path that cannot be opened for writing is reported before any workbook is
        // built.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return WriteError(path);
    }
    // libxlsxwriter writes nothing to disk until workbook_close; the path is passed in the file
    // system's encoding.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return WriteError(path);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Relatorio");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    // Money gets two fixed decimals with thousands separators; quantities get at least one and at
    // most three decimals.
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *moneyBold = workbook_add_format(wb);
    format_set_num_format(moneyBold, "#,##0.00");
    format_set_bold(moneyBold);
    lxw_format *quantity = workbook_add_format(wb);
    format_set_num_format(quantity, "#,##0.0##");
    lxw_format *quantityBold = workbook_add_format(wb);
    format_set_num_format(quantityBold, "#,##0.0##");
    format_set_bold(quantityBold);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    for (int i = 0; i < layout.spans.size(); ++i) {
        // Column width in characters from the span's millimetres at 1,8 mm a character, at least
        // 8: a 27 mm span gives 15.
        const double chars = std::max(8.0, (layout.spans[i].rightMm - layout.spans[i].leftMm) / 1.8);
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), chars, nullptr);
    }

    lxw_row_t row = 0;
    // Writes one value, typed by its QVariant. Money and floating values become numbers with their
    // formats, integers plain numbers, and valid dates and date-times Excel dates. Anything else
    // becomes its shown text, and an empty text leaves the cell blank. strong adds bold to all but
    // dates. It writes at the captured current row, which the loops below advance.
    const auto writeCell = [&](lxw_col_t col, const Placed *p, const QString &text, bool strong) {
        const QVariant &v = p->value;
        const int id = v.metaType().id();
        if (v.metaType() == QMetaType::fromType<Money>()) {
            worksheet_write_number(ws, row, col, v.value<Money>().toDouble(), strong ? moneyBold : money);
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            worksheet_write_number(ws, row, col, v.toDouble(), strong ? quantityBold : quantity);
        } else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                   id == QMetaType::ULongLong || id == QMetaType::Short) {
            worksheet_write_number(ws, row, col, v.toDouble(), strong ? bold : nullptr);
        } else if (id == QMetaType::QDate && v.toDate().isValid()) {
            const QDate d = v.toDate();
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, row, col, &dt, date);
        } else if (id == QMetaType::QDateTime && v.toDateTime().isValid()) {
            const QDateTime t = v.toDateTime();
            lxw_datetime dt{t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                            t.time().second() + t.time().msec() / 1000.0};
            worksheet_write_datetime(ws, row, col, &dt, dateTime);
        } else if (!text.isEmpty()) {
            const QByteArray t = text.toUtf8();
            worksheet_write_string(ws, row, col, t.constData(), strong ? bold : nullptr);
        }
    };
    const QByteArray title = layout.title.toUtf8();
    // Row 0 holds the title in bold; the pages follow from row 1.
    worksheet_write_string(ws, row++, 0, title.constData(), bold);
    for (int pageIndex = 0; pageIndex < layout.pageCount(); ++pageIndex) {
        const Page &page = layout.pages[pageIndex];
        for (const PlacedBand &band : page.bands) {
            // Bands marked repeated and page footers are left out of the sheet.
            if (band.repeated || band.kind == BandKind::PageFooter)
                continue;
            // Every band but the detail is written in bold.
            const bool strong = band.kind != BandKind::Detail;
            // Items whose tops agree within half a millimetre share a sheet row.
            std::map<long, QVector<std::pair<const Placed *, QString>>> lines;
            for (const Placed &p : band.items) {
                if (p.kind != Item::Kind::Text)
                    continue;
                const QString text = ShownText(p, page, pageIndex, layout.pageCount());
                // A detail band keeps all its text items, empty ones too, and puts them on one row
                // under key 0. Other bands keep only items with text or a value and split them
                // into rows by top, as BandLines does.
                if (band.kind == BandKind::Detail || !text.isEmpty() || p.value.isValid())
                    lines[band.kind == BandKind::Detail ? 0 : std::lround(p.rect.top() * 2)].push_back({&p, text});
            }
            for (auto &[top, items] : lines) {
                // The page header's title already heads the sheet.
                if (band.kind == BandKind::PageHeader && items.size() == 1 && items[0].second == layout.title)
                    continue;
                // Each value in the column it stands under; a value whose column
                // is taken goes to the next free one on its right.
                std::vector<bool> used;
                for (const auto &[p, text] : items) {
                    // used grows as needed, so a value pushed past the last span still gets a
                    // column: two values nearest span 2 land in columns 2 and 3.
                    std::size_t col = std::size_t(SheetColumn(layout, *p));
                    while (col < used.size() && used[col])
                        ++col;
                    if (used.size() <= col)
                        used.resize(col + 1, false);
                    used[col] = true;
                    writeCell(lxw_col_t(col), p, text, strong);
                }
                // One sheet row per row of items, even when no cell in it was written.
                ++row;
            }
        }
    }
    // workbook_close writes the file and frees the workbook; its result alone decides success.
    const lxw_error e = workbook_close(wb);
    return e == LXW_NO_ERROR ? QString() : WriteError(path);
}

} // namespace

QString Save(const Layout &layout, Format format, const QString &path,
             const std::function<void(int, int)> &progress) {
    // Runs the chosen writer on the calling thread; only the PDF writer is given progress.
    switch (format) {
    case Format::Pdf:
        return SavePdf(layout, path, progress);
    case Format::Text:
        return SaveText(layout, path);
    case Format::Rtf:
        return SaveRtf(layout, path);
    case Format::Xlsx:
        return SaveXlsx(layout, path);
    }
    // Reached only for a value outside the four formats.
    return WriteError(path);
}

QString FormatFilter(Format format) {
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("Arquivo PDF (*.pdf)");
    case Format::Text:
        return QStringLiteral("Texto (*.txt)");
    case Format::Rtf:
        // The RTF filter also lists *.doc, matching FormatOfName.
        return QStringLiteral("Documento RTF (*.rtf *.doc)");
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

std::optional<Format> FormatOfName(const QString &fileName) {
    // The suffix is compared in lowercase, so "Relatorio.PDF" gives Pdf; a name without a known
    // ending gives nullopt.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (suffix == QLatin1String("rtf") || suffix == QLatin1String("doc"))
        return Format::Rtf;
    if (suffix == QLatin1String("txt"))
        return Format::Text;
    return std::nullopt;
}

} // namespace report
