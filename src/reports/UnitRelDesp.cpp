#include "reports/UnitRelDesp.h"

#include "reports/ReportPages.h"
#include "reports/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace reports {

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
        l.valor = Money::fromDouble(row.value(3).toDouble());
        l.ccusto = row.value(4);
        l.nome = row.value(5).toString();
        out.push_back(l);
    }
    return out;
}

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
    text.add(QString(kExpenseRuleWidth - kExpenseValueWidth, u' ') +
             PadLeftNumber(QStringLiteral("#,##0.00"), kExpenseValueWidth, total.toDouble()));
}

report::Definition ExpensePages(const report::Company &company, const QString &from, const QString &to) {
    using namespace report;
    Definition d;
    d.title = QStringLiteral("Controle de Despesas");
    d.columns = {{QStringLiteral("DATA"), ColumnType::Date, QStringLiteral("dd/MM/yyyy")},
                 {QStringLiteral("CAIXA"), ColumnType::Integer, QString()},
                 {QStringLiteral("HISTORICO"), ColumnType::Text, QString()},
                 {QStringLiteral("VALOR"), ColumnType::Money, QStringLiteral("#,##0.00")},
                 {QStringLiteral("CCUSTO"), ColumnType::Integer, QString()},
                 {QStringLiteral("NOME"), ColumnType::Text, QString()}};
    d.pageHeader = CompanyHeader(d.title, company, QStringLiteral("Caixas de N. ") + from + QStringLiteral(" a ") + to);
    Font bold;
    bold.bold = true;
    d.columnHeader = {8,
                      {HLine(0, 0.5, 195.9), Text({0, 2, 30, 4}, QStringLiteral("Data"), Align::Left, bold),
                       Text({32, 2, 20, 4}, QStringLiteral("Caixa"), Align::Left, bold),
                       Text({55, 2, 90, 4}, QStringLiteral("Histórico"), Align::Left, bold),
                       Text({150, 2, 40, 4}, QStringLiteral("VALOR"), Align::Right, bold), HLine(0, 7, 195.9)}};
    d.group = Group{QStringLiteral("CCUSTO"),
                    {7,
                     {Text({0, 1, 40, 4}, QStringLiteral("Centro de Custo"), Align::Left, bold),
                      Field({42, 1, 100, 4}, QStringLiteral("NOME"), Align::Left, bold)}},
                    {8,
                     {HLine(100, 0.5, 95.9), Text({100, 2, 50, 4}, QStringLiteral("TOTAL CENTRO DE CUSTO"), Align::Left, bold),
                      GroupTotal({150, 2, 40, 4}, QStringLiteral("VALOR"), Align::Right, bold)}}};
    d.detail = {5,
                {Field({0, 0.5, 30, 4}, QStringLiteral("DATA")), Field({32, 0.5, 20, 4}, QStringLiteral("CAIXA")),
                 Field({55, 0.5, 90, 4}, QStringLiteral("HISTORICO")),
                 Field({150, 0.5, 40, 4}, QStringLiteral("VALOR"), Align::Right)}};
    d.summary = {9,
                 {HLine(0, 0.5, 195.9), Text({100, 2, 50, 4}, QStringLiteral("TOTAL GERAL"), Align::Left, bold),
                  ReportTotal({150, 2, 40, 4}, QStringLiteral("VALOR"), Align::Right, bold)}};
    return d;
}

report::Rows ExpensePageRows(const std::vector<ExpenseLine> &lines) {
    report::Rows out;
    for (const ExpenseLine &l : lines)
        out.push_back({l.data, l.caixa, l.historico, report::MoneyCell(l.valor), l.ccusto, l.nome});
    return out;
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
    cash_ = AddCashRange(QStringLiteral("Caixa Numero de "), 44, "Edit1", "Edit2", "SpeedButton2", "SpeedButton1",
                         false);
    Edit1 = cash_.from;
    Edit2 = cash_.to;
    SpeedButton2 = cash_.pickFrom;
    SpeedButton1 = cash_.pickTo;
    RadioGroup1 = AddOutputOption(88, QStringLiteral("Mini Impressora"), QStringLiteral("Normal Papel A4"));
    closeAfterBuild = true;
}

void TFormRelDesp::Build() {
    fb::Attachment &att = Logon()->Connection();
    const QString from = Edit1->text();
    const QString to = Edit2->text();
    const std::vector<ExpenseLine> lines = ExpenseLines(att, from, to);
    Progress(1, 2);
    if (RadioGroup1.itemIndex() == 1) {
        ShowPages(this, ExpensePages(report::ReadCompany(att), from, to), ExpensePageRows(lines));
        return;
    }
    implomva.clear();
    ComposeExpenses(implomva, lines);
    SendToPreview(implomva, this);
}
