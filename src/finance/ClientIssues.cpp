/*
 * Produces the report of one customer's stock issues between two dates, valued by cost, sale price
 * or average cost. ClientIssueLines reads the issues from ESTFIC with one product per code and
 * turns each row into a line worth quantity times the chosen value. ClientIssuePages groups the
 * lines by date, with a day total of quantity and amount and a period total of amount. TFormBalCli
 * lists customers in a combo box, maps its three radio buttons to IssueValue by button id, and
 * Build captures the choices for the job's read and pages steps.
 */
#include "finance/ClientIssues.h"

#include "platform/Rows.h"
#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>

namespace finance {

std::vector<ClientIssueLine> ClientIssueLines(fb::Attachment &att, int customer, const QDate &from, const QDate &to,
                                              IssueValue value, const reports::ProgressFn &progress) {
    // Cost reads CUSTO, Price reads VALOR, and any other value reads MEDIO.
    const QString column = value == IssueValue::Cost    ? QStringLiteral("CUSTO")
                           : value == IssueValue::Price ? QStringLiteral("VALOR")
                                                        : QStringLiteral("MEDIO");
    // `column` is one of three fixed names chosen above.
    const fb::Result r = reports::ReadRows(
        att,
        QStringLiteral("select e.CODIGO, e.DATA, e.HISTORICO, e.SAIDA, p.NOME, p.%1, p.UNIDADE, p.LOCACAO "
                       "from ESTFIC e left join PRODUTOS p on p.ID = (select first 1 q.ID from PRODUTOS q "
                       "where q.CODIGO = e.CODIGO) "
                       "where e.CLIENTE = ? and e.DATA between ? and ? order by e.DATA, e.ID")
            .arg(column),
        {customer, from, to});
    std::vector<ClientIssueLine> out;
    out.reserve(std::size_t(r.rows.size()));
    reports::EachRow(r, progress, [&](const fb::Row &row) {
        ClientIssueLine l;
        l.codigo = row.text(0);
        l.data = row.date(1);
        l.historico = row.text(2).left(30);
        l.saida = row.number(3);
        l.nome = row.text(4);
        l.custo = row.money(5);
        l.unidade = row.text(6);
        l.locacao = row.text(7);
        // Quantity times the chosen value: 4 units at 2.50 give 10.00.
        l.amount = Money::fromDouble(l.custo.toDouble() * l.saida);
        out.push_back(l);
    });
    return out;
}

report::Form<ClientIssueLine> ClientIssuePages(const report::Company &company, IssueValue value,
                                               const QString &customerLabel, const QString &periodLabel) {
    using namespace report;
    Form<ClientIssueLine> f;
    Columns<ClientIssueLine> &c = f.columns;
    // Only the heading follows the choice; the column key stays CUSTO, so the same column shows
    // cost, price or average cost.
    const QString caption = value == IssueValue::Cost    ? QStringLiteral("CUSTO")
                            : value == IssueValue::Price ? QStringLiteral("VALOR")
                                                         : QStringLiteral("MEDIO");
    // This column has no .at, unlike every later one, and it fills the start of the line.
    c.add(QStringLiteral("LOCACAO"), QStringLiteral("LOCAÇÂO"), 14, &ClientIssueLine::locacao);
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 17, &ClientIssueLine::data, QStringLiteral("dd/MM/yy")).at(15);
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 18, &ClientIssueLine::codigo).at(33);
    c.add(QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), 34, &ClientIssueLine::historico).at(52);
    c.add(QStringLiteral("UNIDADE"), QStringLiteral("UND"), 8, &ClientIssueLine::unidade).at(87);
    c.add(QStringLiteral("NOME"), QStringLiteral("PRODUTO"), 40, &ClientIssueLine::nome).at(96);
    c.add(QStringLiteral("SAIDA"), QStringLiteral("SAIDAS"), 16, &ClientIssueLine::saida, QStringLiteral("0.0")).at(137);
    c.add(QStringLiteral("CUSTO"), caption, 18, &ClientIssueLine::custo, QStringLiteral("0.00")).at(154);
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 22, &ClientIssueLine::amount, QStringLiteral("0.00")).at(173);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Resumo por Cliente");
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Cliente  ") + customerLabel + QStringLiteral("   ") +
                                                 periodLabel);
    c.apply(d);
    Font bold;
    bold.bold = true;
    // Lines are grouped on DATA, which works because ClientIssueLines returns them in date order.
    // Each day has a "Data : " header and a footer total of SAIDA and TOTAL, while the summary
    // totals only TOTAL.
    d.groups = {Group{QStringLiteral("DATA"),
                      {6,
                       {Text({0, 1, 14, 4}, QStringLiteral("Data : "), Align::Left, bold),
                        Field({15, 1, 30, 4}, QStringLiteral("DATA"), Align::Left, bold)}},
                      c.totals(Total::Group, QStringLiteral("TOTAL "), {QStringLiteral("SAIDA"), QStringLiteral("TOTAL")})}};
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("TOTAL")});
    return f;
}

} // namespace finance

using namespace finance;

// Fills the customer list, the period fields and the value choice, and moves the frame's progress
// bar into its own box.
TFormBalCli::TFormBalCli(QWidget *parent)
    : ReportFrame(parent, "FormBalCli", QStringLiteral("Balancete por Cliente (Saida)"),
                  QStringLiteral("Relatório por cliente "), QSize(540, 320)) {
    MakeLabel(Panel1, nullptr, QStringLiteral("Clientes"), QRect(12, 8, 200, 22));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(12, 30, 400, 28));
    msg::Guarded(this, [&] {
        const fb::Result r = reports::ReadRows(Logon()->Connection(),
                                               QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME"));
        for (int i = 0; i < r.rows.size(); ++i) {
            const fb::Row row(r, i);
            // The code is padded to six digits and the name cut to 20, so code 42 shows as "000042
            // -  " and the name. The item data keeps the plain code for Build.
            ComboBox1->addItem(QStringLiteral("%1").arg(row.integer(0), 6, 10, QLatin1Char('0')) +
                                   QStringLiteral("  -  ") + row.text(1).left(20),
                               row.integer(0));
        }
    });
    dates = AddDateCalendars(QStringLiteral("Periodo "), 70, "MaskEdit1", "MaskEdit2");
    RequireDate(dates);
    dates.fromField->setToolTip(PeriodHint());
    dates.toField->setToolTip(PeriodHint());
    // Three choices in three columns.
    auto *box = Child<QGroupBox>(Panel1, "RadioGroup1", QRect(12, 116, Panel1->width() - 24, 52));
    box->setTitle(QStringLiteral("| Selecione |"));
    auto *columns = new QHBoxLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items{QStringLiteral("Valor Custo"), QStringLiteral("Valor Venda"), QStringLiteral("Valor C Medio")};
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], box);
        item->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        columns->addWidget(item, 1);
        // Button ids 0, 1 and 2 follow the order of IssueValue, so Build can cast the checked id
        // directly.
        RadioGroup1->addButton(item, i);
    }
    // Starts on cost.
    RadioGroup1->button(0)->setChecked(true);
    // The progress bar sits in its own group box, between the buttons.
    const int h = Panel1->height();
    // The box keeps a margin of 158 on each side, so its width is the panel width less 316.
    GroupBox1 = Child<QGroupBox>(Panel1, "GroupBox1", QRect(158, h - 58, Panel1->width() - 316, 54));
    GroupBox1->setTitle(QStringLiteral("Progresso"));
    // The progress bar is taken from the frame and placed inside GroupBox1, where it is shown.
    ProgressBar1->setParent(GroupBox1);
    ProgressBar1->setGeometry(8, 24, GroupBox1->width() - 16, 20);
    ProgressBar1->show();
    ChainEnter({ComboBox1});
}

void TFormBalCli::Build() {
    // With no customer selected (index -1) the report runs for code 0.
    const int customer = ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentData().toInt();
    const QDate from = dates.from();
    const QDate to = dates.to();
    // checkedId is -1 when no button is checked, and clamping it to 0 falls back to cost.
    const IssueValue value = IssueValue(std::max(0, RadioGroup1->checkedId()));
    const QString customerLabel = ComboBox1->currentText();
    const QString period = QStringLiteral("Periodo de ") + DateToStr(from) + QStringLiteral(" a ") + DateToStr(to);
    reports::ReportJob<ClientIssueLine> job;
    job.read = [=](fb::Attachment &att, const reports::ProgressFn &progress) {
        return ClientIssueLines(att, customer, from, to, value, progress);
    };
    job.pages = [=](const report::Company &company) {
        return ClientIssuePages(company, value, customerLabel, period);
    };
    job.usePages = true;
    job.progressBar = true;
    Run(job);
}
