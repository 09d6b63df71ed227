// "Recebimentos": the charges proposed for a tab, what "&Confirma" writes on
// the tab and the joined-tabs list it hands to the order screen.
#include "closing/UnitRecDin.h"
#include "shell/Globals.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using support::OrderSeed;

namespace {

// Each test gets its own seeded database and the list the window fills on Confirma. OptionMaskB is
// cleared for the test and restored afterwards, because ChargesLockedByTheOption shows that 32 in
// it disables both charge fields.
class RecDinTest : public ::testing::Test {
protected:
    RecDinTest() : savedB_(OptionMaskB) {
        OrderSeed::Restaurant(db);
        OptionMaskB = 0;
    }
    ~RecDinTest() override { OptionMaskB = savedB_; }

    // The window shown for the label, as F9 shows it.
    std::unique_ptr<TFormRecDin> Show(const QString &label) {
        // The window adds the labels it closes to the fixture's joined list, so after several
        // windows the list holds all their labels in turn, as EmptyOrUnknownLabel checks.
        auto f = std::make_unique<TFormRecDin>(nullptr, &joined);
        f->Edit7->setText(label);
        EXPECT_TRUE(support::ShowActive(f.get()));
        return f;
    }
    // The cases write three CRLF lines: a heading, then the rate behind Edit13, then the value
    // behind Edit12, both with decimal commas.
    void Setup(const char *bytes) { db.root().writeBytes("rizav/setup.INI", bytes); }
    // TAXA|COUVER of the tab.
    QString Charges(const QString &label) {
        const auto rows = db.query("select taxa, couver from cabmesa where mesa = ?", {label}).rows;
        // A label with no cabmesa row gives "(none)", so a test can tell a missing tab from one
        // holding N|N.
        return rows.empty() ? QString("(none)") : rows[0][0].toString() + "|" + rows[0][1].toString();
    }
    void PreBilled(const QString &label, const QString &taxa, const QString &couver) {
        // Status 1 with stored flags is a tab already pre-billed; the window proposes these flags
        // instead of what setup.INI gives.
        db.exec("update cabmesa set status = 1, taxa = ?, couver = ? where mesa = ?", {taxa, couver, label});
    }

    TestDatabase db;
    QStringList joined;

private:
    int savedB_;
};

} // namespace

// As the cases trace it, a nonzero second setup line proposes taxa S and a nonzero third line
// proposes couver S. Unreadable numbers or no file propose N. A pre-billed tab proposes its stored
// flags whatever the file says, and the seven-digit delivery label gets N for both.
TEST_F(RecDinTest, ChargesProposed) {
    OrderSeed::Tab(db, "000005", 3, 0);
    OrderSeed::Tab(db, "000012", 5, 0);
    PreBilled("000012", "N", "S");
    OrderSeed::Tab(db, "999999", 3, 0);
    OrderSeed::Tab(db, "1234567", 3, 0);
    struct Case {
        const char *setup;  // null: no setup.INI
        QString label;
        QString couver, taxa;  // Edit12, Edit13
    } const cases[] = {
        {"Tx Opcional\r\n10\r\n5,00\r\n", "000005", "S", "S"},
        {"Tx Opcional\r\n0\r\n5,00\r\n", "000005", "S", "N"},
        {"Tx Opcional\r\n10\r\n0,00\r\n", "000005", "N", "S"},
        {"Tx Opcional\r\ndez\r\ncinco\r\n", "000005", "N", "N"},
        {nullptr, "000005", "N", "N"},
        // The choices made at the pre-bill.
        {"Tx Opcional\r\n10\r\n5,00\r\n", "000012", "S", "N"},
        {"Tx Opcional\r\n0\r\n0\r\n", "000012", "S", "N"},
        // A delivery tab pays neither; 999999 is a table.
        {"Tx Opcional\r\n10\r\n5,00\r\n", "1234567", "N", "N"},
        {"Tx Opcional\r\n10\r\n5,00\r\n", "999999", "S", "S"},
        // No tab: the proposal stands.
        {"Tx Opcional\r\n10\r\n5,00\r\n", "000099", "S", "S"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString() + " " + (c.setup ? c.setup : "(no setup.INI)"));
        // Removing the file first keeps one case's setup.INI from reaching the next case, which
        // the nullptr case depends on.
        QFile::remove(db.root().path() + "/rizav/setup.INI");
        if (c.setup)
            Setup(c.setup);
        auto f = Show(c.label);
        EXPECT_EQ(f->Edit12->text(), c.couver);
        EXPECT_EQ(f->Edit13->text(), c.taxa);
        EXPECT_TRUE(f->Edit12->isEnabled());
        EXPECT_TRUE(f->Edit13->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f->Edit7);
    }
    // The hidden fields hold the charges as formatted.
    Setup("Tx Opcional\r\n12,5\r\n4\r\n");
    auto f = Show("000005");
    EXPECT_EQ(f->Edit3->text(), "13");
    EXPECT_EQ(f->Edit5->text(), "4,00");
    EXPECT_EQ(f->windowTitle(), "Recebimentos");
    EXPECT_EQ(f->Panel2->text(), "Fechamento Comanda / Pagamento");
    EXPECT_FALSE(f->Edit16->isVisible());
}

// Enter moves through Edit12, Edit13 and BitBtn14 in turn. The typed n shows in upper case, and
// Space on the button closes the window, writes N|S on tab 000005 alone and passes on only that
// label.
TEST_F(RecDinTest, ConfirmWritesTheChoicesOnThePaidTabOnly) {
    Setup("Tx Opcional\r\n10\r\n5,00\r\n");
    OrderSeed::Tab(db, "000005", 3, 0);
    OrderSeed::Tab(db, "000007", 3, 0);
    auto f = Show("000005");
    // The cashier refuses the service charge, typed in lower case.
    f->Edit12->setFocus();
    QTest::keyClick(f->Edit12, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->Edit13);
    f->Edit13->selectAll();
    QTest::keyClicks(f->Edit13, "n");
    EXPECT_EQ(f->Edit13->text(), "N");
    QTest::keyClick(f->Edit13, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn14);
    QTest::keyClick(f->BitBtn14, Qt::Key_Space);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->Confirmed());
    EXPECT_EQ(Charges("000005"), "N|S");
    EXPECT_EQ(Charges("000007"), "N|N");
    EXPECT_EQ(joined, QStringList{"000005"});
}

// Typing 12 and Enter pads the label to six digits and reloads that tab's pre-bill flags. On
// Confirma the list holds the paid tab, then Edit16 padded the same way, then Edit18 trimmed. Only
// the paid tab gets the chosen flags.
TEST_F(RecDinTest, RetypedLabelAndJoinedTabs) {
    Setup("Tx Opcional\r\n10\r\n5,00\r\n");
    OrderSeed::Tab(db, "000005", 3, 0);
    OrderSeed::Tab(db, "000012", 5, 0);
    PreBilled("000012", "N", "N");
    OrderSeed::Tab(db, "000003", 3, 0);
    auto f = Show("000005");
    EXPECT_EQ(f->Edit12->text(), "S");
    // Typing 12 pays tab 000012, whose pre-bill choices come back.
    f->Edit7->selectAll();
    QTest::keyClicks(f->Edit7, "12");
    QTest::keyClick(f->Edit7, Qt::Key_Return);
    EXPECT_EQ(f->Edit7->text(), "000012");
    EXPECT_EQ(f->Edit12->text(), "N");
    EXPECT_EQ(f->Edit13->text(), "N");
    // Two joined tabs (the fields are hidden on screen; their rules hold).
    f->Edit16->setText("3");
    f->Edit18->setText(" VIP 1 ");
    f->Edit13->setText("S");
    f->BitBtn14Click();
    EXPECT_EQ(joined, QStringList({"000012", "000003", "VIP 1"}));
    EXPECT_EQ(f->JoinedLabels(), joined);
    EXPECT_EQ(Charges("000012"), "S|N");
    EXPECT_EQ(Charges("000003"), "N|N");  // joined tabs keep their flags
}

// An empty label shows as "0" and is padded to "000000" on Confirma. A label with no tab still
// closes the window and is passed on, and no cabmesa row ends with a flag other than N.
TEST_F(RecDinTest, EmptyOrUnknownLabel) {
    Setup("Tx Opcional\r\n10\r\n5,00\r\n");
    OrderSeed::Tab(db, "000005", 3, 0);
    {
        auto f = Show("");
        EXPECT_EQ(f->Edit7->text(), "0");
        f->BitBtn14Click();
        EXPECT_EQ(f->Edit7->text(), "000000");
    }
    {
        auto f = Show("000099");
        f->BitBtn14Click();
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(joined, QStringList({"000000", "000099"}));
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where taxa <> 'N' or couver <> 'N'").toInt(), 0);
}

TEST_F(RecDinTest, ChargesLockedByTheOption) {
    Setup("Tx Opcional\r\n10\r\n5,00\r\n");
    OrderSeed::Tab(db, "000005", 3, 0);
    // With 32 in OptionMaskB both fields are disabled, yet Confirma still writes the proposed S|S.
    OptionMaskB = 32;
    auto f = Show("000005");
    EXPECT_FALSE(f->Edit12->isEnabled());
    EXPECT_FALSE(f->Edit13->isEnabled());
    QTest::keyClick(f->Edit7, Qt::Key_Return);
    f->BitBtn14Click();
    EXPECT_EQ(Charges("000005"), "S|S");
}
