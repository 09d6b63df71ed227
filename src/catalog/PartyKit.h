#pragma once
// What the party registers (customers, suppliers, employees) share: party
// codes as the windows read them (regkit::SixDigits shows them), new codes
// drawn so that two workstations never get the same one, the check that
// keeps a party with history from being deleted, the refusal their data
// routines throw, and lower-case typing. The data routines work on the
// connection (and transaction, when given) they are handed.
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "shell/Refusal.h"

#include <QString>
#include <QVariant>
#include <stdexcept>
#include <utility>
#include <vector>

class QLineEdit;

namespace party {

// A party operation stopped by a rule; nothing was written. The message is
// the sentence the user sees.
class Refused : public Refusal {
public:
    enum class Why {
        Protected,   // a party that is never deleted (the walk-in customer)
        CodeTaken,   // a new party's typed code is another's
        Gone,        // deleted at another workstation meanwhile
        Changed,     // changed at another workstation since it was read
        History,     // named by sales, purchases, accounts ...
    };
    Refused(Why why, const QString &message, int index = -1)
        : Refusal(message), why_(why), index_(index) {}
    Why why() const { return why_; }
    // For a write of several rows: the row refused (-1 otherwise).
    int index() const { return index_; }

private:
    Why why_;
    int index_;
};

// A party code typed in a field: a whole number that fits the INTEGER
// column, blanks around allowed. False for anything else.
bool ParseCode(const QString &text, qint64 *code);

// A new code for the table, drawn from its generator, which also gives the
// new row's ID: the generator is advanced (never only read), so two
// workstations asking at once get different values, and it is moved past
// the highest code already in the table when it lags behind it (codes typed
// by hand, an older database). `generator` and `table` are the program's
// own identifiers. Throws fb::Error.
qint64 DrawCode(fb::Attachment &att, const char *generator, const char *table, fb::Transaction *tra = nullptr);

// True when a row of the table already has the code. Throws fb::Error.
bool CodeTaken(fb::Attachment &att, const char *table, qint64 code, fb::Transaction *tra = nullptr);

// The tables and columns that name a party by its code.
using HistoryColumns = std::vector<std::pair<const char *, const char *>>;
// True when any of them names the code. Throws fb::Error.
bool HasHistory(fb::Attachment &att, const HistoryColumns &columns, qint64 code, fb::Transaction *tra = nullptr);

// A field's text as a column stores it: an empty field is null.
QVariant Stored(const QString &text);

// Letters typed or pasted into the field become small letters at once, the
// cursor staying after what was typed (e-mail and site fields).
void LowerCaseTyping(QLineEdit *edit);

} // namespace party
