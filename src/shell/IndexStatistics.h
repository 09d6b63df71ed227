#pragma once
// The statistics of the program's indexes kept up to date. Firebird works
// out how selective an index is only when the index is made or when asked
// to (SET STATISTICS); a restaurant's database is made empty on the first
// start and fills for years, so without this every index would keep the
// figure of an empty table and the database would choose its way through
// the big tables (the stock ledger, the payment lines) blind: a waiter's
// year read through the cash period's index alone, three times the rows.
//
// The figures are recomputed after each cash period is closed, on a thread
// and a connection of their own, so nobody waits for them:
//   - each index is recomputed in a transaction of its own that touches
//     only that index's catalogue row; sales, payments and reports go on
//     meanwhile (nothing they read or write is locked);
//   - two workstations doing it at once wait at most a moment on the same
//     index's row, and the second one skips that index (the first one's
//     figure is as new);
//   - a failure (no connection, an index another workstation holds) is
//     written to the program's log and never shown, never fails the
//     closing: the figures are only as old as the previous run.
// Index names are read from the catalogue (the program's own indexes: not
// the system's, not inactive ones) and quoted as identifiers.
#include "platform/FbClient.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

class TLogon;

namespace stats {

// What one run did.
struct IndexStatisticsRun {
    QStringList recomputed;   // indexes whose figures are new
    QStringList skipped;      // "NAME: why", an index left as it was
    QString failure;          // the run could not be made at all (empty when it was)
    bool stopped = false;     // asked to stop before the end
};

// The program's own indexes: active, not the system's, in name order.
QStringList ProgramIndexes(fb::Attachment &att);

// Recomputes the figures of the program's indexes on `att`, one statement
// (one transaction) per index, checking `stop` before each. Never throws: a
// failure is in the answer.
IndexStatisticsRun RecomputeIndexStatistics(fb::Attachment &att, const std::atomic<bool> *stop = nullptr);

// The same on a connection of its own to `params`' database, on a thread of
// its own: answers at once. One run at a time in the program: while one is
// under way another start does nothing (answers false). The run belongs to
// `owner` and ends with it (StopIndexStatistics). Never throws.
bool StartIndexStatistics(const fb::ConnectParams &params, const TLogon *owner);
// The same on the database of the data module `logon`.
bool StartIndexStatistics(const TLogon &logon);

// Waits for the run under way, if any, to end; answers what the last run
// did (none when no run was ever started).
std::optional<IndexStatisticsRun> WaitForIndexStatistics();

// True while a run is under way.
bool IndexStatisticsRunning();

// Stops the run of `owner` (its statement cancelled) and waits for it: the
// data module calls it as it ends, before its database may go away.
void StopIndexStatistics(const TLogon *owner);

} // namespace stats
