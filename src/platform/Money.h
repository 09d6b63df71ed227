#pragma once
// Money held as whole centavos. Totals, percentages and splits are computed
// here, never in floating point; a value read from a FLOAT column is rounded
// to the cent on the way in.
//
// Every operation is checked: a figure that does not fit (a barcode read into
// a quantity field, a price typed with too many digits) or a value that is
// not a number throws MoneyOverflow, whose message the windows show; it never
// wraps around into another figure.
#include <QString>
#include <cmath>
#include <compare>
#include <cstdint>
#include <stdexcept>

// A money figure that cannot be held, or a value that is not a number.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error(UserMessage().toStdString()) {}
    // The Portuguese sentence for the user (what() holds it in UTF-8).
    static QString UserMessage() {
        return QStringLiteral("Valor fora do limite: confira a quantidade e o valor digitados.");
    }
    QString userMessage() const { return UserMessage(); }
};

class Money {
public:
    // The largest figure held: one trillion reais minus a centavo (far above
    // any sale, far below where the arithmetic stops being exact).
    static constexpr std::int64_t kMaxCents = 99'999'999'999'999LL;

    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t c) {
        if (c > kMaxCents || c < -kMaxCents)
            throw MoneyOverflow();
        Money m;
        m.cents_ = c;
        return m;
    }
    // Rounds half away from zero to the cent. NaN, infinities and figures
    // beyond the range throw MoneyOverflow.
    static Money fromDouble(double v) {
        if (!std::isfinite(v))
            throw MoneyOverflow();
        const double c = std::round(v * 100.0);
        if (c > static_cast<double>(kMaxCents) || c < -static_cast<double>(kMaxCents))
            throw MoneyOverflow();
        return fromCents(static_cast<std::int64_t>(c));
    }
    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    bool isZero() const { return cents_ == 0; }

    Money operator+(Money o) const { return fromCents(Add(cents_, o.cents_)); }
    Money operator-(Money o) const { return fromCents(Add(cents_, -o.cents_)); }
    Money operator-() const { return fromCents(-cents_); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // Multiplies by a quantity (three decimals kept), rounding half away from zero.
    Money times(double quantity) const {
        if (!std::isfinite(quantity))
            throw MoneyOverflow();
        const double ql = std::round(quantity * 1000.0);
        if (ql > 9.0e15 || ql < -9.0e15)
            throw MoneyOverflow();
        const auto q = static_cast<std::int64_t>(ql);
        std::int64_t p = 0;
        if (__builtin_mul_overflow(cents_, q, &p))
            throw MoneyOverflow();
        const std::int64_t r = (p >= 0 ? p + 500 : p - 500) / 1000;
        return fromCents(r);
    }
    // Percentage (e.g. 10 for 10 %), rounding half away from zero.
    Money percent(double pct) const {
        if (!std::isfinite(pct))
            throw MoneyOverflow();
        const double v = std::round(static_cast<double>(cents_) * pct / 100.0);
        if (!std::isfinite(v) || v > static_cast<double>(kMaxCents) || v < -static_cast<double>(kMaxCents))
            throw MoneyOverflow();
        return fromCents(static_cast<std::int64_t>(v));
    }
    auto operator<=>(const Money &) const = default;

    // "1234,50": comma decimal, no thousands separator, always two decimals.
    QString text() const {
        const std::int64_t a = cents_ < 0 ? -cents_ : cents_;
        return QStringLiteral("%1%2,%3")
            .arg(cents_ < 0 ? QStringLiteral("-") : QString())
            .arg(a / 100)
            .arg(a % 100, 2, 10, QLatin1Char('0'));
    }

private:
    static std::int64_t Add(std::int64_t a, std::int64_t b) {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            throw MoneyOverflow();
        return r;
    }
    std::int64_t cents_ = 0;
};

// The ranges a typed quantity, price or amount must keep before it enters a
// money rule. A barcode read into a quantity field, or a price typed with
// too many digits, is refused with the message instead of being stored.
namespace figures {

constexpr double kMaxQuantity = 99999.999;   // an item line's quantity
constexpr double kMaxPrice = 999999.99;      // an item's unit price
constexpr double kMaxAmount = 99999999.99;   // a payment, service, discount or cover typed

// Empty when the quantity may be sold: more than 0 (at least 0,001) and at
// most 99999,999; otherwise the message for the user.
inline QString QuantityRefusal(double quantity) {
    if (!std::isfinite(quantity) || std::round(quantity * 1000.0) < 1.0 || quantity > kMaxQuantity)
        return QStringLiteral(" Quantidade inválida: informe de 0,001 a 99999,999   ");
    return QString();
}
// Empty when the unit price is from 0 to 999999,99; otherwise the message.
inline QString PriceRefusal(double price) {
    if (!std::isfinite(price) || price < 0 || price > kMaxPrice)
        return QStringLiteral(" Preço inválido: informe de 0,00 a 999999,99   ");
    return QString();
}
// True when a typed amount is a number from -99999999,99 to 99999999,99.
inline bool AmountFits(double amount) { return std::isfinite(amount) && std::fabs(amount) <= kMaxAmount; }
// A typed amount above the largest the program takes (a figure, unlike
// one that is no number, which each window reads its own way).
inline bool AmountTooLarge(double amount) { return !std::isnan(amount) && amount > kMaxAmount; }
// The message for it, naming the field it was typed in.
inline QString AmountTooLargeMessage(const QString &field) {
    return QStringLiteral("Valor muito alto em \"%1\": o maior valor aceito é 99999999,99.").arg(field);
}

} // namespace figures
