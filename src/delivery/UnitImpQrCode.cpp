/*
 * Builds the printable table card. SetCard fills the Wi-Fi line and the menu address, which serves
 * as both the printed text and the QR content. Definition then stacks the five texts and the QR
 * picture in one first-page header band.
 */
#include "delivery/UnitImpQrCode.h"

namespace {

constexpr double kWidthMm = 190;      // A4 less the margins
constexpr double kLineMm = 6;
constexpr double kQrHeightMm = 105;

} // namespace

void TFormImpQrCode::SetCard(const delivery::MenuServer &server, const QString &table) {
    QRLabel2 = QStringLiteral("Rede : ") + server.wifi + QStringLiteral("  Senha : ") + server.senha;
    QRQRBarcode1 = delivery::MenuAddress(server.ip, table);
    QRLabel4 = QRQRBarcode1;
}

report::Definition TFormImpQrCode::Definition() const {
    report::Definition d;
    d.title = QStringLiteral("QrCode Cardápio Digital");
    d.paper = report::Paper::A4;
    const report::Font font(QStringLiteral("Arial"), 10);
    const report::Font bold(QStringLiteral("Arial"), 10, true);
    // The print order differs from the field numbering: the address, QRLabel4, comes last.
    const QString texts[] = {QRLabel1, QRLabel2, QRLabel3, QRLabel5, QRLabel4};
    double top = 0;
    for (const QString &text : texts) {
        d.pageHeader.items << report::Text({0, top, kWidthMm, kLineMm}, text, report::Align::Center,
                                           text == QRLabel1 ? bold : font);
        top += kLineMm;
    }
    // One blank line separates the texts from the code.
    top += kLineMm;
    // The code is square: it takes the height of the 131 x 105 mm area,
    // centred across the page.
    const QImage qr = delivery::MenuQrImage(QRQRBarcode1);
    // Centred across 190 mm: (190 - 105) / 2 = 42.5 mm from the left.
    d.pageHeader.items << report::Picture(
        {(kWidthMm - kQrHeightMm) / 2, top, kQrHeightMm, kQrHeightMm}, qr);
    // Five 6 mm lines, one 6 mm gap and 105 mm of code give a 141 mm band.
    d.pageHeader.heightMm = top + kQrHeightMm;
    d.pageHeaderOn = report::Repeat::FirstPageOnly;
    return d;
}
