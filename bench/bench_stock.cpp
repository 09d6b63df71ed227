// The stock of the whole catalogue: 2,000 products over a ledger of 600,000
// rows (300 per product: entries, exits and sale lines), through the stock
// module (one aggregate query, the answer as a table by code) against the
// same aggregate query issued bare. Also one product's stock against its
// bare sum, which the product window and the movement window ask for.
#include "catalog/StockLedger.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kProducts = 2000;
constexpr int kRowsPerProduct = 300;

QString Code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

struct Fixture : SeededBenchDatabase {
    QStringList codes;

    Fixture() {
        Upgrade();
        for (int i = 1; i <= kProducts; ++i)
            codes << Code(i);
        Seed(logon->Connection());
    }

    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        att.execute(QStringLiteral(
                        "execute block (n integer = ?, m integer = ?) as declare i integer = 0; "
                        "declare c varchar(14); begin "
                        "while (i < n * m) do begin "
                        "c = lpad(mod(:i, :n) + 1, 6, '0'); "
                        "if (i < n) then insert into PRODUTOS (ID, CODIGO, NOME) values (gen_id(PRODUTOS, 1), :c, "
                        "'PRODUTO ' || :c); "
                        "if (mod(:i / :n, 3) = 0) then insert into ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, "
                        "SAIDA) values (gen_id(ESTFIC, 1), :c, current_date, 'ENTRADA', 5, 0); "
                        "else insert into ESTFIC (CODIGO, DATA, HISTORICO, SAIDA, VALOR, NFISCAL, PEDIDO, CAIXA, "
                        "TERMINAL) values (:c, current_date, 'Cli: 1', 1.5, 10, :i, :i, 1, 1); "
                        "i = i + 1; end end"),
                    {kProducts, kRowsPerProduct}, &tra);
        tra.commit();
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

void BM_CatalogueStock(benchmark::State &state) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state) {
        const QHash<QString, double> stocks = catalog::CurrentStocks(att, f.codes);
        if (stocks.size() != kProducts)
            state.SkipWithError("stock of every product expected");
        benchmark::DoNotOptimize(stocks);
    }
}

void BM_CatalogueStockBare(benchmark::State &state) {
    fb::Attachment &att = Shared().logon->Connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            att.execute(QStringLiteral("select codigo, sum(entrada), sum(saida) from estfic group by codigo")));
}

void BM_ProductStock(benchmark::State &state) {
    fb::Attachment &att = Shared().logon->Connection();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog::CurrentStock(att, Code(i++ % kProducts + 1)));
}

void BM_ProductStockBare(benchmark::State &state) {
    fb::Attachment &att = Shared().logon->Connection();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(att.execute(QStringLiteral("select sum(entrada), sum(saida) from estfic where codigo = ?"),
                                             {Code(i++ % kProducts + 1)}));
}

class StockReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("stock of 2000 products over 600000 ledger rows", "BM_CatalogueStock", "BM_CatalogueStockBare");
        Ratio("stock of one product", "BM_ProductStock", "BM_ProductStockBare");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<StockReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CatalogueStockBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CatalogueStock)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ProductStockBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ProductStock)->Unit(benchmark::kMillisecond);
        },
        [] {
            DropBenchFixture<Fixture>();
        });
}
