#include "reportkit/engine/Barcode.h"

#include <zint.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace report {

QImage MakeBarcode(Symbology symbology, const QString &data, QSizeF boxMm, QString *error, double dotsPerMm) {
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    const QByteArray bytes = data.trimmed().toLatin1();
    if (bytes.isEmpty())
        return fail(QStringLiteral("Código de barras vazio."));
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return fail(QStringLiteral("Não foi possível gerar o código de barras."));
    symbol->symbology = symbology == Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;                 // one pixel a module
    symbol->height = 1.0f;                // one row of bars is all that is read
    symbol->guard_descent = 0.0f;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    if (symbology == Symbology::Ean13) {
        for (char c : bytes)
            if (c < '0' || c > '9')
                return fail(QStringLiteral("O código EAN-13 \"%1\" tem caracteres que não são dígitos.").arg(data));
        if (bytes.size() != 12 && bytes.size() != 13)
            return fail(QStringLiteral("O código EAN-13 \"%1\" deve ter 12 ou 13 dígitos.").arg(data));
    }
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   int(bytes.size()));
    if (rc >= ZINT_ERROR)
        return fail(QStringLiteral("O código \"%1\" não pode ser impresso em barras: %2")
                        .arg(data, QString::fromLatin1(symbol->errtxt)));
    if (ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR || !symbol->bitmap)
        return fail(QStringLiteral("Não foi possível gerar o código de barras."));
    const int modules = symbol->bitmap_width;
    const int boxWidth = int(std::floor(boxMm.width() * dotsPerMm));
    const int boxHeight = std::max(1, int(std::floor(boxMm.height() * dotsPerMm)));
    const int perModule = modules > 0 ? boxWidth / modules : 0;
    if (perModule < 1)
        return fail(QStringLiteral("O espaço de %1 mm é estreito demais para o código de barras \"%2\".")
                        .arg(boxMm.width())
                        .arg(data));
    // The bars read from the top row (a linear code: every row alike),
    // stretched to the box: one line drawn, then copied down.
    const unsigned char *row = symbol->bitmap;
    QImage image(modules * perModule, boxHeight, QImage::Format_Grayscale8);
    uchar *first = image.scanLine(0);
    for (int m = 0; m < modules; ++m)
        std::memset(first + m * perModule, row[m * 3] >= 128 ? 255 : 0, std::size_t(perModule));
    std::memset(first + modules * perModule, 255, std::size_t(image.bytesPerLine() - modules * perModule));
    for (int y = 1; y < boxHeight; ++y)
        std::memcpy(image.scanLine(y), first, std::size_t(image.bytesPerLine()));
    const int dpm = int(std::lround(dotsPerMm * 1000));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    if (error)
        error->clear();
    return image;
}

} // namespace report
