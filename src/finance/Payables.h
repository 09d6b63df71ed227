#pragma once
// Payable titles ("Contas a Pagar"): one PAGARQ row per title, found by the
// title number the user types (DUPLICATA). Saving creates the title when no
// title has that number, else changes it; a settlement is the save of a
// title with its settlement date (BAIXA). Each write is one transaction; a
// refusal carries its Portuguese message and writes nothing.
//
// Creations are serialised on the company row, so two workstations saving
// the same new number at once make one title, and the row id comes from the
// generator PAGARQ inside the insert. A date left empty keeps what is stored:
// a settled title is never reopened, nor settled again on another date.
//
// A window writes over the title it read: a save or a deletion is given the
// title as the window read it, and when the row is no longer that one (another
// workstation changed, settled, deleted or made it since) nothing is written
// and the refusal (PayableChanged) carries the row as it is now, which the
// window shows.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace finance {

constexpr int kTitleNumberLength = 15;   // PAGARQ.DUPLICATA
constexpr int kTitleNameLength = 30;     // PAGARQ.NOME

struct PayableTitle {
    int id = 0;              // row id (read only: filled by FindPayable)
    QString duplicata;       // title number, stored trimmed and in upper case
    int codigo = 0;          // supplier code; 0 for none
    QString nome;            // supplier name as shown; cut to 30 characters
    QDate emissao;           // null: left as stored
    QDate vencimento;        // null: left as stored
    QDate baixa;             // settlement date; null: left as stored
    Money valor;
    Money juros;
};

// The title with that number (trimmed, upper case), read-only.
std::optional<PayableTitle> FindPayable(fb::Attachment &att, const QString &duplicata);

// Every title for the search, by title number; read-only.
std::vector<PayableTitle> PayableList(fb::Attachment &att);

// The supplier's name, or nothing when no supplier has that code.
std::optional<QString> SupplierName(fb::Attachment &att, int codigo);

// A payable title not written or not deleted: nothing changed; message()
// is the Portuguese text the window shows (a database failure too, named
// after what was not done).
class PayableRefused : public Refusal {
public:
    using Refusal::Refusal;
};

// The row is no longer the one the window read: now() is the title as it is
// stored now (empty when it is gone).
class PayableChanged : public PayableRefused {
public:
    PayableChanged(const QString &message, std::optional<PayableTitle> now)
        : PayableRefused(message), now_(std::move(now)) {}
    const std::optional<PayableTitle> &now() const { return now_; }

private:
    std::optional<PayableTitle> now_;
};

struct SavedPayable {
    int id = 0;              // the row written
    bool created = false;    // the save created the title
};

// Creates or changes the title with t.duplicata. `asRead` is the title the
// window read for that number (FindPayable), empty when it found none. Throws
// PayableRefused, among others for a value not above zero (a title of 0 is no
// title; a "Valor" that was no number reads as 0) naming "Edit4", for
// interest below zero naming "Edit5", for another settlement date of a title
// settled (naming "MaskEdit3"); PayableChanged when the title stored is not
// `asRead` (or, for a new one, when the number is taken).
SavedPayable SavePayable(fb::Attachment &att, const PayableTitle &t, const std::optional<PayableTitle> &asRead);

// Deletes the title the window read (`asRead`, by its row id); only with the
// master's authorisation. An id of 0 (no title shown), or a title already
// gone, deletes nothing. Throws PayableRefused; PayableChanged when the row
// is no longer `asRead`.
void DeletePayable(fb::Attachment &att, const PayableTitle &asRead, bool masterAuthorised);

// "A duplicata <n> já está baixada em <date>: a data da baixa não muda.\nNada foi gravado."
QString AlreadySettledText(const PayableTitle &t);

// The payable titles of a posted supplier invoice: each title typed is
// written at once (one transaction) with the invoice's supplier, its date as
// the issue date and its number in NFISCAL when it is a whole number.
struct InvoiceForTitles {
    int supplierCode = 0;
    QString supplierName;
    QDate issued;
    QString number;
};
constexpr int kInvoiceTitleLength = 14;
struct InvoiceTitleEntry {
    QString titulo;          // trimmed, upper case
    QDate vencimento;        // must be a date
    Money valor;             // above zero
};
// "|         Titulo com esse numero ja Cadastrado....        |"
QString TitleTakenText();
// "|      Erro no Preenchimento...       |"
QString BadEntryText();
// "Valor inválido: informe o valor <ofWhat>, um número maior que zero."
QString TitleValueErrorText(const QString &ofWhat);
// Answers the title as written (its row id among it). Refuses
// (PayableRefused) a blank or too long number, a number some title already
// has, a missing due date and an amount not above zero (naming "Edit2", the
// window's "Valor").
PayableTitle AddInvoiceTitle(fb::Attachment &att, const InvoiceForTitles &invoice, const InvoiceTitleEntry &e);

// A typed amount ("12,5", "12.50"); text that is not a number reads as 0
// (a title's value of 0 is then refused by SavePayable).
// An amount beyond Money's range throws MoneyOverflow.
Money ReadAmount(const QString &text);

} // namespace finance
