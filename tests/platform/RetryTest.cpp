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
    const struct {
        const char *what, *change;
        int rowsAfter;
    } cases[] = {
        {"changed", "update cabmesa set vendedor = 9 where mesa = '000001'", 1},
        {"deleted", "delete from cabmesa where mesa = '000001'", 0},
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
        const int rows = fb::RetryOnConflict([&] {
            ++attempts;
            fb::Transaction tra(db.conn());
            const fb::Result r = db.conn().execute(
                QStringLiteral("update cabmesa set vendedor = vendedor where mesa = '000001'"), {}, &tra);
            tra.commit();
            return int(r.affected);
        });
        committer.join();
        EXPECT_EQ(attempts, 2);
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
