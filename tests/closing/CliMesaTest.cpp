// ": Numero de Clientes por mesa :": the list, the total and the correction
// of the people on a tab.
#include "closing/UnitCliMesa.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using support::OrderSeed;

namespace {

QStringList Listed(TFormCliMesa &f) {
    QStringList out;
    const QAbstractItemModel *m = f.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
    return out;
}

} // namespace

TEST(CliMesa, ListTotalAndCorrection) {
    TestDatabase db;
    OrderSeed::RestaurantWithTabs(db);  // 000005, 000012, "VIP 1"
    db.exec("update cabmesa set climesa = 4 where mesa = '000005'");
    db.exec("update cabmesa set climesa = 2 where mesa = '000012'");
    support::MessageRecorder messages;
    TFormCliMesa f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), ": Numero de Clientes por mesa :");
    EXPECT_EQ(f.Panel2->text(), "Clientes p/mesa");
    EXPECT_EQ(Listed(f), QStringList({"000005|4", "000012|2", "VIP 1|"}));
    EXPECT_EQ(f.Label4->text(), "Total de Clientes  6");
    EXPECT_EQ(f.Edit1->text(), "");

    // A double click brings the row into the fields.
    const QRect cell = f.DBGrid1->visualRect(f.DBGrid1->model()->index(1, 0));
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.Edit1->text(), "000012");
    EXPECT_EQ(f.Edit2->text(), "2");

    struct Case {
        QString label, people;
        QString stored;  // MESA|CLIMESA of the tab afterwards
        QString total;
    } const cases[] = {
        {"7", "3", "", "Total de Clientes  6"},            // no tab 000007: nothing changes
        {"5", "3", "000005|3", "Total de Clientes  5"},    // 5 is table 000005
        {"12", "dois", "000012|1", "Total de Clientes  4"}, // not a whole number: 1
        {"12", "2,5", "000012|1", "Total de Clientes  4"},
        {" VIP 1 ", " 8 ", "VIP 1|8", "Total de Clientes  12"},
        {"vip 1", "9", "VIP 1|8", "Total de Clientes  12"},  // the label must match exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString() + " " + c.people.toStdString());
        f.Edit1->setText(c.label);
        f.Edit1->setFocus();
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.Edit2);
        f.Edit2->setText(c.people);
        QTest::keyClick(f.Edit2, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.BitBtn1);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        if (!c.stored.isEmpty()) {
            EXPECT_TRUE(Listed(f).contains(c.stored));
        }
        EXPECT_EQ(f.Label4->text(), c.total);
        EXPECT_EQ(f.Edit1->text(), "");
        EXPECT_EQ(f.Edit2->text(), "");
    }
    EXPECT_EQ(db.scalar("select climesa from cabmesa where mesa = 'VIP 1'").toInt(), 8);

    // A blank label stores nothing and keeps the fields.
    f.Edit1->setText("   ");
    f.Edit2->setText("4");
    f.BitBtn1Click();
    EXPECT_EQ(f.Label4->text(), "Total de Clientes  12");
    EXPECT_TRUE(messages.texts().isEmpty());

    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

// A count the database does not store (another workstation holding the
// tab past its wait, a refusal of the database's own) is told and stays in
// its field, the label with it, to be confirmed again.
TEST(CliMesa, ACountNotStoredStaysToBeConfirmedAgain) {
    TestDatabase db;
    OrderSeed::RestaurantWithTabs(db);
    db.exec("update cabmesa set climesa = 4 where mesa = '000005'");
    db.exec("create exception people_refused 'not now'");
    db.exec("create trigger cabmesa_no_people for cabmesa before update as begin "
            "if (new.climesa = 9) then exception people_refused; end");
    support::MessageRecorder messages;
    TFormCliMesa f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.Edit1->setText("5");
    f.Edit2->setText("9");
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(f.Edit1->text(), "000005");
    EXPECT_EQ(f.Edit2->text(), "9");
    ASSERT_TRUE(support::WaitActive(&f));
    EXPECT_EQ(QApplication::focusWidget(), f.Edit2);
    EXPECT_EQ(db.scalar("select climesa from cabmesa where mesa = '000005'").toInt(), 4);
    EXPECT_EQ(f.Label4->text(), "Total de Clientes  4");
}

TEST(CliMesa, NoTabs) {
    TestDatabase db;
    TFormCliMesa f;
    EXPECT_EQ(f.Label4->text(), "Total de Clientes  0");
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);
}

class CliMesaCommand : public rules::ScreenTest {};

TEST_F(CliMesaCommand, OpensWithoutPrompt) {
    OrderSeed::RestaurantWithTabs(db);
    Open();
    auto window = support::WhenShown<TFormCliMesa>([](TFormCliMesa *f) { f->SpeedButton2Click(); });
    form->dxBarLargeButton163Click();
    EXPECT_TRUE(window->handled);
}
