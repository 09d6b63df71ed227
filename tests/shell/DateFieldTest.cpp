// The shared date field, typed key by key as a cashier types: with or
// without the "/", a day or month of one digit closed by "/", a year of two
// or four digits; what is not a date is refused, never read shifted.
#include "shell/DateField.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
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

// The field as a widget: a date set is shown "dd/mm/yy" and read back; a
// date typed over it, after Tab or after Ctrl+A, replaces it; one that is no
// date reads as none and is told naming the field, which gets the focus.
TEST(DateField, TheWidgetReadsWhatIsTypedAndNamesItselfWhenItIsNoDate) {
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *field = new DateField(&window);
    field->move(0, 40);
    field->setCaption(QStringLiteral("Validade"));
    field->setDate(QDate(2026, 12, 10));
    EXPECT_EQ(field->text(), QStringLiteral("10/12/26"));
    EXPECT_EQ(field->property("date").toDate(), QDate(2026, 12, 10));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "14/12/2026");
    EXPECT_EQ(field->date(), QDate(2026, 12, 14)) << field->displayText().toStdString();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "150125");
    EXPECT_EQ(field->date(), QDate(2025, 1, 15)) << field->displayText().toStdString();
    EXPECT_EQ(field->checkedDate(), QDate(2025, 1, 15));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "31/02/25");
    EXPECT_FALSE(field->date().isValid());
    other->setFocus();
    support::MessageRecorder messages;
    EXPECT_FALSE(field->checkedDate().has_value());
    EXPECT_EQ(messages.texts(), QStringList{BadDateMessage(QStringLiteral("Validade"))});
    EXPECT_TRUE(messages.texts().value(0).startsWith(QStringLiteral("Data inválida em \"Validade\"")));
    EXPECT_EQ(window.focusWidget(), field);
    EXPECT_EQ(field->selectedText(), field->displayText());
}

// The calendar where the window offers one: its button takes no focus (Tab
// and Enter pass it by); it opens on the field's date, and a day clicked in
// it becomes the field's date.
TEST(DateField, TheCalendarPicksADay) {
    QWidget window;
    auto *field = new DateField(&window);
    field->resize(140, 26);
    field->setCalendarPopup(true);
    field->setDate(QDate(2026, 12, 10));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const QToolButton *b : field->findChildren<QToolButton *>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    ASSERT_EQ(field->actions().size(), 1);
    field->actions().first()->trigger();
    QCalendarWidget *calendar = field->calendar();
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 10));
    emit calendar->clicked(QDate(2026, 12, 24));
    EXPECT_EQ(field->date(), QDate(2026, 12, 24));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(field->calendar(), nullptr);
}
