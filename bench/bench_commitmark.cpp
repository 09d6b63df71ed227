// What the commit mark costs: one small writing transaction (a history row)
// committed as the data layer commits it (with its mark where it leaves one)
// against the same committed without a mark, in turns (PairedBench.h), with
// the pages the database wrote for each; and, for comparison, with a mark
// kept in a table with a primary key (the mark then writes the key's page
// too). Embedded, then through a private Firebird server on 127.0.0.1.
// QUORVEL_BENCH_ASYNC_WRITES=1 takes the disk's syncs out of the figures.
#include "shell/UnitLogon.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "BenchServer.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    std::unique_ptr<TestFbServer> server;

    explicit Fixture(bool throughServer) {
        OpenBenchDatabase(dir, logon);
        logon->Connection().execute("create table CONFGRAV_CHAVE (MARCA bigint not null primary key, "
                                    "QUANDO timestamp default current_timestamp not null)");
        UnsyncedWhenAsked(*logon);
        if (throughServer)
            server = MoveBenchDatabaseToServer(*logon);
    }
    ~Fixture() {
        logon->Disconnect();  // before the server goes
        SetLogon(nullptr);
    }
};

std::unique_ptr<Fixture> g_embedded, g_server;
Fixture &Embedded() {
    if (!g_embedded)
        g_embedded = std::make_unique<Fixture>(false);
    return *g_embedded;
}
Fixture &Server() {
    g_embedded.reset();  // one database on disk at a time
    if (!g_server)
        g_server = std::make_unique<Fixture>(true);
    return *g_server;
}

void WriteHistory(fb::Attachment &att, fb::Transaction &tra) {
    att.execute("insert into historico (id, hora, operador, acao) values (gen_id(historico, 1), ?, ?, ?)",
                {QStringLiteral("12.12.2026 10:00"), QStringLiteral("BENCH"), QStringLiteral("Marca")}, &tra);
}

// The same row committed without a mark: the bare side of every pair.
void Unmarked(fb::Attachment &att) {
    fb::Transaction tra(att);
    WriteHistory(att, tra);
    tra.commitUnmarked();
}

// The data layer's commit against the unmarked one.
void Marked(benchmark::State &state, Fixture &f) {
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [] {},
        [&] {
            fb::Transaction tra(att);
            WriteHistory(att, tra);
            tra.commit();
        },
        [&] { Unmarked(att); });
}

// A mark in a table with a primary key against the unmarked commit.
void KeyedMark(benchmark::State &state, Fixture &f) {
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [] {},
        [&] {
            fb::Transaction tra(att);
            WriteHistory(att, tra);
            att.execute("insert into CONFGRAV_CHAVE (MARCA) values (?)",
                        {qint64(QRandomGenerator::global()->generate64() >> 1)}, &tra);
            tra.commitUnmarked();
        },
        [&] { Unmarked(att); });
}

void BM_Commit(benchmark::State &state) { Marked(state, Embedded()); }
void BM_CommitKeyedMark(benchmark::State &state) { KeyedMark(state, Embedded()); }
void BM_CommitServer(benchmark::State &state) { Marked(state, Server()); }
void BM_CommitKeyedMarkServer(benchmark::State &state) { KeyedMark(state, Server()); }

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("a one-row commit as the data layer makes it, embedded", "BM_Commit");
        Paired("a one-row commit with a mark in a keyed table, embedded", "BM_CommitKeyedMark");
        Paired("a one-row commit as the data layer makes it, server on 127.0.0.1", "BM_CommitServer");
        Paired("a one-row commit with a mark in a keyed table, server on 127.0.0.1", "BM_CommitKeyedMarkServer");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_Commit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 8);
            BENCHMARK(BM_CommitKeyedMark)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 8);
            BENCHMARK(BM_CommitServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 8);
            BENCHMARK(BM_CommitKeyedMarkServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 8);
        },
        [] {
            g_server.reset();
            g_embedded.reset();
        });
}
