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
    // One symbol a thread, cleared between codes: making a fresh one costs
    // more than encoding a code.
    thread_local std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return fail(QStringLiteral("Não foi possível gerar o código de barras."));
    ZBarcode_Clear(symbol.get());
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
    // stretched to the box: one line drawn, then copied down. One bit a
    // pixel: a sheet of labels holds thousands of these.
    const unsigned char *row = symbol->bitmap;
    QImage image(modules * perModule, boxHeight, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    std::memset(bits, 0, std::size_t(stride));
    for (int m = 0; m < modules; ++m) {
        if (row[m * 3] >= 128)
            continue;
        for (int x = m * perModule; x < (m + 1) * perModule; ++x)
            bits[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    for (int y = 1; y < boxHeight; ++y)
        std::memcpy(bits + y * stride, bits, std::size_t(stride));
    const int dpm = int(std::lround(dotsPerMm * 1000));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    if (error)
        error->clear();
    return image;
}

} // namespace report
