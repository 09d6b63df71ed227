#include "catalog/StockLedger.h"

#include <cmath>

namespace catalog {

namespace {

double Number(const QVariant &v) { return v.isNull() || !v.isValid() ? 0.0 : v.toDouble(); }
int Whole(const QVariant &v) { return v.isNull() || !v.isValid() ? 0 : v.toInt(); }
bool Present(const QVariant &v) { return v.isValid() && !v.isNull(); }

const QString kRowColumns = QStringLiteral(
    "select id, codigo, data, historico, entrada, saida, valor, nfiscal, pedido, ccusto, caixa, terminal, "
    "vendedor, cliente from estfic ");

StockRow ReadRow(const QVector<QVariant> &r) {
    StockRow row;
    row.id = Whole(r[0]);
    row.code = r[1].toString();
    row.date = r[2].toDate();
    row.history = r[3].toString();
    row.entrada = RoundQuantity(Number(r[4]));
    row.saida = RoundQuantity(Number(r[5]));
    row.valor = Money::fromDouble(Number(r[6]));
    row.nfiscal = Whole(r[7]);
    row.pedido = Whole(r[8]);
    row.ccusto = Whole(r[9]);
    row.caixa = Whole(r[10]);
    row.kind = ClassifyStockRow(r[7], r[8], r[10], r[11], r[12], r[13], row.history, row.entrada);
    return row;
}

double Difference(const fb::Result &r) {
    return r.rows.isEmpty() ? 0.0 : RoundQuantity(Number(r.rows[0][0]) - Number(r.rows[0][1]));
}

} // namespace

StockRowKind ClassifyStockRow(const QVariant &nfiscal, const QVariant &pedido, const QVariant &caixa,
                              const QVariant &terminal, const QVariant &vendedor, const QVariant &cliente,
                              const QString &history, double entrada) {
    if (Present(pedido) || Present(caixa) || Present(terminal) || Present(vendedor) || Present(cliente))
        return StockRowKind::SaleLine;
    if (Present(nfiscal))
        return StockRowKind::InvoiceLine;
    if (history == kInitialStockHistory)
        return StockRowKind::InitialStock;
    return entrada != 0.0 ? StockRowKind::ManualEntry : StockRowKind::ManualExit;
}

double RoundQuantity(double quantity) {
    const double r = std::round(quantity * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

double CurrentStock(fb::Attachment &att, const QString &code, fb::Transaction *tra) {
    return Difference(
        att.execute(QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ?"), {code}, tra));
}

QHash<QString, double> CurrentStocks(fb::Attachment &att, fb::Transaction *tra) {
    const fb::Result r = att.execute(
        QStringLiteral("select codigo, sum(entrada), sum(saida) from estfic group by codigo"), {}, tra);
    QHash<QString, double> stocks;
    stocks.reserve(r.rows.size());
    for (const auto &row : r.rows)
        stocks.insert(row[0].toString(), RoundQuantity(Number(row[1]) - Number(row[2])));
    return stocks;
}

QHash<QString, double> CurrentStocks(fb::Attachment &att, const QStringList &codes, fb::Transaction *tra) {
    QHash<QString, double> all = CurrentStocks(att, tra);
    QHash<QString, double> stocks;
    stocks.reserve(codes.size());
    for (const QString &code : codes)
        stocks.insert(code, all.value(code, 0.0));
    return stocks;
}

// A product's rows are found through the code index alone: "data + 0" keeps
// the date index out of the plan, which otherwise ANDs a whole period of
// every product's rows into the search when the index statistics are those
// of an empty table (as on a database made by the program).
double StockBefore(fb::Attachment &att, const QString &code, const QDate &date, fb::Transaction *tra) {
    return Difference(att.execute(
        QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ? and data + 0 < ?"), {code, date},
        tra));
}

QVector<StockRow> Movements(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to,
                            fb::Transaction *tra) {
    const fb::Result r = att.execute(
        kRowColumns + QStringLiteral("where codigo = ? and data + 0 between ? and ? order by data, id"),
        {code, from, to}, tra);
    QVector<StockRow> rows;
    rows.reserve(r.rows.size());
    for (const auto &row : r.rows)
        rows.push_back(ReadRow(row));
    return rows;
}

StockRow MovementById(fb::Attachment &att, int id, fb::Transaction *tra) {
    const fb::Result r = att.execute(kRowColumns + QStringLiteral("where id = ?"), {id}, tra);
    if (r.rows.isEmpty())
        return {};
    StockRow row = ReadRow(r.rows[0]);
    return row;
}

} // namespace catalog
