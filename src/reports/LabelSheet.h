#pragma once
// Barcode price labels: the sheet geometry of etiqueta1.INI and the rows of
// labels printed for a range of products (up to four labels across).
//
// etiqueta1.INI (rizav folder), one integer a line:
//   0 row height (report pixels, 1/96 inch)   1-4 left of the labels of
//   columns 1 to 4 (pixels from the row's left; the barcodes follow them)
//   5 top margin (mm)   6 kept, unused   7 font size of the texts (points)
// Without the file every line takes its first default; with it, a line that
// is missing or not an integer takes its second one. The adjust window
// writes all eight lines, so the font size stays what the sheet showed.
#include "reportkit/engine/Barcode.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace reports {

struct LabelGeometry {
    int rowHeight = 71;
    std::array<int, 4> left = {8, 184, 360, 536};
    int topMarginMm = 7;
    int unused6 = 16;
    int fontSize = 7;
};

// The geometry when the file exists but a line does not read as an integer.
LabelGeometry LabelGeometryFallbacks();
// The file's path in the rizav folder.
QString LabelGeometryPath();
// Reads the file at `path` (LabelGeometryPath() when empty).
LabelGeometry ReadLabelGeometry(const QString &path = QString());
// The adjust window's six edits in file order (lines 0 to 5: row height,
// lefts 1-4, top margin) and its default texts.
QStringList DefaultAdjustTexts();
QStringList AdjustTexts(const QString &path = QString());
// Writes the six texts (trimmed) as lines 0 to 5, then lines 6 and 7 as the
// sheet reads them now. False with a Portuguese *error when not written.
bool SaveAdjustTexts(const QStringList &six, const QString &path = QString(), QString *error = nullptr);

struct LabelProduct {
    QString code;
    QString name;
    QString price;  // through the mask "0.00" ("12,50"), or empty when the price is left off
};

// One printed row: up to four labels, an empty column prints nothing.
using LabelRow = std::array<std::optional<LabelProduct>, 4>;

// The copies items "01 de cada", "04 de cada", ... "60 de cada".
QStringList CopiesItems();
// The rows for the products in order. copiesItem 0 ("01 de cada") packs one
// label of each product across the rows; when the products run out inside a
// row, its remaining columns repeat the last product. copiesItem k (1-15)
// prints 4k labels of each product, perRow to a row, a product's last row
// leaving its remaining columns empty. perRow is 1 to 4.
std::vector<LabelRow> LabelRows(const std::vector<LabelProduct> &products, int copiesItem, int perRow);

// EAN-13 for a code of exactly 13 digits (blanks trimmed), Code 39 otherwise.
report::Symbology LabelSymbology(const QString &code);

} // namespace reports

#include "reportkit/engine/Columns.h"

namespace reports {

// One printed row of the sheet: for each column the name, "code price" and
// barcode (a null one prints no barcode). The bars are drawn when their
// page is painted, not when the sheet is laid out.
struct PrintedLabelRow {
    QString company1, company2, company3, company4;
    QString name1, name2, name3, name4;
    QString codePrice1, codePrice2, codePrice3, codePrice4;
    report::BarcodePicture bars1, bars2, bars3, bars4;
};

// The barcode of a label's code in the 161 x 17 pixel box: EAN-13 for 13
// digits, Code 39 otherwise, Code 39 again when EAN-13 refuses the code; a
// null image (and the reason in *error) when neither takes it.
QImage LabelBarcode(const QString &code, QString *error = nullptr);
// The same choice told without drawing the bars: the barcode to draw when
// the label is painted, or a null one (and the reason in *error) when
// neither symbology takes the code.
report::BarcodePicture LabelBars(const QString &code, QString *error = nullptr);

// The printed rows for the label rows: the name cut to 30 characters, code
// and price joined by a blank. `barcodeErrors` (may be null) counts the
// labels printed without a barcode, `firstError` the first one's reason.
// `company` (its first 20 characters) heads every label printed.
std::vector<PrintedLabelRow> PrintRows(const std::vector<LabelRow> &rows, const QString &company,
                                       int *barcodeErrors = nullptr, QString *firstError = nullptr);

// The sheet: rows `geometry.rowHeight` pixels high, the company line, name,
// code and price and barcode of column j at geometry.left[j], top margin
// geometry.topMarginMm; Letter or A4.
report::Form<PrintedLabelRow> LabelSheetForm(const LabelGeometry &geometry, bool a4);

} // namespace reports
