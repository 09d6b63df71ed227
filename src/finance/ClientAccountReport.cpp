/*
 * Builds the per-customer product report from one customer's titles and the items of their sales.
 * ClientAccountLines reads the customer's titles (RECARQ) issued in the period and groups them by
 * sale number, optionally keeping one payment form. It then reads each sale's stock issues
 * (ESTFIC) as item lines and sums what the kept titles paid per form into one text line.
 * ClientAccountPages lays out the columns, a group per sale and a summary that carries that line.
 * TFormDeb gathers the code, dates and form, and its Build shares one ClientAccount between the
 * job's read and pages steps, so pages sees the forms line only after read has run.
 */
#include "finance/ClientAccountReport.h"

#include "finance/CustomerAccount.h"
#include "finance/CustomerSearch.h"
#include "platform/Rows.h"
#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <map>

namespace finance {

namespace {

// Reads the first two characters of DUPLICATA as the form code, so "03/0001" gives 3. A
// non-numeric start gives -1, which matches no chosen form, so such titles are kept only when form
// is 0.
int FormOf(const QString &duplicata) {
    bool ok = false;
    const int n = duplicata.left(2).toInt(&ok);
    return ok ? n : -1;
}

} // namespace

ClientAccount ClientAccountLines(fb::Attachment &att, int customer, const QDate &from, const QDate &to, int form,
                                 const reports::ProgressFn &progress) {
    // The title, item and form queries all run in this one transaction, which is committed after
    // the last read.
    fb::Transaction tra(att, true);
    // The titles are filtered by issue date (both ends included), customer and a present NFISCAL.
    // Ordering by NFISCAL then ID makes the lowest-ID title of each sale come first, and that
    // title supplies the sale's date, name and form.
    const fb::Result titles = att.execute(
        QStringLiteral("select NFISCAL, DUPLICATA, EMISSAO, NOME, VALOR from RECARQ where EMISSAO between ? and ? "
                       "and CODIGO = ? and NFISCAL is not null order by NFISCAL, ID"),
        {from, to, customer}, &tra);
    // One entry per sale: its first kept title, and what each kept title
    // paid under its form.
    struct Sale {
        QDate emissao;
        QString nome;
        int forma = 0;
        std::map<int, Money> paid;
    };
    // Keyed by sale number, so the item loop below, and with it the report, goes in ascending sale
    // order.
    std::map<int, Sale> sales;
    for (int i = 0; i < titles.rows.size(); ++i) {
        const fb::Row row(titles, i);
        const int venda = row.integer(0);
        const int f = FormOf(row.text(1));
        // The filter runs before the sale is created. With form 3, a sale with a form-1 title of
        // 30 and a form-3 title of 20 is kept only through its form-3 title, with paid {3: 20}.
        if (form != 0 && f != form)
            continue;
        // Only the first kept title of a sale fills its date, name and form; later titles only add
        // to paid.
        if (!sales.count(venda))
            sales[venda] = {row.date(2), row.text(3), f, {}};
        // Amounts add up per form: two form-1 titles of 30 and 20 give paid[1] = 50.
        sales[venda].paid[f] += row.money(4);
    }
    ClientAccount out;
    std::map<int, Money> perForm;
    int read = 0;
    for (const auto &[venda, sale] : sales) {
        // Items come from ESTFIC by sale number alone, with no customer or date filter. The
        // product name comes from the first PRODUTOS row with the item's code.
        const fb::Result issues = att.execute(
            QStringLiteral("select e.CODIGO, (select first 1 p.NOME from PRODUTOS p where p.CODIGO = e.CODIGO), "
                           "e.SAIDA, e.VALOR from ESTFIC e where e.NFISCAL = ? order by e.ID"),
            {venda}, &tra);
        // Every item of the sale carries this same text, and the sale's group header prints it
        // through the CABECALHO field.
        const QString header = QStringLiteral("Cupom :") + QString::number(venda) + QStringLiteral(" Emissao:") +
                               DateToStr(sale.emissao) + QStringLiteral(" Cliente:") + sale.nome;
        for (int i = 0; i < issues.rows.size(); ++i) {
            const fb::Row row(issues, i);
            ClientItemLine l;
            l.venda = venda;
            l.cabecalho = header;
            l.emissao = sale.emissao;
            l.forma = sale.forma;
            l.codProd = row.text(0);
            l.nomProd = row.text(1).left(30);
            l.quan = row.number(2);
            l.valor = row.money(3);
            // Computed in double and turned back into Money. A quantity of 2.5 at 4.00 gives
            // 10.00.
            l.total = Money::fromDouble(l.valor.toDouble() * l.quan);
            // The grand total comes from the item lines, while the forms line comes from the title
            // amounts, so the two figures are worked out separately.
            out.total += l.total;
            out.items.push_back(l);
        }
        // A listed sale counts for each form by what its titles of that form paid.
        if (issues.rows.size() > 0)
            for (const auto &[f, amount] : sale.paid)
                perForm[f] += amount;
        // Called after each sale with the count of sales finished before it and the number of
        // sales.
        if (progress)
            progress(read++, int(sales.size()));
    }
    // Reading forms in CD order sets the order of the forms line. A perForm key with no FORMAPAGA
    // row, such as -1, never reaches the line.
    const fb::Result forms =
        att.execute(QStringLiteral("select CD, NOME from FORMAPAGA order by CD"), {}, &tra);
    tra.commit();
    for (int i = 0; i < forms.rows.size(); ++i) {
        const fb::Row row(forms, i);
        const auto it = perForm.find(row.integer(0));
        // Forms whose summed amount is zero or negative are left off the line.
        if (it == perForm.end() || it->second.cents() <= 0)
            continue;
        const Money sum = it->second;
        perForm.erase(it);  // a form code registered twice is listed once
        // Each entry is the form name padded to 10, a space, the sum formatted with 0.00 in a
        // width of 8, then two spaces.
        out.formsLine += PadRight(row.text(1), 10) + QLatin1Char(' ') +
                         PadLeftNumber(QStringLiteral("0.00"), 8, sum.toDouble()) + QStringLiteral("  ");
    }
    return out;
}

// Describes the page: six printed columns, one group per sale with a bold header and a sale total,
// and a summary that adds the per-form line under the grand total.
report::Form<ClientItemLine> ClientAccountPages(const QString &companyName, const QString &period,
                                                const QString &customerLine, const QString &formsLine) {
    using namespace report;
    Form<ClientItemLine> f;
    Columns<ClientItemLine> &c = f.columns;
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 20, &ClientItemLine::emissao, QStringLiteral("dd/MM/yy"))
        .align(Align::Left);
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 28, &ClientItemLine::codProd).at(22);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 64, &ClientItemLine::nomProd).at(52);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 22, &ClientItemLine::valor, QStringLiteral("0.00")).at(118);
    c.add(QStringLiteral("QUANT"), QStringLiteral("QUANT"), 20, &ClientItemLine::quan, QStringLiteral("0.000")).at(142);
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 28, &ClientItemLine::total, QStringLiteral("0.00")).at(164);
    // VENDA and CABECALHO are not printed columns. They only feed the group key and the group
    // header field.
    c.data(QStringLiteral("VENDA"), &ClientItemLine::venda);
    c.data(QStringLiteral("CABECALHO"), &ClientItemLine::cabecalho);
    Definition &d = f.definition;
    d.title = QStringLiteral("Contas a Receber - Relatório de Titulos por Periodo");
    // Body width w places the header items: the print time sits in the last 45 units, and the
    // company name gets w - 70.
    const double w = d.bodyWidthMm();
    Font bold;
    bold.bold = true;
    Font big = bold;
    big.pointSize = 11;
    d.pageHeader.heightMm = 24;
    d.pageHeader.items = {Text({0, 0, w, 6}, d.title, Align::Center, big),
                          Text({0, 8, 22, 4}, QStringLiteral("EMPRESA"), Align::Left, bold),
                          Text({24, 8, w - 70, 4}, companyName),
                          PrintedAt({w - 45, 8, 45, 4}),
                          Text({0, 13, 22, 4}, QStringLiteral("PERIODO"), Align::Left, bold),
                          Text({24, 13, w - 24, 4}, period),
                          Text({0, 18, w, 4}, customerLine),
                          Rule(23)};
    c.apply(d);
    d.groups = {Group{QStringLiteral("VENDA"),
                      {6, {Field({0, 1, w, 4}, QStringLiteral("CABECALHO"), Align::Left, bold)}},
                      c.totals(Total::Group, QStringLiteral("TOTAL NOTA"), {QStringLiteral("TOTAL")})}};
    Band summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("TOTAL")});
    // Six extra units of height make room for the forms line, which is drawn 5 units above the
    // band's new bottom.
    summary.heightMm += 6;
    summary.items << Text({0, summary.heightMm - 5, w, 4}, formsLine);
    d.summary = summary;
    return f;
}

} // namespace finance

using namespace finance;

// Edit1 starts at "0". The search button fills the customer's name after a pick, and leaving Edit1
// runs Edit1Exit.
TFormDeb::TFormDeb(QWidget *parent)
    : ReportFrame(parent, "FormDeb", QStringLiteral("Relatório por Produtos"), QStringLiteral("Relatório por Produtos"),
                  QSize(540, 330)) {
    Edit1 = AddField(QStringLiteral("Codigo do Cliente"), 14, "Edit1", 90);
    Edit1->setText(QStringLiteral("0"));
    const CustomerSearch search = AddCustomerSearch(Panel1, Edit1, "SpeedButton2", "Label2");
    SpeedButton2 = search.button;
    Label2 = search.name;
    dates = AddDateCalendars(QStringLiteral("Periodo "), 60, "MaskEdit1", "MaskEdit2");
    RequireDate(dates);
    reports::FilterSpec spec;
    spec.sql = QStringLiteral("select CD, NOME from FORMAPAGA order by CD");
    spec.codeColumn = QStringLiteral("CD");
    spec.nameColumn = QStringLiteral("NOME");
    spec.todos = QStringLiteral("00 Todos ");
    spec.codeWidth = 2;
    spec.separator = QStringLiteral(" ");
    ComboBox1 = AddFilterList(QStringLiteral("Selecione o tipo"), 110, "ComboBox1", spec);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        PickAccountCustomer(this, Edit1, [this](int code) {
            // The lookup runs inside msg::Guarded. A code with no customer leaves Label2 as it
            // was.
            msg::Guarded(this, [&] {
                if (auto c = FindAccountCustomer(Logon()->Connection(), code))
                    Label2->setText(QStringLiteral("Cliente: ") + c->name);
            });
        });
    });
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
}

bool TFormDeb::Edit1Exit() {
    // A code left blank closes the window.
    if (Edit1->text().trimmed().isEmpty()) {
        if (isVisible())
            reject();
        return false;
    }
    return ShowAccountCustomer(this, Edit1, Label2, QStringLiteral("|      Não Localizado       |"));
}

void TFormDeb::Build() {
    // AccountCodeOf turns blank, non-numeric or out-of-range text into 0, and writing the result
    // back shows the code actually used.
    const int code = AccountCodeOf(Edit1->text());
    Edit1->setText(QString::number(code));
    const QDate from = dates.from();
    const QDate to = dates.to();
    const int form = ComboBox1.code();
    const QString period = DateToStr(from) + QStringLiteral(" a ") + DateToStr(to);
    // The customer line is the label text as it stands when Build runs.
    const QString customerLine = Label2->text();
    // Both lambdas copy this pointer, so the formsLine written by read is the one pages later
    // prints.
    auto account = std::make_shared<ClientAccount>();
    reports::ReportJob<ClientItemLine> job;
    job.read = [=](fb::Attachment &att, const reports::ProgressFn &progress) {
        *account = ClientAccountLines(att, code, from, to, form, progress);
        return account->items;
    };
    // The company name is copied now. The pages step ignores the report::Company it receives.
    const QString company = CompanyName;
    job.pages = [=](const report::Company &) {
        return ClientAccountPages(company, period, customerLine, account->formsLine);
    };
    job.usePages = true;
    job.progressBar = true;
    Run(job);
}
