#pragma once
// ".: Controle de débito de funcionário :.": records an employee's debit (an
// advance taken) or credit (an amount paid back), shows his balance, and
// offers the receipt of what was recorded on the roll (the text preview) or
// on an A4 page.
//
// "Confirme" without an employee writes nothing and says nothing; a "Valor"
// that is no number becomes "0" and nothing is written. "Saldo Devedor"
// shows the chosen employee's balance, read again once a voucher is written.
// Once the voucher is written the history and the amount are emptied, so a
// second press cannot record it twice; the employee, the date and the
// choices stay.
#include "finance/EmployeeVouchers.h"

#include "shell/DateField.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

class TFormDebCreFunc : public QDialog {
    Q_OBJECT
public:
    explicit TFormDebCreFunc(QWidget *parent = nullptr);

    QFrame *Panel1;                 // the frame
    QLabel *Panel2;                 // title "Controle de Debito Funcionarios"
    QFrame *Panel3;                 // the body
    QComboBox *DBLookupComboBox1;   // "Selecione um Funcionario": names, code in the item data
    QLineEdit *Edit1;               // "Saldo Devedor"
    DateField *DateTimePicker1;     // "Data"
    QLineEdit *Edit2;               // "Histórico"
    QLineEdit *Edit3;               // "Valor"
    QGroupBox *RadioGroup1;         // "Movimento (D/C)"
    QRadioButton *Debitar;          // item 0
    QRadioButton *Creditar;         // item 1
    QGroupBox *RadioGroup2;         // "Imprimir Onde?"
    QRadioButton *NaFita;           // "Na fita cupom"
    QRadioButton *NoPapel;          // "No papel A4"
    QPushButton *BitBtn1;           // "Confirme"
    QPushButton *BitBtn2;           // "&Retornar"

    // The chosen employee's code; 0 when nobody is chosen.
    int EmployeeCode() const;
    QString EmployeeName() const;
    void ShowBalance();
    // Records the voucher; answers whether a row was written.
    bool BitBtn1Click();
    // The receipt of a recorded voucher, on the roll or on the page.
    void PrintReceipt(const finance::Voucher &voucher);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};

// "|   Erro no preenchimento...    |": a voucher or its receipt the database
// (or the printing) failed on; the reason follows it.
QString VoucherFailureText();

// The text preview of a voucher's roll receipt (font from Cupom.INI).
void ShowVoucherRollReceipt(QWidget *parent, const finance::VoucherReceipt &receipt);
