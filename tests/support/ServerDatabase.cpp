/*
 * Moves the test database onto a private server: it starts the server, detaches the data module,
 * copies the file into the server's folder and reconnects by the server's name.
 */
#include "support/ServerDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

ServerDatabase::ServerDatabase(TestDatabase &db) : db_(db) {
    QString error;
    if (!server_.start(&error)) {
        ADD_FAILURE() << "the server did not start: " << error.toStdString();
        return;
    }
    // The data module is detached before the copy so the file is copied with no connection of its
    // own on it.
    db_.logon().Disconnect();
    if (!QFile::copy(db_.path(), server_.dir() + QStringLiteral("/shared.fdb"))) {
        ADD_FAILURE() << "the database was not copied to the server";
        return;
    }
    name_ = server_.databaseName(QStringLiteral("shared.fdb"));
    if (!db_.logon().ConnectTo(name_)) {
        ADD_FAILURE() << db_.logon().LastConnectError().toStdString();
        return;
    }
    ok_ = true;
}

ServerDatabase::~ServerDatabase() {
    if (server_.isRunning())
        db_.logon().Disconnect();
}
