#pragma once
// "Pedido de Delivery  N.": the older phone-keyed delivery order. The order
// is one DELIPED row; its items are MESA rows under the label "D" + number
// (delivery/OldDeliveryOrders.h keeps the rows). The caller sets Label1
// before showing it: "0000" (or any text that is not a number) creates a new
// order when the window shows; a number opens that order.
//
//     TFormCadPedDeli form(parent);
//     form.Label1->setText(QStringLiteral("57"));
//     form.exec();
//
// The phone names the customer (CLIENTES, CODIGO = phone), created when
// missing; the customer fields are saved with each item and on closing. The
// item line takes product codes, the product finder ("0"), price-embedding
// scale labels, pizzas of fractions ("/") with sizes, and complements. Each
// item is written whole in one transaction. Closing, by any way, saves the
// header (phone, name, courier, fee, observation, total) and the customer.
//
// TFormPedDeliLista is the order screen's list of these orders with its
// three ways in: a new order, the selected order, and "Informar Numero do
// Pedido".
#include "delivery/OldDeliveryOrders.h"
#include "orders/Complements.h"
#include "orders/ProductSizes.h"
#include "platform/Money.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class FocusFlow;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStandardItemModel;
class QTableView;
class QToolButton;
class RowsModel;

class TFormCadPedDeli : public QDialog {
    Q_OBJECT
public:
    explicit TFormCadPedDeli(QWidget *parent = nullptr);
    ~TFormCadPedDeli() override;

    // header
    QLabel *Label4;            // "Pedido de Delivery  N."
    QLabel *Label1;            // order number; "0000" asks for a new order
    // customer
    QLineEdit *Edit1;          // phone
    QToolButton *SpeedButton14;  // customer search
    QLineEdit *DBEdit11;       // DDD
    QLineEdit *DBEdit2;        // NOME
    QLineEdit *DBEdit3;        // ENDERECO
    QLineEdit *DBEdit5;        // CIDADE
    QLineEdit *DBEdit4;        // ESTADO
    QLineEdit *DBEdit6;        // CEP
    QLineEdit *DBEdit7;        // CENDERECO ("Bairro")
    QLineEdit *DBEdit9;        // REF ("Ponto Referencia")
    // order
    QLineEdit *DBEdit8;        // OBS ("Observação")
    QComboBox *DBLookupComboBox1;  // courier (DELICAD.CODIGO as item data)
    QComboBox *DBLookupComboBox2;  // district fee (ENTREGA.ID as item data)
    // item line
    QLineEdit *Edit2;          // code
    QToolButton *SpeedButton2; // product search
    QLineEdit *Edit3;          // name
    QLabel *label27;           // "Pizza"
    QComboBox *ComboBox1;      // size
    QToolButton *SpeedButton4; // "Poçoes": complements panel
    QLineEdit *Edit4;          // quantity
    QLineEdit *Edit5;          // unit price
    QPushButton *SpeedButton1; // "Confirma"
    QTableView *DBGrid1;       // the items
    // totals
    QLabel *Label6;            // "Total (Pedido/Taxa)" and the payment summary
    QLabel *Label7;            // order total
    QPushButton *SpeedButton10;  // "&Excluir"
    QPushButton *SpeedButton11;  // "Forma de Pagamento"
    // bottom bar
    QPushButton *SpeedButton5;   // "Imprimir para &Cozinha"
    QCheckBox *CheckBox1;        // "Impr. na impressora Caixa"
    QPushButton *SpeedButton6;   // "&Imprimir para Entrega"
    QPushButton *SpeedButton7;   // "&Finalizar Retorno/Pagamento"
    QPushButton *SpeedButton8;   // "Sair"
    // complements panel
    QFrame *Panel3;
    QLineEdit *Edit44;
    QToolButton *SpeedButton30;  // "Incluir Complementos"
    QTableView *DBGrid4;
    QPushButton *SpeedButton13;  // "Incluir"
    // payment panel
    QFrame *Panel7;
    QComboBox *DBLookupComboBox3, *DBLookupComboBox4, *DBLookupComboBox5;  // FP1..FP3 (FORMAPAGA.CD)
    QLineEdit *DBEdit10, *DBEdit12, *DBEdit13;  // RECEBIDO..RECEBIDO3
    QLabel *Label9;            // "Troco" or "Falta"
    QLabel *Label10;           // the amount
    QPushButton *SpeedButton12;  // "Confirmar"

    // The complement list of the item being entered.
    using AcompanhaRow = orders::Complements::Row;
    QVector<AcompanhaRow> Acompanha;

    // What the other parts of the order read.
    int OrderId() const { return orderId_; }
    QString Phone() const;
    QString CustomerName() const;
    int Courier() const;          // DELICAD.CODIGO; 0 = none
    QString CourierName() const;
    // The courier as the tickets print it after "Entrega.:" ("00003 - JOAO").
    QString CourierEntry() const;
    int FeeRow() const;           // ENTREGA.ID; 0 = none
    Money Total() const { return total_; }
    Money ItemsTotal() const { return itemsTotal_; }
    const delivery::OldCustomer &Customer() const { return customer_; }

    // Handlers, by their names.
    void FormShow();
    void Edit1Exit();             // the phone
    void SpeedButton14Click();    // customer search
    void Edit2Enter();
    void Edit2Exit();             // the item code
    void ComboBox1Exit();         // the size price
    void SpeedButton1Click();     // "Confirma"
    void SpeedButton4Click();     // complements panel
    void DBGrid4DblClick(int row);
    void SpeedButton30Click();    // a typed complement
    void SpeedButton13Click();    // "Incluir"
    void SpeedButton9Click();     // totals
    void SpeedButton10Click();    // "&Excluir"
    void SpeedButton11Click();    // "Forma de Pagamento"
    void DBEdit10Exit();
    void ShowChange();            // "Troco" / "Falta"
    void SpeedButton12Click();    // payment "Confirmar"
    void SpeedButton5Click();     // kitchen ticket
    void SpeedButton6Click();     // delivery ticket
    void SpeedButton7Click();     // settlement
    void SpeedButton8Click();     // "Sair"

    // Saves the header and the customer (every error ignored), as closing does.
    void SaveOnClose();
    // Reloads the items and the header from the database.
    void Reload();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Enter moves to the next field where the field has no use of its own for it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Build();
    void LoadLists();
    void ShowCustomer();
    void ReadCustomerFields();
    void ShowComplements();
    void ShowSizes(bool visible);
    void PriceSize();
    void PriceFraction();
    void ClearItemLine();
    delivery::OldOrderHeader Header() const;

    int orderId_ = 0;
    bool shown_ = false;
    bool closing_ = false;
    Money itemsTotal_, total_;
    delivery::OldCustomer customer_;
    std::optional<orders::ProductPrices> lastProduct_;
    FocusFlow *focus_ = nullptr;
    RowsModel *items_ = nullptr;
    QStandardItemModel *complementsModel_ = nullptr;
};

// The order screen's list of older delivery orders, newest first, with its
// three ways into the order window: "Novo Pedido", "Abrir Pedido" (the
// selected order) and "Informar Numero" (the number typed, checked against
// the list). The list reloads whenever the order window closes.
class TFormPedDeliLista : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedDeliLista(QWidget *parent = nullptr);

    QTableView *Grid;
    QPushButton *BtnNovo;      // a new order
    QPushButton *BtnAbrir;     // the selected order
    QPushButton *BtnNumero;    // "Informar Numero do Pedido"
    QPushButton *BtnSair;

    void Reload();
    // The selected order's ID; 0 when none.
    int SelectedId() const;
    void NovoClick();
    void AbrirClick();
    void NumeroClick();
    // Opens the order window with that caption, modal, then reloads the list.
    void Open(const QString &caption);

private:
    RowsModel *rows_ = nullptr;
};

namespace delivery {
// The order screen's command: the list window, modal over the parent.
void RunOldDeliveryOrders(QWidget *parent);
} // namespace delivery
