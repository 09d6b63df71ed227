#pragma once
// Waiting in tests for something the program does by itself: a window
// showing or taking the keyboard, a message told, a field filled, a signal
// handler running. A wait ends the moment the thing has happened, however
// slow or loaded the machine is; a test that has failed stops waiting at
// once, and a program that never does it fails the test at the bound
// kProgramBoundMs (45 s, support/HangBound.h), with a failure at the
// line of the wait saying what was waited for. A wait for an outside thing
// (a server starting, a database another process builds) is WaitOutside,
// bound by kHangBoundMs.
//
//     EXPECT_TRUE(support::WaitUntil([&] { return !messages.seen.empty(); }, "the message"));
#include "support/HangBound.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <source_location>
#include <string>
#include <vector>

namespace support {

// The running test has failed: a wait in it stops at once, since nothing it
// waits for decides the test any more, and a window left waiting would hold
// the whole test program (the test program closes those, TestMain.cpp).
inline bool TestFailed() { return ::testing::Test::HasFailure(); }

// The bound of the waits for what the program does by itself:
// kProgramBoundMs, or less where the variable GARFIO_TEST_PROGRAM_BOUND_MS
// says so (the tests of the bound itself, FailedTestEndsTest.cpp).
inline int ProgramBoundMs() {
    static const int bound = [] {
        bool set = false;
        const int ms = qEnvironmentVariableIntValue("GARFIO_TEST_PROGRAM_BOUND_MS", &set);
        return set && ms > 0 && ms < kProgramBoundMs ? ms : kProgramBoundMs;
    }();
    return bound;
}

// The event loop levels (QThread::loopLevel) at which the waits running now
// started, innermost last: a modal window whose own loop runs inside the
// innermost wait holds that wait, and nothing is driving it; one whose loop
// a wait runs in is driven by the test (TestMain.cpp).
inline std::vector<int> &WaitLevels() {
    static std::vector<int> levels;
    return levels;
}

namespace detail {

// Runs the event loop until `done` holds, the test fails or `boundMs`
// passes; `timedOut` tells the last.
template <class Done>
bool RunUntil(Done done, int boundMs, bool *timedOut) {
    bool held = false;
    WaitLevels().push_back(QThread::currentThread()->loopLevel());
    const bool ended = QTest::qWaitFor([&] { return (held = bool(done())) || TestFailed(); }, boundMs);
    WaitLevels().pop_back();
    *timedOut = !ended && !held;
    return held;
}

inline void FailWaited(const std::source_location &where, int boundMs, const std::string &what) {
    ADD_FAILURE_AT(where.file_name(), int(where.line()))
        << "waited " << boundMs / 1000.0 << " s for " << what << ", which never came";
}

} // namespace detail

// Runs the event loop until `done` holds; false when it never did, or when
// the test failed before it did. At the bound (45 s) it fails the test,
// at the line of the call, naming `what` (or the condition of that line).
template <class Done>
bool WaitUntil(Done done, const char *what = nullptr,
               const std::source_location &where = std::source_location::current()) {
    bool timedOut = false;
    const bool held = detail::RunUntil(done, ProgramBoundMs(), &timedOut);
    if (timedOut)
        detail::FailWaited(where, ProgramBoundMs(), what ? what : "the condition of this wait");
    return held;
}

// The same for an outside thing the test depends on (a server starting, a
// database built by another process, a child process at a step): bound by
// kHangBoundMs, which only such a thing hanging reaches.
template <class Done>
bool WaitOutside(Done done, const char *what, const std::source_location &where = std::source_location::current()) {
    bool timedOut = false;
    const bool held = detail::RunUntil(done, kHangBoundMs, &timedOut);
    if (timedOut)
        detail::FailWaited(where, kHangBoundMs, what);
    return held;
}

// The window is active (has the keyboard) / is on the screen. Active is the
// program's own active window: a dialog over an active window is not active
// before the window system gives it the keyboard (Qt counts a window whose
// transient parent is active as active too). At the bound the test fails
// naming the window and the one that has the keyboard.
inline bool WaitActive(QWidget *window, const std::source_location &where = std::source_location::current()) {
    bool timedOut = false;
    const bool active = detail::RunUntil(
        [&] { return QApplication::activeWindow() == window->window() && QTest::qWaitForWindowActive(window, 10); },
        ProgramBoundMs(), &timedOut);
    if (timedOut) {
        const QWidget *holder = QApplication::activeWindow();
        detail::FailWaited(where, ProgramBoundMs(),
                           std::string("the window ") + window->window()->metaObject()->className() +
                               " to have the keyboard (" +
                               (holder ? std::string("another window, of class ") + holder->metaObject()->className() +
                                             ", had it"
                                       : std::string("no window of the program had it")) +
                               ")");
    }
    return active;
}
inline bool WaitExposed(QWidget *window, const std::source_location &where = std::source_location::current()) {
    bool timedOut = false;
    const bool exposed =
        detail::RunUntil([&] { return QTest::qWaitForWindowExposed(window, 10); }, ProgramBoundMs(), &timedOut);
    if (timedOut)
        detail::FailWaited(where, ProgramBoundMs(),
                           std::string("the window ") + window->window()->metaObject()->className() +
                               " to be on the screen");
    return exposed;
}

} // namespace support
