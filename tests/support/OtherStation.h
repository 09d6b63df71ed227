#pragma once
// Another workstation on the same database for the tests of two
// workstations at once: its own data module (its own connection) and a thread
// of its own, so that its routine can wait on a row this workstation holds
// while this one goes on. Its lock timeout is the hang bound: it waits for
// this workstation's commit however loaded the machine is.
//
//     OtherStation other(db.path());
//     hooks.afterClaim = [&] { other.Start([&](TLogon &l) { closing::RemoveItems(l, in); }); };
//     ... this workstation commits ...
//     other.Join();   // then look at other.refusal() and the rows
#include "shell/UnitLogon.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Whether a statement of the attachment `attachmentId` whose text contains
// `fragment` is under way (as one waiting on a row another transaction
// holds is), as the attachment `watcher` sees the database.
bool StatementUnderWay(fb::Attachment &watcher, int attachmentId, const QString &fragment);

// The attachment's own number, as the monitoring tables name it.
int AttachmentId(fb::Attachment &att);

// A write on the tab's header row from the attachment, at once: an update
// that changes no value, in a transaction that waits on no lock, committed.
// Answers the error when another transaction holds the row (as a pre-bill
// under way holds it), empty when the row was written.
QString WriteHeaderAtOnce(fb::Attachment &att, const QString &label);

class OtherStation {
public:
    explicit OtherStation(const QString &databasePath);
    ~OtherStation();
    OtherStation(const OtherStation &) = delete;
    OtherStation &operator=(const OtherStation &) = delete;

    TLogon &logon() { return *logon_; }
    fb::Attachment &conn() { return logon_->Connection(); }

    // Runs `work` on the other thread and returns once it ended, or once one
    // of its statements whose text contains `waitsOn` is waiting (on a row
    // this workstation holds).
    void Start(std::function<void(TLogon &)> work, const QString &waitsOn = QStringLiteral("with lock"));
    // Waits for the work to end.
    void Join();
    // True when the work was seen waiting.
    bool waited() const { return waited_; }
    // The message of what the work threw (empty when it ended normally).
    const QString &failure() const { return failure_; }

private:
    std::unique_ptr<TLogon> logon_;
    std::unique_ptr<fb::Attachment> watcher_;
    int attachmentId_ = 0;
    std::thread thread_;
    std::atomic<bool> done_{false};
    bool waited_ = false;
    QString failure_;
};
