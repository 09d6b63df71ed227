/*
 * Stores the PIX picture the user picks and loads it back. StorePixPicture decodes the source,
 * sizes it with PixStoredSize and writes it as JPEG through WriteWhole. If scaling yields a null
 * image or the JPEG write fails, it writes the source's own bytes under the same name, again
 * through WriteWhole. Each write goes to a QSaveFile, so a failed attempt leaves the earlier file
 * untouched. LoadPixPicture reads the stored file by its content, which lets the raw fallback copy
 * load even though its name ends in .jpg.
 */
#include "closing/PaymentQr.h"

#include "platform/DataPaths.h"
#include "platform/FileErrors.h"
#include "shell/LayoutHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>

namespace closing {

namespace {

// Rounds halves away from zero (std::lround), so 5 / 2 gives 3. Callers never pass a zero
// denominator: kPixSide is positive, and f and g are at least 1 because they come from a side
// above 266.
int RoundedQuotient(int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(numerator) / static_cast<double>(denominator)));
}

void SetError(QString *error, const QString &text) {
    if (error)
        *error = text;
}

// Writes the bytes the writer produces to `destination` through a temporary
// file; the old file is replaced only on success.
template <class Write> bool WriteWhole(const QString &destination, Write write, QString *reason) {
    // `reason` is written on every failure path, so callers must pass a non-null pointer.
    if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
        *reason = QStringLiteral("a pasta não pôde ser criada");
        return false;
    }
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = fileerror::Reason(file);
        return false;
    }
    if (!write(file, reason)) {
        // Discards the temporary file so the destination keeps its previous content.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = fileerror::Reason(file);
        return false;
    }
    return true;
}

} // namespace

QString PixPicturePath() { return paths::MapPath(QStringLiteral("C:\\Quorvel\\rizav\\imagens\\pix.jpg")); }

QSize PixStoredSize(const QSize &original) {
    const int w = original.width();
    const int h = original.height();
    QSize size(w, h);
    if (w < 1 || h < 1)
        return size;
    if (w > kPixSide) {
        const int f = RoundedQuotient(w, kPixSide);
        size = QSize(kPixSide, RoundedQuotient(h, f));
    }
    // This step reads the original w, not the width set by the step above.
    if (h > kPixSide) {
        const int g = RoundedQuotient(h, kPixSide);
        size = QSize(RoundedQuotient(w, g), kPixSide);
    }
    // A quotient can round to 0: 1000 x 1 gives f = 4 and a height of round(0.25) = 0, which
    // expandedTo lifts to 1.
    return size.expandedTo(QSize(1, 1));
}

bool StorePixPicture(const QString &source, QString *error) {
    QImageReader reader(source);
    // Applies the transformation recorded in the image's metadata, such as its orientation, before
    // the picture is scaled.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        SetError(error, QStringLiteral("O arquivo \"%1\" não pôde ser lido como imagem. A imagem do PIX não foi "
                                       "alterada.")
                            .arg(QFileInfo(source).fileName()));
        return false;
    }
    const QString target = PixPicturePath();
    const QSize size = PixStoredSize(image.size());
    const QImage scaled = ResizeGraphic(image, size.width(), size.height());
    QString reason;
    if (!scaled.isNull() && WriteWhole(
                                target,
                                [&](QSaveFile &file, QString *why) {
                                    QImageWriter writer(&file, "jpg");
                                    writer.setQuality(90);
                                    if (writer.write(scaled))
                                        return true;
                                    *why = fileerror::Reason(writer);
                                    return false;
                                },
                                &reason))
        return true;
    // The picture as chosen, in its own format, under the stored name.
    QFile chosen(source);
    // The fallback overwrites `reason`, so the final message tells why the last attempt failed.
    if (chosen.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = chosen.readAll();
        if (WriteWhole(
                target,
                [&](QSaveFile &file, QString *why) {
                    if (file.write(bytes) == bytes.size())
                        return true;
                    *why = fileerror::Reason(file);
                    return false;
                },
                &reason))
            return true;
    } else {
        reason = fileerror::Reason(chosen);
    }
    SetError(error, QStringLiteral("Não foi possível gravar a imagem do PIX em \"%1\".\n%2")
                        .arg(QDir::toNativeSeparators(target), reason));
    return false;
}

QImage LoadPixPicture() {
    const QString path = PixPicturePath();
    if (!QFileInfo::exists(path))
        return QImage();
    QImageReader reader(path);  // by content: a stored BMP reads too
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace closing
