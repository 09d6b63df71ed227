// The server road: a workstation set up for a server reaches a real Firebird
// server on this computer, creates the database there on the first start,
// brings it up to date, works on it, and says so clearly when the server goes.
#include "shell/Globals.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/TempRoot.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ServerRoad, FirstStartThroughTheServerThenALostConnectionIsReported) {
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    TempRoot root;
    root.writeBytes("rizav/SetupRede.Ini", (server.address() + "\r\n1\r\n").toLatin1());
    TLogon dm;
    dm.askConnectionProblem = [] {
        ADD_FAILURE() << "the server was there";
        return false;
    };
    SetLogon(&dm);
    ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
    EXPECT_EQ(ServerAddress, server.address());
    EXPECT_EQ(dm.DatabaseName(), server.address() + ":" + TLogon::LocalDatabasePath());
    EXPECT_FALSE(dm.UsesEmbeddedLibrary());
    EXPECT_TRUE(QFile::exists(TLogon::LocalDatabasePath()));  // made by the server

    int changes = 0;
    UpgradeSchema([&](const QString &, bool change) { changes += change; });
    EXPECT_EQ(changes, 0);

    RunSql("atualiza", "insert into historico (id, hora, operador, acao) values (gen_id(HISTORICO,1), ?, ?, ?)",
           "exec", {"12.12.2026 10:00", "JOÃO", "Abriu Caixa"});
    RunSql("pesquisa", "select operador from historico", "open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("OPERADOR").AsString(), "JOÃO");

    server.stop();
    try {
        RunSql("pesquisa", "select count(*) from historico", "open");
        FAIL() << "the server is gone";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::ConnectionLost) << e.message().toStdString();
        EXPECT_TRUE(e.userMessage().startsWith("A conexão com o banco de dados foi perdida"));
    }
    // The next statement tries to reconnect once and fails just as clearly.
    EXPECT_THROW(RunSql("pesquisa", "select count(*) from historico", "open"), fb::Error);
    SetLogon(nullptr);
}
