/*
 * Reads typed values out of query result cells. The free functions turn a QVariant into money,
 * int, number, text or date, giving an empty or zero value for null. Row wraps one row of a Result
 * and throws Error, with one-based numbers, for a row or column it lacks. Row::money brings scaled
 * whole-number columns back to exact cents.
 */
#include "platform/Rows.h"

#include <cmath>
#include <cstdint>
#include <ibase.h>

namespace fb {

bool IsNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

Money MoneyOf(const QVariant &v) {
    if (IsNull(v))
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

int IntOf(const QVariant &v) {
    if (IsNull(v))
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Bool:
        return v.toInt();
    default:
        // Other types, such as doubles or scaled numbers, round half away from zero, so 2.5 gives
        // 3 and -2.5 gives -3.
        return int(std::llround(v.toDouble()));
    }
}

double NumberOf(const QVariant &v) { return IsNull(v) ? 0.0 : v.toDouble(); }

QString TextOf(const QVariant &v) { return IsNull(v) ? QString() : v.toString(); }

QDate DateOf(const QVariant &v) {
    if (IsNull(v))
        return QDate();
    // A timestamp gives only its date part.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

Row::Row(const Result &result, int row) : result_(result), row_(row) {
    if (row < 0 || row >= result.rows.size())
        throw Error(QStringLiteral("O resultado não tem a linha %1.").arg(row + 1));
}

int Row::indexOf(const QString &column) const {
    const int c = result_.columnIndex(column);
    if (c < 0)
        throw Error(QStringLiteral("O resultado não tem a coluna %1.").arg(column));
    return c;
}

const QVariant &Row::cell(int column) const {
    const QVector<QVariant> &cells = result_.rows[row_];
    if (column < 0 || column >= cells.size())
        throw Error(QStringLiteral("O resultado não tem a coluna %1.").arg(column + 1));
    return cells[column];
}

Money Row::money(int column) const {
    const QVariant &v = cell(column);
    if (IsNull(v) || column >= result_.columns.size())
        return MoneyOf(v);
    const Column &c = result_.columns[column];
    const bool scaledWhole = c.sqlType == SQL_SHORT || c.sqlType == SQL_LONG || c.sqlType == SQL_INT64;
    // Floating, unscaled or out-of-range scaled columns fall back to the double conversion.
    if (!scaledWhole || c.scale >= 0 || c.scale < -18)
        return MoneyOf(v);
    // The column holds a whole number of its smallest unit and came back as
    // that number over a power of ten: get the number back exactly, then
    // round it to the centavo in whole numbers.
    const int decimals = -c.scale;
    double unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const double scaled = std::round(v.toDouble() * unit);
    // Past 9.0e15 a double no longer keeps every whole number exact.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e15)
        throw MoneyOverflow();
    auto units = static_cast<std::int64_t>(scaled);
    // Scale -1 widens to cents: 2.5 gives 25 units, then 250 cents.
    if (decimals <= 2) {
        for (int i = decimals; i < 2; ++i)
            units *= 10;
        return Money::fromCents(units);
    }
    std::int64_t per = 1;
    for (int i = 2; i < decimals; ++i)
        per *= 10;
    const std::int64_t half = per / 2;
    // Division truncates toward zero, so the ± half rounds away from zero: scale -4, 1.2350 gives
    // (12350+50)/100 = 124 cents, and -1.2350 gives -124.
    return Money::fromCents(units >= 0 ? (units + half) / per : (units - half) / per);
}

} // namespace fb
