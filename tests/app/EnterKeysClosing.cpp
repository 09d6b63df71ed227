// Enter in the closing windows (see EnterKeys.h): the cash period, withdrawals,
// cancelling a tab or its items, reopening and moving tabs, the charges and
// payment of a tab, advances, the closing rules, loyalty points, the pre-bill,
// people per table and the reprints.
#include "EnterKeys.h"

#include "closing/UnitAbrFec.h"
#include "closing/UnitCliMesa.h"
#include "closing/UnitConsumacao.h"
#include "closing/UnitExcCom.h"
#include "closing/UnitExcItemCom.h"
#include "closing/UnitFecCom.h"
#include "closing/UnitFecSimples.h"
#include "closing/UnitFechaSim.h"
#include "closing/UnitFidelidade.h"
#include "closing/UnitImgPix.h"
#include "closing/UnitMudMes.h"
#include "closing/UnitMudaMesa.h"
#include "closing/UnitPagaantes.h"
#include "closing/UnitRECUPOM.h"
#include "closing/UnitReabrirCom.h"
#include "closing/UnitRecDin.h"
#include "closing/UnitSangria.h"
#include "closing/UnitVisComFec.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

void Click(QWidget *window, const char *button) {
    if (auto *b = window->findChild<QAbstractButton *>(QLatin1String(button)))
        b->click();
}

// The open tab 000005 of the test restaurant, and another one to move to.
const QString kTab = QStringLiteral("000005");
const QString kOtherTab = QStringLiteral("000012");

// A sale paid at this cash period, for the lists of closed sales.
void Sale() {
    fb::Attachment &db = Logon()->Connection();
    db.execute(QStringLiteral("update or insert into fatura (id, nota, tipo, data, cliente, valor, vendedor, comanda, "
                              "caixa, terminal, nomecomanda) values (900, 4321, 1, current_date, '000005 - ', 35, 3, "
                              "5, 7, 1, '000005') matching (id)"));
    db.execute(QStringLiteral("update or insert into recarq (id, duplicata, nfiscal, valor, caixa) "
                              "values (900, '01-004321', 4321, 35, 7) matching (id)"));
}

// The workstation's charges: service 10 %, cover 5,00 a person.
void Setup() {
    QFile file(setupini::Path());
    if (file.exists())
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (file.open(QIODevice::WriteOnly))
        file.write("Tx Opcional\r\n10\r\n5,00\r\n");
}

} // namespace

Family ClosingWindows() {
    return {
        // "Novo Mov. de Caixa" opens the date and the value: the value ->
        // "&Confirme"; the date has no Enter of its own.
        {QStringLiteral("TFormAbrFec"), Make<TFormAbrFec>(),
         {{QStringLiteral("Edit3"), QStringLiteral("BitBtn4")}},
         [](QWidget *w) {
             Click(w, "BitBtn2");
             TypeInto(w, "Edit3", QStringLiteral("150,00"));
         },
         QStringLiteral("novo caixa")},
        // With the cash period closed, "Reabrir Mov. Caixa" opens the number:
        // Enter -> "Confirmar", and leaving the field reopens ("&Retornar"
        // clicked too: it reopens first).
        ReturnLeavesField({QStringLiteral("TFormAbrFec"),
                           [] {
                               Logon()->Connection().execute(QStringLiteral("update contcaixa set caixa = 0"));
                               return new TFormAbrFec;
                           },
                           {{QStringLiteral("Edit4"), QStringLiteral("BitBtn6")}},
                           [](QWidget *w) {
                               Click(w, "BitBtn5");
                               TypeInto(w, "Edit4", QStringLiteral("7"));
                           },
                           QStringLiteral("reabrir caixa")}),
        // Mesa -> Num. Clientes -> "Confirma"; it opens on "Mesa", not on
        // the list.
        OpensOn("Edit1",
                {QStringLiteral("TFormCliMesa"), Make<TFormCliMesa>(),
                 {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}},
                 [](QWidget *w) {
                     TypeInto(w, "Edit1", kTab);
                     TypeInto(w, "Edit2", QStringLiteral("4"));
                 }}),
        // Valor -> "&Confirmar".
        {QStringLiteral("TFormConsumacao"), Make<TFormConsumacao>(),
         {{QStringLiteral("Edit1"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("50,00")); }},
        // Comanda -> Motivo -> "Confirmar"; the print choice -> "Confirmar".
        // The opener puts the tab in: it opens on "Motivo".
        OpensOn("Edit1", {QStringLiteral("TFormExcCom"),
                          [] {
                              auto *w = new TFormExcCom;
                              w->Edit2->setText(kTab);
                              w->Label6->setText(kTab);
                              return w;
                          },
                          {{QStringLiteral("Edit2"), QStringLiteral("Edit1")},
                           {QStringLiteral("Edit1"), QStringLiteral("BitBtn2")},
                           {QStringLiteral("RadioSim"), QStringLiteral("BitBtn2")},
                           {QStringLiteral("RadioNao"), QStringLiteral("BitBtn2")}},
                          [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("CLIENTE DESISTIU")); }}),
        // "Confirmar remocao" is the window's default: Enter anywhere confirms;
        // with nothing chosen to remove it asks for a product.
        {QStringLiteral("TFormExcItemCom"),
         [] {
             auto *w = new TFormExcItemCom;
             w->Label5->setText(kTab);
             return w;
         },
         {{QStringLiteral("DBGrid1"), {}, {QStringLiteral("BitBtn2")}, {QStringLiteral("TFormMensagem")}},
          {QStringLiteral("Edit2"), {}, {QStringLiteral("BitBtn2")}, {QStringLiteral("TFormMensagem")}},
          {QStringLiteral("Edit1"), {}, {QStringLiteral("BitBtn2")}, {QStringLiteral("TFormMensagem")}}},
         [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("CLIENTE DESISTIU")); },
         {},
         ClosedByEscape("BitBtn1")},  // "Cancelar  (Esc)"
        // Tx Serv -> its value -> Descontos (people and cover cannot be typed)
        // -> Cod -> Valor Recebido, which adds the payment line ("F2- Confirma");
        // the customer -> Vencimento -> Descontos; the days -> Cod; the list of
        // payment forms -> Valor Recebido.
        // It opens on the payment form's code.
        OpensOn("Edit24",
        {QStringLiteral("TFormFecCom"),
         [] {
             SelectedCode = kTab;
             OpenCashNumber = 7;
             CashDate = DateToStr(QDate::currentDate());
             auto *w = new TFormFecCom;
             w->Edit2->setText(QStringLiteral("0"));
             w->Label24->setText(kTab + QStringLiteral(" - "));
             w->Edit27->setText(kTab);
             return w;
         },
         {{QStringLiteral("Edit3"), QStringLiteral("Edit28")},
          {QStringLiteral("Edit28"), QStringLiteral("Edit9")},
          {QStringLiteral("Edit9"), QStringLiteral("Edit24")},
          {QStringLiteral("Edit24"), QStringLiteral("Edit31")},
          {QStringLiteral("Edit31"), QStringLiteral("Edit24"), {QStringLiteral("BitBtn6")}, {}, false, true},
          {QStringLiteral("Edit12"), QStringLiteral("MaskEdit2")},
          {QStringLiteral("MaskEdit2"), QStringLiteral("Edit9")},
          {QStringLiteral("Edit6"), QStringLiteral("Edit24")},
          {QStringLiteral("ComboBox1"), QStringLiteral("Edit31")}},
         [](QWidget *w) { TypeInto(w, "Edit9", QStringLiteral("5,00")); }}),
        // Mesa/Comanda -> Cliente a mesa -> Couver -> Tx Serviço -> "&Fechar/Imprimir".
        {QStringLiteral("TFormFecSimples"),
         [] {
             Setup();
             return new TFormFecSimples(nullptr, kTab);
         },
         {{QStringLiteral("Edit2"), QStringLiteral("Edit1")},
          {QStringLiteral("Edit1"), QStringLiteral("Edit12")},
          {QStringLiteral("Edit12"), QStringLiteral("Edit13")},
          {QStringLiteral("Edit13"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) { TypeInto(w, "Edit22", QStringLiteral("10")); }},
        // Forçar imprimir -> "&1-Confirmar", as the minimum consumption's value.
        {QStringLiteral("TFormFechasim"), Make<TFormFechasim>(), {{QStringLiteral("Edit1"), QStringLiteral("BitBtn1")}}},
        {QStringLiteral("TFormFidelidade"), Make<TFormFidelidade>()},
        {QStringLiteral("TFormImgPix"), Make<TFormImgPix>(), {}, {}, {}, ClosedByEscape("SpeedButton1")},  // "(ESC)"
        // Origem -> Destino -> the list; Motivo -> "Transferir".
        {QStringLiteral("TFormMudMes"), [] { return new TFormMudMes(nullptr, kTab); },
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("DBGrid1")},
          {QStringLiteral("Edit3"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit2", kOtherTab);
             TypeInto(w, "Edit3", QStringLiteral("MUDOU DE MESA"));
         }},
        // Sources 1 to 5 -> Destino -> Motivo -> "Confirmar".
        {QStringLiteral("TFormMudaMesa"), [] { return new TFormMudaMesa(nullptr, kTab); },
         {{QStringLiteral("Edit1"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit5")},
          {QStringLiteral("Edit5"), QStringLiteral("Edit6")},
          {QStringLiteral("Edit6"), QStringLiteral("Edit7")},
          {QStringLiteral("Edit7"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit2", kOtherTab);
             TypeInto(w, "Edit3", QStringLiteral("JUNTOU MESAS"));
         }},
        // Mesa/Comanda -> the amount -> "&Confirmar".
        {QStringLiteral("TFormPagaantes"),
         [] {
             auto *w = new TFormPagaantes;
             w->Edit1->setText(kTab);
             return w;
         },
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) { TypeInto(w, "Edit2", QStringLiteral("20,00")); }},
        // Enter in the list reprints the chosen sale.
        {QStringLiteral("TFormReCupom"),
         [] {
             Sale();
             return new TFormReCupom;
         },
         {{QStringLiteral("DBGrid1"), {}, {}, {QStringLiteral("TFormVisao")}}}},
        // Mesa/Comanda -> "Confirma".
        {QStringLiteral("TFormReabrirCom"), [] { return new TFormReabrirCom(nullptr, kTab); },
         {{QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}}},
        // Comanda/Mesa -> "&Confirma"; Couver -> Tx Serviço -> "&Confirma".
        {QStringLiteral("TFormRecDin"),
         [] {
             auto *w = new TFormRecDin;
             w->Edit7->setText(kTab);
             return w;
         },
         {{QStringLiteral("Edit7"), QStringLiteral("BitBtn14")},
          {QStringLiteral("Edit12"), QStringLiteral("Edit13")},
          {QStringLiteral("Edit13"), QStringLiteral("BitBtn14")}}},
        // Valor -> the kind -> Historico -> "&Confirmar".
        {QStringLiteral("TFormSangria"), [] { return new TFormSangria(nullptr, 7); },
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("50,00"));
             TypeInto(w, "Edit3", QStringLiteral("TROCO"));
         }},
        // The number -> "&Confirmar"; Enter in the list chooses the sale
        // (its number and date fill the fields).
        {QStringLiteral("TFormVisComFec"),
         [] {
             Sale();
             return new TFormVisComFec;
         },
         {{QStringLiteral("Edit1"), QStringLiteral("BitBtn2")}},
         [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("4321")); }},
    };
}

} // namespace enterkeys
