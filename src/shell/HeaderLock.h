#pragma once
// The one rule of every routine that reads the lines of a tab or of a
// delivery order and then changes them (confirm, pre-bill, payment, counter
// closing, cancel, removal, moves from and to a tab, quick sale, settlement
// of an older delivery order, storing a delivery item, the kitchen tickets
// of F4 and of a confirmed item):
//
//   1. in its own transaction it first locks the header row: CABMESA of the
//      tab's label, DELIVERE of a delivery desk order, DELIPED of an older
//      delivery order;
//   2. then it reads the lines, checks them and writes;
//   3. it deletes exactly the lines it read and accounted for, by their IDs,
//      never "every line of the label".
//
// Every routine that adds, moves, removes or deletes lines takes the same
// lock first, so while one transaction holds the header no other
// workstation changes that tab's or order's lines: what was read after the
// lock is what is there at the commit. The second workstation waits for a
// header longer than for any other row: as long as no one holder keeps it
// past bounds::kHeaderWaitMs, the longest a pre-bill holds it while its
// ticket is sent. The statement waits the connection's lock timeout and is
// run again in the same transaction; the engine names the transaction it
// waited on (the holder), and the header is told busy once one holder kept
// it through whole waits adding up to the bound, each counted at the least
// the engine makes of it (a second short of the timeout: it counts in whole
// seconds). A wait that meets another holder than the last counts again from
// there, so workstations taking the header in turn, each within the bound,
// are waited through whatever their number. On the program's own thread the
// statement runs on the thread kept for these waits while the notice
// "Aguardando outra estação..." is on screen within a moment of the wait's
// start (StationWait). When the first commits, the second reads the header as the
// first left it: a statement that meets an update conflict then (the row
// has the first's new version) is run again at once in its transaction,
// which reads what is committed; a transaction that never waits or reads a
// snapshot leaves the conflict to its routine's retry (fb::RetryOnConflict).
// It finds the header gone, pre-billed or with other lines, and goes on or
// gives the window's own refusal.
//
// The header row is locked with one statement that also reads the columns
// the routine needs from it, so the lock costs nothing more than the read.
// A routine that writes the header anyway takes the same lock with that
// write, before it touches a line: the confirmation of a tab item updates
// the tab's waiter and time, an older delivery order's item store updates
// the order's phone. Why one row is enough: every line of a tab carries its
// label and every line of an order its order number, and no routine adds,
// moves, removes or deletes a line without holding that header first, so the
// header's lock stands for all of its lines, present and future, at the
// price of one statement. A counter sale has no header: its lines are the
// panel's own until the sale writes them.
#include "platform/Retry.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace locks {

using HeaderRow = QVector<QVariant>;

// The longest tab label (CABMESA.MESA, MESA.MESA): a longer one names no tab.
constexpr int kTabLabelLength = 30;
// True when a tab could have the label (trimmed): at most kTabLabelLength.
inline bool CanBeTabLabel(const QString &label) { return label.trimmed().size() <= kTabLabelLength; }

// CABMESA of the label, locked; the columns named (plain column names the
// caller chose, e.g. "id, vendedor"). Empty when the tab has no header, and
// at once for a label no tab can have.
std::optional<HeaderRow> LockTab(fb::Attachment &att, fb::Transaction &tra, const QString &label,
                                 const QString &columns = QStringLiteral("id"));
// Runs a statement that locks or writes a header row (`sql` with `params`) in
// `tra`, waiting for a header another workstation holds as long as the rule
// above says; past that the lock conflict reaches the caller as fb::Error,
// waitedOut() set (fb::IsLockTimeout: not to be tried again). Every
// statement that locks or writes a tab's or an order's header runs through
// it, those that write several headers at once included; one on a header
// its own transaction already holds waits for nothing and runs as it is, and
// a new header's insert meets at most another's insert of the same key, a
// moment's transaction.
fb::Result OnHeader(fb::Attachment &att, fb::Transaction &tra, const QString &sql, const QVariantList &params);
// The same in `tra` when given, else in a transaction of its own, committed
// once the statement ran (a header written alone).
fb::Result OnHeader(fb::Attachment &att, fb::Transaction *tra, const QString &sql, const QVariantList &params);
// The same on the program's data module (Logon()): in its transaction under
// way, else in one of its own; a connection found broken before anything
// was sent is made again and the statement run once more, as RunSql does.
fb::Result OnHeader(const QString &sql, const QVariantList &params = {});

// DELIVERE of the desk order (an order still on the desk: FONE set), locked.
std::optional<HeaderRow> LockDeliveryOrder(fb::Attachment &att, fb::Transaction &tra, int orderId,
                                           const QString &columns = QStringLiteral("id"));
// DELIPED of the older delivery order, locked.
std::optional<HeaderRow> LockOldDeliveryOrder(fb::Attachment &att, fb::Transaction &tra, int orderId,
                                              const QString &columns = QStringLiteral("id"));

// Several tabs' headers locked in label order, so two routines locking the
// same tabs never wait for each other in a circle. Answers the rows by label
// (a label without header is absent).
QVector<std::pair<QString, HeaderRow>> LockTabs(fb::Attachment &att, fb::Transaction &tra, QStringList labels,
                                                const QString &columns = QStringLiteral("id"));

// Deletes the rows of `table` whose `column` holds one of `keys` (the IDs of
// the lines read, or their text for a column that keeps them as text), in
// statements of at most 100 keys. Answers the rows deleted.
qint64 DeleteRead(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &column,
                  const QVariantList &keys);

} // namespace locks
