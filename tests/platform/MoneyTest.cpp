// Money: the rounding of products and percentages, on both sides of zero,
// and figures that do not fit (or are not numbers) refused instead of
// wrapping into another figure.
#include "platform/Money.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <limits>

namespace {

// Every helper call goes through Money::fromCents, so it throws MoneyOverflow for counts beyond
// Money::kMaxCents, as the check on the int64 maximum below shows.
Money C(std::int64_t cents) { return Money::fromCents(cents); }

} // namespace

// Ties go away from zero on either sign: 5 × 0,5 is 2,5 centavos and gives 3, while -5 × 0,5 gives
// -3; 1 × 0,499 is 0,499 and gives 0.
TEST(MoneyTest, ProductsAndPercentagesRoundHalfAwayFromZero) {
    const struct {
        std::int64_t cents;
        double quantity;
        std::int64_t product;
    } products[] = {
        {5, 0.5, 3},          // 2,5 centavos
        {-5, 0.5, -3},
        {5, -0.5, -3},
        {-5, -0.5, 3},
        {1, 0.499, 0},
        {-1, 0.499, 0},
        {-1, 0.5, -1},
        {2500, 1.5, 3750},
        {-333, 3, -999},
        {-1999, 0.125, -250},   // -249,875
        {1999, 0.125, 250},
        {2500, 0.001, 3},       // 2,5 centavos
        {2500, -0.001, -3},
    };
    for (const auto &p : products) {
        // Each failure is labelled with its case, because the table runs as one test.
        SCOPED_TRACE(testing::Message() << p.cents << " x " << p.quantity);
        EXPECT_EQ(C(p.cents).times(p.quantity).cents(), p.product);
    }
    // A percentage is cents × pct / 100, rounded the same way: 1005 at 10 is 100,5 and gives 101;
    // 12345 at 12,5 is 1543,125 and gives 1543.
    const struct {
        std::int64_t cents;
        double pct;
        std::int64_t result;
    } percents[] = {
        {1005, 10, 101},       // 100,5
        {-1005, 10, -101},
        {333, 15, 50},         // 49,95
        {9999, 10, 1000},      // 999,9
        {1994, 10, 199},       // 199,4
        {12345, 12.5, 1543},   // 1543,125
        {5, 10, 1},            // 0,5
        {4, 10, 0},
        {100, 0, 0},
    };
    for (const auto &p : percents) {
        SCOPED_TRACE(testing::Message() << p.cents << " x " << p.pct << "%");
        EXPECT_EQ(C(p.cents).percent(p.pct).cents(), p.result);
    }
    EXPECT_EQ(Money::fromDouble(-0.005).cents(), -1);
    EXPECT_EQ(Money::fromDouble(0.005).cents(), 1);
    // The double nearest 2.675 lies just below it, yet 268 is expected, so the conversion must
    // treat it as the half-cent tie.
    EXPECT_EQ(Money::fromDouble(2.675).cents(), 268);
}

TEST(MoneyTest, FiguresThatDoNotFitAreRefusedNotWrapped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The barcode read into a quantity: 7891234567890 x 25,00.
    EXPECT_THROW((void)C(2500).times(7891234567890.0), MoneyOverflow);
    EXPECT_THROW((void)C(-2500).times(7891234567890.0), MoneyOverflow);
    for (double q : {nan, inf, -inf, 1e300}) {
        SCOPED_TRACE(q);
        EXPECT_THROW((void)C(100).times(q), MoneyOverflow);
        EXPECT_THROW((void)C(100).percent(q), MoneyOverflow);
    }
    // 1e12 reais is 1e14 cents, one past the largest accepted 999999999999,99.
    for (double v : {nan, inf, -inf, 1e12, -1e12, 9.22e15, -9.22e16}) {
        SCOPED_TRACE(v);
        EXPECT_THROW((void)Money::fromDouble(v), MoneyOverflow);
    }
    const Money top = C(Money::kMaxCents);
    EXPECT_THROW((void)(top + C(1)), MoneyOverflow);
    EXPECT_THROW((void)(-top - C(1)), MoneyOverflow);
    EXPECT_THROW((void)C(std::numeric_limits<std::int64_t>::max()), MoneyOverflow);
    EXPECT_THROW((void)top.times(2), MoneyOverflow);
    EXPECT_THROW((void)top.percent(101), MoneyOverflow);
    Money sum = top;
    // A failing += must not change its operand; the next check proves sum still equals top.
    EXPECT_THROW(sum += C(1), MoneyOverflow);
    EXPECT_EQ(sum, top);  // left as it was
    // The largest line a field allows still fits, with room for a tab of them.
    const Money line = Money::fromDouble(999999.99).times(99999.999);
    EXPECT_EQ(line.cents(), 9999999800000LL);  // 99999999 x 99999999 / 1000
    EXPECT_NO_THROW((void)(line + line + line));
    EXPECT_EQ(Money::fromDouble(999999999999.99).cents(), Money::kMaxCents);
    // The message the windows show.
    try {
        (void)Money::fromDouble(nan);
    } catch (const MoneyOverflow &e) {
        // what() carries the UTF-8 form of the same text the windows show.
        EXPECT_EQ(QString::fromUtf8(e.what()), MoneyOverflow::UserMessage());
        EXPECT_TRUE(e.userMessage().startsWith("Valor fora do limite"));
    }
}

// A quantity must lie in 0,001..99999,999, so 0 and 0,0004 are refused; a price in 0..999999,99;
// an amount may be negative but must stay finite and within the Money range.
TEST(MoneyTest, TheRangesOfTypedFigures) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        bool quantity, price, amount;  // accepted as each
    } cases[] = {
        {0, false, true, true},
        {-1, false, false, true},
        {0.001, true, true, true},
        {0.0004, false, true, true},
        {99999.999, true, true, true},
        {100000, false, true, true},
        {999999.99, false, true, true},
        {1000000, false, false, true},
        {7891234567890.0, false, false, false},
        {1e12, false, false, false},
        {nan, false, false, false},
        {inf, false, false, false},
        {-inf, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // An empty refusal text means the value is accepted.
        EXPECT_EQ(figures::QuantityRefusal(c.value).isEmpty(), c.quantity);
        EXPECT_EQ(figures::PriceRefusal(c.value).isEmpty(), c.price);
        EXPECT_EQ(figures::AmountFits(c.value), c.amount);
    }
}
