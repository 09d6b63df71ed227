#pragma once
// Reads that write nothing: statements that only read run in read-only
// transactions (a read-write transaction writes its end to disk, a
// read-only one does not), and reads that must agree with each other run in
// one snapshot transaction.
#include "platform/FbClient.h"

namespace fb {

// How a transaction of this run reads.
struct TransactionKind {
    bool readOnly = false;
    // It sees the database as it was when it started, whatever commits
    // meanwhile (else each statement sees what is committed when it runs).
    bool snapshot = false;
    // A lock another transaction holds refuses at once (NoWaitTransaction).
    bool noWait = false;
};

// Runs a statement that only reads: inside `tra` when given, else in a
// read-only transaction of its own.
Result Read(Attachment &att, const QString &sql, const QVariantList &params = {}, Transaction *tra = nullptr);

// A transaction that sees the database as it was when it started: several
// reads that must agree (a total made of parts read one after the other).
class SnapshotTransaction : public Transaction {
public:
    explicit SnapshotTransaction(Attachment &att, bool readOnly = true);
};

// A transaction that never waits on a lock: a row or a table another
// transaction holds refuses at once (a lock conflict). For work that must
// never hold up another workstation, nor wait for one. The tables in
// `reserved` are taken from its start against every other transaction's
// writes (refused at once while one has written there and not ended).
class NoWaitTransaction : public Transaction {
public:
    explicit NoWaitTransaction(Attachment &att, const QStringList &reserved = {});
};

// The kind of a transaction of this run by its serial number
// (Transaction::serial(), RecordedStatement::transaction). The newest few
// thousand read-only, snapshot and no-wait transactions are remembered; any
// other is a read-write, read-committed one that waits on a lock.
TransactionKind KindOf(quint64 serial);

} // namespace fb
