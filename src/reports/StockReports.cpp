/*
 * Builds the stock reports and the selection windows that run them. Each report pairs a reader
 * with a page layout. The reader turns database rows into plain line structs: balance, minimum
 * stock, entries, exits, price list, product list, expiry, supplier and cost-centre issues. The
 * page layout declares columns, a group on a data column, and totals; the expiry report also has a
 * text layout for the mini printer. Readers that need several tables read them in one read-only
 * snapshot transaction and commit before building lines. Each window's Build() checks its inputs,
 * captures them by value in a ReportJob's callbacks and hands the job to Run.
 */
#include "reports/StockReports.h"

#include "catalog/StockLedger.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "shell/UnitBiblioteca.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <memory>
#include <QSet>

namespace reports {

// Quantities are compared in thousandths, so float noise such as 4.9999999 against 5 compares
// equal, and anything under half a thousandth counts as zero.
qint64 Milli(double v) { return std::llround(v * 1000.0); }

// Keeps the first name per group code in ID order and skips null codes. Callers look up with
// value(), so an unknown group gets an empty name.
QHash<int, QString> GroupNames(fb::Attachment &att, fb::Transaction &tra) {
    QHash<int, QString> names;
    for (const auto &row : att.execute(QStringLiteral("select codigo, nome from tipos order by id"), {}, &tra).rows)
        if (!row.value(0).isNull() && !names.contains(row.value(0).toInt()))
            names.insert(row.value(0).toInt(), row.value(1).toString());
    return names;
}

// columns and order are pasted into the SQL text, and group is bound as a parameter. Group 0 adds
// no clause and selects every product.
fb::Result Products(fb::Attachment &att, fb::Transaction &tra, const QString &columns, int group,
                    const QString &order) {
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from produtos");
    QVariantList params;
    if (group != 0) {
        sql += QStringLiteral(" where classe = ?");
        params << group;
    }
    return att.execute(sql + QStringLiteral(" order by ") + order, params, &tra);
}

namespace {

// A null quantity reads 0; any other value is passed through catalog::RoundQuantity.
double Quantity(const QVariant &v) { return v.isNull() ? 0.0 : catalog::RoundQuantity(v.toDouble()); }

report::Font Bold() { return report::Font{QStringLiteral("Arial"), 8, true}; }

// "dd/mm/yy"
QString Short(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yy")); }

// A product group header: the caption, the code and (optionally) the name.
report::Band GroupHeader(const QString &caption, bool withName) {
    using namespace report;
    // The band is 6 mm high: caption at x 0 and the CLASSE field at x 33. The Form must declare
    // CLASSE, and GRUPO when withName is set, as data columns for these fields to resolve.
    Band b{6, {Text({0, 1, 32, 4}, caption, Align::Left, Bold()), Field({33, 1, 14, 4}, QStringLiteral("CLASSE"),
                                                                       Align::Left, Bold())}};
    if (withName)
        b.items.push_back(Field({48, 1, 100, 4}, QStringLiteral("GRUPO"), Align::Left, Bold()));
    return b;
}

} // namespace

// ---- monthly stock balance -------------------------------------------------

std::vector<BalanceLine> BalanceLines(fb::Attachment &att, int group, const QDate &from, const QDate &to) {
    // The product list, the period stocks and the group names come from one snapshot, so they
    // agree with each other even while sales go on.
    fb::SnapshotTransaction tra(att, true);
    const fb::Result products =
        Products(att, tra, QStringLiteral("codigo, nome, classe, fornecedor, custo, composicao"), group,
                 QStringLiteral("classe, nome, codigo"));
    // Stocks are keyed by product code. A product with no movement gets a default PeriodStock
    // through value().
    const QHash<QString, catalog::PeriodStock> stocks = catalog::PeriodStocks(att, from, to, &tra);
    const QHash<int, QString> groups = GroupNames(att, tra);
    // Everything needed is already in memory, so the transaction ends before the lines are built.
    tra.commit();

    std::vector<BalanceLine> out;
    out.reserve(std::size_t(products.rows.size()));
    for (const auto &row : products.rows) {
        const catalog::PeriodStock s = stocks.value(row.value(0).toString());
        const double closing = s.closing();
        // Every product with stock is listed, moved in the period or not:
        // the value is that of the whole stock.
        if (Milli(closing) == 0)
            continue;
        BalanceLine l;
        l.codigo = row.value(0).toString();
        l.nome = row.value(1).toString();
        l.classe = row.value(2).toInt();
        l.grupo = groups.value(l.classe);
        l.fornecedor = row.value(3).toInt();
        l.anterior = s.before;
        l.entrada = s.entrada;
        l.saida = s.saida;
        l.atual = closing;
        // Only a COMPOSICAO value of exactly "S" marks a composite.
        l.composite = row.value(5).toString() == QLatin1String("S");
        // Composites keep the default custo and total; the page columns below print them blank.
        if (!l.composite) {
            l.custo = fb::MoneyOf(row.value(4));
            // For example, a cost of 2.50 and a closing stock of 4 give a total of 10.00.
            l.total = l.custo.times(closing);
        }
        out.push_back(l);
    }
    return out;
}

report::Form<BalanceLine> BalancePages(const report::Company &company) {
    using namespace report;
    Form<BalanceLine> f;
    Columns<BalanceLine> &c = f.columns;
    const QString q = QStringLiteral("##,##0.000");
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 17, &BalanceLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 38.5, ColumnType::Text,
          [](const BalanceLine &l) { return QVariant(l.nome.left(25)); });
    c.add(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 20.5, &BalanceLine::fornecedor)
        .align(Align::Left);
    c.add(QStringLiteral("ANTERIOR"), QStringLiteral("ANTERIOR"), 17, &BalanceLine::anterior, q);
    c.add(QStringLiteral("ENTRADAS"), QStringLiteral("ENTRADAS"), 17, &BalanceLine::entrada, q);
    c.add(QStringLiteral("SAIDAS"), QStringLiteral("SAIDAS"), 17, &BalanceLine::saida, q);
    c.add(QStringLiteral("ATUAL"), QStringLiteral("ATUAL"), 17, &BalanceLine::atual, q);
    // A composite shows no cost and no value, and adds nothing to a total.
    c.add(QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 17, ColumnType::Money,
          [](const BalanceLine &l) { return l.composite ? QVariant() : MoneyCell(l.custo); },
          QStringLiteral("##,##0.00"));
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 18.9, ColumnType::Money,
          [](const BalanceLine &l) { return l.composite ? QVariant() : MoneyCell(l.total); },
          QStringLiteral("##,##0.00"));
    // CLASSE and GRUPO are data-only columns that feed the group header. SOMAENT and SOMASAI carry
    // entries and exits with composites set to 0, so the footer sums leave composites out while
    // the ENTRADAS and SAIDAS columns still show them.
    c.data(QStringLiteral("CLASSE"), &BalanceLine::classe);
    c.data(QStringLiteral("GRUPO"), &BalanceLine::grupo);
    c.data(QStringLiteral("SOMAENT"), ColumnType::Quantity,
           [](const BalanceLine &l) { return QVariant(l.composite ? 0.0 : l.entrada); }, q);
    c.data(QStringLiteral("SOMASAI"), ColumnType::Quantity,
           [](const BalanceLine &l) { return QVariant(l.composite ? 0.0 : l.saida); }, q);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Balanço");
    d.pageHeader = CompanyHeader(d, company, QString());
    c.apply(d);
    // The footer is 8 mm high. Its totals take the boxes of the printed ENTRADAS, SAIDAS and TOTAL
    // columns, so each sum sits under its column, while ENTRADAS and SAIDAS add the composite-free
    // data columns.
    Band footer{8,
                {Rule(0.5), Text({0, 2, 40, 4}, QStringLiteral("TOTAL "), Align::Left, Bold()),
                 GroupTotal(c.box(QStringLiteral("ENTRADAS")), QStringLiteral("SOMAENT"), Align::Right, Bold()),
                 GroupTotal(c.box(QStringLiteral("SAIDAS")), QStringLiteral("SOMASAI"), Align::Right, Bold()),
                 GroupTotal(c.box(QStringLiteral("TOTAL")), QStringLiteral("TOTAL"), Align::Right, Bold())}};
    d.groups = {Group{QStringLiteral("CLASSE"), GroupHeader(QStringLiteral("CENTRO DE CUSTO : "), true), footer}};
    // The report summary adds TOTAL over every group.
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("TOTAL")});
    return f;
}

// ---- minimum stock -----------------------------------------------------------

std::vector<MinimumLine> MinimumLines(fb::Attachment &att, int group) {
    fb::SnapshotTransaction tra(att, true);
    const fb::Result products =
        Products(att, tra, QStringLiteral("codigo, nome, classe, fornecedor, unidade, custo, minimo"), group,
                 QStringLiteral("classe, nome, codigo"));
    // Current stock is keyed by code; a code with no stock entry counts as 0.
    const QHash<QString, double> stocks = catalog::CurrentStocks(att, &tra);
    tra.commit();
    std::vector<MinimumLine> out;
    for (const auto &row : products.rows) {
        // Every product of the selection is compared, whatever its ESTGERAL
        // column holds: a product created since the last reset too.
        const double stock = stocks.value(row.value(0).toString(), 0.0);
        const double minimum = Quantity(row.value(6));
        // A product is listed only when its minimum exceeds its stock by at least one thousandth.
        if (Milli(minimum) - Milli(stock) <= 0)
            continue;
        MinimumLine l;
        l.codigo = row.value(0).toString();
        l.nome = row.value(1).toString();
        l.classe = row.value(2).toInt();
        l.fornecedor = row.value(3).toInt();
        l.unidade = row.value(4).toString();
        l.custo = fb::MoneyOf(row.value(5));
        l.atual = stock;
        l.minimo = minimum;
        // Example: minimum 10 and stock 7.25 give 10000 − 7250 = 2750 thousandths, a suggestion of
        // 2.75, with no float noise.
        l.sugestao = double(Milli(minimum) - Milli(stock)) / 1000.0;
        out.push_back(l);
    }
    return out;
}

report::Form<MinimumLine> MinimumPages(const report::Company &company) {
    using namespace report;
    Form<MinimumLine> f;
    Columns<MinimumLine> &c = f.columns;
    const QString q = QStringLiteral("##,##0.0");
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 19.5, &MinimumLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 58, &MinimumLine::nome);
    c.add(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 20.5, &MinimumLine::fornecedor).align(Align::Left);
    c.add(QStringLiteral("ATUAL"), QStringLiteral("ATUAL"), 18, &MinimumLine::atual, q);
    c.add(QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 18, &MinimumLine::custo, QStringLiteral("##,##0.00"));
    c.add(QStringLiteral("MINIMO"), QStringLiteral("MINIMO"), 18, &MinimumLine::minimo, q);
    c.add(QStringLiteral("UNIDADE"), QStringLiteral("Und"), 8, &MinimumLine::unidade);
    c.add(QStringLiteral("SUGESTAO"), QStringLiteral("SUGESTÃO"), 19.9, &MinimumLine::sugestao, q);
    c.data(QStringLiteral("CLASSE"), &MinimumLine::classe);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Estoque Minimo");
    d.pageHeader = CompanyHeader(d, company, QString());
    c.apply(d);
    // The empty footer band means the groups print no totals, and this report has no summary.
    d.groups = {Group{QStringLiteral("CLASSE"), GroupHeader(QStringLiteral("CENTRO DE CUSTO : "), false), Band{}}};
    return f;
}

// ---- entries and exits listings ----------------------------------------------

namespace {

std::vector<LedgerLine> LedgerLines(fb::Attachment &att, bool entries, const QDate &from, const QDate &to,
                                    int invoice, const QString &product) {
    // A code longer than any product's names none: nothing is listed.
    if (product.size() > catalog::kProductCodeLength)
        return {};
    // When a code repeats in PRODUTOS, the subquery takes the name from its lowest-ID row. An
    // unmatched code gives a null name, which reads as empty text.
    QString sql = QStringLiteral(
        "select e.codigo, (select first 1 p.nome from produtos p where p.codigo = e.codigo order by p.id), "
        "e.data, e.historico, e.entrada, e.saida, e.valor, e.nfiscal from estfic e "
        "where e.data between ? and ? and e.codigo is not null and e.codigo <> ''");
    // Entries keep rows with a non-zero ENTRADA and exits keep rows with a non-zero SAIDA, so a
    // row can appear in both listings.
    sql += entries ? QStringLiteral(" and e.entrada <> 0") : QStringLiteral(" and e.saida <> 0");
    QVariantList params{from, to};
    // Invoice 0 adds no clause and lists every invoice; an empty product adds none either.
    if (invoice != 0) {
        sql += QStringLiteral(" and e.nfiscal = ?");
        params << invoice;
    }
    if (!product.isEmpty()) {
        sql += QStringLiteral(" and e.codigo = ?");
        params << product;
    }
    // Ordering by code keeps each product's rows together for the CODIGO group band, by date and
    // then by ID within it.
    sql += QStringLiteral(" order by e.codigo, e.data, e.id");
    const fb::Result r = ReadRows(att, sql, params);
    std::vector<LedgerLine> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows) {
        LedgerLine l;
        l.codigo = row.value(0).toString();
        l.nome = row.value(1).toString().left(25);
        l.data = row.value(2).toDate();
        l.historico = row.value(3).toString();
        l.quantidade = Quantity(entries ? row.value(4) : row.value(5));
        l.nfiscal = row.value(7).toInt();
        // Exit lines keep the default valor and total; only entries carry money.
        if (entries) {
            l.valor = fb::MoneyOf(row.value(6));
            // For example, a price of 1.50 and an entry of 4 give a total of 6.00.
            l.total = l.valor.times(l.quantidade);
        }
        out.push_back(l);
    }
    return out;
}

report::Band ProductHeader() {
    using namespace report;
    // The band is 6 mm high: the "Produto" caption at x 0 and the group's code at x 19.
    return Band{6, {Text({0, 1, 18, 4}, QStringLiteral("Produto"), Align::Left, Bold()),
                    Field({19, 1, 40, 4}, QStringLiteral("CODIGO"), Align::Left, Bold())}};
}

} // namespace

std::vector<LedgerLine> EntryLines(fb::Attachment &att, const QDate &from, const QDate &to, int invoice) {
    return LedgerLines(att, true, from, to, invoice, QString());
}

std::vector<LedgerLine> ExitLines(fb::Attachment &att, const QDate &from, const QDate &to, int invoice,
                                  const QString &product) {
    return LedgerLines(att, false, from, to, invoice, product);
}

report::Form<LedgerLine> EntryPages(const report::Company &company, const QDate &from, const QDate &to,
                                    int invoice) {
    using namespace report;
    Form<LedgerLine> f;
    Columns<LedgerLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 22, &LedgerLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 52, &LedgerLine::nome);
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 18, &LedgerLine::data, QStringLiteral("dd/MM/yy"));
    c.add(QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), 22, &LedgerLine::quantidade,
          QStringLiteral("####0.0##"));
    c.add(QStringLiteral("VALOR"), QStringLiteral("Valor"), 22, &LedgerLine::valor, QStringLiteral("####0.00"));
    c.add(QStringLiteral("TOTAL"), QStringLiteral("Valor"), 25, &LedgerLine::total, QStringLiteral("##,##0.00"));
    c.add(QStringLiteral("NF"), QStringLiteral("NF"), 20.9, &LedgerLine::nfiscal);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Relatorio de Entradas");
    // The subtitle reads "PERIODO DE dd/mm/yy a dd/mm/yy", followed by the invoice number when one
    // was asked for.
    QString period = QStringLiteral("PERIODO DE ") + Short(from) + QStringLiteral(" a ") + Short(to);
    if (invoice != 0)
        period += QStringLiteral("   Nota fiscal n.") + QString::number(invoice);
    d.pageHeader = CompanyHeader(d, company, period);
    c.apply(d);
    // Each product group ends with its TOTAL sum, and the summary adds TOTAL over the whole
    // report.
    d.groups = {Group{QStringLiteral("CODIGO"), ProductHeader(),
                      c.totals(Total::Group, QString(), {QStringLiteral("TOTAL")})}};
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("TOTAL")});
    return f;
}

report::Form<LedgerLine> ExitPages(const report::Company &company, const QDate &from, const QDate &to) {
    using namespace report;
    Form<LedgerLine> f;
    Columns<LedgerLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 22, &LedgerLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 52, &LedgerLine::nome);
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 18, &LedgerLine::data, QStringLiteral("dd/MM/yy"));
    c.add(QStringLiteral("HISTORICO"), QStringLiteral("Historico"), 58, &LedgerLine::historico);
    c.add(QStringLiteral("SAIDA"), QStringLiteral("Saidas"), 25.9, &LedgerLine::quantidade,
          QStringLiteral("##,##0.0##"));
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Relatorio de Saidas");
    d.pageHeader =
        CompanyHeader(d, company, QStringLiteral("PERIODO DE ") + Short(from) + QStringLiteral(" a ") + Short(to));
    c.apply(d);
    // Exits sum the SAIDA quantity per product and overall, since their lines hold no money.
    d.groups = {Group{QStringLiteral("CODIGO"), ProductHeader(),
                      c.totals(Total::Group, QString(), {QStringLiteral("SAIDA")})}};
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("SAIDA")});
    return f;
}

// ---- sale price list and product list ----------------------------------------

namespace {

std::vector<CatalogLine> CatalogLines(fb::Attachment &att, int group, const QString &order) {
    // The product rows and the group names are read from one snapshot, then the transaction ends.
    fb::SnapshotTransaction tra(att, true);
    const fb::Result products =
        Products(att, tra, QStringLiteral("codigo, classe, nome, unidade, valor"), group, order);
    const QHash<int, QString> groups = GroupNames(att, tra);
    tra.commit();
    std::vector<CatalogLine> out;
    out.reserve(std::size_t(products.rows.size()));
    for (const auto &row : products.rows) {
        CatalogLine l;
        l.codigo = row.value(0).toString();
        l.classe = row.value(1).toInt();
        l.nome = row.value(2).toString();
        l.unidade = row.value(3).toString();
        l.valor = fb::MoneyOf(row.value(4));
        // An unknown group code gets an empty name.
        l.grupo = groups.value(l.classe);
        out.push_back(l);
    }
    return out;
}

} // namespace

std::vector<CatalogLine> PriceLines(fb::Attachment &att, int group) {
    // The price list is ordered by group and then by code.
    return CatalogLines(att, group, QStringLiteral("classe, codigo"));
}

std::vector<CatalogLine> ProductListLines(fb::Attachment &att, int group) {
    // The product list is ordered by group, then by name and then by code.
    return CatalogLines(att, group, QStringLiteral("classe, nome, codigo"));
}

report::Form<CatalogLine> PricePages(const report::Company &company) {
    using namespace report;
    Form<CatalogLine> f;
    Columns<CatalogLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 25, &CatalogLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 100, &CatalogLine::nome);
    c.add(QStringLiteral("VENDA"), QStringLiteral("VENDA"), 30, &CatalogLine::valor, QStringLiteral("0.00"));
    c.add(QStringLiteral("UNIDADE"), QStringLiteral("Und"), 12, &CatalogLine::unidade).at(162);
    c.data(QStringLiteral("CLASSE"), &CatalogLine::classe);
    c.data(QStringLiteral("GRUPO"), &CatalogLine::grupo);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Tabela de Venda");
    d.pageHeader = CompanyHeader(d, company, QString());
    c.apply(d);
    d.groups = {Group{QStringLiteral("CLASSE"), GroupHeader(QStringLiteral("CENTRO DE CUSTO : "), true), Band{}}};
    return f;
}

report::Form<CatalogLine> ProductListPages(const report::Company &company) {
    using namespace report;
    Form<CatalogLine> f;
    Columns<CatalogLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 25, &CatalogLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 110, &CatalogLine::nome);
    c.add(QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 20, &CatalogLine::unidade);
    c.data(QStringLiteral("CLASSE"), &CatalogLine::classe);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Listagem Geral dos Produtos");
    d.pageHeader = CompanyHeader(d, company, QString());
    // The first item of the company header is enlarged to 13 point bold in this report only.
    d.pageHeader.items[0].font = Font{QStringLiteral("Arial"), 13, true};
    c.apply(d);
    // The group header shows only the code, since GRUPO is not declared here; the groups print no
    // totals.
    d.groups = {Group{QStringLiteral("CLASSE"), GroupHeader(QStringLiteral("CENTRO DE CUSTO : "), false), Band{}}};
    return f;
}

// ---- expiry report -----------------------------------------------------------

std::vector<ExpiryLine> ExpiryLines(fb::Attachment &att, const QDate &date, const ProgressFn &progress) {
    // The expired products, the stocks on the date, the group names and the supplier codes all
    // come from one snapshot.
    fb::SnapshotTransaction tra(att, true);
    // An empty expiry date means no expiry; so does the old zero date.
    const fb::Result products = att.execute(
        QStringLiteral("select codigo, nome, classe, fornecedor, unidade, validade from produtos "
                       "where validade is not null and validade <= ? and validade <> ? order by codigo, id"),
        {date, QDate(1899, 12, 30)}, &tra);
    // Stocks are taken as they stood on the checked date, keyed by code.
    const QHash<QString, double> stocks = catalog::StocksOn(att, date, &tra);
    const QHash<int, QString> groups = GroupNames(att, tra);
    QSet<int> suppliers;
    // The supplier codes are collected so that a product pointing at an unknown supplier prints
    // "000".
    for (const auto &row : att.execute(QStringLiteral("select codigo from fornecedor"), {}, &tra).rows)
        suppliers.insert(row.value(0).toInt());
    tra.commit();
    std::vector<ExpiryLine> out;
    // EachRow walks the product rows and passes progress on, which moves the window's bar while
    // lines are built.
    EachRow(products, progress, [&](const fb::Row &row) {
        const double stock = stocks.value(row.cell(0).toString(), 0.0);
        // Stock is compared in tenths, so anything under 0.05 either way counts as none. For
        // example, 0.04 is skipped, while -0.3 gives -3 and is listed.
        if (std::llround(stock * 10.0) == 0)
            return;
        ExpiryLine l;
        l.codigo = row.cell(0).toString();
        l.nome = row.cell(1).toString().left(25);
        const int group = row.cell(2).toInt();
        // The group text is the code right-justified to 4 characters, then "-" and the name; for
        // example, group 12 named "Bebidas" reads "  12-Bebidas".
        l.classe = QString::number(group).rightJustified(4, u' ') + QLatin1Char('-') + groups.value(group);
        const int supplier = row.cell(3).toInt();
        // A null supplier is excluded explicitly, because toInt would read it as 0. For example,
        // supplier 7 reads "007".
        l.fornecedor = suppliers.contains(supplier) && !row.cell(3).isNull()
                           ? QString::number(supplier).rightJustified(3, u'0')
                           : QStringLiteral("000");
        l.unidade = row.cell(4).toString();
        l.validade = row.cell(5).toDate();
        l.estoque = stock;
        out.push_back(l);
    });
    return out;
}

void ComposeExpiry(TicketBuffer &text, const std::vector<ExpiryLine> &lines) {
    const QString rule(38, u'=');
    AddTitleAndCompany(text, QStringLiteral("Produtos com validade vencida"), 29);
    // The text lines are 38 characters wide to match the rule: code/name padded to 22, the
    // 8-character date, and the stock right-aligned in 8.
    text.add(rule);
    text.add(QStringLiteral("Codigo/Produto        Validade Estoque"));
    text.add(rule);
    for (const ExpiryLine &l : lines)
        text.add(PadRight(l.codigo + QLatin1Char('/') + l.nome, 22) + Short(l.validade) +
                 PadLeftNumber(QStringLiteral("0.##"), 8, l.estoque));
    text.add(rule);
}

report::Form<ExpiryLine> ExpiryPages(const report::Company &company) {
    using namespace report;
    Form<ExpiryLine> f;
    Columns<ExpiryLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 25, &ExpiryLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 70, &ExpiryLine::nome);
    c.add(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 22, &ExpiryLine::fornecedor);
    c.add(QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 22, &ExpiryLine::validade,
          QStringLiteral("dd/MM/yy"));
    c.add(QStringLiteral("ESTOQUE"), QStringLiteral("Estoque"), 22, &ExpiryLine::estoque, QStringLiteral("0.##"));
    c.data(QStringLiteral("CLASSE"), &ExpiryLine::classe);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Relatório produtos com validade vencida");
    d.pageHeader = CompanyHeader(d, company, QString());
    c.apply(d);
    // The group header prints the joined code-and-name text of CLASSE in one wide field.
    d.groups = {Group{QStringLiteral("CLASSE"),
                      Band{6, {Text({0, 1, 32, 4}, QStringLiteral("CENTRO DE CUSTO : "), Align::Left, Bold()),
                               Field({33, 1, 100, 4}, QStringLiteral("CLASSE"), Align::Left, Bold())}},
                      Band{}}};
    return f;
}

// ---- issues by supplier and by cost centre -----------------------------------

std::vector<SupplierLine> SupplierLines(fb::Attachment &att, int supplier, const QDate &from, const QDate &to,
                                        const ProgressFn &progress) {
    // One aggregated query. The join drops ledger rows whose code is not in PRODUTOS. When a code
    // repeats in PRODUTOS, max() picks one name, unit and cost; ENTRADA and SAIDA are summed over
    // the matched rows.
    const fb::Result r = ReadRows(
        att,
        QStringLiteral("select fic.codigo, max(pd.nome), max(pd.unidade), max(pd.custo), "
                       "sum(fic.entrada), sum(fic.saida) "
                       "from estfic fic join produtos pd on pd.codigo = fic.codigo "
                       "where pd.fornecedor = ? and fic.data between ? and ? "
                       "group by fic.codigo order by fic.codigo"),
        {supplier, from, to});
    std::vector<SupplierLine> out;
    out.reserve(std::size_t(r.rows.size()));
    EachRow(r, progress, [&](const fb::Row &row) {
        SupplierLine l;
        l.codigo = row.cell(0).toString();
        // The supplier code is padded to 5 digits; for example, 42 reads "00042".
        l.fornecedor = QString::number(supplier).rightJustified(5, u'0');
        l.nome = row.cell(1).toString();
        l.unidade = row.cell(2).toString();
        l.custo = fb::MoneyOf(row.cell(3));
        l.entrada = Quantity(row.cell(4));
        l.saida = Quantity(row.cell(5));
        // The total is the cost times the entries, not the exits.
        l.total = l.custo.times(l.entrada);
        out.push_back(l);
    });
    return out;
}

report::Form<SupplierLine> SupplierPages(const report::Company &company, const QString &supplier,
                                         const QDate &from, const QDate &to) {
    using namespace report;
    Form<SupplierLine> f;
    Columns<SupplierLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 22, &SupplierLine::codigo);
    c.add(QStringLiteral("FORN"), QStringLiteral("FORN"), 12, &SupplierLine::fornecedor);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 60, ColumnType::Text,
          [](const SupplierLine &l) { return QVariant((l.nome + QLatin1Char(' ')).left(35)); });
    c.add(QStringLiteral("SAIDAS"), QStringLiteral("SAIDAS"), 20, &SupplierLine::saida, QStringLiteral("##,##0.0"));
    c.add(QStringLiteral("ENTRADAS"), QStringLiteral("ENTRADAS"), 20, &SupplierLine::entrada,
          QStringLiteral("##,##0.0"));
    c.add(QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 20, &SupplierLine::custo, QStringLiteral("##,##0.00"));
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 24, &SupplierLine::total, QStringLiteral("##,##0.00"));
    // Every line in one group, the supplier's.
    c.data(QStringLiteral("CLASSE"), ColumnType::Text, [](const SupplierLine &) { return QVariant(QString()); });
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Balanço");
    d.paper = Paper::A4;
    // The subtitle carries the chosen list entry as typed and the period.
    d.pageHeader = CompanyHeader(d, company,
                                 QStringLiteral("FORNECEDOR ") + supplier + QStringLiteral("   PERIODO ") +
                                     Short(from) + QStringLiteral(" A ") + Short(to));
    c.apply(d);
    // The one group prints the "FORNECEDOR" caption, then its TOTAL sum; the summary repeats the
    // sum as TOTAL GERAL.
    d.groups = {Group{QStringLiteral("CLASSE"),
                      Band{6, {Text({0, 1, 40, 4}, QStringLiteral("FORNECEDOR"), Align::Left, Bold())}},
                      c.totals(Total::Group, QStringLiteral("TOTAL "), {QStringLiteral("TOTAL")})}};
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL GERAL"), {QStringLiteral("TOTAL")});
    return f;
}

CostCentreReport CostCentreLines(fb::Attachment &att, const QDate &from, const QDate &to, const QString &centre) {
    fb::SnapshotTransaction tra(att, true);
    QString sql = QStringLiteral("select codigo, saida from estfic where data between ? and ?");
    QVariantList params{from, to};
    if (!centre.isEmpty()) {
        sql += QStringLiteral(" and ccusto = ?");
        // The centre text is converted to a whole number; text that is no number reads 0.
        params << centre.toInt();
    }
    const fb::Result ledger = att.execute(sql + QStringLiteral(" order by id"), params, &tra);
    CostCentreReport report;
    // The count covers the whole period, whatever centre was chosen. count(*) always returns one
    // row, so rows[0] exists; CostCentreNote uses the count.
    report.rowsWithCentre =
        att.execute(QStringLiteral("select count(*) from estfic where data between ? and ? and ccusto is not null"),
                    {from, to}, &tra)
            .rows[0]
            .value(0)
            .toInt();
    const fb::Result products =
        att.execute(QStringLiteral("select codigo, nome, custo, classe from produtos order by classe, nome, id"), {},
                    &tra);
    tra.commit();

    // For each code, the product row that comes first in the classe, nome, id order supplies the
    // name, cost and group.
    QHash<QString, int> productRow;
    for (int i = 0; i < products.rows.size(); ++i)
        if (!productRow.contains(products.rows[i].value(0).toString()))
            productRow.insert(products.rows[i].value(0).toString(), i);
    QHash<QString, std::size_t> lineOf;
    // Ledger rows are folded into one line per code, in order of first appearance; lineOf maps
    // each code to its index in report.lines.
    for (const auto &row : ledger.rows) {
        const QString code = row.value(0).toString();
        const double out = Quantity(row.value(1));
        auto found = lineOf.constFind(code);
        if (found != lineOf.cend()) {
            // The running sum is rounded at every step, so many small exits do not pile up float
            // noise.
            report.lines[*found].saida = catalog::RoundQuantity(report.lines[*found].saida + out);
            continue;
        }
        CostCentreLine l;
        l.codigo = code;
        l.saida = out;
        const auto p = productRow.constFind(code);
        if (p != productRow.cend()) {
            l.nome = products.rows[*p].value(1).toString();
            l.custo = fb::MoneyOf(products.rows[*p].value(2));
            l.classe = products.rows[*p].value(3).toInt();
        } else {
            // An unregistered code keeps the default cost and group 0, so it sorts into the group
            // of code 0.
            l.nome = QStringLiteral("PRODUTO NÃO CADASTRADO");
        }
        lineOf.insert(code, report.lines.size());
        report.lines.push_back(l);
    }
    // Totals are taken after every quantity is summed, so each total uses the full quantity of its
    // line.
    for (CostCentreLine &l : report.lines)
        l.total = l.custo.times(l.saida);
    // Lines are sorted by group and then by name; a tie keeps the order of first appearance in the
    // ledger.
    std::stable_sort(report.lines.begin(), report.lines.end(),
                     [](const CostCentreLine &a, const CostCentreLine &b) {
                         if (a.classe != b.classe)
                             return a.classe < b.classe;
                         return a.nome < b.nome;
                     });
    return report;
}

QString CostCentreNote(const CostCentreReport &report, const QString &centre) {
    // No note when any row of the period carries a centre; otherwise the note depends on whether
    // one centre was asked for.
    if (report.rowsWithCentre > 0)
        return QString();
    return centre.isEmpty()
               ? QStringLiteral("ATENÇÃO: as saídas do estoque deste período não registram centro de custo; "
                                "o relatório mostra as saídas de todos os centros juntas.")
               : QStringLiteral("ATENÇÃO: as saídas do estoque deste período não registram centro de custo; "
                                "não há como separar as saídas do centro escolhido.");
}

report::Form<CostCentreLine> CostCentrePages(const report::Company &company, const QString &period,
                                             const QString &centre, const QString &note) {
    using namespace report;
    Form<CostCentreLine> f;
    Columns<CostCentreLine> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 25, &CostCentreLine::codigo);
    c.add(QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), 80, &CostCentreLine::nome);
    c.add(QStringLiteral("SAIDAS"), QStringLiteral("SAIDAS"), 25, &CostCentreLine::saida, QStringLiteral("##,##0.0"));
    c.add(QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 25, &CostCentreLine::custo, QStringLiteral("##,##0.00"));
    c.add(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 32.9, &CostCentreLine::total, QStringLiteral("##,##0.00"));
    c.data(QStringLiteral("CLASSE"), &CostCentreLine::classe);
    Definition &d = f.definition;
    d.title = QStringLiteral("Controle de Estoque - Centro de Custo");
    d.pageHeader = CompanyHeader(d, company, period);
    // Extra lines are added at the old bottom of the header: the caption, the chosen centre entry,
    // and the period. The header grows 5 mm for them, and 5 more for the note when there is one.
    const double bottom = d.pageHeader.heightMm;
    d.pageHeader.items.push_back(Text({0, bottom, 40, 4}, QStringLiteral("CENTRO DE CUSTO"), Align::Left, Bold()));
    d.pageHeader.items.push_back(Text({42, bottom, 60, 4}, centre, Align::Left));
    d.pageHeader.items.push_back(Text({104, bottom, d.bodyWidthMm() - 104, 4}, period, Align::Left));
    d.pageHeader.heightMm += 5;
    if (!note.isEmpty()) {
        d.pageHeader.items.push_back(Text({0, d.pageHeader.heightMm, d.bodyWidthMm(), 4}, note, Align::Left, Bold()));
        d.pageHeader.heightMm += 5;
    }
    c.apply(d);
    // Each group's footer, labelled TOTAL GERAL, sums TOTAL for that group; there is no report
    // summary.
    d.groups = {Group{QStringLiteral("CLASSE"), GroupHeader(QStringLiteral("GRUPO/FAMILIA : "), false),
                      c.totals(Total::Group, QStringLiteral("TOTAL GERAL"), {QStringLiteral("TOTAL")})}};
    return f;
}

} // namespace reports

using namespace reports;

namespace {

const FilterSpec kGroups4{QStringLiteral("select * from tipos order by codigo"), QStringLiteral("CODIGO"),
                          QStringLiteral("NOME"), QStringLiteral("0000 - Todos"), 4, QStringLiteral(" - ")};

// Relabels the return button and its tip.
void Retorna(ReportFrame *w) {
    w->BitBtn3->setText(QStringLiteral("&Retorna"));
    w->BitBtn3->setToolTip(QStringLiteral("Retornar ao menu principal"));
}

// The job of a list asked for one group (0: every group): its lines and its pages.
template <class Line>
ReportJob<Line> GroupJob(int group, std::vector<Line> (*lines)(fb::Attachment &, int),
                         report::Form<Line> (*pages)(const report::Company &)) {
    ReportJob<Line> job;
    // The group is captured by value, so the job does not depend on the list after Build(). The
    // progress callback is ignored.
    job.read = [group, lines](fb::Attachment &att, const ProgressFn &) { return lines(att, group); };
    job.pages = pages;
    return job;
}

// Dates a calendar pair holds; a window's refusal when one is unreadable.
bool ReadPeriod(const DateRange &r, QDate &from, QDate &to) {
    from = r.from();
    to = r.to();
    if (from.isValid() && to.isValid())
        return true;
    // One warning serves either date being unreadable; the caller then returns without running the
    // job.
    msg::Warn(QStringLiteral("Data informada errada"));
    return false;
}

} // namespace

TFormBalMen::TFormBalMen(QWidget *parent)
    : ReportFrame(parent, "FormBalMen", QStringLiteral("Balancete Mensal"), QStringLiteral("Balança Mensal do Estoque"),
                  QSize(560, 330)) {
    ComboBox1 = AddFilterList(QStringLiteral("Grupo / Família"), 12, "ComboBox1", NamedList::Groups);
    Periodo = AddDateCalendars(QStringLiteral("Periodo "), 52, "MaskEdit1", "MaskEdit2");
    // The tips use "\r" between lines.
    const QString hint = QStringLiteral("Informar o periodo em que o sistema deva\rGerar o balancete, pode ser de "
                                        "qualquer\rperiodo");
    Periodo.fromField->setToolTip(hint);
    Periodo.toField->setToolTip(hint);
    RadioGroup1 = AddOutputOption(92, QStringLiteral("Impressora"), QStringLiteral("Video/Impressora"));
    RadioGroup1.group->setTitle(QStringLiteral("Opção"));
    // The preview is the default output; item 0 prints at once.
    RadioGroup1.item1->setChecked(true);
    MakeLabel(Panel1, "Label4", QStringLiteral("Esse relatório pode demorar um pouco a sua emissão"),
              QRect(12, 152, Panel1->width() - 24, 20));
    ChainEnter({Periodo.fromField, Periodo.toField});
    closeAfterBuild = true;
}

void TFormBalMen::Build() {
    QDate from, to;
    if (!ReadPeriod(Periodo, from, to))
        return;
    const int group = ComboBox1.code();
    ReportJob<BalanceLine> job;
    job.read = [group, from, to](fb::Attachment &att, const ProgressFn &) {
        return BalanceLines(att, group, from, to);
    };
    job.pages = [](const report::Company &company) { return BalancePages(company); };
    job.pageOutput = RadioGroup1.itemIndex() == 0 ? PageOutput::PrintNow : PageOutput::Preview;
    Run(job);
}

TFormEstMin::TFormEstMin(QWidget *parent)
    : ReportFrame(parent, "FormEstMin", QStringLiteral("Estoque Minimo"), QStringLiteral("Estoque Minimo"),
                  QSize(520, 200)) {
    ComboBox1 = AddFilterList(QStringLiteral("Centro de Custo"), 12, "ComboBox1", kGroups4);
    // Takes no part in the listing.
    DateTimePicker1 = AddDateCalendar(QStringLiteral("Data"), 52, "DateTimePicker1");
    ChainEnter({DateTimePicker1});
    closeAfterBuild = true;
}

void TFormEstMin::Build() { Run(GroupJob(ComboBox1.code(), MinimumLines, MinimumPages)); }

namespace {
// "Nota Fiscal N": text that is no whole number means all invoices.
int InvoiceOf(const QLineEdit *e) {
    // Text that is no whole number, such as "" or "12a", gives 0. Any number that parses, a
    // negative one included, is used as the invoice filter.
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

TFormEntrada::TFormEntrada(QWidget *parent)
    : ReportFrame(parent, "FormEntrada", QStringLiteral("Listagem de Entrada no Estoque"),
                  QStringLiteral("Listagem de Entrada no Estoque"), QSize(520, 240)) {
    Edit1 = AddField(QStringLiteral("Nota Fiscal N"), 12, "Edit1", 120);
    Edit1->setPlaceholderText(QStringLiteral("(p/todas nf, não informar)"));
    Periodo = AddDateCalendars(QStringLiteral("Periodo "), 52, "MaskEdit1", "MaskEdit2");
    ChainEnter({Edit1, Periodo.fromField, Periodo.toField});
    closeAfterBuild = true;
}

void TFormEntrada::Build() {
    QDate from, to;
    if (!ReadPeriod(Periodo, from, to))
        return;
    const int invoice = InvoiceOf(Edit1);
    ReportJob<LedgerLine> job;
    job.read = [from, to, invoice](fb::Attachment &att, const ProgressFn &) {
        return EntryLines(att, from, to, invoice);
    };
    // The pages take the same period and invoice as the read, so the header describes what was
    // listed.
    job.pages = [from, to, invoice](const report::Company &c) { return EntryPages(c, from, to, invoice); };
    Run(job);
}

TFormRelSai::TFormRelSai(QWidget *parent)
    : ReportFrame(parent, "FormRelSai", QStringLiteral("Relatório de Saida do Estoque"),
                  QStringLiteral("Relatório de Saida do Estoque"), QSize(520, 280)) {
    Edit1 = AddField(QStringLiteral("Nota Fiscal N"), 12, "Edit1", 120);
    Edit1->setPlaceholderText(QStringLiteral("(p/todas nf, não informar)"));
    Edit2 = AddField(QStringLiteral("Cod Produto"), 52, "Edit2", 160);
    Edit2->setMaxLength(catalog::kProductCodeLength);
    Edit2->setPlaceholderText(QStringLiteral("(p/todos Cod, não informar)"));
    Periodo = AddDateCalendars(QStringLiteral("Periodo "), 92, "MaskEdit1", "MaskEdit2");
    ChainEnter({Edit1, Edit2, Periodo.fromField, Periodo.toField});
    closeAfterBuild = true;
}

void TFormRelSai::Build() {
    QDate from, to;
    if (!ReadPeriod(Periodo, from, to))
        return;
    const int invoice = InvoiceOf(Edit1);
    // Trimmed; an empty code means every product.
    const QString product = Edit2->text().trimmed();
    ReportJob<LedgerLine> job;
    job.read = [from, to, invoice, product](fb::Attachment &att, const ProgressFn &) {
        return ExitLines(att, from, to, invoice, product);
    };
    // The exit pages' header shows only the period, whatever invoice or product was asked for.
    job.pages = [from, to](const report::Company &c) { return ExitPages(c, from, to); };
    Run(job);
}

TFormVenda::TFormVenda(QWidget *parent)
    : ReportFrame(parent, "FormVenda", QStringLiteral("Tabela de Venda"), QStringLiteral("Tabela de Venda"),
                  QSize(520, 200)) {
    ComboBox1 = AddFilterList(QStringLiteral("Centro de Custo"), 12, "ComboBox1", kGroups4);
    Retorna(this);
    closeAfterBuild = true;
}

void TFormVenda::Build() { Run(GroupJob(ComboBox1.code(), PriceLines, PricePages)); }

TFormListGeral::TFormListGeral(QWidget *parent)
    : ReportFrame(parent, "FormListGeral", QStringLiteral("Listagem Geral dos Produtos"),
                  QStringLiteral("Listagem de Produtos"), QSize(520, 200)) {
    ComboBox1 = AddFilterList(QStringLiteral("Grupo / Família"), 12, "ComboBox1", kGroups4);
    Retorna(this);
    closeAfterBuild = true;
}

void TFormListGeral::Build() { Run(GroupJob(ComboBox1.code(), ProductListLines, ProductListPages)); }

TFormDatValid::TFormDatValid(QWidget *parent)
    : ReportFrame(parent, "FormDatValid", QStringLiteral("Relatório de Produto por data de validade"),
                  QStringLiteral("Produtos por validade"), QSize(520, 240)) {
    MaskEdit1 = AddDateCalendars(QStringLiteral("Data para verificação"), 12, "MaskEdit1", "MaskEdit2");
    MaskEdit1.fromField->setDate(QDate::currentDate());
    // Only the first field of the pair is used as the checked date; the second is hidden.
    MaskEdit1.toField->hide();
    RadioGroup2 = AddOutputOption(52, QStringLiteral("Mini Impressora"), QStringLiteral("Normal Papel A4"));
    BitBtn3->setText(QStringLiteral("&Retornar"));
    closeAfterBuild = true;
}

void TFormDatValid::Build() {
    const QDate date = MaskEdit1.from();
    if (!date.isValid()) {
        msg::Warn(QStringLiteral("Data informada errada"));
        return;
    }
    ReportJob<ExpiryLine> job;
    job.read = [date](fb::Attachment &att, const ProgressFn &progress) { return ExpiryLines(att, date, progress); };
    job.pages = [](const report::Company &company) { return ExpiryPages(company); };
    job.text = [](TicketBuffer &text, const std::vector<ExpiryLine> &lines) { ComposeExpiry(text, lines); };
    // Item 1 (A4) uses the page layout; item 0 uses the text layout, shown in the preview.
    job.usePages = RadioGroup2.itemIndex() == 1;
    job.route = TextRoute::Preview;
    job.progressBar = true;
    Run(job);
}

TFormEstFor::TFormEstFor(QWidget *parent)
    : ReportFrame(parent, "FormEstFor", QStringLiteral("Relatório por Fornecedor"),
                  QStringLiteral("Relatório por Fornecedor"), QSize(560, 260)) {
    Periodo = AddDateCalendars(QStringLiteral("Periodo "), 12, "MaskEdit1", "MaskEdit2");
    const QString hint = QStringLiteral("Informar o periodo em que o sistema deva\rGerar o balancete, pode ser de "
                                        "qualquer\rperiodo");
    Periodo.fromField->setToolTip(hint);
    Periodo.toField->setToolTip(hint);
    ComboBox1 = AddFilterList(QStringLiteral("Fornecedores"), 52, "ComboBox1",
                              FilterSpec{QStringLiteral("select codigo, nome from fornecedor order by codigo"),
                                         QStringLiteral("CODIGO"), QStringLiteral("NOME"), QString(), 5,
                                         QStringLiteral(" - ")});
    // The empty first entry is removed, so the list holds only suppliers and starts on the first
    // one.
    ComboBox1.combo->removeItem(0);  // no "Todos": one supplier at a time
    ComboBox1.combo->setCurrentIndex(0);
    CentroCusto = Child<QPushButton>(Panel1, "CentroCusto", QRect(12, 92, 240, 30));
    CentroCusto->setText(QStringLiteral("Saídas por Centro de Custo"));
    // Opens the cost-centre window as a modal child of this one.
    connect(CentroCusto, &QPushButton::clicked, this, [this] {
        TFormBalCen form(this);
        form.exec();
    });
    ChainEnter({ComboBox1.combo});
    Retorna(this);
    closeAfterBuild = true;
}

void TFormEstFor::Build() {
    QDate from, to;
    if (!ReadPeriod(Periodo, from, to))
        return;
    // With no supplier in the list, Build() does nothing.
    if (ComboBox1.combo->count() == 0)
        return;
    const QString choice = ComboBox1.text();
    // The supplier code is the first 5 characters of the entry; for example, "00042 - name" gives
    // 42.
    const int supplier = choice.left(5).trimmed().toInt();
    ReportJob<SupplierLine> job;
    job.read = [supplier, from, to](fb::Attachment &att, const ProgressFn &progress) {
        return SupplierLines(att, supplier, from, to, progress);
    };
    job.pages = [choice, from, to](const report::Company &c) { return SupplierPages(c, choice, from, to); };
    job.progressBar = true;
    Run(job);
}

TFormBalCen::TFormBalCen(QWidget *parent)
    : ReportFrame(parent, "FormBalCen", QStringLiteral("Relatorio por Centro de Custo (Saida)"),
                  QStringLiteral("Relatorio por Centro de Custo (Saida)"), QSize(560, 220)) {
    Periodo = AddDateCalendars(QStringLiteral("Periodo"), 12, "MaskEdit1", "MaskEdit2");
    ComboBox1 = AddFilterList(QStringLiteral("Centro de Custo"), 52, "ComboBox1",
                              FilterSpec{QStringLiteral("select codigo, genero from genero order by id"),
                                         QStringLiteral("CODIGO"), QStringLiteral("GENERO"), QString(), 4,
                                         QStringLiteral("  -  ")});
    ComboBox1.combo->removeItem(0);
    ComboBox1.combo->setCurrentIndex(0);
    ChainEnter({Periodo.fromField, Periodo.toField, ComboBox1.combo});
    Retorna(this);
}

void TFormBalCen::Build() {
    const QDate from = Periodo.from(), to = Periodo.to();
    // Unreadable dates end Build() with no message.
    if (!from.isValid() || !to.isValid())
        return;
    const QString choice = ComboBox1.combo->count() ? ComboBox1.text() : QString();
    // The first 4 characters of the entry, trimmed, are the centre; an empty list gives an empty
    // centre, which means all centres.
    const QString centre = choice.left(4).trimmed();
    const QString period = QStringLiteral("Periodo de ") + Short(from) + QStringLiteral(" a ") + Short(to);
    // The note is shared by both callbacks: read fills it and pages prints it, so pages must run
    // after read.
    std::shared_ptr<QString> note = std::make_shared<QString>();
    ReportJob<CostCentreLine> job;
    job.read = [from, to, centre, note](fb::Attachment &att, const ProgressFn &) {
        CostCentreReport r = CostCentreLines(att, from, to, centre);
        *note = CostCentreNote(r, centre);
        return r.lines;
    };
    job.pages = [period, choice, note](const report::Company &c) { return CostCentrePages(c, period, choice, *note); };
    Run(job);
}
