// A commit whose answer is lost: the data layer finds out, once the database
// answers again, whether the commit was applied, and tells the caller the
// truth: written (the commit returns), not written (ConnectionLost), or not
// known in time (CommitUnknown). Each writing transaction leaves one mark of
// its own, in its own commit; reads leave none.
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/FbTestHooks.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using Fault = fb::testhook::CommitFault;

struct LostAnswerCase {
    const char *name;
    Fault fault;
    bool unreachable;     // the database does not answer again within the wait
    bool stored;          // what the database holds afterwards
    fb::Error::Kind told; // Other: the commit returned
};

// The waiter row one write stores.
int Waiters(TestDatabase &db, int code) {
    return db.scalar("select count(*) from vendedor where codigo = ?", {code}).toInt();
}

fb::ConnectParams SameDatabase(const fb::Attachment &att) {
    fb::ConnectParams p;
    p.database = att.databaseName();
    return p;
}

int Marks(TestDatabase &db) { return db.scalar("select count(*) from confgrav").toInt(); }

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
    const LostAnswerCase cases[] = {
        {"applied, answer lost", Fault::AnswerLost, false, true, fb::Error::Kind::Other},
        {"never applied", Fault::Unapplied, false, false, fb::Error::Kind::ConnectionLost},
        {"applied, no answer in time", Fault::AnswerLost, true, true, fb::Error::Kind::CommitUnknown},
        {"not applied, no answer in time", Fault::Unapplied, true, false, fb::Error::Kind::CommitUnknown},
    };
    int code = 10;
    for (const LostAnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        const auto restore = Restore();
        fb::SetCommitCheckWait(c.unreachable ? 300 : support::kHangBoundMs);
        fb::Attachment &att = db.conn();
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
            // Found on a new connection of the same attachment, which goes on
            // serving the routine as before.
            EXPECT_EQ(att.generation(), generation + 1);
            EXPECT_TRUE(att.alive());
            break;
        }
        EXPECT_EQ(Waiters(db, code), c.stored ? 1 : 0);
    }
}

TEST(CommitOutcome, OneMarkForEachTransactionThatWroteAndNoneForReads) {
    TestDatabase db;
    fb::Attachment &att = db.conn();
    const int before = Marks(db);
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
    {
        fb::Transaction tra(att);
        att.execute("insert into vendedor (codigo, nome) values (23, 'CAIO')", {}, &tra);
        tra.rollback();
    }
    att.setStatementRecorder({});
    EXPECT_EQ(Marks(db), before + 2);
    // The marks are the data layer's own: a routine's recorded statements
    // (which the benches replay bare) do not hold them.
    for (const QString &sql : recorded)
        EXPECT_FALSE(sql.contains("CONFGRAV", Qt::CaseInsensitive)) << sql.toStdString();
}

TEST(CommitOutcome, AnotherTransactionOpenOnTheConnectionIsLeftAlone) {
    // The answer is looked for on a connection of its own, so the caller's
    // other transaction is not cut by a reconnection under it.
    TestDatabase db;
    const auto restore = Restore();
    fb::Attachment &att = db.conn();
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
    EXPECT_EQ(Waiters(db, 31), 1);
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
    auto other = fb::Attachment::Connect(SameDatabase(att));
    fb::Transaction holding(*other);
    other->execute("delete from confgrav where marca = 2", {}, &holding);
    EXPECT_NO_THROW(att.pruneCommitMarks());
    holding.rollback();
    other.reset();
    EXPECT_EQ(db.scalar("select count(*) from confgrav where marca = 2").toInt(), 1);

    // Without the table, writes go on as before, unmarked.
    db.exec("drop table confgrav");
    auto fresh = fb::Attachment::Connect(SameDatabase(att));
    EXPECT_FALSE(fresh->keepsCommitMarks());
    {
        fb::Transaction tra(*fresh);
        fresh->execute("insert into vendedor (codigo, nome) values (41, 'ANA')", {}, &tra);
        EXPECT_NO_THROW(tra.commit());
    }
    EXPECT_EQ(Waiters(db, 41), 1);
}
