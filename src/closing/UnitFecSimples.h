#pragma once
// "Fechamento para simples conferencia": the pre-bill of one open tab. The
// order screen's F5 opens it (closing::PreBillCommand) with the tab label in
// Edit2 and "label - customer" in Label24:
//
//     TFormFecSimples form(screen, label);
//     form.exec();
//
// "&Fechar/Imprimir" is one command (closing::RecordPreBill, PreBill.h): in
// one transaction it records on the tab's CABMESA row the people count
// (CLIMESA), the cover and service choices (COUVER, TAXA), the time of the
// pre-bill (FECHADO), a note in OBS and the mark pre-billed (STATUS 1), and
// sends the ticket of PreBillText.h to the destination of setup.INI line 12
// when line 3 is "S" while that transaction is open; it commits once the
// ticket was sent (a preview shows after the commit) - and also when
// printing is off. A ticket that was not sent (a printer or port that fails
// or is gone, none chosen) writes nothing: the tab stays open for another
// pre-bill, no other workstation ever saw it pre-billed, and the message
// says why and where printing is set. A workstation without setup.INI has no
// printing set at all, which is not "printing off": the pre-bill fails there
// as on such a printer.
//
// A delivery tab ("Delivery" S) first asks for its delivery details through
// the hook set with closing::SetDeliveryDetailsHook: the details window only
// fills values, which the same command writes (the tab's delivery columns,
// its courier row) and, once committed, keeps in this workstation's
// settings files. With no hook set the ticket goes out without courier,
// control number or notes.
#include "platform/Money.h"
#include "shell/TicketBuffer.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
namespace fb {
class Attachment;
class Transaction;
} // namespace fb
namespace orders {
class OrderScreen;
}

class TFormFecSimples : public QDialog {
    Q_OBJECT
public:
    // `label`: the tab to pre-bill (Edit2), its people count and delivery
    // mark read at once.
    explicit TFormFecSimples(QWidget *parent = nullptr, const QString &label = QString());

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Fechamento Simples Conferência"
    QFrame *Panel3;          // the body
    QLineEdit *Edit2;        // "Mesa/Comanda": the tab label
    QLineEdit *Edit1;        // "Cliente a mesa": people at the table
    QLineEdit *Edit12;       // "Confirma Couver": S/N
    QLineEdit *Edit13;       // "Confirma Tx Serviço": S/N
    QLineEdit *Edit15;       // "Listar Ingrediente": S/N, kept in ingred.INI
    QLineEdit *Edit22;       // "Desconto  (%)"
    QLineEdit *MaskEdit1;    // "Delivery": S marks a delivery tab
    QPushButton *BitBtn1;    // "&Fechar/Imprimir"
    QPushButton *BitBtn2;    // "&Retornar"
    QLabel *Label24;         // hidden: "label - customer", set by the opener
    QLineEdit *Edit3;        // hidden: service percentage (setup.INI line 1)
    QLineEdit *Edit5;        // hidden: cover charge per person (setup.INI line 2)
    // The ticket as composed for its destination.
    TicketBuffer implomva{TicketBuffer::Kind::Receipt};
    // From the delivery details window.
    QString ControlNumber;
    QStringList Observations;

    // Defaults from ingred.INI and setup.INI and the people count of the tab
    // in Edit2 (run by the constructor).
    void FormCreate();
    void FormShow();
    // The pre-bill command.
    void BitBtn1Click();
    void BitBtn2Click();
    // Leaving the fields: a whole-number label gets six digits, an unreadable
    // people count becomes "1", an unreadable discount "0".
    void Edit2Exit();
    void Edit1Exit();
    void Edit22Exit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RunCommand();
    void KeepIngredientsChoice();
    bool shown_ = false;
};

namespace closing {

// What the delivery details window leaves for the delivery pre-bill.
struct DeliveryDetails {
    QString courierText;    // the courier entry chosen ("00003 - NOME"); empty unless confirmed
    QString controlNumber;
    QStringList observations;  // five lines
    // What the window leaves to write in the pre-bill's transaction (see
    // PreBillRequest::details): the confirmed details; empty when there is
    // nothing.
    std::function<void(fb::Attachment &, fb::Transaction &)> record;
    // Confirmed details, once the pre-bill is committed: keeps this
    // workstation's settings files of the delivery; answers the reason a file
    // could not be written, empty when all went well.
    std::function<QString()> keep;
};
// Shows the delivery details window for the tab being pre-billed (the
// pre-bill window and the items total are given) and answers what it left.
using DeliveryDetailsHook = std::function<DeliveryDetails(TFormFecSimples &preBill, Money itemsTotal)>;
void SetDeliveryDetailsHook(DeliveryDetailsHook hook);

// "F5 Imp Conferencia" of the order screen: the rights test (own rights
// " Função de Caixa/Fechar venda" or "Fechar comanda", no prompt), then the
// pre-bill window for the tab in Edit1; afterwards the waiter field takes the
// tab's waiter, the tab field is emptied and the table map refreshed.
void PreBillCommand(orders::OrderScreen &screen);

} // namespace closing
