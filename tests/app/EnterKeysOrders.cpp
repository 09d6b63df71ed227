// Enter in the order-taking windows (see EnterKeys.h): the order screen's
// pages (a tab, an item or a pizza being entered on it, the counter sale,
// its payment panel, the kitchen monitor, the kitchen order numbering), the
// pizza fractions, the free complement, the reservations, the kitchen
// reprint and the scale windows.
#include "EnterKeys.h"

#include "orders/Fracao.h"
#include "orders/KitchenTickets.h"
#include "orders/SetupBalanca.h"
#include "orders/UnitBalcao.h"
#include "orders/UnitEscrever.h"
#include "orders/UnitReCozinha.h"
#include "orders/UnitReserva.h"
#include "orders/UnitSConfBal.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"
#include "support/Settle.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

// The catalogue as the product register leaves it: numeric codes of six
// digits (the form the code fields look them up in), and the pizza sold in
// sizes.
void CatalogueAsRegistered() {
    RunSql(QStringLiteral("atualiza"),
           QStringLiteral("update produtos set codigo = lpad(codigo, 6, '0') where char_length(codigo) < 6"),
           QStringLiteral("exec"));
    RunSql(QStringLiteral("atualiza"),
           QStringLiteral("update produtos set vpequena = 35, vgrande = 55, vfamilia = 65 where codigo = ?"),
           QStringLiteral("exec"), {QStringLiteral("000020")});
}

// The order screen, made with the option mask given (EMPRESA.SCC5, read
// when the screen is made): 0, or 4 for prices the user may change.
constexpr int kNoOptions = 0;
constexpr int kPriceMayChange = 4;

std::function<QWidget *()> OrderScreen(int options = kNoOptions) {
    return [options] {
        CatalogueAsRegistered();
        RunSql(QStringLiteral("atualiza"), QStringLiteral("update empresa set scc5 = ?"), QStringLiteral("exec"),
               {options});
        return new TFormBalcao;
    };
}

TFormBalcao *Screen(QWidget *w) { return static_cast<TFormBalcao *>(w); }

// Typed into a field and Enter pressed, as a waiter does.
void TypeEnter(TFormBalcao *form, QLineEdit *field, const QString &text) {
    field->setFocus();
    support::Settle(form);
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    support::Settle(form);
}

// The screen past its first moments, on the page, with the products of the
// first group on the touch buttons.
TFormBalcao *OnPage(QWidget *w, int page) {
    TFormBalcao *form = Screen(w);
    form->Timer1Timer();
    support::Settle(form);
    form->PageControl1->setCurrentIndex(page);
    support::Settle(form);
    for (QToolButton *group : form->findChildren<QToolButton *>(QStringLiteral("Grupo1")))
        if (group->isVisible())
            group->click();
    support::Settle(form);
    return form;
}

// The tab page with tab 000005 selected (its waiter, 3, comes with it).
TFormBalcao *TabSelected(QWidget *w) {
    TFormBalcao *form = OnPage(w, 0);
    TypeEnter(form, form->Edit1, QStringLiteral("5"));
    return form;
}

// An item being entered on tab 000005: the code read, two of it, a
// complement typed.
void ItemBeingEntered(QWidget *w) {
    TFormBalcao *form = TabSelected(w);
    TypeEnter(form, form->Edit3, QStringLiteral("10"));
    TypeInto(form, "Edit4", QStringLiteral("2"));
    TypeInto(form, "Edit44", QStringLiteral("SEM GELO"));
    support::Settle(form);
}

// A pizza being entered on tab 000005: its code read, its sizes offered.
void PizzaBeingEntered(QWidget *w) {
    TFormBalcao *form = TabSelected(w);
    TypeEnter(form, form->Edit3, QStringLiteral("20"));
}

// The counter page with a pizza read (its sizes offered), two of it and a
// customer typed.
TFormBalcao *CounterItem(QWidget *w) {
    TFormBalcao *form = OnPage(w, 1);
    TypeEnter(form, form->Edit16, QStringLiteral("20"));
    TypeInto(form, "Edit17", QStringLiteral("2"));
    TypeInto(form, "Edit30", QStringLiteral("MARIA"));
    support::Settle(form);
    return form;
}

// The counter's payment panel over a sale of one item, for a cashier who
// may close sales.
void PaymentPanel(QWidget *w) {
    TFormBalcao *form = CounterItem(w);
    QTest::keyClick(form->Edit17, Qt::Key_F4);  // the item goes into the sale
    support::Settle(form);
    LoginRights |= 32;
    QTest::keyClick(form->Edit16, Qt::Key_F9);
    support::Settle(form);
}

QWidget *Reprint() {
    auto *w = new TFormReCozinha;
    w->Label2->setText(QStringLiteral("000005"));
    return w;
}

QWidget *Fractions() {
    CatalogueAsRegistered();
    return new TFormFracao;
}

} // namespace

Family OrderWindows() {
    return {
        // A tab selected, nothing entered yet. Tab -> waiter -> code; an
        // empty code goes back to the tab; quantity -> printer -> complement;
        // Enter in an empty complement field confirms the item (no product
        // yet: refused); the touch page's search field presses its search
        // button, which empties it.
        {QStringLiteral("TFormBalcao"), OrderScreen(),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit1")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit6")},
          {QStringLiteral("Edit6"), QStringLiteral("Edit44")},
          {QStringLiteral("Edit44"), {}, {}, {QStringLiteral("TFormMensagem")}},
          {QStringLiteral("Edit15"), {}, {QStringLiteral("SpeedButton26")}, {}, false, true}},
         [](QWidget *w) {
             TabSelected(w);
             TypeInto(w, "Edit15", QStringLiteral("PIZZA"));
         },
         QStringLiteral("a tab")},
        // An item being entered, prices open to change: the code goes on to
        // the quantity; the price has no Enter of its own; a complement typed
        // is added to the item's list and the field emptied. The waiter's
        // Enter reaches the code field, which starts the item afresh.
        {QStringLiteral("TFormBalcao"), OrderScreen(kPriceMayChange),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3"), {}, {}, false, true},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit6")},
          {QStringLiteral("Edit6"), QStringLiteral("Edit44")},
          {QStringLiteral("Edit44"), {}, {}, {}, false, true},
          {QStringLiteral("Edit15"), {}, {QStringLiteral("SpeedButton26")}}},
         ItemBeingEntered, QStringLiteral("an item")},
        // A pizza being entered: the code goes on to the size, the size to
        // the quantity; Enter in the empty complement field confirms the
        // pizza onto the tab (the entry emptied for the next item).
        {QStringLiteral("TFormBalcao"), OrderScreen(),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("ComboBox1")},
          {QStringLiteral("ComboBox1"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit6")},
          {QStringLiteral("Edit6"), QStringLiteral("Edit44")},
          {QStringLiteral("Edit44"), QStringLiteral("Edit3"), {}, {}, false, true},
          {QStringLiteral("Edit15"), {}, {QStringLiteral("SpeedButton26")}}},
         PizzaBeingEntered, QStringLiteral("a pizza")},
        // The counter sale of a pizza: the code goes on to the complement
        // and, the pizza's sizes offered, to the size; size -> complement ->
        // quantity -> printer, which confirms the item at once while the
        // price is closed to the user (the entry emptied for the next one);
        // the customer goes back to the code; the search field presses its
        // search button, which empties it.
        {QStringLiteral("TFormBalcao"), OrderScreen(),
         {{QStringLiteral("Edit16"), QStringLiteral("ComboBox3")},
          {QStringLiteral("ComboBox3"), QStringLiteral("Edit28")},
          {QStringLiteral("Edit28"), QStringLiteral("Edit17")},
          {QStringLiteral("Edit17"), QStringLiteral("Edit26")},
          {QStringLiteral("Edit26"), QStringLiteral("Edit16"), {}, {}, false, true},
          {QStringLiteral("Edit30"), QStringLiteral("Edit16")},
          {QStringLiteral("Edit43"), {}, {QStringLiteral("SpeedButton27")}, {}, false, true}},
         [](QWidget *w) {
             CounterItem(w);
             TypeInto(w, "Edit43", QStringLiteral("PIZZA"));
         },
         QStringLiteral("the counter")},
        // The payment panel: discount -> code -> amount -> "Confirma
        // pagamento"; the other fields move on as Tab does. Under it the
        // counter's fields, prices open to change: the printer goes on to
        // the price, whose Enter confirms the entry (empty now: refused).
        {QStringLiteral("TFormBalcao"), OrderScreen(kPriceMayChange),
         {{QStringLiteral("Edit29"), QStringLiteral("Edit35")},
          {QStringLiteral("Edit35"), QStringLiteral("Edit45")},
          {QStringLiteral("Edit33"), QStringLiteral("Edit45")},
          {QStringLiteral("Edit45"), QStringLiteral("Edit46")},
          {QStringLiteral("ComboBox4"), QStringLiteral("Edit46")},
          {QStringLiteral("Edit46"), QStringLiteral("BitBtn6")},
          {QStringLiteral("Edit16"), QStringLiteral("Edit28")},
          {QStringLiteral("Edit28"), QStringLiteral("Edit17")},
          {QStringLiteral("Edit17"), QStringLiteral("Edit26")},
          {QStringLiteral("Edit26"), QStringLiteral("Edit18")},
          {QStringLiteral("Edit18"), {}, {}, {QStringLiteral("TFormMensagem")}},
          {QStringLiteral("Edit30"), QStringLiteral("Edit16")},
          {QStringLiteral("Edit43"), {}, {QStringLiteral("SpeedButton27")}}},
         PaymentPanel, QStringLiteral("the counter's payment panel")},
        // The kitchen monitor: no Enter of its own.
        {QStringLiteral("TFormBalcao"), OrderScreen(), {}, [](QWidget *w) { OnPage(w, 2); },
         QStringLiteral("the kitchen monitor")},
        // The kitchen order numbering panel over the tab page (no tab
        // selected): its field goes on to the panel's confirm button; the
        // empty tab field to the off-screen button BitBtn3.
        {QStringLiteral("TFormBalcao"), OrderScreen(),
         {{QStringLiteral("Edit41"), QStringLiteral("Button4")},
          {QStringLiteral("Edit1"), QStringLiteral("BitBtn3")},
          {QStringLiteral("Edit15"), {}, {QStringLiteral("SpeedButton26")}}},
         [](QWidget *w) {
             TFormBalcao *form = OnPage(w, 0);
             orders::dxBarLargeButton251Click(form);
             support::Settle(form);
         },
         QStringLiteral("the kitchen order numbering")},
        // Code 1 -> 2 -> 3 -> 4 -> "Retornar/Confirmar".
        {QStringLiteral("TFormFracao"), Fractions,
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("10"));
             TypeInto(w, "Edit2", QStringLiteral("12"));
         }},
        // Complement -> value -> "Confirmar".
        {QStringLiteral("TFormEscrever"), Make<TFormEscrever>(),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("SEM CEBOLA"));
             TypeInto(w, "Edit2", QStringLiteral("2,50"));
         }},
        // Date -> table -> customer -> "Confirmar".
        {QStringLiteral("TFormReserva"), Make<TFormReserva>(),
         {{QStringLiteral("MaskEdit1"), QStringLiteral("Edit1")},
          {QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("BitBtn4")}},
         [](QWidget *w) {
             TypeInto(w, "MaskEdit1", QStringLiteral("100525"));
             TypeInto(w, "Edit1", QStringLiteral("12"));
             TypeInto(w, "Edit2", QStringLiteral("MARIA SILVA"));
         }},
        // No Enter of their own.
        {QStringLiteral("TFormReCozinha"), Reprint},
        {QStringLiteral("TFormSetupBal"), Make<TFormSetupBal>()},
        {QStringLiteral("TFormSConfBal"), Make<TFormSConfBal>()},
    };
}

} // namespace enterkeys
