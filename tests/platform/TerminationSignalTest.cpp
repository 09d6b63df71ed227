#include "platform/FbClient.h"
#include "support/HangBound.h"
#include "support/TestDatabase.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

// With the engine loaded, SIGTERM reaches the program's own handler and the
// database stays usable until the program ends by itself. The handler runs
// on the database client's own thread, whenever that gets to it: the test
// waits for it to have run.
TEST(TerminationSignal, ReachesTheProgramAndKeepsTheEngineUp) {
    TestDatabase db;
    struct Seen {
        std::mutex mutex;
        std::condition_variable ran;
        bool seen = false;
    };
    auto seen = std::make_shared<Seen>();
    fb::OnTerminationSignal([seen] {
        {
            std::lock_guard lock(seen->mutex);
            seen->seen = true;
        }
        seen->ran.notify_all();
    });
    std::raise(SIGTERM);
    {
        std::unique_lock lock(seen->mutex);
        EXPECT_TRUE(seen->ran.wait_for(lock, std::chrono::milliseconds(support::kHangBoundMs), [&] { return seen->seen; }));
    }
    EXPECT_EQ(db.scalar("select count(*) from empresa").toInt(), 1);
    fb::OnTerminationSignal([] {});
}
