// The table map's refresh with 200 tables and 150 open tabs (a third of them
// pre-billed): the shared query and the filling of the buttons, against the
// same select issued bare through the data layer, in turns (PairedBench.h).
// The steady refresh finds every face unchanged; the refresh after a reset
// rewrites every button. The shared query also reads the waiter and
// customer names of its lookups.
#include "platform/MemoryTuning.h"
#include "orders/MapaMesas.h"
#include "platform/IconTheme.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTime>
#include "BenchDatabase.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {
const QString kSelect = QStringLiteral("select * from cabmesa order by mesa");
constexpr int kOpenTabs = 150;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    QScrollArea area;
    QWidget *box = new QWidget;
    std::unique_ptr<TMapaMesas> map;
    Fixture() {
        OpenBenchDatabase(dir, logon);
        fb::Attachment &att = logon->Connection();
        for (int i = 1; i <= kOpenTabs; ++i) {
            const bool preBilled = i % 3 == 0;
            att.execute(QStringLiteral("insert into cabmesa (mesa, status, fechado, data, hora, vendedor)"
                                       " values (?, ?, ?, current_date, current_time, 1)"),
                        {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), preBilled ? 1 : 0,
                         preBilled ? QVariant(QTime(14, 32, 10)) : QVariant()});
        }
        area.setWidget(box);
        area.resize(700, 500);
        map = std::make_unique<TMapaMesas>(box, TableFaces::FromTheme(), TMapaMesas::MapColumns(1024));
        area.show();
    }
};

// Widgets must go before the application object: the fixture is dropped at
// the end of main.
std::unique_ptr<Fixture> g_fixture;

Fixture &F() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void Refresh(Fixture &f) {
    RunSql(QStringLiteral("cabmesa"), kSelect, QStringLiteral("open"));
    f.map->Refresh(*f.logon->CabMesa);
}

// Each refresh against the same select issued bare, in turns
// (PairedBench.h).
void BM_MapRefresh(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(state, att, [] {}, [&] { Refresh(f); }, [&] { benchmark::DoNotOptimize(att.execute(kSelect)); });
    state.counters["tabs"] = double(f.logon->CabMesa->RecordCount());
}
BENCHMARK(BM_MapRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 10);

void BM_MapRefreshAfterReset(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [] {},
        [&] {
            f.map->Reset();
            Refresh(f);
        },
        [&] { benchmark::DoNotOptimize(att.execute(kSelect)); });
}
BENCHMARK(BM_MapRefreshAfterReset)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 10);

// The buttons alone, every one rewritten, from the dataset already read.
void BM_FillAfterReset(benchmark::State &state) {
    Fixture &f = F();
    Refresh(f);
    for (auto _ : state) {
        f.map->Reset();
        f.map->Refresh(*f.logon->CabMesa);
    }
}
BENCHMARK(BM_FillAfterReset)->Unit(benchmark::kMillisecond);

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("table map refresh, 150 open tabs (target: under 30 ms)", "BM_MapRefresh");
        Paired("table map refresh after a reset, every button rewritten", "BM_MapRefreshAfterReset");
    }
};
} // namespace

int main(int argc, char **argv) {
    platform::KeepFreedMemory();  // the heap as the program sets it
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnsureIconTheme();
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SetLogon(nullptr);
    g_fixture.reset();
    return 0;
}
