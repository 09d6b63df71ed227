/*
 * Starts a private Firebird server, copies the test's database file into its folder and reattaches
 * the test's data module to that copy by its server name. ready_ is set only when all three steps
 * succeed; otherwise error_ holds the first failure.
 */
#include "support/DatabaseOnServer.h"

#include "support/TestDatabase.h"

#include <QFile>

DatabaseOnServer::DatabaseOnServer(TestDatabase &db) : db_(db) {
    if (!server_.start(&error_))
        return;
    const QString file = db.path();
    // Detached first, so that this process holds no attachment to the file while it is copied.
    db.logon().Disconnect();
    if (!QFile::copy(file, server_.dir() + QStringLiteral("/shared.fdb"))) {
        error_ = QStringLiteral("the database could not be copied to the server's folder");
        return;
    }
    name_ = server_.databaseName(QStringLiteral("shared.fdb"));
    if (!db.logon().ConnectTo(name_)) {
        error_ = db.logon().LastConnectError();
        return;
    }
    ready_ = true;
}

DatabaseOnServer::~DatabaseOnServer() {
    if (server_.isRunning())
        db_.logon().Disconnect();  // before the server goes
}
