/*
 * Shows one cash period's sales from FATURA as a Letter page report, one line per sale.
 * SalesByNote reads every row of the period and orders the rows in memory. TFormVenDiaQui::Layout
 * defines the columns, the company header with the period label, and the report-wide VALOR total.
 * The dialog's Build parses the typed cash number and gives both to a ReportJob, which is
 * previewed as a whole page.
 */
#include "reports/UnitVenDia.h"
#include "platform/Rows.h"

#include "platform/NumberText.h"
#include "reports/PaymentFormList.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace reports {

std::vector<NoteSale> SalesByNote(fb::Attachment &att, int caixa) {
    // Sorted here rather than by the database, so that the cash period index
    // alone finds the rows instead of a walk along the sale-number index.
    const fb::Result r = ReadRows(att, QStringLiteral("select ID, NOTA, DATA, CLIENTE, VENDEDOR, VALOR from FATURA "
                                                      "where CAIXA = ?"),
                                  {caixa});
    // The row ID is kept beside each sale only to break ties in the sort.
    std::vector<std::pair<qint64, NoteSale>> keyed;
    for (const auto &row : r.rows) {
        NoteSale s;
        s.nota = row.value(1).toLongLong();
        s.data = row.value(2).toDate();
        s.cliente = row.value(3).toString();
        // The waiter stays a QVariant, so a sale with no waiter keeps its null.
        s.vendedor = row.value(4);
        s.valor = fb::MoneyOf(row.value(5));
        keyed.push_back({row.value(0).toLongLong(), s});
    }
    // Sales are ordered by sale number, then by ID. For example, two rows with nota 15 and IDs 40
    // and 38 come out as 38 then 40.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.second.nota != b.second.nota ? a.second.nota < b.second.nota : a.first < b.first;
    });
    // The IDs are dropped once the order is fixed.
    std::vector<NoteSale> out;
    for (auto &k : keyed)
        out.push_back(k.second);
    return out;
}

} // namespace reports

report::Form<reports::NoteSale> TFormVenDiaQui::Layout(const report::Company &company, const QString &periodLabel) {
    using namespace report;
    Form<reports::NoteSale> f;
    Columns<reports::NoteSale> &c = f.columns;
    c.add("NOTA", "NOTA", 22, &reports::NoteSale::nota).align(Align::Left);
    c.add("DATA", "DATA", 24, &reports::NoteSale::data, "dd/MM/yyyy");
    c.add("CLIENTE", "CLIENTE", 80, &reports::NoteSale::cliente);
    // VENDEDOR is read through an accessor as an Integer column because the field is a QVariant.
    // Unlike NOTA, it is right-aligned.
    c.add("VENDEDOR", "VENDEDOR", 30, ColumnType::Integer, [](const reports::NoteSale &s) { return s.vendedor; })
        .align(Align::Right);
    c.add("VALOR", "VALOR", 30, &reports::NoteSale::valor, "0.00");
    Definition &d = f.definition;
    d.title = QStringLiteral("RELATÓRIO DE VENDA");
    d.paper = Paper::Letter;
    d.pageHeader = CompanyHeader(d, company, periodLabel);
    c.apply(d);
    // The only total is VALOR, summed over the whole report.
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("VALOR")});
    return f;
}

using namespace reports;

TFormVenDia::TFormVenDia(QWidget *parent)
    : ReportFrame(parent, "FormVenDia", QStringLiteral("Relatorio de venda por nota"),
                  QStringLiteral("Relatório venda p/nota"), QSize(520, 230)) {
    QLabel *heading = MakeLabel(Panel1, "Label3", QStringLiteral("Venda do Dia / Por nota"),
                                QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(14, true));
    // Only the first field and its picker are made (nullptr for the second), so the range is a
    // single cash number.
    const CashRange cash =
        AddCashRange(QStringLiteral("Caixa Numero"), 44, "Edit1", nullptr, "SpeedButton1", nullptr, true);
    Edit1 = cash.from;
    SpeedButton1 = cash.pickFrom;
    ChainEnter({Edit1});
}

void TFormVenDia::Build() {
    // The number is parsed for the query, but the label shows the raw text as typed.
    const int caixa = payreports::CashNumberOf(Edit1->text());
    const QString label = QStringLiteral("Caixa de Numero.:") + Edit1->text();
    ReportJob<NoteSale> job;
    // The progress callback is ignored; the read is one query.
    job.read = [caixa](fb::Attachment &att, const ProgressFn &) { return SalesByNote(att, caixa); };
    job.pages = [label](const report::Company &company) { return TFormVenDiaQui::Layout(company, label); };
    job.preview.zoom = report::Zoom::WholePage;
    Run(job);
}
