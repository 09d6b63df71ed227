/*
 * Builds the table-card window, fills its three server fields from the stored menu server, and on
 * "&Gerar QrCode" stores them before making the card. The constructor lays out the themed frame
 * and reads the stored values. The first show applies the theme, centres the window and focuses
 * the IP field. BitBtn3Click writes the three values and, only if that succeeds, passes them with
 * the typed table to the card report and opens the preview. Between cards nothing is kept but what
 * the fields hold.
 */
#include "delivery/UnitCardQrCode.h"

#include "delivery/MenuStore.h"
#include "delivery/UnitImpQrCode.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 420;
constexpr int kTitleHeight = 41;

} // namespace

TFormCardQrCode::TFormCardQrCode(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormCardQrCode", QStringLiteral("Gerar QrCode para Mesa"),
                         QStringLiteral("QrCode Cardápio Digital"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    // Every field spans the body less a 16-pixel margin on each side.
    const int fieldWidth = Panel3->width() - 32;

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("IP do Servidor"), QRect(16, 8, fieldWidth, 20));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(16, 28, fieldWidth, 28));
    Edit1->setMaxLength(30);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Rede WIFI"), QRect(16, 62, fieldWidth, 20));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(16, 82, fieldWidth, 28));
    Edit2->setMaxLength(20);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Senha WIFI"), QRect(16, 116, fieldWidth, 20));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(16, 136, fieldWidth, 28));
    Edit3->setMaxLength(20);
    // This note sits between the password and the table because the password typed here is printed
    // on every card handed to customers.
    Label5 = MakeLabel(Panel3, "Label5",
                       QStringLiteral("Use a senha da rede de visitantes: ela é impressa no cartão para os "
                                      "clientes. Nunca a senha da rede interna."),
                       QRect(16, 166, fieldWidth, 36));
    Label5->setWordWrap(true);
    Label5->setFont(PixelFont(12));
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("Mesa"), QRect(16, 206, fieldWidth, 20));
    Edit4 = Child<QLineEdit>(Panel3, "Edit4", QRect(16, 226, 140, 28));
    for (QLabel *label : {Label1, Label2, Label3, Label4})
        label->setFont(PixelFont(14, true));
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4})
        edit->setFont(PixelFont(16));
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);
    Label4->setBuddy(Edit4);

    // The buttons are 40 pixels high, so this leaves a 12-pixel gap under them. The right button
    // starts 196 from the edge: its 180 width plus the same 16 margin.
    const int buttonTop = Panel3->height() - 52;
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4", QStringLiteral("&2-Retornar"),
                                      QRect(16, buttonTop, 180, 40), "go-previous");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("&Gerar QrCode"),
                                      QRect(Panel3->width() - 196, buttonTop, 180, 40), "view-barcode-qr");
    for (QPushButton *b : {BitBtn3, BitBtn4}) {
        b->setFont(PixelFont(13, true));
        // Without this, a button that has had focus would become the dialog's default and take
        // Enter away from the fields.
        b->setAutoDefault(false);
    }
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, BitBtn3);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);

    // A read failure is reported and leaves the three fields empty. The window still opens, so the
    // values can be typed and stored.
    try {
        const delivery::MenuServer server = delivery::ReadMenuServer(DataConnection());
        Edit1->setText(server.ip);
        Edit2->setText(server.wifi);
        Edit3->setText(server.senha);
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
    }
    // The table starts blank on each opening, so a card is not made for a table left from before.
    Edit4->clear();
}

void TFormCardQrCode::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so hiding and showing the window again does not
    // re-centre it or move the focus back.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormCardQrCode::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this, parentWidget());
    Edit1->setFocus(Qt::OtherFocusReason);
}

bool TFormCardQrCode::BitBtn3Click() {
    // The values are taken as typed, without trimming, and this same object goes to both the store
    // and the card.
    const delivery::MenuServer server{Edit1->text(), Edit2->text(), Edit3->text()};
    try {
        // Storing comes first. A refusal (with its own message) or a database error leaves the
        // window as it was and makes no card.
        delivery::SaveMenuServer(DataConnection(), server);
    } catch (const delivery::MenuRefused &r) {
        msg::Warn(r.message());
        return false;
    } catch (const fb::Error &e) {
        msg::DatabaseError(e.userMessage());
        return false;
    }
    // The card gets the values just stored and the table text as typed, even when the table is
    // empty.
    TFormImpQrCode card;
    card.SetCard(server, Edit4->text());
    report::PreviewOptions options;
    options.zoom = report::Zoom::Full100;
    report::TFormPreview::Preview(this, card.Definition(), {}, options);
    return true;
}
