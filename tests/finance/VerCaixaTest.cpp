// The cash period list: newest first, never period 0, one entry per period
// and date, the last 60 or all; a click picks and stays, a double click or
// a key picks and closes.
#include "finance/UnitVerCaixa.h"
#include "support/SystemKeys.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <QRadioButton>
#include <QTableView>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList Listed(const TFormVerCaixa &form) {
    QStringList out;
    for (int r = 0; r < form.QFat.rowCount(); ++r)
        out << form.QFat.Text(r, "CAIXA") + " " + form.QFat.Text(r, "DATA");
    return out;
}

TEST(VerCaixa, ListsPeriodsNewestFirst) {
    TestDatabase db;
    const QDate day(2026, 1, 1);
    for (int n = 0; n <= 70; ++n)
        db.exec("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), ?, ?)", {n, day.addDays(n)});
    db.exec("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), 70, ?)", {day.addDays(70)});
    db.exec("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), 69, ?)", {day.addDays(80)});

    TFormVerCaixa form;
    QStringList listed = Listed(form);
    ASSERT_EQ(listed.size(), 60);
    EXPECT_EQ(listed.first(), QStringLiteral("70 12/03/26"));
    QStringList sixtyNine = listed.mid(1, 2);
    sixtyNine.sort();
    EXPECT_EQ(sixtyNine, QStringList({"69 11/03/26", "69 22/03/26"}));

    form.RadioAll->setChecked(true);
    listed = Listed(form);
    EXPECT_EQ(listed.size(), 71);  // 1..70 and a second date of 69
    EXPECT_EQ(listed.last(), QStringLiteral("1 02/01/26"));
    EXPECT_FALSE(listed.join(',').contains(QStringLiteral(",0 ")));

    form.RadioLast60->setChecked(true);
    EXPECT_EQ(form.QFat.rowCount(), 60);
}

TEST(VerCaixa, ClickPicksAndStaysDoubleClickCloses) {
    TestDatabase db;
    db.exec("insert into contdata (id, caixa, data) values (1, 3, ?)", {QDate(2026, 2, 1)});
    db.exec("insert into contdata (id, caixa, data) values (2, 4, ?)", {QDate(2026, 2, 2)});
    TFormVerCaixa form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_TRUE(form.Label1->text().isEmpty());
    const QRect second = form.DBGrid1->visualRect(form.QFat.index(1, 0));
    QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("3"));
    EXPECT_TRUE(form.isVisible());
    QTest::mouseDClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(form.isVisible());
}

// A character typed in the list, Enter or Escape picks the current period
// and closes; Delete (with the text "\x7f" the window system gives it), Tab
// and the arrows pick nothing and leave the list open.
TEST(VerCaixa, ACharacterKeyPicksAndCloses) {
    TestDatabase db;
    db.exec("insert into contdata (id, caixa, data) values (1, 3, ?)", {QDate(2026, 2, 1)});
    db.exec("insert into contdata (id, caixa, data) values (2, 4, ?)", {QDate(2026, 2, 2)});
    const struct {
        const char *what;
        Qt::Key key;
        const char *picked;  // null: nothing picked, the list open
    } cases[] = {
        {"Delete", Qt::Key_Delete, nullptr},   {"Tab", Qt::Key_Tab, nullptr},
        {"Down", Qt::Key_Down, nullptr},       {"digit", Qt::Key_7, "4"},
        {"letter", Qt::Key_A, "4"},            {"Enter", Qt::Key_Return, "4"},
        {"Escape", Qt::Key_Escape, "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFormVerCaixa form;
        ASSERT_TRUE(support::ShowActive(&form));
        form.DBGrid1->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(form.DBGrid1->hasFocus());
        support::SendKey(form.DBGrid1, c.key);
        EXPECT_EQ(form.Label1->text(), c.picked ? QString::fromLatin1(c.picked) : QString());
        EXPECT_EQ(form.isVisible(), !c.picked);
    }
}

TEST(VerCaixa, FieldTextIsFirstFiveDigitsOrZero) {
    const struct {
        const char *picked, *field;
    } cases[] = {{"123456", "12345"}, {"42", "42"}, {"", "0"}, {"abc", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(CashFieldText(c.picked), QString::fromLatin1(c.field)) << c.picked;
}

} // namespace
