/*
 * Turns a chosen image file into a stored JPEG. LoadPicture reads it with orientation metadata
 * applied. StorePicture scales it to height kPictureHeight through StoredPictureSize, and
 * StorePhoto fits it inside a box. WriteJpeg then writes quality 90 through a QSaveFile.
 * PicturePath checks prefix and code with PictureCodeOk before it builds a name under the
 * "imagens" data folder. It returns empty text otherwise, which WriteJpeg reports as an invalid
 * code. Failures return false, with a Portuguese reason set only when the caller passed an error
 * pointer.
 */
#include "catalog/Pictures.h"

#include "platform/DataPaths.h"
#include "platform/FileErrors.h"
#include "shell/LayoutHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace catalog {

namespace {

constexpr int kMaxCodeLength = 30;

// Rounds a quotient to the nearest whole number, halves away from zero.
long RoundedQuotient(int numerator, long denominator) {
    // Examples: 94 / 47 = 2.0 gives 2, 70 / 47 ≈ 1.49 gives 1, and 23 / 47 ≈ 0.49 gives 0.
    return std::lround(static_cast<double>(numerator) / static_cast<double>(denominator));
}

// A null pointer means the caller wants no reason, and the text is dropped.
void SetError(QString *error, const QString &text) {
    if (error)
        *error = text;
}

// Reads the chosen file as a picture; a null image with the reason when it
// is none.
QImage LoadPicture(const QString &source, QString *error) {
    QImageReader reader(source);
    // Auto-transform applies the file's orientation metadata, so the size used for scaling is the
    // upright one.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // A non-null image with a zero side is refused too, since StoredPictureSize could not scale
    // it.
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        SetError(error, QStringLiteral("O arquivo \"%1\" não pôde ser lido como imagem.")
                            .arg(QFileInfo(source).fileName()));
        return QImage();
    }
    return image;
}

// Writes `image` as JPEG to `destination` through a temporary file that
// replaces the old one only when the whole picture was written.
bool WriteJpeg(const QImage &image, const QString &destination, QString *error) {
    // The common message is built once, and each failure below appends its own reason after a
    // newline.
    const QString failure =
        QStringLiteral("Não foi possível gravar a imagem em \"%1\".").arg(QDir::toNativeSeparators(destination));
    // An empty destination is what PicturePath returns for a refused code, so it is reported as an
    // invalid code.
    if (destination.isEmpty()) {
        SetError(error, QStringLiteral("Código inválido para nome de imagem."));
        return false;
    }
    const QFileInfo info(destination);
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // fails here.
    if (!QDir().mkpath(info.absolutePath())) {
        SetError(error, failure);
        return false;
    }
    // QSaveFile writes to a temporary file, and commit() alone replaces the destination.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, failure + QLatin1Char('\n') + fileerror::Reason(file));
        return false;
    }
    QImageWriter writer(&file, "jpg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        // cancelWriting makes sure the partial picture is never committed, so the old file stays.
        file.cancelWriting();
        SetError(error, failure + QLatin1Char('\n') + fileerror::Reason(writer));
        return false;
    }
    // The old picture is replaced only here. A failed commit leaves it as it was.
    if (!file.commit()) {
        SetError(error, failure + QLatin1Char('\n') + fileerror::Reason(file));
        return false;
    }
    return true;
}

} // namespace

QSize StoredPictureSize(const QSize &original) {
    // A size with a zero or negative side is returned unchanged.
    if (original.width() < 1 || original.height() < 1)
        return original;
    // For 470 x 94, the divisor is 94 / 47 = 2.
    const long f = RoundedQuotient(original.height(), kPictureHeight);
    if (f < 1)
        return original;  // lower than 24 pixels: nothing to scale by
    // The floor of 1 keeps very narrow pictures visible. For 4 x 470 the divisor is 10, and 4 / 10
    // rounds to 0, so the width becomes 1.
    const long width = std::max(1L, RoundedQuotient(original.width(), f));
    return QSize(static_cast<int>(width), kPictureHeight);
}

bool PictureCodeOk(const QString &code) {
    if (code.isEmpty() || code.size() > kMaxCodeLength)
        return false;
    // isLetterOrNumber accepts any Unicode letter or digit, so accented letters pass. Slashes,
    // dots and blanks are still refused.
    return std::all_of(code.begin(), code.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

QString PicturePath(const QString &prefix, const QString &code) {
    // An empty prefix is allowed. A non-empty one must pass the same rule as the code, so neither
    // part can add a separator or a dot.
    if (!PictureCodeOk(code) || !(prefix.isEmpty() || PictureCodeOk(prefix)))
        return QString();
    const QString folder = paths::RizavFile(QStringLiteral("imagens"));
    return paths::ResolveInDir(folder, prefix + code + QStringLiteral(".jpg"));
}

bool StorePicture(const QString &source, const QString &destination, QString *error) {
    const QImage image = LoadPicture(source, error);
    if (image.isNull())
        return false;
    const QSize size = StoredPictureSize(image.size());
    // A size that already matches is written without resampling; for example, 100 x 47 keeps its
    // pixels.
    const QImage scaled = size == image.size() ? image : ResizeGraphic(image, size.width(), size.height());
    if (scaled.isNull()) {
        SetError(error, QStringLiteral("Não foi possível redimensionar a imagem."));
        return false;
    }
    return WriteJpeg(scaled, destination, error);
}

bool StorePhoto(const QString &source, const QString &destination, const QSize &maxSize, QString *error) {
    const QImage image = LoadPicture(source, error);
    if (image.isNull())
        return false;
    QSize size = image.size();
    // The box needs both sides positive. A zero or negative side turns scaling off, and the photo
    // keeps its own size.
    if (maxSize.width() > 0 && maxSize.height() > 0 &&
        (size.width() > maxSize.width() || size.height() > maxSize.height())) {
        // The side that overflows most meets the box; the other keeps the
        // proportions, rounded to the nearest pixel.
        const double ratio = std::min(static_cast<double>(maxSize.width()) / size.width(),
                                      static_cast<double>(maxSize.height()) / size.height());
        // The clamp keeps rounding from passing the box or reaching 0. For example, 1000 x 500 in
        // 300 x 300 gives a ratio of min(0.3, 0.6) = 0.3, so the result is 300 x 150.
        size = QSize(std::clamp(static_cast<int>(std::lround(size.width() * ratio)), 1, maxSize.width()),
                     std::clamp(static_cast<int>(std::lround(size.height() * ratio)), 1, maxSize.height()));
    }
    const QImage scaled = size == image.size() ? image : ResizeGraphic(image, size.width(), size.height());
    if (scaled.isNull()) {
        SetError(error, QStringLiteral("Não foi possível redimensionar a imagem."));
        return false;
    }
    return WriteJpeg(scaled, destination, error);
}

} // namespace catalog
