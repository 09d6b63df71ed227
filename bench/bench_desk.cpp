// The lists of the delivery desk on a year of data (YearDatabase.h): the
// desk's open orders (40) and the pending courier deliveries (30), and one
// product's stock (the best seller), each as the program reads it (a
// read-only transaction), against the same statements replayed bare the
// same way and against the same statements in read-write transactions, as
// they were read before (each commit of a read-write transaction is a write
// to disk).
#include "catalog/StockLedger.h"
#include "delivery/CourierSettlement.h"
#include "delivery/DeliveryStore.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"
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

void BM_DeskOrders(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(delivery::LoadOrders(f.logon->Connection()));
}
void BM_DeskOrdersBare(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.orders);
}
void BM_DeskOrdersReadWrite(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        f.ReadWrite(f.orders);
}
void BM_PendingDeliveries(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(delivery::PendingDeliveries(f.logon->Connection()));
}
void BM_PendingDeliveriesBare(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.pending);
}
void BM_PendingDeliveriesReadWrite(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        f.ReadWrite(f.pending);
}
void BM_ProductStock(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog::CurrentStock(f.logon->Connection(), f.bestSeller()));
}
void BM_ProductStockBare(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.stock);
}
void BM_ProductStockReadWrite(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        f.ReadWrite(f.stock);
}

class DeskReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Ratio("delivery desk's 40 orders", "BM_DeskOrders", "BM_DeskOrdersBare");
        Ratio("30 pending deliveries", "BM_PendingDeliveries", "BM_PendingDeliveriesBare");
        Ratio("stock of the best seller", "BM_ProductStock", "BM_ProductStockBare");
        Speedup("desk's orders against a read-write transaction", "BM_DeskOrdersReadWrite", "BM_DeskOrders");
        Speedup("pending deliveries against a read-write transaction", "BM_PendingDeliveriesReadWrite",
                "BM_PendingDeliveries");
        Speedup("best seller's stock against a read-write transaction", "BM_ProductStockReadWrite",
                "BM_ProductStock");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<DeskReporter>(
        argc, argv,
        [] {
            const std::pair<const char *, void (*)(benchmark::State &)> all[] = {
                {"BM_DeskOrders", BM_DeskOrders},
                {"BM_DeskOrdersBare", BM_DeskOrdersBare},
                {"BM_DeskOrdersReadWrite", BM_DeskOrdersReadWrite},
                {"BM_PendingDeliveries", BM_PendingDeliveries},
                {"BM_PendingDeliveriesBare", BM_PendingDeliveriesBare},
                {"BM_PendingDeliveriesReadWrite", BM_PendingDeliveriesReadWrite},
                {"BM_ProductStock", BM_ProductStock},
                {"BM_ProductStockBare", BM_ProductStockBare},
                {"BM_ProductStockReadWrite", BM_ProductStockReadWrite}};
            for (const auto &[name, fn] : all)
                benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
