// The stock card of one product over a year (five movements a day, a year
// before it for the opening balance) in a ledger of 600,000 rows of 2,000
// products: the card read and made into report rows, against the same
// statements run bare; and the current stock print's figures for the whole
// catalogue. Then the best seller's card of the last 30 days on the year
// database (YearDatabase.h) and on a database of one month of the same days,
// in turns: a period's card should cost what the period holds, not what the
// product's history holds. The plans the database takes for the card's
// statements on the year database are printed.
#include "reports/UnitFicMov2.h"
#include "reports/UnitImpRap.h"
#include "shell/IndexStatistics.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"
#include "PairedBench.h"
#include "YearDatabase.h"

#include <QApplication>
#include <QDate>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLedgerRows = 600000;
constexpr int kProducts = 2000;
constexpr int kPerDay = 5;
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

struct Fixture : SeededBenchDatabase {
    Fixture() {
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
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

void BM_StockCardYear(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    std::size_t lines = 0;
    for (auto _ : state) {
        const reports::StockCard card = reports::ReadStockCard(att, QStringLiteral("000001"), kFrom, kTo);
        const report::Rows rows = reports::StockCardRows(card);
        lines = card.lines.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["lines"] = double(lines);
}

void BM_StockCardBare(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    const auto statements = RecordStatements(
        att, [&] { reports::ReadStockCard(att, QStringLiteral("000001"), kFrom, kTo); });
    DumpStatements("stock card", statements);
    for (auto _ : state)
        ReplayBare(att, statements);
}

void BM_StockPrintAllProducts(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    reports::StockPrintOptions options;
    options.onlyInStock = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::StockPrintRows(reports::StockPrintLines(att, options)));
}

void BM_StockPrintBare(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    reports::StockPrintOptions options;
    options.onlyInStock = false;
    // A first print makes the kept stock totals (the ledger has no cut
    // yet); the one recorded reads through them, as every later print does.
    reports::StockPrintLines(att, options);
    const auto statements = RecordStatements(att, [&] { reports::StockPrintLines(att, options); });
    for (auto _ : state)
        ReplayBare(att, statements);
}

// The best seller's card of the last 30 days of a database, made into
// report rows; its number of lines.
int BestSellerCardLast30Days(YearDatabase &db) {
    const QDate last = db.lastDay();
    const reports::StockCard card =
        reports::ReadStockCard(db.logon->Connection(), db.bestSeller(), last.addDays(-29), last);
    benchmark::DoNotOptimize(reports::StockCardRows(card));
    return int(card.lines.size());
}

struct YearCard : YearDatabase {
    YearCard() {
        fb::Attachment &att = logon->Connection();
        const QDate last = lastDay();
        const auto statements =
            RecordStatements(att, [&] { reports::ReadStockCard(att, bestSeller(), last.addDays(-29), last); });
        for (const fb::RecordedStatement &s : statements)
            std::printf("plan of the stock card's %s: %s\n", qPrintable(s.sql.left(60)),
                        qPrintable(StatementPlan(att, s.sql)));
    }
};

struct MonthCard : YearDatabase {
    MonthCard() : YearDatabase(MonthFigures()) {}
};

// The pair's "bare" is the month's card.
void BM_StockCardLast30Days(benchmark::State &state) {
    YearDatabase &year = SharedBenchFixture<YearCard>();
    YearDatabase &month = SharedBenchFixture<MonthCard>();
    int lines = 0, monthLines = 0;
    RunPaired(
        state, year.logon->Connection(), [] {}, [&] { lines = BestSellerCardLast30Days(year); },
        [&] { monthLines = BestSellerCardLast30Days(month); });
    state.counters["lines"] = lines;
    state.counters["month_lines"] = monthLines;
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("stock card of one product over a year (600,000 ledger rows)", "BM_StockCardYear",
              "BM_StockCardBare");
        Ratio("current stock of 2,000 products (600,000 ledger rows)", "BM_StockPrintAllProducts",
              "BM_StockPrintBare");
        Paired("stock card of the best seller over the last 30 days, on the year database against a month's",
               "BM_StockCardLast30Days");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_StockCardBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_StockCardYear)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_StockPrintBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_StockPrintAllProducts)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_StockCardLast30Days)->UseManualTime()->Unit(benchmark::kMillisecond);
        },
        [] {
            DropBenchFixture<Fixture>();
            DropBenchFixture<YearCard>();
            DropBenchFixture<MonthCard>();
        });
}
