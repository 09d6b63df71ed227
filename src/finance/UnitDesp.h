#pragma once
// "Despesas Diarias": records, corrects and deletes the expenses of the cash
// period open when the window was opened (the list shows those of every
// workstation), and shows the voucher of the expense in the fields.
//
// "&Confirmar" records a new expense or corrects the one taken with
// "&Alterar", then empties the fields so that a second press cannot record
// the same expense twice; "&Imprimir" with the fields empty after it shows
// the voucher of the expense just recorded; "&Excluir" asks before it deletes the current row;
// "&Retornar" deletes every expense of amount 0 and closes.
#include "finance/ShopExpenses.h"
#include "shell/RowsModel.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;

class TFormDesp : public QDialog {
    Q_OBJECT
public:
    explicit TFormDesp(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Despesas Diarias"
    QFrame *Panel3;          // the body
    QLineEdit *Edit1;        // "Historico"
    QLineEdit *Edit2;        // "Valor"
    QComboBox *ComboBox1;    // "Centro Custo"
    QLineEdit *Edit3;        // hidden: the ID being corrected, "0" for a new one
    QLineEdit *MaskEdit1;    // hidden: today as "dd/mm/yy"
    QTableView *DBGrid1;
    RowsModel Despesas;
    QPushButton *BitBtn1;    // "&Novo"
    QPushButton *BitBtn2;    // "&Alterar"
    QPushButton *BitBtn3;    // "&Excluir"
    QPushButton *BitBtn4;    // "&Imprimir"
    QPushButton *BitBtn5;    // "&Retornar"
    QPushButton *BitBtn6;    // "&Confirmar"

    int CashNumber() const { return cashNumber_; }

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // Answers whether the expense was written.
    bool BitBtn6Click();
    void ReadList();
    // The voucher's row "&Imprimir" shows: the fields, or the expense just
    // recorded while they stand empty after "&Confirmar".
    report::Rows VoucherRowsShown() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The expense under the grid's cursor; none when the list is empty.
    const finance::Expense *Current() const;
    int CurrentId() const;
    std::vector<finance::Expense> expenses_;  // the grid's rows
    // Shows the expense in the fields for its correction.
    void ShowForCorrection(const finance::Expense &e);
    finance::Expense editing_;  // the expense "Alterar" put in the fields, as read
    int cashNumber_ = 0;
    bool shown_ = false;
    // The last expense "&Confirmar" recorded, as its fields stood.
    struct Recorded {
        bool any = false;
        QString date, historico, valor;
    } recorded_;
};

// The main window's "Controle de Despesas": opens whether a cash period is
// open or not. The order screen's "Despesas do Caixa" opens only while one
// is open.
void ExpensesCommand(QWidget *parent);
void OrderScreenExpensesCommand(QWidget *parent);
