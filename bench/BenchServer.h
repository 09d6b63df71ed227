#pragma once
// A benchmark's database through a private Firebird server on this computer
// (tests/support/FbServer.h): every statement a round trip on 127.0.0.1, as
// at a workstation of a restaurant with a server.
#include "BenchDatabase.h"
#include "support/FbServer.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Starts a private server, hands it a copy of the database `logon` is
// connected to and connects `logon` to that copy. Ends the program when that
// cannot be done.
inline std::unique_ptr<TestFbServer> MoveBenchDatabaseToServer(TLogon &logon) {
    auto server = std::make_unique<TestFbServer>();
    QString error;
    if (!server->start(&error)) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(error));
        std::exit(1);
    }
    const QString file = logon.DatabaseName();
    logon.Disconnect();
    if (!QFile::copy(file, server->dir() + QStringLiteral("/bench.fdb"))) {
        std::fprintf(stderr, "cannot copy %s to the server\n", qPrintable(file));
        std::exit(1);
    }
    if (!logon.ConnectTo(server->databaseName(QStringLiteral("bench.fdb")))) {
        std::fprintf(stderr, "cannot reach the server: %s\n", qPrintable(logon.LastConnectError()));
        std::exit(1);
    }
    ApplyBenchCacheSetting(logon.Connection());
    return server;
}
