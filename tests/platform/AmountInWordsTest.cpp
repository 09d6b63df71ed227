/*
 * Checks that AmountInWords spells a Money amount as Portuguese reais and centavos, including zero
 * and a negative amount written without its sign, and that WrapWords breaks a text at blanks into
 * lines no wider than a given width.
 */
#include "platform/AmountInWords.h"

#include <gtest/gtest.h>

TEST(AmountInWords, WritesReaisAndCentavosAsPortugueseDoes) {
    const struct {
        std::int64_t cents;
        const char *words;
    } cases[] = {
        {1, "um Centavo"},
        {100, "um Real"},
        {101, "um Real e um Centavo"},
        {200, "dois Reais"},
        {1050, "dez Reais e cinquenta Centavos"},
        {10000, "cem Reais"},
        {10100, "cento e um Reais"},
        {100000, "mil Reais"},
        {100100, "mil e um Reais"},
        {2134567, "vinte e um mil trezentos e quarenta e cinco Reais e sessenta e sete Centavos"},
        {100000000, "um milhão de Reais"},
        {250000010, "dois milhões e quinhentos mil Reais e dez Centavos"},
        // further joins and forms
        {0, "zero Reais"},
        {110000, "mil e cem Reais"},
        {123000, "mil duzentos e trinta Reais"},
        {1411500, "quatorze mil cento e quinze Reais"},
        {100100000, "um milhão e mil Reais"},
        {300000000000, "três bilhões de Reais"},
        {-1250, "doze Reais e cinquenta Centavos"},
    };
    // The streamed cents name the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(AmountInWords(Money::fromCents(c.cents)), QString::fromUtf8(c.words)) << c.cents;
}

TEST(AmountInWords, WrapsAtBlanksWithinTheWidth) {
    // The parentheses are joined to the first and last words, so they count toward the width.
    const QString text = QStringLiteral("(") + AmountInWords(Money::fromCents(2134567)) + QStringLiteral(")");
    const QStringList lines = WrapWords(text, 38);
    // The first line is exactly 38 characters, so a line that reaches the width is kept whole.
    EXPECT_EQ(lines, QStringList({QStringLiteral("(vinte e um mil trezentos e quarenta e"),
                                  QStringLiteral("cinco Reais e sessenta e sete"), QStringLiteral("Centavos)")}));
    for (const QString &l : lines)
        EXPECT_LE(l.size(), 38);
    // A word longer than the width is cut into pieces of that width; "ij xy" would be 5
    // characters, so "xy" starts a new line.
    EXPECT_EQ(WrapWords(QStringLiteral("abcdefghij xy"), 4),
              QStringList({QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij"), QStringLiteral("xy")}));
    EXPECT_TRUE(WrapWords(QString(), 38).isEmpty());
}
