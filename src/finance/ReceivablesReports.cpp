/*
 * Builds two receivables reports from RECARQ. The debt listing sums each customer's rows into one
 * balance and lists the customers whose balance is not zero. The account statement turns one
 * customer's AccountLines into text figures and prints them at 80 columns as six columns side by
 * side, or at 40 columns as two lines a row. SmallHeader gives both reports their title, company
 * and printing-date header. TFormRelBaixa and TFormRelEmi are the selection windows; each Build
 * copies what the report needs into a job for Run, and the window closes once the report is built.
 */
#include "finance/ReceivablesReports.h"

#include "finance/CustomerSearch.h"
#include "platform/Rows.h"
#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace finance {

namespace {

report::Font Bold(double size = 8) {
    report::Font f;
    f.bold = true;
    f.pointSize = size;
    return f;
}

// "EMPRESA" and the company, an optional second caption, the printing date.
report::Band SmallHeader(const report::Definition &d, const QString &companyName, const QString &caption2,
                         const QString &value2) {
    using namespace report;
    const double w = d.bodyWidthMm();
    Band b;
    // The band grows by 5 when a second caption line is printed: 23 for the statement's CLIENTE
    // line, 18 for the debt listing.
    b.heightMm = caption2.isEmpty() ? 18 : 23;
    b.items << Text({0, 0, w, 6}, d.title, Align::Center, Bold(11));
    // The company text gets a width of w - 70, which keeps it clear of the printing date in the
    // last 45 on the right.
    b.items << Text({0, 8, 22, 4}, QStringLiteral("EMPRESA"), Align::Left, Bold())
            << Text({24, 8, w - 70, 4}, companyName);
    if (!caption2.isEmpty())
        b.items << Text({0, 13, 22, 4}, caption2, Align::Left, Bold()) << Text({24, 13, w - 70, 4}, value2);
    b.items << PrintedAt({w - 45, 8, 45, 4}, QString(), Align::Right);
    // The rule sits 1 above the bottom of the band, under all the captions.
    b.items << Rule(b.heightMm - 1);
    return b;
}

} // namespace

std::vector<DebtLine> DebtLines(fb::Attachment &att) {
    // The account's rule: a row settled at the sale counts for nothing, a row
    // with BAIXA is a credit, a row with EMISSAO and no BAIXA a debit.
    const fb::Result r = reports::ReadRows(
        att,
        QStringLiteral("select r.CODIGO, sum(case when r.BAIXA is not null then -r.VALOR else r.VALOR end), "
                       "(select first 1 c.NOME from CLIENTES c where c.CODIGO = r.CODIGO) "
                       "from RECARQ r where r.CODIGO is not null and r.CODIGO <> 0 "
                       "and (r.BAIXA is not null or r.EMISSAO is not null) "
                       "and not (r.EMISSAO is not null and r.VENCIMENTO is not null and r.BAIXA is not null) "
                       "group by r.CODIGO order by r.CODIGO"),
        {});
    std::vector<DebtLine> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        DebtLine l;
        // A customer's balance: each settled row subtracts its VALOR and each open row adds it, so
        // open rows of 100 and 30 and a settled row of 40 give 90.
        l.codigo = row.integer(0);
        l.saldo = row.money(1);
        l.nome = row.text(2);
        // Customers whose rows cancel out to zero are left out of the listing.
        if (!l.saldo.isZero())
            out.push_back(l);
    }
    return out;
}

report::Form<DebtLine> DebtListingPages(const QString &companyName) {
    using namespace report;
    Form<DebtLine> f;
    Columns<DebtLine> &c = f.columns;
    // The name column takes a width of 110; SALDO sits right of it at 140 and is summed into TOTAL
    // GERAL.
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 20, &DebtLine::codigo).align(Align::Left);
    c.add(QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"), 110, &DebtLine::nome).at(24);
    c.add(QStringLiteral("SALDO"), QStringLiteral("SALDO DEVEDOR"), 40, &DebtLine::saldo, QStringLiteral("#,##0.00"))
        .at(140);
    Definition &d = f.definition;
    d.title = QStringLiteral("Contas a Receber - Relatório de clientes em débito");
    d.pageHeader = SmallHeader(d, companyName, QString(), QString());
    c.apply(d);
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("SALDO")});
    return f;
}

// Text of an amount with a decimal comma and no thousands grouping, the cents written without a
// trailing zero: 1205 cents give "12,05", 1250 give "12,5", 1200 give "12".
QString PlainFigure(const Money &m) {
    QString s = QString::number(m.cents() / 100);
    const qint64 frac = std::abs(m.cents() % 100);
    // Integer division drops the sign of an amount between -1 and 0: -50 cents give "0", so the
    // sign is put back here and the result reads "-0,5".
    if (m.cents() < 0 && m.cents() > -100)
        s = QStringLiteral("-0");
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        // One trailing zero is dropped: "50" becomes "5", while "05" stays.
        if (f.endsWith(u'0'))
            f.chop(1);
        s += QLatin1Char(',') + f;
    }
    return s;
}

std::vector<StatementLine> StatementLines(const QVector<AccountLine> &lines) {
    std::vector<StatementLine> out;
    out.reserve(std::size_t(lines.size()));
    // A credit line shows only its credit and any other line only its debit; the balance prints on
    // every line.
    for (const AccountLine &l : lines)
        out.push_back({l.date, l.historico, l.vencimento, l.creditLine ? QString() : PlainFigure(l.debit),
                       l.creditLine ? PlainFigure(l.credit) : QString(), PlainFigure(l.balance)});
    return out;
}

report::Form<StatementLine> StatementPages(StatementWidth width, const QString &companyName,
                                           const QString &customerLabel) {
    using namespace report;
    Form<StatementLine> f;
    Columns<StatementLine> &c = f.columns;
    Definition &d = f.definition;
    // Columns80 is the wide layout; any other width gets the narrow one.
    const bool wide = width == StatementWidth::Columns80;
    d.title = wide ? QStringLiteral("Contas a Receber - Relatório de Conta Corrente - Cliente")
                   : QStringLiteral("Relatório de C/C - Cliente");
    d.pageHeader = SmallHeader(d, companyName, QStringLiteral("CLIENTE"), customerLabel);
    // Six columns side by side, with the three figures right aligned.
    if (wide) {
        c.add(QStringLiteral("DATA"), QStringLiteral("Data"), 20, &StatementLine::data, QStringLiteral("dd/MM/yyyy"))
            .align(Align::Left);
        c.add(QStringLiteral("HISTORICO"), QStringLiteral("Historico"), 55, &StatementLine::historico).at(22);
        c.add(QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 22, &StatementLine::vencimento,
              QStringLiteral("dd/MM/yyyy"))
            .at(79)
            .align(Align::Left);
        c.add(QStringLiteral("DEBITO"), QStringLiteral("Débito"), 28, &StatementLine::debito).at(103).align(Align::Right);
        c.add(QStringLiteral("CREDITO"), QStringLiteral("Crédito"), 28, &StatementLine::credito).at(133).align(Align::Right);
        c.add(QStringLiteral("SALDO"), QStringLiteral("Saldo Devedor"), 32, &StatementLine::saldo)
            .at(163)
            .align(Align::Right);
        c.apply(d);
        return f;
    }
    // Two lines a row, in the left half of the page.
    c.data(QStringLiteral("DATA"), &StatementLine::data, QStringLiteral("dd/MM/yyyy"));
    c.data(QStringLiteral("HISTORICO"), &StatementLine::historico);
    c.data(QStringLiteral("VENCIMENTO"), &StatementLine::vencimento, QStringLiteral("dd/MM/yyyy"));
    c.data(QStringLiteral("DEBITO"), &StatementLine::debito);
    c.data(QStringLiteral("CREDITO"), &StatementLine::credito);
    c.data(QStringLiteral("SALDO"), &StatementLine::saldo);
    c.apply(d);
    const Font bold = Bold();
    // A header 11 high: date and history on the first line, due date and figures on the second,
    // ruled at 10.5.
    d.columnHeader.heightMm = 11;
    d.columnHeader.items = {Text({0, 0.5, 18, 4}, QStringLiteral("Data"), Align::Left, bold),
                            Text({20, 0.5, 70, 4}, QStringLiteral("Historico"), Align::Left, bold),
                            Text({0, 5.5, 18, 4}, QStringLiteral("Vencimento"), Align::Left, bold),
                            Text({20, 5.5, 22, 4}, QStringLiteral("Débito"), Align::Right, bold),
                            Text({44, 5.5, 22, 4}, QStringLiteral("Crédito"), Align::Right, bold),
                            Text({68, 5.5, 24, 4}, QStringLiteral("S Devedor"), Align::Right, bold),
                            Rule(10.5)};
    // A detail band 10 high that matches the two-line header, each value under its caption.
    d.detail.heightMm = 10;
    d.detail.items = {Field({0, 0.5, 18, 4}, QStringLiteral("DATA")),
                      Field({20, 0.5, 70, 4}, QStringLiteral("HISTORICO")),
                      Field({0, 5, 18, 4}, QStringLiteral("VENCIMENTO")),
                      Field({20, 5, 22, 4}, QStringLiteral("DEBITO"), Align::Right),
                      Field({44, 5, 22, 4}, QStringLiteral("CREDITO"), Align::Right),
                      Field({68, 5, 24, 4}, QStringLiteral("SALDO"), Align::Right)};
    return f;
}

} // namespace finance

using namespace finance;

TFormRelBaixa::TFormRelBaixa(QWidget *parent)
    : ReportFrame(parent, "FormRelBaixa", QStringLiteral(".: Listagem de Débito :."),
                  QStringLiteral("Listagem de Debitos"), QSize(460, 220)) {
    // The debt listing window offers only the output option; every customer with a balance is
    // listed.
    RadioGroup1 = AddOutputOption(20, QStringLiteral("Impressora"), QStringLiteral("Video/Impressora"));
    RadioGroup1.group->setTitle(QStringLiteral("Opção"));
    RadioGroup1.item1->setChecked(true);
    closeAfterBuild = true;
}

void TFormRelBaixa::Build() {
    reports::ReportJob<DebtLine> job;
    job.read = [](fb::Attachment &att, const reports::ProgressFn &) { return DebtLines(att); };
    const QString company = CompanyName;
    job.pages = [company](const report::Company &) { return DebtListingPages(company); };
    job.usePages = true;
    // Option 0 prints at once; the other previews.
    job.pageOutput = RadioGroup1.itemIndex() == 0 ? reports::PageOutput::PrintNow : reports::PageOutput::Preview;
    Run(job);
}

TFormRelEmi::TFormRelEmi(QWidget *parent)
    : ReportFrame(parent, "FormRelEmi", QStringLiteral(".: Relatório por cliente :."),
                  QStringLiteral("Relatório por Cliente"), QSize(520, 330)) {
    // The customer code field starts at "0", with the search button and the name label beside it.
    Edit1 = AddField(QStringLiteral("Codigo do Cliente"), 14, "Edit1", 90);
    Edit1->setText(QStringLiteral("0"));
    const CustomerSearch search = AddCustomerSearch(Panel1, Edit1, "SpeedButton2", "Label2", QStringLiteral("Cliente"));
    SpeedButton2 = search.button;
    Label2 = search.name;
    // The layout choice: item 0, 40 columns, is the default.
    RadioGroup2 = AddOutputOption(70, QStringLiteral("40 colunas"), QStringLiteral("80 colunas"));
    RadioGroup2.group->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2.group->setTitle(QStringLiteral("| Tipo Relatório |"));
    RadioGroup2.item1->setChecked(true);
    RadioGroup1 = AddOutputOption(150, QStringLiteral("Impressora"), QStringLiteral("Video/Impressora"));
    RadioGroup1.group->setTitle(QStringLiteral("Opção"));
    RadioGroup1.item1->setChecked(true);
    ChainEnter({Edit1});
    // Leaving the field or picking a customer shows that customer's name, or the not-found text,
    // in Label2.
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        PickAccountCustomer(this, Edit1, [this](int) { Edit1Exit(); });
        Edit1->setFocus();
    });
    closeAfterBuild = true;
}

bool TFormRelEmi::Edit1Exit() {
    return ShowAccountCustomer(this, Edit1, Label2, QStringLiteral("|      Não Localizado       |"));
}

void TFormRelEmi::Build() {
    // The field is rewritten with the code read, and code 0 is not looked up.
    const int code = AccountCodeOf(Edit1->text());
    Edit1->setText(QString::number(code));
    std::optional<AccountCustomer> customer =
        code == 0 ? std::nullopt : FindAccountCustomer(Logon()->Connection(), code);
    // With no customer the warning is shown, the job's read gives no lines and the header's
    // customer label is empty.
    if (!customer) {
        msg::Warn(QStringLiteral("         Cliente não Cadastrado            "));
        Edit1->setFocus();
    }
    const QString label = customer ? QString::number(code) + QStringLiteral(" - ") + customer->name : QString();
    const StatementWidth width = RadioGroup2.itemIndex() == 0 ? StatementWidth::Columns40 : StatementWidth::Columns80;
    reports::ReportJob<StatementLine> job;
    // The customer is copied into the read, which builds the statement from that customer's
    // AccountLines.
    job.read = [customer](fb::Attachment &att, const reports::ProgressFn &) {
        return customer ? StatementLines(AccountLines(att, *customer)) : std::vector<StatementLine>();
    };
    const QString company = CompanyName;
    job.pages = [width, company, label](const report::Company &) { return StatementPages(width, company, label); };
    job.usePages = true;
    job.pageOutput = RadioGroup1.itemIndex() == 0 ? reports::PageOutput::PrintNow : reports::PageOutput::Preview;
    Run(job);
}
