#pragma once
// The payment QR picture: the house's instant-payment (PIX) QR code, a
// picture the cashier makes with the bank's app and loads once per
// workstation folder. It is stored as "c:\Quorvel\rizav\imagens\pix.jpg" and
// shown by the payment window beside the totals ("Insira aqui o seu PIX").
//
// The picture is scaled to fit 266 pixels (see PixStoredSize) and written
// through a temporary file, so the picture in place is replaced only once
// the new one is whole: a file that is no picture, or a full disk, leaves the
// old one as it was.
#include <QImage>
#include <QSize>
#include <QString>

namespace closing {

// The side the stored picture is scaled to.
constexpr int kPixSide = 266;

// The stored picture's file in the data folder.
QString PixPicturePath();

// The size a picture of `original` size is stored at. With W x H the
// picture's size: when W > 266, f = W / 266 rounded and the size becomes
// 266 x (H / f rounded); then, when H > 266, g = H / 266 rounded and the size
// becomes (W / g rounded) x 266 - this step decides when both sides exceed
// 266. Halves round away from zero. 532 x 266 gives 266 x 133, 400 x 400
// gives 200 x 266, 800 x 600 gives 400 x 266; 200 x 200 stays.
QSize PixStoredSize(const QSize &original);

// Loads `source`, scales it by PixStoredSize and stores it as a JPEG picture
// in PixPicturePath(). When the loaded picture cannot be scaled or written as
// JPEG, the chosen file is stored unchanged under the same name (the payment
// window reads a picture by its content). False, with a Portuguese reason in
// *error, when the source is no picture or nothing could be written; the
// stored picture is then the one that was there before.
bool StorePixPicture(const QString &source, QString *error = nullptr);

// The stored picture; a null image when there is none or it cannot be read.
QImage LoadPixPicture();

} // namespace closing
