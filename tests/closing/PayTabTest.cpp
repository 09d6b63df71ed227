// F9 on the order screen: the cashier's right, the charges window, the tab's
// existence and the pre-bill rule, up to the hand-over to the payment window.
#include "closing/ClosingRules.h"
#include "closing/UnitRecDin.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using support::OrderSeed;

namespace {

class PayTab : public rules::ScreenTest {
protected:
    void SetUp() override {
        OrderSeed::RestaurantWithTabs(db);  // 000005 open, 000012 pre-billed, "VIP 1"
        db.root().writeBytes("rizav/setup.INI", "Tx Opcional\r\n10\r\n5,00\r\n");
        db.exec("insert into clientes (id, codigo, nome) values (1, 77, 'MARIA DAS DORES DA SILVA')");
        db.exec("update cabmesa set cliente = 77 where mesa = '000012'");
        LoginRights = 32;
        closing::ShowPaymentWindow = [this](orders::OrderScreen &screen, const closing::PaymentHandover &h) {
            paid << h.label;
            handover = h;
            selectedAtPayment = SelectedCode;
            if (payRemovesTab)
                db.exec("delete from cabmesa where mesa = ?", {screen.TabLabel()});
        };
    }
    // Presses F9 with the label in the tab field; the charges window is
    // confirmed as shown.
    // The command is done when the click returns; the wait for the window
    // ends there, used or not, so it never answers a later step.
    std::shared_ptr<support::Expectation> PressF9(const QString &label, bool expected = true) {
        (void)expected;
        form->Edit1->setText(label);
        auto charges = support::WhenShown<TFormRecDin>([](TFormRecDin *f) { f->BitBtn14Click(); }, 0);
        form->BitBtn11Click();
        Settle();
        charges->cancel();
        return charges;
    }

    QStringList paid;
    closing::PaymentHandover handover;
    QString selectedAtPayment;
    bool payRemovesTab = false;
};

} // namespace

TEST_F(PayTab, PreBillRuleDecidesWhetherThePaymentOpens) {
    struct Case {
        const char *fechasim;  // null: no file
        int scc5;
        QString label;
        bool pays;
    } const cases[] = {
        {nullptr, 0, "000005", false},  {nullptr, 16, "000005", true}, {"S\r\n", 0, "000005", false},
        {"S\r\n", 16, "000005", true},  {"N\r\n", 0, "000005", true},  {nullptr, 0, "000012", true},
        {"\r\n", 0, "VIP 1", true},
    };
    Open();
    for (const Case &c : cases) {
        SCOPED_TRACE((c.fechasim ? QString(c.fechasim).trimmed() : QString("(no file)")).toStdString() + " " +
                     std::to_string(c.scc5) + " " + c.label.toStdString());
        QFile::remove(db.root().path() + "/rizav/fechasim.INI");
        if (c.fechasim)
            db.root().writeBytes("rizav/fechasim.INI", c.fechasim);
        OptionMaskA = c.scc5;
        paid.clear();
        support::MessageRecorder messages;
        auto charges = PressF9(c.label);
        EXPECT_TRUE(charges->handled);
        EXPECT_EQ(paid, c.pays ? QStringList{c.label} : QStringList{});
        EXPECT_EQ(messages.texts(), c.pays ? QStringList{} : QStringList{closing::kPreBillFirst});
        // The tab is still open, so the field shows it again.
        EXPECT_EQ(form->Edit1->text(), c.label);
        EXPECT_EQ(form->JuntaMesa, QStringList{c.label});
    }
}

TEST_F(PayTab, HandsTheTabToThePaymentWindow) {
    Open();
    payRemovesTab = true;
    support::MessageRecorder messages;
    auto charges = PressF9("12");
    EXPECT_TRUE(charges->handled);
    EXPECT_EQ(paid, QStringList{"000012"});
    EXPECT_EQ(selectedAtPayment, "000012");
    EXPECT_EQ(handover.customer, "77");
    EXPECT_EQ(handover.caption, "000012 - MARIA DAS DORES");
    EXPECT_EQ(form->Label13->text(), "MARIA DAS DORES");
    // The payment removed the tab: the field is empty.
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PayTab, ChoicesAreWrittenEvenWhenThePaymentIsRefused) {
    Open();
    support::MessageRecorder messages;
    auto charges = support::WhenShown<TFormRecDin>([](TFormRecDin *f) {
        f->Edit13->setText("N");
        f->BitBtn14Click();
    });
    form->Edit1->setText("000005");
    form->BitBtn11Click();
    Settle();
    EXPECT_TRUE(charges->handled);
    EXPECT_EQ(messages.texts(), QStringList{closing::kPreBillFirst});
    EXPECT_EQ(db.scalar("select taxa || '|' || couver from cabmesa where mesa = '000005'").toString(), "N|S");
    EXPECT_TRUE(paid.isEmpty());
}

TEST_F(PayTab, RefusalsBeforeThePayment) {
    db.root().writeBytes("rizav/fechasim.INI", "N\r\n");
    db.exec("insert into cabmesa (id, mesa, status) values (99, '000020', 0)");  // no customer yet
    Open();
    support::MessageRecorder messages;

    // Without the cashier's right: nothing opens.
    LoginRights = 8192;
    auto charges = PressF9("000005", false);
    EXPECT_FALSE(charges->handled);
    EXPECT_EQ(messages.texts(), QStringList{"  Função não autorizada...  "});
    // The customer-code update runs before the right is tested.
    EXPECT_EQ(db.scalar("select cliente from cabmesa where mesa = '000020'").toInt(), 0);

    // A tab that does not exist, and the empty field.
    LoginRights = 32;
    for (const QString label : {"000099", ""}) {
        SCOPED_TRACE(label.toStdString());
        messages.seen.clear();
        auto shown = PressF9(label);
        EXPECT_TRUE(shown->handled);
        EXPECT_EQ(messages.texts(), QStringList{"|     Comanda não Localizada      |"});
        EXPECT_EQ(form->Edit1->text(), "");
    }
    EXPECT_TRUE(paid.isEmpty());

    // F9 does nothing while the button is disabled (cash closed).
    form->BitBtn11->setEnabled(false);
    messages.seen.clear();
    auto none = PressF9("000005", false);
    EXPECT_FALSE(none->handled);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PayTab, NoPaymentWindowYetEndsAfterTheRule) {
    closing::ShowPaymentWindow = nullptr;
    OrderSeed::Options(db, 16);
    Open();
    support::MessageRecorder messages;
    auto charges = PressF9("000005");
    EXPECT_TRUE(charges->handled);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(form->Edit1->text(), "000005");
}

TEST_F(PayTab, ChargesWindowClosedWithoutConfirmingPaysNothing) {
    OrderSeed::Options(db, 16);
    Open();
    support::MessageRecorder messages;
    form->Edit1->setText("000005");
    auto charges = support::WhenShown<TFormRecDin>([](TFormRecDin *f) {
        f->Edit13->setText("N");
        QTest::keyClick(f, Qt::Key_Escape);  // does nothing: the window has no cancel
        EXPECT_TRUE(f->isVisible());
        f->close();
    });
    form->BitBtn11Click();
    Settle();
    EXPECT_TRUE(charges->handled);
    EXPECT_TRUE(paid.isEmpty());
    EXPECT_TRUE(form->JuntaMesa.isEmpty());
    EXPECT_EQ(db.scalar("select taxa || '|' || couver from cabmesa where mesa = '000005'").toString(), "N|N");
    EXPECT_TRUE(messages.texts().isEmpty());
}
