#pragma once
// A customer's current account ("conta corrente"): the RECARQ rows of the
// customer read as debits and credits with a running balance, the entries the
// account window posts, the deletion of one entry and the payment receipt.
//
// One line rule serves the account window and every printed statement
// (AccountLines), so the balance printed is the balance shown:
//   - a row with EMISSAO, VENCIMENTO and BAIXA all set is a sale line settled
//     at once and gives no line;
//   - a row with BAIXA set is a credit dated BAIXA;
//   - a row with EMISSAO set and BAIXA empty is a debit dated EMISSAO.
// The history of a row whose NOME is the customer's name reads
// " Debito na CC / Titulo " (debit) or " Pagamento do Titulo " (credit).
//
// Posting writes one transaction that reads the open cash period inside it
// (locking CONTCAIXA's row, so a closing at another workstation waits for the
// posting or the posting sees the period closed); with no period open it is
// refused and nothing is written. The commission release moves only the
// sale's service-charge rows (SERVICO type 1) to the open period.
//
// A payment is taken for the account the window shows: under the same lock
// (every posting takes it, at every workstation) the account is read again,
// and when it is no longer the one shown (another workstation credited or
// charged it meanwhile) the payment is refused and the window lists the
// account as it is now. So the one open line credited at two workstations is
// credited once, and the cash period counts the money once.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <stdexcept>

class TLogon;

namespace finance {

struct AccountCustomer {
    int code = 0;
    QString name;
    QString address;
    QString city;
    QString state;
    QString phone;
};
// The customer of that code, read in a read-only transaction.
std::optional<AccountCustomer> FindAccountCustomer(fb::Attachment &att, int code);

constexpr int kAccountHistoryWidth = 25;  // the view's Historico
constexpr int kEntryHistoryLength = 30;   // RECARQ.NOME

struct AccountLine {
    int entry = 0;          // RECARQ.ID
    QString duplicata;
    QDate date;
    QString historico;
    QDate vencimento;
    Money debit;
    Money credit;
    Money balance;          // running balance up to this line
    QVariant nfiscal;       // the sale number; null for the window's own entries
    bool creditLine = false;
};

// One RECARQ row as the account reads it.
struct AccountRow {
    int id = 0;
    QString duplicata;
    QString nome;
    QDate emissao;
    QDate vencimento;
    QDate baixa;
    Money valor;
    QVariant nfiscal;
};

// The lines of the rows (line rule above), in date order (rows of one date in
// the order they were written) with the running balance.
QVector<AccountLine> BuildAccountLines(const QVector<AccountRow> &rows, const QString &customerName);

// The customer's lines, read in one read-only transaction.
QVector<AccountLine> AccountLines(fb::Attachment &att, const AccountCustomer &customer);

// The balance of the lines: the last line's running balance.
Money AccountBalance(const QVector<AccountLine> &lines);

struct AccountEntry {
    int customer = 0;
    QDate date;
    QString sale;            // "Cupom/Serv"; the sale whose commission is released
    QString historico;
    bool credit = true;      // D/C "C"
    bool releaseCommission = false;  // LV "S"
    Money amount;
    // The account as the window listed it; a credit is posted only while the
    // account is still that one. Empty: no account listed (nothing compared).
    std::optional<QVector<AccountLine>> shown;
};

class AccountRefused : public Refusal {
public:
    explicit AccountRefused(const QString &message, QString field = {}, bool accountChanged = false)
        : Refusal(message, std::move(field)), accountChanged_(accountChanged) {}
    // The account is no longer the one listed: the window lists it again.
    bool accountChanged() const { return accountChanged_; }

private:
    bool accountChanged_ = false;
};

// "A conta deste cliente mudou em outra estação depois de listada aqui: ..."
extern const QString kAccountChangedText;

// The refusal when no cash period is open.
extern const QString kCashClosedText;  // "|    O caixa precisa ser aberto...      |"

struct PostedEntry {
    int id = 0;
    int cashPeriod = 0;
    int releasedRows = 0;
};
// Writes the entry (and the commission release) in one transaction on the
// logon's connection. Refuses, writing nothing: no cash period open now, a
// customer that does not exist, a missing date, an amount not above zero
// (naming the window's "Valor", "Edit4"), a release without a sale number,
// a credit to an account that is no longer the one shown (accountChanged()).
// A posting that waited on another workstation's reads the account again.
// Database errors roll back and reach the caller as fb::Error.
PostedEntry PostAccountEntry(TLogon &logon, const AccountEntry &entry);

// Deletes the entry of that ID in one transaction; answers whether a row went.
// ID 0 deletes nothing.
bool DeleteAccountEntry(fb::Attachment &att, int id);

struct AccountReceipt {
    QString companyName;
    QString companyAddress;
    QString companyCity;
    QString companyState;
    QString companyCnpj;
    AccountCustomer customer;
    QDateTime printedAt;
    int cashPeriod = 0;
    QString sale;
    QString historico;
    QDate paymentDate;
    Money amount;
};
// The payment receipt "RECIBO DE PAGAMENTO", line by line.
QStringList AccountReceiptLines(const AccountReceipt &receipt);

// The whole-number text of a customer code ("007" -> 7); 0 when not a number.
int AccountCodeOf(const QString &text);

} // namespace finance
