#pragma once
// ".: Pagamento Parcial :. ": an advance payment of an open tab. The guest
// pays part of the tab before it is closed; the advance is one ANTECIPADO
// row tied to the tab's header id (CABMESA.ID), and a receipt "RECIBO PAGTO
// PACIAL" goes to the destination of setup.INI line 15. The payment window
// deducts the advances ("Valor ja pago") and the payment turns each of them
// into a settled payment line of the sale.
//
//     TFormPagaantes form(this);
//     form.Edit1->setText(label);
//     form.exec();
//
// "&Confirmar" checks the tab and the amount, writes the row in one
// transaction (the tab's header row locked, so that the advance and a
// payment of the same tab at another workstation never cross), and only
// then prints the receipt and closes. A row that could not be written
// prints nothing and keeps the window with what was typed. A receipt that
// did not reach its printer is reported and the window closes all the same:
// the advance is recorded, and confirming again would record it twice.
#include "platform/Money.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
namespace orders {
class OrderScreen;
}

namespace closing {

// One recorded advance as the window lists it (TabAntecipado).
struct AdvanceRow {
    int id = 0;
    QString cliente;
    Money valor;
};

// The advances of the tab with that header id, in the order of their ids.
// Database errors reach the caller.
QVector<AdvanceRow> TabAdvances(int tabId);

// The header id of the open tab with that label; 0 when there is none.
// Database errors reach the caller.
int OpenTabId(const QString &label);

// What RecordAdvance did.
struct AdvanceOutcome {
    bool recorded = false;  // false: no open tab with that label (nothing written)
    int tabId = 0;          // CABMESA.ID the row belongs to
    int id = 0;             // ANTECIPADO.ID given by the database
};

// Writes the ANTECIPADO row of an advance in one transaction: the tab's
// header row is locked and read, and the row is inserted with its id.
// CLIENTE is payer + "/" + the payment form text, cut to its 30 characters;
// TIPO the first two characters of the payment form text; VALOR the amount.
// Database errors reach the caller as fb::Error after the roll-back.
AdvanceOutcome RecordAdvance(const QString &label, const QString &payer, const QString &formText, Money amount);

// The order screen's "Pagto Antecipado": with bit 16 of OptionMaskB the
// window opens at once with the screen's tab; otherwise the supervisor
// prompt, and the window opens with the tab's stored label only when the
// authoriser's rights hold bit 32 (a refusal shows nothing). Afterwards the
// screen shows the tab again and the focus goes to the product field.
void AdvancePaymentCommand(orders::OrderScreen &screen);

} // namespace closing

class TFormPagaantes : public QDialog {
    Q_OBJECT
public:
    explicit TFormPagaantes(QWidget *parent = nullptr);

    // The tab's advances as listed (TabAntecipado).
    QVector<closing::AdvanceRow> TabAntecipado;

    QFrame *Panel1;            // the frame
    QLabel *Panel2;            // title "Antecipação de Pagamento"
    QFrame *Panel3;            // the body
    QLabel *Label1;            // "Mesa/Comanda"
    QLineEdit *Edit1;          // the tab label, upper case
    QLabel *Label2;            // "Nome do pagante"
    QLineEdit *Edit3;          // the payer's name, upper case, at most 15 characters
    QLabel *Label5;            // "Forma de Pagamento"
    QComboBox *ComboBox1;      // "00 NOME" per payment form; editable
    QLabel *Label3;            // "Informe novo valor"
    QLineEdit *Edit2;          // the amount of the new advance
    QLabel *Label6;            // "Valor Ja pago"
    QLabel *Label4;            // the sum of the tab's advances
    QTableWidget *DBGrid1;     // CLIENTE, VALOR of the advances
    QPushButton *BitBtn1;      // "&Confirmar"
    QPushButton *BitBtn2;      // "&Retornar"
    // The receipt buffer.
    TicketBuffer implomva{TicketBuffer::Kind::Receipt};

    void FormShow();
    // Checks the tab of Edit1 (rewritten as a label); false, with the
    // message shown and the focus in Edit1, when it is blank or not open.
    bool VerMesaClick();
    // Lists the advances of the tab of Edit1 and shows their sum.
    void VerArquivoClick();
    void Edit1Exit();
    void BitBtn1Click();       // records, prints, closes
    void BitBtn2Click();       // closes

    // The receipt as printed: the tab label, the payer text (name + "/" +
    // payment form) and the amount as shown, on the day given.
    static void ComposeReceipt(TicketBuffer &buffer, const QString &label, const QString &payer,
                               const QString &amount, const QDate &day);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowAdvances();
    bool shown_ = false;
    bool checking_ = false;
};
