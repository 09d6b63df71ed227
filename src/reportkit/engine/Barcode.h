#pragma once
// Barcodes for labels and report rows, drawn by libzint and fitted to a box:
// whole pixels per module (no blurred bars), the quiet zones kept, the bars
// filling the box's height. The image carries its resolution, so a Picture
// item or a PictureField column places it at the box's millimetres.
//
//   QString error;
//   const QImage bars = report::MakeBarcode(report::Symbology::Ean13, "7891234567895", {40, 15}, &error);
//   c.add("BARRAS", "", 40, &Label::barras);    // a QImage field: one barcode per row
//
// A sheet of thousands of labels carries BarcodePicture cells instead: what
// each barcode is made from, checked at once with CanMakeBarcode, its
// picture made only when its page is painted.
#include <QImage>
#include <QMetaType>
#include <QSizeF>
#include <QString>

#include <memory>

namespace report {

enum class Symbology {
    Ean13,    // 12 digits (the check digit is added) or 13 (the check digit is checked)
    Code39,   // digits, letters (printed as capitals), blank and - . $ / + %, up to 85
};

// The barcode of `data` fitted into `boxMm` at `dotsPerMm` (12: about 300
// dpi). A null image, with the Portuguese reason in *error, when the data
// cannot be encoded (a wrong check digit, a letter in an EAN) or the box is
// too narrow for one pixel a module.
QImage MakeBarcode(Symbology symbology, const QString &data, QSizeF boxMm, QString *error = nullptr,
                   double dotsPerMm = 12);

// Whether MakeBarcode makes the barcode of `data` in `boxMm`, told without
// encoding it (the characters, the length, the check digit and the width
// libzint gives the code); the Portuguese reason in *error when not.
bool CanMakeBarcode(Symbology symbology, const QString &data, QSizeF boxMm, QString *error = nullptr,
                    double dotsPerMm = 12);

// How many codes libzint has been asked to encode in this program.
quint64 BarcodesEncoded();

// A barcode whose picture is made when it is first painted and kept for
// every later painting (the preview scrolled back, the print after the
// preview), from any thread. Copies share the picture. A null one (the
// default) prints nothing.
class BarcodePicture {
public:
    BarcodePicture() = default;
    BarcodePicture(Symbology symbology, const QString &data, QSizeF boxMm, double dotsPerMm = 12);
    bool isNull() const { return !d_; }
    Symbology symbology() const;
    QString data() const;
    QSizeF boxMm() const;
    // MakeBarcode's picture, made once; null when libzint refuses the code.
    QImage image() const;
    // Whether the picture has been made (tests).
    bool made() const;

private:
    struct Shared;
    std::shared_ptr<Shared> d_;
};

} // namespace report

Q_DECLARE_TYPEINFO(report::BarcodePicture, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(report::BarcodePicture)
