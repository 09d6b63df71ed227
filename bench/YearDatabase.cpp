/*
 * Builds a year-sized benchmark database once, keeps it in a cache folder and gives each
 * YearDatabase a fresh copy. RecordSales closes one sale of each of three kinds through the
 * program's routines on a scratch database and keeps their inserts; Key hashes these with the
 * figures and the base schema into the folder's name. When that folder lacks its completion
 * marker, Build replays the recorded inserts for every sale of the year with each sale's number,
 * date, cash period and products, in a per-process folder that is then marked and renamed into
 * place. The constructor copies the kept folder into its own temporary directory and opens the
 * copy.
 */
#include "YearDatabase.h"

#include "BenchDatabase.h"

#include "catalog/StockLedger.h"
#include "closing/CounterSale.h"
#include "closing/TabPayment.h"
#include "delivery/QuickSale.h"
#include "platform/FbClient.h"
#include "shell/BaseSchema.h"
#include "shell/IndexStatistics.h"
#include "shell/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <firebird/Interface.h>
#include <functional>

namespace {

// Raised whenever what the generator writes changes, so that older copies
// are not taken for this one.
constexpr int kGeneratorVersion = 3;

// The values the recorded sales carry where a sale of the year carries its
// own: far from every other number a sale binds.
constexpr int kMarkNumber = 990001;
// Build turns any integer value equal to this into the day's cash period; it is the scratch
// database's only cash period, so the routines record it wherever they store one.
constexpr int kMarkCash = 9999;
// The scratch product's code: a recorded string equal to it becomes the code drawn for each
// replayed ledger row.
const QString kMarkProduct = QStringLiteral("999999");
// kMarkNumber as text: a recorded string containing it gets that part replaced by the sale's
// six-digit code, so for sale 42 the substring becomes 000042.
const QString kMarkNumberText = QStringLiteral("990001");

// The year ends on a fixed day, so that a kept copy stays the same copy.
const QDate kLastDay(2026, 11, 30);

QString CacheRoot() {
    const QString set = qEnvironmentVariable("QUORVEL_BENCH_CACHE");
    if (!set.isEmpty())
        return set;
    return QDir::homePath() + QStringLiteral("/.cache/garfio-bench");
}

// Mirrors every file and folder under from, hidden ones included, at the same relative path under
// to. An existing target file is removed first because QFile::copy does not overwrite; the first
// file that cannot be copied returns false, leaving a partial copy.
bool CopyTree(const QString &from, const QString &to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            QFile::remove(target);
            if (!QFile::copy(path, target))
                return false;
        }
    }
    return true;
}

// Ends the process with status 1, so callers never see a return; std::exit runs no destructors of
// local objects.
[[noreturn]] void Fail(const QString &what) {
    std::fprintf(stderr, "year database: %s\n", qPrintable(what));
    std::exit(1);
}

// The data root is set through the environment before the logon is created, so DataModuleCreate
// works under root. The new logon becomes the global one while the caller owns it; callers here
// clear the global with SetLogon(nullptr) before it is destroyed.
std::unique_ptr<TLogon> OpenIn(const QString &root) {
    qputenv("QUORVEL_HOME", root.toLocal8Bit());
    auto logon = std::make_unique<TLogon>();
    SetLogon(logon.get());
    if (logon->DataModuleCreate() != TLogon::StartResult::Connected)
        Fail(QStringLiteral("cannot open the database: ") + logon->LastConnectError());
    return logon;
}

// One sale of a kind as the program writes it: the inserts of its rows.
struct RecordedSale {
    QVector<fb::RecordedStatement> inserts;
};

// simplified().toLower() lets texts that differ only in case or spacing match; every other
// statement the routine ran is dropped.
bool KeptInsert(const QString &sql) {
    const QString s = sql.simplified().toLower();
    return s.startsWith(QLatin1String("insert into fatura")) || s.startsWith(QLatin1String("insert into recarq")) ||
           s.startsWith(QLatin1String("insert into servico")) || s.startsWith(QLatin1String("insert into estfic"));
}
// Build repeats the ledger insert once per sale line, and the payment insert once more on sales
// that get a second payment line.
bool IsLedger(const QString &sql) { return sql.simplified().toLower().startsWith(QLatin1String("insert into estfic")); }
bool IsPayment(const QString &sql) { return sql.simplified().toLower().startsWith(QLatin1String("insert into recarq")); }

RecordedSale Keep(const QVector<fb::RecordedStatement> &all) {
    RecordedSale sale;
    for (const fb::RecordedStatement &s : all)
        if (KeptInsert(s.sql))
            sale.inserts.append(s);
    return sale;
}

// Closes one sale of each kind through the program's routines on a scratch
// database and keeps their inserts.
QVector<RecordedSale> RecordSales() {
    // Declared before the logon, so the logon is destroyed first and the folder is removed after
    // it, when scratch leaves scope.
    QTemporaryDir scratch;
    std::unique_ptr<TLogon> logon = OpenIn(scratch.path());
    fb::Attachment &att = logon->Connection();
    {
        fb::Transaction tra(att);
        // Advances borda by kMarkNumber - 1, so a routine taking the next value from a generator
        // still at zero draws kMarkNumber; each later sale steps it back by one first, so it draws
        // the same number again.
        att.execute(QStringLiteral("select gen_id(borda, cast(? as bigint)) from rdb$database"), {kMarkNumber - 1}, &tra);
        // Leaves a single cash period numbered kMarkCash and dated today, so the routines write
        // these where they store the cash period and its date; Build swaps both for each day's
        // own.
        att.execute(QStringLiteral("delete from contcaixa"), {}, &tra);
        att.execute(QStringLiteral("insert into contcaixa (caixa, numedador) values (?, ?)"), {kMarkCash, kMarkCash},
                    &tra);
        att.execute(QStringLiteral("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), ?, ?)"),
                    {kMarkCash, QDate::currentDate()}, &tra);
        att.execute(QStringLiteral("update or insert into vendedor (codigo, nome) values (1, 'GARCOM 1') "
                                   "matching (codigo)"),
                    {}, &tra);
        att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo, juntar, composicao) "
                                   "values (gen_id(produtos, 1), ?, 'PRODUTO', 10, 4, 'N', 'N')"),
                    {kMarkProduct}, &tra);
        tra.commit();
    }
    QVector<RecordedSale> sales;
    const Money price = Money::fromCents(1000);

    // A tab of one line, paid in cash with the service charge.
    {
        fb::Transaction tra(att);
        // The tab and its line are committed before RecordStatements wraps PayTab, so their
        // inserts are not among those kept.
        const int tabId = att.execute(QStringLiteral("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, "
                                                     "data) values (gen_id(cabmesa, 1), '000042', 1, 1, 1, "
                                                     "current_time, current_date) returning id"),
                                      {}, &tra)
                              .rows[0][0]
                              .toInt();
        const int lineId = att.execute(QStringLiteral("insert into mesa (id, mesa, codigo, nomep, quant, valor, vend, "
                                                      "cozinha) values (gen_id(mesa, 1), '000042', ?, 'PRODUTO', 1, "
                                                      "10, 1, '0') returning id"),
                                       {kMarkProduct}, &tra)
                               .rows[0][0]
                               .toInt();
        tra.commit();
        closing::TabPaymentInput in;
        in.tabKey = QStringLiteral("000042");
        in.tabId = tabId;
        in.shownItems.append({lineId, 1.0, price});
        in.subtotal = price;
        // Ten percent of 10.00 is 1.00, so the total is 11.00, paid in full by the one cash line.
        in.service = price.percent(10);
        in.totalToPay = in.subtotal + in.service;
        in.customerCode = QStringLiteral("1");
        in.people = QStringLiteral("1");
        in.dueDate = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
        in.cashDate = in.dueDate;
        in.terminal = QStringLiteral("1");
        in.ticketFlag = QStringLiteral("S");
        in.lines = {{1, QStringLiteral("DINHEIRO"), in.totalToPay, true}};
        sales.append(Keep(RecordStatements(att, [&] { closing::PayTab(*logon, in); })));
    }
    // A counter sale of one item, in cash.
    {
        att.execute(QStringLiteral("select gen_id(borda, -1) from rdb$database"));
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        in.items.append({kMarkProduct, QStringLiteral("PRODUTO"), 1, price});
        in.lines = {{1, QStringLiteral("DINHEIRO"), price, true}};
        in.customerCode = QStringLiteral("1");
        in.ticketText = QStringLiteral("5");
        in.rights = 32;
        in.terminal = QStringLiteral("1");
        sales.append(Keep(RecordStatements(att, [&] { closing::CloseCounterSale(*logon, in); })));
    }
    // A quick sale of one item, in cash.
    {
        att.execute(QStringLiteral("select gen_id(borda, -1) from rdb$database"));
        att.execute(QStringLiteral("insert into delivere (id, codigo, fone, cliente) values (77, 33330077, "
                                   "'33330077', 'CLIENTE')"));
        att.execute(QStringLiteral("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
                                   "(gen_id(deliitem, 1), '77', ?, 'PRODUTO', 1, ?, '1')"),
                    {kMarkProduct, price.toDouble()});
        delivery::QuickSaleInput in;
        in.orderId = 77;
        in.customerCode = QStringLiteral("33330077");
        in.customerName = QStringLiteral("CLIENTE");
        in.lines.append({kMarkProduct, QStringLiteral("PRODUTO"), 1, price});
        in.itemsTotal = price;
        const auto forms = delivery::LoadPaymentForms(att);
        in.payments = {{forms[0], price}};
        in.terminal = QStringLiteral("1");
        sales.append(Keep(RecordStatements(att, [&] { delivery::InvoiceQuickSale(*logon, in); })));
    }
    // Each recorded sale has one item, so each must hold exactly one ledger insert: Build
    // multiplies that insert by the sale's line count. Any other count ends the process.
    for (const RecordedSale &s : sales) {
        int ledger = 0;
        for (const fb::RecordedStatement &st : s.inserts)
            ledger += IsLedger(st.sql) ? 1 : 0;
        if (ledger != 1)
            Fail(QStringLiteral("a recorded sale of one item wrote %1 ledger rows").arg(ledger));
    }
    SetLogon(nullptr);
    return sales;
}

// The cache's name: the figures, the generator, the schema the program
// makes and the statements (texts and kinds of values) its routines wrote
// for the recorded sales.
QString Key(const YearFigures &f, const QVector<RecordedSale> &sales) {
    // Hashes the figures, the generator version and the last day, every base schema and seed
    // statement, and for each kept insert its text and the type name of each value. The values are
    // left out because the recording uses today's date, so they change between runs while the type
    // names do not. The first 16 hex digits of the digest name the folder.
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                  .arg(kGeneratorVersion)
                  .arg(f.products)
                  .arg(f.days)
                  .arg(f.sales)
                  .arg(f.ledgerRows)
                  .arg(f.paymentLines)
                  .arg(kLastDay.toString(Qt::ISODate))
                  .arg(f.kitRows)
                  .arg(f.stockEntries)
                  .toUtf8());
    for (const QString &s : BaseSchemaStatements() + BaseSeedStatements())
        h.addData(s.toUtf8());
    for (const RecordedSale &sale : sales)
        for (const fb::RecordedStatement &st : sale.inserts) {
            h.addData(st.sql.toUtf8());
            for (const QVariant &v : st.params)
                h.addData(QByteArray(v.typeName() ? v.typeName() : "null"));
        }
    return QString::fromLatin1(h.result().toHex().left(16));
}

// A skewed but fixed choice of product: the first ones sell most.
class ProductDraw {
public:
    explicit ProductDraw(int products) : products_(products) {}
    // A Lehmer step, x times 48271 modulo 2^31 - 1, from a fixed seed, so every build draws the
    // same sequence. u lies strictly between 0 and 1, and the power 2.08 crowds results toward low
    // product numbers: with 2000 products, u = 0.5 gives 0.2365 and product 474, u = 0.1 gives
    // 0.0083 and product 17, and every u below about 0.026 gives product 1.
    int next() {
        x_ = (x_ * 48271) % 2147483647;
        const double u = double(x_) / 2147483647.0;
        return std::min(products_, int(products_ * std::pow(u, 2.08)) + 1);
    }

private:
    int products_;
    qint64 x_ = 20261130;
};

void Build(const YearFigures &f, const QString &root, const QVector<RecordedSale> &recorded) {

    std::unique_ptr<TLogon> logon = OpenIn(root);
    // Runs on the freshly opened database before any row is written, so every insert below meets
    // the upgraded schema.
    UpgradeSchema();
    fb::Attachment &att = logon->Connection();
    {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("delete from contcaixa"), {}, &tra);
        // Cash period d + 1 is dated days - 1 - d days before kLastDay, so period 1 opens the year
        // and the last, numbered days, falls on kLastDay.
        att.execute(QStringLiteral("insert into contcaixa (caixa, numedador) values (?, ?)"), {f.days, f.days}, &tra);
        for (int d = 0; d < f.days; ++d)
            att.execute(QStringLiteral("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), ?, ?)"),
                        {d + 1, kLastDay.addDays(d - f.days + 1)}, &tra);
        for (int w = 1; w <= 4; ++w)
            att.execute(QStringLiteral("update or insert into vendedor (codigo, nome) values (?, ?) matching (codigo)"),
                        {w, QStringLiteral("GARCOM %1").arg(w)}, &tra);
        for (int p = 1; p <= f.products; ++p)
            att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo, juntar, composicao) "
                                       "values (gen_id(produtos, 1), ?, ?, 10, 4, 'N', 'N')"),
                        {YearDatabase::Code(p), QStringLiteral("PRODUTO %1").arg(p)}, &tra);
        tra.commit();
    }

    // Lines per sale, so that the sale lines, the entries and the kits make
    // the ledger's rows; payment lines: a second one on some sales.
    const int entries = f.stockEntries;
    // With the defaults, (600000 - 18000 - 3650) / 150000 is about 3.856 lines a sale, and (181000
    // - 150000) / 150000 about 0.207 second payments a sale.
    const double linesPerSale = double(f.ledgerRows - entries - f.kitRows) / f.sales;
    const double secondPayment = double(f.paymentLines - f.sales) / f.sales;
    ProductDraw draw(f.products);
    int written = 0;       // sales
    qint64 lineRows = 0;   // sale lines
    qint64 payments = 0;
    int entryRows = 0;
    int kitRows = 0;
    QElapsedTimer clock;
    clock.start();
    for (int d = 0; d < f.days; ++d) {
        const int cash = d + 1;
        const QDate date = kLastDay.addDays(d - f.days + 1);
        // Sales written by the end of day d, rounded down: 410 after the first day with the
        // defaults, and exactly f.sales after the last.
        const int until = int(qint64(f.sales) * (d + 1) / f.days);
        fb::Transaction tra(att);
        for (; written < until; ++written) {
            const int number = written + 1;
            const RecordedSale &sale = recorded[(written % 5) / 2];  // tab, tab, counter, counter, quick
            // Whole lines from the running total: sale 0 gets floor(3.856) - 0 = 3, sale 1
            // floor(7.711) - 3 = 4, and all sales together get the floor of sales times
            // linesPerSale.
            const int lines = int(std::floor((written + 1) * linesPerSale) - std::floor(written * linesPerSale));
            // With 0.207 a sale, index 4 is the first to cross a whole number (1.033 against
            // 0.827) and gets a second payment line.
            const bool twoPayments =
                std::floor((written + 1) * secondPayment) - std::floor(written * secondPayment) >= 1.0;
            QString code;
            // An Int or LongLong equal to kMarkNumber becomes the sale number and one equal to
            // kMarkCash the day's cash period; every date becomes the day's, every date-time keeps
            // its recorded time on that day; a string equal to kMarkProduct becomes code, the
            // product just drawn, and one containing the number text gets the sale's code in its
            // place. Other values pass unchanged.
            auto map = [&](const QVariant &v) -> QVariant {
                switch (v.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                    if (v.toLongLong() == kMarkNumber)
                        return number;
                    if (v.toLongLong() == kMarkCash)
                        return cash;
                    return v;
                case QMetaType::QDate:
                    return date;
                case QMetaType::QDateTime:
                    return QDateTime(date, v.toDateTime().time());
                case QMetaType::QString: {
                    const QString s = v.toString();
                    if (s == kMarkProduct)
                        return code;
                    if (s.contains(kMarkNumberText))
                        return QString(s).replace(kMarkNumberText, YearDatabase::Code(number));
                    return v;
                }
                default:
                    return v;
                }
            };
            auto issue = [&](const fb::RecordedStatement &s) {
                QVariantList values;
                values.reserve(s.params.size());
                for (const QVariant &v : s.params)
                    values.append(map(v));
                att.execute(s.sql, values, &tra);
            };
            // The ledger insert runs once per line with a fresh product each time, the payment
            // insert once or twice, every other insert once.
            for (const fb::RecordedStatement &s : sale.inserts) {
                if (IsLedger(s.sql)) {
                    for (int l = 0; l < lines; ++l) {
                        code = YearDatabase::Code(draw.next());
                        issue(s);
                    }
                    lineRows += lines;
                } else if (IsPayment(s.sql)) {
                    issue(s);
                    ++payments;
                    if (twoPayments) {
                        issue(s);
                        ++payments;
                    }
                } else {
                    issue(s);
                }
            }
        }
        // The day's stock entries, as the stock movement window writes them.
        const int entriesUntil = int(qint64(entries) * (d + 1) / f.days);
        for (; entryRows < entriesUntil; ++entryRows) {
            const int id = att.execute(QStringLiteral("select gen_id(estfic, 1) from rdb$database"), {}, &tra)
                               .rows[0][0]
                               .toInt();
            // Entries cycle through the products: the first f.products entries give each product
            // 2000 units in, later ones 50.
            att.execute(QStringLiteral("insert into estfic (id, codigo, valor, data, historico, saida, entrada) "
                                       "values (?, ?, ?, ?, ?, ?, ?)"),
                        {id, YearDatabase::Code(entryRows % f.products + 1), 10.0, date, QStringLiteral("->"), 0.0,
                         entryRows < f.products ? 2000.0 : 50.0},
                        &tra);
        }
        // The day's kits issued: no product code, the kit's name as history;
        // the first kits issued most.
        const int kitsUntil = int(qint64(f.kitRows) * (d + 1) / f.days);
        for (; kitRows < kitsUntil; ++kitRows) {
            // Of every 78 rows, kit 1 gets 12, kit 2 11, ... kit 12 one.
            int kit = 1;
            // k loses shares of 12, 11, 10 and so on: kitRows % 78 = 30 drops 12 (kit 2, 18 left)
            // and 11 (kit 3, 7 left), and 7 is below 10, so kit 3. The shares sum to 78, so every
            // k finds a kit from 1 to 12.
            for (int k = kitRows % 78, share = 12; k >= share; k -= share--)
                ++kit;
            att.execute(QStringLiteral("insert into estfic (id, codigo, valor, data, historico, saida, entrada, caixa) "
                                       "values (gen_id(estfic, 1), '', ?, ?, ?, ?, 0, ?)"),
                        {20.0 + kit, date, QStringLiteral("KIT FESTA %1").arg(kit), double(1 + kitRows % 3), cash},
                        &tra);
        }
        // Committed before the stock totals are rebuilt, so the rebuild reads this day's rows;
        // with 365 days it runs after index 357, leaving the last seven days above its cut.
        tra.commit();
        // The kept stock totals made a week before the end.
        if (d == f.days - 8 && !catalog::RebuildStockTotals(att, 10000))
            Fail(QStringLiteral("the stock totals could not be made"));
        if ((d + 1) % 73 == 0)
            std::fprintf(stderr, "year database: day %d of %d, %lld s\n", d + 1, f.days,
                         static_cast<long long>(clock.elapsed() / 1000));
    }
    // The replayed inserts set sale numbers as values without advancing borda, so it is moved on
    // by the count of sales here, past the year's numbers when it started from zero.
    att.execute(QStringLiteral("select gen_id(borda, cast(? as bigint)) from rdb$database"), {f.sales});
    std::fprintf(stderr,
                 "year database: %d sales, %lld sale lines, %d entries, %d kits issued, %lld payment lines in %lld s\n",
                 written, static_cast<long long>(lineRows), entryRows, kitRows, static_cast<long long>(payments),
                 static_cast<long long>(clock.elapsed() / 1000));
    // The indexes' statistics as the program leaves them: it recomputes
    // them after each cash period it closes; here once, at the end (the open
    // day's rows move them by a day's worth).
    QElapsedTimer statistics;
    statistics.start();
    // Recomputed once after every row is in; a failure or any skipped index ends the process, so
    // no copy is kept without them.
    const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(att);
    if (!run.failure.isEmpty() || !run.skipped.isEmpty())
        Fail(QStringLiteral("the index statistics could not be made: ") + run.failure +
             run.skipped.join(QStringLiteral("; ")));
    std::fprintf(stderr, "year database: statistics of %d indexes in %lld ms\n", int(run.recomputed.size()),
                 static_cast<long long>(statistics.elapsed()));
    SetLogon(nullptr);
}

} // namespace

// Prepares sql without executing it, asking the engine for the legacy plan text. A prepare error
// or no statement yields (not prepared), a null plan an empty string; the statement is freed only
// when prepared, and the status is disposed either way.
QString StatementPlan(fb::Attachment &att, const QString &sql) {
    fb::Transaction tra(att, true);
    Firebird::IStatus *status = Firebird::fb_get_master_interface()->getStatus();
    Firebird::CheckStatusWrapper st(status);
    QString plan;
    const QByteArray text = sql.toLatin1();
    Firebird::IStatement *statement =
        att.raw()->prepare(&st, tra.raw(), 0, text.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_LEGACY_PLAN);
    if (!(st.getState() & Firebird::IStatus::STATE_ERRORS) && statement) {
        const char *p = statement->getPlan(&st, false);
        plan = QString::fromLatin1(p ? p : "").trimmed();
        statement->free(&st);
    } else {
        plan = QStringLiteral("(not prepared)");
    }
    status->dispose();
    return plan;
}

YearFigures MonthFigures() {
    const YearFigures year;
    const auto month = [&year](int figure) { return int(qint64(figure) * 30 / year.days); };
    YearFigures f;
    f.days = 30;
    f.sales = month(year.sales);
    f.paymentLines = month(year.paymentLines);
    f.kitRows = month(year.kitRows);
    f.stockEntries = month(year.stockEntries);
    f.ledgerRows = f.stockEntries + f.kitRows + month(year.ledgerRows - year.stockEntries - year.kitRows);
    return f;
}

QDate YearDatabase::LastDay() { return kLastDay; }

// Zero-padded to at least six digits: 42 gives 000042, while numbers past 999999 keep all their
// digits.
QString YearDatabase::Code(int product) { return QStringLiteral("%1").arg(product, 6, 10, QLatin1Char('0')); }

QStringList YearDatabase::codes() const {
    QStringList out;
    for (int p = 1; p <= figures_.products; ++p)
        out << Code(p);
    return out;
}

YearDatabase::YearDatabase(const YearFigures &figures) : figures_(figures) {
    // The sales are recorded first (a scratch database, a few seconds): what
    // the routines write names the copy.
    const QVector<RecordedSale> recorded = RecordSales();
    const QString kept = CacheRoot() + QStringLiteral("/year-") + Key(figures, recorded);
    if (!QFileInfo::exists(kept + QStringLiteral("/.complete"))) {
        // The process id keeps two processes building at once apart; a leftover from an earlier
        // process with the same id is removed first.
        const QString part = kept + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
        QDir(part).removeRecursively();
        QDir().mkpath(part);
        std::fprintf(stderr,
                     "year database: building %s, %d days (made once and kept for later runs: a year takes some 5 "
                     "minutes on a quiet machine and 10 to 12 at a load of 25, a month under a minute)\n",
                     qPrintable(kept), figures.days);
        Build(figures, part, recorded);
        // Written last, inside the part folder, so the marker exists only once Build has finished.
        QFile done(part + QStringLiteral("/.complete"));
        if (!done.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("cannot write ") + done.fileName());
        done.close();
        // A failed rename is accepted when another process has already put a complete copy there.
        if (!QDir().rename(part, kept) && !QFileInfo::exists(kept + QStringLiteral("/.complete")))
            Fail(QStringLiteral("cannot keep ") + kept);
        QDir(part).removeRecursively();
    }
    if (!CopyTree(kept, dir.path()))
        Fail(QStringLiteral("cannot copy ") + kept);
    logon = OpenIn(dir.path());
    ApplyBenchCacheSetting(logon->Connection());
}

// Clears the global only while it still points at this logon; members then go in reverse order,
// the logon before dir removes its folder.
YearDatabase::~YearDatabase() {
    if (Logon() == logon.get())
        SetLogon(nullptr);
}

qint64 YearDatabase::fileSize() const { return QFileInfo(logon->DatabaseName()).size(); }

QString YearDatabase::Describe() const {
    return QStringLiteral("year database: %1 sales, %2 ledger rows, %3 products, %4 cash periods, %5 MB")
        .arg(figures_.sales)
        .arg(figures_.ledgerRows)
        .arg(figures_.products)
        .arg(figures_.days)
        .arg(fileSize() / (1024 * 1024));
}
