#pragma once
// The table card: an A4 page with the guests' Wi-Fi network, how to reach the
// digital menu, the menu's address and its QR code. It holds the card's texts
// under their label names; Definition() lays them out for the report engine,
// whose preview shows, prints and saves the card.
//
//     TFormImpQrCode card;
//     card.SetCard(server, QStringLiteral("12"));
//     report::TFormPreview::Preview(this, card.Definition(), {}, {report::Zoom::Full100});
#include "delivery/MenuStore.h"
#include "reportkit/engine/Report.h"

#include <QString>

class TFormImpQrCode {
public:
    QString QRLabel1 = QStringLiteral("Acesse nossa WIFI");
    QString QRLabel2;  // "Rede : " network "  Senha : " password
    QString QRLabel3 = QStringLiteral("Com seu Celular, visualize o QrCode  para acessar o Cardapio");
    QString QRLabel5 = QStringLiteral("ou no navegador do seu celular  digite o endereco a baixo");
    QString QRLabel4;       // the menu address
    QString QRQRBarcode1;   // the text of the QR code: the menu address

    // Fills the Wi-Fi line and the address of the table's menu.
    void SetCard(const delivery::MenuServer &server, const QString &table);

    // The card as the report engine lays it out: one band of the texts in
    // 10-point type over the QR code in an area of 131 x 105 mm.
    report::Definition Definition() const;
};
