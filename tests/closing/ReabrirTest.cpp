// "Reabrir Comanda": the window, its label field, and the order screen's
// command with its authorisation.
#include "closing/UnitReabrirCom.h"
#include "shell/Passwords.h"
#include "support/ModalDriver.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using support::OrderSeed;

// ReopenLabel rounds comma-decimal numbers half up and pads them to six digits ("7,5" becomes 8,
// so "000008"), trims spaces around numbers, and returns non-numeric or empty text unchanged; a
// seven-digit number is not cut down.
TEST(Reabrir, LabelFieldWritesNumbersWithSixDigits) {
    const struct {
        QString typed, label;
    } cases[] = {
        {"7", "000007"}, {"7,4", "000007"}, {"7,5", "000008"}, {" 12 ", "000012"},
        {"VIP 1", "VIP 1"}, {" vip ", " vip "}, {"", ""}, {"1234567", "1234567"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(ReopenLabel(c.typed), c.label);
    }
    // Leaving the field rewrites it.
    TempRoot root;
    TFormReabrirCom f(nullptr, "");
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Reabrir Comanda");
    EXPECT_EQ(f.Panel2->text(), "Reabrir Comandas / mesas");
    QTest::keyClicks(f.Edit2, "7,4");
    // Tab takes focus off Edit2, and leaving the field applies the same ReopenLabel rewrite.
    QTest::keyClick(f.Edit2, Qt::Key_Tab);
    EXPECT_EQ(f.Edit2->text(), "000007");
}

TEST(Reabrir, ConfirmAsksAndReopens) {
    TestDatabase db;
    OrderSeed::RestaurantWithTabs(db);  // 000012 pre-billed
    // Both answers share one database, so "Não" must run first: it leaves 000012 at status 1, and
    // only then can "Sim" show the change to 0.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Sim" : "Não");
        // Every confirmation the form raises is recorded and answered with the current loop value.
        support::MessageRecorder messages([yes](const QString &) { return yes; });
        TFormReabrirCom f(nullptr, "12");
        ASSERT_TRUE(support::ShowActive(&f));
        EXPECT_EQ(f.Edit2->text(), "12");
        QTest::keyClick(f.Edit2, Qt::Key_Return);  // to "Confirma", leaving the field
        EXPECT_EQ(f.Edit2->text(), "000012");
        EXPECT_EQ(QApplication::focusWidget(), f.BitBtn1);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{"Deseja reabrir essa mesa ?"});
        EXPECT_EQ(messages.titles(), QStringList{"ATENÇÃO"});
        EXPECT_FALSE(f.isVisible());  // closed whatever the answer
        // Status 1 is the pre-billed state seeded above, and a "Sim" answer sets it to 0.
        EXPECT_EQ(db.scalar("select status from cabmesa where mesa = '000012'").toInt(), yes ? 0 : 1);
    }
    // A label without a tab changes nothing; "&2-Retornar" asks nothing.
    support::MessageRecorder messages;
    TFormReabrirCom other(nullptr, "000099");
    other.BitBtn1Click();
    // After the loop no tab is pre-billed, so a count of 0 shows that confirming 000099 set no row
    // to status 1.
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where status = 1").toInt(), 0);
    TFormReabrirCom back(nullptr, "000005");
    ASSERT_TRUE(support::ShowActive(&back));
    QTest::mouseClick(back.BitBtn3, Qt::LeftButton);
    EXPECT_FALSE(back.isVisible());
    // The one recorded text is the question asked when 000099 was confirmed; pressing BitBtn3 adds
    // none.
    EXPECT_EQ(messages.texts().size(), 1);
}

class ReabrirCommand : public rules::ScreenTest {};

TEST_F(ReabrirCommand, AuthorisationOfTheCommand) {
    OrderSeed::RestaurantWithTabs(db);
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "S", 0);
    support::InsertUser(db, "SUPERVISOR", HashPassword("sup"), "N", 131072);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 65535);
    // Each case below uses the same three users: with OptionMaskB 0 a login prompt appears and the
    // named user decides, while 128 skips the prompt.
    Open();
    struct Case {
        int scc4;
        QString authoriser;  // empty: no prompt expected
        bool opens;
    } const cases[] = {
        {0, "GERENTE", true}, {0, "SUPERVISOR", true}, {0, "CAIXA", false}, {128, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.authoriser.toStdString() + " " + std::to_string(c.scc4));
        // An earlier case may have reopened 000012, so each case puts it back at status 1.
        db.exec("update cabmesa set status = 1 where mesa = '000012'");
        OptionMaskB = c.scc4;
        form->Edit1->setText("000012");
        support::MessageRecorder messages;
        const QString name = c.authoriser;
        auto prompt = support::WhenShown<TFormAcessos>([name](TFormAcessos *f) {
            f->EditNome->setText(name);
            // Each password matches the hash stored for that user by InsertUser above.
            f->EditSenha->setText(name == "GERENTE" ? "ger" : name == "SUPERVISOR" ? "sup" : "cx");
            f->SpeedButton1Click();
        }, 0);
        auto window = support::WhenShown<TFormReabrirCom>([](TFormReabrirCom *f) {
            EXPECT_EQ(f->Edit2->text(), "000012");
            f->BitBtn1Click();
        }, 0);
        form->dxBarLargeButton152Click();
        // The access prompt and the reopen window are modal, so Settle lets their WhenShown
        // handlers run before the checks.
        Settle();
        EXPECT_EQ(prompt->handled, !c.authoriser.isEmpty());
        EXPECT_EQ(window->handled, c.opens);
        EXPECT_EQ(Status("000012"), c.opens ? "0" : "1");
        EXPECT_EQ(messages.texts(), c.opens ? QStringList{"Deseja reabrir essa mesa ?"}
                                            : QStringList{"|      Acesso não autorizado     |"});
        // Rights lent by the authorising user must not outlive the command.
        EXPECT_EQ(CurrentRights, LoginRights);
        // An expectation this case did not use must not answer the next one.
        prompt->cancel();
        window->cancel();
        Settle();
    }
}
