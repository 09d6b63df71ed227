// Barcode price labels: rows for the copies and labels-per-row choices, the
// sheet geometry with and without etiqueta1.INI and after the adjust window
// saved it, and the barcode kind of a code.
#include "reports/LabelSheet.h"
#include "support/TempRoot.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace reports;

namespace {

std::vector<LabelProduct> Products(int n) {
    std::vector<LabelProduct> p;
    for (int i = 1; i <= n; ++i)
        p.push_back({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i),
                     QStringLiteral("%1.00").arg(i)});
    return p;
}

// Each row as the product numbers of its columns, "-" for an empty column.
QStringList Shape(const std::vector<LabelRow> &rows) {
    QStringList out;
    for (const LabelRow &r : rows) {
        QString s;
        for (const auto &l : r)
            s += l ? QString::number(l->code.toInt()) : QStringLiteral("-");
        out << s;
    }
    return out;
}

TEST(LabelSheetTest, RowsForCopiesAndLabelsPerRow) {
    struct Case {
        int products, copiesItem, perRow;
        QStringList shape;
    };
    const Case cases[] = {
        {5, 0, 4, {"1234", "5555"}},
        {5, 0, 2, {"12--", "34--", "55--"}},
        {5, 0, 1, {"1---", "2---", "3---", "4---", "5---"}},
        {1, 2, 4, {"1111", "1111"}},                    // "08 de cada"
        {2, 1, 1, {"1---", "1---", "1---", "1---", "2---", "2---", "2---", "2---"}},  // four of each
        {2, 1, 3, {"111-", "1---", "222-", "2---"}},
        {0, 0, 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.products << " products, item " << c.copiesItem << ", " << c.perRow);
        EXPECT_EQ(Shape(LabelRows(Products(c.products), c.copiesItem, c.perRow)), c.shape);
    }
    // Every "NN de cada" prints NN labels of each product, whatever the row.
    const QStringList items = CopiesItems();
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items.first(), "01 de cada");
    EXPECT_EQ(items.last(), "60 de cada");
    for (int k = 1; k < items.size(); ++k)
        for (int perRow = 1; perRow <= 4; ++perRow) {
            int labels = 0;
            for (const LabelRow &r : LabelRows(Products(3), k, perRow))
                for (const auto &l : r)
                    labels += l ? 1 : 0;
            EXPECT_EQ(labels, 3 * items[k].left(2).toInt()) << items[k].toStdString() << " " << perRow;
        }
}

TEST(LabelSheetTest, GeometryFileDefaultsFallbacksAndAdjust) {
    TempRoot root;
    const QString path = LabelGeometryPath();

    // No file: the sheet the labels were designed for.
    LabelGeometry g = ReadLabelGeometry(path);
    EXPECT_EQ(g.rowHeight, 71);
    EXPECT_EQ(g.left, (std::array<int, 4>{8, 184, 360, 536}));
    EXPECT_EQ(g.topMarginMm, 7);
    EXPECT_EQ(g.fontSize, 7);
    EXPECT_EQ(AdjustTexts(path), DefaultAdjustTexts());

    // A file with bad and missing lines: those lines take their fallbacks.
    root.writeBytes("rizav/etiqueta1.INI", "80\r\nx\r\n200\r\n\r\n540\r\n9\r\n");
    g = ReadLabelGeometry(path);
    EXPECT_EQ(g.rowHeight, 80);
    EXPECT_EQ(g.left, (std::array<int, 4>{30, 200, 385, 540}));
    EXPECT_EQ(g.topMarginMm, 9);
    EXPECT_EQ(g.fontSize, 6);

    // The adjust window saving its defaults over no file keeps font 7.
    QFile::remove(path);
    QString error;
    ASSERT_TRUE(SaveAdjustTexts({" 71", "8", "184", "360", "536", "7 "}, path, &error)) << error.toStdString();
    EXPECT_EQ(root.readBytes("rizav/etiqueta1.INI"), QByteArray("71\r\n8\r\n184\r\n360\r\n536\r\n7\r\n16\r\n7\r\n"));
    g = ReadLabelGeometry(path);
    EXPECT_EQ(g.rowHeight, 71);
    EXPECT_EQ(g.left, (std::array<int, 4>{8, 184, 360, 536}));
    EXPECT_EQ(g.fontSize, 7);
    EXPECT_EQ(AdjustTexts(path), DefaultAdjustTexts());
}

TEST(LabelSheetTest, BarcodeKindOfACode) {
    EXPECT_EQ(LabelSymbology("7891234567895"), report::Symbology::Ean13);
    EXPECT_EQ(LabelSymbology(" 7891234567895 "), report::Symbology::Ean13);
    EXPECT_EQ(LabelSymbology("000123"), report::Symbology::Code39);
    EXPECT_EQ(LabelSymbology("789123456789A"), report::Symbology::Code39);
    EXPECT_EQ(LabelSymbology("78912345678950"), report::Symbology::Code39);
}

} // namespace
