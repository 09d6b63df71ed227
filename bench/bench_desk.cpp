// The lists of the delivery desk on a year of data (YearDatabase.h): the
// desk's open orders (40) and the pending courier deliveries (30), and one
// product's stock (the best seller), each as the program reads it (a
// read-only transaction), against the same statements replayed bare the
// same way, in turns (PairedBench.h); and the same statements in read-write
// transactions, as they were read before (each commit of a read-write
// transaction is a write to disk), measured apart.
#include "catalog/StockLedger.h"
#include "delivery/CourierSettlement.h"
#include "delivery/DeliveryStore.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>
#include <utility>

namespace {

struct Fixture : YearDatabase {
    QVector<fb::RecordedStatement> orders, pending, stock;
    Fixture() {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        for (int i = 1; i <= 40; ++i)
            att.execute(QStringLiteral("insert into delivere (id, codigo, fone, cliente, data, hora, valor) "
                                       "values (?, ?, ?, 'CLIENTE', current_date, '12:00', 25)"),
                        {i, 33330000 + i, QString::number(33330000 + i)}, &tra);
        for (int i = 41; i <= 70; ++i)
            att.execute(QStringLiteral("insert into delivere (id, codigo, cliente, data, hora, valor, motoboy) "
                                       "values (?, ?, 'CLIENTE', current_date, '12:00', 25, 1)"),
                        {i, 33330000 + i}, &tra);
        tra.commit();
        orders = RecordStatements(att, [&] { delivery::LoadOrders(att); });
        pending = RecordStatements(att, [&] { delivery::PendingDeliveries(att); });
        stock = RecordStatements(att, [&] { catalog::CurrentStock(att, bestSeller()); });
    }
    // The statements in read-write transactions, as the lists were read
    // before.
    void ReadWrite(const QVector<fb::RecordedStatement> &statements) {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        for (const fb::RecordedStatement &s : statements)
            att.execute(s.sql, s.params, &tra);
        tra.commit();
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

// Each list as the program reads it against its statements replayed bare, in
// turns; and the statements in read-write transactions, measured apart.
void BM_DeskOrders(benchmark::State &state) {
    Fixture &f = Shared();
    RunPairedBare(state, f.logon->Connection(), f.orders,
                  [&] { benchmark::DoNotOptimize(delivery::LoadOrders(f.logon->Connection())); });
}
void BM_DeskOrdersReadWrite(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        f.ReadWrite(f.orders);
}
void BM_PendingDeliveries(benchmark::State &state) {
    Fixture &f = Shared();
    RunPairedBare(state, f.logon->Connection(), f.pending,
                  [&] { benchmark::DoNotOptimize(delivery::PendingDeliveries(f.logon->Connection())); });
}
void BM_PendingDeliveriesReadWrite(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        f.ReadWrite(f.pending);
}
void BM_ProductStock(benchmark::State &state) {
    Fixture &f = Shared();
    RunPairedBare(state, f.logon->Connection(), f.stock,
                  [&] { benchmark::DoNotOptimize(catalog::CurrentStock(f.logon->Connection(), f.bestSeller())); });
}
void BM_ProductStockReadWrite(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        f.ReadWrite(f.stock);
}

class DeskReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Paired("delivery desk's 40 orders", "BM_DeskOrders");
        Paired("30 pending deliveries", "BM_PendingDeliveries");
        Paired("stock of the best seller", "BM_ProductStock");
        const double orders = Figure("BM_DeskOrdersReadWrite"), pending = Figure("BM_PendingDeliveriesReadWrite"),
                     stock = Figure("BM_ProductStockReadWrite");
        if (orders >= 0 && pending >= 0 && stock >= 0)
            std::printf("in read-write transactions, measured apart: desk's orders %.3f ms, pending deliveries "
                        "%.3f ms, best seller's stock %.3f ms\n",
                        orders, pending, stock);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<DeskReporter>(
        argc, argv,
        [] {
            using Entry = std::pair<const char *, void (*)(benchmark::State &)>;
            const Entry paired[] = {{"BM_DeskOrders", BM_DeskOrders},
                                    {"BM_PendingDeliveries", BM_PendingDeliveries},
                                    {"BM_ProductStock", BM_ProductStock}};
            for (const auto &[name, fn] : paired)
                benchmark::RegisterBenchmark(name, fn)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(kLeastPairs * 10);
            const Entry apart[] = {{"BM_DeskOrdersReadWrite", BM_DeskOrdersReadWrite},
                                   {"BM_PendingDeliveriesReadWrite", BM_PendingDeliveriesReadWrite},
                                   {"BM_ProductStockReadWrite", BM_ProductStockReadWrite}};
            for (const auto &[name, fn] : apart)
                benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
