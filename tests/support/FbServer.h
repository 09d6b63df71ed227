#pragma once
// A private Firebird 3 server for tests that must go through the network
// road ("address:path") instead of the embedded engine.
//
// start() builds a throw-away folder holding the server's own configuration
// (firebird.conf, databases.conf, plugins.conf), its own security database
// with the single user SYSDBA, its lock and sort folders, and a data folder
// for test databases; then it runs /usr/sbin/firebird as a child process
// listening only on the loopback address, on a port free at that moment.
// Nothing outside that folder is written (Firebird itself may still append
// to its system log file, which it always does for real faults).
//
// The test process keeps its own Firebird environment: the private root is
// handed only to the child processes, so the embedded engine of the same test
// program goes on working with the system configuration.
//
// stop() (and the destructor) kills the server and removes the folder. The
// server is also killed by the kernel when the test process dies, so a crashed
// test leaves no server behind.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

class TestFbServer {
public:
    explicit TestFbServer(const QString &password = QStringLiteral("quillfern"));
    ~TestFbServer();
    TestFbServer(const TestFbServer &) = delete;
    TestFbServer &operator=(const TestFbServer &) = delete;

    // Prepares the folder and starts the server; true once it serves (it
    // answers an attachment, not only listens). On
    // failure everything made so far is removed and *error (when given) says
    // what went wrong, with the server's own output when there is some.
    bool start(QString *error = nullptr);
    // Kills the server and removes its folder. Safe to call more than once.
    void stop();
    bool isRunning() const { return pid_ > 0; }
    // Kills the server process as a crash or a power cut at the server would,
    // keeping its folder, port and databases, so that resume() brings the same
    // server back. Connections to it break.
    void halt();
    // Starts the halted server again on the same port; true once it serves.
    bool resume(QString *error = nullptr);
    // Stops the running server's process (SIGSTOP) as a server too busy to
    // answer would be: connections to it are taken and not answered, until
    // proceed() lets it on (SIGCONT). halt() and stop() end a paused one too.
    void pause();
    void proceed();

    // "127.0.0.1/<port>": the address part of a database name.
    QString address() const;
    // A folder the server may create and open database files in.
    QString dir() const;
    // address() + ":" + dir()/fileName: a full database name on this server.
    QString databaseName(const QString &fileName) const;

    QString user() const { return QStringLiteral("SYSDBA"); }
    QString password() const { return password_; }
    quint16 port() const { return port_; }
    // Process id of the running server, 0 when stopped.
    qint64 processId() const { return pid_; }

    // Before start(): the server sees the folder `path` as a folder of its
    // own, as a server on another computer would: it runs in a mount
    // namespace of its own where `path` is a bind mount of ownFolder(). What
    // it makes there is in ownFolder(), never in this process's `path`
    // (which must exist). Needs the right to make mount namespaces (root):
    // start() fails with the reason when it is missing.
    void setOwnFolderAt(const QString &path) { ownFolderAt_ = path; }
    // The server's own files under that folder, as this process sees them.
    QString ownFolder() const;

    // Programs used; defaults are Debian's. Change them only before start()
    // (tests of this fixture point them at missing files).
    void setServerProgram(const QString &path) { serverProgram_ = path; }
    void setIsqlProgram(const QString &path) { isqlProgram_ = path; }

private:
    bool prepare(QString *error);
    bool writeConfig(QString *error);
    bool createSecurityDatabase(QString *error);
    bool launchServer(QString *error);
    bool endedAtStart(QString *error);
    bool waitUntilListening(QString *error);
    bool waitUntilServing(QString *error);
    QStringList childEnvironment() const;
    QString root() const;
    void cleanup();

    QString password_;
    QString serverProgram_;
    QString isqlProgram_;
    QString ownFolderAt_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString bindAddress_;
    quint16 port_ = 0;
    pid_t pid_ = 0;
};
