// Conflicts between two workstations: a routine's transaction that waited on
// a row another workstation changed or deleted is made again on what the
// other left; any other error ends it at once, and a conflict that keeps
// coming back ends in the routine's own refusal.
#include "platform/Retry.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

bool Waiting(fb::Attachment &watcher) {
    const fb::Result r = watcher.execute(QStringLiteral(
        "select count(*) from mon$statements where mon$state = 1 and mon$attachment_id <> current_connection "
        "and mon$sql_text containing 'set vendedor = vendedor'"));
    return r.rows[0][0].toInt() > 0;
}

TEST(RetryOnConflict, AWriteThatWaitedOnAnotherWorkstationIsMadeAgain) {
    TestDatabase db;
    fb::ConnectParams p;
    p.database = db.path();
    const std::unique_ptr<fb::Attachment> other = fb::Attachment::Connect(p), watcher = fb::Attachment::Connect(p);
    // What this workstation runs while the other holds the row: an update
    // (it fails once the other commits, and the next attempt finds what the
    // other left), or a locked read as routines claim a tab's header
    // (Firebird 3 makes it read, once the other commits, what it left: no
    // conflict, nothing to make again).
    const QString update = QStringLiteral("update cabmesa set vendedor = vendedor where mesa = '000001'");
    const QString lockedRead =
        QStringLiteral("select vendedor from cabmesa where mesa = '000001' with lock /* set vendedor = vendedor */");
    const struct {
        const char *what, *change;
        QString statement;
        int attempts, rowsAfter;
    } cases[] = {
        {"changed", "update cabmesa set vendedor = 9 where mesa = '000001'", update, 2, 1},
        {"deleted", "delete from cabmesa where mesa = '000001'", update, 2, 0},
        {"changed, read with lock", "update cabmesa set vendedor = 9 where mesa = '000001'", lockedRead, 1, 1},
        {"deleted, read with lock", "delete from cabmesa where mesa = '000001'", lockedRead, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from cabmesa");
        db.exec("insert into cabmesa (id, mesa, vendedor) values (gen_id(cabmesa, 1), '000001', 3)");
        fb::Transaction otherTra(*other);
        other->execute(QString::fromLatin1(c.change), {}, &otherTra);
        std::thread committer([&] {
            while (!Waiting(*watcher))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            otherTra.commit();
        });
        int attempts = 0;
        fb::Error::Kind firstKind = fb::Error::Kind::Other;
        QString firstMessage;
        long firstCode = 0;
        const int rows = fb::RetryOnConflict([&] {
            ++attempts;
            try {
                fb::Transaction tra(db.conn());
                const fb::Result r = db.conn().execute(c.statement, {}, &tra);
                tra.commit();
                return int(c.statement == update ? r.affected : r.rows.size());
            } catch (const fb::Error &e) {
                firstKind = e.kind();
                firstMessage = e.message();
                firstCode = e.gdsCode();
                throw;
            }
        });
        committer.join();
        EXPECT_EQ(attempts, c.attempts);
        if (c.attempts > 1) {
            EXPECT_EQ(firstKind, fb::Error::Kind::LockConflict) << firstMessage.toStdString();
            RecordProperty(std::string("first error, ") + c.what,
                           std::to_string(firstCode) + " " + firstMessage.toStdString());
        }
        EXPECT_EQ(rows, c.rowsAfter);
    }
}

TEST(RetryOnConflict, OtherErrorsEndAtOnceAndAConflictThatStaysEndsInTheRefusal) {
    int attempts = 0;
    EXPECT_THROW(fb::RetryOnConflict([&] {
                     ++attempts;
                     throw fb::Error(QStringLiteral("disco cheio"));
                 }),
                 fb::Error);
    EXPECT_EQ(attempts, 1);

    const struct {
        const char *what;
        QString message;
        int attempts;
    } conflicts[] = {
        {"update conflict every time", QStringLiteral("update conflicts with concurrent update"), 8},
        {"lock time-out", QStringLiteral("lock time-out on wait transaction"), 1},
    };
    for (const auto &c : conflicts) {
        SCOPED_TRACE(c.what);
        attempts = 0;
        try {
            fb::RetryOnConflict(
                [&] {
                    ++attempts;
                    throw fb::Error(c.message, fb::Error::Kind::LockConflict);
                },
                [](const fb::Error &) { throw std::runtime_error("Ocupado em outra estação."); });
            ADD_FAILURE() << "no refusal";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Ocupado em outra estação.");
        }
        EXPECT_EQ(attempts, c.attempts);
    }
}

} // namespace
