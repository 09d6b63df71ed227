#pragma once
// The register windows' pictures: product pictures, group pictures and
// complement icons stored in the pictures folder as JPEG 47 pixels high,
// and customer photos within a maximum size. A picture is loaded and scaled
// first; the old file is replaced only once the new one has been written
// whole, so a failure leaves the old picture in place.
//
//     QString error;
//     const QString target = catalog::PicturePath(QStringLiteral("G"), groupCode);
//     if (target.isEmpty() || !catalog::StorePicture(chosenFile, target, &error))
//         msg::Warn(error);
#include <QSize>
#include <QString>

namespace catalog {

// The height of every stored catalog picture.
constexpr int kPictureHeight = 47;

// The stored size of a picture of `original` size: f = height / 47 rounded
// to the nearest whole number, halves away from zero; the width is
// width / f rounded the same way, the height 47. 470 x 94 gives 235 x 47;
// 100 x 70 gives 100 x 47. A picture lower than 24 pixels, for which f
// would be 0, keeps its own size.
QSize StoredPictureSize(const QSize &original);

// True when a code may name a picture file: not empty, at most 30
// characters, only letters, digits, '-' and '_' (no path separators, no
// dots, no blanks).
bool PictureCodeOk(const QString &code);

// The picture file "imagens/<prefix><code>.jpg" in the data folder, or an
// empty text when the code may not name a file (see PictureCodeOk).
QString PicturePath(const QString &prefix, const QString &code);

// Loads `source`, scales it by StoredPictureSize and writes it as JPEG to
// `destination`, replacing the old file only once the new one is written.
// False, with a Portuguese reason in *error, when the source is no picture
// or the file could not be written.
bool StorePicture(const QString &source, const QString &destination, QString *error = nullptr);

// The same for a photo kept within `maxSize` (proportions kept; a smaller
// photo keeps its size).
bool StorePhoto(const QString &source, const QString &destination, const QSize &maxSize,
                QString *error = nullptr);

} // namespace catalog
