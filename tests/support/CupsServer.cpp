/*
 * Starts a private CUPS scheduler and drives it with the CUPS command line tools. start() builds a
 * folder under /tmp with configuration, links to the system's filters and backends, the capture
 * backend and a one-page PDF driver, forks cupsd in the foreground, points CUPS_SERVER at its
 * socket and polls lpstat until the scheduler says it is running. Every later method reaches the
 * scheduler through run(), which puts "-h" and the socket before the tool's arguments: queues are
 * made, removed and made default with lpadmin, and jobs are watched with lpstat. stop() ends the
 * child and removes the folder; start() calls it on every failure, so a failed start leaves pid_ 0
 * and dir_ empty.
 */
#include "CupsServer.h"
#include "Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const kCupsd = "/usr/sbin/cupsd";
const char *const kServerBin = "/usr/lib/cups";

// The backend of the raw queues: with no arguments it names itself to the
// scheduler; with a job it appends the job file (argument 6) or its standard
// input to the path after "capture:".
const char kCaptureBackend[] = R"SH(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Test capture"'
    exit 0
fi
out="${DEVICE_URI#capture:}"
if [ $# -ge 6 ]; then
    cat "$6" >> "$out" || exit 1
else
    cat >> "$out" || exit 1
fi
exit 0
)SH";

// A minimal driver: the job leaves pdftopdf as the PDF the file device keeps.
const char kPagePpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESTPDF.PPD"
*Manufacturer: "Test"
*Product: "(Test PDF)"
*ModelName: "Test PDF Printer"
*ShortNickName: "Test PDF Printer"
*NickName: "Test PDF Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

// False when the file cannot be opened or fewer bytes are written than given. An empty `perms`
// leaves the permissions the file was created with; otherwise they are set after closing. Empty
// `bytes` makes an empty file, as addRawQueue needs.
bool WriteFile(const QString &path, const QByteArray &bytes, QFile::Permissions perms = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return perms ? f.setPermissions(perms) : true;
}

// The first of /usr/sbin/<program> and /usr/bin/<program> that exists; otherwise the bare name,
// for QProcess to look up on PATH.
QString Tool(const QString &program) {
    for (const char *dir : {"/usr/sbin/", "/usr/bin/"})
        if (QFileInfo::exists(QLatin1String(dir) + program))
            return QLatin1String(dir) + program;
    return program;
}

} // namespace

TestCupsServer::~TestCupsServer() { stop(); }

bool TestCupsServer::Installed() { return ::access(kCupsd, X_OK) == 0; }

// Only the last 4000 bytes of the scheduler's error log; an empty string when the log is not there
// (before start, or after stop removed the folder).
QString TestCupsServer::log() const {
    QFile f(dir_ + QStringLiteral("/log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
}

bool TestCupsServer::start(QString *error) {
    // Every early return in start goes through here, so whatever was made or started so far is
    // undone.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        stop();
        return false;
    };
    if (!Installed())
        return fail(QStringLiteral("cupsd is not installed"));
    // mkdtemp replaces the XXXXXX in place, so `templ` names the new folder afterwards.
    char templ[] = "/tmp/cups-XXXXXX";
    if (!::mkdtemp(templ))
        return fail(QStringLiteral("cannot make a folder under /tmp"));
    dir_ = QString::fromLocal8Bit(templ);
    // When the scheduler runs as root its filters and backends run as "lp":
    // they must reach the folder, and write their temporary files and output.
    ::chmod(templ, 0755);
    QDir d(dir_);
    for (const char *sub : {"etc", "run", "spool", "cache", "state", "log", "bin", "bin/backend"}) {
        if (!d.mkpath(QLatin1String(sub)))
            return fail(QStringLiteral("cannot make %1").arg(QLatin1String(sub)));
        ::chmod((dir_ + QLatin1Char('/') + QLatin1String(sub)).toLocal8Bit().constData(), 0755);
    }
    // Sticky and writable by all, like /tmp: the temporary files and the capture and PDF outputs
    // are written by whatever user the filters and backends run as.
    for (const char *sub : {"tmp", "out"}) {
        d.mkpath(QLatin1String(sub));
        ::chmod((dir_ + QLatin1Char('/') + QLatin1String(sub)).toLocal8Bit().constData(), 01777);
    }
    // ServerBin: links to the system's filters and helpers, and a backend
    // folder of links with the capture backend added.
    const QDir system{QString::fromLatin1(kServerBin)};
    // The system's backend folder is not linked whole: a folder of its own is built below, holding
    // links to each system backend plus the capture backend.
    for (const QFileInfo &entry : system.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == QLatin1String("backend"))
            continue;
        QFile::link(entry.filePath(), dir_ + QStringLiteral("/bin/") + entry.fileName());
    }
    for (const QFileInfo &entry : QDir(system.filePath(QStringLiteral("backend")))
                                      .entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        QFile::link(entry.filePath(), dir_ + QStringLiteral("/bin/backend/") + entry.fileName());
    // The backend must be executable by the user the scheduler runs it as; the driver only needs
    // to be read.
    if (!WriteFile(dir_ + QStringLiteral("/bin/backend/capture"), kCaptureBackend,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                       QFile::ReadOther | QFile::ExeOther) ||
        !WriteFile(dir_ + QStringLiteral("/etc/page.ppd"), kPagePpd))
        return fail(QStringLiteral("cannot write the backend or the driver"));

    const QString files = QStringLiteral(
                              "ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                              "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                              "PageLog %1/log/page_log\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                              "FileDevice Yes\n")
                              .arg(dir_);
    // The scheduler listens only on the private socket. ErrorPolicy abort-job aborts a failed job
    // and leaves the queue running. The location and policy blocks let the tools administer it
    // without a login.
    const QString conf = QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nErrorPolicy abort-job\n"
                                        "LogLevel warn\nMaxLogSize 0\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                        "</Policy>\n")
                             .arg(socket());
    if (!WriteFile(dir_ + QStringLiteral("/etc/cups-files.conf"), files.toLocal8Bit()) ||
        !WriteFile(dir_ + QStringLiteral("/etc/cupsd.conf"), conf.toLocal8Bit()))
        return fail(QStringLiteral("cannot write the configuration"));

    // Converted before fork, so the child has only to open, duplicate and exec.
    const QByteArray confPath = (dir_ + QStringLiteral("/etc/cupsd.conf")).toLocal8Bit();
    const QByteArray filesPath = (dir_ + QStringLiteral("/etc/cups-files.conf")).toLocal8Bit();
    const QByteArray outPath = (dir_ + QStringLiteral("/log/cupsd.out")).toLocal8Bit();
    // Taken before fork: a child whose parent differs from it lost its parent before
    // PR_SET_PDEATHSIG took effect, so it exits instead of running on alone.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return fail(QStringLiteral("fork failed"));
    if (pid == 0) {
        // The scheduler dies with the test process, whatever ends it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        // cupsd's own output goes to log/cupsd.out, read back when it ends at start; if that file
        // cannot be opened, the output stays on the test's descriptors.
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl(kCupsd, kCupsd, "-f", "-c", confPath.constData(), "-s", filesPath.constData(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    pid_ = pid;

    // The print system of this process is the private scheduler from now on.
    qputenv("CUPS_SERVER", socket().toLocal8Bit());
    // Without these, a destination named in the environment could send jobs to a queue other than
    // the private scheduler's default.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    // Ready when it answers on its socket.
    QDeadlineTimer deadline(support::kHangBoundMs);
    // Each 20 ms round first checks whether the child has ended, then asks lpstat -r, until
    // kHangBoundMs has passed.
    while (!deadline.hasExpired()) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Already reaped: cleared so that stop(), called by fail, neither signals nor waits
            // for a pid that is gone.
            pid_ = 0;
            QFile out(QString::fromLocal8Bit(outPath));
            out.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("cupsd ended at start: %1 %2").arg(QString::fromLocal8Bit(out.readAll()), log()));
        }
        QString text;
        run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &text);
        if (text.contains(QLatin1String("is running")))
            return true;
        QThread::msleep(20);
    }
    return fail(QStringLiteral("cupsd did not answer: %1").arg(log()));
}

// SIGTERM, then up to 5 s of polling; a scheduler still running is killed and waited for. The
// folder is removed only afterwards, so nothing writes into it while it goes. Both pid_ and dir_
// are reset, so a second call finds nothing to do.
void TestCupsServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        QDeadlineTimer deadline(5000);
        while (::waitpid(pid_, &status, WNOHANG) == 0 && !deadline.hasExpired())
            QThread::msleep(5);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = 0;
    }
    if (!dir_.isEmpty()) {
        QDir(dir_).removeRecursively();
        dir_.clear();
    }
}

// Standard output and error are merged and read into *output even when the tool times out. A tool
// still running after kHangBoundMs is killed and waited for and counts as a failure; success needs
// a normal exit with code 0.
bool TestCupsServer::run(const QString &program, const QStringList &args, QString *output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Tool(program), QStringList{QStringLiteral("-h"), socket()} + args);
    const bool finished = p.waitForFinished(support::kHangBoundMs);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    if (!finished) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool TestCupsServer::addQueue(const QStringList &args, QString *error) {
    QString out;
    // On failure *error gets lpadmin's output followed by the end of the scheduler's log.
    if (run(QStringLiteral("lpadmin"), args, &out))
        return true;
    if (error)
        *error = out + log();
    return false;
}

bool TestCupsServer::addRawQueue(const QString &name, QString *capture, QString *error) {
    // queues_ is incremented first, so the first queue's file is 1-<name>; the number keeps files
    // apart when a name is used again: addRawQueue("A") then addPageQueue("A") give out/1-A.bin
    // and out/2-A.pdf.
    const QString file = dir_ + QStringLiteral("/out/%1-%2.bin").arg(++queues_).arg(name);
    // Readable and writable by all, because the capture backend appends as the user it runs as. On
    // failure *error is left unset.
    if (!WriteFile(file, {}) || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ReadGroup | QFile::WriteGroup |
                                                                 QFile::ReadOther | QFile::WriteOther))
        return false;
    if (capture)
        *capture = file;
    // -E enables the queue and makes it accept jobs; -m raw sends the job's bytes to the device
    // untouched.
    return addQueue({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("capture:") + file, QStringLiteral("-m"), QStringLiteral("raw")},
                    error);
}

bool TestCupsServer::addPageQueue(const QString &name, QString *pdf, QString *error) {
    // Not created here: the file device writes it when a job prints.
    const QString file = dir_ + QStringLiteral("/out/%1-%2.pdf").arg(++queues_).arg(name);
    if (pdf)
        *pdf = file;
    return addQueue({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("file://") + file, QStringLiteral("-P"), dir_ + QStringLiteral("/etc/page.ppd")},
                    error);
}

bool TestCupsServer::removeQueue(const QString &name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

bool TestCupsServer::setDefault(const QString &name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool TestCupsServer::stopQueue(const QString &name) { return run(QStringLiteral("cupsdisable"), {name}); }

bool TestCupsServer::rejectJobs(const QString &name) { return run(QStringLiteral("cupsreject"), {name}); }

// lpstat -o lists only jobs not yet completed, so a successful run with blank output means none is
// left.
bool TestCupsServer::waitForJobs() {
    QDeadlineTimer deadline(support::kHangBoundMs);
    while (!deadline.hasExpired()) {
        QString out;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out) && out.trimmed().isEmpty())
            return true;
        QThread::msleep(20);
    }
    return false;
}

int TestCupsServer::jobCount() {
    QString out;
    // -W all takes completed jobs in too; each non-blank line of the output is counted as one job,
    // whatever lpstat returned.
    run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")}, &out);
    return int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}
