#pragma once
// The test's database moved to a private Firebird server, for the tests of
// two workstations through a server: the test's own data module is attached
// to it there, and another workstation connects to name().
//
//     TestDatabase db;                   // seeded as usual first
//     DatabaseOnServer onServer(db);     // ASSERT_TRUE(onServer.ready()) << onServer.error()
//     OtherStation other(onServer.name());
//
// Declare it after the TestDatabase and before the OtherStation, so that the
// other workstation leaves first and the data module leaves the server
// before the server stops.
#include "support/FbServer.h"

#include <QString>

class TestDatabase;

class DatabaseOnServer {
public:
    explicit DatabaseOnServer(TestDatabase &db);
    ~DatabaseOnServer();
    DatabaseOnServer(const DatabaseOnServer &) = delete;
    DatabaseOnServer &operator=(const DatabaseOnServer &) = delete;

    bool ready() const { return ready_; }
    const QString &error() const { return error_; }
    // "address:path": the database on the server.
    QString name() const { return name_; }

private:
    TestDatabase &db_;
    TestFbServer server_;
    QString name_;
    QString error_;
    bool ready_ = false;
};
