#pragma once
// A thin layer over Firebird's C++ interface: attachment, transactions and
// statements with bound parameters. Rows come back whole, read by column name
// as QVariant. Errors arrive as fb::Error carrying Firebird's own message.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace fb {

class Error : public std::runtime_error {
public:
    enum class Kind { Other, LockConflict, ConnectionLost, FileMissing, NotConnected };
    Error(const QString &message, Kind kind = Kind::Other, long gdsCode = 0);
    // Firebird's own text of the error.
    const QString &message() const { return message_; }
    Kind kind() const { return kind_; }
    long gdsCode() const { return gds_; }
    // A Portuguese sentence for the user, with Firebird's text appended.
    QString userMessage() const;

private:
    QString message_;
    Kind kind_;
    long gds_;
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
};

class Transaction;

// Firebird's client library takes SIGTERM and SIGINT for itself and would
// shut the engine down under a running program. With this, such a signal
// instead runs `onSignal` (from another thread: post, don't act) and the
// engine stays up until the program ends by itself.
void OnTerminationSignal(std::function<void()> onSignal);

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

    // Runs one statement with its parameters (bound, never spliced). Inside
    // `tra` when given, else in a transaction of its own committed at once.
    // A select returns all its rows.
    Result execute(const QString &sql, const QVariantList &params = {}, Transaction *tra = nullptr);

    // Lock timeout, in seconds, of the transactions this attachment starts.
    void setLockTimeout(int seconds) { lockTimeout_ = seconds; }
    int lockTimeout() const { return lockTimeout_; }

    Firebird::IAttachment *raw() const { return att_; }
    void markLost() { lost_ = true; }

private:
    Attachment() = default;
    Firebird::IAttachment *att_ = nullptr;
    QString name_;
    int lockTimeout_ = 5;
    bool lost_ = false;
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
    void rollback();
    bool active() const { return tra_ != nullptr; }
    Firebird::ITransaction *raw() const { return tra_; }
    Attachment &attachment() const { return att_; }

private:
    Attachment &att_;
    Firebird::ITransaction *tra_ = nullptr;
};

} // namespace fb
