#pragma once
// How long the program waits for a printer and for a row another workstation
// holds, figured in one place so that they keep agreeing. A pre-bill holds its
// tab's header while its ticket is sent (it commits only once the ticket went
// out): a workstation that meets that header waits longer than the longest
// send and what the pre-bill does around it, and then goes on with the tab as
// the pre-bill left it. Every statement that locks or writes a tab's or an
// order's header waits through locks::OnHeader (shell/HeaderLock.h), which
// takes its bound from here; every other row is waited for a transaction's
// lock timeout, kRowWaitSeconds.
//
//     bounds::WholeSend send([&](int ms) { notice.Waiting(ms); });
//     ... every wait of the send takes bounds::SendStepMs(its own bound) ...
#include <QtGlobal>
#include <functional>

namespace bounds {

// The whole of one ticket's send: a port's write and close, or the print
// system's answers (the printer looked up, its kind, the job), together.
inline constexpr int kTicketSendMs = 5000;
// What a routine does while it holds a tab's header around such a send: the
// ticket's lines read before it, the commit after it, on a loaded machine
// and a slow network.
inline constexpr int kAroundSendMs = 5000;
// How long a statement waits for a row another workstation holds (a
// transaction's lock timeout, whole seconds); past it the row is told busy.
inline constexpr int kRowWaitSeconds = 5;
// How long one workstation may hold a tab's or an order's header before
// another that waits for it (locks::OnHeader) tells it busy: a pre-bill's
// whole send and what it does around it. Workstations holding it in turn,
// each within it, are waited through.
inline constexpr int kHeaderWaitMs = kTicketSendMs + kAroundSendMs;
static_assert(kHeaderWaitMs > kTicketSendMs, "a header held through a ticket's send is waited for past it");
// How often a step of a send that waits tells so (WholeSend's `waiting`).
inline constexpr int kSendTickMs = 50;

// The whole of one ticket's send on this thread ends within kTicketSendMs of
// its start: every step's wait is cut to what is left of it (SendStepMs).
// While a step waits, `waiting` is called every kSendTickMs with the time
// since the send began. A send inside another is part of it: the outermost
// sets the bound and is told of the waits.
class WholeSend {
public:
    explicit WholeSend(std::function<void(int elapsedMs)> waiting = {});
    ~WholeSend();
    WholeSend(const WholeSend &) = delete;
    WholeSend &operator=(const WholeSend &) = delete;

private:
    bool outermost_ = false;
};

// How long a step of the send under way on this thread may still wait: its
// own bound `ownMs` cut to what is left of the whole send (0 once it is
// over); `ownMs` when no send is under way.
int SendStepMs(int ownMs);
// Called by a step while it waits, every kSendTickMs at most.
void SendWaiting();

namespace testhook {
// A test's own clock for the sends of this thread: `elapsedMs()` is read
// as the time since the send under way began, so that what a send does at
// a given moment of it (its notice) is tested at that moment whatever the
// machine's speed. Empty: the real clock.
void SetSendClock(std::function<qint64()> elapsedMs);
} // namespace testhook

} // namespace bounds
