#pragma once
// Shop expenses: money taken from the drawer during a cash period, one
// DESPLOJA row each, tied to the cash period and the workstation. Each write
// is one transaction; a refusal carries its Portuguese message and writes
// nothing.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/engine/Report.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace finance {

struct CostCentre {
    int code = 0;
    QString name;
};

// The cost centres by code.
std::vector<CostCentre> CostCentres(fb::Attachment &att);
// "001  NAME": the entry of the cost centre list.
QString CostCentreEntry(const CostCentre &centre);
// The code a cost centre entry starts with (its first three characters);
// null when they are not a number (a typed text, or no cost centres).
QVariant CostCentreCode(const QString &entry);

// CONTCAIXA.CAIXA: the open cash period, 0 when none is open or unreadable.
int OpenCashNumber(fb::Attachment &att);

struct Expense {
    int id = 0;
    QDate data;
    QString historico;
    Money valor;
};
// The expenses of a cash period, every workstation, in the order they were
// recorded; read-only.
std::vector<Expense> ExpenseList(fb::Attachment &att, int cashNumber);

constexpr int kHistoryLength = 40;  // DESPLOJA.HISTORICO

struct ExpenseEntry {
    int id = 0;              // 0: a new expense; else the row corrected
    Expense read;            // a correction: the row as the window showed it
    QString historico;       // blank becomes "*"
    Money valor;
    QVariant costCentre;     // CCUSTO of a new expense (null allowed)
    QDate today;             // DATA of a new expense
    int cashNumber = 0;      // the open cash period; 0 refuses
    int terminal = 0;
};

// An expense not recorded; nothing was written.
class ExpenseRefused : public Refusal {
public:
    enum class Reason { CashClosed, TooLong, BadAmount };
    ExpenseRefused(Reason reason, const QString &message, QString field = {})
        : Refusal(message, std::move(field)), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// " caixa fechado... abra primeiro um caixa"
QString CashClosedText();

// Inserts a new expense (ID from the generator DESPESAS) or corrects the
// description and amount of an existing one; answers the row written. A
// correction writes what differs from `read`, once the row is locked and
// found still as read: changed or deleted at another workstation since, it
// is refused with rowcheck::RowChanged (gone() for a deletion) and nothing
// is written.
// An amount not above zero is refused naming "Valor" (the field "Edit2"):
// the closing report adds every expense to what the drawer should hold.
// Throws ExpenseRefused, or fb::Error when the database fails (nothing
// written).
int RecordExpense(fb::Attachment &att, const ExpenseEntry &entry);
// The expense's sentences of a refused correction.
QString ExpenseChangedText();
QString ExpenseGoneText();
// Deletes the expense with that ID (nothing for 0); throws fb::Error.
void DeleteExpense(fb::Attachment &att, int id);
// Deletes every expense of amount 0, of any cash period and workstation;
// answers how many.
int DeleteZeroExpenses(fb::Attachment &att);

// The voucher of one expense as it stands in the window's fields.
report::Definition VoucherPages(const report::Company &company);
report::Rows VoucherRows(int cashNumber, const QString &dateText, const QString &historico,
                         const QString &valorText);

} // namespace finance
