// Barcode price labels: rows for the copies and labels-per-row choices, the
// sheet geometry with and without etiqueta1.INI and after the adjust window
// saved it, and the barcode kind of a code.
#include "reports/LabelSheet.h"
#include "support/TempRoot.h"
#include "ReportFixture.h"
#include "reports/UnitEtiqueta.h"
#include "support/WindowDriver.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QSet>
#include <QTest>

#include <QFile>
#include <zbar.h>

using namespace zbar;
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

// What zbar reads in a picture: "<kind>:<data>" of each symbol found.
QStringList Decode(const QImage &picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray rows;
    for (int y = 0; y < grey.height(); ++y)
        rows.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    zbar_image_set_data(image, rows.constData(), unsigned(rows.size()), nullptr);
    QStringList found;
    if (zbar_scan_image(scanner, image) > 0)
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
            found << QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))) + ":" +
                         QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

TEST(LabelSheetTest, SheetLayoutFollowsTheAdjustedColumns) {
    LabelGeometry g;
    g.left = {20, 200, 380, 560};  // adjusted: barcodes move with the texts
    g.topMarginMm = 9;
    auto products = Products(5);
    products[0].code = QStringLiteral("7891234567895");
    const double mmPerPx = 25.4 / 96.0;
    for (int perRow : {1, 2, 4}) {
        SCOPED_TRACE(perRow);
        int failed = -1;
        const std::vector<PrintedLabelRow> rows =
            PrintRows(LabelRows(products, 1, perRow), QStringLiteral("CANTINA BOA MESA LTDA ME"), &failed);
        EXPECT_EQ(failed, 0);
        const report::Layout layout = LabelSheetForm(g, true).layout(rows);
        int pictures = 0, companies = 0;
        QSet<int> lefts;
        for (const report::Page &page : layout.pages)
            for (const report::PlacedBand &band : page.bands)
                for (const report::Placed &p : band.items) {
                    if (p.kind == report::Item::Kind::Picture && !p.picture().isNull()) {
                        ++pictures;
                        lefts.insert(qRound((p.rect.left() - 10) / mmPerPx));
                    }
                    if (p.kind == report::Item::Kind::Text && p.text == QStringLiteral("CANTINA BOA MESA LTD"))
                        ++companies;
                }
        EXPECT_EQ(pictures, 20);   // "04 de cada": four of each of five products
        EXPECT_EQ(companies, 20);  // empty columns print nothing
        QSet<int> expected;
        for (int j = 0; j < perRow; ++j)
            expected.insert(g.left[j]);
        EXPECT_EQ(lefts, expected);
        if (perRow == 4) {
            const report::Placed *first = nullptr;
            for (const report::Placed &p : layout.pages[0].bands[0].items)
                if (p.kind == report::Item::Kind::Picture && !first)
                    first = &p;
            ASSERT_NE(first, nullptr);
            EXPECT_NEAR(first->rect.top(), 9 + 48 * mmPerPx, 0.01);
            EXPECT_EQ(Decode(first->picture()), QStringList{"EAN-13:7891234567895"});
        }
    }
    // A six-digit code prints Code 39 of its digits.
    EXPECT_EQ(Decode(LabelBarcode(QStringLiteral("000123"))), QStringList{"CODE-39:000123"});
}

// The label's barcode is chosen without drawing it, as LabelBarcode draws
// it; a sheet is laid out without drawing a code, and its codes are drawn
// once each when a page is painted.
TEST(LabelSheetTest, BarsChosenWithoutDrawingThem) {
    struct Case {
        QString code;
        const char *read;  // what the drawn bars read, empty: no barcode
    };
    const Case cases[] = {
        {"7891234567895", "EAN-13:7891234567895"},
        {" 7891234567895 ", "EAN-13:7891234567895"},
        {"7891234567890", "CODE-39:7891234567890"},  // a wrong check digit: Code 39
        {"000123", "CODE-39:000123"},
        {"PROD 42", "CODE-39:PROD 42"},
        {QString(35, u'9'), ""},                      // filled below: the widest that fits
        {QString(36, u'9'), ""},
        {"A*B", ""},
        {QStringLiteral("preço"), ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        QString why, drawnWhy;
        const report::BarcodePicture bars = LabelBars(c.code, &why);
        const QImage drawn = LabelBarcode(c.code, &drawnWhy);
        EXPECT_EQ(bars.isNull(), drawn.isNull());
        EXPECT_EQ(why.isEmpty(), !bars.isNull()) << why.toStdString();
        if (c.code.size() == 35) {
            EXPECT_EQ(Decode(bars.image()), QStringList{"CODE-39:" + c.code});
        } else if (*c.read) {
            EXPECT_EQ(Decode(bars.image()), QStringList{QString::fromLatin1(c.read)});
        } else {
            EXPECT_TRUE(bars.isNull());
        }
        if (!bars.isNull()) {
            EXPECT_EQ(bars.image(), drawn);
        }
    }

    auto products = Products(3);
    products[0].code = QStringLiteral("7891234567895");
    products[1].code = QStringLiteral("A*B");
    const quint64 before = report::BarcodesEncoded();
    int failed = -1;
    QString first;
    const std::vector<PrintedLabelRow> rows =
        PrintRows(LabelRows(products, 1, 4), QStringLiteral("CANTINA BOA MESA"), &failed, &first);
    const report::Layout layout = LabelSheetForm(LabelGeometry(), true).layout(rows);
    EXPECT_EQ(report::BarcodesEncoded(), before);
    EXPECT_EQ(failed, 4);  // "04 de cada" of the one code neither symbology takes
    EXPECT_TRUE(first.contains(QStringLiteral("A*B"))) << first.toStdString();
    ASSERT_EQ(layout.pageCount(), 1);
    const QImage page = report::RenderPage(layout, 0, 12);
    EXPECT_EQ(report::BarcodesEncoded() - before, 2u);  // eight labels, two codes drawn
    report::RenderPage(layout, 0, 4);
    EXPECT_EQ(report::BarcodesEncoded() - before, 2u);
    const QStringList read = Decode(page);
    EXPECT_TRUE(read.contains("EAN-13:7891234567895")) << read.join(u' ').toStdString();
}

class LabelWindowTest : public reporttest::ReportTest {};

TEST_F(LabelWindowTest, WindowChoicesAndAdjustWindow) {
    const char *codes[] = {"000007", "000003", "000005", "000009"};
    int id = 1;
    for (const char *code : codes)
        db.exec("insert into produtos (id, codigo, nome, valor) values (?, ?, ?, ?)",
                {id++, QString::fromLatin1(code), QStringLiteral("PRODUTO COM UM NOME BEM MAIS LONGO"), 12.5});
    TFormEtiqueta form;
    EXPECT_EQ(form.Edit1->text(), "000003");
    EXPECT_EQ(form.Edit2->text(), "000009");
    EXPECT_EQ(form.Edit3->text(), "CANTINA BOA MESA");
    // A code typed short is written out whole as the field is left.
    ASSERT_TRUE(support::ShowActive(&form));
    support::Retype(form.Edit1, QStringLiteral("5"));
    QTest::keyClick(form.Edit1, Qt::Key_Tab);
    EXPECT_EQ(form.Edit1->text(), "000005");
    form.Edit2->setText("000007");
    form.RadioGroup1->button(1)->click();  // 2 p/linha
    const std::vector<PrintedLabelRow> rows = form.SheetRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name1, "PRODUTO COM UM NOME BEM M");  // 25 characters kept
    EXPECT_EQ(rows[0].codePrice1, "000005 12,50");  // the price as every amount: "0.00" with the comma
    EXPECT_EQ(rows[0].codePrice2, "000007 12,50");
    EXPECT_TRUE(rows[0].name3.isEmpty());
    EXPECT_TRUE(rows[0].bars3.isNull());

    // The adjust window: defaults, then a saved value the sheet reads.
    TFormAjuEti1 adjust;
    EXPECT_EQ(adjust.Edits[0]->text(), "71");
    adjust.Edits[1]->setText("12");
    adjust.BitBtn1->click();
    EXPECT_EQ(ReadLabelGeometry().left[0], 12);
    EXPECT_EQ(ReadLabelGeometry().fontSize, 7);
    TFormAjuEti1 again;
    EXPECT_EQ(again.Edits[1]->text(), "12");
    again.BitBtn3->click();
    EXPECT_EQ(again.Edits[1]->text(), "8");
}

} // namespace
