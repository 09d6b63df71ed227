// The shared date field, typed key by key as a cashier types: with or
// without the "/", a day or month of one digit closed by "/", a year of two
// or four digits; what is not a date is refused, never read shifted.
#include "shell/DateField.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(DateField, TypedKeystrokesGiveTheDateOrARefusal) {
    const int year = QDate::currentDate().year();
    const struct {
        const char *typed;
        QDate date;  // null: refused
    } cases[] = {
        {"10/03/25", QDate(2025, 3, 10)},
        {"100325", QDate(2025, 3, 10)},
        {"10032025", QDate(2025, 3, 10)},
        {"10/03/2025", QDate(2025, 3, 10)},
        {"1/3/25", QDate(2025, 3, 1)},
        {"01/3/25", QDate(2025, 3, 1)},
        {"1/03/25", QDate(2025, 3, 1)},
        {"10.03.25", QDate(2025, 3, 10)},
        {"10-03-25", QDate(2025, 3, 10)},
        {"10//03/25", QDate(2025, 3, 10)},   // a second "/" right after another does nothing
        {"29/02/24", QDate(2024, 2, 29)},
        {"311299", QDate(year - 50 <= 1999 ? 1999 : 2099, 12, 31)},
        {"29/02/25", QDate()},
        {"31/04/25", QDate()},
        {"10/13/25", QDate()},
        {"00/03/25", QDate()},
        {"32/03/25", QDate()},
        {"10/03", QDate()},
        {"1003", QDate()},
        {"10/03/2", QDate()},
        {"10/03/202", QDate()},
        {"/10/03/25", QDate(2025, 3, 10)},   // a "/" before any digit does nothing
        {"ab10c0325", QDate(2025, 3, 10)},   // letters are not taken
        {"", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        MakeDateField(&edit);
        edit.show();
        edit.setFocus();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, c.typed);
        const std::optional<QDate> read = FieldDate(&edit);
        if (c.date.isValid()) {
            ASSERT_TRUE(read.has_value()) << edit.displayText().toStdString();
            EXPECT_EQ(*read, c.date) << edit.displayText().toStdString();
        } else {
            EXPECT_FALSE(read.has_value()) << edit.displayText().toStdString() << " read "
                                            << (read ? read->toString().toStdString() : "");
        }
        EXPECT_EQ(FieldDateEmpty(&edit), !*c.typed);
    }
}

TEST(DateField, ShownAndReadBack) {
    QLineEdit edit;
    MakeDateField(&edit);
    SetFieldDate(&edit, QDate(2024, 3, 15));
    EXPECT_EQ(edit.text(), "15/03/24");
    EXPECT_EQ(FieldDate(&edit), QDate(2024, 3, 15));
    SetFieldDate(&edit, QDate());
    EXPECT_TRUE(FieldDateEmpty(&edit));
    EXPECT_FALSE(FieldDate(&edit).has_value());
    // Typing over a shown date, as the opening window offers it.
    SetFieldDate(&edit, QDate(2024, 3, 15));
    edit.show();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "020425");
    EXPECT_EQ(FieldDate(&edit), QDate(2025, 4, 2)) << edit.displayText().toStdString();
}

// What the field shows once a date is in it, set or typed: the date, with no
// filler after a two-digit year.
TEST(DateField, AFullDateShowsNoFiller) {
    const struct {
        const char *typed;  // null: set by the program
        const char *shown;
    } cases[] = {
        {nullptr, "13/12/26"},
        {"131226", "13/12/26"},
        {"13/12/26", "13/12/26"},
        {"1/3/25", "01/03/25"},
        {"13122026", "13/12/2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "set");
        QLineEdit edit;
        MakeDateField(&edit);
        edit.show();
        if (c.typed) {
            edit.setFocus();
            edit.setCursorPosition(0);
            QTest::keyClicks(&edit, c.typed);
        } else {
            SetFieldDate(&edit, QDate(2026, 12, 13));
        }
        EXPECT_EQ(edit.displayText().trimmed(), QString(c.shown));
        EXPECT_FALSE(edit.displayText().contains('_')) << edit.displayText().toStdString();
    }
}
