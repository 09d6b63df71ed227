// The sale writer's pizza arithmetic: the part codes read from a pizza code
// and the stock shares of its parts, which must add up to the pizza sold.
#include "closing/SaleWriter.h"

#include <gtest/gtest.h>
#include <cmath>

using closing::SaleWriter;

namespace {

TEST(SaleWriterTest, PartCodesOfAPizza) {
    const struct {
        const char *code;
        QStringList parts;
    } cases[] = {
        {"/21/22/", {"21", "22", "", ""}},
        {"/000012/000034/000056/", {"000012", "000034", "000056", ""}},
        {"/1/2/3/4/5/", {"1", "2", "3", "4"}},
        // A piece not ended by "/" is no part.
        {"/21/22", {"21", "", "", ""}},
        // A piece longer than 20 characters is skipped, the next one is read.
        {"/123456789012345678901/7/", {"", "", "", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaleWriter::FractionParts(QString::fromLatin1(c.code)), c.parts) << c.code;
}

TEST(SaleWriterTest, SharesAddUpToThePizzaSold) {
    const struct {
        double quant;
        int parts;
        QVector<double> shares;
    } cases[] = {
        {1, 1, {1}},
        {1, 2, {0.5, 0.5}},
        {1, 3, {0.333, 0.334, 0.333}},
        {2, 3, {0.667, 0.666, 0.667}},
        {1, 4, {0.25, 0.25, 0.25, 0.25}},
        {0.5, 3, {0.167, 0.166, 0.167}},
        {1.001, 2, {0.501, 0.5}},
    };
    for (const auto &c : cases) {
        const QVector<double> got = SaleWriter::FractionShares(c.quant, c.parts);
        ASSERT_EQ(got.size(), c.shares.size());
        long long sum = 0;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i], c.shares[i]) << c.quant << " / " << c.parts << " part " << i;
            sum += std::llround(got[i] * 1000);
        }
        EXPECT_EQ(sum, std::llround(c.quant * 1000)) << c.quant << " / " << c.parts;
    }
}

} // namespace
