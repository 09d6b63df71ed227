#pragma once
// Barcodes for labels and report rows, drawn by libzint and fitted to a box:
// whole pixels per module (no blurred bars), the quiet zones kept, the bars
// filling the box's height. The image carries its resolution, so a Picture
// item or a PictureField column places it at the box's millimetres.
//
//   QString error;
//   const QImage bars = report::MakeBarcode(report::Symbology::Ean13, "7891234567895", {40, 15}, &error);
//   c.add("BARRAS", "", 40, &Label::barras);    // a QImage field: one barcode per row
#include <QImage>
#include <QSizeF>
#include <QString>

namespace report {

enum class Symbology {
    Ean13,    // 12 digits (the check digit is added) or 13 (the check digit is checked)
    Code39,   // digits, capitals, blank and - . $ / + %
};

// The barcode of `data` fitted into `boxMm` at `dotsPerMm` (12: about 300
// dpi). A null image, with the Portuguese reason in *error, when the data
// cannot be encoded (a wrong check digit, a letter in an EAN) or the box is
// too narrow for one pixel a module.
QImage MakeBarcode(Symbology symbology, const QString &data, QSizeF boxMm, QString *error = nullptr,
                   double dotsPerMm = 12);

} // namespace report
