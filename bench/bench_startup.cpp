// The schema check of an up-to-date database at start (UpgradeSchema), on the
// year database (YearDatabase.h), against every statement it runs issued
// bare, the two in turns (PairedBench.h): embedded, and through a Firebird
// server on this computer (ServerYear.h). The bare statements are those the
// data layer records from a check, replayed in transactions of the same
// kinds, and the one statement of the data layer's own that a check runs and
// the recording leaves out: the pruning of commit marks older than two days,
// in a transaction that never waits. (The data layer's look-up of the marks'
// table, made once per connection, ran before the pairs: a check repeated on
// one connection does not run it, nor does its bare counterpart.)
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "ServerYear.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString described;  // the year database, as measured

// The data layer's own pruning of old commit marks, as it runs it.
const QString kPruneMarks = QStringLiteral("delete from CONFGRAV where QUANDO < dateadd(-2 day to current_timestamp)");

struct Fixture : YearDatabase {
    std::unique_ptr<TestFbServer> server;
    QVector<fb::RecordedStatement> recorded;

    explicit Fixture(bool throughServer = false) {
        UnsyncedWhenAsked(*this);
        if (throughServer)
            server = MoveToServer(*this);
        else
            described = Describe();
        Use(*this);
        UpgradeSchema(*logon);  // what a first check on this copy still does is not measured
        recorded = RecordStatements(logon->Connection(), [&] { UpgradeSchema(*logon); });
        DumpStatements("schema check", recorded);
        std::printf("schema check%s: %d statement%s recorded through the data layer, and the pruning of the "
                    "commit marks:\n",
                    throughServer ? " through the server" : "", int(recorded.size()), recorded.size() == 1 ? "" : "s");
        for (const fb::RecordedStatement &s : recorded)
            std::printf("  %s\n", qPrintable(s.sql.simplified().left(110)));
    }

    ~Fixture() {
        if (server)
            logon->Disconnect();  // before the server goes
    }
};

struct Embedded : Fixture {};
struct Server : Fixture {
    Server() : Fixture(true) {}
};
Fixture &Shared() { return Use(SharedBenchFixture<Embedded>()); }
Fixture &ThroughServer() {
    DropBenchFixture<Embedded>();  // one year database on disk at a time
    return Use(SharedBenchFixture<Server>());
}

// With `unprepared`, the connection's prepared statements are dropped before
// each run of either, as at a start, when none is prepared yet: each pays
// its statements' preparation.
void Check(benchmark::State &state, Fixture &f, bool unprepared = false) {
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att,
        [&] {
            if (unprepared)
                att.clearStatementCache();
        },
        [&] { UpgradeSchema(*f.logon); },
        [&] {
            ReplayBare(att, f.recorded);
            fb::NoWaitTransaction prune(att);
            att.execute(kPruneMarks, {}, &prune);
            prune.commitUnmarked();
        });
    state.counters["statements"] = double(f.recorded.size() + 1);
}
void BM_UpgradeCheck(benchmark::State &state) { Check(state, Shared()); }
void BM_UpgradeCheckUnprepared(benchmark::State &state) { Check(state, Shared(), true); }
void BM_UpgradeCheckServer(benchmark::State &state) { Check(state, ThroughServer()); }
void BM_UpgradeCheckServerUnprepared(benchmark::State &state) { Check(state, ThroughServer(), true); }

class RatioReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(described));
        Paired("schema check of an up-to-date database, embedded", "BM_UpgradeCheck");
        Paired("the same, its statements prepared anew as at a start, embedded", "BM_UpgradeCheckUnprepared");
        Paired("schema check of an up-to-date database, server on 127.0.0.1", "BM_UpgradeCheckServer");
        Paired("the same, its statements prepared anew as at a start, server on 127.0.0.1",
               "BM_UpgradeCheckServerUnprepared");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_UpgradeCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
            BENCHMARK(BM_UpgradeCheckUnprepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
            BENCHMARK(BM_UpgradeCheckServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
            BENCHMARK(BM_UpgradeCheckServerUnprepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
        },
        [] {
            DropBenchFixture<Embedded>();
            DropBenchFixture<Server>();
        });
}
