// Enter in the finance windows (see EnterKeys.h): the customer account,
// payables, sale cancellation, shop expenses, the cash book and its lists,
// employee vouchers, the cash period picker and the invoice's payable titles.
#include "EnterKeys.h"

#include "finance/UnitCadDup.h"
#include "finance/UnitCadDupX.h"
#include "finance/UnitCancel.h"
#include "finance/UnitDebCreFunc.h"
#include "finance/UnitDesp.h"
#include "finance/UnitPrinCaixa.h"
#include "finance/UnitTPagar.h"
#include "finance/UnitVerCaixa.h"

#include <QDate>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

finance::CashEntry Entry() {
    return {1, QDate(2024, 3, 5), QStringLiteral("ALUGUEL"), Money::fromCents(150075), {}, 3, 1};
}

} // namespace

Family FinanceWindows() {
    return {
        // Codigo -> date, Cupom/Serv -> Historico -> D/C -> LV -> Valor; the
        // date and Valor have no Enter of their own.
        {QStringLiteral("TFormCadDup"), Make<TFormCadDup>(),
         {{QStringLiteral("Edit2"), QStringLiteral("MaskEdit1")},
          {QStringLiteral("Edit1"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("ComboBox2")},
          {QStringLiteral("ComboBox2"), QStringLiteral("Edit5")},
          {QStringLiteral("Edit5"), QStringLiteral("Edit4")}},
         [](QWidget *w) {
             TypeInto(w, "Edit2", QStringLiteral("1"));
             TypeInto(w, "Edit3", QStringLiteral("PAGAMENTO"));
             TypeInto(w, "Edit4", QStringLiteral("25,00"));
         }},
        {QStringLiteral("TFormExcLan"), Make<TFormExcLan>()},
        // Duplicata -> Codigo -> Fornecedor -> Emissao -> Vencimento -> Baixa
        // -> Valor -> Juros -> "F7/Confirmar"; leaving an empty Duplicata
        // goes to "F8/Retornar".
        {QStringLiteral("TFormCadDupX"), Make<TFormCadDupX>(),
         {{QStringLiteral("Edit1"), QStringLiteral("BitBtn4")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("MaskEdit1")},
          {QStringLiteral("MaskEdit1"), QStringLiteral("MaskEdit2")},
          {QStringLiteral("MaskEdit2"), QStringLiteral("MaskEdit3")},
          {QStringLiteral("MaskEdit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("Edit5")},
          {QStringLiteral("Edit5"), QStringLiteral("BitBtn3")}}},
        // The field -> "Localiza"; Enter in the list chooses and closes.
        {QStringLiteral("TFormBusDupX"), Make<TFormBusDupX>(),
         {{QStringLiteral("Edit1"), QStringLiteral("BitBtn1")}, {QStringLiteral("DBGrid1"), {}, {}, {}, true}}},
        // Caixa -> Cupom -> the date -> "Ver Prods".
        {QStringLiteral("TFormCancel"), Make<TFormCancel>(),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}}},
        // Historico -> Valor -> the D/C choice, where the chain ends: Enter
        // there records nothing and closes nothing.
        {QStringLiteral("TFormDebCreFunc"), Make<TFormDebCreFunc>(),
         {{QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("QRadioButton \"Debitar \"")}},
         [](QWidget *w) {
             TypeInto(w, "Edit2", QStringLiteral("VALE"));
             TypeInto(w, "Edit3", QStringLiteral("30,00"));
         }},
        // No Enter of its own: nothing is pressed, nothing emptied.
        {QStringLiteral("TFormDesp"), Make<TFormDesp>(), {},
         [](QWidget *w) {
             TypeInto(w, "Edit1", QStringLiteral("GELO"));
             TypeInto(w, "Edit2", QStringLiteral("15,00"));
         }},
        // Data -> Historico -> Tipo -> Cod Desp/Cred -> Valor -> "1-Confirmar".
        {QStringLiteral("TFormEntradax"), [] { return new TFormEntradax(1); },
         {{QStringLiteral("MaskEdit1"), QStringLiteral("Edit1")},
          {QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) { TypeInto(w, "Edit1", QStringLiteral("ALUGUEL")); }},
        {QStringLiteral("TFormAlterarx"), [] { return new TFormAlterarx(Entry()); },
         {{QStringLiteral("MaskEdit1"), QStringLiteral("Edit1")},
          {QStringLiteral("Edit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("Edit3")},
          {QStringLiteral("Edit3"), QStringLiteral("Edit4")},
          {QStringLiteral("Edit4"), QStringLiteral("BitBtn1")}}},
        {QStringLiteral("TFormExcluirx"), [] { return new TFormExcluirx(Entry()); }},
        // Codigo -> Nome -> "Confirmar".
        {QStringLiteral("TFormDespesas"), Make<TFormDespesas>(),
         {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn2")}}},
        // Nome -> "Confirme"; Enter in the list chooses the account and closes.
        {QStringLiteral("TFormCadBan"), Make<TFormCadBan>(),
         {{QStringLiteral("Edit2"), QStringLiteral("BitBtn2")}, {QStringLiteral("DBGrid1"), {}, {}, {}, true}}},
        {QStringLiteral("TFormBan"), Make<TFormBan>()},
        // Titulo -> Vencimento -> Valor -> "Confirmar".
        {QStringLiteral("TFormTPagar"), [] { return new TFormTPagar(finance::InvoiceForTitles{}); },
         {{QStringLiteral("Edit1"), QStringLiteral("MaskEdit1")},
          {QStringLiteral("MaskEdit1"), QStringLiteral("Edit2")},
          {QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}}},
        // Any key in the list, Escape too, takes its cash period and closes;
        // it opens on the list.
        OpensOn("DBGrid1", {QStringLiteral("TFormVerCaixa"), Make<TFormVerCaixa>(),
                            {{QStringLiteral("DBGrid1"), {}, {}, {}, true}}, {}, {}, ClosedByEscape()}),
    };
}

} // namespace enterkeys
