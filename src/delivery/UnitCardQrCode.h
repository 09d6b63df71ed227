#pragma once
// "Gerar QrCode para Mesa": keeps the digital menu server's address and the
// guests' Wi-Fi network in EMPRESA, and makes the card of one table: the
// network, the menu address "http://<IP>/cardapio.php?mesa=<Mesa>" exactly as
// typed and its QR code, shown in the report preview to print or save as
// PDF. The window stays open for the next table. The Wi-Fi password is
// printed on every card for customers: it is the guest network's, never a
// staff network key (the window says so under the field).
//
//     TFormCardQrCode form(this);
//     form.exec();
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormCardQrCode : public QDialog {
    Q_OBJECT
public:
    explicit TFormCardQrCode(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title "QrCode Cardápio Digital"
    QFrame *Panel3;              // the body
    QLabel *Label1;              // "IP do Servidor"
    QLineEdit *Edit1;            // EMPRESA.IP
    QLabel *Label2;              // "Rede WIFI"
    QLineEdit *Edit2;            // EMPRESA.WIFI
    QLabel *Label3;              // "Senha WIFI"
    QLineEdit *Edit3;            // EMPRESA.SENHA
    QLabel *Label5;              // the note under the password: the guests' network
    QLabel *Label4;              // "Mesa"
    QLineEdit *Edit4;            // the table of the card
    QPushButton *BitBtn3;        // "&Gerar QrCode"
    QPushButton *BitBtn4;        // "&2-Retornar"

    void FormShow();
    // Stores the three values and shows the card in the preview; false, with
    // the reason shown and no card, when they could not be stored.
    bool BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
