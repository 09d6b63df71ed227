#pragma once
// The test's database moved onto a private Firebird server of this computer
// (support/FbServer.h), for tests of two workstations through a server: the
// test's data module is connected to it there, and name() is the database as
// another workstation (OtherStation) names it. A failure to start the server
// or to move the database fails the test at once (ok() then false).
//
//     TestDatabase db;
//     ServerDatabase server(db);
//     OtherStation other(server.name());
#include "support/FbServer.h"
#include "support/TestDatabase.h"

#include <QString>

class ServerDatabase {
public:
    explicit ServerDatabase(TestDatabase &db);
    // The test's data module leaves the server before the server goes.
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    bool ok() const { return ok_; }
    const QString &name() const { return name_; }

private:
    TestDatabase &db_;
    TestFbServer server_;
    QString name_;
    bool ok_ = false;
};
