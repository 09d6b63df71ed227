// The stock reports on a year of data (YearDatabase.h: 2,000 products,
// 600,000 ledger rows): the monthly stock balance of every product for the
// current month, read and laid out into pages, against its statements
// replayed bare (in turns, PairedBench.h) and, measured apart, the ledger
// added up by date the plain way (the stock before the month and the
// month's movement, two aggregate queries over the whole ledger); the sale
// price list of every product, read and laid out.
#include "reports/StockReports.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture : YearDatabase {
    QDate from = QDate(lastDay().year(), lastDay().month(), 1);
    QDate to = lastDay();
    report::Company company{QStringLiteral("RESTAURANTE"), {}, {}, {}, {}};
    QVector<fb::RecordedStatement> balance;
    Fixture() {
        fb::Attachment &att = logon->Connection();
        balance = RecordStatements(att, [&] { reports::BalanceLines(att, 0, from, to); });
        DumpStatements("monthly stock balance", balance);
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

// The balance laid out against its statements replayed bare, in turns
// (PairedBench.h).
void BM_MonthlyBalance(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    bool made = true;
    RunPairedBare(state, att, f.balance, [&] {
        const std::vector<reports::BalanceLine> lines = reports::BalanceLines(att, 0, f.from, f.to);
        const report::Layout layout = reports::BalancePages(f.company).layout(lines);
        made = made && !lines.empty() && layout.pageCount() > 0;
        benchmark::DoNotOptimize(layout);
    });
    if (!made)
        state.SkipWithError("a balance expected");
}

// The stock before the month and the month's movement, each added up over
// the whole ledger by date.
void BM_MonthlyBalanceLedgerByDate(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fb::Read(
            att, QStringLiteral("select codigo, sum(entrada), sum(saida) from estfic where data < ? group by codigo"),
            {f.from}));
        benchmark::DoNotOptimize(
            fb::Read(att,
                     QStringLiteral("select codigo, sum(entrada), sum(saida) from estfic "
                                    "where data between ? and ? group by codigo"),
                     {f.from, f.to}));
    }
}

void BM_PriceList(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state) {
        const std::vector<reports::CatalogLine> lines = reports::PriceLines(att, 0);
        const report::Layout layout = reports::PricePages(f.company).layout(lines);
        if (int(lines.size()) != f.figures().products)
            state.SkipWithError("every product expected");
        benchmark::DoNotOptimize(layout);
    }
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Paired("monthly stock balance of 2000 products, laid out", "BM_MonthlyBalance");
        BeforeAfter("monthly stock balance: the ledger added up by date, then the balance laid out",
                    "BM_MonthlyBalanceLedgerByDate", "BM_MonthlyBalance");
        const double prices = Figure("BM_PriceList");
        if (prices >= 0)
            std::printf("sale price list of 2000 products, laid out: %.2f ms (measured alone)\n", prices);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_MonthlyBalance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_MonthlyBalanceLedgerByDate)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_PriceList)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
