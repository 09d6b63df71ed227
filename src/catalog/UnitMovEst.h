#pragma once
// "Movimenta Estoque": one manual entry or exit of one product. The window
// looks the product up when its code is left (name, cost, price, book value,
// supplier, current stock), computes the sale price from the cost by the
// company's markup, and hands the movement to catalog::StockMovement, which
// writes the ledger row and the product's columns in one transaction.
//
// The kind of movement has one source: the "Tipo Movimento" combo. The
// fields shown (cost, price, supplier, book value and validity only for an
// entry) and the kind written both follow it; the hidden type field only
// mirrors it. When the stock before an entry is zero or negative, the
// average cost becomes the entry's cost and the window says so.
#include "catalog/StockMovement.h"

#include "shell/DateField.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TFormMovEst : public QDialog {
    Q_OBJECT
public:
    explicit TFormMovEst(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Movimenta Estoque"
    QFrame *Panel3;          // the body
    QLineEdit *Edit1;        // "Produto"
    QLabel *Label2;          // the product's name
    QLabel *Label5;          // "Esse Produto é Composição"
    DateField *MaskEdit1;    // "Data"
    QLineEdit *Edit2;        // "Historico"
    QComboBox *ComboBox1;    // "Tipo Movimento": "Saida", "Entrada"
    QLineEdit *MaskEdit2;    // hidden: "0" exit, "1" entry (follows the combo)
    QLineEdit *Edit3;        // "Quantidade"
    QLabel *Label9;          // "Custo"
    QLineEdit *Edit4;        // "Custo"
    QLabel *Label10;         // "Venda"
    QLineEdit *Edit5;        // "Venda"
    QLineEdit *Edit8;        // markup percent
    QLabel *Label17;         // "Fornecedor"
    QLineEdit *Edit6;        // supplier code
    QToolButton *SpeedButton2;  // supplier search
    QLabel *Label18;         // supplier name
    QLabel *Label19;         // "Valor Contabil"
    QLineEdit *Edit9;        // book value
    DateField *MaskEdit3;    // "Validade" of the product
    QLabel *Label13;         // "Estoque Atual"
    QToolButton *SpeedButton1;  // product search
    QPushButton *BitBtn1;    // "&Confirme"
    QPushButton *BitBtn3;    // "&Limpar lancamento"
    QPushButton *BitBtn2;    // "&Retornar"
    QPushButton *BitBtn4;    // "NF Entrada / Varios Itens"

    // The kind the combo shows: what the layout follows and what is written.
    catalog::MovementKind Kind() const;
    // The stock shown, as computed at the last lookup of the code.
    double ShownStock() const { return stock_; }

    void FormCreate();
    void FormShow();
    void Edit1Enter();
    void Edit1Exit();
    void Edit4Exit();
    void Edit6Exit();
    void Edit8Exit();
    void ComboBox1Change();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Answers whether the movement was written.
    bool BitBtn1Click();
    void BitBtn3Click();
    // Opens the supplier invoice entry.
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetDates();
    bool shown_ = false;
    double stock_ = 0.0;
};
