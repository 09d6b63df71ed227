#pragma once
// "Fechar Comanda": the window in which the cashier pays one tab. The order
// screen's F9 opens it once the charges window and the pre-bill rule have let
// the tab through:
//
//     SelectedCode = label;              // read while the window is created
//     TFormFecCom form(screen);
//     form.Edit2->setText(customer);     // CABMESA.CLIENTE
//     form.Label24->setText(caption);    // label + " - " + customer name
//     form.Edit27->setText(label);
//     form.exec();
//
// Creating it works out the tab's figures from the database at that moment:
// the items subtotal (raised to the minimum consumption of Consumacao.INI),
// the service charge (setup.INI line 1, none when CABMESA.TAXA is "N"), the
// cover charge (setup.INI line 2 per person, none when CABMESA.COUVER is
// "N"), the delivery fee (CABMESA.DELIVERY, none for the marks 0.01 and 1),
// the advances ("Valor ja pago") and the total to pay. The cashier then
// adjusts the service value and the discount, chooses the customer and the
// due date, and enters payment lines ("F2- Confirma"; a click in "Ação"
// removes one) until nothing is missing ("Falta") or change is due
// ("Troco").
//
// "F11- Pagamento Comanda" hands the window's values to closing::PayTab,
// which writes the whole sale in one transaction; a refusal shows its message
// and the window stays open with its lines. After the commit the receipt is
// printed from the committed sale (a failure offers to print it again) and
// the window closes. "F3- Retornar" (and Esc) leaves without paying, keeping
// the advance total on the tab (CABMESA.VALOR).
//
// The sale's customer is one code and one name that always belong together:
// the window opens on the tab's own customer when the tab has one, else on
// the walk-in customer (code 1); a code typed in the customer field counts
// once it is found.
#include "closing/PaymentFigures.h"
#include "closing/TabPayment.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QToolButton;
namespace orders {
class OrderScreen;
}

namespace closing {
struct PaymentHandover;

// F9's payment window for the order screen's tab (the hook of
// TabClosingCommands): creates TFormFecCom with the hand-over and shows it.
void ShowFecCom(orders::OrderScreen &screen, const PaymentHandover &handover);
} // namespace closing

class TFormFecCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormFecCom(QWidget *parent = nullptr);
    ~TFormFecCom() override;

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Fechamento Comanda / Pagamento"
    QFrame *Panel3;          // the body
    QLabel *Label24;         // after "Comanda": label + " - " + customer name (set by the opener)
    QLineEdit *Edit2;        // hidden: CABMESA.CLIENTE (set by the opener)
    QLineEdit *Edit27;       // hidden: the tab label (set by the opener)

    QLabel *Label5;          // "Total da conta": the subtotal
    QLabel *Label39;         // "Total da conta", or the minimum-consumption notice
    QLineEdit *Edit3;        // "Tx Serv" ... "%": the service percentage
    QLabel *Label14;         // "Vlr Serviço": the service value computed
    QLineEdit *Edit28;       // the service value that counts
    QLineEdit *Edit4;        // "Pessoas a mesa"
    QLineEdit *Edit5;        // "X   Couver": cover per person
    QLabel *Label19;         // the cover charge
    QLineEdit *Edit9;        // "Descontos"
    QLabel *Label30;         // "Tx de Entrega" (hidden without a fee)
    QLabel *Label37;         // the delivery fee (hidden without a fee)
    QLineEdit *Edit1;        // "Valor ja pago": the advances (never typed)
    QLabel *Label15;         // "Total": the total to pay
    QLabel *Label36;         // the total, large
    QLabel *Label22;         // "P/pessoa"
    QLabel *Label7;          // "Falta" / "Troco"
    QLabel *Label8;          // the amount missing or the change

    QGroupBox *GroupCliente; // "| Cliente |"
    QLineEdit *Edit12;       // customer code (1 = walk-in)
    QLabel *Label34;         // customer name
    QToolButton *SpeedButton1;  // customer search
    QLabel *Label1;          // "Vencimento"
    QLineEdit *MaskEdit2;    // due date "dd/mm/yy"
    QLineEdit *Edit6;        // "Prazo para Pagamento a prazo " (days)

    QComboBox *ComboBox1;    // "Selecione Pagamento"
    QLineEdit *Edit24;       // "Cod"
    QLineEdit *Edit31;       // "Valor Recebido"
    QLabel *Label41;         // "Dinheiro " / "Forma de Pagamento "
    QTableWidget *DBGrid1;   // the payment lines: "Cod", "Forma Pagamento", "Vlr Recebido", "Ação"
    QLabel *Image1;          // "Insira aqui o seu PIX"
    QToolButton *SpeedButton4;  // "Carregar imagem do PIX"

    QFrame *Panel4;          // the button bar
    QPushButton *BitBtn6;    // "F2- Confirma"
    QPushButton *BitBtn3;    // "F11- Pagamento Comanda"
    QPushButton *BitBtn1;    // "F3- Retornar"

    QLabel *Label9;          // hidden: TicketCaption
    QLineEdit *MaskEdit1;    // hidden: the sale date
    QLabel *Label38;         // hidden: a copy of the total

    QGroupBox *GroupBox1;    // hidden: "| Configuração de Contas a Receber |"
    QLineEdit *Edit7, *Edit8, *Edit10, *Edit11;  // "S"/"N" of pagamento.INI lines 0..3
    QPushButton *BitBtn4;    // "Fechar"

    // Tabs joined to the paid one at the charges step (the order screen's
    // JuntaMesa after its first row): only named on the receipt.
    QStringList JoinedTabs;

    // The tab key the window was created for (SelectedCode then).
    const QString &TabKey() const { return key_; }
    // The unrounded subtotal, and the ticket values of the key.
    Money TabSubtotal() const { return subtotal_; }
    const closing::TicketValues &Ticket() const { return ticket_; }
    const closing::PaymentLines &Lines() const { return lines_; }
    // The sale's customer as it stands: a code and its name.
    const QString &CustomerCode() const { return customerCode_; }
    const QString &CustomerName() const { return customerName_; }
    // What "F11" hands to the payment.
    closing::TabPaymentInput PaymentInput() const;
    // The sale written by the last successful "F11"; number 0 before.
    const closing::PaidSale &Sale() const { return sale_; }

    // Handlers, named as the window's events.
    void FormShow();
    void SpeedButton3Click();   // recomputation
    void Edit3Exit();
    void Edit28Exit();
    void Edit4Exit();
    void Edit5Exit();
    void Edit9Exit();
    void Edit6Exit();
    void MaskEdit2Exit();
    // "Cod" and the customer field left `how`: Tab goes on to the field that
    // follows them, a click where it was made.
    void Edit24Exit(Qt::FocusReason how = Qt::TabFocusReason);
    void Edit24Enter();
    void Edit12Exit(Qt::FocusReason how = Qt::TabFocusReason);
    void Edit7Exit(QLineEdit *field);  // the four receivables fields
    void BitBtn6Click();        // F2: add a payment line
    void DBGrid1CellClick(int row, int column);
    void SpeedButton1Click();   // customer search
    void SpeedButton4Click();   // PIX picture
    void BitBtn3Click();        // F11: pay
    void BitBtn1Click();        // F3: leave without paying
    void BitBtn4Click();        // receivables panel "Fechar"

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // The exit of the field left for another of this window.
    void FieldLeft(QLineEdit *field, Qt::FocusReason how);
    void BuildLayout();
    void FormCreate();
    void LoadPaymentForms();
    void LoadTab();
    void ShowLines();
    void LoadPixPicture();
    void SetAmount(QLabel *label, Money value);
    // The total shared by the people at the table (Label22).
    void ShowPerPerson();
    // The figures computed again after a charge changed, the amount received
    // set to the new total; with perPerson the share per person too.
    void Refigure(bool perPerson);
    // Looks the code up; true with the customer chosen when found.
    bool FindCustomer(const QString &code, QString *name, QString *blocked);
    QString WalkInName();
    // Selects the payment form whose item starts with the code "00"; false when none.
    bool SelectFormByCode(const QString &code);
    // Shows the form of the list's item `index` in the list and its code in "Cod".
    void ChooseForm(int index);
    // The form of the code typed in "Cod" selected; with moveOn the cursor
    // goes on to the amount received.
    void TypedFormCode(bool enterPressed, bool moveOn);

    QString key_;
    closing::TicketValues ticket_;
    Money items_;             // the tab's lines, summed
    Money subtotal_;          // raised to the minimum
    Money minimum_;
    int tabId_ = 0;
    QVector<closing::ShownItem> shown_;
    closing::PaymentLines lines_;
    QString customerCode_ = QStringLiteral("1");
    QString customerName_;
    closing::PaidSale sale_;
    bool paying_ = false;
};
