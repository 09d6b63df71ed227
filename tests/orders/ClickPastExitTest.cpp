// A click on the order screen while the waiter or the cashier is in a field:
// on a button or a check box, which takes the focus and so leaves the field,
// on a table of the map, which leaves it as the pick moves on to the tab
// field, and on a touch tile, which leaves it not at all. Each made as a
// person clicks (the button held a moment) and as a tap whose press and
// release the program reads together. On an X server the clicks go through
// the server.
#include "orders/FocusFlow.h"
#include "orders/ItemEntry.h"
#include "orders/MapaMesas.h"
#include "orders/TouchGrids.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "support/OrderSeed.h"
#include "support/ProductCatalogue.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using support::OrderSeed;

namespace {

// One screen on a database of its own, the tab 000005 (waiter 3) shown.
struct Screen {
    support::SavedGlobals globals;
    TestDatabase db;
    std::unique_ptr<TFormBalcao> form;

    Screen() {
        OrderSeed::RestaurantWithTabs(db);
        support::AddProducts(db, {{"000040", "SUCO DE UVA", 9.00}, {"000041", "AGUA TONICA", 6.00}});
        LoginRights = 32;  // counter sales
        RestoreLoggedInRights();
        form = std::make_unique<TFormBalcao>();
        support::StartOrderScreen(form.get());
        form->Edit1->setFocus();
        Settle();
        form->Edit1->setText("000005");
        form->Edit2->setText("3");
    }
    void Settle() { support::Settle(form.get()); }
    // The field entered and what it holds typed over, left as it is.
    void TypeIn(QLineEdit *field, const QString &text) {
        form->Focus()->Enter(field);
        Settle();
        support::Retype(field, text);
        Settle();
    }
    // The table of the touch page's map named by its label.
    QAbstractButton *Table(const QString &label) const {
        TMapaMesas *map = form->TouchTableButtons;
        for (int k = 0; k < TMapaMesas::kButtons; ++k)
            if (TMapaMesas::LabelFromHint(map->Hint(k)) == label)
                return map->Button(k);
        return nullptr;
    }
    // Group 1's tile, and the tile of a product once the group is shown.
    QAbstractButton *Group() const { return form->ScrollBox7->findChild<QToolButton *>(QStringLiteral("Grupo1")); }
    QAbstractButton *Product(const QString &code) const {
        orders::TouchGrids *grids = orders::TouchGridsOf(form.get());
        const auto &rows = grids->Products(orders::TouchGrids::Page::Tab);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].codigo == code)
                return grids->ProductButtons(orders::TouchGrids::Page::Tab)[i];
        return nullptr;
    }
    // The counter page with one soda sold and its payment panel open.
    void AtPayment() {
        form->PageControl1->setCurrentIndex(1);
        Settle();
        form->Focus()->Enter(form->Edit16);
        Settle();
        QTest::keyClicks(form->Edit16, "40");
        QTest::keyClick(form->Edit16, Qt::Key_Return);
        Settle();
        QTest::keyClick(form->focusWidget(), Qt::Key_F4);
        Settle();
        QTest::keyClick(form->focusWidget(), Qt::Key_F9);
        Settle();
    }
    QStringList Lines(const QString &label) {
        QStringList out;
        for (const auto &r : db.query("select codigo from mesa where mesa = ? order by id", {label}).rows)
            out << r[0].toString();
        return out;
    }
};

} // namespace

// The field's value refused as the click leaves it: its message once, the
// cursor back in the field, and nothing more - no button pressed, no box
// ticked, no table picked. The value taken: the click acts, once, and the
// exit has had its say first (a waiter typed is the tab's, a code read is
// confirmed on the tab it was typed for). A touch tile leaves the code field
// alone: what it holds is not read, a group's products are shown and a
// product's code takes its place (with automatic sale on, that product, once).
TEST(ClickPastExit, ActsOnlyOnceTheFieldLetsTheUserGoWhateverTheTimingOfItsPressAndRelease) {
    const QString notFound = orders::ItemEntry::NotFoundMessage();
    struct Road {
        const char *what;
        std::function<void(Screen &)> arrange;
        std::function<QAbstractButton *(Screen &)> target;
        QStringList told;
        bool reaches;  // the click reaches its target (a table or a tile always: what it does is checked)
        std::function<void(Screen &)> check;        // what the click did, or left as it was
        std::function<QWidget *(Screen &)> cursor;  // where the cursor is after
    };
    const auto codeField = [](Screen &s) -> QWidget * { return s.form->Edit3; };
    const auto tabShown = [](const char *label) {
        return [label](Screen &s) {
            EXPECT_EQ(s.form->Edit1->text(), label);
            EXPECT_EQ(s.form->Label87->text(), label);
        };
    };
    const Road roads[] = {
        {"a code no product has, then the automatic sale's box",
         [](Screen &s) { s.TypeIn(s.form->Edit3, "999"); }, [](Screen &s) { return s.form->CheckBox5; },
         {notFound}, false,
         [](Screen &s) {
             EXPECT_FALSE(s.form->CheckBox5->isChecked());
             EXPECT_EQ(s.form->Edit3->text(), "");
         },
         codeField},
        {"a product's code, then the automatic sale's box", [](Screen &s) { s.TypeIn(s.form->Edit3, "40"); },
         [](Screen &s) { return s.form->CheckBox5; }, {}, true,
         [](Screen &s) {
             EXPECT_TRUE(s.form->CheckBox5->isChecked());
             EXPECT_EQ(s.form->Label9->text(), "SUCO DE UVA");
         },
         [](Screen &s) -> QWidget * { return s.form->CheckBox5; }},
        {"a code no product has, then a table", [](Screen &s) { s.TypeIn(s.form->Edit3, "999"); },
         [](Screen &s) { return s.Table("VIP 1"); }, {notFound}, true, tabShown("000005"), codeField},
        {"no waiter, then a table", [](Screen &s) { s.TypeIn(s.form->Edit2, ""); },
         [](Screen &s) { return s.Table("VIP 1"); }, {"informar um Garcom"}, true, tabShown("000005"),
         [](Screen &s) -> QWidget * { return s.form->Edit2; }},
        {"a waiter, then a table", [](Screen &s) { s.TypeIn(s.form->Edit2, "5"); },
         [](Screen &s) { return s.Table("VIP 1"); }, {}, true,
         [&](Screen &s) {
             tabShown("VIP 1")(s);
             EXPECT_EQ(s.db.scalar("select vendedor from cabmesa where mesa = '000005'").toInt(), 5);
         },
         [](Screen &s) -> QWidget * { return s.form->Edit1; }},
        // The code read confirms its item, on the tab it was typed for, and
        // puts the cursor back for the next item: the pick ends there.
        {"a product's code read at once, then a table",
         [](Screen &s) {
             s.form->CheckBox5->setChecked(true);
             s.TypeIn(s.form->Edit3, "41");
         },
         [](Screen &s) { return s.Table("VIP 1"); }, {}, true,
         [&](Screen &s) {
             tabShown("000005")(s);
             EXPECT_EQ(s.Lines("000005"), QStringList({"10", "30", "000041"}));
             EXPECT_EQ(s.Lines("VIP 1"), QStringList());
         },
         codeField},
        {"a code no product has, then a group's tile", [](Screen &s) { s.TypeIn(s.form->Edit3, "999"); },
         [](Screen &s) { return s.Group(); }, {}, true,
         [](Screen &s) {
             EXPECT_EQ(s.form->Edit3->text(), "999");
             EXPECT_NE(s.Product("000041"), nullptr);
         },
         codeField},
        {"a product's code read at once, then another product's tile",
         [](Screen &s) {
             support::Click(s.Group());
             s.Settle();
             s.form->CheckBox5->setChecked(true);
             s.TypeIn(s.form->Edit3, "40");
         },
         [](Screen &s) { return s.Product("000041"); }, {}, true,
         [](Screen &s) { EXPECT_EQ(s.Lines("000005"), QStringList({"10", "30", "000041"})); },
         [](Screen &s) -> QWidget * { return s.form->Edit3; }},
        {"the payment's customer no customer is, then \"Confirma pagamento\"",
         [](Screen &s) {
             s.AtPayment();
             s.TypeIn(s.form->Edit33, "999");
         },
         [](Screen &s) { return s.form->BitBtn6; }, {"    Cliente Não Localizado..       |"}, false,
         [](Screen &s) {
             for (const auto &line : s.form->TabRecebe)
                 EXPECT_EQ(line.Valor, Money());
         },
         [](Screen &s) -> QWidget * { return s.form->Edit33; }},
        {"the payment's customer, then \"Confirma pagamento\"",
         [](Screen &s) {
             s.AtPayment();
             s.TypeIn(s.form->Edit33, "1");
         },
         [](Screen &s) { return s.form->BitBtn6; }, {}, true,
         [](Screen &s) {
             ASSERT_FALSE(s.form->TabRecebe.isEmpty());
             EXPECT_EQ(s.form->TabRecebe[0].Valor, Money::fromCents(900));
         },
         [](Screen &s) -> QWidget * { return s.form->Edit45; }},
    };
    enum class By { Person, Tap };
    for (const Road &r : roads) {
        for (const By by : {By::Person, By::Tap}) {
            SCOPED_TRACE(std::string(r.what) + (by == By::Person ? ", a person's click" : ", a tap"));
            Screen s;
            support::MessageRecorder messages;
            r.arrange(s);
            ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            QAbstractButton *target = r.target(s);
            ASSERT_NE(target, nullptr);
            int clicked = 0;
            QObject::connect(target, &QAbstractButton::clicked, [&] { ++clicked; });
            if (by == By::Person)
                support::HeldClick(target);
            else
                support::QuickClick(target);
            // The exit may run once the click's press is handled: waited for.
            ASSERT_TRUE(support::WaitUntil([&] { return clicked > 0 || !messages.texts().isEmpty(); },
                                           "the click, or the refusal's message"));
            if (!messages.texts().isEmpty()) {
                ASSERT_TRUE(support::WaitGivenBack(s.form.get()));
            }
            s.Settle();
            EXPECT_EQ(messages.texts(), r.told) << messages.texts().join('|').toStdString();
            EXPECT_EQ(clicked, r.reaches ? 1 : 0);
            r.check(s);
            EXPECT_EQ(s.form->focusWidget(), r.cursor(s));
        }
    }
}
