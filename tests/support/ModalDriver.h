#pragma once
// Answers modal windows in tests without a person: before the code under test
// calls exec(), arrange what to do with the window of a given class when it
// shows up; the action runs from the event loop the modal window spins.
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include "support/Wait.h"
#include <gtest/gtest.h>
#include <functional>
#include <algorithm>
#include <memory>
#include <vector>

namespace support {

struct Expectation {
    bool handled = false;
    bool cancelled = false;
    // Whether a window is one it waits for (of its class).
    std::function<bool(const QWidget *)> waitsFor;
    // Stops waiting: the action will not run, whatever shows later.
    void cancel() { cancelled = true; }
};

// The expectations still waiting. An expectation belongs to the test that
// arranged it: when that test ends, the test program cancels whatever is
// still waiting (CancelPendingExpectations), so that it cannot answer a
// window of a later test in the same process.
inline std::vector<std::weak_ptr<Expectation>> &PendingExpectations() {
    static std::vector<std::weak_ptr<Expectation>> pending;
    return pending;
}

inline void CancelPendingExpectations() {
    for (const auto &weak : PendingExpectations())
        if (auto e = weak.lock())
            e->cancel();
    PendingExpectations().clear();
}

// The answerers alive that answer the program's messages as they show (the
// message recorder, a test's own). A message of the program that shows while
// none lives and no expectation waits for a window has nobody to answer it:
// it fails the test within a few turns and is closed (TestMain.cpp), rather
// than wait for a key no one presses. An answerer holds an AnswersMessages.
inline int &MessageAnswerers() {
    static int alive = 0;
    return alive;
}
struct AnswersMessages {
    AnswersMessages() { ++MessageAnswerers(); }
    AnswersMessages(const AnswersMessages &) { ++MessageAnswerers(); }
    AnswersMessages &operator=(const AnswersMessages &) = default;
    ~AnswersMessages() { --MessageAnswerers(); }
};

// True while an expectation arranged by the running test still waits for
// its window.
inline bool ExpectationWaiting() {
    for (const auto &weak : PendingExpectations())
        if (auto e = weak.lock(); e && !e->handled && !e->cancelled)
            return true;
    return false;
}

// True while an expectation arranged by the running test still waits for a
// window of the class `window` is.
inline bool ExpectationWaitingFor(const QWidget *window) {
    for (const auto &weak : PendingExpectations())
        if (auto e = weak.lock(); e && !e->handled && !e->cancelled && e->waitsFor && e->waitsFor(window))
            return true;
    return false;
}

// The property of a window an expectation answered: while it still waits,
// WatchAnsweredWindow bounds it, not the watch for windows nobody answers
// (TestMain.cpp).
inline constexpr const char *kAnsweredByTest = "supportAnsweredByTest";

// A modal window the test answered and that still waits in its exec(): once
// it has waited kAnsweredWindowBoundMs with no other expectation arranged,
// the test fails
// (and, failed, has the window closed, TestMain.cpp) rather than hang for a
// key no one presses.
inline void WatchAnsweredWindow(QWidget *window) {
    QPointer<QWidget> answered(window);
    window->setProperty(kAnsweredByTest, true);
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        // Waiting: shown as a modal window while the test is held in an
        // event loop of its own (exec()); a window the test showed and goes
        // on with is the test's to close.
        const bool waiting = answered && answered->isVisible() && answered->isModal() &&
                             QThread::currentThread()->loopLevel() > 0;
        if (!waiting || TestFailed() || ::testing::UnitTest::GetInstance()->current_test_info() != test) {
            if (answered)  // shown again later, it is a window of its own
                answered->setProperty(kAnsweredByTest, QVariant());
            timer->stop();
            timer->deleteLater();
            return;
        }
        *waited = ExpectationWaiting() ? 0 : *waited + 100;
        if (*waited < kAnsweredWindowBoundMs)
            return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "a window of class " << answered->metaObject()->className()
                      << " still waited after the test answered it";
    });
    timer->start();
}

// Waits (polling the event loop every 10 ms, up to timeoutMs of turns; 0 =
// until it shows or the expectation is cancelled) for a top-level widget of
// class T shown and active, then runs action on it once; a test that has
// failed stops waiting. Active: the window system has given it the focus, as
// a person sees it before typing; a key sent before that reaches no control
// (Enter presses the button that has the focus, and none has it yet), and a
// loaded machine activates a window a while after showing it. A window shown
// while no window has the focus is given it. The default only stops a hung test: a loaded machine may be
// slow to get the window up. The action usually sets fields,
// clicks a button or closes the window. The returned flag tells whether it
// ran. A test that may not need the window waits without a limit and cancels
// the expectation once the step is over, rather than waiting for a timeout.
template <class T>
std::shared_ptr<Expectation> WhenShown(std::function<void(T *)> action, int timeoutMs = kHangBoundMs) {
    auto flag = std::make_shared<Expectation>();
    flag->waitsFor = [](const QWidget *w) { return qobject_cast<const T *>(w) != nullptr; };
    auto &pending = PendingExpectations();
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const auto &w) { return w.expired(); }),
                  pending.end());
    pending.push_back(flag);
    auto timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        if (flag->cancelled) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        *waited += 10;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            T *t = qobject_cast<T *>(w);
            if (!t || !t->isVisible())
                continue;
            if (!t->isActiveWindow()) {
                // No window has the focus (the one above it closed, and a
                // platform without a window manager gives it to none): it
                // is given the focus, as a window manager gives it to the
                // window left on top.
                const QWidget *modal = QApplication::activeModalWidget();
                if (!QGuiApplication::focusWindow() && (!modal || modal == t))
                    t->activateWindow();
                continue;
            }
            timer->stop();
            timer->deleteLater();
            flag->handled = true;
            const QPointer<QWidget> answered(t);
            action(t);
            if (answered)
                WatchAnsweredWindow(answered);
            return;
        }
        if ((timeoutMs > 0 && *waited >= timeoutMs) || TestFailed()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return flag;
}

} // namespace support
