// Confirming items onto a tab: the data core storing 10 items, each with two
// complements (one confirmation each: the key, the header's waiter and time,
// the line and its complement rows in one transaction),
// against the statements those confirmations run, recorded through the data
// layer and replayed bare; and the whole F2 press of one item on the order
// screen (fields read, the line stored, the tab reloaded, the table map
// refreshed) against the statements one press runs, replayed bare. Each
// routine and its bare statements in turns (PairedBench.h). Embedded, then
// the same through a private Firebird server on 127.0.0.1.
// QUORVEL_BENCH_ASYNC_WRITES=1 takes the disk's syncs out of the figures.
#include "orders/ConfirmItem.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "BenchServer.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString kTab = QStringLiteral("000042");
constexpr int kItems = 10;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    std::unique_ptr<TestFbServer> server;
    std::unique_ptr<TFormBalcao> form;
    // The statements recorded from ten confirmations and from one F2 press.
    QVector<fb::RecordedStatement> tenItems, press;
    explicit Fixture(bool throughServer = false) {
        OpenBenchDatabase(dir, logon);
        UnsyncedWhenAsked(*logon);
        if (throughServer)
            server = MoveBenchDatabaseToServer(*logon);
        Seed(logon->Connection());
        form = std::make_unique<TFormBalcao>();
    }
    ~Fixture() {
        form.reset();
        logon->Disconnect();  // before the server goes
        SetLogon(nullptr);
    }

    // 10 products (every third shown on its own line), 5 waiters, an open
    // cash period, 50 open tabs of 10 lines and the tab the items go to.
    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        att.execute("insert into contcaixa (caixa, numedador) values (3, 3)", {}, &tra);
        att.execute("insert into contdata (id, caixa, data, abertura) values (1, 3, current_date, 0)", {}, &tra);
        for (int w = 1; w <= 5; ++w)
            att.execute("insert into vendedor (codigo, nome) values (?, ?)", {w, QStringLiteral("GARCOM %1").arg(w)},
                        &tra);
        for (int p = 1; p <= kItems; ++p)
            att.execute("insert into produtos (id, codigo, nome, valor, clas, juntar) "
                        "values (gen_id(produtos, 1), ?, ?, ?, '1', ?)",
                        {Code(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p,
                         p % 3 == 0 ? QStringLiteral("S") : QStringLiteral("N")},
                        &tra);
        for (int t = 1; t <= 50; ++t) {
            const QString label = QStringLiteral("%1").arg(t + 100, 6, 10, QLatin1Char('0'));
            att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                        "values (gen_id(cabmesa, 1), ?, ?, 0, 0, current_time, current_date)",
                        {label, t % 5 + 1}, &tra);
            for (int n = 0; n < 10; ++n)
                att.execute("insert into mesa (mesa, codigo, nomep, quant, valor, vend, cozinha) "
                            "values (?, ?, ?, 1, 2.5, 1, '0')",
                            {label, Code(n + 1), QStringLiteral("PRODUTO %1").arg(n + 1)}, &tra);
        }
        att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                    "values (gen_id(cabmesa, 1), ?, 2, 0, 0, current_time, current_date)",
                    {kTab}, &tra);
        tra.commit();
    }
    static QString Code(int p) { return QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')); }

    // The tab emptied again, outside the measured time.
    void Empty() {
        fb::Attachment &att = logon->Connection();
        att.execute("delete from acompmesa a where exists (select 1 from mesa m where m.id = a.idmesa and m.mesa = ?)",
                    {kTab});
        att.execute("delete from mesa where mesa = ?", {kTab});
        // Complements replayed bare name lines of the recorded run.
        att.execute("delete from acompmesa a where not exists (select 1 from mesa m where m.id = a.idmesa)");
    }
};

struct Embedded : Fixture {};
struct Server : Fixture {
    Server() : Fixture(true) {}
};
// The fixture whose turn it is: the program's data module and data root.
Fixture &Use(Fixture &f) {
    SetLogon(f.logon.get());
    qputenv("QUORVEL_HOME", f.dir.path().toLocal8Bit());
    return f;
}
Fixture &OnEmbedded() { return Use(SharedBenchFixture<Embedded>()); }
Fixture &OnServer() { return Use(SharedBenchFixture<Server>()); }

orders::TabItemToStore ItemFor(int p) {
    orders::TabItemToStore item;
    item.label = kTab;
    item.waiter = 2;
    item.code = Fixture::Code(p);
    item.name = QStringLiteral("PRODUTO %1").arg(p);
    item.quantity = 1;
    item.price = 2.5 * p + 3.5;
    item.printer = QStringLiteral("1");
    item.complements = {{QStringLiteral("BACON"), 2.5, 0}, {QStringLiteral("SEM CEBOLA"), 1.0, 0}};
    return item;
}

// The statements ten confirmations really run, recorded through the data
// layer from a run like the measured ones.
QVector<fb::RecordedStatement> RecordTenItems(Fixture &f) {
    for (int p = 1; p <= kItems; ++p)
        orders::StoreTabItem(ItemFor(p));  // what is read once per run is not recorded
    f.Empty();
    const QVector<fb::RecordedStatement> recorded = RecordStatements(f.logon->Connection(), [] {
        for (int p = 1; p <= kItems; ++p)
            orders::StoreTabItem(ItemFor(p));
    });
    f.Empty();
    DumpStatements("confirming ten items", recorded);
    return recorded;
}

// (1) The data core: ten confirmations, against their statements issued
// bare (each confirmation's statements again in one transaction).
void TenItems(benchmark::State &state, Fixture &f) {
    if (f.tenItems.isEmpty())
        f.tenItems = RecordTenItems(f);
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [&] { f.Empty(); },
        [] {
            for (int p = 1; p <= kItems; ++p)
                benchmark::DoNotOptimize(orders::StoreTabItem(ItemFor(p)));
        },
        [&] { ReplayBare(att, f.tenItems); });
    f.Empty();
    state.counters["statements"] = double(f.tenItems.size());
}

// (2) The whole F2 press of one item, against the statements one press runs
// issued bare.
void FillEntry(Fixture &f) {
    f.form->Edit1->setText(kTab);
    f.form->Edit2->setText(QStringLiteral("2"));
    f.form->Edit3->setText(Fixture::Code(1));
    f.form->Label9->setText(QStringLiteral("PRODUTO 1"));
    f.form->Edit4->setText(QStringLiteral("1"));
    f.form->Edit5->setText(QStringLiteral("2,50"));
    f.form->Edit6->setText(QStringLiteral("1"));
}

void F2Press(benchmark::State &state, Fixture &f) {
    OpenCashNumber = 3;
    if (f.press.isEmpty()) {
        FillEntry(f);
        f.form->SpeedButton31Click();  // what is read once per run is not recorded
        FillEntry(f);
        f.press = RecordStatements(f.logon->Connection(), [&] { f.form->SpeedButton31Click(); });
        DumpStatements("one F2 press", f.press);
    }
    fb::Attachment &att = f.logon->Connection();
    int n = 0;
    RunPaired(
        state, att,
        [&] {
            if (++n % 100 == 0)
                f.Empty();
            FillEntry(f);
        },
        [&] { f.form->SpeedButton31Click(); }, [&] { ReplayBare(att, f.press); });
    f.Empty();
    state.counters["statements"] = double(f.press.size());
}

void BM_ConfirmTenItems(benchmark::State &state) { TenItems(state, OnEmbedded()); }
void BM_F2Press(benchmark::State &state) { F2Press(state, OnEmbedded()); }
void BM_ConfirmTenItemsServer(benchmark::State &state) { TenItems(state, OnServer()); }
void BM_F2PressServer(benchmark::State &state) { F2Press(state, OnServer()); }

class RatioReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("confirming 10 items with 2 complements each, embedded", "BM_ConfirmTenItems");
        Paired("one F2 press (store, tab reload, table map), embedded", "BM_F2Press");
        Paired("confirming 10 items with 2 complements each, server on 127.0.0.1", "BM_ConfirmTenItemsServer");
        Paired("one F2 press (store, tab reload, table map), server on 127.0.0.1", "BM_F2PressServer");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_ConfirmTenItems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_F2Press)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 3);
            BENCHMARK(BM_ConfirmTenItemsServer)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kLeastPairs);
            BENCHMARK(BM_F2PressServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 3);
        },
        [] {
            DropBenchFixture<Server>();
            DropBenchFixture<Embedded>();
        });
}
