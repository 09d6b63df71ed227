/*
 * Current stock quick print. StockPrintLines reads products, current stocks and group names in one
 * snapshot, drops zero stock when asked, prices each line and sorts by group, name and code.
 * StockPrintPages lays out the columns, a group band on CLASSE with its total, and a grand total.
 * TFormImpRap takes the group, price kind and stock filter from its choices; Build then reads the
 * lines and either prints them straight away or opens the preview.
 */
#include "reports/UnitImpRap.h"
#include "platform/Rows.h"
#include "platform/FbReads.h"

#include "catalog/StockLedger.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "reportkit/engine/TFormPreview.h"
#include "reports/StockReports.h"
#include "shell/FormKit.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

namespace reports {

std::vector<StockPrintLine> StockPrintLines(fb::Attachment &att, const StockPrintOptions &options) {
    // Products, stock and group names from one read-only snapshot
    // transaction, so the figures belong to one moment of the ledger.
    fb::SnapshotTransaction tra(att, true);
    const fb::Result products = Products(att, tra, QStringLiteral("codigo, nome, classe, fornecedor, custo, valor"),
                                         options.group, QStringLiteral("id"));
    const QHash<QString, double> stocks = catalog::CurrentStocks(att, &tra);
    const QHash<int, QString> groupNames = GroupNames(att, tra);
    tra.commit();

    std::vector<StockPrintLine> out;
    out.reserve(std::size_t(products.rows.size()));
    for (const auto &row : products.rows) {
        // The stock is taken as milli, a count of thousandths (estoque is that count divided by
        // 1000), so the onlyInStock test compares an integer with 0 rather than a raw double. A
        // product with no stock entry counts as 0.
        const qint64 milli = Milli(stocks.value(row.value(0).toString(), 0.0));
        if (options.onlyInStock && milli == 0)
            continue;
        StockPrintLine l;
        l.codigo = row.value(0).toString();
        l.nome = row.value(1).toString();
        l.classe = row.value(2).toInt();
        l.grupo = groupNames.value(l.classe);
        l.fornecedor = row.value(3).toInt();
        l.estoque = double(milli) / 1000.0;
        // The line total multiplies the stock by the price as printed, to the centavo.
        l.preco = fb::MoneyOf(options.saleValue ? row.value(5) : row.value(4));
        l.total = l.preco.times(l.estoque);
        out.push_back(l);
    }
    // Sorting by classe first keeps each group's lines together, which the CLASSE group band
    // needs. stable_sort keeps the read order for lines equal on all three keys.
    std::stable_sort(out.begin(), out.end(), [](const StockPrintLine &a, const StockPrintLine &b) {
        if (a.classe != b.classe)
            return a.classe < b.classe;
        const int byName = QString::compare(a.nome, b.nome, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        return a.codigo < b.codigo;
    });
    return out;
}

report::Form<StockPrintLine> StockPrintPages(const report::Company &company, bool saleValue) {
    using namespace report;
    Form<StockPrintLine> f;
    Columns<StockPrintLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 28, &StockPrintLine::codigo);
    c.add(QStringLiteral("NOME"), QStringLiteral("PRODUTO"), 80, &StockPrintLine::nome);
    c.add(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 20, &StockPrintLine::fornecedor).align(Align::Left);
    c.add(QStringLiteral("ATUAL"), QStringLiteral("ATUAL"), 18, &StockPrintLine::estoque, QStringLiteral("####0.###"))
        .at(134);
    c.add(QStringLiteral("PRECO"), saleValue ? QStringLiteral("VENDA") : QStringLiteral("CUSTO"), 18,
          &StockPrintLine::preco, saleValue ? QStringLiteral("###0.00") : QStringLiteral("####0.00"));
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 21.9, &StockPrintLine::total, QStringLiteral("##,##0.00"));
    c.data(QStringLiteral("CLASSE"), &StockPrintLine::classe);
    c.data(QStringLiteral("GRUPO"), &StockPrintLine::grupo);
    c.headerHeightMm = 7;
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Estoque ");
    d.margins.bottom = 20;
    // The first header item, the company line, is then set to bold Arial 13.
    d.pageHeader = CompanyHeader(d, company, QString());
    d.pageHeader.items[0].font = Font{QStringLiteral("Arial"), 13, true};
    c.apply(d);
    Font bold{QStringLiteral("Arial"), 8, true};
    // One group on CLASSE: a band 6 high with the group code and name, and a footer that totals
    // the TOTAL column for the group.
    d.groups = {Group{QStringLiteral("CLASSE"),
                      {6,
                       {Text({0, 1, 28, 4}, QStringLiteral("GRUPO/FAMILIA: "), Align::Left, bold),
                        Field({30, 1, 14, 4}, QStringLiteral("CLASSE"), Align::Left, bold),
                        Field({46, 1, 100, 4}, QStringLiteral("GRUPO"), Align::Left, bold)}},
                      c.totals(Total::Group, QStringLiteral("TOTAL "), {QStringLiteral("TOTAL")}, 7)}};
    // The grand total sums the TOTAL column across all lines.
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("TOTAL")});
    return f;
}

report::Rows StockPrintRows(const std::vector<StockPrintLine> &lines) {
    // Built with an empty company and the sale-value layout, only to turn lines into rows.
    return StockPrintPages(report::Company(), true).rows(lines);
}

} // namespace reports

using namespace reports;

namespace {

// A titled pair of choices side by side.
QGroupBox *Choice(QWidget *parent, const char *name, const QString &title, const QRect &geometry,
                  QRadioButton **first, const QString &firstText, QRadioButton **second, const QString &secondText) {
    // The two radio buttons share the group box as parent, so Qt makes them mutually exclusive.
    auto *group = Child<QGroupBox>(parent, name, geometry);
    group->setTitle(title);
    auto *row = new QHBoxLayout(group);
    *first = new QRadioButton(firstText, group);
    *second = new QRadioButton(secondText, group);
    row->addWidget(*first);
    row->addWidget(*second);
    return group;
}

} // namespace

// Defaults are preview, sale value and only products with stock. printNow is a member function
// object, so the direct-print path can be replaced; Build uses it when Impressora is checked.
TFormImpRap::TFormImpRap(QWidget *parent)
    : ReportFrame(parent, "FormImpRap", QStringLiteral(".: Estoque Atual - Impressão Rapida :."),
                  QStringLiteral("Posição atual do Estoque"), QSize(560, 400)) {
    groups_ = AddFilterList(QStringLiteral("Grupo / Família"), 12, "ComboBox1",
                            {QStringLiteral("select * from tipos order by codigo"), QStringLiteral("CODIGO"),
                             QStringLiteral("NOME"), QStringLiteral("0000 - Todos"), 4, QStringLiteral(" - ")});
    ComboBox1 = groups_.combo;
    const int w = Panel1->width() - 24;
    RadioGroup1 = Choice(Panel1, "RadioGroup1", QStringLiteral("| Opção |"), QRect(12, 52, w, 52), &Impressora,
                         QStringLiteral("Impressora"), &VideoImpressora, QStringLiteral("Video/Impressora"));
    RadioGroup3 = Choice(Panel1, "RadioGroup3", QStringLiteral("| Usar valores |"), QRect(12, 110, w, 52),
                         &ValorCusto, QStringLiteral("Valor de custo"), &ValorVenda, QStringLiteral("Valor de venda"));
    RadioGroup4 = Choice(Panel1, "RadioGroup4", QStringLiteral("| Tipo de Relatório |"), QRect(12, 168, w, 52),
                         &TodosProdutos, QStringLiteral("Todos os Prrodutos"), &SomenteEstoque,
                         QStringLiteral("Somente com estoque"));
    VideoImpressora->setChecked(true);
    ValorVenda->setChecked(true);
    SomenteEstoque->setChecked(true);
    BitBtn3->setText(QStringLiteral("&Retorna"));
    BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
    printNow = [](QWidget *p, report::Definition d, report::Rows rows) {
        report::TFormPreview::PrintNow(p, std::move(d), std::move(rows));
    };
    closeAfterBuild = true;
}

void TFormImpRap::Build() {
    StockPrintOptions options;
    options.group = groups_.code();
    options.saleValue = ValorVenda->isChecked();
    options.onlyInStock = SomenteEstoque->isChecked();
    fb::Attachment &att = Connection();
    Produtos = StockPrintLines(att, options);
    // Reported after the read, as step one of two.
    Progress(1, 2);
    report::Form<StockPrintLine> pages = StockPrintPages(ReadCompanyBlock(att), options.saleValue);
    // Impressora sends the pages to printNow without a preview; the other choice shows them in the
    // preview.
    if (Impressora->isChecked())
        printNow(this, std::move(pages.definition), pages.rows(Produtos));
    else
        ShowPages(std::move(pages.definition), pages.rows(Produtos), PageOutput::Preview, {});
}

// Modal: returns only when the window closes.
void StockPrintCommand(QWidget *parent) {
    TFormImpRap form(parent);
    form.exec();
}
