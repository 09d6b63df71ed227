#pragma once
// Waiting in tests for something the program does by itself: a window
// showing or taking the keyboard, a thread or a child process finishing, a
// signal handler running. A wait ends the moment the thing has happened,
// however slow or loaded the machine is; its bound, kHangBoundMs, is there
// only to stop a test whose program hangs, and no machine reaches it while
// the program is still working.
//
//     EXPECT_TRUE(support::WaitUntil([&] { return !messages.seen.empty(); }));
#include <QTest>
#include <QWidget>

namespace support {

inline constexpr int kHangBoundMs = 3 * 60 * 1000;

// Runs the event loop until `done` holds; false when it never did.
template <class Done>
bool WaitUntil(Done done) {
    return QTest::qWaitFor(done, kHangBoundMs);
}

// The window is active (has the keyboard) / is on the screen.
inline bool WaitActive(QWidget *window) { return QTest::qWaitForWindowActive(window, kHangBoundMs); }
inline bool WaitExposed(QWidget *window) { return QTest::qWaitForWindowExposed(window, kHangBoundMs); }

} // namespace support
