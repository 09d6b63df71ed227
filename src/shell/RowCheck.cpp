/*
 * Carries out the save rule for registers shared by several workstations. SelectSql builds the one
 * keyed select, with or without a lock, that Read, LockRow and WriteChanged all run. WriteChanged
 * locks the row, reads the shown columns again and checks each against the ReadRow with SameValue.
 * Only when every column matches does it pass the changes to WriteColumns, which builds a single
 * update. The text functions give the Portuguese sentences that stores put in Texts or throw as
 * refusals.
 */
#include "shell/RowCheck.h"

#include "platform/FbReads.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace rowcheck {

namespace {

// A QVariant that was never set and one holding null both count as null.
bool IsNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The integer and floating types the data layer may give. Any two of them are compared by value in
// SameValue.
bool IsNumber(const QVariant &v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// For example, table "T", key "ID", columns {"A", "B"} and lock give "select A, B from T where ID
// = ? with lock".
QString SelectSql(const QString &table, const QString &keyColumn, const QStringList &columns, bool lock) {
    // Identifiers are the program's own; the key is a parameter.
    return QStringLiteral("select %1 from %2 where %3 = ?%4")
        .arg(columns.join(QStringLiteral(", ")), table, keyColumn,
             lock ? QStringLiteral(" with lock") : QString());
}

// Precondition: r has at least one row, since callers check for an empty result first. The values
// keep the order of the select list, which is `columns`.
ReadRow RowOf(const QStringList &columns, const fb::Result &r) {
    ReadRow row;
    row.columns = columns;
    for (const QVariant &v : r.rows[0])
        row.values << v;
    return row;
}

} // namespace

// The name is upper-cased because the stored columns are upper-case, so "nome" finds "NOME".
QVariant ReadRow::value(const QString &column) const {
    const int i = columns.indexOf(column.toUpper());
    return i < 0 ? QVariant() : values.value(i);
}

QString ChangedText(const QString &what, bool feminine) {
    return QStringLiteral("%1 foi %2 em outra estação.\n"
                          "Nada foi gravado: a tela mostra agora o que está gravado; faça a alteração de novo.")
        .arg(what, feminine ? QStringLiteral("alterada") : QStringLiteral("alterado"));
}

QString RegisterChangedText() { return ChangedText(QStringLiteral("Este registro")); }

QString RegisterGoneText() {
    return QStringLiteral("Este registro não existe mais: foi excluído em outra estação.\nNada foi gravado.");
}

QString CodeTakenText(const QString &code) {
    return QStringLiteral("O código %1 já foi usado em outra estação.\n"
                          "Nada foi gravado: a tela mostra agora o que está gravado.")
        .arg(code);
}

QString CodeMovedText(const QString &proposed, const QString &stored) {
    return QStringLiteral("O código %1 já foi usado em outra estação.\nO registro foi gravado com o código %2.")
        .arg(proposed, stored);
}

// Reads without a lock: the window's copy of the row, not a save.
std::optional<ReadRow> Read(fb::Attachment &att, const QString &table, const QString &keyColumn,
                            const QVariant &key, const QStringList &columns, fb::Transaction *tra) {
    const fb::Result r = fb::Read(att, SelectSql(table, keyColumn, columns, false), {key}, tra);
    if (r.rows.isEmpty())
        return std::nullopt;
    return RowOf(columns, r);
}

bool LockRow(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &keyColumn,
             const QVariant &key) {
    // Only the key column is selected; the lock is what matters, and an empty result means no row
    // holds the key.
    return !att.execute(SelectSql(table, keyColumn, {keyColumn}, true), {key}, &tra).rows.isEmpty();
}

bool WriteChanged(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &keyColumn,
                  const QVariant &key, const ReadRow &read, const QVector<Change> &changes, const Texts &texts) {
    // The same columns are read again in the same order, so index c lines up with read.values.
    const fb::Result now = att.execute(SelectSql(table, keyColumn, read.columns, true), {key}, &tra);
    if (now.rows.isEmpty())
        throw RowChanged(true, texts.gone);
    // A value missing from read comes back invalid, and SameValue then treats it as null.
    for (int c = 0; c < read.columns.size(); ++c)
        if (!SameValue(read.values.value(c), now.rows[0].value(c)))
            throw RowChanged(false, texts.changed);
    // Reached only when every column matched; with no changes the row stays checked and locked but
    // nothing is written.
    return WriteColumns(att, tra, table, keyColumn, key, changes);
}

void ChangeIf(QVector<Change> &changes, bool changed, const char *column, const QVariant &value) {
    if (changed)
        changes.push_back({QLatin1String(column), value});
}

bool WriteColumns(fb::Attachment &att, fb::Transaction &tra, const QString &table, const QString &keyColumn,
                  const QVariant &key, const QVector<Change> &changes) {
    if (changes.isEmpty())
        return false;
    // For changes {NOME = "X", TIPO = null} this builds "update T set NOME = ?, TIPO = ? where ID
    // = ?". The key is appended last to match the final placeholder.
    QStringList sets;
    QVariantList params;
    for (const Change &change : changes) {
        sets << change.column + QStringLiteral(" = ?");
        params << change.value;
    }
    params << key;
    att.execute(QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                params, &tra);
    return true;
}

// The order of checks matters. Null and "" count as equal. Int 3 and Double 3.0 are compared as
// numbers and are equal. QString "3" and Int 3 have different types and are compared as text, so
// they are equal. Two NaNs count as equal.
bool SameValue(const QVariant &a, const QVariant &b) {
    // An empty text shows as a null one: the user cannot tell them apart.
    const auto empty = [](const QVariant &v) {
        return IsNull(v) || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
    };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    if (IsNumber(a) && IsNumber(b))
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    if (a.metaType() != b.metaType())
        return a.toString() == b.toString();
    return a == b;
}

} // namespace rowcheck
