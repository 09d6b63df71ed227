// The network road to the database: a private Firebird server started by the
// test, a database created and used through it with the Firebird C++
// interface, and the embedded engine of the same process still at hand.
#include "support/FbServer.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Firebird;

namespace {

// Every Firebird interface in this file is reached through this master interface: status objects,
// the dispatcher and the util interface.
IMaster *Master() { return fb_get_master_interface(); }

// Formats the status vector of a failed call into a fixed 1024-byte buffer, so the failure message
// is bounded by sizeof buf.
std::string Describe(const FbException &e) {
    char buf[1024];
    Master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    return buf;
}

// A message buffer laid out by the statement's own metadata.
struct Buffer {
    // The Buffer holds the metadata reference it is given and releases it in its destructor, so
    // the caller must not release it as well.
    IMessageMetadata *meta;
    std::vector<unsigned char> data;
    // The vector is value-initialised, so every byte starts at zero, null indicators included,
    // before any field is set.
    Buffer(ThrowStatusWrapper *st, IMessageMetadata *m) : meta(m), data(m->getMessageLength(st)) {}
    ~Buffer() { meta->release(); }
    // The value is written at the field's offset. Zeroing the two-byte null indicator marks the
    // field as not null.
    void setInt(ThrowStatusWrapper *st, unsigned i, ISC_LONG v) {
        std::memcpy(&data[meta->getOffset(st, i)], &v, sizeof v);
        std::memset(&data[meta->getNullOffset(st, i)], 0, sizeof(short));
    }
    // Writes the varchar layout: a two-byte length, then the bytes. For example, a 14-byte value
    // writes 14 and then the 14 bytes. The caller must keep the text within the column's declared
    // length.
    void setText(ThrowStatusWrapper *st, unsigned i, const QByteArray &v) {
        const unsigned short len = (unsigned short)v.size();
        unsigned char *p = &data[meta->getOffset(st, i)];
        std::memcpy(p, &len, sizeof len);
        std::memcpy(p + sizeof len, v.constData(), len);
        std::memset(&data[meta->getNullOffset(st, i)], 0, sizeof(short));
    }
    // Reads the value as the fetch left it; the null indicator is not consulted.
    ISC_LONG getInt(ThrowStatusWrapper *st, unsigned i) const {
        ISC_LONG v;
        std::memcpy(&v, &data[meta->getOffset(st, i)], sizeof v);
        return v;
    }
    // Reads the same length-prefixed layout that setText writes, so it suits varchar columns.
    QByteArray getText(ThrowStatusWrapper *st, unsigned i) const {
        const unsigned char *p = &data[meta->getOffset(st, i)];
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return QByteArray(reinterpret_cast<const char *>(p + sizeof len), len);
    }
};

// One attachment with its own status; detaches (or at least releases) on the
// way out, also after a failed check.
class Session {
public:
    // The dispatcher chooses the provider from the database name. A "host/port:path" name goes to
    // the remote server, and a plain path goes to the embedded engine of this process.
    Session() : status_(Master()->getStatus()), provider_(Master()->getDispatcher()) {}
    ~Session() {
        if (tra_)
            tra_->release();
        if (att_) {
            // A CheckStatusWrapper records errors instead of throwing. The destructor therefore
            // never throws, even while the stack unwinds after a failed check.
            CheckStatusWrapper quiet(Master()->getStatus());
            att_->detach(&quiet);
            // When detach fails, the attachment still has to be released, so its reference is not
            // leaked.
            if (quiet.getState() & IStatus::STATE_ERRORS)
                att_->release();
            quiet.dispose();
        }
        provider_->release();
        status_.dispose();
    }
    ThrowStatusWrapper *st() { return &status_; }

    void open(const QString &name, const QString &user, const QString &password, bool create) {
        IXpbBuilder *dpb = Master()->getUtilInterface()->getXpbBuilder(&status_, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status_, isc_dpb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            dpb->insertString(&status_, isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(&status_, isc_dpb_lc_ctype, "WIN1252");
        if (create) {
            dpb->insertInt(&status_, isc_dpb_page_size, 8192);
            dpb->insertString(&status_, isc_dpb_set_db_charset, "WIN1252");
        }
        const QByteArray file = name.toLocal8Bit();
        try {
            att_ = create ? provider_->createDatabase(&status_, file.constData(), dpb->getBufferLength(&status_),
                                                      dpb->getBuffer(&status_))
                          : provider_->attachDatabase(&status_, file.constData(), dpb->getBufferLength(&status_),
                                                      dpb->getBuffer(&status_));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
    }
    // Only one transaction is tracked at a time; begin overwrites tra_.
    void begin() { tra_ = att_->startTransaction(&status_, 0, nullptr); }
    void commit() {
        tra_->commit(&status_);
        // A successful commit also releases the transaction object. Clearing tra_ keeps the
        // destructor from releasing it a second time.
        tra_ = nullptr;
    }
    // SQL dialect 3; the statement runs in the current transaction.
    void exec(const char *sql) { att_->execute(&status_, tra_, 0, sql, 3, nullptr, nullptr, nullptr, nullptr); }
    IAttachment *att() { return att_; }
    ITransaction *tra() { return tra_; }
    void detach() {
        // A throwing detach leaves att_ set, so the destructor then retries quietly. Only on
        // success is it cleared.
        att_->detach(&status_);
        att_ = nullptr;
    }

private:
    ThrowStatusWrapper status_;
    IProvider *provider_;
    IAttachment *att_ = nullptr;
    ITransaction *tra_ = nullptr;
};

} // namespace

TEST(FbServerSmoke, DatabaseThroughPrivateServerAndEmbeddedStillWorks) {
    // A folder left by a test program that died: its owner is gone.
    const pid_t dead = fork();
    // The child exits at once, and waitpid reaps it. Its pid then names no live process, which
    // makes the folder below one whose owner is gone.
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const QString abandoned = QDir::tempPath() + QStringLiteral("/garfio-fbserver-abandoned%1").arg(dead);
    ASSERT_TRUE(QDir().mkpath(abandoned + QStringLiteral("/lock")));
    QFile owner(abandoned + QStringLiteral("/owner.pid"));
    ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
    owner.write(QByteArray::number(dead));
    owner.close();

    const QByteArray firebirdBefore = qgetenv("FIREBIRD");
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // start() is expected to remove the abandoned folder whose owner.pid names that dead pid.
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    ASSERT_TRUE(server.isRunning());
    EXPECT_EQ(server.address(), QStringLiteral("127.0.0.1/%1").arg(server.port()));
    EXPECT_TRUE(QFileInfo(server.dir()).isDir());
    // The environment variable is read before start so the check can show it is left as it was.
    EXPECT_EQ(qgetenv("FIREBIRD"), firebirdBefore); // the test process keeps its own

    const QString name = server.databaseName(QStringLiteral("x.fdb"));
    // The "address:" prefix is what routes this name to the remote provider rather than to the
    // embedded engine.
    EXPECT_TRUE(name.startsWith(server.address() + QLatin1Char(':')));
    const QByteArray pao("P\xe3o de queijo"); // windows-1252
    try {
        Session s;
        s.open(name, server.user(), server.password(), true);
        s.begin();
        s.exec("create table PRODUTO (CODIGO integer not null, NOME varchar(30))");
        s.commit();

        s.begin();
        // Prefetching metadata lets the input and output buffers be laid out right after prepare.
        IStatement *ins = s.att()->prepare(s.st(), s.tra(), 0, "insert into PRODUTO (CODIGO, NOME) values (?, ?)", 3,
                                           IStatement::PREPARE_PREFETCH_METADATA);
        Buffer in(s.st(), ins->getInputMetadata(s.st()));
        // Parameter 0 is CODIGO and parameter 1 is NOME, in the order of the insert's
        // placeholders.
        in.setInt(s.st(), 0, 7);
        in.setText(s.st(), 1, pao);
        ins->execute(s.st(), s.tra(), in.meta, in.data.data(), nullptr, nullptr);
        ins->free(s.st());
        s.commit();

        s.begin();
        // RDB$DATABASE has one row, so the cross join yields one row per product: exactly one
        // here, as the second fetch confirms.
        IStatement *sel = s.att()->prepare(
            s.st(), s.tra(), 0,
            "select p.CODIGO, p.NOME, trim(d.RDB$CHARACTER_SET_NAME) from PRODUTO p cross join RDB$DATABASE d", 3,
            IStatement::PREPARE_PREFETCH_METADATA);
        Buffer out(s.st(), sel->getOutputMetadata(s.st()));
        IResultSet *rs = sel->openCursor(s.st(), s.tra(), nullptr, nullptr, out.meta, 0);
        // ASSERT returns from the test; the Session destructor then detaches quietly.
        ASSERT_EQ(rs->fetchNext(s.st(), out.data.data()), int(IStatus::RESULT_OK));
        EXPECT_EQ(out.getInt(s.st(), 0), 7);
        EXPECT_EQ(out.getText(s.st(), 1), pao);
        // The database charset was set by isc_dpb_set_db_charset at creation.
        EXPECT_EQ(out.getText(s.st(), 2), QByteArray("WIN1252"));
        EXPECT_EQ(rs->fetchNext(s.st(), out.data.data()), int(IStatus::RESULT_NO_DATA));
        rs->close(s.st());
        sel->free(s.st());
        s.commit();
        s.detach();
    } catch (const FbException &e) {
        FAIL() << Describe(e);
    }
    // The server made the file where the test asked for it.
    EXPECT_TRUE(QFileInfo::exists(server.dir() + QStringLiteral("/x.fdb")));

    // The private security database decides who gets in.
    try {
        Session s;
        // Attaching with the wrong password must throw. The empty catch treats that as success.
        s.open(name, server.user(), QStringLiteral("errada"), false);
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const FbException &) {
    }

    // The embedded engine of this same process still works.
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    try {
        Session s;
        // A plain file path goes to the embedded engine, with no password.
        s.open(local.filePath(QStringLiteral("local.fdb")), QStringLiteral("SYSDBA"), QString(), true);
        s.begin();
        s.exec("create table T (A integer)");
        s.commit();
        s.detach();
    } catch (const FbException &e) {
        ADD_FAILURE() << "embedded: " << Describe(e);
    }

    // The pid and root folder are kept from before stop for the checks after it.
    const qint64 pid = server.processId();
    const QString root = QFileInfo(server.dir()).path();
    server.stop();
    EXPECT_FALSE(server.isRunning());
    errno = 0;
    // Signal 0 only probes whether the process exists. ESRCH means no such process is left, not
    // even an unreaped one.
    EXPECT_EQ(kill(pid_t(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // The root is the parent of the server's folder; stop must remove the whole of it.
    EXPECT_FALSE(QFileInfo::exists(root));
}

// A start that cannot work says why and leaves no folder and no process.
TEST(FbServerSmoke, FailedStartGivesCleanErrorAndLeavesNothing) {
    struct Case {
        const char *server;
        const char *isql;
        const char *expected;
    };
    // Each case breaks one program path; the error must contain the expected text, such as a
    // package name or the stage that failed.
    const Case cases[] = {
        {"/nonexistent/firebird", "/usr/bin/isql-fb", "firebird3.0-server"},
        {"/usr/sbin/firebird", "/nonexistent/isql-fb", "firebird3.0-utils"},
        {"/usr/sbin/firebird", "/bin/false", "isql-fb failed"},
        {"/bin/false", "/usr/bin/isql-fb", "ended at start"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Snapshot of the matching folders before the failed start, so that only new folders are
        // judged.
        const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("garfio-fbserver-*")});
        TestFbServer server;
        server.setServerProgram(QString::fromLatin1(c.server));
        server.setIsqlProgram(QString::fromLatin1(c.isql));
        QString error;
        EXPECT_FALSE(server.start(&error));
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
        EXPECT_FALSE(server.isRunning());
        EXPECT_TRUE(server.address().isEmpty());
        // Only this process's folders count: other test programs may be
        // starting servers of their own at the same moment.
        const QDir temp(QDir::tempPath());
        for (const QString &left : temp.entryList({QStringLiteral("garfio-fbserver-*")})) {
            QFile owner(temp.filePath(left + QStringLiteral("/owner.pid")));
            // A folder counts as this process's only when its owner.pid is readable and holds this
            // pid. An unreadable file counts as another's.
            const bool ours = owner.open(QIODevice::ReadOnly) &&
                              owner.readAll().trimmed().toLongLong() == QCoreApplication::applicationPid();
            // A failed start may leave no new folder of its own behind.
            EXPECT_TRUE(before.contains(left) || !ours) << left.toStdString();
        }
    }
}
