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
// lock is what is there at the commit. The second workstation waits, for a
// header longer than for any other row: at least bounds::kHeaderWaitMs, past
// the longest a pre-bill holds it while its ticket is sent (the statement
// waits the connection's lock timeout, and is run again in the same
// transaction until that much has passed, a notice saying so on the screen
// from the second wait on); when the first commits it reads the
// header as the first left it, or meets an update conflict and tries again
// (fb::RetryOnConflict) and reads it then; it finds the header gone,
// pre-billed or with other lines, and goes on or gives the window's own
// refusal.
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
// above says; past that the lock timeout reaches the caller as fb::Error.
fb::Result OnHeader(fb::Attachment &att, fb::Transaction &tra, const QString &sql, const QVariantList &params);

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
