#pragma once
// "Pedido de Delivery": the delivery desk. It keeps the shop's open delivery
// orders, one per customer phone (DeliveryStore.h), and runs each order's
// road: a phone typed on the new-order panel (F2, F4) opens the customer's
// data window and then opens or selects that phone's order; the courier (F8)
// and the district with its fee (F9) are assigned from their lists (Enter, a
// double-click, or leaving the list for another control of the desk assigns
// its highlighted row; each list opens on the order's own courier or
// district, on the first by name when it has none). A row the user chose
// (Enter, a click or a double-click on it, the cursor moved) is written; a
// list left as it opened writes its row only while the order still holds
// what the list opened on, so another workstation's courier or district
// stored meanwhile is kept, and the desk then shows it. Items are added and
// removed (F3, F4); the production tickets print (F5); F10 deletes the
// order. The total (items plus the district's fee) is stored on the order
// whenever it changes.
//
// The selected order follows the order list's own current row (mouse or
// keyboard), with its labels, items and total; a click on an order reads the
// list again, so another workstation's change shows. With no cash period
// open the desk says so when it shows and its commands stay refused, by
// button and by key alike, so nothing is done in a period that does not
// exist. F6 prints the delivery note and F7 invoices the order, both on the
// quick-sale payment screen (UnitVenRapida.h), handed the order as stored
// at that moment.
//
// Courier delivery rows written by a tab's delivery details (no phone) are
// never listed here and never removed here: they wait for the courier
// settlement.
#include "delivery/DeliveryStore.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;
class Ribbon;
class RibbonButton;
class RowsModel;

class TFormPedDelivery : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedDelivery(QWidget *parent = nullptr);
    ~TFormPedDelivery() override;

    // The closed-cash message.
    static QString ClosedCashMessage();

    // The window's ribbon ("Delivery").
    Ribbon *dxRibbon;
    RibbonButton *BtnEntregador;   // "Cadastro de Entregador"
    RibbonButton *BtnTaxas;        // "Cadastro Taxas Entregas"
    RibbonButton *BtnComissao;     // "Comissão Entregadores"
    RibbonButton *BtnRelacao;      // "Relação Venda Delivery"
    RibbonButton *BtnSair;         // "Sair do Delivery"

    // Top bar.
    QFrame *Panel1;
    QToolButton *SpeedButton2;     // "F2-Novo Pedido"
    QToolButton *SpeedButton10;    // "F10-Excluir Pedido"
    QToolButton *SpeedButton11;    // "F11-Atualiza tela"
    QTableView *DBGrid1;           // open orders

    // The selected order's strip.
    QFrame *Panel3;
    QLabel *Label10;               // order number
    QLabel *Label3;                // phone
    QLabel *Label5;                // customer name
    QLabel *Label8;                // courier, or "Selecione um Entregador"
    QLabel *Label9;                // district and fee, or "Selecione Local Entrega"
    QToolButton *SpeedButton8;     // "F8": courier list
    QToolButton *SpeedButton9;     // "F9": district list
    QTableView *DBGrid2;           // the order's items

    // Bottom bar.
    QFrame *Panel4;
    QToolButton *SpeedButton3;     // "F3-Incluir Produto"
    QToolButton *SpeedButton4;     // "F4-Excluir Produto"
    QToolButton *SpeedButton5;     // "F5-Imp Produção"
    QToolButton *SpeedButton6;     // "F6-Imp Entrega"
    QToolButton *SpeedButton7;     // "F7-Faturar"
    QLabel *Label6;                // total, "0,00"

    // The new-order panel.
    QFrame *Panel5;
    QLineEdit *Edit1;              // phone
    QPushButton *BitBtn1;          // "F2-Pesq p/nome"
    QPushButton *BitBtn2;          // "F3-Cancelar"
    QPushButton *BitBtn3;          // "F4-Confirmar"

    // The floating lists of F8 and F9.
    QTableView *DBGrid3;           // couriers by name
    QTableView *DBGrid4;           // districts by name

    // The open-order list as read last.
    const QVector<delivery::DeskOrder> &Orders() const { return orders_; }
    // The selected order's number; 0 when none.
    int SelectedOrder() const { return selectedId_; }
    // The cash period number the desk read when it was shown.
    int CashNumber() const { return cashNumber_; }

    // Handlers, by their names.
    void SpeedButton2Click();   // F2: the new-order panel
    void BitBtn1Click();        // panel F2: customer search
    void BitBtn2Click();        // panel F3: hide the panel
    void BitBtn3Click();        // panel F4: open or select the order
    void SpeedButton3Click();   // F3: items window
    void SpeedButton4Click();   // F4: delete the selected item
    void SpeedButton5Click();   // F5: production tickets
    void SpeedButton6Click();   // F6: delivery note
    void SpeedButton7Click();   // F7: quick sale
    void SpeedButton8Click();   // F8: courier list
    void SpeedButton9Click();   // F9: district list
    void SpeedButton10Click();  // F10: delete the order
    void SpeedButton11Click();  // F11: reload the list
    void SpeedButton13Click();  // refresh the selected order's labels and total
    void somaClick();           // recompute and store the total
    void CarregaPedidos();      // reload the open-order list

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildRibbon();
    void BuildBars();
    void BuildPanel();
    void BindKeys();
    void PressKey(int key);
    void SelectRow(int row);
    void SelectOrder(int id);
    void ShowSelection();
    const delivery::DeskOrder *Selected() const;
    void OpenListOn(QTableView *list, RowsModel *model, int id);
    void ChooseFromList(QTableView *list);
    void LeaveListFor(const QToolButton *button);
    void TakeCourier();
    void TakeDistrict();
    void AssignThenShow(const std::function<void()> &assign);
    bool Refused();
    void OpenPaymentScreen(bool invoice);
    void ReadCash();

    RowsModel *ordersModel_;
    RowsModel *itemsModel_;
    RowsModel *couriersModel_;
    RowsModel *districtsModel_;
    QVector<delivery::DeskOrder> orders_;
    int selectedId_ = 0;
    int cashNumber_ = 0;
    bool cashRead_ = false;
    bool FLoading = false;
    // The courier and district lists are open, their row not yet assigned.
    bool couriersOpen_ = false;
    bool districtsOpen_ = false;
    // What each list opened on: the order's courier (district) as read as it
    // opened, 0 for none; and whether the user chose a row since.
    int courierOpenedOn_ = 0;
    int districtOpenedOn_ = 0;
    bool courierChosen_ = false;
    bool districtChosen_ = false;
};
