/*
 * Turns etiqueta1.INI into a label sheet geometry, lets the adjust window read and write that
 * file, and turns a list of products into printed rows of up to four barcode labels. The flow runs
 * from LabelRows, which lays products into rows, to PrintRows, which fills each row's texts and
 * barcode pictures. LabelSheetForm then binds those row fields by name to a report whose detail
 * band repeats once per row. LabelBars, LabelBarcode and the sheet's picture fields all use one
 * shared barcode box size.
 */
#include "reports/LabelSheet.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"

#include <QHash>

#include <algorithm>

namespace reports {

// These values apply only line by line when the file exists; without the file ReadLabelGeometry
// returns the struct's own defaults instead.
LabelGeometry LabelGeometryFallbacks() {
    LabelGeometry g;
    g.rowHeight = 64;
    g.left = {30, 213, 385, 565};
    g.topMarginMm = 11;
    g.unused6 = 22;
    g.fontSize = 6;
    return g;
}

QString LabelGeometryPath() { return paths::RizavFile(QStringLiteral("etiqueta1.INI")); }

namespace {

QString PathOr(const QString &path) { return path.isEmpty() ? LabelGeometryPath() : path; }

// lines.value(k) gives an empty string past the end, so a missing line falls back just like a
// non-integer one; trimming lets " 64 " read as 64.
int IntOr(const QStringList &lines, int k, int fallback) {
    bool ok = false;
    const int v = lines.value(k).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

// Each line falls back on its own. For example, a file holding only "80" gives rowHeight 80 with
// lefts 30, 213, 385, 565 and top margin 11.
LabelGeometry ReadLabelGeometry(const QString &path) {
    const QString file = PathOr(path);
    if (!settings::Exists(file))
        return LabelGeometry();
    const QStringList lines = settings::ReadLines(file);
    const LabelGeometry f = LabelGeometryFallbacks();
    LabelGeometry g;
    g.rowHeight = IntOr(lines, 0, f.rowHeight);
    for (int j = 0; j < 4; ++j)
        g.left[j] = IntOr(lines, j + 1, f.left[j]);
    g.topMarginMm = IntOr(lines, 5, f.topMarginMm);
    g.unused6 = IntOr(lines, 6, f.unused6);
    g.fontSize = IntOr(lines, 7, f.fontSize);
    return g;
}

QStringList DefaultAdjustTexts() {
    return {QStringLiteral("71"), QStringLiteral("8"), QStringLiteral("184"), QStringLiteral("360"),
            QStringLiteral("536"), QStringLiteral("7")};
}

// The texts are returned as stored, without checks, so the window shows exactly what the file
// holds.
QStringList AdjustTexts(const QString &path) {
    const QString file = PathOr(path);
    if (!settings::Exists(file))
        return DefaultAdjustTexts();
    QStringList texts;
    for (int k = 0; k < 6; ++k)
        texts << settings::Line(file, k);
    return texts;
}

bool SaveAdjustTexts(const QStringList &six, const QString &path, QString *error) {
    const QString file = PathOr(path);
    const LabelGeometry now = ReadLabelGeometry(file);
    QStringList lines;
    for (int k = 0; k < 6; ++k)
        lines << six.value(k).trimmed();
    lines << QString::number(now.unused6) << QString::number(now.fontSize);
    return settings::WriteLines(file, lines, error);
}

// This gives 16 items. Index 0 is one of each, and index k is 4k copies, which is the copiesItem
// that LabelRows expects.
QStringList CopiesItems() {
    QStringList items{QStringLiteral("01 de cada")};
    for (int n = 4; n <= 60; n += 4)
        items << QStringLiteral("%1 de cada").arg(n, 2, 10, QLatin1Char('0'));
    return items;
}

std::vector<LabelRow> LabelRows(const std::vector<LabelProduct> &products, int copiesItem, int perRow) {
    // The clamp keeps j inside the four-slot row and makes the loops below always advance.
    perRow = std::clamp(perRow, 1, 4);
    std::vector<LabelRow> rows;
    if (products.empty())
        return rows;
    // Packing example: with 5 products and perRow 4, the rows are [p0 p1 p2 p3] and [p4 p4 p4 p4],
    // because the index is capped at the last product.
    if (copiesItem <= 0) {
        for (std::size_t i = 0; i < products.size(); i += std::size_t(perRow)) {
            LabelRow row;
            for (int j = 0; j < perRow; ++j)
                row[j] = products[std::min(i + std::size_t(j), products.size() - 1)];
            rows.push_back(row);
        }
        return rows;
    }
    // An item above 15 counts as 15, which is 60 copies. For example, copiesItem 1 with perRow 3
    // gives 4 copies: one full row, then a row with one label and two empty columns.
    const int copies = 4 * std::min(copiesItem, 15);
    for (const LabelProduct &p : products) {
        for (int done = 0; done < copies; done += perRow) {
            LabelRow row;
            for (int j = 0; j < perRow && done + j < copies; ++j)
                row[j] = p;
            rows.push_back(row);
        }
    }
    return rows;
}

// Only exactly 13 decimal digits after trimming choose EAN-13; a 12-digit or lettered code goes to
// Code 39.
report::Symbology LabelSymbology(const QString &code) {
    const QString c = code.trimmed();
    if (c.size() != 13)
        return report::Symbology::Code39;
    for (QChar ch : c)
        if (ch < u'0' || ch > u'9')
            return report::Symbology::Code39;
    return report::Symbology::Ean13;
}

} // namespace reports

namespace reports {

namespace {
// Report pixels are 1/96 inch, so Mm(161) is about 42.6 mm.
constexpr double kMmPerPixel = 25.4 / 96.0;
double Mm(double px) { return px * kMmPerPixel; }

// This one box size is used for every barcode check, every drawing and every BARRAS picture field.
const QSizeF kBarsBox(Mm(161), Mm(17));

} // namespace

QImage LabelBarcode(const QString &code, QString *error) {
    const QString c = code.trimmed();
    const QSizeF box = kBarsBox;
    QString why;
    // `why` is overwritten by the Code 39 attempt, so *error carries only Code 39's reason.
    if (LabelSymbology(c) == report::Symbology::Ean13) {
        const QImage ean = report::MakeBarcode(report::Symbology::Ean13, c, box, &why);
        if (!ean.isNull())
            return ean;
    }
    const QImage code39 = report::MakeBarcode(report::Symbology::Code39, c, box, &why);
    if (code39.isNull() && error)
        *error = why;
    return code39;
}

report::BarcodePicture LabelBars(const QString &code, QString *error) {
    const QString c = code.trimmed();
    // The EAN-13 check reports nothing, so a refused EAN-13 code falls silently to Code 39, and
    // only Code 39's reason reaches *error.
    if (LabelSymbology(c) == report::Symbology::Ean13 &&
        report::CanMakeBarcode(report::Symbology::Ean13, c, kBarsBox, nullptr))
        return report::BarcodePicture(report::Symbology::Ean13, c, kBarsBox);
    if (report::CanMakeBarcode(report::Symbology::Code39, c, kBarsBox, error))
        return report::BarcodePicture(report::Symbology::Code39, c, kBarsBox);
    // This null picture is what PrintRows counts as a label without a barcode.
    return report::BarcodePicture();
}

std::vector<PrintedLabelRow> PrintRows(const std::vector<LabelRow> &rows, const QString &company, int *barcodeErrors,
                                       QString *firstError) {
    std::vector<PrintedLabelRow> out;
    out.reserve(rows.size());
    int failed = 0;
    // Each code is checked once and its copies share one barcode, drawn
    // once when their page is first painted.
    struct Bars {
        report::BarcodePicture bars;
        QString why;
    };
    // The cache is keyed by the code as given, without trimming, so "123" and " 123" are checked
    // separately.
    QHash<QString, Bars> made;
    const QString heading = company.left(20);
    for (const LabelRow &r : rows) {
        PrintedLabelRow p;
        QString *companies[4] = {&p.company1, &p.company2, &p.company3, &p.company4};
        QString *names[4] = {&p.name1, &p.name2, &p.name3, &p.name4};
        QString *codePrices[4] = {&p.codePrice1, &p.codePrice2, &p.codePrice3, &p.codePrice4};
        report::BarcodePicture *bars[4] = {&p.bars1, &p.bars2, &p.bars3, &p.bars4};
        for (int j = 0; j < 4; ++j) {
            // An empty column leaves its fields empty and is never counted as a barcode failure.
            if (!r[j])
                continue;
            *companies[j] = heading;
            *names[j] = r[j]->name.left(30);
            *codePrices[j] = r[j]->code + u' ' + r[j]->price;
            auto known = made.find(r[j]->code);
            if (known == made.end()) {
                Bars b;
                b.bars = LabelBars(r[j]->code, &b.why);
                known = made.insert(r[j]->code, b);
            }
            *bars[j] = known->bars;
            // Failures are counted per label, not per code. A bad code printed on 8 labels adds 8
            // while LabelBars runs once, and the first failure's reason is the one reported.
            if (bars[j]->isNull()) {
                if (failed == 0 && firstError)
                    *firstError = known->why;
                ++failed;
            }
        }
        out.push_back(std::move(p));
    }
    if (barcodeErrors)
        *barcodeErrors = failed;
    return out;
}

report::Form<PrintedLabelRow> LabelSheetForm(const LabelGeometry &geometry, bool a4) {
    using namespace report;
    Form<PrintedLabelRow> f;
    Columns<PrintedLabelRow> &c = f.columns;
    // These column names must match the Field names built below, column number by column number,
    // or the fields print empty.
    c.data("EMPRESA1", &PrintedLabelRow::company1).data("EMPRESA2", &PrintedLabelRow::company2);
    c.data("EMPRESA3", &PrintedLabelRow::company3).data("EMPRESA4", &PrintedLabelRow::company4);
    c.data("NOME1", &PrintedLabelRow::name1).data("NOME2", &PrintedLabelRow::name2);
    c.data("NOME3", &PrintedLabelRow::name3).data("NOME4", &PrintedLabelRow::name4);
    c.data("CODPRECO1", &PrintedLabelRow::codePrice1).data("CODPRECO2", &PrintedLabelRow::codePrice2);
    c.data("CODPRECO3", &PrintedLabelRow::codePrice3).data("CODPRECO4", &PrintedLabelRow::codePrice4);
    c.data("BARRAS1", &PrintedLabelRow::bars1).data("BARRAS2", &PrintedLabelRow::bars2);
    c.data("BARRAS3", &PrintedLabelRow::bars3).data("BARRAS4", &PrintedLabelRow::bars4);

    Definition &d = f.definition;
    d.title = QStringLiteral("Etiquetas Codigo de Barra");
    d.paper = a4 ? Paper::A4 : Paper::Letter;
    d.margins = {10, double(geometry.topMarginMm), 10, 7};
    // apply runs before the header and detail bands are set, so what is assigned after it is what
    // the form keeps.
    c.apply(d);
    // Whatever header band apply set is replaced with an empty one.
    d.columnHeader = Band();
    const Font font(QStringLiteral("Arial"), geometry.fontSize);
    Band detail;
    // One band per printed row: the default 71 pixels is about 18.8 mm.
    detail.heightMm = Mm(geometry.rowHeight);
    for (int j = 0; j < 4; ++j) {
        const double x = Mm(geometry.left[j]);
        const QString n = QString::number(j + 1);
        // The texts sit 7, 20 and 33 pixels below the row's top and the barcode at 48, all
        // starting at the column's left and as wide as the barcode box.
        detail.items << Field({x, Mm(7), Mm(161), Mm(13)}, "EMPRESA" + n, Align::Left, font)
                     << Field({x, Mm(20), Mm(161), Mm(13)}, "NOME" + n, Align::Left, font)
                     << Field({x, Mm(33), Mm(161), Mm(13)}, "CODPRECO" + n, Align::Left, font)
                     << PictureField({x, Mm(48), Mm(161), Mm(17)}, "BARRAS" + n);
    }
    d.detail = detail;
    return f;
}

} // namespace reports
