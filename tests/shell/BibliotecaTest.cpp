/*
 * Tests of the shell's text helpers, each a table of inputs and the exact text expected. They pin
 * the fixed widths and caps of the padding and receipt layouts, the SQL literal forms, the date,
 * number and time readers, the accent cleaning and the rights bit test. Bad input is expected to
 * throw ConversionError, or to give "N", 0 or -1, depending on the helper.
 */
#include "shell/UnitBiblioteca.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The blanks every expected padding below is built from.
QString Blanks(int n) { return QString(n, u' '); }
}

TEST(Biblioteca, PaddingAndRepetition) {
    struct Pad { const char *mask; int width; double value; QString expected; };
    // The number is formatted by its mask with a comma decimal, then blanks bring it to the width:
    // "12,50" is 5 long, so width 8 adds 3. Width 30 would need 25 blanks but gets 19, and a width
    // under the length adds none.
    const Pad pads[] = {
        {"0.00", 8, 12.5, Blanks(3) + "12,50"},
        {"0.00", 30, 12.5, Blanks(19) + "12,50"},  // at most 19 blanks
        {"0.00", 3, 12.5, "12,50"},                // never cut
        {"00000", 7, 15, Blanks(2) + "00015"},
        {"0.00", -5, 1, "1,00"},
    };
    for (const Pad &p : pads)
        EXPECT_EQ(PadLeftNumber(p.mask, p.width, p.value), p.expected) << p.mask << " " << p.width;

    const QString forty = QString("0123456789").repeated(4);
    // PadRight cuts text longer than the width. For "ab" at 200, 198 blanks are asked for but only
    // 150 are added.
    EXPECT_EQ(PadRight(forty, 34), forty.left(34));
    EXPECT_EQ(PadRight("", 10), Blanks(10));
    EXPECT_EQ(PadRight("ab", 5), "ab   ");
    EXPECT_EQ(PadRight("ab", 200), "ab" + Blanks(150));  // at most 150 blanks
    EXPECT_EQ(PadRight("ab", 0), "");
    EXPECT_EQ(PadRight("ab", -3), "");

    EXPECT_EQ(RepeatChar("-", 3), "---");
    EXPECT_EQ(RepeatChar("ab", 2), "abab");
    EXPECT_EQ(RepeatChar("=", 0), "");
    EXPECT_EQ(RepeatChar("=", -2), "");
}

TEST(Biblioteca, ReceiptLinesAreThirtySixColumns) {
    // Both parts are trimmed and the label is padded to 36 - 2 - value length, which is 29 for
    // "12,50". A 40-character value leaves no label column and is not cut, so that line is 42
    // long.
    EXPECT_EQ(ReceiptValueLine(" Total ", " 12,50 "), "Total" + Blanks(24) + "  12,50");
    EXPECT_EQ(ReceiptValueLine(QString(40, u'A'), "1,00"), QString(30, u'A') + "  1,00");
    EXPECT_EQ(ReceiptValueLine("Total", QString(40, u'9')), "  " + QString(40, u'9'));

    struct Item { const char *quantity; QString tail; };
    // The quantity drops trailing zeros ("2,000" to "2") and the price gains two decimals ("4" to
    // "4,00"). The price sits right-aligned in 7 columns and the total in 8, so the name column is
    // 34 - quantity length - 15, e.g. 16 for "1,5".
    const Item items[] = {
        {"1,5", "1,5   4,00    6,00"},
        {"2,000", "2   4,00    6,00"},
        {" 0,125 ", "0,125   4,00    6,00"},
    };
    for (const Item &i : items) {
        const QString line = ReceiptItemLine(" Coca-Cola ", i.quantity, "4", "6,00");
        EXPECT_EQ(line, PadRight("Coca-Cola", 34 - int(i.tail.size())) + "  " + i.tail) << i.quantity;
        EXPECT_EQ(line.size(), 36) << i.quantity;
    }
    // With a quantity of "1" the name gets 18 columns, and a price and total that fill their
    // columns run together.
    EXPECT_EQ(ReceiptItemLine(QString(40, u'X'), "1", "1234,5", "12345,67"),
              QString(18, u'X') + "  1" + "1234,50" + "12345,67");
    EXPECT_THROW(ReceiptItemLine("X", "1", "4.00", "4,00"), ConversionError);
    EXPECT_THROW(ReceiptItemLine("X", "um", "4,00", "4,00"), ConversionError);

    // The third argument is not read, even when it is not a number.
    EXPECT_EQ(ReceiptItemTotalLine("Suco", "2", "abc", "10"), PadRight("Suco", 25) + "  2   10,00");
    // The fourth argument is read: "dez" throws. "10" gives "10,00" in 8 columns after "  2", and
    // "Suco" is padded to 25, so the line is 36 long.
    EXPECT_THROW(ReceiptItemTotalLine("Suco", "2", "", "dez"), ConversionError);
}

TEST(Biblioteca, AnalyticAndQuantityPriceLines) {
    const QString name = "Pizza" + Blanks(17);  // name column of 30 - length("2  30,00")
    // A whole code is shown zero-padded to five digits, followed by a blank.
    EXPECT_EQ(AnalyticItemLine("Pizza", "15", "2", "30,00"), "00015 " + name + "  2  30,00");
    // The added-item marker omits the value but keeps the name column as short.
    EXPECT_EQ(AnalyticItemLine("Pizza", "04321", "2", "30,00"), "ADIC  " + name + "  2");
    EXPECT_EQ(AnalyticItemLine("Pizza", " 4321 ", " 2 ", " 30,00 "), "ADIC  " + name + "  2");
    // A fractional code is shown with three decimals.
    EXPECT_EQ(AnalyticItemLine("Pizza", "1,5", "2", "30,00"), "1,500 " + name + "  2  30,00");
    // The name column is 30 - length("1  5,00"), which is 23.
    EXPECT_EQ(AnalyticItemLine(QString(40, u'N'), "7", "1", "5,00"),
              "00007 " + QString(23, u'N') + "  1  5,00");
    EXPECT_THROW(AnalyticItemLine("Pizza", "A15", "2", "30,00"), ConversionError);

    struct Line { const char *name; const char *quantity; const char *price; const char *total;
                  QString expected; };
    const Line lines[] = {
        {"Coca", "2", "5,00", "10,00", "Coca" + Blanks(20) + "  2x5,00=10,00"},
        {"Coca", "1,25", "5,00", "6,25", "Coca" + Blanks(19) + "  1,3x5,00=6,25"},
        {"Coca", "3,0", " 5,00 ", " 15,00 ", "Coca" + Blanks(20) + "  3x5,00=15,00"},
        {"Chopp Artesanal de Trigo 500 ml gelado", "1", "25,90", "25,90",
         "Chopp Artesanal de Trig" + QString("  1x25,90=25,90")},
    };
    for (const Line &l : lines) {
        const QString out = QuantityPriceLine(l.name, l.quantity, l.price, l.total);
        EXPECT_EQ(out, l.expected) << l.name << " " << l.quantity;
        EXPECT_EQ(out.size(), 38) << l.name << " " << l.quantity;
    }
    EXPECT_THROW(QuantityPriceLine("Coca", "2.5", "5,00", "12,50"), ConversionError);
}

TEST(Biblioteca, SqlLiterals) {
    struct Num { double value; const char *expected; };
    // Three decimals with a point. 0.0005 comes out as "0.001", and -0.0001 as "0.000" with no
    // minus sign.
    const Num nums[] = {{-3, "-3.000"}, {1234.5, "1234.500"}, {0.0005, "0.001"}, {-0.0001, "0.000"},
                        {2.675, "2.675"}, {1234567.8915, "1234567.892"}};
    for (const Num &n : nums)
        EXPECT_EQ(SqlNumber(n.value), n.expected) << n.value;

    // Read day first and written month first. A two-digit year becomes 20xx in SqlDate, and
    // SqlDateShort keeps two digits (1999 gives 99).
    EXPECT_EQ(SqlDate("05/03/24"), "'03/05/2024'");
    EXPECT_EQ(SqlDate("5/3/2024"), "'03/05/2024'");
    EXPECT_EQ(SqlDateShort("05/03/24"), "'03/05/24'");
    EXPECT_EQ(SqlDateShort("31/12/1999"), "'12/31/99'");
    for (const char *bad : {"31/02/24", "", "05/03", "2024-03-05"}) {
        EXPECT_THROW(SqlDate(bad), ConversionError) << bad;
        EXPECT_THROW(SqlDateShort(bad), ConversionError) << bad;
    }
}

TEST(Biblioteca, Checks) {
    struct Check { const char *text; const char *date; const char *number; };
    // Numbers take a comma decimal and surrounding blanks, not a point. 29/02/2024 passes as a
    // leap day.
    const Check checks[] = {
        {"12,5", "N", "S"}, {"12.5", "N", "N"}, {"", "N", "N"}, {"abc", "N", "N"},
        {"05/03/24", "S", "N"}, {"31/02/24", "N", "N"}, {" -7 ", "N", "S"}, {"29/02/2024", "S", "N"},
    };
    for (const Check &c : checks) {
        EXPECT_EQ(IsValidDate(c.text), c.date) << c.text;
        EXPECT_EQ(IsValidNumber(c.text), c.number) << c.text;
    }
}

TEST(Biblioteca, DatesAndTimes) {
    // The dates are taken on both sides of the call, so a stamp made across midnight still matches
    // one of them.
    const QDate before = QDate::currentDate();
    const QString stamp = NowStamp("not read");
    const QDate after = QDate::currentDate();
    ASSERT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)").match(stamp).hasMatch()) << stamp.toStdString();
    const QDate stamped = QDate::fromString(stamp.left(10), "dd.MM.yyyy");
    EXPECT_TRUE(stamped == before || stamped == after) << stamp.toStdString();

    const QDate d(2024, 3, 5);
    // 1 is the day, 2 the month and 3 the year; any other part gives -1.
    EXPECT_EQ(DatePart(1, d), 5);
    EXPECT_EQ(DatePart(2, d), 3);
    EXPECT_EQ(DatePart(3, d), 2024);
    EXPECT_EQ(DatePart(0, d), -1);
    EXPECT_EQ(DatePart(4, d), -1);

    struct Minutes { const char *text; int expected; };
    // Two characters of hours, then minutes from the fourth position on. " 1:30" gives 90, "1:30"
    // gives 0 and "01:3" gives 60 + 3. Seconds are ignored, and any unreadable part makes the
    // whole result 0.
    const Minutes minutes[] = {{"01:30", 90}, {"00:00", 0}, {"23:59", 1439}, {"ab:30", 0}, {"01:xx", 0},
                               {"", 0}, {"1:30", 0}, {"01:3", 63}, {" 1:30", 90}, {"01:30:45", 90},
                               {"01", 0}, {"--:--", 0}};
    for (const Minutes &m : minutes)
        EXPECT_EQ(TimeToMinutes(m.text), m.expected) << m.text;

    struct Open { int minutes; const char *expected; };
    // -5 minutes is 0 hours with -5 minutes left over.
    const Open opens[] = {{59, "Aberta a 0 horas e 59 minutos"}, {60, "Aberta a 1 horas e 0 minutos"},
                          {125, "Aberta a 2 horas e 5 minutos"}, {0, "Aberta a 0 horas e 0 minutos"},
                          {-5, "Aberta a 0 horas e -5 minutos"}};
    for (const Open &o : opens)
        EXPECT_EQ(OpenForText(o.minutes), o.expected) << o.minutes;
}

TEST(Biblioteca, CleanTextKeepsLength) {
    struct Clean { const char *text; const char *expected; };
    // One character in, one character out: an apostrophe becomes a period and an accented letter
    // its plain letter.
    const Clean cleans[] = {
        {"D'Ávila ação", "D.Avila acao"},
        {"''", ".."},
        {"àáâãäåçèéêëìíîïñòóôõöùüúÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÜÚÇç",
         "aaaaaaceeeeiiiinooooouuuyAAAAAACEEEEIIIINOOOOOUUUCc"},
        {"ûÛ€ Ýý", "ûÛ€ Ýý"},  // outside the table: unchanged
        {"", ""},
    };
    for (const Clean &c : cleans) {
        const QString in = QString::fromUtf8(c.text);
        EXPECT_EQ(CleanText(in), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(CleanText(in).size(), in.size()) << c.text;
    }
}

TEST(Biblioteca, HasRightIsABitTest) {
    struct Right { int mask; int bit; const char *expected; };
    // "S" only when every bit of the asked value is in the mask: 6 holds 2 but not all of 3. A
    // zero or negative bit, a negative mask or anything above 262143 gives "N".
    const Right rights[] = {
        {32768 + 256, 256, "S"}, {255, 256, "N"}, {6, 3, "N"}, {6, 2, "S"}, {6, 4, "S"}, {6, 1, "N"},
        {1, 1, "S"}, {0, 1, "N"}, {262143, 131072, "S"}, {262143, 1, "S"}, {131071, 131072, "N"},
        {-1, 1, "N"}, {5, 0, "N"}, {5, -1, "N"}, {262143, 262144, "N"},
        {262144, 2, "N"},  // a bit above the 18 grants nothing
    };
    for (const Right &r : rights)
        EXPECT_EQ(HasRight(r.mask, r.bit), r.expected) << r.mask << " " << r.bit;
}
