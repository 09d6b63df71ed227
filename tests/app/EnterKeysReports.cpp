// Enter in the reports windows that are not report selection frames (see
// EnterKeys.h): the barcode labels and their adjust window, the list export,
// the sales charts, the deleted-items log, the address labels and the report
// preview.
#include "EnterKeys.h"

#include "reportkit/engine/Report.h"
#include "reportkit/engine/TFormPreview.h"
#include "reports/UnitEtiqueta.h"
#include "reports/UnitExpExcel.h"
#include "reports/UnitGraficos.h"
#include "reports/UnitItensExcluidos.h"
#include "reports/UnitMalaDir.h"

#include <QComboBox>

namespace enterkeys {

namespace {

template <class W>
std::function<QWidget *()> Make() {
    return [] { return new W; };
}

// A preview of a short listing.
QWidget *Preview() {
    using namespace report;
    Definition d;
    d.title = QStringLiteral("Controle de Despesas");
    d.columns = {{QStringLiteral("HISTORICO")}, {QStringLiteral("VALOR"), ColumnType::Money, QStringLiteral("#,##0.00")}};
    d.detail = {5, {Field({0, 0.5, 100, 4}, QStringLiteral("HISTORICO")),
                    Field({150, 0.5, 40, 4}, QStringLiteral("VALOR"), Align::Right)}};
    Rows rows;
    for (int i = 1; i <= 3; ++i)
        rows << Row{QStringLiteral("DESPESA %1").arg(i), MoneyCell(Money::fromCents(i * 125))};
    return new TFormPreview(d, rows);
}

} // namespace

Family ReportWindows() {
    return {
        // First code -> last code -> "Confirmar", pressing nothing; the other
        // choices have no Enter of their own. It opens on the first code,
        // where that chain starts, not on the company line.
        OpensOn("Edit1",
                {QStringLiteral("TFormEtiqueta"), Make<TFormEtiqueta>(),
                 {{QStringLiteral("Edit1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn2")}},
                 [](QWidget *w) { TypeInto(w, "Edit3", QStringLiteral("RESTAURANTE")); }}),
        {QStringLiteral("TFormAjuEti1"), Make<TFormAjuEti1>()},
        {QStringLiteral("TFormExpExcel"), Make<TFormExpExcel>()},
        // Enter moves between the fields as Tab does.
        // From the last field shown to "Atualizar gráfico".
        {QStringLiteral("TFormGraficos"), Make<TFormGraficos>(), {{QStringLiteral("Edit2"), QStringLiteral("BitBtn4")}}},
        {QStringLiteral("TFormItemExcluidos"), Make<TFormItemExcluidos>()},
        // All customers: the filter goes to "Confirmar".
        {QStringLiteral("TFormMalaDir"), Make<TFormMalaDir>(),
         {{QStringLiteral("ComboBox1"), QStringLiteral("BitBtn1")}}},
        // One customer: the filter shows its code field and goes there; the
        // code goes to "Confirmar".
        {QStringLiteral("TFormMalaDir"), Make<TFormMalaDir>(),
         {{QStringLiteral("ComboBox1"), QStringLiteral("Edit2")}, {QStringLiteral("Edit2"), QStringLiteral("BitBtn1")}},
         [](QWidget *w) {
             auto *filter = w->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
             filter->setFocus();
             filter->setCurrentIndex(2);
             TypeInto(w, "Edit1", QStringLiteral("95"));
             TypeInto(w, "Edit2", QStringLiteral("1"));
         },
         QStringLiteral("um cliente")},
        {QStringLiteral("TFormPreview"), [] { return Preview(); }},
    };
}

} // namespace enterkeys
