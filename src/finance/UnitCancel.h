#pragma once
// ".: Cancela Vendas :.": the 100 most recent sales; a sale picked (a click,
// a double click or a key in the list), or its cash period and number typed,
// shows its items with "Ver Prods" and is cancelled with "&Cancelar Venda"
// after its question. The cancellation itself is finance::CancelSale (one
// transaction); the window keeps the fields, the listing and the messages.
#include "shell/RowsModel.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTableView;

class TFormCancel : public QDialog {
    Q_OBJECT
public:
    explicit TFormCancel(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Panel2;           // title "Cancelar Vendas"
    QFrame *Panel3;
    QTableView *DBGrid1;      // NOTA, COMANDA, TERMINAL, CAIXA, DATA, VALOR
    QLineEdit *Edit1;         // "Caixa"
    QLineEdit *Edit2;         // "Cupom" (the sale number)
    QLineEdit *Edit3;         // tab label of the selected sale (hidden)
    QLineEdit *MaskEdit1;     // sale date "dd/mm/yy" (hidden)
    QPlainTextEdit *Memo1;    // the sale's items
    QPushButton *BitBtn1;     // "Ver Prods"
    QPushButton *BitBtn2;     // "&Cancelar Venda"
    QPushButton *BitBtn3;     // "&Retornar"
    RowsModel Fatura;

    // The listing's heading and one line per item.
    static QString ListingHeading();
    void BitBtn1Click();
    void BitBtn2Click();
    void SelectCurrentRow();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Reload(bool byDate);
    bool shown_ = false;
    bool keyInList_ = false;   // a key went down in the list
};
