// A counter sale made by a workstation that attaches while another
// workstation's start builds an index on the stock ledger, against the same
// sale with no start beside it, the two in turns (PairedBench.h). Through a
// private Firebird server on 127.0.0.1, as at a restaurant with several
// workstations. The start (an up-to-date database but for the ledger's code
// index) is held at its index change until the sale's turn comes; then it
// goes on to build the index while the selling workstation attaches and
// sells. Its attaching cancels the build (shell/SchemaUpgrade.cpp), and the
// sale waits meanwhile for the ledger the build holds: the difference of the
// two figures is that wait. Each figure covers the selling workstation's
// attaching and its sale.
#include "closing/CounterSale.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"

#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "BenchServer.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Ledger rows the index is built over: enough that the build outlasts the
// start's watch for other workstations many times over.
constexpr int kLedgerRows = 300000;
constexpr int kProducts = 5;
const char *const kIndex = "IX_ESTFIC_CODIGO_DATA";

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;  // the selling workstation
    std::unique_ptr<TestFbServer> server;
    TLogon starter;  // the starting one, attached throughout
    QString name;

    // The start held at its index change until `go`.
    std::thread start;
    std::mutex mutex;
    std::condition_variable changed;
    bool atChange = false;
    bool go = false;
    int builds = 0;  // index builds that were not cancelled

    Fixture() {
        OpenBenchDatabase(dir, logon);
        UpgradeSchema();
        Seed(logon->Connection());
        server = MoveBenchDatabaseToServer(*logon);
        name = logon->DatabaseName();
        if (!starter.ConnectTo(name)) {
            std::fprintf(stderr, "cannot reach the server: %s\n", qPrintable(starter.LastConnectError()));
            std::exit(1);
        }
        logon->Disconnect();
        SetTableChangeHook([this](fb::Attachment &, const QString &sql) {
            if (!sql.contains(QLatin1String(kIndex)))
                return;
            std::unique_lock<std::mutex> lock(mutex);
            atChange = true;
            changed.notify_all();
            changed.wait(lock, [this] { return go; });
        });
    }

    ~Fixture() {
        EndStart();
        SetTableChangeHook({});
        starter.Disconnect();
        logon->Disconnect();  // before the server goes
        SetLogon(nullptr);
    }

    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        SeedCounterSales(att, tra, kProducts);
        // A ledger of some size, its code index dropped: every start builds it.
        att.execute("execute block (n integer = ?) as declare i integer = 0; begin "
                    "while (i < n) do begin "
                    "insert into estfic (codigo, data, historico, saida, vendedor, caixa, valor) "
                    "values (lpad(mod(:i, 2000) + 1, 6, '0'), dateadd(-mod(:i, 365) day to current_date), "
                    "'VENDA', 1, mod(:i, 20) + 1, mod(:i, 365) + 1, 2.5); "
                    "i = i + 1; end end",
                    {kLedgerRows}, &tra);
        tra.commit();
        att.execute(QStringLiteral("drop index %1").arg(QString::fromLatin1(kIndex)));
    }

    closing::CounterSaleInput Input() const {
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        Money total;
        for (int p = 1; p <= kProducts; ++p) {
            const closing::CounterSaleItem item{QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 1,
                                                Money::fromDouble(2.5 * p)};
            total += item.valor;
            in.items.append(item);
        }
        in.lines = {{1, QStringLiteral("DINHEIRO"), total, true}};
        in.customerCode = QStringLiteral("1");
        in.rights = 32;
        in.terminal = QStringLiteral("1");
        return in;
    }

    // The start runs on a thread of its own up to its index change.
    void BeginStart() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            atChange = go = false;
        }
        start = std::thread([this] { UpgradeSchema(starter); });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return atChange; });
    }
    void LetStartGoOn() {
        std::lock_guard<std::mutex> lock(mutex);
        go = true;
        changed.notify_all();
    }
    // Waits for the start to end; the seller gone, and the index dropped
    // again when the build was not cancelled, so the next start builds it.
    void EndStart() {
        if (start.joinable()) {
            LetStartGoOn();
            start.join();
        }
        logon->Disconnect();
        fb::Attachment &att = starter.Connection();
        if (fb::Read(att, "select count(*) from rdb$indices where rdb$index_name = ?", {QString::fromLatin1(kIndex)})
                .rows.at(0)
                .at(0)
                .toLongLong() > 0) {
            ++builds;
            att.execute(QStringLiteral("drop index %1").arg(QString::fromLatin1(kIndex)));
        }
    }

    void Sell(const closing::CounterSaleInput &in) {
        if (!logon->ConnectTo(name)) {
            std::fprintf(stderr, "cannot reach the server: %s\n", qPrintable(logon->LastConnectError()));
            std::exit(1);
        }
        benchmark::DoNotOptimize(closing::CloseCounterSale(*logon, in));
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

// Which of the two runs of its pair comes next, from the turn of the pair
// under way (PairedBench.h: the routine goes first at even turns) and how
// many runs were prepared before.
bool RoutineComesNext(qint64 prepared) {
    const bool firstOfPair = prepared % 2 == 0;
    const bool routineFirst = (NextPairTurn() - 1) % 2 == 0;
    return firstOfPair == routineFirst;
}

void BM_SaleBesideACancelledIndexBuild(benchmark::State &state) {
    Fixture &f = F();
    SetLogon(f.logon.get());
    closing::CounterSaleInput in;
    qint64 prepared = 0;
    const int buildsBefore = f.builds;
    double slowest = 0;  // the slowest sale beside a build, in seconds
    using Clock = std::chrono::steady_clock;
    RunPaired(
        state, f.starter.Connection(),
        [&] {
            f.EndStart();
            in = f.Input();
            if (RoutineComesNext(prepared++))
                f.BeginStart();
        },
        [&] {
            const auto begun = Clock::now();
            f.LetStartGoOn();
            f.Sell(in);
            slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - begun).count());
        },
        [&] { f.Sell(in); });
    f.EndStart();
    state.counters["builds_not_cancelled"] = double(f.builds - buildsBefore);
    state.counters["slowest_ms"] = slowest * 1000;
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("attaching and a counter sale of 5 items beside another workstation's start building an index "
               "(cancelled), server on 127.0.0.1",
               "BM_SaleBesideACancelledIndexBuild");
        const double beside = Counter("BM_SaleBesideACancelledIndexBuild", "ms");
        const double bare = Counter("BM_SaleBesideACancelledIndexBuild", "bare_ms");
        if (beside >= 0)
            std::printf("the sale's wait beside the cancelled build: %.0f ms (medians: %.2f - %.2f ms); the slowest "
                        "sale beside it %.0f ms\n",
                        beside - bare, beside, bare, Counter("BM_SaleBesideACancelledIndexBuild", "slowest_ms"));
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_SaleBesideACancelledIndexBuild)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kLeastPairs);
        },
        [] { DropBenchFixture<Fixture>(); });
}
