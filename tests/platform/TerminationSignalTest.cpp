#include "platform/FbClient.h"
#include "support/HangBound.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

// With the engine loaded, SIGTERM reaches the program's own handler and the
// database stays usable until the program ends by itself. The handler runs
// whenever the client gets to it: the test waits for it, bounded only
// against a hang.
TEST(TerminationSignal, ReachesTheProgramAndKeepsTheEngineUp) {
    TestDatabase db;
    std::atomic<bool> seen{false};
    fb::OnTerminationSignal([&] { seen = true; });
    std::raise(SIGTERM);
    QElapsedTimer t;
    t.start();
    while (!seen && t.elapsed() < support::kHangBoundMs)
        QThread::msleep(10);
    EXPECT_TRUE(seen);
    EXPECT_EQ(db.scalar("select count(*) from empresa").toInt(), 1);
    fb::OnTerminationSignal([] {});
}
