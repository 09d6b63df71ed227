#include "shell/IndexStatistics.h"

#include "platform/FbReads.h"
#include "shell/UnitLogon.h"

#include <condition_variable>
#include <firebird/Interface.h>
#include <ibase.h>
#include <memory>
#include <mutex>
#include <thread>

namespace stats {

namespace {

// Seconds an index's statement waits on its catalogue row while another
// workstation recomputes the same index.
constexpr int kWaitSeconds = 2;
// Seconds the run's connection waits for a server to answer.
constexpr int kConnectSeconds = 10;

// An identifier as the catalogue holds it, quoted: the name is used as it
// is, whatever characters it holds.
QString Quoted(const QString &name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The one background run of the program. Kept for the whole process (never
// destroyed), so that a run still under way when the process ends is no
// fault.
struct Runner {
    std::mutex mutex;
    std::condition_variable ended;
    std::thread thread;
    bool running = false;
    const TLogon *owner = nullptr;
    std::atomic<bool> stop{false};
    fb::Attachment *att = nullptr;   // the run's connection while it is open
    std::optional<IndexStatisticsRun> last;
};

Runner &TheRunner() {
    static Runner *runner = new Runner;
    return *runner;
}

// Cancels the statement the connection is running (from another thread).
void Cancel(fb::Attachment &att) {
    if (!att.raw())
        return;
    Firebird::IStatus *status = Firebird::fb_get_master_interface()->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    att.raw()->cancelOperation(&wrapper, fb_cancel_raise);  // nothing running: nothing to cancel
    status->dispose();
}

void Log(const IndexStatisticsRun &run) {
    if (!run.failure.isEmpty())
        qWarning("Estatisticas dos indices nao recalculadas: %s", qPrintable(run.failure));
    if (!run.skipped.isEmpty())
        qWarning("Estatisticas de %d indice(s) nao recalculadas: %s", int(run.skipped.size()),
                 qPrintable(run.skipped.join(QStringLiteral("; "))));
}

void Work(const fb::ConnectParams &params) {
    Runner &r = TheRunner();
    IndexStatisticsRun run;
    try {
        std::unique_ptr<fb::Attachment> att;
        try {
            if (!r.stop)
                att = fb::Attachment::Connect(params);
        } catch (const fb::Error &e) {
            run.failure = e.message();
        }
        if (att) {
            att->setLockTimeout(kWaitSeconds);
            att->setStatementCacheSize(0);
            {
                std::lock_guard<std::mutex> lock(r.mutex);
                r.att = att.get();
            }
            run = RecomputeIndexStatistics(*att, &r.stop);
            std::lock_guard<std::mutex> lock(r.mutex);
            r.att = nullptr;
        }
    } catch (const std::exception &e) {
        run.failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        run.failure = QStringLiteral("erro desconhecido");
    }
    run.stopped = run.stopped || r.stop;
    if (!run.stopped)
        Log(run);
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.last = run;
        r.running = false;
        r.owner = nullptr;
    }
    r.ended.notify_all();
}

} // namespace

QStringList ProgramIndexes(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select trim(trailing from rdb$index_name) from rdb$indices "
                                                      "where coalesce(rdb$system_flag, 0) = 0 "
                                                      "and coalesce(rdb$index_inactive, 0) = 0 "
                                                      "order by rdb$index_name"));
    QStringList names;
    names.reserve(r.rows.size());
    for (const auto &row : r.rows)
        names << row.value(0).toString();
    return names;
}

IndexStatisticsRun RecomputeIndexStatistics(fb::Attachment &att, const std::atomic<bool> *stop) {
    IndexStatisticsRun run;
    QStringList names;
    try {
        names = ProgramIndexes(att);
    } catch (const fb::Error &e) {
        run.failure = e.message();
        return run;
    }
    for (const QString &name : names) {
        if (stop && *stop) {
            run.stopped = true;
            break;
        }
        try {
            // A statement of its own, committed at once: the index's row in
            // the catalogue is held only while its figure is worked out.
            att.execute(QStringLiteral("SET STATISTICS INDEX ") + Quoted(name));
            run.recomputed << name;
        } catch (const fb::Error &e) {
            if (e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::NotConnected) {
                run.failure = e.message();
                break;
            }
            run.skipped << name + QStringLiteral(": ") + e.message();
        }
    }
    return run;
}

bool StartIndexStatistics(const fb::ConnectParams &params, const TLogon *owner) {
    Runner &r = TheRunner();
    std::unique_lock<std::mutex> lock(r.mutex);
    if (r.running)
        return false;
    try {
        if (r.thread.joinable())
            r.thread.join();  // the last run has ended: its thread is only let go
        r.stop = false;
        r.owner = owner;
        r.running = true;
        fb::ConnectParams p = params;
        if (p.connectTimeout == 0)
            p.connectTimeout = kConnectSeconds;
        r.thread = std::thread([p] { Work(p); });
        return true;
    } catch (const std::exception &e) {
        // No thread to be had: the figures wait for the next closing.
        r.running = false;
        r.owner = nullptr;
        qWarning("Estatisticas dos indices nao recalculadas: %s", e.what());
        return false;
    }
}

bool StartIndexStatistics(const TLogon &logon) {
    try {
        if (logon.DatabaseName().isEmpty())
            return false;
        fb::ConnectParams p;
        p.database = logon.DatabaseName();
        p.password = TLogon::DbaPassword();
        return StartIndexStatistics(p, &logon);
    } catch (const std::exception &e) {
        qWarning("Estatisticas dos indices nao recalculadas: %s", e.what());
        return false;
    }
}

std::optional<IndexStatisticsRun> WaitForIndexStatistics() {
    Runner &r = TheRunner();
    std::unique_lock<std::mutex> lock(r.mutex);
    r.ended.wait(lock, [&r] { return !r.running; });
    return r.last;
}

bool IndexStatisticsRunning() {
    Runner &r = TheRunner();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.running;
}

void StopIndexStatistics(const TLogon *owner) {
    Runner &r = TheRunner();
    std::thread ended;
    {
        std::unique_lock<std::mutex> lock(r.mutex);
        if (r.running) {
            if (r.owner != owner)
                return;  // another data module's run
            r.stop = true;
            if (r.att)
                Cancel(*r.att);
            r.ended.wait(lock, [&r] { return !r.running; });
        }
        ended = std::move(r.thread);
    }
    if (ended.joinable())
        ended.join();
}

} // namespace stats
