#pragma once
// A thin layer over Firebird's C++ interface: attachment, transactions and
// statements with bound parameters. Rows come back whole, read by column name
// as QVariant. Errors arrive as fb::Error carrying Firebird's own message.
#include "platform/WaitBounds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
} // namespace Firebird

namespace fb {

class Error : public std::runtime_error {
public:
    // ValueTooLong: a text or bytes value longer than the column or parameter
    // it goes to; refused before anything is sent, its message is Portuguese
    // and names the field where the statement does ("O valor do campo NOME
    // tem 45 caracteres...").
    // CommitUnknown: the connection dropped while a commit was on its way and
    // it could not be found out in time whether the server applied it: the
    // operation may or may not be recorded. Never retried, never told as
    // "nothing written".
    // UnstorableText: a text with a character the database's character set
    // has no place for (the engine's "Cannot transliterate character").
    enum class Kind {
        Other,
        LockConflict,
        ConnectionLost,
        FileMissing,
        NotConnected,
        ValueTooLong,
        CommitUnknown,
        UnstorableText
    };
    Error(const QString &message, Kind kind = Kind::Other, long gdsCode = 0);
    // Firebird's own text of the error.
    const QString &message() const { return message_; }
    Kind kind() const { return kind_; }
    long gdsCode() const { return gds_; }
    // The file an I/O error names (a missing database file), as the engine
    // gave it; empty for any other error.
    const QString &file() const { return file_; }
    void setFile(const QString &file) { file_ = file; }
    // For UnstorableText: the characters, with the field each was given for
    // where the statement names it ("“😀” no campo OBS"), as the statement
    // was given them; empty when none is known. A text holding half of a
    // surrogate pair is refused so before it is sent.
    const QString &unstorable() const { return unstorable_; }
    void setUnstorable(const QString &which) { unstorable_ = which; }
    // A Portuguese sentence for the user. Firebird's text (English) follows
    // it only where it says what the sentence does not: a refusal of the
    // database's own (Kind::Other), never a row in use, a lost connection or
    // a missing file, which the sentence says whole.
    QString userMessage() const;
    // True when what the operation wrote may be in the database although it
    // failed (CommitUnknown): the user must look before doing it again.
    bool mayHaveWritten() const { return kind_ == Kind::CommitUnknown; }
    // True when the statement failed before anything of it reached the
    // database (the transaction of its own could not start, or it could not be
    // prepared): running it again on a new connection cannot do it twice.
    bool nothingDone() const { return nothingDone_; }
    void setNothingDone(bool v) { nothingDone_ = v; }
    // True for a conflict met after the statement had waited its whole lock
    // timeout on another workstation's row (the engine words it as a plain
    // update conflict): waiting again would only wait as long again.
    bool waitedOut() const { return waitedOut_; }
    void setWaitedOut(bool v) { waitedOut_ = v; }
    // For a conflict: the number of the other transaction that holds the row
    // (the engine's "concurrent transaction number"); 0 when it names none.
    qint64 holder() const { return holder_; }
    void setHolder(qint64 transaction) { holder_ = transaction; }
    // True when a unique index refused the row: the value is stored, or
    // another workstation's transaction still under way is storing it.
    bool duplicateKey() const;

private:
    QString message_;
    Kind kind_;
    long gds_;
    QString file_;
    QString unstorable_;
    bool nothingDone_ = false;
    bool waitedOut_ = false;
    qint64 holder_ = 0;
};

struct Column {
    QString name;      // alias as returned (upper case unless quoted)
    QString field;     // underlying field name
    QString relation;  // table, when the column comes from one
    int sqlType = 0;   // SQL_VARYING etc. (without the nullable bit)
    int subType = 0;
    int scale = 0;
    unsigned length = 0;  // bytes in the message
};

struct Result {
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows;
    qint64 affected = -1;
    int columnIndex(const QString &name) const;  // case-insensitive; -1 when absent
};

struct ConnectParams {
    QString database;  // "path" (embedded) or "address:path" (server)
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Seconds to wait for a server to answer a connection; 0 keeps the client
    // library's own setting (three minutes). Only the server's first answer is
    // bounded: once it answered, the attachment and every statement wait as
    // long as the server takes. No effect on a database of this computer.
    int connectTimeout = 0;
};

// One statement as the data layer ran it, for recording the work of a
// routine (benchmarks replay the recording bare).
struct RecordedStatement {
    QString sql;
    QVariantList params;
    // The serial number of the Transaction it ran in; 0 for a statement that
    // ran in a transaction of its own.
    quint64 transaction = 0;
};

class Transaction;

// The mark one commit left (see kCommitMarkTable): its number and the key of
// its row, as the database gave it; none when `value` is 0.
struct CommitMark {
    qint64 value = 0;
    QByteArray key;
};

// SIGTERM and SIGINT are the program's: such a signal runs `onSignal` (from
// a thread of its own: post, don't act) and the engine stays up until the
// program, its windows closed, calls EndEngine. The client library's own
// handling, which would shut the engine down under a running program, is
// refused. Call it before the first database call.
void OnTerminationSignal(std::function<void()> onSignal);

// Ends every connection of the process the engine's own way, waiting at most
// `timeoutMs` for work under way; what was committed stays, and a
// connection's later detach does nothing. After a termination signal the
// engine can spin in a connection's own detach for minutes, holding the
// database; this ends at once.
void EndEngine(int timeoutMs);

// Commit marks. Through a server, the answer to a commit can be lost: the
// connection drops while the commit is on its way. So that the truth can be
// found then, every transaction that wrote through a server leaves one small
// row of its own in this table, written in the same commit; once the
// connection is back, the row is looked up where it was written (by its
// record key, waiting while the transaction that wrote it has not ended):
// there, the commit was applied; absent, it was not. An embedded attachment
// runs the engine in this program, where the commit's return is its answer
// and nothing can be lost on the way: its commits leave no mark, and a commit
// failing there with a lost connection's error is told as unknown. A database
// without the table keeps no marks, and such a commit is told as unknown. The
// table has no index, so that a mark writes one page; marks older than two
// days are pruned.
extern const char *const kCommitMarkTable;
// The statement that creates the table (for the schema of the program).
QString CommitMarkTableDefinition();
// How long, at most, a commit whose answer was lost waits for the database
// to answer again, to learn whether it was applied (default 20 s).
void SetCommitCheckWait(int milliseconds);
int CommitCheckWait();

class Attachment {
public:
    ~Attachment();
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    // Attaches to an existing database; throws Error.
    static std::unique_ptr<Attachment> Connect(const ConnectParams &p);
    // Creates a new database (page size, default character set) and returns
    // the attachment; throws Error.
    static std::unique_ptr<Attachment> Create(const ConnectParams &p, int pageSize = 8192,
                                              const QString &charset = QStringLiteral("WIN1252"));

    const QString &databaseName() const { return name_; }
    bool alive() const { return att_ != nullptr && !lost_; }

    // Attaches again to the same database, in place (references to this
    // object stay valid), after the connection was lost. The prepared
    // statements of the old connection are dropped. Refused while a
    // transaction of the old connection is still alive. Throws Error.
    void reconnect(int connectTimeoutSeconds = 0);
    // Times the attachment was made again by reconnect().
    int generation() const { return generation_; }

    // Runs one statement with its parameters (bound, never spliced). Inside
    // `tra` when given, else in a transaction of its own committed at once.
    // A select returns all its rows. An attachment is used by one thread at
    // a time: a statement, a transaction's start, commit or rollback asked
    // for on another thread while one runs waits for it to end (a wait of
    // the program's thread runs one statement on the thread kept for these
    // waits while the screen is painted, locks::OnHeader).
    Result execute(const QString &sql, const QVariantList &params = {}, Transaction *tra = nullptr);

    // Lock timeout, in seconds, of the transactions this attachment starts.
    void setLockTimeout(int seconds) { lockTimeout_ = seconds; }
    int lockTimeout() const { return lockTimeout_; }

    // Prepared statements kept for reuse, by SQL text (selects, inserts,
    // updates, deletes and procedure calls; never definitions). Running a
    // definition statement, or reconnect(), drops them all. 0 turns it off.
    void setStatementCacheSize(int statements);
    int statementCacheSize() const { return cacheLimit_; }
    int cachedStatements() const;
    void clearStatementCache();

    // Called with every statement run through execute() (after it ran, also
    // when it failed); empty to stop recording.
    using StatementRecorder = std::function<void(const RecordedStatement &)>;
    void setStatementRecorder(StatementRecorder recorder) { recorder_ = std::move(recorder); }

    Firebird::IAttachment *raw() const { return att_; }
    void markLost() { lost_ = true; }
    // What it was attached with (for a second attachment of the same user).
    const ConnectParams &connectParams() const { return params_; }

    // Cancels the statement or commit running on this attachment now; called
    // from another thread. It ends with an error and its transaction undoes
    // what it did. A cancel that comes between two operations would end the
    // next one: forgetCancel(), called by the thread that uses the
    // attachment once the work the cancel was meant for is over, drops it.
    // Neither throws.
    void cancelOperation();
    void forgetCancel();
    // How many cancels were sent on this attachment's own connection
    // (cancelOperation) since it was made: none while a request of its own
    // waits means another attachment's cancel ended it.
    int cancelsSentOnConnection() const { return cancelsSent_.load(); }
    // The same cancel sent from this attachment to the attachment numbered
    // `id` (its current_connection) through the database, not through that
    // attachment's connection: a server can leave a request's answer unsent
    // when cancels come on the connection that waits for it. The database
    // reaches an attachment through a statement prepared on it (see
    // KeptStatement); one with none is not reached. Throws Error.
    void cancelAttachment(qint64 id);

    // True when this database keeps commit marks (looked up once).
    bool keepsCommitMarks();
    // True when the commits of this attachment that wrote leave a mark: the
    // database keeps them and is reached through a server.
    bool marksCommits();
    // Deletes marks older than two days, leaving any that another
    // workstation is deleting at the same moment; once the table is there
    // (the schema creates it), marks are kept from then on. Never throws.
    void pruneCommitMarks();

private:
    struct Cache;
    enum class CommitOutcome { Applied, NotApplied, Unknown };
    Attachment();
    void dropConnection();
    // After the answer to the commit carrying `mark` was lost: attaches
    // again (in place when no other transaction of this attachment is open,
    // else on a connection of its own) and looks the mark up, within
    // CommitCheckWait().
    CommitOutcome findCommit(const CommitMark &mark);
    // Whether the table of marks is there and whether the database is
    // reached through a server, looked up together once.
    void lookUpCommitMarks();
    Firebird::IAttachment *att_ = nullptr;
    QString name_;
    ConnectParams params_;
    int lockTimeout_ = bounds::kRowWaitSeconds;
    bool lost_ = false;
    int generation_ = 0;
    int openTransactions_ = 0;
    int cacheLimit_ = 64;
    int commitMarks_ = -1;  // -1 not looked up yet, 0 no table, 1 kept
    bool remote_ = false;   // reached through a server (looked up with commitMarks_)
    int marksSincePrune_ = 0;
    std::atomic<int> cancelsSent_{0};
    // Held by the thread using the attachment (see execute()).
    std::recursive_mutex use_;
    std::unique_ptr<Cache> cache_;
    // The data layer's own statements (the commit marks), kept apart from
    // the routines' cache and its limit.
    std::unique_ptr<Cache> ownCache_;
    StatementRecorder recorder_;
    friend class Transaction;
};

// A database transaction: read committed, record version, waits at most the
// attachment's lock timeout on a locked row. Rolled back when destroyed
// without commit().
class Transaction {
public:
    explicit Transaction(Attachment &att, bool readOnly = false);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    // Commits without a commit mark: the transaction's own statements and
    // nothing else. For benchmarks that compare a routine with its
    // statements issued bare; a lost answer to such a commit is told as
    // unknown.
    void commitUnmarked();
    void rollback();
    bool active() const { return tra_ != nullptr; }
    Firebird::ITransaction *raw() const { return tra_; }
    Attachment &attachment() const { return att_; }
    // A number of its own among the transactions of the run (never 0).
    quint64 serial() const { return serial_; }
    // True once a statement wrote in it: an insert, update or delete that
    // touched a row, or any procedure or block.
    bool wrote() const { return wrote_; }

private:
    // The answer to the commit of a transaction that wrote was lost (its
    // handle is already let go): finds out whether the database applied it.
    // Returns when it did; else throws ConnectionLost (it did not) or
    // CommitUnknown (no answer in time).
    void commitAnswerLost(const QString &text, long gds, const CommitMark &mark);
    void commit(bool marked);
    Attachment &att_;
    Firebird::ITransaction *tra_ = nullptr;
    quint64 serial_ = 0;
    bool wrote_ = false;
    friend class Attachment;
};

// A statement kept prepared on an attachment while the object lives, so that
// another attachment's cancelAttachment() reaches it also while it runs no
// statement of its own (a commit's work). Kept or not, it never throws.
class KeptStatement {
public:
    KeptStatement(Attachment &att, Transaction &tra);
    ~KeptStatement();
    KeptStatement(const KeptStatement &) = delete;
    KeptStatement &operator=(const KeptStatement &) = delete;
    bool kept() const { return stmt_ != nullptr; }

private:
    Firebird::IStatement *stmt_ = nullptr;
};

} // namespace fb
