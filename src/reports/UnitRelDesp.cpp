/*
 * Reports the shop expenses of a range of cash periods. ExpenseLines reads them with their cost
 * centre's name. TFormRelDesp::Build passes the raw field texts to Run in a ReportJob, with
 * usePages set from the output option, choosing between the text form of ComposeExpenses and the
 * grouped page report of ExpensePages. The same two texts also make the page header's range line.
 */
#include "reports/UnitRelDesp.h"
#include "platform/Rows.h"

#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace reports {

// The left join keeps expenses with no cost centre: their CCUSTO and NOME come back null, so
// ccusto stays null and nome reads empty. Values are read by position, so they must follow the
// order of the select list.
std::vector<ExpenseLine> ExpenseLines(fb::Attachment &att, const QString &from, const QString &to) {
    const fb::Result r = ReadRows(
        att,
        QStringLiteral("select desploja.data, desploja.caixa, desploja.historico, desploja.valor, "
                       "desploja.ccusto, centrocusto.nome from desploja left join centrocusto "
                       "on desploja.ccusto = centrocusto.codigo where desploja.caixa between ? and ? "
                       "order by desploja.caixa, desploja.ccusto"),
        {from, to});
    std::vector<ExpenseLine> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows) {
        ExpenseLine l;
        l.data = row.value(0).toDate();
        l.caixa = row.value(1).toInt();
        l.historico = row.value(2).toString();
        l.valor = fb::MoneyOf(row.value(3));
        l.ccusto = row.value(4);
        l.nome = row.value(5).toString();
        out.push_back(l);
    }
    return out;
}

// Each row prints its value with "0.00", while the total line uses "#,##0.00". The total adds the
// Money values and turns into a double only to be printed.
void ComposeExpenses(TicketBuffer &text, const std::vector<ExpenseLine> &lines) {
    const QString rule(kExpenseRuleWidth, u'=');
    AddTitleAndCompany(text, QStringLiteral("RELATORIO DESPESAS"), 27);
    text.add(rule);
    text.add(QStringLiteral("Data    Caixa  Historico      Valor"));
    text.add(rule);
    Money total;
    for (const ExpenseLine &l : lines) {
        text.add(PadRight(DateToStr(l.data) + QStringLiteral("  ") + QString::number(l.caixa), kExpenseFirstColumn) +
                 PadRight(l.historico, kExpenseHistoryWidth) + QStringLiteral(" ") +
                 PadLeftNumber(QStringLiteral("0.00"), kExpenseValueWidth, l.valor.toDouble()));
        total += l.valor;
    }
    text.add(rule);
    text.add(QString(kExpenseTotalIndent, u' ') +
             PadLeftNumber(QStringLiteral("#,##0.00"), kExpenseValueWidth, total.toDouble()));
}

// CCUSTO and NOME are data only: NOME feeds the group header, and GRUPO is the key the groups
// break on.
report::Form<ExpenseLine> ExpensePages(const report::Company &company, const QString &from, const QString &to) {
    using namespace report;
    Form<ExpenseLine> f;
    Columns<ExpenseLine> &c = f.columns;
    c.add(QStringLiteral("DATA"), QStringLiteral("Data"), 30, &ExpenseLine::data, QStringLiteral("dd/MM/yyyy"))
        .align(Align::Left);
    c.add(QStringLiteral("CAIXA"), QStringLiteral("Caixa"), 20, &ExpenseLine::caixa).at(32).align(Align::Left);
    c.add(QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 90, &ExpenseLine::historico).at(55);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 40, &ExpenseLine::valor, QStringLiteral("#,##0.00")).at(150);
    c.data(QStringLiteral("CCUSTO"), &ExpenseLine::ccusto);
    c.data(QStringLiteral("NOME"), &ExpenseLine::nome);
    // A group ends where the cost centre or the cash period changes: the rows
    // come by cash period first, so a cost centre spent in two cash periods
    // makes a group in each.
    c.data(QStringLiteral("GRUPO"), ColumnType::Text, [](const ExpenseLine &l) {
        // For cash period 12 and cost centre 3 the key is "12|3". With no cost centre it is "12|",
        // so the expenses without one in a cash period form their own group.
        return QVariant(QString::number(l.caixa) + u'|' + (l.ccusto.isNull() ? QString() : l.ccusto.toString()));
    });

    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Despesas");
    // The header names the range as typed, e.g. "Caixas de N. 10 a 12".
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Caixas de N. ") + from + QStringLiteral(" a ") + to);
    c.apply(d);
    Font bold;
    bold.bold = true;
    Band footer = c.totals(Total::Group, QStringLiteral("TOTAL CENTRO DE CUSTO"), {QStringLiteral("VALOR")});
    // One group on GRUPO, with a header band of height 7 showing the caption and the cost centre's
    // NOME in bold, and the per-group VALOR total as its footer.
    d.groups = {Group{QStringLiteral("GRUPO"),
                      {7,
                       {Text({0, 1, 40, 4}, QStringLiteral("Centro de Custo"), Align::Left, bold),
                        Field({42, 1, 100, 4}, QStringLiteral("NOME"), Align::Left, bold)}},
                      footer}};
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("VALOR")}, 9);
    return f;
}

} // namespace reports

using namespace reports;

TFormRelDesp::TFormRelDesp(QWidget *parent)
    : ReportFrame(parent, "FormRelDesp", QStringLiteral(".: Relatório de despesas :."),
                  QStringLiteral("Relatório Despesas"), QSize(520, 320)) {
    // The fields take any text: a cash period that is no number is refused
    // with the database's message when the report runs.
    QLabel *heading = MakeLabel(Panel1, "Label3", QStringLiteral("Relatório de Despesas"),
                                QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(16, true));
    heading->setAlignment(Qt::AlignCenter);
    // The picker of the first field is SpeedButton2, and that of the second is SpeedButton1.
    cash_ = AddCashRange(QStringLiteral("Caixa Numero de "), 44, "Edit1", "Edit2", "SpeedButton2", "SpeedButton1",
                         false);
    Edit1 = cash_.from;
    Edit2 = cash_.to;
    SpeedButton2 = cash_.pickFrom;
    SpeedButton1 = cash_.pickTo;
    RadioGroup1 = AddOutputOption(88, QStringLiteral("Mini Impressora"), QStringLiteral("Normal Papel A4"));
    closeAfterBuild = true;
    enterMovesOn = false;  // no key handling: Enter stays in its field
}

void TFormRelDesp::Build() {
    // The texts go untrimmed both to the query parameters and to the header, so what is shown is
    // exactly what was typed.
    const QString from = Edit1->text();
    const QString to = Edit2->text();
    ReportJob<ExpenseLine> job;
    job.read = [from, to](fb::Attachment &att, const ProgressFn &) { return ExpenseLines(att, from, to); };
    job.pages = [from, to](const report::Company &company) { return ExpensePages(company, from, to); };
    job.text = [](TicketBuffer &text, const std::vector<ExpenseLine> &lines) { ComposeExpenses(text, lines); };
    job.usePages = RadioGroup1.itemIndex() == 1;
    Run(job);
}
