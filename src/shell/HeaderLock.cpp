#include "shell/HeaderLock.h"

#include "platform/FbReads.h"
#include "platform/WaitBounds.h"
#include "shell/UnitLogon.h"
#include "shell/WaitNotice.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>

namespace locks {

namespace {

std::optional<HeaderRow> Lock(fb::Attachment &att, fb::Transaction &tra, const QString &columns,
                              const QString &tableAndKey, const QVariant &key) {
    const fb::Result r = OnHeader(att, tra,
                                  QStringLiteral("select ") + columns + QStringLiteral(" from ") + tableAndKey +
                                      QStringLiteral(" with lock"),
                                  {key});
    if (r.rows.isEmpty())
        return std::nullopt;
    return r.rows[0];
}

// How many holders' commits one header statement is run again after: more
// workstations than a house has, one after the other.
constexpr int kRunsAfterCommit = 64;

// A transaction that waits on a lock and whose statements each read what is
// committed when they run.
bool ReadsWhatIsCommitted(const fb::Transaction &tra) {
    const fb::TransactionKind kind = fb::KindOf(tra.serial());
    return !kind.snapshot && !kind.noWait && !kind.readOnly;
}

} // namespace

fb::Result OnHeader(fb::Attachment &att, fb::Transaction &tra, const QString &sql, const QVariantList &params) {
    // One whole lock wait, and the least the engine makes of it: it counts a
    // lock timeout in whole seconds of the clock, so a wait run out may end
    // up to a second early and tell itself as a conflict.
    const int waitedOutMs = std::max(1000, (att.lockTimeout() - 1) * 1000);
    StationWait wait;
    // The transaction holding the header, and the whole waits it kept it
    // through, one after the other.
    qint64 holder = 0;
    int heldWaits = 0;
    // The holders met as they committed, the last one's transaction.
    int runsAfterCommit = 0;
    qint64 committed = 0;
    for (;;) {
        QElapsedTimer attempt;
        attempt.start();
        try {
            fb::Result result;
            wait.Run([&] { result = att.execute(sql, params, &tra); });
            return result;
        } catch (const fb::Error &e) {
            // A statement that waited out its lock timeout leaves its
            // transaction as it was: it is run again in it. Nothing of the
            // tab was read before its header, so what it finds then is the
            // header as the other workstation left it.
            const bool waitedOut = e.kind() == fb::Error::Kind::LockConflict
                                   && (fb::IsLockTimeout(e) || attempt.elapsed() >= waitedOutMs);
            if (!waitedOut) {
                // The holder let the header go with its change committed
                // while this statement waited (an update conflict, as after
                // a send that went out): in a transaction that waits and
                // reads what is committed, the statement run again reads
                // the header as the holder left it, as after a whole wait.
                // A transaction that never waits, or that reads its start's
                // snapshot, leaves the conflict to its caller
                // (fb::RetryOnConflict). So does a conflict with the same
                // transaction again (one that committed is not met twice:
                // that one is still there, a deadlock), or one conflict too
                // many in a row.
                if (e.kind() != fb::Error::Kind::LockConflict || !ReadsWhatIsCommitted(tra) ||
                    (e.holder() != 0 && e.holder() == committed) || ++runsAfterCommit > kRunsAfterCommit)
                    throw;
                committed = e.holder();
                heldWaits = 0;
                continue;
            }
            // Another holder than the last one (a queue of workstations
            // taking the header in turn): its hold is counted from now.
            if (heldWaits == 0 || (e.holder() != 0 && e.holder() != holder)) {
                holder = e.holder();
                heldWaits = 0;
            }
            ++heldWaits;
            if (qint64(heldWaits) * waitedOutMs >= bounds::kHeaderWaitMs) {
                // Told busy: the routine does not wait for it again.
                fb::Error busy = e;
                busy.setWaitedOut(true);
                throw busy;
            }
        }
    }
}

fb::Result OnHeader(fb::Attachment &att, fb::Transaction *tra, const QString &sql, const QVariantList &params) {
    if (tra)
        return OnHeader(att, *tra, sql, params);
    std::optional<fb::Transaction> own;
    try {
        own.emplace(att);
    } catch (fb::Error &e) {
        e.setNothingDone(true);
        throw;
    }
    fb::Result result = OnHeader(att, *own, sql, params);
    own->commit();
    return result;
}

fb::Result OnHeader(const QString &sql, const QVariantList &params) {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    try {
        return OnHeader(dm->Connection(), dm->CurrentTransaction(), sql, params);
    } catch (const fb::Error &e) {
        // The connection broke while idle (a server restarted between two
        // commands): nothing of this statement reached the database, so it
        // runs once more on a new connection, as RunSql does.
        if (e.kind() != fb::Error::Kind::ConnectionLost || !e.nothingDone() || dm->CurrentTransaction())
            throw;
        return OnHeader(dm->Connection(), nullptr, sql, params);
    }
}

std::optional<HeaderRow> LockTab(fb::Attachment &att, fb::Transaction &tra, const QString &label,
                                 const QString &columns) {
    if (!CanBeTabLabel(label))
        return std::nullopt;
    return Lock(att, tra, columns, QStringLiteral("cabmesa where mesa = ?"), label.trimmed());
}

std::optional<HeaderRow> LockDeliveryOrder(fb::Attachment &att, fb::Transaction &tra, int orderId,
                                           const QString &columns) {
    return Lock(att, tra, columns, QStringLiteral("delivere where id = ? and fone is not null"), orderId);
}

std::optional<HeaderRow> LockOldDeliveryOrder(fb::Attachment &att, fb::Transaction &tra, int orderId,
                                              const QString &columns) {
    return Lock(att, tra, columns, QStringLiteral("deliped where id = ?"), orderId);
}

QVector<std::pair<QString, HeaderRow>> LockTabs(fb::Attachment &att, fb::Transaction &tra, QStringList labels,
                                                const QString &columns) {
    for (QString &l : labels)
        l = l.trimmed();
    std::sort(labels.begin(), labels.end());
    labels.removeDuplicates();
    QVector<std::pair<QString, HeaderRow>> out;
    for (const QString &label : labels)
        if (std::optional<HeaderRow> row = LockTab(att, tra, label, columns))
            out.append({label, *row});
    return out;
}

qint64 DeleteRead(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &column,
                  const QVariantList &keys) {
    constexpr int kChunk = 100;
    qint64 deleted = 0;
    for (int i = 0; i < keys.size(); i += kChunk) {
        const QVariantList part = keys.mid(i, kChunk);
        QString marks = QStringLiteral("?");
        for (int j = 1; j < part.size(); ++j)
            marks += QStringLiteral(",?");
        const fb::Result r = att.execute(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + column +
                                             QStringLiteral(" in (") + marks + QLatin1Char(')'),
                                         part, &tra);
        deleted += std::max<qint64>(r.affected, 0);
    }
    return deleted;
}

} // namespace locks
