#pragma once
// The rule of a register's save on a database that several workstations
// share. A register window reads a row and shows it; the user changes some
// of its fields; meanwhile another workstation may change or delete the same
// row. The save then, in its own transaction:
//
//   1. locks the row (select ... with lock) and reads again the columns the
//      window showed;
//   2. when the row is gone, or any of those columns holds another value
//      than the window read, writes nothing and refuses with RowChanged (its
//      message says which, in the register's own words); the window then
//      shows the row as it is now, and the user does the change again on it;
//   3. otherwise writes only the columns the user changed: a value the user
//      did not choose never goes back over the row.
//
// A window keeps what it read as a ReadRow (the columns with their values as
// the data layer gave them); the store's save hands it to WriteChanged with
// the changes. Columns a register does not show (a sale's date, a stock
// figure) are not compared: a sale meanwhile does not refuse the save.
#include "platform/FbClient.h"
#include "shell/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace rowcheck {

// The columns of one row as a window read them.
struct ReadRow {
    QStringList columns;   // upper-case column names, the program's own
    QVariantList values;   // in the order of `columns`
    bool isEmpty() const { return columns.isEmpty(); }
    // The value read of the column; an invalid QVariant when not read.
    QVariant value(const QString &column) const;
};

// A row read or written meanwhile by another workstation: nothing was
// written. `gone`: deleted there (else changed).
class RowChanged : public Refusal {
public:
    RowChanged(bool gone, const QString &message) : Refusal(message), gone_(gone) {}
    bool gone() const { return gone_; }

private:
    bool gone_;
};

// One column the user changed, with the value to write (null to clear it).
struct Change {
    QString column;
    QVariant value;
};

// The register's sentences, each ending with what became of the save.
struct Texts {
    QString changed;  // "O produto 000012 foi alterado em outra estação..."
    QString gone;     // "O produto 000012 não existe mais: foi excluído em outra estação..."
};

// What a code register's save (the code-and-name registers: groups,
// complements, payment forms, cost centres) writes, as its window knows it.
struct SaveAs {
    enum class Kind {
        // A code typed that the window's list holds, of a row not shown:
        // written as typed, as always.
        Typed,
        // A code typed that the window's list did not hold: a new row,
        // refused when another workstation made one with it meanwhile.
        New,
        // The code "Novo" proposed: a new row, at the next free code when
        // another workstation took that one meanwhile.
        Proposed,
        // The row shown: checked against what the list read of it and
        // written where the fields changed.
        Shown,
    };
    Kind kind = Kind::Typed;
    QVariant id;   // Shown: the row's ID
    ReadRow read;  // Shown: its columns as the list read them
};

// The code register's sentences (it names its row "Este registro").
QString RegisterChangedText();
QString RegisterGoneText();
// A typed code another workstation used meanwhile for a new row.
QString CodeTakenText(const QString &code);
// A proposed code another workstation took: the row went to `stored`.
QString CodeMovedText(const QString &proposed, const QString &stored);

// The sentence a register's refusal shows for a row changed at another
// workstation: `what` names it with its article ("O produto 000012", "A
// forma de pagamento 03"); `feminine` chooses "alterada". It says that
// nothing was written and that the window now shows the row as stored.
QString ChangedText(const QString &what, bool feminine = false);

// The columns of the row whose `keyColumn` holds `key`, read on `tra` (a
// read-only transaction of its own when null); none when no row has it.
// `table`, `keyColumn` and `columns` are the program's own identifiers.
std::optional<ReadRow> Read(fb::Attachment &att, const QString &table, const QString &keyColumn,
                            const QVariant &key, const QStringList &columns, fb::Transaction *tra = nullptr);

// Step 1 alone, for a store that compares the row as its own reader reads
// it: locks the row of `table` whose `keyColumn` holds `key` on `tra`;
// false when no row has it.
bool LockRow(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &keyColumn,
             const QVariant &key);

// Steps 1 to 3 above on `tra` (the caller commits it; a conflict with a
// commit of another workstation while this one waited reaches the caller as
// fb::Error, for fb::RetryOnConflict). Throws RowChanged. Answers whether a
// column was written (false when `changes` is empty: the row was still
// checked and locked).
bool WriteChanged(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &keyColumn,
                  const QVariant &key, const ReadRow &read, const QVector<Change> &changes, const Texts &texts);

// Adds `column` (the program's own identifier) with `value` to `changes`
// when `changed`: a save gathers the columns the user changed, one by one.
void ChangeIf(QVector<Change> &changes, bool changed, const char *column, const QVariant &value);

// Step 3 alone, for a store that checked the row itself: writes the
// `changes` to the row of `table` whose `keyColumn` holds `key`, on `tra`;
// false, and nothing run, when there are none.
bool WriteColumns(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &keyColumn,
                  const QVariant &key, const QVector<Change> &changes);

// True when the two values, as the data layer reads them, hold the same
// stored value (null equals null and the empty text, which show alike;
// numbers by value; texts as stored).
bool SameValue(const QVariant &a, const QVariant &b);

} // namespace rowcheck
