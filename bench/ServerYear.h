#pragma once
// The year database (YearDatabase.h) through a private Firebird server on
// this computer (tests/support/FbServer.h): every statement a round trip on
// 127.0.0.1, as at a workstation of a restaurant with a server.
#include "BenchDatabase.h"
#include "YearDatabase.h"
#include "support/FbServer.h"

#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <memory>

// With QUORVEL_BENCH_ASYNC_WRITES=1, the database's writes are no longer
// synced to disk at each commit (gfix -write async): on a machine whose
// disk is busy with other work, the figures then show what the statements
// and their round trips cost rather than the disk's queue. Off by default:
// the program's databases sync.
inline void UnsyncedWhenAsked(YearDatabase &year) {
    if (qEnvironmentVariable("QUORVEL_BENCH_ASYNC_WRITES") != QLatin1String("1"))
        return;
    const QString file = year.logon->DatabaseName();
    year.logon->Disconnect();
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), file});
    if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0) {
        std::fprintf(stderr, "gfix -write async failed: %s\n", gfix.readAllStandardError().constData());
        std::exit(1);
    }
    if (!year.logon->ConnectTo(file)) {
        std::fprintf(stderr, "cannot open %s again\n", qPrintable(file));
        std::exit(1);
    }
    ApplyBenchCacheSetting(year.logon->Connection());
}

// Starts a private server, hands it a copy of `year`'s database and connects
// `year.logon` to it there. Ends the program when that cannot be done.
inline std::unique_ptr<TestFbServer> MoveToServer(YearDatabase &year) {
    auto server = std::make_unique<TestFbServer>();
    QString error;
    if (!server->start(&error)) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(error));
        std::exit(1);
    }
    const QString file = year.logon->DatabaseName();
    year.logon->Disconnect();
    if (!QFile::copy(file, server->dir() + QStringLiteral("/year.fdb"))) {
        std::fprintf(stderr, "cannot copy %s to the server\n", qPrintable(file));
        std::exit(1);
    }
    if (!year.logon->ConnectTo(server->databaseName(QStringLiteral("year.fdb")))) {
        std::fprintf(stderr, "cannot reach the server: %s\n", qPrintable(year.logon->LastConnectError()));
        std::exit(1);
    }
    ApplyBenchCacheSetting(year.logon->Connection());
    return server;
}

// The fixture whose turn it is: the program's data module and data root.
template <class F> F &Use(F &f) {
    SetLogon(f.logon.get());
    qputenv("QUORVEL_HOME", f.dir.path().toLocal8Bit());
    return f;
}
