#pragma once
// "Controle de Pedido de Compras": purchase orders to suppliers. The window
// shows one order (or none): its header, edited in the fields and written by
// "&D-Confirme", and its lines, which the two line dialogs write at once.
// "&A-Novo Pedido" creates an empty order under the next number, "&B-Ver
// Pedidos" picks another, "&C-Excluir Pedido" deletes the order with its
// lines and "&P-Imprimir" shows the A4 order form.
//
// A header that cannot be written (a bad date, a supplier not found, a
// failed write) is told and stays in the fields.
#include "catalog/PurchaseOrders.h"
#include "shell/RowsModel.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormCompras : public QDialog {
    Q_OBJECT
public:
    explicit TFormCompras(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Controle de Pedido de Compras"
    QFrame *Panel3;          // "| Dados do Pedido |"
    QLineEdit *DBEdit5;      // "Pedido" (read only)
    QLineEdit *DBEdit1;      // "Data pedido"
    QLineEdit *DBEdit3;      // "Data para entrega"
    QLineEdit *DBEdit4;      // "Prazo"
    QLineEdit *DBEdit2;      // "Fornecedor" code
    QToolButton *SpeedButton1;  // supplier search
    QLabel *Label1;          // the supplier's name
    QLineEdit *DBEdit6;      // "Observação"
    QPushButton *BitBtn1;    // "&D-Confirme"
    QPushButton *BitBtn2;    // "&A-Novo Pedido"
    QPushButton *BitBtn3;    // "&B-Ver Pedidos"
    QPushButton *BitBtn4;    // "&C-Excluir Pedido"
    QPushButton *BitBtn5;    // "&R-Retornar"
    QFrame *Panel4;          // "|  Itens do Pedido |"
    QPushButton *BitBtn6;    // "&E-Inserir"
    QPushButton *BitBtn7;    // "&F-Alterar"
    QPushButton *BitBtn8;    // "&G-Excluir"
    QTableView *DBGrid1;
    RowsModel CompPed;
    QLabel *Label11;         // "Pedido" total
    QLabel *Label15;         // "IPI" total
    QLabel *Label16;         // "Total"
    QPushButton *BitBtn9;    // "&P-Imprimir"

    // The order shown, 0 when none.
    int OrderNumber() const { return number_; }
    // The selected line, nullptr when none.
    const catalog::PurchaseLine *SelectedLine() const;

    // Shows an order (0: none) with its lines and totals.
    void ShowOrder(int number);
    void DBEdit2Exit();
    void SpeedButton1Click();
    // Answers whether the header was written.
    bool BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowLines();
    // Reads the order's lines again (after a line dialog) and shows them.
    void ReloadLines();
    void EnableOrder();
    int number_ = 0;
    catalog::PurchaseHeader read_;  // the header shown, as read
    std::vector<catalog::PurchaseLine> lines_;
    bool shown_ = false;
};

// ".: Inserir Itens :." adds a line to the shown order; as TFormAltItens
// (".: Alterar Itens :.") it changes the selected line in place.
class TFormInsItens : public QDialog {
    Q_OBJECT
public:
    // `line` null: a new line of order `order`; else the line changed.
    TFormInsItens(int order, const catalog::PurchaseLine *line, QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Panel2;          // title
    QLineEdit *Edit1;        // "Produto"
    QToolButton *SpeedButton1;  // product search
    QLabel *Label4;          // "Nome do Produto"
    QLineEdit *Edit3;        // "Quantidade"
    QLineEdit *Edit2;        // "Custo"
    QLineEdit *Edit4;        // "Aliq ICMS"
    QLineEdit *Edit5;        // "Aliq IPI"
    QLabel *Label12;         // "Custo Anterior"
    QLabel *Label13;         // the product's supplier
    QPushButton *BitBtn1;    // "Confirmar"
    QPushButton *BitBtn2;    // "Retornar"

    // Answers whether the product was found.
    bool Edit1Exit();
    // Answers whether the quantity is a number (a decimal is kept).
    bool Edit3Exit();
    void SpeedButton1Click();
    // Answers whether the line was written.
    bool BitBtn1Click();

private:
    // Fills the fields from the line.
    void ShowLine(const catalog::PurchaseLine &line);
    int order_;
    int lineId_;
    catalog::PurchaseLine read_;  // the line changed, as read (lineId_ 0: none)
};

class TFormAltItens : public TFormInsItens {
    Q_OBJECT
public:
    TFormAltItens(int order, const catalog::PurchaseLine &line, QWidget *parent = nullptr)
        : TFormInsItens(order, &line, parent) {}
};

// ".: Ver pedidos pententes (Compras) :.": the orders, newest number first.
// However it closes, the number of the selected order goes into SelectedCode
// (empty when the list is empty).
class TFormVerPedComp : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerPedComp(QWidget *parent = nullptr);
    QFrame *Panel1;
    QLabel *Panel2;
    QTableView *DBGrid1;
    RowsModel Pedidos;
    QPushButton *BitBtn1;    // "Retornar"
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
