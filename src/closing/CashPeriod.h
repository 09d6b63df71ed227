#pragma once
// The cash period ("Movimento do Caixa"): the numbered business period of the
// whole establishment. CONTCAIXA holds its state in one row (CAIXA the open
// number, 0 = none open; NUMEDADOR the last number ever issued), CONTDATA one
// row per opening with its business date, HISTORICO the operator log.
//
// ReadOpenCash() is how every window finds the open period's number and
// business date. CashPeriod opens, closes and reopens it; each operation is
// one transaction on the connection of the data module it is given, so a
// failure writes nothing and is reported, and two workstations never issue
// the same number:
//
//   - The opening reads the CONTCAIXA row and moves CAIXA and NUMEDADOR
//     from the number it read to the next one with an update that holds
//     only while the row still has that number (and no period is open).
//     Two workstations opening at once both aim at the same row: Firebird
//     lets the first one write and makes the second wait on the row; when
//     the first commits, the second gets an update conflict (or, if it read
//     after the commit, an update that touches nothing). Either way its
//     transaction is rolled back and the operation starts over, and on the
//     next read it finds the period open. No number is handed out twice and
//     none is skipped.
//   - With no CONTCAIXA row yet (the first opening ever, or after the data
//     reset) there is no row to wait on, so the opening first locks the one
//     GERAID row (select ... with lock; nothing else writes that row) and
//     reads again before it inserts the first row.
//   - A lock that is still held when the attachment's lock timeout ends, or
//     a conflict that keeps coming back, is reported as a failure.
#include "shell/Refusal.h"
#include "shell/UnitLogon.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace closing {

// The cash period in force.
struct OpenCash {
    int number = 0;     // CONTCAIXA.CAIXA; 0 = none open (also when the table has no row)
    QDate date;         // CONTDATA.DATA of that number; null when there is none
    QString dateText;   // the same date as "dd/mm/yy"; empty when there is none
    bool open() const { return number != 0; }
};

// The open period's number and business date, read now: CONTCAIXA's row and
// the CONTDATA row of its number, on the connection of `logon` and inside
// its transaction when one is under way (so a closing sees the state it
// writes under). Every window and routine that needs the open period reads
// it here. Database errors reach the caller as fb::Error.
OpenCash ReadOpenCash(TLogon &logon);
// The same on the program's data module (a dropped connection is made
// again first).
OpenCash ReadOpenCash();

// "dd/mm/yy hh:mm:ss": the HORA text of a HISTORICO row.
QString HistoryTime(const QDateTime &when);

// An opening, closing or reopening that was not done; nothing was written.
class CashPeriodRefused : public Refusal {
public:
    enum class Reason {
        AlreadyOpen,    // opening or reopening while a period is open
        AlreadyClosed,  // closing while none is open
        UnknownNumber,  // reopening a number that CONTDATA does not hold
        Failed,         // a database error, or another workstation kept the row
    };
    CashPeriodRefused(Reason reason, const QString &message, int number = 0)
        : Refusal(message), reason_(reason), number_(number) {}
    Reason reason() const { return reason_; }
    // AlreadyOpen: the period open; UnknownNumber: the number asked for.
    int number() const { return number_; }

private:
    Reason reason_;
    int number_;
};

class CashPeriod {
public:
    // Works on the connection of `logon` (the program's data module, or a
    // second one standing for another workstation in tests).
    explicit CashPeriod(TLogon &logon);

    // CONTCAIXA as stored (its first row).
    struct State {
        bool hasRow = false;
        int caixa = 0;       // 0 when closed or when there is no row
        int numedador = 0;   // the last number issued; 0 when none
    };
    // Database errors reach the caller as fb::Error.
    State ReadState();
    // Every open tab of every table (CABMESA rows). Errors reach the caller.
    int OpenTabCount();

    // Opens a new period: issues the next number (NUMEDADOR + 1, or 1 when
    // none was issued), writes its CONTDATA row (the business date, the
    // opening cash, the operator's name cut to 20 characters) and the
    // HISTORICO row "Abriu Caixa" with the authoriser's name. Answers the
    // number opened; throws CashPeriodRefused (nothing written).
    int Open(const QDate &businessDate, double openingCash, const QString &operatorName,
             const QString &authoriser, const QDateTime &now);
    // Closes the open period (CAIXA 0; NUMEDADOR keeps the last number) and
    // writes "Fechou Caixa". Open tabs are not touched. Answers the number
    // closed; throws CashPeriodRefused. Once closed, the statistics of the
    // indexes are recomputed in the background (shell/IndexStatistics.h).
    int Close(const QString &authoriser, const QDateTime &now);
    // Makes an earlier period the open one again, without issuing a number,
    // and writes "Reabriu Caixa". Only a number that has a CONTDATA row is
    // accepted, and only while no period is open; otherwise nothing is
    // written and CashPeriodRefused is thrown. Answers the number.
    int Reopen(int number, const QString &authoriser, const QDateTime &now);

    // Runs inside the opening's transaction once the number is issued and
    // before its rows are written (tests use it to race a second opening).
    std::function<void(int number)> afterIssue;
    // Runs inside the opening's transaction after the state is read and
    // before the number is issued (tests use it to let another workstation
    // open and commit in between).
    std::function<void()> afterRead;

    // Times an operation starts over after a conflict with another
    // workstation before it reports a failure.
    static constexpr int kAttempts = 5;

private:
    enum class Step { Finished, Again };
    // Runs `attempt` in a transaction of its own, again after a conflict
    // with another workstation (Again, or a conflict of the database); a
    // database failure becomes the refusal Failed, its message starting
    // with `failed`.
    int Run(const QString &failed, const std::function<Step(int &number)> &attempt);
    fb::Result Exec(const QString &sql, const QVariantList &params = {});
    // A statement that only reads: in the current transaction when there is
    // one, else in a read-only one of its own.
    fb::Result Query(const QString &sql, const QVariantList &params = {});
    // Reads the state for an opening or a reopening; with no CONTCAIXA row
    // GERAID's row is locked first, so that two first openings wait on each
    // other. While a period is open, throws AlreadyOpen with its number.
    State ReadClosedState();
    void WriteHistory(const QString &action, const QString &authoriser, const QDateTime &now);

    TLogon &logon_;
};

} // namespace closing
