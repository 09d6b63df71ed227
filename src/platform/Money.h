#pragma once
// Money held as whole centavos. Totals, percentages and splits are computed
// here, never in floating point; a value read from a FLOAT column is rounded
// to the cent on the way in.
#include <QString>
#include <cmath>
#include <compare>
#include <cstdint>

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t c) { Money m; m.cents_ = c; return m; }
    // Rounds half away from zero to the cent.
    static Money fromDouble(double v) {
        return fromCents(static_cast<std::int64_t>(std::llround(v * 100.0)));
    }
    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    bool isZero() const { return cents_ == 0; }

    Money operator+(Money o) const { return fromCents(cents_ + o.cents_); }
    Money operator-(Money o) const { return fromCents(cents_ - o.cents_); }
    Money operator-() const { return fromCents(-cents_); }
    Money &operator+=(Money o) { cents_ += o.cents_; return *this; }
    Money &operator-=(Money o) { cents_ -= o.cents_; return *this; }
    // Multiplies by a quantity (three decimals kept), rounding half away from zero.
    Money times(double quantity) const {
        const auto q = static_cast<std::int64_t>(std::llround(quantity * 1000.0));
        const std::int64_t p = cents_ * q;
        const std::int64_t r = (p >= 0 ? p + 500 : p - 500) / 1000;
        return fromCents(r);
    }
    // Percentage (e.g. 10 for 10 %), rounding half away from zero.
    Money percent(double pct) const {
        return fromCents(static_cast<std::int64_t>(std::llround(static_cast<double>(cents_) * pct / 100.0)));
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
    std::int64_t cents_ = 0;
};
