#pragma once
// Typed readers of what a statement returned. A routine reads a cell as the
// figure it is (money, whole number, text, date) through these instead of
// converting QVariants by hand:
//
//     const fb::Result r = fb::Read(att, sql, params);
//     for (int i = 0; i < r.rows.size(); ++i) {
//         const fb::Row row(r, i);
//         line.code = row.integer("CODIGO");
//         line.price = row.money("VALOR");
//     }
//
// A null reads as 0, an empty text or an invalid date. A figure stored as
// text reads as a number; text that is not one reads as 0.
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace fb {

// One value as the data layer returns it (or as a window or a report keeps
// it). MoneyOf rounds a floating figure to the centavo and throws
// MoneyOverflow for NaN or a figure beyond Money's range; IntOf rounds a
// figure with decimals to the nearest whole; DateOf gives the date of a
// timestamp too.
bool IsNull(const QVariant &v);
Money MoneyOf(const QVariant &v);
int IntOf(const QVariant &v);
double NumberOf(const QVariant &v);
QString TextOf(const QVariant &v);
QDate DateOf(const QVariant &v);

// One row of a result, read by column: a name (case-insensitive) or a
// position. A row or a column the result does not have throws Error naming
// it. money() of a NUMERIC or DECIMAL column is exact to the centavo (more
// decimals round half away from zero); of a DOUBLE PRECISION or FLOAT column
// it rounds to the centavo.
class Row {
public:
    Row(const Result &result, int row);

    bool isNull(int column) const { return IsNull(cell(column)); }
    bool isNull(const QString &column) const { return isNull(indexOf(column)); }
    Money money(int column) const;
    Money money(const QString &column) const { return money(indexOf(column)); }
    int integer(int column) const { return IntOf(cell(column)); }
    int integer(const QString &column) const { return integer(indexOf(column)); }
    double number(int column) const { return NumberOf(cell(column)); }
    double number(const QString &column) const { return number(indexOf(column)); }
    QString text(int column) const { return TextOf(cell(column)); }
    QString text(const QString &column) const { return text(indexOf(column)); }
    QDate date(int column) const { return DateOf(cell(column)); }
    QDate date(const QString &column) const { return date(indexOf(column)); }
    const QVariant &cell(int column) const;
    const QVariant &cell(const QString &column) const { return cell(indexOf(column)); }

private:
    int indexOf(const QString &column) const;
    const Result &result_;
    int row_;
};

// The first row of a result; throws Error when it has none.
inline Row FirstRow(const Result &result) { return Row(result, 0); }

// Every row of a result made a value by `make` (called with each Row in
// turn), in the result's order:
//
//     return fb::RowsAs<Line>(fb::Read(att, sql), [](const fb::Row &row) {
//         return Line{row.integer("CODIGO"), row.money("VALOR")};
//     });
template <class T, class F>
QVector<T> RowsAs(const Result &result, F &&make) {
    QVector<T> out;
    out.reserve(result.rows.size());
    for (int i = 0; i < result.rows.size(); ++i)
        out.push_back(make(Row(result, i)));
    return out;
}

} // namespace fb
