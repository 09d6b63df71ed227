#pragma once
// Waiting in tests for something the program does by itself: a window
// showing or taking the keyboard, a thread or a child process finishing, a
// signal handler running. A wait ends the moment the thing has happened,
// however slow or loaded the machine is; its bound, kHangBoundMs
// (support/HangBound.h), only stops a test whose program hangs, and a test
// that has failed stops waiting at once.
//
//     EXPECT_TRUE(support::WaitUntil([&] { return !messages.seen.empty(); }));
#include "support/HangBound.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace support {

// The running test has failed: a wait in it stops at once, since nothing it
// waits for decides the test any more, and a window left waiting would hold
// the whole test program (the test program closes those, TestMain.cpp).
inline bool TestFailed() { return ::testing::Test::HasFailure(); }

// Runs the event loop until `done` holds; false when it never did, or when
// the test failed before it did.
template <class Done>
bool WaitUntil(Done done) {
    bool held = false;
    (void)QTest::qWaitFor([&] { return (held = bool(done())) || TestFailed(); }, kHangBoundMs);
    return held;
}

// The window is active (has the keyboard) / is on the screen. Active is the
// program's own active window: a dialog over an active window is not active
// before the window system gives it the keyboard (Qt counts a window whose
// transient parent is active as active too).
inline bool WaitActive(QWidget *window) {
    return WaitUntil([&] {
        return QApplication::activeWindow() == window->window() && QTest::qWaitForWindowActive(window, 10);
    });
}
inline bool WaitExposed(QWidget *window) {
    return WaitUntil([&] { return QTest::qWaitForWindowExposed(window, 10); });
}

} // namespace support
