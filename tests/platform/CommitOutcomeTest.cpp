// A commit whose answer is lost: the data layer finds out, once the database
// answers again, whether the commit was applied, and tells the caller the
// truth: written (the commit returns), not written (ConnectionLost), or not
// known in time (CommitUnknown). Through a server each transaction that wrote
// leaves one mark of its own, in its own commit; an embedded attachment, where
// no answer can be lost on the way, leaves none (a test that makes an answer
// lost has its commit marked there too); reads and writes that touched no row
// leave none.
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/FbTestHooks.h"
#include "support/FbServer.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Fault = fb::testhook::CommitFault;

// A database of the program's schema, embedded or through a private server.
class Road {
public:
    explicit Road(bool throughServer) {
        if (!throughServer) {
            db_ = std::make_unique<TestDatabase>();
            return;
        }
        server_ = std::make_unique<TestFbServer>();
        QString error;
        if (!server_->start(&error))
            throw std::runtime_error(error.toStdString());
        static int copies = 0;
        const QString file = QStringLiteral("road%1.fdb").arg(++copies);
        if (!QFile::copy(TestDatabase::TemplateFor(TestDatabase::Kind::Current), server_->dir() + "/" + file))
            throw std::runtime_error("cannot copy the template database");
        params_.database = server_->databaseName(file);
        params_.password = server_->password();
        att_ = fb::Attachment::Connect(params_);
    }
    ~Road() { att_.reset(); }

    fb::Attachment &conn() { return db_ ? db_->conn() : *att_; }
    // Another connection to the same database.
    std::unique_ptr<fb::Attachment> other() {
        if (db_) {
            fb::ConnectParams p;
            p.database = db_->conn().databaseName();
            return fb::Attachment::Connect(p);
        }
        return fb::Attachment::Connect(params_);
    }
    int count(const QString &sql, const QVariantList &params = {}) {
        return fb::Read(conn(), sql, params).rows.at(0).at(0).toInt();
    }

private:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TestFbServer> server_;
    fb::ConnectParams params_;
    std::unique_ptr<fb::Attachment> att_;
};

const char *RoadName(bool throughServer) { return throughServer ? "through a server" : "embedded"; }

// The waiter row one write stores.
int Waiters(Road &road, int code) { return road.count("select count(*) from vendedor where codigo = ?", {code}); }

int Marks(Road &road) { return road.count("select count(*) from confgrav"); }

// Puts the wait and the hooks back whatever the test does.
auto Restore() {
    const int wait = fb::CommitCheckWait();
    return qScopeGuard([wait] {
        fb::SetCommitCheckWait(wait);
        fb::testhook::SetDatabaseUnreachable(false);
        fb::testhook::SetNextCommitFault(Fault::None);
    });
}

} // namespace

TEST(CommitOutcome, TheCallerIsToldWhatTheDatabaseHolds) {
    struct LostAnswerCase {
        const char *name;
        Fault fault;
        bool unreachable;      // the database does not answer again within the wait
        bool stored;           // what the database holds afterwards
        fb::Error::Kind told;  // Other: the commit returned
    };
    const LostAnswerCase cases[] = {
        {"applied, answer lost", Fault::AnswerLost, false, true, fb::Error::Kind::Other},
        {"never applied", Fault::Unapplied, false, false, fb::Error::Kind::ConnectionLost},
        {"applied, no answer in time", Fault::AnswerLost, true, true, fb::Error::Kind::CommitUnknown},
        {"not applied, no answer in time", Fault::Unapplied, true, false, fb::Error::Kind::CommitUnknown},
    };
    int code = 10;
    for (const bool throughServer : {false, true}) {
        SCOPED_TRACE(RoadName(throughServer));
        Road road(throughServer);
        for (const LostAnswerCase &c : cases) {
            SCOPED_TRACE(c.name);
            const auto restore = Restore();
            fb::SetCommitCheckWait(c.unreachable ? 300 : support::kHangBoundMs);
            fb::Attachment &att = road.conn();
            if (!att.alive())
                att.reconnect();  // the case before left it lost
            const int generation = att.generation();
            ++code;

            fb::Error::Kind told = fb::Error::Kind::Other;
            QString message;
            {
                fb::Transaction tra(att);
                att.execute("insert into vendedor (codigo, nome) values (?, 'ANA')", {code}, &tra);
                fb::testhook::SetNextCommitFault(c.fault);
                fb::testhook::SetDatabaseUnreachable(c.unreachable);
                try {
                    tra.commit();
                } catch (const fb::Error &e) {
                    told = e.kind();
                    message = e.userMessage();
                }
                fb::testhook::SetDatabaseUnreachable(false);
            }
            EXPECT_EQ(told, c.told) << message.toStdString();
            switch (c.told) {
            case fb::Error::Kind::ConnectionLost:
                EXPECT_TRUE(message.startsWith("A conexão com o banco de dados foi perdida. Nada foi gravado"))
                    << message.toStdString();
                break;
            case fb::Error::Kind::CommitUnknown:
                EXPECT_TRUE(message.contains("pode ter sido gravada ou não")) << message.toStdString();
                EXPECT_TRUE(message.contains("Antes de repeti-la, confira")) << message.toStdString();
                EXPECT_FALSE(message.contains("ada foi gravado")) << message.toStdString();
                break;
            default:
                // Found on a new connection of the same attachment, which goes
                // on serving the routine as before.
                EXPECT_EQ(att.generation(), generation + 1);
                EXPECT_TRUE(att.alive());
                break;
            }
            if (!att.alive())
                att.reconnect();
            EXPECT_EQ(Waiters(road, code), c.stored ? 1 : 0);
        }
    }
}

TEST(CommitOutcome, ThroughAServerEachTransactionThatWroteLeavesOneMarkEmbeddedNone) {
    for (const bool throughServer : {false, true}) {
        SCOPED_TRACE(RoadName(throughServer));
        Road road(throughServer);
        fb::Attachment &att = road.conn();
        EXPECT_EQ(att.marksCommits(), throughServer);
        const int before = Marks(road);
        QStringList recorded;
        att.setStatementRecorder([&](const fb::RecordedStatement &s) { recorded << s.sql; });
        {
            fb::Transaction tra(att);
            att.execute("select count(*) from vendedor", {}, &tra);
            att.execute("select codigo from vendedor where codigo = 1 with lock", {}, &tra);
            tra.commit();
        }
        (void)fb::Read(att, "select count(*) from produtos");
        {
            fb::Transaction tra(att);
            att.execute("insert into vendedor (codigo, nome) values (21, 'ANA')", {}, &tra);
            att.execute("insert into vendedor (codigo, nome) values (22, 'BIA')", {}, &tra);
            tra.commit();
        }
        att.execute("update vendedor set nome = 'BEA' where codigo = 22");  // commits by itself
        // Writes that touched no row changed nothing: no commit to find out about.
        att.execute("update vendedor set nome = 'CAIO' where codigo = 999");
        {
            fb::Transaction tra(att);
            att.execute("delete from vendedor where codigo = 999", {}, &tra);
            tra.commit();
        }
        {
            fb::Transaction tra(att);
            att.execute("insert into vendedor (codigo, nome) values (23, 'CAIO')", {}, &tra);
            tra.rollback();
        }
        att.setStatementRecorder({});
        EXPECT_EQ(Marks(road), before + (throughServer ? 2 : 0));
        EXPECT_EQ(road.count("select count(*) from vendedor where codigo in (21, 22) and nome in ('ANA', 'BEA')"), 2);
        // The marks are the data layer's own: a routine's recorded statements
        // (which the benches replay bare) do not hold them.
        for (const QString &sql : recorded)
            EXPECT_FALSE(sql.contains("CONFGRAV", Qt::CaseInsensitive)) << sql.toStdString();
    }
}

TEST(CommitOutcome, TheMarkIsLookedUpWhereItWasWrittenNotBehindAnotherCommitUnderWay) {
    // Another workstation's transaction holds a mark of its own, not yet
    // committed, while this workstation looks its commit up: the look-up
    // reads its own mark's row, and does not wait on the other one until
    // the wait is over.
    Road road(true);
    const auto restore = Restore();
    fb::SetCommitCheckWait(4000);
    auto other = road.other();
    fb::Transaction underWay(*other);
    other->execute("insert into confgrav (marca) values (7)", {}, &underWay);

    fb::Attachment &att = road.conn();
    fb::Error::Kind told = fb::Error::Kind::Other;
    {
        fb::Transaction tra(att);
        att.execute("insert into vendedor (codigo, nome) values (51, 'ANA')", {}, &tra);
        fb::testhook::SetNextCommitFault(Fault::AnswerLost);
        try {
            tra.commit();
        } catch (const fb::Error &e) {
            told = e.kind();
        }
    }
    EXPECT_EQ(told, fb::Error::Kind::Other);
    underWay.rollback();
    EXPECT_EQ(Waiters(road, 51), 1);
}

TEST(CommitOutcome, AnotherTransactionOpenOnTheConnectionIsLeftAlone) {
    // The answer is looked for on a connection of its own, so the caller's
    // other transaction is not cut by a reconnection under it.
    Road road(false);
    const auto restore = Restore();
    fb::Attachment &att = road.conn();
    const int generation = att.generation();
    fb::Transaction other(att, true);
    {
        fb::Transaction tra(att);
        att.execute("insert into vendedor (codigo, nome) values (31, 'ANA')", {}, &tra);
        fb::testhook::SetNextCommitFault(Fault::AnswerLost);
        EXPECT_NO_THROW(tra.commit());
    }
    EXPECT_EQ(att.generation(), generation);
    other.rollback();
    EXPECT_EQ(Waiters(road, 31), 1);
}

TEST(CommitOutcome, OldMarksArePrunedAndADatabaseWithoutTheTableStillWorks) {
    TestDatabase db;
    fb::Attachment &att = db.conn();
    db.exec("insert into confgrav (marca, quando) values (1, dateadd(-3 day to current_timestamp))");
    db.exec("insert into confgrav (marca, quando) values (2, dateadd(-1 day to current_timestamp))");
    att.pruneCommitMarks();
    EXPECT_EQ(db.scalar("select count(*) from confgrav where marca in (1, 2)").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from confgrav where marca = 2").toInt(), 1);

    // A marked row another workstation is deleting is left to it, without a wait.
    db.exec("update confgrav set quando = dateadd(-5 day to current_timestamp) where marca = 2");
    fb::ConnectParams p;
    p.database = att.databaseName();
    auto other = fb::Attachment::Connect(p);
    fb::Transaction holding(*other);
    other->execute("delete from confgrav where marca = 2", {}, &holding);
    EXPECT_NO_THROW(att.pruneCommitMarks());
    holding.rollback();
    other.reset();
    EXPECT_EQ(db.scalar("select count(*) from confgrav where marca = 2").toInt(), 1);

    // Without the table, writes go on as before, unmarked.
    db.exec("drop table confgrav");
    auto fresh = fb::Attachment::Connect(p);
    EXPECT_FALSE(fresh->keepsCommitMarks());
    {
        fb::Transaction tra(*fresh);
        fresh->execute("insert into vendedor (codigo, nome) values (41, 'ANA')", {}, &tra);
        fb::testhook::SetNextCommitFault(Fault::AnswerLost);
        try {
            tra.commit();
            ADD_FAILURE() << "nothing to look the commit up by";
        } catch (const fb::Error &e) {
            EXPECT_EQ(e.kind(), fb::Error::Kind::CommitUnknown);
        }
        fb::testhook::SetNextCommitFault(Fault::None);
    }
    fresh->reconnect();
    {
        fb::Transaction tra(*fresh);
        fresh->execute("insert into vendedor (codigo, nome) values (42, 'BIA')", {}, &tra);
        EXPECT_NO_THROW(tra.commit());
    }
    EXPECT_EQ(db.scalar("select count(*) from vendedor where codigo in (41, 42)").toInt(), 2);
}
