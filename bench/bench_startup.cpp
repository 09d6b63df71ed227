// Start-up cost of the schema upgrade on an up-to-date database, against the
// same read statements issued bare through the data layer; embedded, and
// through a Firebird server on this computer.
#include "platform/MemoryTuning.h"
#include "shell/NewDatabase.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "support/FbServer.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    QStringList reads;
    Fixture() {
        OpenBenchDatabase(dir, logon);
        UpgradeSchema([this](const QString &sql, bool change) {
            if (!change)
                reads << sql;
        });
    }
};

Fixture &F() {
    static Fixture f;
    return f;
}

void BM_UpgradeCheck(benchmark::State &state) {
    F();
    for (auto _ : state)
        UpgradeSchema();
}
BENCHMARK(BM_UpgradeCheck)->Unit(benchmark::kMillisecond);

void BM_BareReadStatements(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state)
        for (const QString &sql : f.reads)
            benchmark::DoNotOptimize(att.execute(sql));
    state.counters["statements"] = double(f.reads.size());
}
BENCHMARK(BM_BareReadStatements)->Unit(benchmark::kMillisecond);

// The same check through a server: the workstation set up for it.
struct ServerFixture {
    TestFbServer server;
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    bool ok = false;
    ServerFixture() {
        QString error;
        if (!server.start(&error)) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(error));
            return;
        }
        qputenv("QUORVEL_HOME", dir.path().toLocal8Bit());
        QDir().mkpath(dir.path() + QStringLiteral("/rizav"));
        QFile f(dir.path() + QStringLiteral("/rizav/SetupRede.Ini"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write((server.address() + QStringLiteral("\r\n1\r\n")).toLatin1());
        f.close();
        logon = std::make_unique<TLogon>();
        SetLogon(logon.get());
        ok = logon->DataModuleCreate() == TLogon::StartResult::Connected;
        if (ok)
            UpgradeSchema();
    }
};

void BM_UpgradeCheckThroughServer(benchmark::State &state) {
    static ServerFixture f;
    if (!f.ok) {
        state.SkipWithError("the server could not be reached");
        return;
    }
    SetLogon(f.logon.get());
    for (auto _ : state)
        UpgradeSchema();
}
BENCHMARK(BM_UpgradeCheckThroughServer)->Unit(benchmark::kMillisecond);

// Prints the ratio of the two figures after the usual table.
class RatioReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("upgrade check", "BM_UpgradeCheck", "BM_BareReadStatements");
    }
};
} // namespace

int main(int argc, char **argv) {
    platform::KeepFreedMemory();  // the heap as the program sets it
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SetLogon(nullptr);
    return 0;
}
