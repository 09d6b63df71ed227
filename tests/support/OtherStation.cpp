/*
 * Runs another workstation's routine on its own thread and connection. A separate watcher
 * attachment reads the monitoring tables to tell when that routine's statement is under way on a
 * lock. Start joins any earlier run, launches the work and polls until it ends or is seen waiting.
 * Join and the destructor wait for the thread.
 */
#include "support/OtherStation.h"

#include "support/HangBound.h"

#include "platform/FbReads.h"

#include <chrono>
#include <stdexcept>

// The no-wait transaction fails at once with the lock error instead of waiting. Any affected count
// other than one answers a message.
QString WriteHeaderAtOnce(fb::Attachment &att, const QString &label) {
    try {
        fb::NoWaitTransaction tra(att);
        const qint64 n =
            att.execute(QStringLiteral("update cabmesa set status = status where mesa = ?"), {label}, &tra).affected;
        tra.commit();
        return n == 1 ? QString() : QStringLiteral("no header row for %1").arg(label);
    } catch (const fb::Error &e) {
        return e.message();
    }
}

// The saved data module is put back both before and after connecting, so neither step leaves the
// new one as the program's.
OtherStation::OtherStation(const QString &databasePath) {
    TLogon *current = Logon();
    logon_ = std::make_unique<TLogon>();
    SetLogon(current);  // the test's own data module stays the program's
    if (!logon_->ConnectTo(databasePath))
        throw std::runtime_error(("the other workstation cannot connect: " + logon_->LastConnectError()).toStdString());
    SetLogon(current);
    // It waits for this workstation's commit as long as that takes on a
    // loaded machine, not the program's few seconds: a test that wants the
    // wait given up sets a shorter timeout itself.
    logon_->Connection().setLockTimeout(support::kHangBoundMs / 1000);
    // The watcher is an attachment of its own because the thread's attachment is busy running the
    // work while Start polls.
    fb::ConnectParams p;
    p.database = databasePath;
    p.password = TLogon::DbaPassword();  // through a server
    watcher_ = fb::Attachment::Connect(p);
    attachmentId_ = AttachmentId(logon_->Connection());
}

OtherStation::~OtherStation() { Join(); }

bool StatementUnderWay(fb::Attachment &watcher, int attachmentId, const QString &fragment) {
    const fb::Result r = watcher.execute(
        QStringLiteral("select count(*) from mon$statements where mon$attachment_id = ? and mon$state = 1 "
                       "and mon$sql_text containing ?"),
        {attachmentId, fragment});
    // State 1 is an active statement, and a statement waiting on a lock is still active.
    return !r.rows.isEmpty() && r.rows[0][0].toInt() > 0;
}

int AttachmentId(fb::Attachment &att) {
    return att.execute(QStringLiteral("select current_connection from rdb$database")).rows[0][0].toInt();
}

void OtherStation::Start(std::function<void(TLogon &)> work, const QString &waitsOn) {
    Join();
    done_ = false;
    waited_ = false;
    failure_.clear();
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            work(*logon_);
        } catch (const std::exception &e) {
            failure_ = QString::fromUtf8(e.what());
        }
        done_ = true;
    });
    // Polls every 2 ms. If the work ends first, waited() stays false. failure_ is written by the
    // thread, so it should be read after Join.
    while (!done_) {
        if (StatementUnderWay(*watcher_, attachmentId_, waitsOn)) {
            waited_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The joinable check makes a repeated call, or one before any Start, do nothing. The destructor
// relies on this, since destroying a joinable std::thread ends the program.
void OtherStation::Join() {
    if (thread_.joinable())
        thread_.join();
}
