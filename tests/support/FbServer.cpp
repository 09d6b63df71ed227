#include "support/FbServer.h"
#include "platform/FbClient.h"
#include "support/HangBound.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A loaded machine makes any of these slow; the bounds only stop a hang.
constexpr int kIsqlTimeoutMs = support::kHangBoundMs;
constexpr int kListenTimeoutMs = support::kHangBoundMs;
constexpr int kReapTimeoutMs = support::kHangBoundMs;

void SetError(QString *error, const QString &text) {
    if (error)
        *error = text;
}

// Last part of a log file, for error messages.
QString Tail(const QString &path, int chars = 2000) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromLocal8Bit(f.readAll()).trimmed();
    return text.size() > chars ? text.right(chars) : text;
}

bool WriteText(const QString &path, const QString &text, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
        SetError(error, QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

// A port free on the loopback at this moment. The server binds the
// IPv4-mapped loopback address when IPv6 is there: an IPv4 address makes
// Firebird 3 log a spurious IPV6_V6ONLY error into the system log on every
// start. Clients still connect to 127.0.0.1.
bool PickPort(quint16 *port, QString *bindAddress) {
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        int off = 0;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        inet_pton(AF_INET6, "::ffff:127.0.0.1", &a.sin6_addr);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0) {
            *port = ntohs(a.sin6_port);
            *bindAddress = QStringLiteral("::ffff:127.0.0.1");
            close(fd);
            return true;
        }
        close(fd);
    }
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0;
    close(fd);
    if (!ok)
        return false;
    *port = ntohs(a.sin_port);
    *bindAddress = QStringLiteral("127.0.0.1");
    return true;
}

// Runs program as a child of the calling thread with the given environment,
// stdin from /dev/null and stdout+stderr into logPath. The child gets its own
// process group, inherits no descriptor but 0..2, and is killed by the kernel
// when the calling thread ends (so call it from the test's main thread).
// With `bindTarget`, the child runs in a mount namespace of its own where
// `bindTarget` is a bind mount of `bindSource`.
pid_t Spawn(const QString &program, const QStringList &args, const QStringList &env,
            const QString &cwd, const QString &logPath, QString *error, const QString &bindSource = {},
            const QString &bindTarget = {}) {
    if (!QFileInfo(program).isExecutable()) {
        SetError(error, QStringLiteral("program not found or not executable: %1").arg(program));
        return -1;
    }
    // Everything the child needs is built before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<QByteArray> argStore{QFile::encodeName(program)};
    for (const QString &a : args)
        argStore.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envStore;
    for (const QString &e : env)
        envStore.push_back(e.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray dirName = QFile::encodeName(cwd);
    const QByteArray mountSource = QFile::encodeName(bindSource);
    const QByteArray mountTarget = QFile::encodeName(bindTarget);
    const bool ownMounts = !bindTarget.isEmpty();

    const int logFd = open(QFile::encodeName(logPath).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int report[2] = {-1, -1};
    if (logFd < 0 || nullFd < 0 || pipe2(report, O_CLOEXEC) != 0) {
        SetError(error, QStringLiteral("cannot prepare to run %1: %2")
                            .arg(program, QString::fromLocal8Bit(strerror(errno))));
        if (logFd >= 0)
            close(logFd);
        if (nullFd >= 0)
            close(nullFd);
        return -1;
    }
    rlimit lim{};
    const int maxFd = getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY
                          ? int(std::min<rlim_t>(lim.rlim_cur, 65536))
                          : 65536;
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        setpgid(0, 0);
        // A clean signal state: nothing blocked or ignored that the test
        // process happened to block or ignore.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM})
            signal(sig, SIG_DFL);
        int err = 0;
        if (ownMounts && (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                          mount(mountSource.constData(), mountTarget.constData(), nullptr, MS_BIND, nullptr) != 0))
            err = errno;
        if (!err && (chdir(dirName.constData()) != 0 || dup2(nullFd, 0) < 0 || dup2(logFd, 1) < 0 ||
                     dup2(logFd, 2) < 0))
            err = errno;
        if (!err) {
            // No descriptor of the test process (database files, sockets)
            // may stay open in the server.
            if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
                for (int fd = 3; fd < maxFd; ++fd)
                    fcntl(fd, F_SETFD, FD_CLOEXEC);
            execve(argv[0], argv.data(), envp.data());
            err = errno;
        }
        ssize_t written = write(report[1], &err, sizeof err);
        (void)written;
        _exit(127);
    }
    const int forkErrno = errno;
    close(report[1]);
    close(logFd);
    close(nullFd);
    if (pid < 0) {
        close(report[0]);
        SetError(error, QStringLiteral("fork failed: %1")
                            .arg(QString::fromLocal8Bit(strerror(forkErrno))));
        return -1;
    }
    int childErr = 0;
    ssize_t got;
    do {
        got = read(report[0], &childErr, sizeof childErr);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        SetError(error, QStringLiteral("cannot run %1: %2")
                            .arg(program, QString::fromLocal8Bit(strerror(childErr))));
        return -1;
    }
    return pid;
}

// Waits up to timeoutMs for the child to end; true when it has ended (and is
// reaped). *status gets the wait status when known.
bool WaitExit(pid_t pid, int timeoutMs, int *status = nullptr) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int st = 0;
        const pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            if (status)
                *status = st;
            return true;
        }
        if (r < 0 && errno != EINTR)
            return true; // not our child any more
        if (clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(5);
    }
}

void KillAndReap(pid_t pid) {
    if (pid <= 0)
        return;
    if (getpgid(pid) == pid)
        kill(-pid, SIGKILL); // the group the child made for itself
    kill(pid, SIGKILL);
    WaitExit(pid, kReapTimeoutMs);
}

QString DescribeStatus(int status) {
    if (WIFEXITED(status))
        return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

// Inodes of the sockets listening on the given local TCP port.
QSet<QString> ListeningInodes(quint16 port) {
    QSet<QString> inodes;
    const QString hexPort = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : {"/proc/net/tcp6", "/proc/net/tcp"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cols = lines[i].simplified().split(' ');
            // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
            if (cols.size() < 10 || cols[3] != "0A")
                continue;
            const QByteArray local = cols[1];
            if (QString::fromLatin1(local.mid(local.indexOf(':') + 1)) == hexPort)
                inodes.insert(QString::fromLatin1(cols[9]));
        }
    }
    return inodes;
}

// True when the process itself holds one of the given sockets.
bool OwnsSocket(pid_t pid, const QSet<QString> &inodes) {
    if (inodes.isEmpty())
        return false;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &name : QDir(fdDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[64] = {};
        const QByteArray path = QFile::encodeName(fdDir + QLatin1Char('/') + name);
        const ssize_t n = readlink(path.constData(), link, sizeof link - 1);
        if (n <= 0)
            continue;
        const QByteArray target(link, int(n)); // "socket:[123]"
        if (target.startsWith("socket:[") && target.endsWith(']') &&
            inodes.contains(QString::fromLatin1(target.mid(8, target.size() - 9))))
            return true;
    }
    return false;
}

// The system's Firebird folders, as the client library of this process sees
// them (the test process keeps the system configuration).
QString SystemDirectory(unsigned code) {
    auto *config = Firebird::fb_get_master_interface()->getConfigManager();
    const char *dir = config ? config->getDirectory(code) : nullptr;
    return dir ? QDir::cleanPath(QString::fromLocal8Bit(dir)) : QString();
}

constexpr const char *kFolderPattern = "garfio-fbserver-";

// Folders of test processes that died without cleaning up (a crash, a kill):
// their servers died with them, the folders are removed here. A folder
// whose owner still runs, or whose owner is not known yet, is left alone.
void SweepAbandonedFolders() {
    QDir temp(QDir::tempPath());
    const QStringList names = temp.entryList({QString::fromLatin1(kFolderPattern) + QLatin1Char('*')},
                                             QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        QFile owner(temp.filePath(name) + QStringLiteral("/owner.pid"));
        if (!owner.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 pid = owner.readAll().trimmed().toLongLong(&ok);
        owner.close();
        if (ok && pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(temp.filePath(name)).removeRecursively();
    }
}

} // namespace

TestFbServer::TestFbServer(const QString &password)
    : password_(password), serverProgram_(QStringLiteral("/usr/sbin/firebird")),
      isqlProgram_(QStringLiteral("/usr/bin/isql-fb")) {}

TestFbServer::~TestFbServer() { stop(); }

QString TestFbServer::root() const { return folder_ ? folder_->path() : QString(); }

QString TestFbServer::dir() const { return folder_ ? root() + QStringLiteral("/data") : QString(); }

QString TestFbServer::address() const {
    return port_ ? QStringLiteral("127.0.0.1/%1").arg(port_) : QString();
}

QString TestFbServer::ownFolder() const { return root() + QStringLiteral("/own"); }

QString TestFbServer::databaseName(const QString &fileName) const {
    return address() + QLatin1Char(':') + dir() + QLatin1Char('/') + fileName;
}

bool TestFbServer::start(QString *error) {
    if (isRunning())
        return true;
    if (prepare(error) && writeConfig(error) && createSecurityDatabase(error) &&
        launchServer(error) && waitUntilListening(error) && waitUntilServing(error))
        return true;
    cleanup();
    return false;
}

void TestFbServer::stop() { cleanup(); }

void TestFbServer::halt() {
    KillAndReap(pid_);
    pid_ = 0;
}

namespace {
// A signal to the server: to the group it made for itself, when it did.
void SignalServer(pid_t pid, int signal) {
    if (pid <= 0)
        return;
    if (getpgid(pid) == pid)
        kill(-pid, signal);
    kill(pid, signal);
}
} // namespace

void TestFbServer::pause() { SignalServer(pid_, SIGSTOP); }

void TestFbServer::proceed() { SignalServer(pid_, SIGCONT); }

bool TestFbServer::resume(QString *error) {
    if (isRunning())
        return true;
    if (!folder_ || !port_) {
        SetError(error, QStringLiteral("the server was never started or was stopped"));
        return false;
    }
    if (launchServer(error) && waitUntilListening(error) && waitUntilServing(error))
        return true;
    halt();
    return false;
}

void TestFbServer::cleanup() {
    KillAndReap(pid_);
    pid_ = 0;
    port_ = 0;
    bindAddress_.clear();
    folder_.reset(); // removes the folder and all in it
}

bool TestFbServer::prepare(QString *error) {
    if (!QFileInfo(serverProgram_).isExecutable()) {
        SetError(error, QStringLiteral("Firebird server not found at %1 (package firebird3.0-server)")
                            .arg(serverProgram_));
        return false;
    }
    if (!QFileInfo(isqlProgram_).isExecutable()) {
        SetError(error, QStringLiteral("isql-fb not found at %1 (package firebird3.0-utils)")
                            .arg(isqlProgram_));
        return false;
    }
    SweepAbandonedFolders();
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') +
                                              QString::fromLatin1(kFolderPattern) + QStringLiteral("XXXXXX"));
    if (!folder_->isValid()) {
        SetError(error, QStringLiteral("cannot create a temporary folder: %1")
                            .arg(folder_->errorString()));
        return false;
    }
    if (!WriteText(root() + QStringLiteral("/owner.pid"), QString::number(getpid()), error))
        return false;
    QDir base(root());
    for (const char *sub : {"lock", "tmp", "intl", "data", "own"}) {
        if (!base.mkpath(QString::fromLatin1(sub))) {
            SetError(error, QStringLiteral("cannot create %1/%2").arg(root(), QLatin1String(sub)));
            return false;
        }
    }
    // The engine loads its character sets from <root>/intl/libfbintl.so. A
    // copy is needed: through a symbolic link the module loads but finds no
    // character set ("CHARACTER SET WIN1252 is not installed").
    const QString intl = SystemDirectory(Firebird::IConfigManager::DIR_INTL);
    const QString module = intl + QStringLiteral("/libfbintl.so");
    if (!QFile::copy(module, root() + QStringLiteral("/intl/libfbintl.so"))) {
        SetError(error, QStringLiteral("cannot copy %1 (package firebird3.0-server-core)").arg(module));
        return false;
    }
    if (!PickPort(&port_, &bindAddress_)) {
        SetError(error, QStringLiteral("no free TCP port on the loopback address"));
        return false;
    }
    return true;
}

bool TestFbServer::writeConfig(QString *error) {
    const QString r = root();
    const QString conf = QStringLiteral(
                             "# Private server of one test run: loopback only, own security\n"
                             "# database, own lock and sort folders.\n"
                             "RemoteServicePort = %1\n"
                             "RemoteBindAddress = %2\n"
                             "SecurityDatabase = %3/security3.fdb\n"
                             "AuthServer = Srp\n"
                             "UserManager = Srp\n"
                             "ServerMode = Super\n"
                             "TempDirectories = %3/tmp\n"
                             "UdfAccess = None\n")
                             .arg(port_)
                             .arg(bindAddress_, r);
    const QString databases = QStringLiteral("security.db = %1/security3.fdb\n"
                                             "{\n"
                                             "\tRemoteAccess = false\n"
                                             "}\n")
                                  .arg(r);
    const QString plugins = QStringLiteral("Plugin = UDR {\n"
                                           "\tModule = $(dir_plugins)/udr_engine\n"
                                           "\tConfig = UDR_config\n"
                                           "}\n"
                                           "\n"
                                           "Config = UDR_config {\n"
                                           "\tpath = $(dir_plugins)/udr\n"
                                           "}\n");
    return WriteText(r + QStringLiteral("/firebird.conf"), conf, error) &&
           WriteText(r + QStringLiteral("/databases.conf"), databases, error) &&
           WriteText(r + QStringLiteral("/plugins.conf"), plugins, error);
}

QStringList TestFbServer::childEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP", "FIREBIRD_MSG",
                             "ISC_USER", "ISC_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("FIREBIRD"), root());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root() + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root() + QStringLiteral("/tmp"));
    const QString msg = SystemDirectory(Firebird::IConfigManager::DIR_MSG);
    if (QFileInfo::exists(msg + QStringLiteral("/firebird.msg")))
        env.insert(QStringLiteral("FIREBIRD_MSG"), msg);
    return env.toStringList();
}

// The security database is made by the embedded engine of isql-fb running
// under the private configuration: an empty database, then SYSDBA added
// through the Srp user manager, which keeps its users in that same database.
bool TestFbServer::createSecurityDatabase(QString *error) {
    const QString r = root();
    const QString secDb = r + QStringLiteral("/security3.fdb");
    QString quoted = password_;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString script = r + QStringLiteral("/security.sql");
    const QString sql = QStringLiteral("CREATE DATABASE '%1';\n"
                                       "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                       "COMMIT;\n")
                            .arg(secDb, quoted);
    if (!WriteText(script, sql, error))
        return false;
    const QString log = r + QStringLiteral("/isql.log");
    const pid_t pid = Spawn(isqlProgram_,
                            {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                             QStringLiteral("SYSDBA"), QStringLiteral("-i"), script},
                            childEnvironment(), r, log, error);
    if (pid < 0)
        return false;
    int status = 0;
    if (!WaitExit(pid, kIsqlTimeoutMs, &status)) {
        KillAndReap(pid);
        SetError(error, QStringLiteral("isql-fb did not finish creating the security database: %1")
                            .arg(Tail(log)));
        return false;
    }
    QFile::remove(script);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !QFileInfo::exists(secDb)) {
        SetError(error, QStringLiteral("isql-fb failed creating the security database (%1): %2")
                            .arg(DescribeStatus(status), Tail(log)));
        return false;
    }
    return true;
}

// The server runs from its configuration alone: no switch is needed. In
// Super mode it serves every connection from threads of this one process
// and does not detach into a daemon, so the pid is the server.
bool TestFbServer::launchServer(QString *error) {
    const pid_t pid = Spawn(serverProgram_, {}, childEnvironment(), root(), root() + QStringLiteral("/server.log"),
                            error, ownFolderAt_.isEmpty() ? QString() : ownFolder(), ownFolderAt_);
    if (pid < 0)
        return false;
    pid_ = pid;
    return true;
}

// The server ended while it was starting: told with the end of its log.
bool TestFbServer::endedAtStart(QString *error) {
    int status = 0;
    if (!WaitExit(pid_, 0, &status))
        return false;
    pid_ = 0;
    SetError(error, QStringLiteral("the Firebird server ended at start (%1): %2")
                        .arg(DescribeStatus(status), Tail(root() + QStringLiteral("/server.log"))));
    return true;
}

// Ready when the listening socket on our port belongs to our server: if some
// other program took the port in the meantime, the server keeps retrying to
// bind and never gets here, so a stranger is never mistaken for it.
bool TestFbServer::waitUntilListening(QString *error) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (endedAtStart(error))
            return false;
        if (OwnsSocket(pid_, ListeningInodes(port_)))
            return true;
        if (clock.elapsed() >= kListenTimeoutMs) {
            SetError(error, QStringLiteral("the Firebird server did not listen on port %1 within %2 ms: %3")
                                .arg(port_)
                                .arg(kListenTimeoutMs)
                                .arg(Tail(root() + QStringLiteral("/server.log"))));
            return false;
        }
        QThread::msleep(5);
    }
}

// Listening is not serving: a server just started takes connections a
// while before it answers them, and on a loaded machine a workstation
// waiting the few seconds of its reconnection is refused meanwhile
// ("connection rejected by remote interface"). Ready once it answers an
// attachment; the one asked for is of a file that is not there, so any
// answer of the engine's, that refusal included, is one. Only a connection
// refused, dropped or not answered is waited out: any other failure is told.
bool TestFbServer::waitUntilServing(QString *error) {
    fb::ConnectParams p;
    p.database = databaseName(QStringLiteral("no-such-database.fdb"));
    p.user = user();
    p.password = password_;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        try {
            fb::Attachment::Connect(p);
            return true;
        } catch (const fb::Error &e) {
            if (e.kind() == fb::Error::Kind::FileMissing)
                return true;
            const bool notAnswered = e.gdsCode() == isc_network_error || e.gdsCode() == isc_net_read_err ||
                                     e.gdsCode() == isc_net_write_err || e.gdsCode() == isc_connect_reject;
            if (!notAnswered || clock.elapsed() >= kListenTimeoutMs) {
                SetError(error, QStringLiteral("the Firebird server on port %1 did not answer an attachment "
                                               "(%2 ms): %3: %4")
                                    .arg(port_)
                                    .arg(clock.elapsed())
                                    .arg(e.message(), Tail(root() + QStringLiteral("/server.log"))));
                return false;
            }
        }
        if (endedAtStart(error))
            return false;
        QThread::msleep(5);
    }
}
