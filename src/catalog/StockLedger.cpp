#include "catalog/StockLedger.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace catalog {

namespace {

const QString kRowColumns = QStringLiteral(
    "select id, codigo, data, historico, entrada, saida, valor, nfiscal, pedido, ccusto, caixa, terminal, "
    "vendedor, cliente from estfic ");

StockRow ReadRow(const QVector<QVariant> &r) {
    StockRow row;
    row.id = fb::IntOf(r[0]);
    row.code = r[1].toString();
    row.date = r[2].toDate();
    row.history = r[3].toString();
    row.entrada = RoundQuantity(fb::NumberOf(r[4]));
    row.saida = RoundQuantity(fb::NumberOf(r[5]));
    row.valor = fb::MoneyOf(r[6]);
    row.nfiscal = fb::IntOf(r[7]);
    row.pedido = fb::IntOf(r[8]);
    row.ccusto = fb::IntOf(r[9]);
    row.caixa = fb::IntOf(r[10]);
    row.kind = ClassifyStockRow(r[7], r[8], r[10], r[11], r[12], r[13], row.history, row.entrada);
    return row;
}

// A product's rows in the kept totals: its kept sum, the changes since to
// rows at or below the cut, and its rows above the cut; columns e and s.
// Written with the names of the stock-before block's variables; kKeptRows
// is the same with a marker for each (the code, the code, the cut, the code,
// the cut).
const QString kKeptRowsNamed = QStringLiteral(
    "select entrada e, saida s from estsaldo where codigo = :code "
    "union all select entrada, saida from estsaldo_ajuste where codigo = :code and linha <= :cut "
    "union all select entrada, saida from estfic where codigo = :code and id > :cut");
const QString kKeptRows = QString(kKeptRowsNamed).replace(QStringLiteral(":code"), QStringLiteral("?"))
                              .replace(QStringLiteral(":cut"), QStringLiteral("?"));

// A product's stock before `first_day` (the kept totals' cut given), for a
// caller that holds its rows dated first_day..last_day (last_day the day
// before first_day when it holds none), read from the side of the period
// that spans fewer days of the product's rows, as two entries of the
// (CODIGO, DATA) index tell: its first row dated before first_day, and
// whether it has a row dated further after last_day than that one lies
// before first_day. Side 0: entradas and saidas sum its rows before
// first_day (nothing read when there are none). Side 1: they are the kept
// totals less its rows after last_day and its undated ones; the caller
// takes the rows it holds off them.
const QString kStockBeforeBlock = QStringLiteral(
    "execute block (code varchar(30) = ?, first_day date = ?, last_day date = ?, cut bigint = ?)\n"
    "returns (side smallint, entradas numeric(18,3), saidas numeric(18,3))\n"
    "as\n"
    "  declare first_dated date;\n"
    "  declare part_in numeric(18,3);\n"
    "  declare part_out numeric(18,3);\n"
    "begin\n"
    "  side = 0;\n"
    "  entradas = 0;\n"
    "  saidas = 0;\n"
    "  select first 1 data from estfic where codigo = :code and data < :first_day order by codigo, data\n"
    "    into :first_dated;\n"
    "  if (first_dated is null) then begin\n"
    "    suspend;\n"
    "    exit;\n"
    "  end\n"
    "  side = 1;\n"
    "  if (first_day - first_dated < date '9999-12-31' - last_day) then begin\n"
    "    if (exists (select 1 from estfic where codigo = :code\n"
    "                and data > dateadd(:first_day - :first_dated day to :last_day))) then\n"
    "      side = 0;\n"
    "  end\n"
    "  if (side = 0) then\n"
    "    select coalesce(sum(entrada), 0), coalesce(sum(saida), 0) from estfic\n"
    "      where codigo = :code and data < :first_day into :entradas, :saidas;\n"
    "  else begin\n"
    "    select coalesce(sum(e), 0), coalesce(sum(s), 0) from (%1) into :entradas, :saidas;\n"
    "    select coalesce(sum(entrada), 0), coalesce(sum(saida), 0) from estfic\n"
    "      where codigo = :code and data > :last_day into :part_in, :part_out;\n"
    "    entradas = entradas - part_in;\n"
    "    saidas = saidas - part_out;\n"
    "    select coalesce(sum(entrada), 0), coalesce(sum(saida), 0) from estfic\n"
    "      where codigo = :code and data is null into :part_in, :part_out;\n"
    "    entradas = entradas - part_in;\n"
    "    saidas = saidas - part_out;\n"
    "  end\n"
    "  suspend;\n"
    "end")
                                        .arg(kKeptRowsNamed);

double Difference(const fb::Result &r) {
    return r.rows.isEmpty() ? 0.0 : RoundQuantity(fb::NumberOf(r.rows[0][0]) - fb::NumberOf(r.rows[0][1]));
}

// Past this many ledger rows above the cut, reading every product's stock
// makes the kept totals again for the next reads (about two weeks of a busy
// house; reading them costs a few tens of milliseconds).
constexpr qint64 kRebuildAbove = 30000;

// The cut of the kept totals; none when they were never made, or when this
// database has no such tables (not yet upgraded).
std::optional<qint64> Cut(fb::Attachment &att, fb::Transaction &tra) {
    fb::Result r;
    try {
        r = fb::Read(att, QStringLiteral("select ate_id from estsaldo_corte where id = 1"), {}, &tra);
    } catch (const fb::Error &e) {
        // Only a missing table means "no kept totals"; a lost connection is told.
        if (e.kind() != fb::Error::Kind::Other)
            throw;
        return std::nullopt;
    }
    if (r.rows.isEmpty() || r.rows[0][0].isNull())
        return std::nullopt;
    return r.rows[0][0].toLongLong();
}

// Every product's sums straight from the ledger: one pass over the table in
// its stored order and a sort, which on a big ledger is several times faster
// than walking the code index to every row.
QHash<QString, double> LedgerStocks(fb::Attachment &att, fb::Transaction *tra, qint64 *rows = nullptr) {
    const fb::Result r = fb::Read(att,
                                  QStringLiteral("select codigo, sum(entrada), sum(saida), count(*) from estfic "
                                                 "where codigo is not null group by codigo "
                                                 "plan sort (estfic natural)"),
                                  {}, tra);
    QHash<QString, double> stocks;
    stocks.reserve(r.rows.size());
    qint64 count = 0;
    for (const auto &row : r.rows) {
        stocks.insert(row[0].toString(), RoundQuantity(fb::NumberOf(row[1]) - fb::NumberOf(row[2])));
        count += row[3].toLongLong();
    }
    if (rows)
        *rows = count;
    return stocks;
}

// Every product's stock from the kept totals, inside a snapshot transaction;
// `tail` gets the number of ledger rows above the cut. None when there are
// no kept totals.
std::optional<QHash<QString, double>> KeptStocks(fb::Attachment &att, fb::Transaction &tra, qint64 &tail) {
    const std::optional<qint64> cut = Cut(att, tra);
    if (!cut)
        return std::nullopt;
    QHash<QString, std::pair<double, double>> sums;
    sums.reserve(4096);
    auto add = [&sums](const fb::Result &r) {
        for (const auto &row : r.rows) {
            std::pair<double, double> &s = sums[row[0].toString()];
            s.first += fb::NumberOf(row[1]);
            s.second += fb::NumberOf(row[2]);
        }
    };
    add(fb::Read(att, QStringLiteral("select codigo, entrada, saida from estsaldo"), {}, &tra));
    add(fb::Read(att, QStringLiteral("select codigo, sum(entrada), sum(saida) from estsaldo_ajuste "
                                "where linha <= ? and codigo is not null group by codigo"),
                 {*cut}, &tra));
    // Grouped on an expression so that the rows above the cut are found
    // through the id index and then sorted, never by walking the whole code
    // index.
    const fb::Result rows =
        fb::Read(att, QStringLiteral("select codigo || '', sum(entrada), sum(saida), count(*) from estfic "
                                "where id > ? and codigo is not null group by codigo || ''"),
                 {*cut}, &tra);
    add(rows);
    tail = 0;
    for (const auto &row : rows.rows)
        tail += row[3].toLongLong();
    QHash<QString, double> stocks;
    stocks.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        stocks.insert(it.key(), RoundQuantity(it->first - it->second));
    return stocks;
}

// A rebuild that could not run (a transaction kept writing) is not tried
// again on the same database for a while: readers do not wait each time.
void RebuildQuietly(fb::Attachment &att) {
    static std::mutex lock;
    static QHash<QString, QDateTime> lastRefused;
    const QString db = att.databaseName();
    {
        std::lock_guard<std::mutex> hold(lock);
        const QDateTime refused = lastRefused.value(db);
        if (refused.isValid() && refused.secsTo(QDateTime::currentDateTimeUtc()) < 600)
            return;
    }
    bool made = false;
    try {
        made = RebuildStockTotals(att, 500);
    } catch (const fb::Error &) {
        // Carries on: the totals stay as they were, exact, only slower to read.
    }
    std::lock_guard<std::mutex> hold(lock);
    if (made)
        lastRefused.remove(db);
    else
        lastRefused.insert(db, QDateTime::currentDateTimeUtc());
}

} // namespace

StockRowKind ClassifyStockRow(const QVariant &nfiscal, const QVariant &pedido, const QVariant &caixa,
                              const QVariant &terminal, const QVariant &vendedor, const QVariant &cliente,
                              const QString &history, double entrada) {
    if (!fb::IsNull(pedido) || !fb::IsNull(caixa) || !fb::IsNull(terminal) || !fb::IsNull(vendedor) ||
        !fb::IsNull(cliente))
        return StockRowKind::SaleLine;
    if (!fb::IsNull(nfiscal))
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
    const QString ledgerSql = QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ?");
    if (tra && !fb::KindOf(tra->serial()).snapshot)
        return Difference(fb::Read(att, ledgerSql, {code}, tra));
    std::optional<fb::SnapshotTransaction> own;
    if (!tra)
        tra = &own.emplace(att, true);
    double stock = 0.0;
    if (const std::optional<qint64> cut = Cut(att, *tra)) {
        stock = Difference(fb::Read(att, QStringLiteral("select sum(e), sum(s) from (%1)").arg(kKeptRows),
                                    {code, code, *cut, code, *cut}, tra));
    } else {
        stock = Difference(fb::Read(att, ledgerSql, {code}, tra));
    }
    if (own)
        own->commit();
    return stock;
}

QHash<QString, double> CurrentStocks(fb::Attachment &att, fb::Transaction *tra) {
    if (tra && !fb::KindOf(tra->serial()).snapshot)
        return LedgerStocks(att, tra);
    std::optional<fb::SnapshotTransaction> own;
    if (!tra)
        tra = &own.emplace(att, true);
    qint64 tail = 0;
    std::optional<QHash<QString, double>> kept = KeptStocks(att, *tra, tail);
    QHash<QString, double> stocks;
    if (kept) {
        stocks = std::move(*kept);
    } else {
        stocks = LedgerStocks(att, tra, &tail);
    }
    if (own)
        own->commit();
    if (tail > kRebuildAbove)
        RebuildQuietly(att);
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

bool RebuildStockTotals(fb::Attachment &att, int waitMs) {
    try {
        fb::Read(att, QStringLiteral("select 1 from estsaldo_corte where id = 1"));
    } catch (const fb::Error &e) {
        if (e.kind() != fb::Error::Kind::Other)
            throw;
        return false;  // a database without the kept totals
    }
    // The newest id given out; every row at or below it was begun by a
    // transaction older than the ones started from here on.
    const qint64 cut = fb::Read(att, QStringLiteral("select gen_id(estfic, 0) from rdb$database")).rows[0][0].toLongLong();
    // Nothing new to take in: the totals stay as they are (still exact).
    const fb::Result current = fb::Read(att, QStringLiteral("select ate_id from estsaldo_corte where id = 1"));
    if (!current.rows.isEmpty() && !current.rows[0][0].isNull() && current.rows[0][0].toLongLong() == cut)
        return true;
    const qint64 mark =
        fb::Read(att, QStringLiteral("select current_transaction from rdb$database")).rows[0][0].toLongLong();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A read of the monitoring tables is frozen for its transaction:
        // each look is a transaction of its own.
        const fb::Result writing = fb::Read(att,
                                            QStringLiteral("select count(*) from mon$transactions "
                                                           "where mon$read_only = 0 and mon$transaction_id < ?"),
                                            {mark});
        if (writing.rows[0][0].toLongLong() == 0)
            break;
        if (waited.elapsed() >= waitMs)
            return false;
        QThread::msleep(20);
    }
    fb::SnapshotTransaction tra(att, false);
    try {
        // Taken first: a second rebuild under way waits here and then fails
        // on the changed row, instead of doing the work twice.
        const fb::Result taken =
            att.execute(QStringLiteral("update estsaldo_corte set ate_id = ? where id = 1"), {cut}, &tra);
        if (taken.affected == 0)
            att.execute(QStringLiteral("insert into estsaldo_corte (id, ate_id) values (1, ?)"), {cut}, &tra);
        att.execute(QStringLiteral("delete from estsaldo"), {}, &tra);
        att.execute(QStringLiteral("insert into estsaldo (id, codigo, entrada, saida) "
                                   "select gen_id(estsaldo, 1), codigo, e, s from ("
                                   "select codigo, coalesce(sum(entrada), 0) e, coalesce(sum(saida), 0) s "
                                   "from estfic where id <= ? and codigo is not null group by codigo "
                                   "plan sort (estfic natural))"),
                    {cut}, &tra);
        // The changes this transaction sees are in the sums just made; the
        // ones committed after it began are not, and stay.
        att.execute(QStringLiteral("delete from estsaldo_ajuste"), {}, &tra);
        tra.commit();
    } catch (const fb::Error &e) {
        if (e.kind() == fb::Error::Kind::LockConflict)
            return false;
        throw;
    }
    return true;
}

namespace {

// The stock before `from` of a product whose rows dated from..last the
// caller holds, their entries and exits summing to heldIn and heldOut
// (last the day before `from` when it holds none). In a read-committed
// transaction, or without kept totals, its rows dated before `from`; else
// the kept-totals block, which reads the fewer of the rows before `from`
// and those after `last`.
double StockBeforeHeld(fb::Attachment &att, const QString &code, const QDate &from, const QDate &last, double heldIn,
                       double heldOut, fb::Transaction *tra) {
    const QString earlierSql = QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ? and data < ?");
    if (tra && !fb::KindOf(tra->serial()).snapshot)
        return Difference(fb::Read(att, earlierSql, {code, from}, tra));
    std::optional<fb::SnapshotTransaction> own;
    if (!tra)
        tra = &own.emplace(att, true);
    double stock = 0.0;
    if (const std::optional<qint64> cut = Cut(att, *tra)) {
        const fb::Result r = fb::Read(att, kStockBeforeBlock, {code, from, last, *cut}, tra);
        const fb::Row row = fb::FirstRow(r);
        stock = row.integer(0) == 0 ? RoundQuantity(row.number(1) - row.number(2))
                                    : RoundQuantity((row.number(1) - heldIn) - (row.number(2) - heldOut));
    } else {
        stock = Difference(fb::Read(att, earlierSql, {code, from}, tra));
    }
    if (own)
        own->commit();
    return stock;
}

} // namespace

double StockBefore(fb::Attachment &att, const QString &code, const QDate &date, fb::Transaction *tra) {
    return StockBeforeHeld(att, code, date, date.addDays(-1), 0.0, 0.0, tra);
}

PeriodMovements MovementsAndStockBefore(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to,
                                        fb::Transaction *tra) {
    std::optional<fb::SnapshotTransaction> own;
    if (!tra)
        tra = &own.emplace(att, true);
    PeriodMovements out;
    out.rows = Movements(att, code, from, to, tra);
    // The period's rows summed in thousandths, as they are stored.
    qint64 inMilli = 0, outMilli = 0;
    for (const StockRow &r : out.rows) {
        inMilli += std::llround(r.entrada * 1000.0);
        outMilli += std::llround(r.saida * 1000.0);
    }
    out.before = StockBeforeHeld(att, code, from, std::max(to, from.addDays(-1)), double(inMilli) / 1000.0,
                                 double(outMilli) / 1000.0, tra);
    if (own)
        own->commit();
    return out;
}

QHash<QString, PeriodStock> PeriodStocks(fb::Attachment &att, const QDate &from, const QDate &to,
                                         fb::Transaction *tra) {
    std::optional<fb::SnapshotTransaction> own;
    if (!tra)
        tra = &own.emplace(att, true);
    const QHash<QString, double> current = CurrentStocks(att, tra);
    // The rows not in the stock before `from`: dated from it on, or undated.
    const fb::Result later = fb::Read(
        att,
        QStringLiteral("select codigo, "
                       "sum(case when data between ? and ? then entrada else 0 end), "
                       "sum(case when data between ? and ? then saida else 0 end), "
                       "sum(entrada), sum(saida) "
                       "from estfic where (data >= ? or data is null) and codigo is not null group by codigo"),
        {from, to, from, to, from}, tra);
    if (own)
        own->commit();
    QHash<QString, PeriodStock> out;
    out.reserve(current.size());
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        out[it.key()].before = it.value();
    for (const auto &row : later.rows) {
        PeriodStock &p = out[row[0].toString()];
        p.entrada = RoundQuantity(fb::NumberOf(row[1]));
        p.saida = RoundQuantity(fb::NumberOf(row[2]));
        p.before = RoundQuantity(p.before - (fb::NumberOf(row[3]) - fb::NumberOf(row[4])));
    }
    return out;
}

QHash<QString, double> StocksOn(fb::Attachment &att, const QDate &date, fb::Transaction *tra) {
    const QDate next = date.addDays(1);
    const QHash<QString, PeriodStock> period = PeriodStocks(att, next, next, tra);
    QHash<QString, double> out;
    out.reserve(period.size());
    for (auto it = period.cbegin(); it != period.cend(); ++it)
        out.insert(it.key(), it.value().before);
    return out;
}

QVector<StockRow> LedgerRows(fb::Attachment &att, const QString &condition, const QVariantList &params,
                             fb::Transaction *tra) {
    const fb::Result r = fb::Read(att, kRowColumns + QStringLiteral("where ") + condition, params, tra);
    QVector<StockRow> rows;
    rows.reserve(r.rows.size());
    for (const auto &row : r.rows)
        rows.push_back(ReadRow(row));
    return rows;
}

QVector<StockRow> Movements(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to,
                            fb::Transaction *tra) {
    return LedgerRows(att, QStringLiteral("codigo = ? and data between ? and ? order by data, id"),
                      {code, from, to}, tra);
}

StockRow MovementById(fb::Attachment &att, int id, fb::Transaction *tra) {
    const QVector<StockRow> rows = LedgerRows(att, QStringLiteral("id = ?"), {id}, tra);
    return rows.isEmpty() ? StockRow() : rows.first();
}

} // namespace catalog
