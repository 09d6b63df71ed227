// Enter in the delivery windows (see EnterKeys.h): the delivery desk and its
// item window, the customer's data, the quick sale and the delivery note,
// the older delivery order form and its list, the tab's delivery details,
// couriers, district fees, the couriers' settlement and the digital menu.
#include "EnterKeys.h"

#include "delivery/UnitCadPedDeli.h"
#include "delivery/UnitCardConfig.h"
#include "delivery/UnitCardGrupo.h"
#include "delivery/UnitCardQrCode.h"
#include "delivery/UnitCardapio.h"
#include "delivery/UnitDelivere.h"
#include "delivery/UnitEntregador.h"
#include "delivery/UnitInsItens2.h"
#include "delivery/UnitPCEDelivere.h"
#include "delivery/UnitPedDelivery.h"
#include "delivery/UnitTaxaEnt.h"
#include "delivery/UnitVenRapida.h"
#include "delivery/UnitVenRapidaPre.h"
#include "delivery/UnitVerCliente.h"
#include "delivery/UnitVerEndCliente.h"
#include "platform/FbClient.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

void Exec(const char *sql) { Logon()->Connection().execute(QLatin1String(sql)); }

// A courier, a district, a delivery customer with an open order on the desk,
// and a tab delivery waiting for its courier's settlement.
void Delivery() {
    OpenCashNumber = 7;
    OptionMaskA = 0;
    Exec("update or insert into delicad (id, codigo, nome) values (900, 7, 'JOAO MOTO') matching (id)");
    Exec("update or insert into entrega (id, bairro, taxa) values (900, 'CENTRO', 5) matching (id)");
    Exec("update or insert into produtos (id, codigo, nome, valor, classe, clas, juntar, ativo, cubagem) values "
         "(900, '000101', 'X-BURGUER', 20, 3, '1', 'S', 'S', 0) matching (id)");
    Exec("update or insert into clientes (id, codigo, nome, endereco) values (900, 33334444, 'ANA MARIA', "
         "'RUA B, 10') matching (id)");
    Exec("update or insert into delivere (id, codigo, data, hora, valor, cliente, fone) values (900, 33334444, "
         "current_date, '12:00:00', 0, 'ANA MARIA', '33334444') matching (id)");
}

void Settlement() {
    Delivery();
    Exec("update or insert into delivere (id, codigo, data, hora, valor, motoboy, cliente) values (901, 7, "
         "current_date, '12:30', 25, 30, '33334444 ANA MARIA') matching (id)");
}

template <class W>
std::function<QWidget *()> MakeWith(void (*seed)()) {
    return [seed] {
        seed();
        return new W;
    };
}

// The desk's first order chosen by a click, as the cashier does.
void ChooseOrder(QWidget *w) {
    auto *grid = w->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    if (!grid || grid->model()->rowCount() == 0)
        return;
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Enter moving from each field to the next, then the other steps.
std::vector<Step> Chain(const QStringList &fields, std::vector<Step> more = {}) {
    std::vector<Step> steps;
    for (int i = 0; i + 1 < fields.size(); ++i)
        steps.push_back({fields[i], fields[i + 1]});
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The older order form's customer and order fields in turn, the code to the
// quantity, the name on to the quantity, the item list on to the print
// choice; then the steps of the variant.
std::vector<Step> OldOrder(std::vector<Step> more) {
    std::vector<Step> steps =
        Chain({QStringLiteral("Edit1"), QStringLiteral("DBEdit11"), QStringLiteral("DBEdit2"), QStringLiteral("DBEdit3"),
               QStringLiteral("DBEdit7"), QStringLiteral("DBEdit5"), QStringLiteral("DBEdit4"), QStringLiteral("DBEdit6"),
               QStringLiteral("DBEdit9"), QStringLiteral("DBEdit8"), QStringLiteral("DBLookupComboBox1"),
               QStringLiteral("DBLookupComboBox2"), QStringLiteral("Edit2"), QStringLiteral("Edit4")},
              {{QStringLiteral("Edit3"), QStringLiteral("Edit4")}, {QStringLiteral("DBGrid1"), QStringLiteral("CheckBox1")}});
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// The older order form with the customer's phone typed and an item's code
// looked up (the focus then in the quantity).
void OldOrderItem(QWidget *w) {
    TypeInto(w, "Edit1", QStringLiteral("33334444"));
    QApplication::processEvents();
    TypeInto(w, "Edit2", QStringLiteral("101"));
    QApplication::processEvents();
    w->findChild<QLineEdit *>(QStringLiteral("Edit4"))->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

} // namespace

Family DeliveryWindows() {
    return {
        // The desk: its lists have no Enter of their own, nor has the new
        // order's phone (F4 confirms it).
        {QStringLiteral("TFormPedDelivery"), MakeWith<TFormPedDelivery>(Delivery), {}, ChooseOrder},
        {QStringLiteral("TFormPedDelivery"), MakeWith<TFormPedDelivery>(Delivery), {},
         [](QWidget *w) {
             QTest::keyClick(w, Qt::Key_F2);
             QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("33334444"));
         },
         QStringLiteral("novo pedido")},
        // Enter in the courier list (F8) chooses the courier and hides the
        // list, the focus back in the orders.
        {QStringLiteral("TFormPedDelivery"), MakeWith<TFormPedDelivery>(Delivery),
         {{QStringLiteral("DBGrid3"), QStringLiteral("DBGrid1")}},
         [](QWidget *w) {
             ChooseOrder(w);
             QTest::keyClick(w, Qt::Key_F8);
         },
         QStringLiteral("entregador")},
        // The same in the district list (F9).
        {QStringLiteral("TFormPedDelivery"), MakeWith<TFormPedDelivery>(Delivery),
         {{QStringLiteral("DBGrid4"), QStringLiteral("DBGrid1")}},
         [](QWidget *w) {
             ChooseOrder(w);
             QTest::keyClick(w, Qt::Key_F9);
         },
         QStringLiteral("bairro")},
        // The item window: Enter moves to the next field; a typed complement
        // is added to the list and the field empties for the next, as in the
        // older order form.
        {QStringLiteral("TFormInsItens2"),
         [] {
             Delivery();
             return new TFormInsItens2(QStringLiteral("900"));
         },
         Chain({QStringLiteral("Edit1"), QStringLiteral("Edit3"), QStringLiteral("Edit2"), QStringLiteral("DBGrid4"),
                QStringLiteral("Edit44")},
               {{QStringLiteral("Edit44"), QStringLiteral("Edit44"), {}, {}, false, true}}),
         [](QWidget *w) {
             TypeInto(w, "Edit44", QStringLiteral("SEM CEBOLA"));
             TypeInto(w, "Edit1", QStringLiteral("101"));
         }},
        // Nome -> Endereco -> Bairro -> Cidade -> Estado -> P. Referencia ->
        // Observação -> "Confirme".
        {QStringLiteral("TFormVerCliente"), Make<TFormVerCliente>(),
         Chain({QStringLiteral("Edit29"), QStringLiteral("Edit30"), QStringLiteral("Edit31"), QStringLiteral("Edit32"),
                QStringLiteral("Edit47"), QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}),
         [](QWidget *w) {
             TypeInto(w, "Edit29", QStringLiteral("ANA MARIA"));
             TypeInto(w, "Edit30", QStringLiteral("RUA B, 10"));
             TypeInto(w, "Edit2", QStringLiteral("INTERFONE 12"));
         }},
        {QStringLiteral("TFormVerEndCliente"), Make<TFormVerEndCliente>()},
        // The quick sale and the delivery note: Enter moves to the next field
        // in the tab order: the payment rows (one here), "(F3) Imprimir", the
        // observation, the fee, the first row.
        // They open on the first row's amount.
        OpensOn("Edit2", {QStringLiteral("TFormVenRapida"), Make<TFormVenRapida>(),
                          Chain({QStringLiteral("Edit2"), QStringLiteral("BitBtn1")},
                                Chain({QStringLiteral("Edit13"), QStringLiteral("Edit14"), QStringLiteral("Edit2")})),
                          [](QWidget *w) { TypeInto(w, "Edit13", QStringLiteral("TROCO PARA 50")); }, {},
                          ClosedByEscape()}),
        // With the discount opened (F5): the percentage -> the amount ->
        // "(F3) Imprimir".
        OpensOn("Edit2", {QStringLiteral("TFormVenRapida"), Make<TFormVenRapida>(),
                          Chain({QStringLiteral("Edit1"), QStringLiteral("Edit12"), QStringLiteral("BitBtn1")}),
                          [](QWidget *w) {
                              for (const char *name : {"Edit1", "Edit12"})
                                  w->findChild<QLineEdit *>(QLatin1String(name))->setEnabled(true);
                              TypeInto(w, "Edit1", QStringLiteral("10"));
                          },
                          QStringLiteral("desconto"), ClosedByEscape()}),
        OpensOn("Edit2", {QStringLiteral("TFormVenRapidaPre"), Make<TFormVenRapidaPre>(),
                          Chain({QStringLiteral("Edit2"), QStringLiteral("BitBtn1")},
                                Chain({QStringLiteral("Edit13"), QStringLiteral("Edit14"), QStringLiteral("Edit2")})),
                          {}, {}, ClosedByEscape()}),
        // The older order form: Enter moves to the next field, the district
        // fee to the code, the code to the quantity, which confirms the item
        // while the price cannot be typed (the item line empties for the
        // next item). It opens on the phone, which left blank closes it.
        FirstEnterCloses({QStringLiteral("TFormCadPedDeli"), MakeWith<TFormCadPedDeli>(Delivery),
                          OldOrder({{QStringLiteral("Edit4"), QStringLiteral("Edit2"), {QStringLiteral("SpeedButton1")}, {},
                                     false, true},
                                    {QStringLiteral("CheckBox1"), QStringLiteral("Edit1")}}),
                          OldOrderItem}),
        // With the price open to typing: the quantity -> the price, which
        // confirms the item.
        FirstEnterCloses({QStringLiteral("TFormCadPedDeli"),
         [] {
             Delivery();
             OptionMaskA = 4;
             return new TFormCadPedDeli;
         },
         OldOrder({{QStringLiteral("Edit4"), QStringLiteral("Edit5")},
                   {QStringLiteral("Edit5"), QStringLiteral("Edit2"), {QStringLiteral("SpeedButton1")}, {}, false, true},
                   {QStringLiteral("CheckBox1"), QStringLiteral("Edit1")}}),
         OldOrderItem, QStringLiteral("preço")}),
        // The complements ("Poçoes"): a typed complement is added to the list
        // and the field empties for the next; the list -> the quantity (the
        // price cannot be typed).
        FirstEnterCloses({QStringLiteral("TFormCadPedDeli"), MakeWith<TFormCadPedDeli>(Delivery),
         OldOrder({{QStringLiteral("Edit4"), QStringLiteral("Edit2"), {QStringLiteral("SpeedButton1")}, {}, false, true},
                   {QStringLiteral("CheckBox1"), QStringLiteral("Edit44")},
                   {QStringLiteral("Edit44"), QStringLiteral("Edit44"), {}, {}, false, true},
                   {QStringLiteral("DBGrid4"), QStringLiteral("Edit4")}}),
         [](QWidget *w) {
             OldOrderItem(w);
             w->findChild<QAbstractButton *>(QStringLiteral("SpeedButton4"))->click();
             TypeInto(w, "Edit44", QStringLiteral("SEM CEBOLA"));
         },
         QStringLiteral("complementos")}),
        // The payment panel ("Forma de Pagamento"): the forms and amounts in
        // turn, the third amount -> the code.
        FirstEnterCloses({QStringLiteral("TFormCadPedDeli"), MakeWith<TFormCadPedDeli>(Delivery),
         OldOrder(Chain({QStringLiteral("CheckBox1"), QStringLiteral("DBLookupComboBox3"), QStringLiteral("DBEdit10"),
                         QStringLiteral("DBLookupComboBox4"), QStringLiteral("DBEdit12"),
                         QStringLiteral("DBLookupComboBox5"), QStringLiteral("DBEdit13"), QStringLiteral("Edit2")},
                        {{QStringLiteral("Edit4"), QStringLiteral("Edit2"), {QStringLiteral("SpeedButton1")}, {}, false,
                          true}})),
         [](QWidget *w) {
             OldOrderItem(w);
             w->findChild<QAbstractButton *>(QStringLiteral("SpeedButton11"))->click();
         },
         QStringLiteral("pagamento")}),
        {QStringLiteral("TFormPedDeliLista"), Make<TFormPedDeliLista>()},
        // Couriers, district and payment -> the amount -> the time -> the
        // observations -> "&Confirmar".
        {QStringLiteral("TFormDelivere"),
         [] {
             Delivery();
             auto *w = new TFormDelivere;
             w->Edit7->setText(QStringLiteral("000005"));
             w->Label5->setText(QStringLiteral("35,00"));
             w->Edit8->setText(QStringLiteral("35,00"));
             return w;
         },
         {{QStringLiteral("ComboBox1"), QStringLiteral("ComboBox3")},
          {QStringLiteral("ComboBox2"), QStringLiteral("ComboBox3")},
          {QStringLiteral("ComboBox3"), QStringLiteral("Edit8")},
          {QStringLiteral("Edit8"), QStringLiteral("MaskEdit2")},
          {QStringLiteral("MaskEdit2"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit2", QStringLiteral("CASA AMARELA"));
             TypeInto(w, "Edit8", QStringLiteral("50,00"));
         }},
        // Codigo -> Entregador -> Fone -> Endereço -> Cidade -> Estado ->
        // "Confirmar / Salvar", as the district fees do.
        {QStringLiteral("TFormEntregador"), MakeWith<TFormEntregador>(Delivery),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit6")},
          {QStringLiteral("Edit6"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit5")},
          {QStringLiteral("Edit5"), QStringLiteral("SpeedButton8")}}},
        // Bairro -> taxa -> "Confirmar / Salvar".
        {QStringLiteral("TFormTaxaEnt"), MakeWith<TFormTaxaEnt>(Delivery),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn2")}}},
        // The list -> Valor Entregue -> "&Confirmar".
        {QStringLiteral("TFormPCEDelivere"), MakeWith<TFormPCEDelivere>(Settlement),
         {{QStringLiteral("DBGrid1"), QStringLiteral("Edit1")}, {QStringLiteral("Edit1"), QStringLiteral("BitBtn1")}}},
        {QStringLiteral("TFormCardGrupo"), Make<TFormCardGrupo>()},
        {QStringLiteral("TFormCardapio"), Make<TFormCardapio>()},
        {QStringLiteral("TFormCardConfig"), Make<TFormCardConfig>()},
        {QStringLiteral("TFormCardQrCode"), Make<TFormCardQrCode>(), {},
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("192.168.0.10"));
             TypeInto(w, "Edit4", QStringLiteral("12"));
         }},
    };
}

} // namespace enterkeys
