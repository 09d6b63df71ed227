#pragma once
// Waiting in tests for something the program does by itself: a window
// showing or taking the keyboard, a thread or a child process finishing, a
// signal handler running. A wait ends the moment the thing has happened,
// however slow or loaded the machine is; its bound, kHangBoundMs
// (support/HangBound.h), only stops a test whose program hangs.
//
//     EXPECT_TRUE(support::WaitUntil([&] { return !messages.seen.empty(); }));
#include "support/HangBound.h"

#include <QTest>
#include <QWidget>

namespace support {

// Runs the event loop until `done` holds; false when it never did.
template <class Done>
bool WaitUntil(Done done) {
    return QTest::qWaitFor(done, kHangBoundMs);
}

// The window is active (has the keyboard) / is on the screen.
inline bool WaitActive(QWidget *window) { return QTest::qWaitForWindowActive(window, kHangBoundMs); }
inline bool WaitExposed(QWidget *window) { return QTest::qWaitForWindowExposed(window, kHangBoundMs); }

} // namespace support
