/*
 * Tests the start-up of TLogon and the RunSql layer built on it. Each test runs under a TempRoot
 * whose rizav folder holds the files the start reads (SetupRede.Ini, banco.INI and the database
 * file), or on a TestDatabase. DataModuleCreate picks the database, connects and reports a
 * StartResult; the error dialog it may open is answered by support::WhenShown handlers that are
 * set up before the call. RunSql reaches the datasets of the TLogon registered through SetLogon or
 * TestDatabase, and the globals ServerAddress and ConnectedHost are checked after ChooseDatabase.
 */
#include "shell/Globals.h"
#include "shell/UnitErro.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/ModalDriver.h"
#include "support/TempRoot.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// One content of SetupRede.Ini, with the address ChooseDatabase must leave in the globals and
// whether the embedded client library is then used.
struct ChoiceCase {
    const char *label;
    const char *setupRede;  // nullptr: no file
    const char *address;    // expected ServerAddress
    bool embedded;
};

// Per this table, only a missing file selects the embedded library. A file whose first line is
// blank gives 127.0.0.1. An address shorter than eight characters, or a host name, is cleared to
// an empty address, yet the embedded library is still not used.
const ChoiceCase kChoices[] = {
    {"no file", nullptr, "", true},
    {"empty line 0", "\r\n1\r\n", "127.0.0.1", false},
    {"valid address", "192.168.1.10\r\n1\r\n", "192.168.1.10", false},
    {"eight characters pass", "10.0.0.1\r\n", "10.0.0.1", false},
    {"seven characters dropped", "1.2.3.4\r\n", "", false},
    {"host name dropped", "server01\r\n", "", false},
    {"blanks trimmed", " 192.168.1.10 \r\n", "192.168.1.10", false},
    {"UTF-8 mark", "\xef\xbb\xbf" "192.168.1.10\r\n", "192.168.1.10", false},
    {"port kept", "127.0.0.1/3055\r\n", "127.0.0.1/3055", false},
};
} // namespace

TEST(Logon, ConnectionChoiceBuildsTheDatabaseName) {
    for (const ChoiceCase &c : kChoices) {
        SCOPED_TRACE(c.label);
        // A fresh root for each case, so one case's SetupRede.Ini never reaches the next.
        TempRoot root;
        if (c.setupRede)
            root.writeBytes("rizav/SetupRede.Ini", c.setupRede);
        TLogon dm;
        const QString local = root.path() + "/rizav/QUORGARFIO26.FDB";
        const QString address = QString::fromLatin1(c.address);
        const QString expected = address.trimmed().isEmpty() ? local : address + ":" + local;
        EXPECT_EQ(dm.ChooseDatabase(), expected);
        EXPECT_EQ(ServerAddress, address);
        EXPECT_EQ(ConnectedHost, address);
        EXPECT_EQ(dm.UsesEmbeddedLibrary(), c.embedded);
    }
}

TEST(Logon, FirstStartCreatesTheDatabaseAndSeedsIt) {
    TempRoot root;
    TLogon dm;
    // Registers dm as the instance that RunSql works on; it is cleared at the end because dm is
    // destroyed with the test.
    SetLogon(&dm);
    ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
    EXPECT_TRUE(QFile::exists(root.path() + "/rizav/QUORGARFIO26.FDB"));
    // The first read steps the generator and gets 1, and the read with step 0 also gets 1. So the
    // seeded database left BORDA at 0 and only this call moved it. The count then shows that
    // exactly one empresa row was seeded.
    RunSql("pesquisa", "SELECT first 1 GEN_ID(BORDA,1) AS teste FROM GeraID", "open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("teste").AsInteger(), 1);
    RunSql("pesquisa", "SELECT GEN_ID(BORDA,0) AS teste FROM GeraID", "open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("teste").AsInteger(), 1);
    RunSql("pesquisa", "select count(*) as n from empresa", "open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("n").AsInteger(), 1);
    SetLogon(nullptr);
}

TEST(Logon, UnreachableServerAsksAndConnectRetriesOnTheLocalFile) {
    TempRoot root;
    // Port 1 on this computer refuses at once.
    root.writeBytes("rizav/SetupRede.Ini", "127.0.0.1/1\r\n");
    {
        TLogon dm;
        // The handler runs when the next TFormErro is shown; its handled flag tells whether the
        // dialog appeared at all.
        auto shown = support::WhenShown<TFormErro>([](TFormErro *f) {
            EXPECT_EQ(f->Label2->text(), "IP do servidor : 127.0.0.1/1");
            f->Button2->click();  // "Conectar"
        });
        // "Conectar" makes the start retry on this computer's file, so the connected name is the
        // local path.
        ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected);
        EXPECT_TRUE(shown->handled);
        EXPECT_EQ(dm.DatabaseName(), TLogon::LocalDatabasePath());
    }
    {
        TLogon dm;
        auto shown = support::WhenShown<TFormErro>([](TFormErro *f) { f->Button1->click(); });  // "Abortar"
        EXPECT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Aborted);
        EXPECT_TRUE(shown->handled);
        EXPECT_FALSE(dm.Connected());
    }
}

// A server that takes the connection and does not answer it (a server
// hung, or too busy to serve; here the test server paused) is told within
// seconds by the start, on its own settings: in Portuguese, naming the
// database and the server, with the network dialog of a server not reached.
// The client library's own bound is three minutes: a start that waits for it
// is past 60 s on any machine, one with a bound of seconds never. A server
// that answers after a moment shorter than the start's bound is waited for:
// here it refuses the password, which the start tells as such, without the
// dialog.
TEST(Logon, TheStartTellsAServerThatDoesNotAnswerWithinSecondsAndWaitsForOneThatAnswers) {
    // The paused server accepts the connection but sends no answer, which is the case the start
    // must bound on its own.
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    TempRoot root;
    root.writeBytes("rizav/SetupRede.Ini", server.address().toLatin1() + "\r\n");
    server.pause();
    // Resumes the server on every way out of the test, a failed ASSERT included, so it is never
    // left paused.
    const auto proceed = qScopeGuard([&] { server.proceed(); });
    {
        TLogon dm;
        QString told;
        // -1 stays if the dialog never ran, which makes the EXPECT_GE below fail.
        qint64 tookMs = -1;
        QElapsedTimer clock;
        auto shown = support::WhenShown<TFormErro>([&](TFormErro *f) {
            // The time is taken when the dialog appears, which is when the start gave up waiting,
            // not when DataModuleCreate returns.
            tookMs = clock.elapsed();
            told = dm.LastConnectError();
            EXPECT_EQ(f->Label2->text(), "IP do servidor : " + server.address());
            f->Button1->click();  // "Abortar"
        });
        clock.start();
        EXPECT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Aborted);
        EXPECT_TRUE(shown->handled);
        EXPECT_GE(tookMs, 0);
        EXPECT_LT(tookMs, 60 * 1000);
        EXPECT_EQ(told, QStringLiteral("Não foi possível abrir o banco de dados %1 no servidor %2: o servidor recebeu a "
                                       "conexão mas não a atendeu a tempo (ele pode estar sendo iniciado ou muito "
                                       "ocupado). Aguarde um momento e tente novamente; se continuar assim, verifique o "
                                       "servidor.")
                            .arg(QDir::toNativeSeparators(TLogon::LocalDatabasePath()), server.address()));
    }
    // With this banco.INI the server refuses the login once it answers, so the second start ends
    // in the wrong-password message.
    root.writeBytes("rizav/banco.INI", "errada\r\n");
    TLogon dm;
    // Reaching the connection-problem question here means the start stopped waiting before the
    // server answered.
    dm.askConnectionProblem = [] {
        ADD_FAILURE() << "the server answered";
        return false;
    };
    // The server resumes after 2 s, inside the start's bound. The start must therefore still be
    // waiting and receive the refusal.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        server.proceed();
    });
    // NotConnected rather than Aborted, because no dialog was answered. The thread is joined
    // before the message is checked and before server and dm go away.
    EXPECT_EQ(dm.DataModuleCreate(), TLogon::StartResult::NotConnected);
    late.join();
    EXPECT_EQ(dm.LastConnectError(), TLogon::WrongPasswordMessage());
}

// A database of this computer named in a folder it does not have is told in
// Portuguese, naming the folder that is missing (the engine says
// 'I/O error during "open O_CREAT" operation'); no folder is made.
TEST(Logon, ADatabaseInAFolderThatIsNotThereIsToldWithTheFolder) {
    TempRoot root;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/dados/garfio");
    const QString name = folder + QStringLiteral("/GARFIO.FDB");
    TLogon dm;
    // ConnectTo is called directly with a file in a folder that was never made; it must fail
    // without creating anything.
    EXPECT_FALSE(dm.ConnectTo(name));
    EXPECT_EQ(dm.LastConnectError(),
              QStringLiteral("Não foi possível criar o banco de dados %1: a pasta %2 não existe neste computador.")
                  .arg(name, folder));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/dados")));
}

TEST(Logon, UnreadableDatabaseFileIsReportedNotCreatedOver) {
    TempRoot root;
    // Bytes that are not a database. The start must fail and leave them as they were, rather than
    // create a new database over them.
    root.writeBytes("rizav/QUORGARFIO26.FDB", "this is not a database");
    TLogon dm;
    EXPECT_EQ(dm.DataModuleCreate(), TLogon::StartResult::NotConnected);
    EXPECT_FALSE(dm.LastConnectError().isEmpty());
    EXPECT_EQ(root.readBytes("rizav/QUORGARFIO26.FDB"), QByteArray("this is not a database"));
}

// RunSql picks the dataset by name, ignoring case, so "PESQUISA" reuses the Pesquisa that
// "pesquisa" opened.
TEST(RunSqlTest, NamesChooseDatasetsWithoutRegardToCase) {
    TestDatabase db;
    TLogon &dm = db.logon();
    RunSql("pesquisa", "select count(*) as n from empresa", "open");
    EXPECT_TRUE(dm.Pesquisa->Active());
    RunSql("PESQUISA", "select 2 as n from rdb$database", "Open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("N").AsInteger(), 2);

    EXPECT_EQ(dm.DatasetForRunSql("atualiza"), dm.Atualiza);
    // "tipo" reaches Atualiza, while "Tipos" has a dataset of its own.
    EXPECT_EQ(dm.DatasetForRunSql("tipo"), dm.Atualiza);
    EXPECT_EQ(dm.DatasetForRunSql("Tipos"), dm.Tipos);
    EXPECT_EQ(dm.DatasetForRunSql("CabMesa"), dm.CabMesa);
    EXPECT_EQ(dm.DatasetForRunSql("entregador"), dm.Entregador);
    EXPECT_EQ(dm.DatasetForRunSql("despesas"), dm.Despesas);

    // An empty action stores the SQL but leaves the dataset closed.
    RunSql("pesquisa", "select 3 as n from rdb$database", "");
    EXPECT_FALSE(dm.Pesquisa->Active());
    EXPECT_EQ(dm.Pesquisa->Sql(), "select 3 as n from rdb$database");
}

TEST(RunSqlTest, ValuesAreBoundNotSpliced) {
    TestDatabase db;
    // The quote and the trailing statement would break a spliced query. As bound values they are
    // stored and read back unchanged.
    const QString label = "D'AVILA'; delete from mesa; --";
    RunSql("atualiza", "insert into cabmesa (id, mesa, status) values (gen_id(CABMESA,1), ?, ?)", "exec",
           {label, 0});
    RunSql("pesquisa", "select mesa from cabmesa where mesa = ?", "open", {label});
    ASSERT_EQ(Logon()->Pesquisa->RecordCount(), 1);
    EXPECT_EQ(Logon()->Pesquisa->FieldByName("MESA").AsString(), label);
}

TEST(RunSqlTest, FirebirdErrorsReachTheCallerWithTheirMessage) {
    TestDatabase db;
    try {
        RunSql("pesquisa", "select * from no_such_table", "open");
        FAIL() << "no error";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains("NO_SUCH_TABLE")) << e.message().toStdString();
    }
    EXPECT_FALSE(Logon()->Pesquisa->Active());
    EXPECT_EQ(Logon()->Pesquisa->Sql(), "select * from no_such_table");
    EXPECT_THROW(Logon()->Pesquisa->FieldByName("X"), fb::Error);
}

TEST(RunSqlTest, ComputedFields) {
    TestDatabase db;
    db.exec("insert into vendedor (id, codigo, nome) values (7, 3, 'JOAO')");
    // Row 1 has status 1 and waiter code 3, and row 2 has status 0 and delivery 1. Per the checks,
    // status 1 shows "F" and 0 shows "A", and delivery 1 shows "Delivery".
    db.exec("insert into cabmesa (id, mesa, status, delivery, vendedor) values (1, '000001', 1, 0, 3)");
    db.exec("insert into cabmesa (id, mesa, status, delivery) values (2, '000002', 0, 1)");
    RunSql("cabmesa", "select * from cabmesa order by id", "open");
    TQuery *q = Logon()->CabMesa;
    EXPECT_EQ(q->FieldByName("Estado").AsString(), "F");
    EXPECT_EQ(q->FieldByName("EDelivery").AsString(), "");
    // Matched on codigo 3, not on id 7.
    EXPECT_EQ(q->FieldByName("Nome").AsString(), "JOAO");  // looked up by the waiter's code
    q->Next();
    EXPECT_TRUE(q->FieldByName("Nome").IsNull());
    EXPECT_EQ(q->FieldByName("Estado").AsString(), "A");
    EXPECT_EQ(q->FieldByName("EDelivery").AsString(), "Delivery");

    db.exec("insert into mesa (id, mesa, codigo, nomep, quant, valor, cozinha) values (1, '000001', '10', 'X', 2.5, 4, '0')");
    db.exec("insert into mesa (id, mesa, codigo, nomep, quant, valor, cozinha) values (2, '000001', '10', 'Y', 1, 3, '2')");
    RunSql("mesa", "select * from mesa order by id", "open");
    q = Logon()->Mesa;
    EXPECT_EQ(q->FieldByName("TP").AsString(), "");
    // Tot is quant times valor: 2.5 × 4 = 10.
    EXPECT_DOUBLE_EQ(q->FieldByName("Tot").AsFloat(), 10.0);
    q->Next();
    // cozinha '2' shows "CZ", while '0' shows nothing.
    EXPECT_EQ(q->FieldByName("TP").AsString(), "CZ");
}

TEST(TransactionGuard, AllOrNothing) {
    TestDatabase db;
    try {
        // The second insert fails on 'dez', so t leaves scope without commit and the first insert
        // is undone too, leaving a count of 0.
        Transaction t;
        RunSql("atualiza", "insert into sangria (id, caixa, valor, dc) values (gen_id(SANGRIA,1), 1, 10, 1)", "exec");
        RunSql("atualiza", "insert into sangria (id, caixa, valor, dc) values (gen_id(SANGRIA,1), 1, 'dez', 1)", "exec");
        t.commit();
        FAIL() << "no error";
    } catch (const fb::Error &) {
    }
    EXPECT_EQ(db.scalar("select count(*) from sangria").toInt(), 0);
    {
        Transaction t;
        RunSql("atualiza", "insert into sangria (id, caixa, valor, dc) values (gen_id(SANGRIA,1), 1, 10, 1)", "exec");
        RunSql("atualiza", "insert into sangria (id, caixa, valor, dc) values (gen_id(SANGRIA,1), 1, 20, 2)", "exec");
        t.commit();
    }
    EXPECT_EQ(db.scalar("select count(*) from sangria").toInt(), 2);
}

TEST(TransactionGuard, LockedRowFailsAfterTheTimeoutWithAClearMessage) {
    TestDatabase db;
    db.exec("insert into contcaixa (id, caixa, numedador) values (99, 1, 1)");
    // A one-second lock timeout makes the blocked update fail soon rather than wait.
    db.logon().Connection().setLockTimeout(1);
    fb::ConnectParams p;
    p.database = db.path();
    // A second attachment holds the row in an uncommitted update; this is the lock that RunSql
    // runs into.
    auto other = fb::Attachment::Connect(p);
    fb::Transaction holder(*other);
    other->execute("update contcaixa set caixa = 2 where id = 99", {}, &holder);
    try {
        RunSql("atualiza", "update contcaixa set caixa = 3 where id = 99", "exec");
        FAIL() << "no lock conflict";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::LockConflict) << e.message().toStdString();
        EXPECT_TRUE(e.userMessage().startsWith("O registro está em uso"));
    }
    // Once the holder rolls back, the same update goes through.
    holder.rollback();
    RunSql("atualiza", "update contcaixa set caixa = 3 where id = 99", "exec");
    EXPECT_EQ(db.scalar("select caixa from contcaixa where id = 99").toInt(), 3);
}

TEST(RunSqlTest, CloseSharedQueriesClosesThemAll) {
    TestDatabase db;
    RunSql("pesquisa", "select 1 as n from rdb$database", "open");
    RunSql("clientes", "select * from clientes", "open");
    // Every shared dataset that RunSql opened is closed by this one call.
    CloseSharedQueries();
    EXPECT_FALSE(Logon()->Pesquisa->Active());
    EXPECT_FALSE(Logon()->Clientes->Active());
}
