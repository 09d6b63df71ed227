/*
 * Validates and draws EAN-13 and Code 39 barcodes. CanMakeBarcode repeats the character, length
 * and check-digit rules and compares the box width in dots against a fixed module count.
 * MakeBarcode has libzint encode on a per-thread symbol and turns its bitmap into a one-bit image,
 * using whole pixels per module. BarcodePicture holds the inputs in one shared block and makes the
 * image through call_once on first request, so copies and concurrent painters share a single
 * encoding. A process-wide atomic counts each encode attempt for BarcodesEncoded.
 */
#include "reportkit/engine/Barcode.h"

#include <zint.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace report {

namespace {

// Raised before each ZBarcode_Encode call, so codes that libzint then rejects are counted too; the
// relaxed order is enough because the counter orders nothing else.
std::atomic<quint64> encoded{0};

constexpr int kEanModules = 113;          // 95 of bars, 11 and 7 of quiet zone
constexpr int kCode39Max = 85;            // libzint's longest Code 39

// Code 39 takes 13 modules a character (one of them the gap), a start and
// a stop character, and 10 modules of quiet zone each side.
int Code39Modules(qsizetype length) { return int(13 * length + 45); }

bool IsCode39Char(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    // The NUL test is needed because strchr also matches the terminating NUL of the set.
    return c != '\0' && std::strchr(" -.$/+%", c) != nullptr;
}

// Weights alternate 1 and 3 from the left. For 789123456789 the sum is 135, 135 % 10 = 5, and the
// check digit is (10 - 5) % 10 = 5, giving 7891234567895. The outer % 10 turns a sum ending in 0
// into the digit 0 rather than 10.
int Ean13CheckDigit(const QByteArray &twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i] - '0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

void Fail(QString *error, const QString &why) {
    if (error)
        *error = why;
}

QString NarrowBox(QSizeF boxMm, const QString &data) {
    return QStringLiteral("O espaço de %1 mm é estreito demais para o código de barras \"%2\".")
        .arg(boxMm.width())
        .arg(data);
}

// Floors, so a fraction of a dot never counts: 40 mm at 12 dots/mm gives 480 dots.
int BoxWidthDots(QSizeF boxMm, double dotsPerMm) { return int(std::floor(boxMm.width() * dotsPerMm)); }

} // namespace

bool CanMakeBarcode(Symbology symbology, const QString &data, QSizeF boxMm, QString *error, double dotsPerMm) {
    // Trimmed and converted to Latin-1 exactly as MakeBarcode does, so both functions judge the
    // same bytes.
    const QByteArray bytes = data.trimmed().toLatin1();
    if (bytes.isEmpty()) {
        Fail(error, QStringLiteral("Código de barras vazio."));
        return false;
    }
    int modules = 0;
    if (symbology == Symbology::Ean13) {
        for (char c : bytes)
            if (c < '0' || c > '9') {
                Fail(error, QStringLiteral("O código EAN-13 \"%1\" tem caracteres que não são dígitos.").arg(data));
                return false;
            }
        // Digits are checked before the length, so a code with both faults reports the non-digit.
        if (bytes.size() != 12 && bytes.size() != 13) {
            Fail(error, QStringLiteral("O código EAN-13 \"%1\" deve ter 12 ou 13 dígitos.").arg(data));
            return false;
        }
        if (bytes.size() == 13) {
            const int check = Ean13CheckDigit(bytes);
            if (bytes[12] - '0' != check) {
                Fail(error, QStringLiteral("O código EAN-13 \"%1\" tem o dígito verificador errado (o certo é %2).")
                                .arg(data)
                                .arg(check));
                return false;
            }
        }
        // This is a fixed module count, whereas MakeBarcode takes libzint's bitmap width. In a
        // 480-dot box it leaves 480 / 113 = 4 dots a module.
        modules = kEanModules;
    } else {
        // A character outside Latin-1 arrives as '?', which Code 39 refuses too.
        for (char c : bytes)
            if (!IsCode39Char(c)) {
                Fail(error, QStringLiteral("O código \"%1\" tem caracteres que o Code 39 não imprime "
                                           "(só letras, dígitos, espaço e - . $ / + %).")
                                .arg(data));
                return false;
            }
        if (bytes.size() > kCode39Max) {
            Fail(error, QStringLiteral("O código \"%1\" passa de %2 caracteres, o máximo do Code 39.")
                            .arg(data)
                            .arg(kCode39Max));
            return false;
        }
        modules = Code39Modules(bytes.size());
    }
    // This matches MakeBarcode's perModule < 1 rule: at least one dot for every module.
    if (BoxWidthDots(boxMm, dotsPerMm) < modules) {
        Fail(error, NarrowBox(boxMm, data));
        return false;
    }
    if (error)
        error->clear();
    return true;
}

quint64 BarcodesEncoded() { return encoded.load(); }

QImage MakeBarcode(Symbology symbology, const QString &data, QSizeF boxMm, QString *error, double dotsPerMm) {
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    // libzint itself judges the code: CanMakeBarcode is checked against it.
    const QByteArray bytes = data.trimmed().toLatin1();
    if (bytes.isEmpty())
        return fail(QStringLiteral("Código de barras vazio."));
    // Code 39 gets no character or length check here; libzint's own error text reaches the caller
    // instead.
    if (symbology == Symbology::Ean13) {
        for (char c : bytes)
            if (c < '0' || c > '9')
                return fail(QStringLiteral("O código EAN-13 \"%1\" tem caracteres que não são dígitos.").arg(data));
        if (bytes.size() != 12 && bytes.size() != 13)
            return fail(QStringLiteral("O código EAN-13 \"%1\" deve ter 12 ou 13 dígitos.").arg(data));
    }
    // One symbol a thread, cleared between codes: making a fresh one costs
    // more than encoding a code.
    thread_local std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return fail(QStringLiteral("Não foi possível gerar o código de barras."));
    // Clearing drops the previous code's bitmap and results before the settings below are applied
    // again.
    ZBarcode_Clear(symbol.get());
    symbol->symbology = symbology == Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;                 // one pixel a module
    symbol->height = 1.0f;                // one row of bars is all that is read
    symbol->guard_descent = 0.0f;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    encoded.fetch_add(1, std::memory_order_relaxed);
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   int(bytes.size()));
    // Results below ZINT_ERROR are warnings, and the code is still drawn.
    if (rc >= ZINT_ERROR)
        return fail(QStringLiteral("O código \"%1\" não pode ser impresso em barras: %2")
                        .arg(data, QString::fromLatin1(symbol->errtxt)));
    if (ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR || !symbol->bitmap)
        return fail(QStringLiteral("Não foi possível gerar o código de barras."));
    const int modules = symbol->bitmap_width;
    const int boxWidth = BoxWidthDots(boxMm, dotsPerMm);
    const int boxHeight = std::max(1, int(std::floor(boxMm.height() * dotsPerMm)));
    // Integer division: a 480-dot box with a 113-module bitmap gives 4 dots a module and a 452-dot
    // image, narrower than the box but with no fractional bars.
    const int perModule = modules > 0 ? boxWidth / modules : 0;
    if (perModule < 1)
        return fail(NarrowBox(boxMm, data));
    // The bars read from the top row (a linear code: every row alike),
    // stretched to the box: one line drawn, then copied down. One bit a
    // pixel: a sheet of labels holds thousands of these.
    const unsigned char *row = symbol->bitmap;
    QImage image(modules * perModule, boxHeight, QImage::Format_Mono);
    if (image.isNull())
        return fail(QStringLiteral("Memória insuficiente para gerar o código de barras."));
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    std::memset(bits, 0, std::size_t(stride));
    for (int m = 0; m < modules; ++m) {
        // The bitmap holds three bytes a pixel. A first byte of 128 or more is a light module and
        // stays white, index 0, which the memset already wrote.
        if (row[m * 3] >= 128)
            continue;
        for (int x = m * perModule; x < (m + 1) * perModule; ++x)
            bits[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    for (int y = 1; y < boxHeight; ++y)
        std::memcpy(bits + y * stride, bits, std::size_t(stride));
    // Dots per mm times 1000 is dots per metre (12 gives 12000), so the image's size in
    // millimetres follows from its pixels.
    const int dpm = int(std::lround(dotsPerMm * 1000));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    if (error)
        error->clear();
    return image;
}

// Shared by every copy of a BarcodePicture. The inputs are written only in the constructor, and
// image is written only inside call_once.
struct BarcodePicture::Shared {
    Symbology symbology;
    QString data;
    QSizeF boxMm;
    double dotsPerMm;
    std::once_flag once;
    std::atomic<bool> made{false};
    QImage image;
};

BarcodePicture::BarcodePicture(Symbology symbology, const QString &data, QSizeF boxMm, double dotsPerMm)
    : d_(std::make_shared<Shared>()) {
    d_->symbology = symbology;
    d_->data = data;
    d_->boxMm = boxMm;
    d_->dotsPerMm = dotsPerMm;
}

// A null picture answers with defaults rather than dereferencing d_.
Symbology BarcodePicture::symbology() const { return d_ ? d_->symbology : Symbology::Code39; }
QString BarcodePicture::data() const { return d_ ? d_->data : QString(); }
QSizeF BarcodePicture::boxMm() const { return d_ ? d_->boxMm : QSizeF(); }
// Reads the flag without call_once, so it never triggers the encoding; the acquire pairs with the
// release in image().
bool BarcodePicture::made() const { return d_ && d_->made.load(std::memory_order_acquire); }

QImage BarcodePicture::image() const {
    if (!d_)
        return QImage();
    // The first painter makes it; one painting at the same time in another
    // thread waits for it instead of encoding it again.
    std::call_once(d_->once, [s = d_.get()] {
        // The error text is dropped. A refused code leaves a null image, and call_once still
        // completes, so that code is not tried again.
        s->image = MakeBarcode(s->symbology, s->data, s->boxMm, nullptr, s->dotsPerMm);
        s->made.store(true, std::memory_order_release);
    });
    return d_->image;
}

} // namespace report
