/*
 * Tests that number and date texts follow Brazilian conventions: a comma before the decimals, a
 * dot between thousands and dates written day first. Masks drive FormatFloat. TryStrToFloat and
 * TryStrToDate report failure by returning false and leave the caller's value alone, while
 * StrToFloat and StrToDate throw ConversionError with a Portuguese message. The last test sets the
 * workstation to English and then restores the locales, so the results must not depend on the
 * process locale.
 */
#include "platform/NumberText.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

TEST(FormatFloat, MasksAndRounding) {
    struct Case { const char *mask; double value; const char *expected; };
    // In these masks, 0 forces a digit, # shows a digit only when it is not zero, a comma turns on
    // grouping with dots, and other text such as " kg" is copied. For example, "#.##" with 0.5
    // leaves out the integer zero and gives ",5".
    const Case cases[] = {
        {"0.00", 12.5, "12,50"},
        {"0.00", 0, "0,00"},
        {"0.00", 2.675, "2,68"},        // rounds the decimal text, not the binary value
        {"0.00", -2.675, "-2,68"},      // half away from zero
        {"0.00", 1.005, "1,01"},
        {"0.00", 0.125, "0,13"},
        {"0.00", 0.1 + 0.2, "0,30"},
        {"0.00", 0.995, "1,00"},        // carry into the integer part
        {"0.00", 999.995, "1000,00"},
        {"0.00", 1234567.891, "1234567,89"},
        {"0.00", -0.004, "0,00"},       // rounds to zero: no sign
        {"0.00", 1e-300, "0,00"},
        {"0.00", 0.005, "0,01"},
        {"0.000", 1234.5, "1234,500"},
        {"0.000", -3, "-3,000"},
        {"0.000", 0.0005, "0,001"},
        {"0.000", 0.0004, "0,000"},
        {"0.###", 2, "2"},
        {"0.###", 1.5, "1,5"},
        {"0.###", 0.1234, "0,123"},
        {"0.###", 2.0004, "2"},
        {"0.###", 1.9996, "2"},
        {"0.#", 2.25, "2,3"},
        {"0.#", 1.15, "1,2"},
        {"0.#", 0.04, "0"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", -0.4, "0"},
        {"0", 1e20, "100000000000000000000"},
        {"00", 7, "07"},
        {"00", 123, "123"},
        {"0000", 15, "0015"},
        {"00000", 15, "00015"},
        {"00000", 4321, "04321"},
        {"00000", -15, "-00015"},
        {"#,##0.00", 1234567.5, "1.234.567,50"},
        {"#,##0.00", 999.5, "999,50"},
        {"#.##", 0.5, ",5"},
        {"0.00 kg", 1.5, "1,50 kg"},
    };
    // The mask and value are streamed so that a failing row can be identified among the cases.
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value), QString::fromUtf8(c.expected))
            << "mask " << c.mask << " value " << c.value;
}

TEST(StrToFloat, ReadsBrazilianNumbers) {
    struct Case { const char *text; double expected; };
    const Case cases[] = {
        {"12,5", 12.5}, {" 12,5 ", 12.5}, {"-3", -3}, {"+3", 3}, {",5", 0.5}, {"5,", 5},
        {"0", 0}, {"1,5E3", 1500}, {"1e-2", 0.01}, {"-0,001", -0.001}, {"1e-400", 0},
        {"0001234,5000", 1234.5},
    };
    for (const Case &c : cases) {
        // The value -1 matches no expected value, so a call that returned true without writing the
        // result would fail the next check.
        double v = -1;
        EXPECT_TRUE(TryStrToFloat(c.text, &v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.text;
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.expected) << c.text;
    }
}

TEST(StrToFloat, RejectsWhatIsNotANumber) {
    const char *bad[] = {"", "   ", "12.5", "1.234,5", "abc", "1,2,3", "12a", "e5", "1e", "1e+",
                         "- 1", "1 2", "1e400", ",", "+", "-", "inf", "nan", "0x10", "1,5 e3"};
    for (const char *text : bad) {
        // The value 7 is checked again after the call, which proves that a refused text leaves the
        // output untouched.
        double v = 7;
        EXPECT_FALSE(TryStrToFloat(text, &v)) << text;
        EXPECT_EQ(v, 7) << text;
        EXPECT_THROW(StrToFloat(text), ConversionError) << text;
    }
    // A null output pointer is accepted, and digits from scripts other than ASCII are refused.
    EXPECT_FALSE(TryStrToFloat(QString::fromUtf8("١٢"), nullptr));  // digits of another script
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const ConversionError &e) {
        // The message quotes the rejected text exactly as it was passed in.
        EXPECT_EQ(e.message(), QString::fromUtf8("'abc' não é um valor numérico válido"));
    }
}

TEST(StrToDate, ReadsDayMonthYear) {
    struct Case { const char *text; QDate expected; };
    const Case cases[] = {
        {"05/03/24", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {" 05/03/24 ", QDate(2024, 3, 5)},
        {"29/02/24", QDate(2024, 2, 29)},
        {"31/12/1999", QDate(1999, 12, 31)},
        {"01/01/1850", QDate(1850, 1, 1)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StrToDate(c.text), c.expected) << c.text;
        QDate d;
        EXPECT_TRUE(TryStrToDate(c.text, &d)) << c.text;
        EXPECT_EQ(d, c.expected) << c.text;
    }
}

// Suppose the current year is 2025: "25" reads as 2025, 74 (2074 % 100) as 2074, and 75 as 1975.
// The window therefore runs from 49 years ahead to 50 years back.
TEST(StrToDate, TwoDigitYearsFallWithinFiftyYearsOfNow) {
    const int now = QDate::currentDate().year();
    struct Case { int twoDigits; int year; };
    const Case cases[] = {{now % 100, now}, {(now + 49) % 100, now + 49}, {(now + 50) % 100, now - 50}};
    for (const Case &c : cases)
        EXPECT_EQ(StrToDate(QString::asprintf("01/01/%02d", c.twoDigits)).year(), c.year) << c.twoDigits;
}

TEST(StrToDate, RejectsWhatIsNotADate) {
    // The list covers impossible days, separators other than a slash, missing or extra fields,
    // fields that are too wide, a trailing time and year zero.
    const char *bad[] = {"", "  ", "31/02/24", "29/02/23", "00/03/24", "05/13/24", "05/00/24",
                         "05-03-24", "05.03.24", "05/03", "05/03/024", "05/03/20245", "005/03/24",
                         "05/03/24 10:00", "a5/03/24", "05//24", "05/03/0000", "/03/24", "05/03/",
                         "05/03/24/1", "-5/03/24"};
    for (const char *text : bad) {
        EXPECT_FALSE(TryStrToDate(text, nullptr)) << text;
        EXPECT_THROW(StrToDate(text), ConversionError) << text;
    }
    try {
        StrToDate("31/02/24");
        FAIL();
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("'31/02/24' não é uma data válida"));
    }
}

TEST(DateAndTimeText, ShortDateAndLongTime) {
    // Dates are written with a two-digit day, month and year.
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "05/03/24");
    EXPECT_EQ(DateToStr(QDate(2000, 12, 31)), "31/12/00");
    // An invalid date or time produces an empty string and not an error.
    EXPECT_EQ(DateToStr(QDate()), "");
    EXPECT_EQ(TimeToStr(QTime(9, 5, 7)), "09:05:07");
    // Milliseconds are dropped, not rounded.
    EXPECT_EQ(TimeToStr(QTime(23, 59, 59, 999)), "23:59:59");
    EXPECT_EQ(TimeToStr(QTime()), "");
}

TEST(NumberText, SameTextsOnAWorkstationSetToEnglish) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The string returned by setlocale can be overwritten by the next setlocale call, so it is
    // copied before the locale changes.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // With this locale, the C library's decimal point becomes a dot, so the checks below show that
    // the conversions do not use it.
    std::setlocale(LC_NUMERIC, "en_US.UTF-8");

    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    EXPECT_DOUBLE_EQ(StrToFloat("1234,5"), 1234.5);
    // A dot as the decimal separator is still refused, even under the English locale.
    EXPECT_FALSE(TryStrToFloat("1234.5", nullptr));
    EXPECT_EQ(StrToDate("05/03/24"), QDate(2024, 3, 5));
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), "05/03/24");

    std::setlocale(LC_ALL, saved.c_str());
    // Brazilian Portuguese is put back as the Qt default so that the tests that follow run under
    // it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
