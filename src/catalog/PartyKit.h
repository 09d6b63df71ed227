#pragma once
// What the party registers (suppliers, employees) share: party codes
// as the windows read them (regkit::SixDigits shows them), new codes drawn so that two
// workstations never get the same one, the check that keeps a party with
// history from being deleted, and lower-case typing.
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class QLineEdit;

namespace party {

// A party code typed in a field: a whole number that fits the INTEGER
// column, blanks around allowed. False for anything else.
bool ParseCode(const QString &text, qint64 *code);

// A new code for the table, drawn from its generator, which also gives the
// new row's ID: the generator is advanced (never only read), so two
// workstations asking at once get different values, and it is moved past
// the highest code already in the table when it lags behind it (codes typed
// by hand, an older database). `generator` and `table` are the program's
// own identifiers. Throws fb::Error.
qint64 DrawCode(const char *generator, const char *table);

// True when a row of the table already has the code. Throws fb::Error.
bool CodeTaken(const char *table, qint64 code);

// The tables and columns that name a party by its code.
using HistoryColumns = std::vector<std::pair<const char *, const char *>>;
// True when any of them names the code. Throws fb::Error.
bool HasHistory(const HistoryColumns &columns, qint64 code);

// A field's text as a column stores it: an empty field is null.
QVariant Stored(const QString &text);

// Letters typed or pasted into the field become small letters at once, the
// cursor staying after what was typed (e-mail and site fields).
void LowerCaseTyping(QLineEdit *edit);

} // namespace party
