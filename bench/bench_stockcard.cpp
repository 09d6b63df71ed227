// The stock card of one product over a year (five movements a day, a year
// before it for the opening balance) in a ledger of 600,000 rows of 2,000
// products: the card read and made into report rows, against the same
// statements run bare; and the current stock print's figures for the whole
// catalogue. Then the best seller's card of the first 30 days, of 30 days
// from the middle and of the last 30 days of the year database
// (YearDatabase.h), each against the card of a database of one month (the
// last 30 days), in turns: a period's card should cost what the period
// holds, not what the product's history holds. Each pair's routine and bare
// side run in turns (PairedBench.h); the pages each card fetches and the
// plans the database takes for its statements on the year database are
// printed.
#include "reports/UnitFicMov2.h"
#include "reports/UnitImpRap.h"
#include "shell/IndexStatistics.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "YearDatabase.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLedgerRows = 600000;
constexpr int kProducts = 2000;
constexpr int kPerDay = 5;
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

struct Fixture : SeededBenchDatabase {
    Fixture() {
        QElapsedTimer clock;
        clock.start();
        std::fprintf(stderr, "bench_stockcard: writing a ledger of %d rows\n", kLedgerRows);
        Upgrade();
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        // Generated inside the engine: fixed text, no outside values.
        att.execute(QStringLiteral(
                        "execute block as declare i integer = 0; begin "
                        "while (i < %1) do begin "
                        "insert into produtos (id, codigo, nome, classe, custo, valor) values "
                        "(:i + 1, lpad(:i + 1, 6, '0'), 'PRODUTO ' || (:i + 1), mod(:i, 20) + 1, 2.5, 7.9); "
                        "i = i + 1; end end")
                        .arg(kProducts),
                    {}, &tra);
        // Product 000001: two years of five movements a day (entries in the
        // morning, issues the rest of the day); the other products share the
        // rest of the ledger over the same two years.
        const int cardRows = 730 * kPerDay;
        att.execute(QStringLiteral(
                        "execute block as declare i integer = 0; begin "
                        "while (i < %1) do begin "
                        "insert into estfic (id, codigo, data, historico, entrada, saida, pedido) values "
                        "(:i + 1, '000001', dateadd(:i / %2 day to date '2024-01-01'), "
                        "iif(mod(:i, %2) = 0, 'NF:' || :i || ' OBS:COMPRA', 'Cli: 1   Valor: 7,90'), "
                        "iif(mod(:i, %2) = 0, 20, 0), iif(mod(:i, %2) = 0, 0, 1 + mod(:i, 3)), "
                        "iif(mod(:i, %2) = 0, null, :i)); "
                        "i = i + 1; end end")
                        .arg(cardRows)
                        .arg(kPerDay),
                    {}, &tra);
        att.execute(QStringLiteral(
                        "execute block as declare i integer = %1; begin "
                        "while (i < %2) do begin "
                        "insert into estfic (id, codigo, data, historico, entrada, saida, nfiscal, pedido, caixa) "
                        "values (:i + 1, lpad(mod(:i, %3 - 1) + 2, 6, '0'), "
                        "dateadd(mod(:i, 730) day to date '2024-01-01'), 'Cli: 1   Valor: 7,90', 0, 1, :i, :i, "
                        "mod(:i, 700)); "
                        "i = i + 1; end end")
                        .arg(cardRows)
                        .arg(kLedgerRows)
                        .arg(kProducts),
                    {}, &tra);
        // The ids were given here: the ledger's generator is moved past
        // them, as the program's own writers would have left it.
        att.execute(QStringLiteral("select gen_id(estfic, %1) from rdb$database").arg(kLedgerRows), {}, &tra);
        tra.commit();
        // The indexes' statistics as the program leaves them after closing a
        // cash period (made on an empty table, they would say nothing of
        // these rows).
        const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(att);
        if (!run.failure.isEmpty())
            std::fprintf(stderr, "index statistics: %s\n", qPrintable(run.failure));
        std::fprintf(stderr, "bench_stockcard: the ledger written and its index statistics recomputed in %lld s\n",
                     static_cast<long long>(clock.elapsed() / 1000));
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

// The card over a year made into report rows, against its statements
// replayed bare, in turns (PairedBench.h).
void BM_StockCardYear(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    const auto statements = RecordStatements(
        att, [&] { reports::ReadStockCard(att, QStringLiteral("000001"), kFrom, kTo); });
    DumpStatements("stock card", statements);
    std::size_t lines = 0;
    RunPairedBare(state, att, statements, [&] {
        const reports::StockCard card = reports::ReadStockCard(att, QStringLiteral("000001"), kFrom, kTo);
        benchmark::DoNotOptimize(reports::StockCardRows(card));
        lines = card.lines.size();
    });
    state.counters["lines"] = double(lines);
}

// The current stock print of every product, against its statements bare.
void BM_StockPrintAllProducts(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    reports::StockPrintOptions options;
    options.onlyInStock = false;
    // A first print makes the kept stock totals (the ledger has no cut
    // yet); the one recorded reads through them, as every later print does.
    reports::StockPrintLines(att, options);
    const auto statements = RecordStatements(att, [&] { reports::StockPrintLines(att, options); });
    RunPairedBare(state, att, statements, [&] {
        benchmark::DoNotOptimize(reports::StockPrintRows(reports::StockPrintLines(att, options)));
    });
}

// The periods of the best seller's card: the year database's first 30 days,
// 30 days from the middle of its year and its last 30 days; a month's
// database holds the last 30 days alone.
enum class Period { First, Middle, Last };

std::pair<QDate, QDate> Days(const YearDatabase &db, Period period) {
    const QDate first = db.lastDay().addDays(1 - db.figures().days);
    const QDate from = period == Period::First    ? first
                       : period == Period::Middle ? first.addDays(db.figures().days / 2 - 15)
                                                  : db.lastDay().addDays(-29);
    return {from, from.addDays(29)};
}

// The best seller's card of a period of a database, made into report rows;
// its number of lines.
int BestSellerCard(YearDatabase &db, Period period) {
    const auto [from, to] = Days(db, period);
    const reports::StockCard card = reports::ReadStockCard(db.logon->Connection(), db.bestSeller(), from, to);
    benchmark::DoNotOptimize(reports::StockCardRows(card));
    return int(card.lines.size());
}

// The pages the database fetched from its cache for one such card (its
// statements prepared already): a count the machine's load does not move.
qint64 CardFetches(YearDatabase &db, Period period) {
    fb::Attachment &att = db.logon->Connection();
    BestSellerCard(db, period);
    const qint64 before = AttachmentCount(att, isc_info_fetches);
    BestSellerCard(db, period);
    return AttachmentCount(att, isc_info_fetches) - before;
}

const char *const kPeriodNames[] = {"first 30 days", "30 days from the middle of the year", "last 30 days"};

struct YearCard : YearDatabase {
    YearCard() {
        fb::Attachment &att = logon->Connection();
        for (const Period period : {Period::First, Period::Middle, Period::Last}) {
            const auto [from, to] = Days(*this, period);
            const auto statements =
                RecordStatements(att, [&] { reports::ReadStockCard(att, bestSeller(), from, to); });
            std::printf("the stock card of the %s (%s to %s):\n", kPeriodNames[int(period)],
                        qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)));
            for (const fb::RecordedStatement &s : statements)
                std::printf("  plan of %s: %s\n", qPrintable(s.sql.simplified().left(60)),
                            qPrintable(StatementPlan(att, s.sql)));
        }
    }
};

struct MonthCard : YearDatabase {
    MonthCard() : YearDatabase(MonthFigures()) {}
};

// A period's card on the year database against the month's database's card,
// in turns: the pair's "bare" is the month's card.
void CardAgainstMonth(benchmark::State &state, Period period) {
    YearDatabase &year = SharedBenchFixture<YearCard>();
    YearDatabase &month = SharedBenchFixture<MonthCard>();
    int lines = 0, monthLines = 0;
    RunPaired(
        state, year.logon->Connection(), [] {}, [&] { lines = BestSellerCard(year, period); },
        [&] { monthLines = BestSellerCard(month, Period::Last); });
    state.counters["lines"] = lines;
    state.counters["month_lines"] = monthLines;
    state.counters["fetches"] = double(CardFetches(year, period));
    state.counters["month_fetches"] = double(CardFetches(month, Period::Last));
}
void BM_StockCardFirst30Days(benchmark::State &state) { CardAgainstMonth(state, Period::First); }
void BM_StockCardMiddle30Days(benchmark::State &state) { CardAgainstMonth(state, Period::Middle); }
void BM_StockCardLast30Days(benchmark::State &state) { CardAgainstMonth(state, Period::Last); }

// What the bench does and roughly how long, before it starts: most of it
// is making its databases, not measuring.
void SayPlan() {
    std::fprintf(stderr,
                 "bench_stockcard: a ledger of %d rows written and its index statistics recomputed, then 5 "
                 "benchmarks of %d to %d pairs, a pair some 10 to 60 ms, on it and on copies of the year database "
                 "and of a month's: about 40 s at a load of 10, 2 1/4 minutes at a load of 40 to 45, most of it "
                 "writing the ledger (when the two databases are not kept yet, they are made first: some 5 minutes "
                 "more on a quiet machine, 10 to 12 under load); each benchmark's row shows when it ends\n",
                 kLedgerRows, kLeastPairs * 2, kLeastPairs * 4);
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("stock card of one product over a year (600,000 ledger rows)", "BM_StockCardYear");
        Paired("current stock of 2,000 products (600,000 ledger rows)", "BM_StockPrintAllProducts");
        const std::pair<Period, const char *> cards[] = {{Period::First, "BM_StockCardFirst30Days"},
                                                         {Period::Middle, "BM_StockCardMiddle30Days"},
                                                         {Period::Last, "BM_StockCardLast30Days"}};
        for (const auto &[period, name] : cards) {
            const std::string what = std::string("stock card of the best seller, the year's ") +
                                     kPeriodNames[int(period)] + " against a month's database";
            Paired(what.c_str(), name);
            if (Counter(name, "fetches") > 0)
                std::printf("  pages fetched for one card: %.0f on the year (%.0f lines), %.0f on the month (%.0f "
                            "lines)\n",
                            Counter(name, "fetches"), Counter(name, "lines"), Counter(name, "month_fetches"),
                            Counter(name, "month_lines"));
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            RegisterPaired("BM_StockCardYear", BM_StockCardYear, kLeastPairs * 2);
            RegisterPaired("BM_StockPrintAllProducts", BM_StockPrintAllProducts, kLeastPairs * 2);
            const std::pair<const char *, void (*)(benchmark::State &)> cards[] = {
                {"BM_StockCardFirst30Days", BM_StockCardFirst30Days},
                {"BM_StockCardMiddle30Days", BM_StockCardMiddle30Days},
                {"BM_StockCardLast30Days", BM_StockCardLast30Days}};
            for (const auto &[name, fn] : cards)
                RegisterPaired(name, fn, kLeastPairs * 4);
            SayPlan();
        },
        [] {
            DropBenchFixture<Fixture>();
            DropBenchFixture<YearCard>();
            DropBenchFixture<MonthCard>();
        });
}
