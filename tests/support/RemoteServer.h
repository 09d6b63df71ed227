#pragma once
// A server on "another computer" for the tests of a start through a server:
// its data folder is the workstation's data folder path, but a folder of its
// own that the workstation does not see (TestFbServer::setOwnFolderAt). Needs
// the right to make mount namespaces (root).
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QStringList>

struct RemoteServer {
    TempRoot root;
    TestFbServer server;
    QString error;
    bool start(const QString &seenAs) {
        QDir().mkpath(seenAs);
        server.setOwnFolderAt(seenAs);
        return server.start(&error);
    }
    QString rizav() const { return root.path() + QStringLiteral("/rizav"); }
    // The workstation set up for this server (SetupRede.Ini names it).
    void pointTheWorkstationAtIt() {
        root.writeBytes(QStringLiteral("rizav/SetupRede.Ini"), server.address().toLatin1() + "\r\n");
    }
    QString name() const { return server.address() + QLatin1Char(':') + TLogon::LocalDatabasePath(); }
    // The database file as the server keeps it.
    QString serverFile() const { return server.ownFolder() + QStringLiteral("/QUORGARFIO26.FDB"); }
    QStringList serverFiles() const { return QDir(server.ownFolder()).entryList(QDir::Files); }
};
