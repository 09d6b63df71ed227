// The stock of the whole catalogue and of one product on a year of data
// (YearDatabase.h: 2,000 products, 600,000 ledger rows, the kept totals made
// a week before the end): through the stock module against the statements it
// runs, recorded and replayed bare; the ledger's plain sums (every row
// added up, through the code index and in stored order) for comparison; the
// making of the kept totals from the ledger; the best seller's stock card
// and the current stock print, against their statements bare. Each routine
// and its statements bare run in turns (PairedBench.h); the rest apart.
#include "catalog/StockLedger.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitImpRap.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture : YearDatabase {
    QStringList all = codes();
    QVector<fb::RecordedStatement> catalogue, product, card, print;
    QDate from = lastDay().addDays(-364);
    Fixture() {
        fb::Attachment &att = logon->Connection();
        catalogue = RecordStatements(att, [&] { catalog::CurrentStocks(att, all); });
        product = RecordStatements(att, [&] { catalog::CurrentStock(att, bestSeller()); });
        card = RecordStatements(att, [&] { reports::ReadStockCard(att, bestSeller(), from, lastDay()); });
        print = RecordStatements(att, [&] { reports::StockPrintLines(att, reports::StockPrintOptions{}); });
        DumpStatements("stock of every product", catalogue);
        DumpStatements("stock of one product", product);
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

// Each routine against its statements replayed bare, in turns
// (PairedBench.h).
void BM_CatalogueStock(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    bool every = true;
    RunPairedBare(state, att, f.catalogue, [&] {
        const QHash<QString, double> stocks = catalog::CurrentStocks(att, f.all);
        every = every && stocks.size() == f.all.size();
        benchmark::DoNotOptimize(stocks);
    });
    if (!every)
        state.SkipWithError("stock of every product expected");
}

// Every row added up through the code index, as the stock of every product
// was read before the kept totals.
void BM_CatalogueStockLedgerByCode(benchmark::State &state) {
    fb::Attachment &att = Shared().logon->Connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(fb::Read(
            att, QStringLiteral("select codigo, sum(entrada), sum(saida) from estfic group by codigo")));
}

// Every row added up in stored order and sorted: the ledger alone at its
// fastest (also what the module reads without kept totals).
void BM_CatalogueStockLedgerScan(benchmark::State &state) {
    fb::Attachment &att = Shared().logon->Connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fb::Read(att, QStringLiteral("select codigo, sum(entrada), sum(saida) from estfic where codigo is not null "
                                         "group by codigo plan sort (estfic natural)")));
}

void BM_BestSellerStock(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    const QString code = f.bestSeller();
    RunPairedBare(state, att, f.product, [&] { benchmark::DoNotOptimize(catalog::CurrentStock(att, code)); });
}

// The best seller's rows added up through the code index.
void BM_BestSellerStockLedger(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fb::Read(att, QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ?"),
                     {f.bestSeller()}));
}

// Any product's stock, one after the other, as the product window shows it.
void BM_ProductStock(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog::CurrentStock(att, f.all[i++ % f.all.size()]));
}

// The best seller's stock card over the year (some 15,200 movements),
// read and made into report rows.
void BM_StockCardBestSeller(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    RunPairedBare(state, att, f.card, [&] {
        benchmark::DoNotOptimize(
            reports::StockCardRows(reports::ReadStockCard(att, f.bestSeller(), f.from, f.lastDay())));
    });
}

// The current stock print of every product.
void BM_StockPrint(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    RunPairedBare(state, att, f.print, [&] {
        benchmark::DoNotOptimize(reports::StockPrintRows(reports::StockPrintLines(att, reports::StockPrintOptions{})));
    });
}

// The kept totals made again from the ledger (the first reading of every
// product's stock past two weeks of sales does it).
void BM_RebuildStockTotals(benchmark::State &state) {
    fb::Attachment &att = Shared().logon->Connection();
    for (auto _ : state)
        if (!catalog::RebuildStockTotals(att))
            state.SkipWithError("the totals were not made");
}

class StockReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Paired("stock of 2000 products", "BM_CatalogueStock");
        Paired("stock of the best seller", "BM_BestSellerStock");
        Paired("stock card of the best seller over the year", "BM_StockCardBestSeller");
        Paired("current stock print of 2000 products", "BM_StockPrint");
        BeforeAfter("stock of 2000 products: the ledger through the code index, then the stock module",
                    "BM_CatalogueStockLedgerByCode", "BM_CatalogueStock");
        BeforeAfter("stock of the best seller: its ledger rows, then the stock module", "BM_BestSellerStockLedger",
                    "BM_BestSellerStock");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<StockReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CatalogueStock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);
            BENCHMARK(BM_CatalogueStockLedgerByCode)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CatalogueStockLedgerScan)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_BestSellerStock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 10);
            BENCHMARK(BM_BestSellerStockLedger)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ProductStock)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_StockCardBestSeller)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_StockPrint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);
            BENCHMARK(BM_RebuildStockTotals)->Unit(benchmark::kMillisecond)->Iterations(2);
        },
        [] { DropBenchFixture<Fixture>(); });
}
