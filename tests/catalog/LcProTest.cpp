/*
 * Drives the product finder window TFormLcPro and checks what it lists and what it returns. On
 * opening it lists products by name, 20 rows at first and 25 after the search field is switched.
 * Typing filters the list by name or by code, with % and _ matched as themselves. Every way of
 * closing writes the highlighted row's code to SelectedCode and PickedItemText, or "0" when the
 * list is empty. Each test holds a support::SavedPick while it changes those globals.
 */
#include "catalog/UnitLcProd.h"
#include "platform/AnsiText.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Inserts only code, name and price. The finder shows nothing else.
void AddProduct(TestDatabase &db, const QString &code, const QString &name, double price) {
    db.exec(QStringLiteral("insert into produtos (id, codigo, nome, valor) values (gen_id(produtos, 1), ?, ?, ?)"),
            {code, name, price});
}

// Reads the display text of one grid column in row order, so prices come back formatted, as in
// 1,50.
QStringList Column(TFormLcPro &f, int column) {
    QStringList out;
    const QAbstractItemModel *m = f.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Returns a sorted copy, so expected code sets do not depend on the order the finder lists them
// in.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// The check is non-fatal, so a window that fails to show still comes back. The caller owns it, and
// it closes at the end of the caller's scope.
std::unique_ptr<TFormLcPro> ShowFinder() {
    auto f = std::make_unique<TFormLcPro>();
    EXPECT_TRUE(support::ShowActive(f.get()));
    return f;
}

} // namespace

TEST(LcPro, OpenedAndClosedAtOnceReturnsTheFirstByName) {
    TestDatabase db;
    support::SavedPick guard;
    // Products are inserted in reverse, with code 000100+i, name PRODUTO i and price i+0.5. The
    // list is still sorted by name.
    for (int i = 22; i >= 1; --i)
        AddProduct(db, QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0')),
                   QStringLiteral("PRODUTO %1").arg(i, 2, 10, QLatin1Char('0')), i + 0.5);

    auto f = ShowFinder();
    EXPECT_EQ(f->windowTitle(), "Localiza Produto");
    EXPECT_EQ(f->Panel2->text(), "Pesquisa Produtos");
    EXPECT_EQ(f->RadioGroup1->title(), "| Localiza Produto |");
    EXPECT_TRUE(f->RadioNome->isChecked());
    EXPECT_EQ(f->focusWidget(), f->Edit1);
    EXPECT_EQ(f->DBGrid1->columnWidth(0), 80);
    EXPECT_EQ(f->DBGrid1->columnWidth(1), 288);

    const QStringList names = Column(*f, 1);
    // Only the first 20 of the 22 products are listed, PRODUTO 01 to PRODUTO 20.
    ASSERT_EQ(names.size(), 20);
    EXPECT_EQ(names.first(), "PRODUTO 01");
    EXPECT_EQ(names.last(), "PRODUTO 20");
    EXPECT_EQ(Column(*f, 2).first(), "1,50");
    EXPECT_EQ(f->DBText1->text(), "000101");
    EXPECT_EQ(f->DBText2->text(), "PRODUTO 01");

    // The sentinel value shows whether closing wrote the globals.
    SelectedCode = PickedItemText = "anterior";
    QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(SelectedCode, "000101");
    EXPECT_EQ(PickedItemText, "000101");
}

TEST(LcPro, SearchByNameOrCode) {
    TestDatabase db;
    support::SavedPick guard;
    AddProduct(db, "000012", "PIZZA CALABRESA", 35.5);
    AddProduct(db, "120000", "REFRIGERANTE LATA", 5);
    AddProduct(db, "001299", "CERVEJA 600", 12);
    AddProduct(db, "000345", "SUCO 100% LARANJA", 8);
    AddProduct(db, "000346", "SUCO 1000 ML", 9);
    AddProduct(db, "AB_1", "AGUA_COM GAS", 4);
    AddProduct(db, "ABX1", "AGUAXCOM GAS", 4);
    AddProduct(db, "000500", QStringLiteral("PÃO D'ÁGUA"), 1);

    struct Case {
        const char *label;
        bool byCode;
        QString typed;
        // Compared after sorting.
        QStringList codes;  // listed, in any order
        // Applied to the list in its own order, not the sorted one, so 2 presses pick the third
        // listed row.
        int downs;          // Down presses in the list before Enter
    };
    const Case cases[] = {
        {"name, typed in small letters", false, "pizza", {"000012"}, 0},
        {"code anywhere: at the end and at the start", true, "12", {"000012", "001299", "120000"}, 2},
        {"percent stands for itself", false, "100%", {"000345"}, 0},
        {"underscore in a name", false, "_", {"AB_1"}, 0},
        {"underscore in a code", true, "_", {"AB_1"}, 0},
        {"apostrophe and accents", false, QStringLiteral("d'á"), {"000500"}, 0},
        {"nothing found returns 0", false, "zzz", {}, 0},
        {"outside the code page (put there) finds nothing", false, QStringLiteral("日本"), {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        support::MessageRecorder messages;
        SelectedCode = PickedItemText = "anterior";
        auto f = ShowFinder();
        if (c.byCode) {
            QTest::mouseClick(f->RadioCodigo, Qt::LeftButton);
            EXPECT_EQ(f->ItemIndex(), 1);
            f->Edit1->setFocus();
        }
        // ASCII characters go in as key clicks. Other characters are sent as key events that carry
        // only the text.
        for (const QChar ch : c.typed) {
            if (ch.unicode() < 128)
                QTest::keyClicks(f->Edit1, QString(ch));
            else
                QTest::sendKeyEvent(QTest::Click, f->Edit1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        // A text the ANSI code page cannot hold is refused by the field. It is then set directly
        // so the search still runs on it.
        if (!ansi::Representable(c.typed)) {
            // Not typed: the field refuses it. Put there, it is searched.
            EXPECT_TRUE(f->Edit1->text().isEmpty());
            f->Edit1->setText(c.typed);
        }
        // The field always shows the search text in uppercase.
        EXPECT_EQ(f->Edit1->text(), c.typed.toUpper());
        const QStringList listed = Column(*f, 0);
        EXPECT_EQ(Sorted(listed), c.codes);

        // Return in the text field moves focus to the grid and leaves the window open.
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), f->DBGrid1);
        EXPECT_TRUE(f->isVisible());
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(f->DBGrid1, Qt::Key_Down);
        if (!listed.isEmpty()) {
            EXPECT_EQ(f->DBText1->text(), listed[c.downs]);
        }
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(f->isVisible());
        // When nothing is listed, the finder returns "0" in both globals.
        const QString expected = listed.isEmpty() ? QStringLiteral("0") : listed[c.downs];
        EXPECT_EQ(SelectedCode, expected);
        EXPECT_EQ(PickedItemText, expected);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST(LcPro, SwitchingTheFieldClearsTheTextAndListsTwentyFive) {
    TestDatabase db;
    support::SavedPick guard;
    for (int i = 1; i <= 30; ++i)
        AddProduct(db, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("ITEM %1").arg(i), 2);

    auto f = ShowFinder();
    // Twenty rows on opening, but twenty-five after the field is switched, even with no text
    // typed.
    EXPECT_EQ(Column(*f, 0).size(), 20);
    // With nothing typed yet, the switch still searches again.
    QTest::mouseClick(f->RadioCodigo, Qt::LeftButton);
    EXPECT_EQ(Column(*f, 0).size(), 25);

    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "000003");
    EXPECT_EQ(Column(*f, 0), QStringList{"000003"});
    // Switching back to name clears the text, resets ItemIndex to 0 and searches again.
    QTest::mouseClick(f->RadioNome, Qt::LeftButton);
    EXPECT_EQ(f->Edit1->text(), "");
    EXPECT_EQ(f->ItemIndex(), 0);
    EXPECT_EQ(Column(*f, 0).size(), 25);
    // A click on the item already chosen changes nothing.
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "ITEM 2");
    const QStringList found = Column(*f, 0);
    // ITEM 2 matches 11 rows: ITEM 2 itself and ITEM 20 to ITEM 29.
    EXPECT_EQ(found.size(), 11);  // ITEM 2, ITEM 20 .. ITEM 29
    QTest::mouseClick(f->RadioNome, Qt::LeftButton);
    EXPECT_EQ(f->Edit1->text(), "ITEM 2");
    EXPECT_EQ(Column(*f, 0), found);
}

TEST(LcPro, EveryWayOfClosingReturnsTheHighlightedRow) {
    TestDatabase db;
    support::SavedPick guard;
    AddProduct(db, "000001", "ARROZ", 10);
    AddProduct(db, "000002", "BATATA", 11);
    AddProduct(db, "000003", "CAFE", 12);

    {  // a double click on a row
        auto f = ShowFinder();
        // Column 1 of row 2 is CAFE. Its centre is the click point in viewport coordinates.
        const QRect third = f->DBGrid1->visualRect(f->DBGrid1->model()->index(2, 1));
        // A single click moves the highlight without closing the window.
        QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, third.center());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->DBText2->text(), "CAFE");
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, third.center());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, "000003");
    }
    {  // Esc does nothing; closed, the window returns the row under the cursor
        auto f = ShowFinder();
        f->DBGrid1->setFocus();
        // Down moves to the second row. The Escape that follows leaves the window open.
        QTest::keyClick(f->DBGrid1, Qt::Key_Down);
        QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        f->close();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, "000002");
        EXPECT_EQ(PickedItemText, "000002");
    }
    {  // opened modally, as its callers do
        // Runs inside exec(): "bat" narrows the list to BATATA, the first Return moves to the grid
        // and the second closes with that row.
        auto shown = support::WhenShown<TFormLcPro>([](TFormLcPro *f) {
            QTest::keyClicks(f->Edit1, "bat");
            QTest::keyClick(f->Edit1, Qt::Key_Return);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        });
        SelectedCode.clear();
        TFormLcPro finder;
        finder.exec();
        EXPECT_TRUE(shown->handled);
        EXPECT_EQ(SelectedCode, "000002");
        // After a modal close the finder's dataset on the Logon object is no longer active.
        EXPECT_FALSE(Logon()->Pesquisa->Active());  // the list is closed
    }
}

TEST(LcPro, EmptyCatalogueReturnsZero) {
    TestDatabase db;
    support::SavedPick guard;
    SelectedCode = PickedItemText = "anterior";
    auto f = ShowFinder();
    EXPECT_EQ(Column(*f, 0).size(), 0);
    // With no rows, the code label stays blank, and the close button still returns "0".
    EXPECT_EQ(f->DBText1->text(), "");
    QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(SelectedCode, "0");
    EXPECT_EQ(PickedItemText, "0");
}
