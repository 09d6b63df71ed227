// The rules a start keeps on a database shared by several workstations, each
// one watched where it acts: the upgrade's turns on the GERAID row, and the
// watch that cancels an index change when another workstation attaches
// (looking every 100 ms, sending its cancel again at each turn). A wait for a
// start that makes no progress ends at support::kStuckStartBoundMs, so a
// failing test ends within a minute.
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/HangBound.h"
#include "support/LegacySchema.h"
#include "support/TempRoot.h"

#include <QScopeGuard>
#include <firebird/Interface.h>
#include <ibase.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::unique_ptr<fb::Attachment> Connect(const QString &name, const TestFbServer &server) {
    fb::ConnectParams p;
    p.database = name;
    p.password = server.password();
    return fb::Attachment::Connect(p);
}

// An older database of the given shape on the server, with the table whose
// row stands in for a long index build (see HeldIndexChange).
QString MakeShape(TestFbServer &server, const QString &file, LegacyShape shape) {
    const QString name = server.databaseName(file);
    fb::ConnectParams p;
    p.database = name;
    p.password = server.password();
    auto att = fb::Attachment::Create(p);
    for (const QString &sql : LegacyShapeStatements(shape))
        att->execute(sql);
    att->execute("create table parada (id integer)");
    att->execute("insert into parada (id) values (1)");
    return name;
}

qint64 Count(fb::Attachment &att, const QString &sql, const QVariantList &params = {}) {
    return fb::Read(att, sql, params).rows.at(0).at(0).toLongLong();
}

bool HasIndex(fb::Attachment &att, const char *name) {
    return Count(att, "select count(*) from rdb$indices where rdb$index_name = ?", {QString::fromLatin1(name)}) > 0;
}

// Waits, off the event loop (on a workstation's thread), until `done` holds;
// false at the bound of a start that makes no progress.
template <class Done>
bool PollUntil(Done done) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(support::kStuckStartBoundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace

// Six workstations start at once on the oldest database: each one's turn to
// upgrade begins only once the one before has handed it on. The first to
// take its turn holds it until every other start is either seen by the
// server waiting for the turn (its lock of the GERAID row under way) or has
// begun a turn of its own, which it may not while the first one holds it.
TEST(StartRules, SixStartsAtOnceTakeTheirTurnsOneAfterTheOther) {
    constexpr int kStations = 6;
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    TempRoot root;
    const QString name = MakeShape(server, QStringLiteral("turns.fdb"), LegacyShape::Oldest);
    auto monitor = Connect(name, server);

    std::mutex mutex;
    int inTurn = 0, begun = 0, mostAtOnce = 0;
    bool held = false;
    SetUpgradeTurnHook([&](bool begins) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!begins) {
            --inTurn;
            return;
        }
        ++begun;
        mostAtOnce = std::max(mostAtOnce, ++inTurn);
        if (held)
            return;
        held = true;
        lock.unlock();
        const bool othersThere = PollUntil([&] {
            const qint64 waiting =
                Count(*monitor, "select count(*) from mon$statements where mon$state = 1 "
                                "and mon$attachment_id <> current_connection "
                                "and mon$sql_text containing 'geraid with lock'");
            std::lock_guard<std::mutex> seen(mutex);
            return waiting + (begun - 1) >= kStations - 1;
        });
        EXPECT_TRUE(othersThere);
    });
    const auto restore = qScopeGuard([] { SetUpgradeTurnHook({}); });

    QStringList failures;
    std::mutex failuresMutex;
    std::latch connected(kStations);
    std::vector<std::thread> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.emplace_back([&] {
            TLogon dm;
            const bool ok = dm.ConnectTo(name);
            connected.arrive_and_wait();
            QString failure = ok ? QString() : dm.LastConnectError();
            if (ok) {
                try {
                    UpgradeSchema(dm);
                } catch (const SchemaUpgradeError &e) {
                    failure = e.userMessage();
                } catch (const fb::Error &e) {
                    failure = e.message();
                }
            }
            std::lock_guard<std::mutex> lock(failuresMutex);
            if (!failure.isEmpty())
                failures << failure;
        });
    }
    for (std::thread &t : stations)
        t.join();
    EXPECT_EQ(failures.join('\n'), QString());
    EXPECT_EQ(begun, kStations);  // every one found the database older when it looked
    EXPECT_EQ(mostAtOnce, 1);
}

namespace {

// A start on an older database whose index change (an index built on the
// ledger, or one dropped) is held open, its transaction holding the ledger,
// by a wait of the starting workstation's connection on a row that a
// workstation attaching meanwhile keeps locked: the stand-in for the
// engine's work on a big ledger. A cancel ends that wait as it ends that
// work. The watch's turns are kept from the moment the newcomer is attached.
// A turn after the first one that saw no workstation or sent no cancel lets
// the newcomer's row go, so that a start whose watch fails ends at once
// rather than at the hang bound.
struct HeldIndexChange {
    TestFbServer server;
    TempRoot root;
    QString name;
    QString error;
    QString heldEnd;  // how the held change's wait ended
    int cancelsOnBuilding = 0;  // sent on the starting connection while its change ran

    std::mutex mutex;
    std::condition_variable turnSeen;
    std::vector<ChangeWatchTurn> turns;  // since the newcomer attached
    bool recording = false;
    bool failedTurn = false;  // a turn that saw no workstation or sent no cancel
    std::unique_ptr<fb::Attachment> newcomer;
    std::unique_ptr<fb::Transaction> kept;
    std::once_flag released;

    bool start(LegacyShape shape) {
        if (!server.start(&error))
            return false;
        name = MakeShape(server, QStringLiteral("%1.fdb").arg(LegacyShapeName(shape)), shape);
        return true;
    }

    void release() {
        std::call_once(released, [this] { kept->rollback(); });
    }

    // Runs the start (its connection's lock timeout the bound of a start that
    // makes no progress: a wait the watch does not cancel ends there); the
    // change `held` waits, once the newcomer is attached, until the watch
    // has seen it at `seenTurnsFirst` turns.
    void run(const char *held, int seenTurnsFirst) {
        SetTableChangeHook([&, held, seenTurnsFirst](fb::Attachment &building, const QString &sql) {
            if (!sql.startsWith(QLatin1String(held)))
                return;
            const int cancelsBefore = building.cancelsSentOnConnection();
            newcomer = Connect(name, server);
            kept = std::make_unique<fb::Transaction>(*newcomer);
            newcomer->execute("update parada set id = id", {}, kept.get());
            {
                std::unique_lock<std::mutex> lock(mutex);
                recording = true;
                turnSeen.wait_for(lock, std::chrono::milliseconds(support::kStuckStartBoundMs), [&] {
                    return failedTurn || std::count_if(turns.begin(), turns.end(), [](const ChangeWatchTurn &t) {
                                             return t.othersSeen;
                                         }) >= seenTurnsFirst;
                });
            }
            // The wait ends by the cancel, or else by its lock timeout on
            // the server; a server that answers neither has the connection
            // closed under it, so that the start fails within a minute.
            std::mutex endMutex;
            std::condition_variable endSeen;
            bool waitEnded = false;
            bool closed = false;
            std::thread bound([&] {
                std::unique_lock<std::mutex> lock(endMutex);
                if (endSeen.wait_for(lock, std::chrono::milliseconds(2 * support::kStuckStartBoundMs),
                                     [&] { return waitEnded; }))
                    return;
                closed = true;
                Firebird::IStatus *st = Firebird::fb_get_master_interface()->getStatus();
                Firebird::CheckStatusWrapper w(st);
                building.raw()->cancelOperation(&w, fb_cancel_abort);
                st->dispose();
            });
            try {
                fb::Transaction wait(building);
                building.execute("update parada set id = id", {}, &wait);
                heldEnd = QStringLiteral("the wait went through");
            } catch (const fb::Error &e) {
                heldEnd = e.message();
            }
            {
                std::lock_guard<std::mutex> lock(endMutex);
                waitEnded = true;
            }
            endSeen.notify_all();
            bound.join();
            cancelsOnBuilding = building.cancelsSentOnConnection() - cancelsBefore;
            if (closed)
                heldEnd = QStringLiteral("the wait had no answer in %1 s: its connection was closed")
                              .arg(2 * support::kStuckStartBoundMs / 1000);
            std::lock_guard<std::mutex> lock(mutex);
            recording = false;
        });
        SetChangeWatchHook([&](const ChangeWatchTurn &turn) {
            bool failed = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!recording)
                    return;
                turns.push_back(turn);
                // The first turn may have looked before the newcomer attached.
                failed = turns.size() >= 2 && !(turn.othersSeen && turn.cancelSent);
                failedTurn = failedTurn || failed;
            }
            turnSeen.notify_all();
            if (failed)
                release();
        });
        const auto restore = qScopeGuard([] {
            SetTableChangeHook({});
            SetChangeWatchHook({});
        });
        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
        dm.Connection().setLockTimeout(support::kStuckStartBoundMs / 1000);
        EXPECT_NO_THROW(UpgradeSchema(dm));
    }

    // The newcomer gone, a start alone on the database.
    void startAlone() {
        kept.reset();
        newcomer.reset();
        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
        UpgradeSchema(dm);
    }

    bool hasIndex(const char *index) {
        auto att = Connect(name, server);
        return HasIndex(*att, index);
    }
};

} // namespace

// One workstation attaching, alone, while a start builds or drops an index
// cancels the change: its transaction undoes it, and a later start alone
// makes it. The cancel comes through the database from the watch's own
// attachment: nothing is sent on the starting connection while its request
// waits (a server could leave that request's answer unsent).
TEST(StartRules, OneWorkstationAttachingCancelsAStartsIndexChange) {
    struct Case {
        const char *what;
        LegacyShape shape;
        const char *held;
        const char *index;
        bool before;  // whether the index was there before the change
    };
    const Case cases[] = {
        {"the ledger's index built", LegacyShape::BeforeStockTotals, "CREATE INDEX IX_ESTFIC_CODIGO_DATA", "IX_ESTFIC_CODIGO_DATA",
         false},
        {"the narrower waiter index dropped", LegacyShape::PreviousVersion, "DROP INDEX IX_ESTFIC_VENDEDOR_CAIXA",
         "IX_ESTFIC_VENDEDOR_CAIXA", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HeldIndexChange start;
        ASSERT_TRUE(start.start(c.shape)) << start.error.toStdString();
        start.run(c.held, 0);
        ASSERT_TRUE(start.newcomer) << "the change was not made";
        EXPECT_TRUE(start.heldEnd.contains(QLatin1String("cancelled"))) << start.heldEnd.toStdString();
        EXPECT_EQ(start.cancelsOnBuilding, 0) << "cancels sent on the starting connection while its change ran";
        EXPECT_EQ(start.hasIndex(c.index), c.before);
        start.startAlone();
        EXPECT_EQ(start.hasIndex(c.index), !c.before);
    }
}

// The watch looks every 100 ms, and once it has seen another workstation it
// sends its cancel again at each turn until the change ends: a cancel that
// comes while the start is between two calls does not end a wait the start
// begins after it. Here the change begins its wait only after the watch has
// seen the newcomer twice; the wait still ends cancelled.
TEST(StartRules, TheWatchLooksEvery100MsAndCancelsAgainAtEachTurn) {
    HeldIndexChange start;
    ASSERT_TRUE(start.start(LegacyShape::BeforeStockTotals)) << start.error.toStdString();
    start.run("CREATE INDEX IX_ESTFIC_CODIGO_DATA", 2);
    ASSERT_TRUE(start.newcomer) << "the change was not made";
    EXPECT_TRUE(start.heldEnd.contains(QLatin1String("cancelled"))) << start.heldEnd.toStdString();
    EXPECT_FALSE(start.hasIndex("IX_ESTFIC_CODIGO_DATA"));

    std::lock_guard<std::mutex> lock(start.mutex);
    ASSERT_GE(start.turns.size(), 2u);
    bool seen = false;
    for (size_t i = 0; i < start.turns.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "turn " << i + 1 << " since the newcomer attached");
        const ChangeWatchTurn &turn = start.turns[i];
        EXPECT_EQ(turn.nextTurnIn, 100ms);
        seen = seen || turn.othersSeen;
        EXPECT_EQ(turn.othersSeen, seen);
        EXPECT_EQ(turn.cancelSent, seen);
    }
}
