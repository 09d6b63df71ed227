// Enter in the catalog windows (see EnterKeys.h): the product, group,
// complement, composition and party registers, their finders, the company
// data, payment forms and cost centres, the stock movement, invoice entry,
// purchase orders and the stock ledger correction.
#include "EnterKeys.h"

#include "catalog/PurchaseOrders.h"
#include "catalog/UnitAltLan.h"
#include "catalog/UnitAltLan2.h"
#include "catalog/UnitBusca.h"
#include "catalog/UnitBuscaForne.h"
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitCliente.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitCompras.h"
#include "catalog/UnitEmpresa.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitForne.h"
#include "catalog/UnitImporta.h"
#include "catalog/UnitKit.h"
#include "catalog/UnitKitItens.h"
#include "catalog/UnitLcProd.h"
#include "catalog/UnitMovEst.h"
#include "catalog/UnitNFEntrada.h"
#include "catalog/UnitProd.h"
#include "catalog/UnitTipos.h"
#include "catalog/UnitVendedor.h"
#include "platform/FbClient.h"
#include "shell/UnitLogon.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

// Enter in `from` moves the focus to `to`.
Step To(const char *from, const char *to) { return {QLatin1String(from), QLatin1String(to)}; }

// A chain of fields, each Enter moving to the next.
std::vector<Step> Chain(std::initializer_list<const char *> names) {
    std::vector<Step> steps;
    const std::vector<const char *> list(names);
    for (size_t i = 0; i + 1 < list.size(); ++i)
        steps.push_back(To(list[i], list[i + 1]));
    return steps;
}

// Enter in the list picks the row and closes the window.
Step Picks(const char *list) { return {QLatin1String(list), {}, {}, {}, true}; }

// A product and a supplier as the stock windows store them (six-digit
// product code), so that leaving a code field finds them.
void Stocked() {
    fb::Attachment &att = DataConnection();
    if (att.execute(QStringLiteral("select count(*) from produtos where codigo = '000001'")).rows.value(0).value(0).toInt() == 0)
        att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo, classe, clas, juntar, ativo, cubagem) "
                                   "values ((select coalesce(max(id), 0) + 1 from produtos), '000001', 'FARINHA', 12, 8, 1, "
                                   "'0', 'N', 'S', 0)"));
    if (att.execute(QStringLiteral("select count(*) from fornecedor where codigo = 7")).rows.value(0).value(0).toInt() == 0)
        att.execute(QStringLiteral("insert into fornecedor (id, codigo, nome) values (1, 7, 'MOINHO SUL')"));
}

template <class W>
std::function<QWidget *()> MakeStocked() {
    return [] {
        Stocked();
        return new W;
    };
}

// The product window: code -> group; name -> unit -> supplier -> minimum ->
// location; kitchen printer -> location; cost -> sale price; the sizes one to
// the next, the last ones saving; elsewhere as Tab.
std::vector<Step> ProductSteps() {
    std::vector<Step> steps{To("Edit1", "DBLookupComboBox3"), To("DBEdit2", "DBEdit4"), To("DBEdit18", "DBEdit4"),
                            To("DBEdit20", "DBEdit4"), To("DBEdit3", "DBEdit14")};
    for (const auto &chain : {Chain({"DBEdit4", "DBLookupComboBox1", "DBEdit11", "DBEdit14"}),
                              Chain({"DBEdit9", "DBEdit8"}), Chain({"DBEdit5", "DBEdit13", "DBEdit6", "DBEdit7"})})
        steps.insert(steps.end(), chain.begin(), chain.end());
    steps.push_back({QStringLiteral("DBEdit7"), {}, {QStringLiteral("SpeedButton18")}});
    steps.push_back({QStringLiteral("DBEdit16"), {}, {QStringLiteral("SpeedButton18")}});
    return steps;
}

void Click(QWidget *w, const char *button) {
    if (auto *b = w->findChild<QPushButton *>(QLatin1String(button)))
        b->click();
}

catalog::PurchaseLine Line() {
    catalog::PurchaseLine line;
    line.id = 1;
    line.order = 1;
    line.code = QStringLiteral("000001");
    line.quantity = 2;
    line.cost = Money::fromCents(350);
    return line;
}

} // namespace

Family CatalogWindows() {
    return {
        // Code -> first date -> second date; from there to "&Confirma", as
        // the other stock windows go from their last date to their button
        // (pressing nothing).
        {QStringLiteral("TFormAltLan"), Make<TFormAltLan>(), Chain({"Edit1", "MaskEdit1", "MaskEdit2", "BitBtn2"})},
        // Once "&Alterar Lanc." is pressed: code -> date -> history ->
        // entry -> exit -> "&Confirma".
        {QStringLiteral("TFormAltLan2"),
         [] { return new TFormAltLan2(QStringLiteral("000001"), QDate(2000, 1, 1), QDate(2100, 12, 31)); },
         Chain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "BitBtn2"}),
         [](QWidget *w) { Click(w, "BitBtn1"); }},
        // The search text searches and goes to the list; Enter in the list picks.
        {QStringLiteral("TFormBusca"), Make<TFormBusca>(), {To("Edit1", "DBGrid1"), Picks("DBGrid1")},
         [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("MARIA")); }},
        {QStringLiteral("TFormBuscaForne"), Make<TFormBuscaForne>(), {To("Edit1", "DBGrid1"), Picks("DBGrid1")}},
        {QStringLiteral("TFormLcPro"), Make<TFormLcPro>(), {To("Edit1", "DBGrid1"), Picks("DBGrid1")}},
        // Codigo -> Nome -> "Confirme", as in the groups and payment forms
        // (the focus only: nothing is pressed).
        {QStringLiteral("TFormCentroCusto"), Make<TFormCentroCusto>(), Chain({"Edit1", "Edit2", "BitBtn1"}),
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("7"));
             TypeInto(w, "Edit2", QStringLiteral("COZINHA"));
         }},
        {QStringLiteral("TFormTipos"), Make<TFormTipos>(), Chain({"Edit1", "Edit2", "BitBtn1"}),
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("9"));
             TypeInto(w, "Edit2", QStringLiteral("SOBREMESAS"));
         }},
        // Codigo -> Complemento -> Valor -> "Confirme".
        {QStringLiteral("TFormComplemento"), Make<TFormComplemento>(), Chain({"Edit1", "Edit2", "Edit4", "BitBtn1"}),
         [](QWidget *w) {
             TypeInto(w, "Edit2", QStringLiteral("BORDA RECHEADA"));
             TypeInto(w, "Edit4", QStringLiteral("5,00"));
         }},
        // Codigo -> Nome -> BX -> DAV -> "Confirme".
        {QStringLiteral("TFormFPaga"), Make<TFormFPaga>(), Chain({"Edit1", "Edit2", "Edit3", "Edit4", "BitBtn1"}),
         [](QWidget *w) { TypeInto(w, "Edit2", QStringLiteral("CHEQUE")); }},
        // Source database -> user -> password -> "&Confirma", the focus only.
        {QStringLiteral("TFormImporta"), Make<TFormImporta>(), Chain({"Edit1", "Edit2", "Edit3", "BitBtn1"})},
        // Enter moves down the form; the fax skips to the site, the e-mail and
        // the credit limit go to the contact, the birth date and the points save.
        {QStringLiteral("TFormCliente"), Make<TFormCliente>(),
         [] {
             std::vector<Step> steps = Chain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBEdit7",
                                              "DBEdit8", "DBEdit10", "DBEdit11", "DBEdit12", "DBEdit13", "DBEdit14",
                                              "DBEdit15"});
             steps.push_back(To("DBEdit9", "DBEdit12"));
             steps.push_back(To("DBEdit17", "DBEdit16"));
             steps.push_back({QStringLiteral("DBEdit15"), {}, {QStringLiteral("BitBtn6")}});
             steps.push_back({QStringLiteral("DBEdit16"), {}, {QStringLiteral("BitBtn6")}});
             return steps;
         }()},
        // Enter moves through the fields; Enter in "Contato" saves.
        {QStringLiteral("TFormForne"), Make<TFormForne>(),
         [] {
             std::vector<Step> steps = Chain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBEdit7",
                                              "DBEdit8", "DBEdit9", "DBEdit10", "DBEdit11", "DBEdit12", "DBEdit13"});
             steps.push_back({QStringLiteral("DBEdit13"), {}, {QStringLiteral("BitBtn5")}});
             return steps;
         }()},
        // Codigo -> ... -> "Afastamento", which confirms.
        {QStringLiteral("TFormVendedor"), Make<TFormVendedor>(),
         [] {
             std::vector<Step> steps = Chain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBEdit7",
                                              "DBEdit8", "DBEdit9", "DBEdit10"});
             steps.push_back({QStringLiteral("DBEdit10"), {}, {QStringLiteral("BitBtn4")}});
             return steps;
         }()},
        // Down the form; "I Estadual" and "Telefone" go to "Retornar/Salvar".
        // It opens on the first field it edits, the company's tax id.
        OpensOn("DBEdit5", {QStringLiteral("TFormEmpresa"), Make<TFormEmpresa>(),
                            [] {
                                std::vector<Step> steps =
                                    Chain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "BitBtn1"});
                                steps.push_back(To("DBEdit7", "BitBtn1"));
                                return steps;
                            }()}),
        // Nome -> Valor -> "Confirma".
        {QStringLiteral("TFormKit"), Make<TFormKit>(), Chain({"DBEdit2", "DBEdit6", "BitBtn6"})},
        // "Novo Kit": a new code asks whether to create it ("Não" here), then
        // goes to "Nome"; a blank one closes the window.
        {QStringLiteral("TFormKit"), Make<TFormKit>(),
         [] {
             std::vector<Step> steps = Chain({"DBEdit2", "DBEdit6", "BitBtn6"});
             steps.push_back({QStringLiteral("Edit1"), {}, {}, {QStringLiteral("TFormMensagem")}});
             return steps;
         }(),
         [](QWidget *w) {
             Click(w, "BitBtn1");
             TypeInto(w, "Edit1", QStringLiteral("P01"));
         },
         QStringLiteral("novo código")},
        {QStringLiteral("TFormKit"), Make<TFormKit>(),
         [] {
             std::vector<Step> steps = Chain({"DBEdit2", "DBEdit6", "BitBtn6"});
             steps.push_back({QStringLiteral("Edit1"), {}, {}, {}, true});
             return steps;
         }(),
         [](QWidget *w) { Click(w, "BitBtn1"); }, QStringLiteral("código em branco")},
        // Any key in the list closes it, Escape too.
        {QStringLiteral("TFormVerKits"), Make<TFormVerKits>(), {Picks("DBGrid1")}, {}, {}, ClosedByEscape()},
        {QStringLiteral("TFormAjuCom"), Make<TFormAjuCom>()},
        // A part being added: its code -> quantity -> "Confirma".
        {QStringLiteral("TFormKitItens"), MakeStocked<TFormKitItens>(), Chain({"Edit2", "Edit4", "BitBtn5"}),
         [](QWidget *w) {
             static_cast<TFormKitItens *>(w)->Label1->setText(QStringLiteral("P01"));
             Click(w, "BitBtn4");
             TypeInto(w, "Edit2", QStringLiteral("1"));
             TypeInto(w, "Edit4", QStringLiteral("2"));
         }},
        // Product code -> date -> history -> kind -> quantity -> "&Confirme"
        // for an exit; leaving the code empties the history and quantity.
        {QStringLiteral("TFormMovEst"), MakeStocked<TFormMovEst>(),
         [] {
             std::vector<Step> steps = Chain({"MaskEdit1", "Edit2", "ComboBox1", "Edit3", "BitBtn1"});
             steps.push_back({QStringLiteral("Edit1"), QStringLiteral("MaskEdit1"), {}, {}, false, true});
             return steps;
         }(),
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("1"));
             TypeInto(w, "Edit2", QStringLiteral("AJUSTE"));
             TypeInto(w, "Edit3", QStringLiteral("2"));
         }},
        // An entry goes on: quantity -> cost -> sale price -> supplier ->
        // validity -> "&Confirme". "Valor Contabil" and the markup have no
        // Enter of their own: nothing is pressed there (the invoice window
        // does not open).
        {QStringLiteral("TFormMovEst"), MakeStocked<TFormMovEst>(),
         [] {
             std::vector<Step> steps = Chain({"MaskEdit1", "Edit2", "ComboBox1", "Edit3", "Edit4", "Edit5", "Edit6",
                                              "MaskEdit3", "BitBtn1"});
             steps.push_back({QStringLiteral("Edit1"), QStringLiteral("MaskEdit1"), {}, {}, false, true});
             return steps;
         }(),
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("1"));
             auto *kind = w->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
             kind->setFocus();
             kind->setCurrentIndex(1);
             TypeInto(w, "Edit2", QStringLiteral("COMPRA"));
             TypeInto(w, "Edit3", QStringLiteral("2"));
             TypeInto(w, "Edit4", QStringLiteral("8,50"));
             TypeInto(w, "Edit5", QStringLiteral("14,00"));
             TypeInto(w, "Edit6", QStringLiteral("7"));
             TypeInto(w, "Edit9", QStringLiteral("9,00"));
         },
         QStringLiteral("entrada")},
        // Invoice -> date -> observation -> supplier -> product -> quantity ->
        // cost -> sale price -> "&Confirme"; entering the product empties the
        // line fields.
        {QStringLiteral("TFormNFEntrada"), MakeStocked<TFormNFEntrada>(),
         [] {
             std::vector<Step> steps = Chain({"Edit7", "MaskEdit1", "Edit2", "Edit6"});
             for (const Step &s : Chain({"Edit1", "Edit3", "Edit5", "Edit4", "BitBtn1"}))
                 steps.push_back(s);
             steps.push_back({QStringLiteral("Edit6"), QStringLiteral("Edit1"), {}, {}, false, true});
             // The markup goes on to the cost; the order number to "Importar
             // Pedido", the focus only.
             steps.push_back(To("Edit9", "Edit5"));
             steps.push_back(To("Edit8", "BitBtn5"));
             return steps;
         }(),
         [](QWidget *w) {
             TypeInto(w, "Edit7", QStringLiteral("1234"));
             TypeInto(w, "Edit6", QStringLiteral("7"));
             TypeInto(w, "Edit1", QStringLiteral("1"));
             TypeInto(w, "Edit3", QStringLiteral("5"));
         }},
        // Order date -> delivery -> term -> supplier -> observation -> "&D-Confirme".
        {QStringLiteral("TFormCompras"),
         [] {
             // The window shows the latest order.
             if (DataConnection().execute(QStringLiteral("select count(*) from compras")).rows.value(0).value(0).toInt() == 0)
                 catalog::NewPurchaseOrder(DataConnection());
             return new TFormCompras;
         },
         Chain({"DBEdit1", "DBEdit3", "DBEdit4", "DBEdit2", "DBEdit6", "BitBtn1"}),
         [](QWidget *w) { TypeInto(w, "DBEdit4", QStringLiteral("30 DIAS")); }},
        // Product -> quantity -> cost -> ICMS -> IPI -> "Confirmar".
        {QStringLiteral("TFormInsItens"),
         [] {
             Stocked();
             return new TFormInsItens(1, nullptr);
         },
         Chain({"Edit1", "Edit3", "Edit2", "Edit4", "Edit5", "BitBtn1"})},
        {QStringLiteral("TFormAltItens"),
         [] {
             Stocked();
             return new TFormAltItens(1, Line());
         },
         Chain({"Edit1", "Edit3", "Edit2", "Edit4", "Edit5", "BitBtn1"})},
        {QStringLiteral("TFormVerPedComp"), Make<TFormVerPedComp>(), {Picks("DBGrid1")}, {}, {}, ClosedByEscape()},
        // The initial stock box (-> "Confirme") shows only while a new
        // product is created, and is not driven here.
        {QStringLiteral("TFormProd"), MakeStocked<TFormProd>(), ProductSteps(),
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("000001"));
             TypeInto(w, "DBEdit2", QStringLiteral("FARINHA DE TRIGO"));
         }},
        // The quick search box: its text -> the group; Enter on a result
        // picks it and goes to the product list.
        {QStringLiteral("TFormProd"), MakeStocked<TFormProd>(),
         [] {
             std::vector<Step> steps = ProductSteps();
             steps.push_back(To("Edit9", "DBLookupComboBox3"));
             steps.push_back(To("DBGrid5", "DBGrid1"));
             return steps;
         }(),
         [](QWidget *w) {
             if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("SpeedButton21")))
                 b->click();
             TypeInto(w, "Edit1", QStringLiteral("000001"));
             TypeInto(w, "Edit9", QStringLiteral("FARI"));
         },
         QStringLiteral("busca rápida")},
    };
}

} // namespace enterkeys
