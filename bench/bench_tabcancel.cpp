// Cancelling a 30-line tab (its event, 30 audit lines and the deletions, in
// one transaction) and removing one unit from each of its 30 lines (an event,
// an audit line, the quantity and the kitchen monitor row cut per line),
// each against the statements it ran, recorded through the data layer and
// replayed bare in one transaction, in turns (PairedBench.h).
#include "closing/TabMaintenance.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

namespace {

const QString kTab = QStringLiteral("000042");
constexpr int kLines = 30;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    QVector<int> lineIds;

    Fixture() {
        OpenBenchDatabase(dir, logon);
        fb::Attachment &att = logon->Connection();
        // Line ids far from every other number the routines bind.
        att.execute("select gen_id(mesa, 2000000) from rdb$database");
        att.execute("delete from contcaixa");
        att.execute("insert into contcaixa (caixa, numedador) values (3, 3)");
    }
    ~Fixture() { SetLogon(nullptr); }

    // A fresh tab of 30 lines of quantity 3, each with a kitchen monitor row.
    void OpenTab() {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        att.execute("delete from cabmesa", {}, &tra);
        att.execute("delete from mesa", {}, &tra);
        att.execute("delete from cozinha2", {}, &tra);
        att.execute("insert into cabmesa (id, mesa, vendedor, cliente, data, hora) "
                    "values (gen_id(cabmesa, 1), ?, 1, 0, current_date, current_time)",
                    {kTab}, &tra);
        lineIds.clear();
        for (int n = 0; n < kLines; ++n) {
            const int id = att.execute("insert into mesa (id, idmesa, mesa, codigo, nomep, quant, valor, vend) "
                                       "values (gen_id(mesa, 1), ?, ?, ?, ?, 3, ?, 1) returning id",
                                       {n + 1, kTab, QString::number(n + 1), QStringLiteral("PRODUTO %1").arg(n + 1),
                                        2.5 * (n + 1)},
                                       &tra)
                               .rows[0][0]
                               .toInt();
            att.execute("insert into cozinha2 (id, mesa, produto, quant, idmesa) values (gen_id(cozinha2, 1), ?, "
                        "'X', 3, ?)",
                        {kTab, n + 1}, &tra);
            lineIds << id;
        }
        tra.commit();
    }

    closing::RemoveItemsInput Removal() {
        closing::RemoveItemsInput in{kTab, QStringLiteral("BENCH"), QStringLiteral("GERENTE"),
                                     QDateTime::currentDateTime(), closing::ReadRemovalLines(*logon, kTab)};
        for (closing::RemovalLine &l : in.lines)
            l.remove = 1;
        return in;
    }

    QVector<fb::RecordedStatement> cancel, removal;
    QVector<int> recordedLines;
    void Record() {
        OpenTab();
        cancel = RecordStatements(logon->Connection(), [&] {
            closing::CancelTab(*logon, {kTab, "BENCH", "GERENTE", QDateTime::currentDateTime()});
        });
        OpenTab();
        const closing::RemoveItemsInput in = Removal();
        removal = RecordStatements(logon->Connection(), [&] { closing::RemoveItems(*logon, in); });
        recordedLines = lineIds;
        DumpStatements("cancelling a tab", cancel);
        DumpStatements("removing items", removal);
    }
    void Bare(const QVector<fb::RecordedStatement> &statements) {
        ReplayBare(logon->Connection(), statements, [this](const QVariant &v) -> QVariant {
            const int line = IdValue(v) >= 0 ? recordedLines.indexOf(int(IdValue(v))) : -1;
            return line >= 0 ? QVariant(lineIds[line]) : v;
        });
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture &F() {
    if (!g_fixture) {
        g_fixture = std::make_unique<Fixture>();
        g_fixture->Record();
    }
    return *g_fixture;
}

// Each routine against its statements replayed bare, on a fresh tab opened
// outside the times, in turns (PairedBench.h).
void BM_CancelTab(benchmark::State &state) {
    Fixture &f = F();
    RunPaired(
        state, f.logon->Connection(), [&] { f.OpenTab(); },
        [&] {
            benchmark::DoNotOptimize(
                closing::CancelTab(*f.logon, {kTab, "BENCH", "GERENTE", QDateTime::currentDateTime()}));
        },
        [&] { f.Bare(f.cancel); });
}
void BM_RemoveItems(benchmark::State &state) {
    Fixture &f = F();
    closing::RemoveItemsInput in;
    RunPaired(
        state, f.logon->Connection(),
        [&] {
            f.OpenTab();
            in = f.Removal();
        },
        [&] { benchmark::DoNotOptimize(closing::RemoveItems(*f.logon, in)); }, [&] { f.Bare(f.removal); });
}

class RatioReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("cancelling a 30-line tab", "BM_CancelTab");
        Paired("removing one unit of each of 30 lines", "BM_RemoveItems");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CancelTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 6);
            BENCHMARK(BM_RemoveItems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
        },
        [] {
            g_fixture.reset();
        });
}
