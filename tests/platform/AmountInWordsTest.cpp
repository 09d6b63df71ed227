#include "platform/AmountInWords.h"

#include <gtest/gtest.h>

TEST(AmountInWords, WritesReaisAndCentavosAsPortugueseDoes) {
    const struct {
        std::int64_t cents;
        const char *words;
    } cases[] = {
        {1, "um centavo"},
        {100, "um real"},
        {101, "um real e um centavo"},
        {200, "dois reais"},
        {1050, "dez reais e cinquenta centavos"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {100000, "mil reais"},
        {100100, "mil e um reais"},
        {2134567, "vinte e um mil trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        {100000000, "um milhão de reais"},
        {250000010, "dois milhões e quinhentos mil reais e dez centavos"},
        // further joins and forms
        {0, "zero reais"},
        {110000, "mil e cem reais"},
        {123000, "mil duzentos e trinta reais"},
        {1411500, "quatorze mil cento e quinze reais"},
        {100100000, "um milhão e mil reais"},
        {300000000000, "três bilhões de reais"},
        {-1250, "doze reais e cinquenta centavos"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountInWords(Money::fromCents(c.cents)), QString::fromUtf8(c.words)) << c.cents;
}

TEST(AmountInWords, WrapsAtBlanksWithinTheWidth) {
    const QString text = QStringLiteral("(") + AmountInWords(Money::fromCents(2134567)) + QStringLiteral(")");
    const QStringList lines = WrapWords(text, 38);
    EXPECT_EQ(lines, QStringList({QStringLiteral("(vinte e um mil trezentos e quarenta e"),
                                  QStringLiteral("cinco reais e sessenta e sete"), QStringLiteral("centavos)")}));
    for (const QString &l : lines)
        EXPECT_LE(l.size(), 38);
    EXPECT_EQ(WrapWords(QStringLiteral("abcdefghij xy"), 4),
              QStringList({QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij"), QStringLiteral("xy")}));
    EXPECT_TRUE(WrapWords(QString(), 38).isEmpty());
}
