/*
 * Reports what one customer took over a range of cash periods, read from the stock ledger.
 * ClientMovementLines reads the customer's sale rows in date order and, on request, keeps only
 * rows whose history starts with "*C". In synthetic mode it folds each product's rows into one
 * line. Amounts are worked out after folding, and ClientMovementPages prints them with one report
 * total. TFormFicCli gathers the code, the cash range, the report type and the filter, and Build
 * normalises them into a ClientMovementFilter.
 */
#include "finance/ClientMovement.h"

#include "finance/CustomerAccount.h"
#include "finance/CustomerSearch.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <map>

namespace finance {

std::vector<ClientMovementLine> ClientMovementLines(fb::Attachment &att, const ClientMovementFilter &f,
                                                    const reports::ProgressFn &progress) {
    // Cash periods are matched inclusively. A present NFISCAL keeps only ledger rows tied to a
    // sale.
    const fb::Result r = reports::ReadRows(
        att,
        QStringLiteral("select e.CODIGO, e.HISTORICO, e.CAIXA, e.DATA, e.SAIDA, e.VALOR, "
                       "(select first 1 p.NOME from PRODUTOS p where p.CODIGO = e.CODIGO) "
                       "from ESTFIC e where e.CLIENTE = ? and e.CAIXA between ? and ? and e.NFISCAL is not null "
                       "order by e.DATA, e.ID"),
        {f.customer, f.fromCash, f.toCash});
    std::vector<ClientMovementLine> lines;
    // Holds the index of each key's line in lines. It must be kept in step whenever a line is
    // erased, because later indexes shift.
    std::map<QString, std::size_t> byKey;  // synthetic: the line of each product
    reports::EachRow(r, progress, [&](const fb::Row &row) {
        const QString historico = row.text(1);
        // The filter runs before merging, so in account-only mode only "*C" rows add to a
        // product's quantity.
        if (f.accountOnly && !historico.startsWith(QLatin1String("*C")))
            return;
        const QString codigo = row.text(0).trimmed();
        ClientMovementLine l;
        // A row without a product code is keyed by the first 30 characters of its history. In
        // synthetic mode, such rows with the same start are merged.
        l.classe = codigo.isEmpty() ? historico.left(30) : codigo;
        l.nome = codigo.isEmpty() ? historico : row.text(6);
        l.caixa = row.integer(2);
        l.data = row.date(3);
        l.sai = row.number(4);
        l.custo = row.money(5);
        if (f.synthetic) {
            const auto it = byKey.find(l.classe);
            if (it != byKey.end()) {
                // The product moves to the place of its latest sale.
                l.sai += lines[it->second].sai;
                // The old line is removed and its quantity carried into the new row, which keeps
                // its own cash period, date and price. For example, with A (2) at 0 and B (1) at
                // 1, a new A (3) erases index 0, B moves to 0, and A is appended with 5 at index
                // 1.
                lines.erase(lines.begin() + std::ptrdiff_t(it->second));
                // Positions after the erased line drop by one to match the shifted vector.
                for (auto &[k, pos] : byKey)
                    if (pos > it->second)
                        --pos;
            }
            // Records the index the line is about to take.
            byKey[l.classe] = lines.size();
        }
        lines.push_back(l);
    });
    // Amounts are computed after merging, so a synthetic line is its summed quantity times its
    // latest price. For example, 5 units at 4.00 give 20.00 even if earlier sales used another
    // price.
    for (ClientMovementLine &l : lines)
        l.amount = Money::fromDouble(l.custo.toDouble() * l.sai);
    return lines;
}

report::Form<ClientMovementLine> ClientMovementPages(const report::Company &company, const QString &customerLabel) {
    using namespace report;
    Form<ClientMovementLine> f;
    Columns<ClientMovementLine> &c = f.columns;
    c.add(QStringLiteral("CAIXA"), QStringLiteral("Caixa"), 14, &ClientMovementLine::caixa).align(Align::Left);
    c.add(QStringLiteral("DATA"), QStringLiteral("Data"), 20, &ClientMovementLine::data, QStringLiteral("dd/MM/yyyy"))
        .at(16);
    c.add(QStringLiteral("NOME"), QStringLiteral("Produto"), 70, &ClientMovementLine::nome).at(38);
    c.add(QStringLiteral("CUSTO"), QStringLiteral("Valor"), 26, &ClientMovementLine::custo, QStringLiteral("##,##0.00"))
        .at(110);
    c.add(QStringLiteral("SAI"), QStringLiteral("Saida"), 26, &ClientMovementLine::sai, QStringLiteral("##,##0.0")).at(138);
    c.add(QStringLiteral("AMOUNT"), QStringLiteral("Saldo"), 30, &ClientMovementLine::amount, QStringLiteral("##,##0.00"))
        .at(166);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Movimento por Cliente");
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("PRODUTO  ") + customerLabel);
    c.apply(d);
    // Only the amount is totalled; quantities of different products are not summed.
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("AMOUNT")});
    return f;
}

} // namespace finance

using namespace finance;

TFormFicCli::TFormFicCli(QWidget *parent)
    : ReportFrame(parent, "FormFicCli", QStringLiteral(".: Movimento de Produto por clientes :."),
                  QStringLiteral("Produtos por Clientes"), QSize(540, 360)) {
    Edit3 = AddField(QStringLiteral("Codigo do Cliente"), 10, "Edit3", 90);
    const CustomerSearch search = AddCustomerSearch(Panel1, Edit3, "SpeedButton1", "Label1");
    SpeedButton1 = search.button;
    Label1 = search.name;
    cash = AddCashRange(QStringLiteral("do Caixa Numero"), 56, "Edit1", "Edit2", "SpeedButton3", "SpeedButton4");
    MakeLabel(Panel1, nullptr, QStringLiteral("Tipo de Relatório"), QRect(12, 102, 160, 22));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(12, 124, 180, 28));
    ComboBox1->addItems({QStringLiteral("Analítico"), QStringLiteral("Sintético")});
    // The report opens on "Sintético", and the filter opens on "Todas Vendas".
    ComboBox1->setCurrentIndex(1);
    RadioGroup1 = AddOutputOption(164, QStringLiteral("Todas Vendas"), QStringLiteral("Somente C/Corrente"));
    RadioGroup1.group->setTitle(QStringLiteral("| Tipo de Filtro |"));
    RadioGroup1.item0->setChecked(true);
    ChainEnter({Edit3, cash.from, cash.to, ComboBox1});
    // Leaving a blank code does nothing here; only a filled code is looked up.
    OnFieldExit(Edit3, this, [this] {
        if (!Edit3->text().trimmed().isEmpty())
            Edit3Exit();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        PickAccountCustomer(this, Edit3, [this](int) { Edit3Exit(); });
        Edit3->setFocus();
    });
}

bool TFormFicCli::Edit3Exit() {
    return ShowAccountCustomer(this, Edit3, Label1, QStringLiteral("       Cliente não Localizado        "), Edit3);
}

void TFormFicCli::Build() {
    ClientMovementFilter f;
    // Blank or invalid text gives customer 0.
    f.customer = AccountCodeOf(Edit3->text());
    bool ok1 = false, ok2 = false;
    f.fromCash = cash.from->text().trimmed().toInt(&ok1);
    f.toCash = cash.to->text().trimmed().toInt(&ok2);
    // If either cash number fails to parse, both fields and the range are reset to 0.
    if (!ok1 || !ok2) {
        cash.from->setText(QStringLiteral("0"));
        cash.to->setText(QStringLiteral("0"));
        f.fromCash = f.toCash = 0;
    }
    // Index 1 is "Sintético".
    f.synthetic = ComboBox1->currentIndex() == 1;
    f.accountOnly = RadioGroup1.itemIndex() == 1;
    const QString label = Edit3->text() + QStringLiteral(" - ") + Label1->text();
    reports::ReportJob<ClientMovementLine> job;
    // The filter is copied into the lambda, so later changes on the form do not affect a running
    // job.
    job.read = [f](fb::Attachment &att, const reports::ProgressFn &progress) {
        return ClientMovementLines(att, f, progress);
    };
    job.pages = [label](const report::Company &company) { return ClientMovementPages(company, label); };
    job.usePages = true;
    job.progressBar = true;
    Run(job);
}
