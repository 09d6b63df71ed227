#include "reports/BestSellers.h"

#include "platform/Rows.h"
#include "reportkit/ReportText.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace reports {

namespace {
using fb::MoneyOf;
} // namespace

QVector<RankRow> BestSellerRows(fb::Attachment &att, const QDate &from, const QDate &to, int waiter,
                                const ProgressFn &progress) {
    // Summed first, then named: the products are looked up once each. The
    // code is grouped through an expression, so that the rows are sorted
    // instead of the whole ledger walked through the code index; coalesce
    // hands the code over as it is, where a concatenation copies it. The
    // period's rows are found through the date index alone and their sale
    // number checked on them: "nfiscal + 0" keeps the sale-number index out,
    // which for "> 0" would walk every sale row of the ledger, whatever the
    // period, and cost what the whole ledger holds.
    QString inner = QStringLiteral(
        "select coalesce(codigo, null) as codigo, sum(saida) as total_saida, "
        "sum(cast(saida * valor as numeric(18, 2))) as total from estfic "
        "where data between ? and ? and nfiscal + 0 > 0 and saida > 0");
    QVariantList params{from, to};
    if (waiter != 0) {
        inner += QStringLiteral(" and vendedor = ?");
        params << waiter;
    }
    inner += QStringLiteral(" group by 1");
    const QString sql = QStringLiteral("select a.codigo, p.nome, a.total_saida, a.total from (") + inner +
                        QStringLiteral(") a left join produtos p on p.codigo = a.codigo order by 3 desc, 1");
    const fb::Result r = ReadRows(att, sql, params);
    QVector<RankRow> out;
    out.reserve(r.rows.size());
    EachRow(r, progress, [&out](const fb::Row &row) {
        RankRow x;
        x.codigo = row.cell(0).toString();
        x.nome = row.cell(1).toString();
        x.quantity = row.cell(2).toDouble();
        x.total = MoneyOf(row.cell(3));
        out.append(x);
    });
    return out;
}

QVector<RankRow> KitRows(fb::Attachment &att, const QDate &from, const QDate &to, const ProgressFn &progress) {
    // The kit rows are the ledger rows without a product code: found through
    // the (code, date) index (null or blank: the database compares a code
    // without its trailing blanks, so "= ''" holds for a code of blanks, as a
    // trimmed one would, and can use the index where trim() cannot), so the
    // period's kit rows alone are read. "id + 0" sorts those
    // few rows instead of walking the whole ledger in id order.
    const fb::Result r = ReadRows(
        att,
        QStringLiteral("select historico, data, saida, cast(saida * valor as numeric(18, 2)) from estfic "
                       "where data between ? and ? and saida <> 0 and (codigo is null or codigo = '') "
                       "order by id + 0"),
        {from, to});
    QVector<RankRow> out;
    QHash<QString, int> at;
    EachRow(r, progress, [&](const fb::Row &row) {
        const QString name = row.cell(0).toString();
        const auto found = at.constFind(name);
        if (found == at.constEnd()) {
            at.insert(name, int(out.size()));
            RankRow x;
            x.nome = name;
            x.data = row.cell(1).toDate();
            x.quantity = row.cell(2).toDouble();
            x.total = MoneyOf(row.cell(3));
            out.append(x);
        } else {
            RankRow &x = out[*found];
            x.quantity += row.cell(2).toDouble();
            x.total += MoneyOf(row.cell(3));
        }
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const RankRow &a, const RankRow &b) { return a.quantity > b.quantity; });
    return out;
}

namespace {

report::Definition RankPages(const QString &title, const report::Company &company, const QString &period,
                             bool kits) {
    using namespace report;
    Definition d;
    d.title = title;
    d.paper = Paper::Letter;
    d.columns = {{QStringLiteral("CODIGO")},
                 {QStringLiteral("NOME")},
                 {QStringLiteral("DATA"), ColumnType::Date, QStringLiteral("dd/MM/yy")},
                 {QStringLiteral("QUAN"), ColumnType::Quantity, kits ? QStringLiteral("##,##0.0")
                                                                     : QStringLiteral("##,##0.0##")},
                 {QStringLiteral("MEDIO"), ColumnType::Money, QStringLiteral("##,##0.00")},
                 {QStringLiteral("TOTAL"), ColumnType::Money, QStringLiteral("##,##0.00")}};
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("PERIODO DE ") + period);
    const double w = d.bodyWidthMm();
    const Font bold{QStringLiteral("Arial"), 8, true};
    const Font plain{QStringLiteral("Arial"), 8};
    const QString first = kits ? QStringLiteral("DATA") : QStringLiteral("CODIGO");
    const QString firstColumn = kits ? QStringLiteral("DATA") : QStringLiteral("CODIGO");
    d.columnHeader = {7,
                      {Text({0, 1, 26, 4}, first, Align::Left, bold),
                       Text({28, 1, 90, 4}, QStringLiteral("PRODUTO"), Align::Left, bold),
                       Text({120, 1, 22, 4}, QStringLiteral("Saidas"), Align::Right, bold),
                       Text({144, 1, 24, 4}, QStringLiteral("Valor/medio"), Align::Right, bold),
                       Text({170, 1, 25, 4}, QStringLiteral("Total"), Align::Right, bold), HLine(0, 6, w)}};
    d.detail = {5,
                {Field({0, 0.5, 26, 4}, firstColumn, Align::Left, plain),
                 Field({28, 0.5, 90, 4}, QStringLiteral("NOME"), Align::Left, plain),
                 Field({120, 0.5, 22, 4}, QStringLiteral("QUAN"), Align::Right, plain),
                 Field({144, 0.5, 24, 4}, QStringLiteral("MEDIO"), Align::Right, plain),
                 Field({170, 0.5, 25, 4}, QStringLiteral("TOTAL"), Align::Right, plain)}};
    d.summary = {8, {HLine(0, 0.5, w), ReportTotal({170, 2, 25, 4}, QStringLiteral("TOTAL"), Align::Right, bold)}};
    return d;
}

} // namespace

report::Definition BestSellerPages(const report::Company &company, const QString &period) {
    return RankPages(QStringLiteral("Controle de Estoque - Relatorio de Saidas"), company, period, false);
}

report::Definition KitPages(const report::Company &company, const QString &period) {
    return RankPages(QStringLiteral("Controle de Estoque - Kits Vendidos "), company, period, true);
}

report::Rows RankPageRows(const QVector<RankRow> &rows) {
    report::Rows out;
    out.reserve(rows.size());
    for (const RankRow &r : rows) {
        // The mean value: the amount over the quantity, below zero as well
        // (kits returned); 0 when the quantity is 0 at the ledger's three
        // decimals.
        const bool none = std::round(r.quantity * 1000.0) == 0.0;
        const Money mean = none ? Money() : Money::fromDouble(r.total.toDouble() / r.quantity);
        out.push_back({r.codigo, r.nome, r.data, r.quantity, report::MoneyCell(mean), report::MoneyCell(r.total)});
    }
    return out;
}

} // namespace reports
