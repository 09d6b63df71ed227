// The server road: a workstation set up for a server reaches a real Firebird
// server on this computer, creates the database there on the first start,
// brings it up to date, works on it, and says so clearly when the server goes.
#include "closing/TabPayment.h"
#include "platform/FbClient.h"
#include "platform/FbTestHooks.h"
#include "shell/Globals.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/TempRoot.h"
#include "support/Wait.h"

#include <QDate>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

namespace {

// A workstation set up for the private server, connected, with one waiter,
// an open cash period and a tab of three lines ready to pay.
struct ServerWorkstation {
    TestFbServer server;
    TempRoot root;
    std::unique_ptr<TLogon> dm;
    int tabId = 0;
    QVector<int> lineIds;

    bool start(QString *error) {
        if (!server.start(error))
            return false;
        root.writeBytes("rizav/SetupRede.Ini", (server.address() + "\r\n1\r\n").toLatin1());
        dm = std::make_unique<TLogon>();
        dm->askConnectionProblem = [] {
            ADD_FAILURE() << "the server was there";
            return false;
        };
        dm->SetReconnectInterval(0);
        SetLogon(dm.get());
        if (dm->DataModuleCreate() != TLogon::StartResult::Connected) {
            *error = dm->LastConnectError();
            return false;
        }
        return true;
    }
    ~ServerWorkstation() { SetLogon(nullptr); }

    int count(const QString &sql, const QVariantList &params = {}) {
        RunSql("pesquisa", sql, "open", params);
        return int(dm->Pesquisa->Data().rows.at(0).at(0).toLongLong());
    }

    void seedTab() {
        Transaction guard(dm.get());
        RunSql("atualiza", "insert into contcaixa (caixa, numedador) values (3, 3)", "exec");
        RunSql("atualiza", "insert into vendedor (codigo, nome) values (1, 'ANA')", "exec");
        RunSql("atualiza", "insert into produtos (id, codigo, nome, valor, custo, juntar) "
                           "values (gen_id(produtos, 1), '1', 'CAFE', 5, 1, 'N')", "exec");
        RunSql("atualiza", "insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                           "values (gen_id(cabmesa, 1), '000042', 1, 1, 1, current_time, current_date) returning id",
               "open");
        tabId = int(dm->Atualiza->FieldByName("ID").AsInteger());
        for (int n = 0; n < 3; ++n) {
            RunSql("atualiza", "insert into mesa (id, mesa, codigo, nomep, quant, valor, vend, cozinha) "
                               "values (gen_id(mesa, 1), '000042', '1', 'CAFE', 1, 5, 1, '0') returning id",
                   "open");
            lineIds << int(dm->Atualiza->FieldByName("ID").AsInteger());
        }
        guard.commit();
    }

    closing::TabPaymentInput payment() const {
        closing::TabPaymentInput in;
        in.tabKey = "000042";
        in.tabId = tabId;
        for (int id : lineIds)
            in.shownItems.append({id, 1.0, Money::fromCents(500)});
        in.subtotal = Money::fromCents(1500);
        in.totalToPay = in.subtotal;
        in.customerCode = "1";
        in.people = "1";
        in.dueDate = QDate::currentDate().toString("dd/MM/yy");
        in.cashDate = in.dueDate;
        in.terminal = "1";
        in.ticketFlag = "S";
        in.lines = {{1, "DINHEIRO", in.totalToPay, true}};
        return in;
    }
};

void ExpectConnectionLost(const std::function<void()> &command, const char *what) {
    try {
        command();
        ADD_FAILURE() << what << ": the server is down";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::ConnectionLost) << what << ": " << e.message().toStdString();
        EXPECT_TRUE(e.userMessage().startsWith("A conexão com o banco de dados foi perdida"))
            << what << ": " << e.userMessage().toStdString();
    }
}

} // namespace

TEST(ServerRoad, AWorkstationComesBackByItselfWhenTheServerReturns) {
    ServerWorkstation ws;
    QString error;
    ASSERT_TRUE(ws.start(&error)) << error.toStdString();
    fb::Attachment *connection = &ws.dm->Connection();
    ws.seedTab();

    // A transaction under way when the server goes is lost whole: its error
    // reaches the caller and nothing of it is kept.
    {
        Transaction guard(ws.dm.get());
        RunSql("atualiza", "insert into vendedor (codigo, nome) values (2, 'BIA')", "exec");
        ws.server.halt();
        ExpectConnectionLost([] { RunSql("atualiza", "insert into vendedor (codigo, nome) values (3, 'CAIO')", "exec"); },
                             "a statement of the cut transaction");
        ExpectConnectionLost([&] { guard.commit(); }, "the commit of the cut transaction");
    }

    // While it is down every command says so, again and again.
    for (int i = 0; i < 3; ++i) {
        ExpectConnectionLost([&] { ws.count("select count(*) from vendedor"); }, "a read");
        ExpectConnectionLost([&] { Transaction guard(ws.dm.get()); }, "a new transaction");
    }

    // Back, but taking connections without answering them in time (a
    // server coming back on a busy machine; the engine's "connection
    // rejected by remote interface"): still a server not reached, said in
    // Portuguese only; the next command, the server answering, comes back.
    ASSERT_TRUE(ws.server.resume(&error)) << error.toStdString();
    ws.server.pause();
    try {
        ws.count("select count(*) from vendedor");
        ADD_FAILURE() << "the server does not answer";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::ConnectionLost) << e.message().toStdString();
        EXPECT_EQ(e.message(), e.userMessage());
        EXPECT_TRUE(e.userMessage().startsWith("A conexão com o banco de dados foi perdida"))
            << e.userMessage().toStdString();
    }
    ws.server.proceed();

    // Back: the same program objects work again, on the same connection
    // object, and the cut transaction left nothing.
    EXPECT_EQ(ws.count("select count(*) from vendedor"), 1);
    EXPECT_EQ(&ws.dm->Connection(), connection);
    EXPECT_TRUE(ws.dm->Connected());

    // A drop between two commands (the server restarted while the
    // workstation was idle) is not even noticed by the next command.
    ws.server.halt();
    ASSERT_TRUE(ws.server.resume(&error)) << error.toStdString();
    EXPECT_EQ(ws.count("select count(*) from mesa where mesa = ?", {"000042"}), 3);
    ws.server.halt();
    ASSERT_TRUE(ws.server.resume(&error)) << error.toStdString();
    {
        Transaction guard(ws.dm.get());
        RunSql("atualiza", "insert into vendedor (codigo, nome) values (4, 'DINA')", "exec");
        guard.commit();
    }
    EXPECT_EQ(ws.count("select count(*) from vendedor"), 2);
}

TEST(ServerRoad, APaymentCutByADroppedServerKeepsNothingAndIsNotRetried) {
    ServerWorkstation ws;
    QString error;
    ASSERT_TRUE(ws.start(&error)) << error.toStdString();
    ws.seedTab();

    int claims = 0;
    closing::PayTabHooks hooks;
    hooks.afterClaim = [&] {
        ++claims;
        ws.server.halt();  // the tab is claimed, nothing else written yet
    };
    ExpectConnectionLost([&] { closing::PayTab(*ws.dm, ws.payment(), hooks); }, "the payment");
    EXPECT_EQ(claims, 1);  // reported, not made again on a new connection

    ASSERT_TRUE(ws.server.resume(&error)) << error.toStdString();
    EXPECT_EQ(ws.count("select count(*) from cabmesa where mesa = ?", {"000042"}), 1);
    EXPECT_EQ(ws.count("select count(*) from mesa where mesa = ?", {"000042"}), 3);
    EXPECT_EQ(ws.count("select count(*) from fatura"), 0);
    EXPECT_EQ(ws.count("select count(*) from recarq"), 0);

    // Paid again once the server is back: whole, once.
    const closing::PaidSale sale = closing::PayTab(*ws.dm, ws.payment());
    EXPECT_GT(sale.number, 0);
    EXPECT_EQ(ws.count("select count(*) from cabmesa where mesa = ?", {"000042"}), 0);
    EXPECT_EQ(ws.count("select count(*) from fatura"), 1);
}

// The server goes just as a commit is sent, so the answer never comes: once
// the server is back the workstation looks its commit up and tells the truth
// (it was not applied: nothing was written); a server that stays away past the
// wait leaves the outcome unknown, and the user is told to look first.
TEST(ServerRoad, ACommitCutByTheServerIsLookedUpWhenTheServerReturns) {
    ServerWorkstation ws;
    QString error;
    ASSERT_TRUE(ws.start(&error)) << error.toStdString();
    const int wait = fb::CommitCheckWait();
    const auto restore = qScopeGuard([wait] {
        fb::SetCommitCheckWait(wait);
        fb::testhook::SetBeforeCommit({});
    });
    const struct {
        const char *what;
        int backAfterMs;  // -1: not within the wait
        fb::Error::Kind told;
    } cases[] = {
        {"back within the wait", 700, fb::Error::Kind::ConnectionLost},
        {"away past the wait", -1, fb::Error::Kind::CommitUnknown},
    };
    int code = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fb::SetCommitCheckWait(c.backAfterMs < 0 ? 1500 : support::kHangBoundMs);
        // The thread that starts the server again lives until the commit has
        // been answered: the server is killed when the thread that started
        // it ends.
        std::thread back;
        std::atomic<bool> answered{false};
        fb::testhook::SetBeforeCommit([&] {
            ws.server.halt();
            if (c.backAfterMs >= 0)
                back = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.backAfterMs));
                    QString e;
                    EXPECT_TRUE(ws.server.resume(&e)) << e.toStdString();
                    while (!answered)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                });
        });
        ++code;
        fb::Error::Kind told = fb::Error::Kind::Other;
        QString message;
        try {
            Transaction guard(ws.dm.get());
            RunSql("atualiza", "insert into vendedor (codigo, nome) values (?, 'ANA')", "exec", {code});
            guard.commit();
        } catch (const fb::Error &e) {
            told = e.kind();
            message = e.userMessage();
        }
        fb::testhook::SetBeforeCommit({});
        answered = true;
        if (back.joinable()) {
            back.join();
            // Started again here, by the thread that outlives the test's checks.
            ws.server.halt();
        }
        ASSERT_TRUE(ws.server.resume(&error)) << error.toStdString();
        EXPECT_EQ(told, c.told) << message.toStdString();
        EXPECT_EQ(message.contains("Nada foi gravado"), c.told == fb::Error::Kind::ConnectionLost)
            << message.toStdString();
        EXPECT_EQ(ws.count("select count(*) from vendedor where codigo = ?", {code}), 0);
    }
}
