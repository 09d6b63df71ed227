/*
 * TField turns a stored QVariant into text, numbers and dates in the program's conventions, and
 * TQuery runs its statement, keeps every row in result_ and walks them by row_. Open closes first,
 * runs the statement through fb::Read (plain selects) or Attachment::execute, then ApplyExtras
 * appends lookup columns and then calculated columns to every row. A failure in ApplyExtras closes
 * the dataset again, so no half-built result stays active. SetSql and ExecSql also close, so the
 * rows and row_ always belong to the last statement opened.
 */
#include "platform/DataSet.h"
#include "platform/FbReads.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace {
// Fifteen significant digits; when that gives an exponent, fixed notation with trailing zeros and
// point cut instead: 1e-5 gives "1e-05", then "0.000010000000000", then "0.00001", finally
// "0,00001"; 2.5 gives "2,5".
QString DecimalText(double d) {
    if (std::isnan(d) || std::isinf(d))
        return QString::number(d);
    QString s = QString::number(d, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(d, 'f', 15);
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
} // namespace

QString TField::AsString() const {
    if (IsNull())
        return {};
    switch (value_.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DecimalText(value_.toDouble());
    case QMetaType::QDate:
        return value_.toDate().toString(QStringLiteral("dd/MM/yy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value_.toDateTime();
        // A stamp at exactly midnight prints as a date alone, the same text a QDate gives.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yy"));
        return dt.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value_.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value_.toString();
    }
}

qint64 TField::AsInteger() const {
    if (IsNull())
        return 0;
    switch (value_.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
        return static_cast<qint64>(std::llround(value_.toDouble()));
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding blanks are ignored (" 42 " gives 42); "4,2" or "" throws.
        const qint64 v = value_.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw fb::Error(QStringLiteral("'%1' não é um número inteiro válido (campo %2).")
                                .arg(value_.toString(), name_));
        return v;
    }
    default:
        return value_.toLongLong();
    }
}

double TField::AsFloat() const {
    if (IsNull())
        return 0;
    if (value_.metaType().id() == QMetaType::QString) {
        QString t = value_.toString().trimmed();
        // A comma decimal reads as a point: "1,5" gives 1.5, while "1.234,5" becomes "1.234.5" and
        // throws.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw fb::Error(QStringLiteral("'%1' não é um valor numérico válido (campo %2).")
                                .arg(value_.toString(), name_));
        return v;
    }
    return value_.toDouble();
}

QDate TField::AsDate() const {
    if (IsNull())
        return {};
    if (value_.metaType().id() == QMetaType::QDateTime)
        return value_.toDateTime().date();
    return value_.toDate();
}

QDateTime TField::AsDateTime() const {
    if (IsNull())
        return {};
    // A date becomes its midnight, matching how AsString prints such a stamp.
    if (value_.metaType().id() == QMetaType::QDate)
        return QDateTime(value_.toDate(), QTime(0, 0));
    return value_.toDateTime();
}

void TQuery::Close() {
    active_ = false;
    row_ = 0;
    // An empty result has no columns, so FieldByName after Close throws for any name.
    result_ = fb::Result();
}

void TQuery::SetSql(const QString &sql, const QVariantList &params) {
    Close();
    sql_ = sql;
    params_ = params;
}

namespace {
// A plain select (no generator, no row lock) runs, when it has no
// transaction of its own, in a read-only one, which writes nothing to disk.
bool OnlyReads(const QString &sql) {
    const QString s = sql.trimmed().toLower();
    return s.startsWith(QLatin1String("select")) && !s.contains(QLatin1String("gen_id")) &&
           !s.contains(QLatin1String("with lock")) && !s.contains(QLatin1String("for update")) &&
           !s.contains(QLatin1String("next value"));
}
} // namespace

void TQuery::Open(fb::Attachment &att, fb::Transaction *tra) {
    Close();
    // Without tra, fb::Read runs the select in a read-only transaction of its own; execute starts
    // a read-write one.
    result_ = OnlyReads(sql_) ? fb::Read(att, sql_, params_, tra) : att.execute(sql_, params_, tra);
    // Set before ApplyExtras so calculation functions can read the current row through
    // FieldByName.
    active_ = true;
    try {
        ApplyExtras(att, tra);
    } catch (...) {
        Close();
        throw;
    }
    // ApplyExtras moves row_ while calculating; the walk starts at the first row again.
    row_ = 0;
}

qint64 TQuery::ExecSql(fb::Attachment &att, fb::Transaction *tra) {
    Close();
    // Closed first, so after it the dataset is inactive and no rows are kept.
    return att.execute(sql_, params_, tra).affected;
}

TField TQuery::FieldByName(const QString &name) const {
    const int c = result_.columnIndex(name);
    if (c < 0)
        throw fb::Error(QStringLiteral("%1: campo '%2' não encontrado.").arg(name_, name));
    // Past the last row or when inactive, the field is null but still named, instead of throwing.
    if (!active_ || row_ >= result_.rows.size())
        return TField(result_.columns[c].name, QVariant());
    return TField(result_.columns[c].name, result_.rows[row_][c]);
}

QVariant TQuery::Value(int row, const QString &name) const {
    const int c = result_.columnIndex(name);
    // Reads result_ whether or not the dataset is active.
    if (c < 0 || row < 0 || row >= result_.rows.size())
        return {};
    return result_.rows[row][c];
}

QStringList TQuery::FieldNames() const {
    QStringList out;
    for (const auto &c : result_.columns)
        out << c.name;
    return out;
}

void TQuery::AddCalculated(const QString &field, CalcFn fn) { calculated_.append({field, std::move(fn)}); }

void TQuery::AddLookup(const Lookup &lookup) { lookups_.append(lookup); }

void TQuery::ApplyExtras(fb::Attachment &att, fb::Transaction *tra) {
    // Each row grows once by the columns below, not once per column.
    qsizetype extra = 0;
    // Counts the same columns the loops below add: a lookup whose key exists and whose field does
    // not, a calculated field not already present.
    for (const Lookup &l : lookups_)
        extra += result_.columnIndex(l.keyField) >= 0 && result_.columnIndex(l.field) < 0;
    for (const auto &c : calculated_)
        extra += result_.columnIndex(c.first) < 0;
    if (extra > 0)
        for (auto &row : result_.rows)
            row.reserve(row.size() + extra);
    for (const Lookup &l : lookups_) {
        const int key = result_.columnIndex(l.keyField);
        // A statement that already returns the lookup's field keeps its own column.
        if (key < 0 || result_.columnIndex(l.field) >= 0)
            continue;
        fb::Column col;
        col.name = l.field.toUpper();
        result_.columns.append(col);
        // Only the keys these rows hold are read, a few hundred at a time.
        QHash<QString, QVariant> map;
        QVariantList keys;
        QSet<QString> seen;
        for (const auto &row : result_.rows) {
            const QVariant &k = row[key];
            // Keys are compared as trimmed text, so "A" and "A " are asked for once.
            if (!k.isNull() && k.isValid() && !seen.contains(k.toString().trimmed())) {
                seen.insert(k.toString().trimmed());
                keys.append(k);
            }
        }
        // 450 distinct keys give three reads, of 200, 200 and 50 marks.
        constexpr int kChunk = 200;
        for (int from = 0; from < keys.size(); from += kChunk) {
            const QVariantList chunk = keys.mid(from, kChunk);
            QStringList marks;
            for (int i = 0; i < chunk.size(); ++i)
                marks << QStringLiteral("?");
            try {
                // Row[0] is the key and row[1] the value; the first row for a key wins.
                const fb::Result r = fb::Read(att, 
                    l.sql + QStringLiteral(" (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), chunk, tra);
                for (const auto &row : r.rows)
                    if (row.size() >= 2 && !map.contains(row[0].toString().trimmed()))
                        map.insert(row[0].toString().trimmed(), row[1]);
            } catch (const fb::Error &e) {
                // A key the other table cannot hold (a text in a numeric code)
                // finds no name; a lost connection still reaches the caller.
                if (e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::NotConnected)
                    throw;
            }
        }
        // A key with no match leaves an invalid QVariant, read as null.
        for (auto &row : result_.rows)
            row.append(row[key].isNull() ? QVariant() : map.value(row[key].toString().trimmed()));
    }
    // Columns are added empty first, so SetCell finds their index during the calculation below.
    for (const auto &[field, fn] : calculated_) {
        if (result_.columnIndex(field) >= 0)
            continue;
        fb::Column col;
        col.name = field.toUpper();
        result_.columns.append(col);
        for (auto &row : result_.rows)
            row.append(QVariant());
    }
    if (!calculated_.isEmpty()) {
        for (int r = 0; r < result_.rows.size(); ++r) {
            // FieldByName inside fn reads row r; functions run in the order added, so a later one
            // can read an earlier one's column.
            row_ = r;
            for (const auto &[field, fn] : calculated_)
                fn(*this, result_.rows[r]);
        }
        row_ = 0;
    }
}
