#pragma once
// Conflicts between workstations: a routine that promises to wait for
// another workstation's write runs its transaction again through
// RetryOnConflict.
#include "platform/FbClient.h"

#include <functional>

namespace fb {

// A lock still held by another workstation when the lock timeout ran out:
// the routine has already waited as long as it promises.
bool IsLockTimeout(const Error &e);
// Waits a short, growing, slightly random moment before attempt `attempt` + 1.
void PauseBeforeRetry(int attempt);

// How many times a routine meets another workstation's change before it
// gives up (RetryOnConflict's `attempts`).
inline constexpr int kConflictAttempts = 8;

// Runs `body` (one whole transaction of its own: it starts, writes and
// commits it) again when it fails with a conflict with another workstation:
// a row it writes was changed, locked or deleted ("cannot update erased
// record") by a transaction that committed while this one waited. The next
// attempt reads again what the other left. A lock still held when the lock
// timeout ends, or conflicts on every one of `attempts` attempts, end it:
// `giveUp` is then called with the last error (to throw the routine's own
// refusal); without one the error reaches the caller. Any other error
// reaches the caller at once.
template <class Body>
auto RetryOnConflict(Body &&body, const std::function<void(const Error &)> &giveUp = {}, int attempts = kConflictAttempts)
    -> decltype(body()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return body();
        } catch (const Error &e) {
            if (e.kind() != Error::Kind::LockConflict)
                throw;
            if (attempt >= attempts || IsLockTimeout(e)) {
                if (giveUp)
                    giveUp(e);
                throw;
            }
        }
        PauseBeforeRetry(attempt);
    }
}

} // namespace fb
