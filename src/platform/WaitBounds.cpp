/*
 * Keeps thread-local state for the ticket send under way. WholeSend marks a send and starts its
 * clock only when none is running, so nested sends share the outermost one's start and callback.
 * SendStepMs and SendWaiting only read that state.
 */
#include "platform/WaitBounds.h"

#include <QElapsedTimer>
#include <algorithm>

namespace bounds {

namespace {

struct Send {
    bool underWay = false;
    QElapsedTimer clock;
    std::function<void(int)> waiting;
};

thread_local Send tSend;
thread_local std::function<qint64()> tTestClock;

// A test clock, when set, replaces the real one for every send on this thread.
qint64 Elapsed() { return tTestClock ? tTestClock() : tSend.clock.elapsed(); }

} // namespace

WholeSend::WholeSend(std::function<void(int elapsedMs)> waiting) {
    if (tSend.underWay)
        return;
    outermost_ = true;
    tSend.underWay = true;
    tSend.clock.start();
    tSend.waiting = std::move(waiting);
}

WholeSend::~WholeSend() {
    if (!outermost_)
        return;
    tSend.underWay = false;
    tSend.waiting = nullptr;
}

int SendStepMs(int ownMs) {
    if (!tSend.underWay)
        return ownMs;
    // With 3200 ms gone and ownMs 4000, left is 1800 and the step gets 1800. With 6000 ms gone,
    // left is negative and clamps to 0.
    const qint64 left = kTicketSendMs - Elapsed();
    return int(std::clamp<qint64>(left, 0, ownMs));
}

void SendWaiting() {
    if (tSend.underWay && tSend.waiting)
        tSend.waiting(int(Elapsed()));
}

namespace testhook {
void SetSendClock(std::function<qint64()> elapsedMs) { tTestClock = std::move(elapsedMs); }
} // namespace testhook

} // namespace bounds
