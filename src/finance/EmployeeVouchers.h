#pragma once
// Employee vouchers: advances ("vales") an employee takes and the amounts he
// pays back, one VALES row each (DEBITO or CREDITO, the other null), tied to
// neither the cash period nor the cash book. The balance of an employee is
// the sum of his debits minus the sum of his credits: positive, he owes.
//
// Each voucher is written in one transaction of its own; reads run in
// read-only transactions, so another workstation's vouchers are seen at the
// next reading. The roll receipt and the roll statement are composed here;
// the windows are UnitDebCreFunc.h and UnitValeFic.h.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <QVector>

namespace finance {

struct VoucherEmployee {
    int code = 0;
    QString name;
};
// Every employee, in the order they were registered.
QVector<VoucherEmployee> VoucherEmployees(fb::Attachment &att);

// Debits minus credits of the employee's vouchers.
Money EmployeeBalance(fb::Attachment &att, int code);

constexpr int kVoucherHistoryLength = 40;  // VALES.HISTORICO

enum class VoucherKind { Debit, Credit };

struct Voucher {
    int code = 0;          // the employee
    QDate date;
    QString historico;     // stored in upper case
    Money amount;          // above zero
    VoucherKind kind = VoucherKind::Debit;
};

// Why a voucher was not written.
class VoucherRefused : public Refusal {
public:
    explicit VoucherRefused(const QString &message, QString field = {}) : Refusal(message, std::move(field)) {}
};

// Writes the voucher in one transaction and answers its ID. Refuses (writing
// nothing) an employee that does not exist, a date missing, an amount not
// above zero (naming the window's "Valor", "Edit3") and a history longer
// than the column; a database error rolls back and reaches the caller as
// fb::Error.
int RecordVoucher(fb::Attachment &att, const Voucher &voucher);

// The statement of an employee from a date: the balance of his vouchers
// dated before it, and the vouchers from that date on (later than today
// included), by date and then in the order they were written.
struct StatementRow {
    QDate date;
    QString hist;          // the history cut to 20 characters
    Money debito;
    Money credito;
};
struct Statement {
    Money previous;
    QVector<StatementRow> rows;
    // The previous balance plus the listed debits minus the listed credits.
    Money finalBalance() const;
};
Statement EmployeeStatement(fb::Attachment &att, int code, const QDate &from);

// The roll receipt of a voucher, line by line.
struct VoucherReceipt {
    QString company;
    QString employee;
    QDateTime printedAt;
    Money amount;
    QString historico;
    QDate date;
};
QStringList VoucherReceiptLines(const VoucherReceipt &receipt);

// The roll statement, line by line; its final line is the final balance,
// with the same sign and figure as the page statement.
QStringList StatementRollLines(const QString &company, const QString &employee, const QDate &from,
                               const QDate &today, const Statement &statement);

} // namespace finance
