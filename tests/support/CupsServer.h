#pragma once
// A private CUPS scheduler for tests that print through the real print
// system instead of a stand-in.
//
// start() builds a throw-away folder under /tmp (short, so that the socket
// path stays within the 107 bytes a unix socket name may have) with its own
// cupsd.conf, cups-files.conf, spool, logs and a ServerBin of links to the
// system's filters and backends plus one backend of its own, "capture:",
// which appends every job it receives to the file named after "capture:".
// The scheduler runs as a child of the test process (it dies with it) and
// listens only on its socket; CUPS_SERVER is pointed at that socket, so the
// test process must start it before its first call into CUPS or Qt's printer
// list.
//
// Queues: a raw queue hands the job's bytes unchanged to the capture
// backend; a page queue has a minimal PDF driver and writes each job's PDF
// into a file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

class TestCupsServer {
public:
    TestCupsServer() = default;
    ~TestCupsServer();
    TestCupsServer(const TestCupsServer &) = delete;
    TestCupsServer &operator=(const TestCupsServer &) = delete;

    // Whether the scheduler program is installed on this machine.
    static bool Installed();

    // Prepares the folder, starts the scheduler and waits until it answers.
    // False with *error (the scheduler's log included) on failure.
    bool start(QString *error = nullptr);
    // Stops the scheduler and removes its folder. Safe to call more than once.
    void stop();

    QString socket() const { return dir_ + QStringLiteral("/run/cups.sock"); }
    QString dir() const { return dir_; }

    // A raw queue; its jobs are appended to the file *capture (created empty).
    bool addRawQueue(const QString &name, QString *capture, QString *error = nullptr);
    // A page queue with a PDF driver; each job's PDF goes into *pdf.
    bool addPageQueue(const QString &name, QString *pdf, QString *error = nullptr);
    bool removeQueue(const QString &name);
    bool setDefault(const QString &name);
    // A stopped queue keeps the jobs it is given; a rejecting one refuses them.
    bool stopQueue(const QString &name);
    bool rejectJobs(const QString &name);

    // Waits until no job is pending or printing (a failsafe limit of 30
    // seconds). False when jobs were still active.
    bool waitForJobs();
    // Number of jobs the scheduler has been given so far (all states).
    int jobCount();

    // Runs one of the CUPS command line tools against this scheduler ("-h"
    // and the socket go first). False with its output in *output on failure.
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);

private:
    bool addQueue(const QStringList &args, QString *error);
    QString log() const;

    QString dir_;
    pid_t pid_ = 0;
    int queues_ = 0;
};
