#pragma once
// The cash book: debit and credit entries typed by hand and kept per account
// (CAIXA), its accounts (CONTA) and its expense or credit codes (DESPESA).
// It is not tied to the cash period. Amounts are Money (centavos); every
// write is one transaction, rolled back on any error, and a refusal carries
// its Portuguese message and writes nothing. Lists and the statement are
// read in read-only transactions.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace finance {

constexpr int kCashHistoryLength = 30;   // CAIXA.HISTORICO
constexpr int kCashNameLength = 20;      // CONTA.NOME, DESPESA.NOME
constexpr int kCashAccountMax = 99999;   // five digits

struct CashAccount {
    int id = 0;
    int conta = 0;
    QString nome;
};

struct CashCode {
    int id = 0;
    int codigo = 0;
    QString nome;
};

struct CashEntry {
    int id = 0;
    QDate data;
    QString historico;
    Money debito;
    Money credito;
    int desp = 0;
    int conta = 0;
    // "D" when the entry takes money out (DEBITO not 0), else "C".
    QString tipo() const { return debito.isZero() ? QStringLiteral("C") : QStringLiteral("D"); }
    // The amount of its side: DEBITO for "D", CREDITO for "C".
    Money valor() const { return debito.isZero() ? credito : debito; }
};

// A write of the cash book refused: nothing was written; message() is
// the Portuguese text the window shows.
class CashBookRefused : public Refusal {
public:
    using Refusal::Refusal;
};

// Texts of the cash book.
QString CashNoAccountLabel();         // "CONTA : NAO CADASTRADO.."
QString CashNoAccountText();          // "  Conta não Selecionada ou não aberta..   "
QString CashEntryErrorText();         // "|     Erro no Preenchimento....     |"
QString CashCodeErrorText();          // "   Erro,.  verifique o preenchimento    "
// An entry whose amount is 0, below 0 or was no number.
QString CashAmountErrorText();

// "CONTA : 00001 - NAME", or the text of no account.
QString CashAccountLabel(const std::optional<CashAccount> &account);
// "00001 - NAME": an item of the statement's account list.
QString CashAccountItem(const CashAccount &account);

// Accounts in number order.
std::vector<CashAccount> CashAccounts(fb::Attachment &att);
std::optional<CashAccount> CashAccountByNumber(fb::Attachment &att, int conta);
// Codes by name (the codes window's list) or by code.
std::vector<CashCode> CashCodes(fb::Attachment &att, bool byName = true);
// An account's entries by date, then in the order they were typed.
std::vector<CashEntry> CashEntries(fb::Attachment &att, int conta);

// The number a new account is likely to get (shown while it is typed; the
// number itself is drawn when it is saved).
int ProposedCashAccount(fb::Attachment &att);

// What the entry windows' fields hold, turned into an entry: a "Valor" that
// is not a number counts 0, which the writes refuse (one beyond Money's
// range throws MoneyOverflow),
// a code that is not a whole number counts 0, and
// only "D" (blanks trimmed) is a debit, any other type a credit. The date is
// typed dd/mm/yy; a date that does not exist leaves `data` null.
CashEntry CashEntryFromFields(const QString &dateText, const QString &historico, const QString &tipo,
                              const QString &codeText, const QString &valorText);

// Every write below throws CashBookRefused for what was typed wrong and
// fb::Error when the database fails; either way nothing is written. An
// entry's amount is on one side, above zero: an entry of 0 and 0 or with a
// side below zero is refused, naming "Valor" (the field "Edit4").

// Inserts a new entry (ID from the generator CAIXA) into `entry.conta`;
// answers its ID.
int InsertCashEntry(fb::Attachment &att, const CashEntry &entry);
// Writes the date, history, amounts and code of the entry `read.id` that
// `typed` changes from `read` (the entry as the window read it), once its
// row is locked and found still as read. An entry another workstation
// changed since it was read is refused with rowcheck::RowChanged, one it
// deleted with CashBookRefused; nothing is written then.
void UpdateCashEntry(fb::Attachment &att, const CashEntry &read, const CashEntry &typed);
// The entry of that ID, on `tra` when given; none when it is gone.
std::optional<CashEntry> ReadCashEntry(fb::Attachment &att, int id, fb::Transaction *tra = nullptr);
void DeleteCashEntry(fb::Attachment &att, int id);

// A code proposed for a new one: the highest code plus 1 (1 when none).
int ProposedCashCode(fb::Attachment &att);
// Names a code, creating it when no row has it ("007" is code 7); answers
// the row written. A code meant to be new (after "Cadastrar") that another
// workstation has meanwhile created is refused, so that its name is not
// overwritten.
CashCode SaveCashCode(fb::Attachment &att, const QString &codeText, const QString &nome, bool mustBeNew = false);
void DeleteCashCode(fb::Attachment &att, int id);

// Creates an account and answers it; its number is drawn from the generator
// CONTA inside the insert's transaction, above every number in use, so two
// workstations never get the same one.
CashAccount CreateCashAccount(fb::Attachment &att, const QString &nome);
void RenameCashAccount(fb::Attachment &att, int id, const QString &nome);
// Deletes the account row only; its entries stay.
void DeleteCashAccount(fb::Attachment &att, int id);

// The statement of an account over a period.
struct CashStatementLine {
    CashEntry entry;
    Money saldo;  // running balance after the entry
};
struct CashStatement {
    Money anterior;       // credits minus debits of the entries before the period
    std::vector<CashStatementLine> lines;  // the period's entries by date
    Money totalCredito;
    Money totalDebito;
    Money saldoFinal;
};
CashStatement BuildCashStatement(fb::Attachment &att, int conta, const QDate &from, const QDate &to);

// Totals per code of every account's entries in a period: debits and credits
// add alike. Computed in memory; nothing is written.
struct CodeTotal {
    int codigo = 0;
    QString nome;
    Money total;
};
struct CodeTotals {
    std::vector<CodeTotal> rows;  // code order
    Money total;
};
CodeTotals BuildCodeTotals(fb::Attachment &att, const QDate &from, const QDate &to, bool onlyMoving);

} // namespace finance
