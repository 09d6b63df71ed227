#pragma once
// ".: Controle do Contas a Rec - Selecione um Cliente :.": one customer's
// current account as debits and credits with the running balance, the entry
// row that posts a payment (credit) or a debit, the commission release of a
// sale, the payment receipt and the deletion of one entry behind the master
// prompt (TFormExcLan). Every figure is checked and written by
// finance::PostAccountEntry; the window only fills plain values, and the
// account it lists: a payment to an account another workstation changed
// meanwhile is refused, and the account is listed as it is now.
#include "finance/CustomerAccount.h"

#include "shell/DateField.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QToolButton;

class TFormCadDup : public QDialog {
    Q_OBJECT
public:
    explicit TFormCadDup(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Contas a Receber"
    QFrame *Panel3;          // the body
    QLineEdit *Edit2;        // "Codigo"
    QToolButton *SpeedButton3;  // lists the account
    QPushButton *SpeedButton2;  // "Busca"
    QLabel *Label3;          // "Cliente" or the customer's name
    QPushButton *BitBtn1;    // "Excluir Lancamento"
    QPushButton *BitBtn4;    // "F8/&Retornar"
    QTableWidget *DBGrid1;   // the account
    DateField *MaskEdit1;    // the entry's date
    QLineEdit *Edit1;        // "Cupom/Serv"
    QLineEdit *Edit3;        // "Historico"
    QComboBox *ComboBox2;    // "D/C"
    QLineEdit *Edit5;        // "LV"
    QLineEdit *Edit4;        // "Valor"
    QPushButton *BitBtn3;    // "F7/Con&firmar"
    QLabel *Label9;          // the fixed note

    // Whether a cash period was open when the window opened.
    bool CashOpen() const { return cashOpen_; }
    // Lists the account of the code in Codigo; false when no customer has it.
    bool SpeedButton3Click();
    void SpeedButton2Click();
    // Posts the entry row; answers whether an entry was written.
    bool BitBtn3Click();
    void BitBtn1Click();
    void DBGrid1DblClick();
    // The receipt of the posted payment, to the pre-bill destination.
    void PrintReceipt(const finance::AccountReceipt &receipt);

    const QVector<finance::AccountLine> &Lines() const { return lines_; }
    int LastCashPeriod() const { return lastCash_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowLines();
    bool shown_ = false;
    bool cashOpen_ = false;
    int lastCash_ = 0;
    std::optional<finance::AccountCustomer> customer_;
    QVector<finance::AccountLine> lines_;
};

// ".: Excluir lançamento :.": the id of the entry to delete.
class TFormExcLan : public QDialog {
    Q_OBJECT
public:
    explicit TFormExcLan(QWidget *parent = nullptr);
    QFrame *Panel1;
    QLabel *Panel2;          // title "Excluir Lançamento"
    QFrame *Panel3;
    QLineEdit *Edit1;        // "Lançamento"
    QPushButton *BitBtn1;    // "Confirmar"
    QPushButton *BitBtn2;    // "Retornar"
    // Deletes the entry named in Edit1 and closes; answers whether a row went.
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};

// Where the receipt goes for a pre-bill selector: the lines of the receipt,
// the pitch line of setup.INI line 7 ("15" or "18") for a port.
QStringList AccountReceiptPortLines(const QStringList &lines, const QString &pitch);
