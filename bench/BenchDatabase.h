#pragma once
// A fresh database for a benchmark: a data root in `dir`, the data module
// connected to a new database there and installed as Logon(). Ends the
// program when the database cannot be made.
#include "shell/UnitLogon.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

inline void OpenBenchDatabase(const QTemporaryDir &dir, std::unique_ptr<TLogon> &logon) {
    qputenv("QUORVEL_HOME", dir.path().toLocal8Bit());
    logon = std::make_unique<TLogon>();
    SetLogon(logon.get());
    if (logon->DataModuleCreate() != TLogon::StartResult::Connected) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(logon->LastConnectError()));
        std::exit(1);
    }
}
