/*
 * Builds the "Apura Resultado" page report. ResultRows sums the ledger's sale rows per product in
 * one query and turns each product into a ResultRow held in centavos. ResultPages lays out a
 * definition grouped on CLASSE, with group totals and report totals. ResultPageRows flattens the
 * rows into seven cells in the order of the definition's columns. A caller reads the rows, builds
 * the definition from the company block, and hands both to the preview.
 */
#include "reports/ResultReport.h"

#include "platform/Rows.h"
#include "reportkit/ReportText.h"

#include <algorithm>

namespace reports {

namespace {
using fb::MoneyOf;
} // namespace

QVector<ResultRow> ResultRows(fb::Attachment &att, int firstCash, int lastCash, int waiter) {
    // Per product: the sums, and the first sale row (lowest ID) for the cost
    // and the history.
    QString inner = QStringLiteral(
        "select coalesce(codigo, null) as codigo, sum(saida) as quant, sum(cast(valor * saida as numeric(18, 2))) as venda, "
        "min(id) as primeiro from estfic "
        "where caixa between ? and ? and nfiscal <> 0 and vend is null and trim(codigo) <> ''");
    // The two cash numbers fill the two placeholders of "between" in order. The waiter is appended
    // only together with its own clause, so the placeholders and the parameters stay in step.
    QVariantList params{firstCash, lastCash};
    // Waiter 0 adds no clause, which lists the sales of every waiter.
    if (waiter != 0) {
        inner += QStringLiteral(" and vendedor = ?");
        params << waiter;
    }
    // Grouping on an expression sorts the rows instead of walking the code
    // index over the whole ledger; coalesce hands the code over as it is,
    // where a concatenation copies it.
    inner += QStringLiteral(" group by 1");
    // The outer query joins the first sale row back by ID to read its cost and history. It
    // left-joins the product, so a code missing from PRODUTOS still gives a line. Ordering by
    // a.primeiro puts products in first-sale order, and the stable sort below keeps that order.
    const QString sql = QStringLiteral(
        "select a.codigo, a.quant, a.venda, f.custo, f.historico, p.nome, p.custo, p.classe, p.id "
        "from (") + inner + QStringLiteral(") a join estfic f on f.id = a.primeiro "
        "left join produtos p on p.codigo = a.codigo order by a.primeiro");
    const fb::Result r = ReadRows(att, sql, params);
    QVector<ResultRow> out;
    out.reserve(r.rows.size());
    for (const auto &row : r.rows) {
        // p.id is non-null only when the product join matched. It chooses between the product name
        // and the ledger history, and decides whether a group code is read at all.
        const bool exists = !row.value(8).isNull();
        ResultRow x;
        x.codigo = row.value(0).toString().trimmed();
        x.quantity = row.value(1).toDouble();
        x.sales = MoneyOf(row.value(2));
        const double firstCost = row.value(3).toDouble();
        // A first sale row whose cost is zero or null falls back to the product's current cost in
        // column 6.
        x.unitCost = firstCost != 0 ? MoneyOf(row.value(3)) : MoneyOf(row.value(6));
        // Cost is unit cost times the summed quantity, not a sum of per-row costs; for example,
        // unit 2.50 and quantity 3 give 7.50.
        x.cost = x.unitCost.times(x.quantity);
        x.nome = (exists ? row.value(5).toString() : row.value(4).toString()).left(25);
        // The group is written as a whole number. A missing product or a null group gives an empty
        // text, which sorts before every code.
        x.classe = exists && !row.value(7).isNull() ? QString::number(row.value(7).toLongLong()) : QString();
        out.append(x);
    }
    // The comparison is on text, so "10" comes before "2". The stable sort keeps the first-sale
    // order inside each group and leaves each group's rows together for the CLASSE group band.
    std::stable_sort(out.begin(), out.end(), [](const ResultRow &a, const ResultRow &b) { return a.classe < b.classe; });
    return out;
}

report::Definition ResultPages(const report::Company &company, const QString &period, const QString &waiter) {
    using namespace report;
    Definition d;
    d.title = QStringLiteral("Controle de Estoque - Apuração de Resultado");
    d.paper = Paper::A4;
    d.columns = {{QStringLiteral("CLASSE")},
                 {QStringLiteral("CODIGO")},
                 {QStringLiteral("NOME")},
                 {QStringLiteral("QUANT"), ColumnType::Quantity, QStringLiteral("####0.0##")},
                 {QStringLiteral("CUSTO"), ColumnType::Money, QStringLiteral("####0.00")},
                 {QStringLiteral("VENDA"), ColumnType::Money, QStringLiteral("####0.00")},
                 {QStringLiteral("APURADO"), ColumnType::Money, QStringLiteral("####0.00")}};
    // The cash period text and the waiter entry share the subtitle line of the company header.
    d.pageHeader = CompanyHeader(d, company, period + QStringLiteral("    Garçom: ") + waiter);
    const Font bold{QStringLiteral("Arial"), 8, true};
    const Font plain{QStringLiteral("Arial"), 8};
    const double w = d.bodyWidthMm();
    // The column header band is 7 mm high. Each caption uses the same x and width as the detail
    // field printed under it, so the figures line up below their captions.
    d.columnHeader = {7,
                      {Text({0, 1, 14, 4}, QStringLiteral("Data"), Align::Left, bold),
                       Text({16, 1, 80, 4}, QStringLiteral("CODIGO  PRODUTO"), Align::Left, bold),
                       Text({98, 1, 22, 4}, QStringLiteral("Quant Vendas"), Align::Right, bold),
                       Text({122, 1, 22, 4}, QStringLiteral("Custo"), Align::Right, bold),
                       Text({146, 1, 22, 4}, QStringLiteral("Venda"), Align::Right, bold),
                       Text({170, 1, 20, 4}, QStringLiteral("Apurado"), Align::Right, bold), HLine(0, 6, w)}};
    // The group header text is computed for each group from the CLASSE cell of its rows.
    Item caption = Computed({0, 1, 120, 4}, [](const Scope &s) {
        return QStringLiteral("CENTRO DE CUSTO : ") + s.cell(QStringLiteral("CLASSE")).toString();
    }, Align::Left, bold);
    // Makes a right-aligned bold total on the named column at the given x and width. GroupTotal
    // serves the CLASSE footer and ReportTotal serves the summary. The mask replaces the column's
    // own format with a grouped one.
    auto total = [&](double x, double width, const char *column, const char *mask, bool group) {
        Item i = group ? GroupTotal({x, 1, width, 4}, QString::fromLatin1(column), Align::Right, bold)
                       : ReportTotal({x, 1, width, 4}, QString::fromLatin1(column), Align::Right, bold);
        i.format = QString::fromLatin1(mask);
        return i;
    };
    Band footer{7,
                {total(98, 22, "QUANT", "##,##0.0", true), total(122, 22, "CUSTO", "##,##0.00", true),
                 total(146, 22, "VENDA", "##,##0.00", true), total(170, 20, "APURADO", "##,##0.00", true)}};
    d.groups = {Group{QStringLiteral("CLASSE"), {6, {caption}}, footer}};
    d.detail = {5,
                {Field({16, 0.5, 22, 4}, QStringLiteral("CODIGO"), Align::Left, plain),
                 Field({40, 0.5, 56, 4}, QStringLiteral("NOME"), Align::Left, plain),
                 Field({98, 0.5, 22, 4}, QStringLiteral("QUANT"), Align::Right, plain),
                 Field({122, 0.5, 22, 4}, QStringLiteral("CUSTO"), Align::Right, plain),
                 Field({146, 0.5, 22, 4}, QStringLiteral("VENDA"), Align::Right, plain),
                 Field({170, 0.5, 20, 4}, QStringLiteral("APURADO"), Align::Right, plain)}};
    // The summary starts with a rule across the whole body width, followed by the report-wide sums
    // at the same positions as the group footer.
    d.summary = {9,
                 {HLine(0, 0.5, w), total(98, 22, "QUANT", "##,##0.0", false), total(122, 22, "CUSTO", "##,##0.00", false),
                  total(146, 22, "VENDA", "##,##0.00", false), total(170, 20, "APURADO", "##,##0.00", false)}};
    return d;
}

// The cell order must match d.columns: CLASSE, CODIGO, NOME, QUANT, CUSTO, VENDA, APURADO. Money
// goes through MoneyCell and the quantity stays a double.
report::Rows ResultPageRows(const QVector<ResultRow> &rows) {
    report::Rows out;
    out.reserve(rows.size());
    for (const ResultRow &r : rows)
        out.push_back({r.classe, r.codigo, r.nome, r.quantity, report::MoneyCell(r.cost), report::MoneyCell(r.sales),
                       report::MoneyCell(r.result())});
    return out;
}

} // namespace reports
