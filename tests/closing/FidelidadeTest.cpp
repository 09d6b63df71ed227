// Loyalty points: choosing the customer through the search, the redemption
// ticket in the preview, the points taken off (and points earned meanwhile
// kept), and the order screen's command with its right.
#include "closing/UnitFidelidade.h"
#include "catalog/UnitBusca.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class FidelidadeTest : public ::testing::Test {
protected:
    // Saves the global company name and selected code for the destructor to restore, then stores
    // customer 25 with 37.6 points and writes 9 as the first line of fonte.INI, which the first
    // test expects as the ticket's font size.
    FidelidadeTest() : company_(CompanyName), code_(SelectedCode) {
        CompanyName = QStringLiteral("CANTINA DO PORTO");
        db.exec("insert into clientes (id, codigo, nome, fidelidade) values (gen_id(cliente, 1), 25, "
                "'MARIA SOUZA', 37.6)");
        db.root().writeBytes("rizav/fonte.INI", "9\r\n");
    }
    ~FidelidadeTest() override {
        CompanyName = company_;
        SelectedCode = code_;
    }
    // Reads the points straight from the clientes table, so the tests see what the redemption
    // stored rather than what the labels show.
    double Points(int code) {
        return db.scalar("select fidelidade from clientes where codigo = ?", {code}).toDouble();
    }
    // Chooses the customer whose name starts with the text in the search.
    static std::shared_ptr<support::Expectation> Choose(const QString &name) {
        // The handler runs when the search window appears; it calls Edit1Change itself after
        // setting the text, and an empty name closes the search through SpeedButton1Click instead
        // of picking.
        return support::WhenShown<TFormBusca>([name](TFormBusca *b) {
            b->Edit1->setText(name);
            b->Edit1Change();
            if (name.isEmpty())
                b->SpeedButton1Click();  // closed without a choice
            else
                b->Pick();
        });
    }
    // Closes the preview, keeping its text.
    static std::shared_ptr<support::Expectation> Preview(QStringList *lines) {
        // The text is copied before SpeedButton4Click closes the preview.
        return support::WhenShown<TFormVisao>([lines](TFormVisao *v) {
            *lines = v->Lines();
            v->SpeedButton4Click();
        });
    }

    TestDatabase db;

private:
    QString company_, code_;
};

QStringList Ticket(const QString &name, const QString &points) {
    // The company line has 10 blanks because CompanyIndent gives 18 minus half of 16 for "CANTINA
    // DO PORTO"; the points sit at index 9 of this list.
    QStringList lines{"          PONTO FIDELIDADE",
                      "*******     R E S G A T E     ********",
                      QString(10, ' ') + "CANTINA DO PORTO",
                      QString(37, '-'),
                      "",
                      "CLIENTE:",
                      name,
                      "",
                      "PONTOS:",
                      points,
                      "",
                      "DATA.:" + QDate::currentDate().toString("dd/MM/yy"),
                      "",
                      "",
                      "",
                      QString(27, '-'),
                      "ASS CLIENTE"};
    // The expected ticket ends with six empty lines after the signature line.
    for (int i = 0; i < 6; ++i)
        lines << QString();
    return lines;
}

} // namespace

TEST_F(FidelidadeTest, TheCustomersPointsAreShownAndRedeemed) {
    TFormFidelidade f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.Panel2->text(), "Ponto Fedelidade");
    EXPECT_EQ(f.Label5->text(), "0");
    EXPECT_FALSE(f.Label5->isVisible());
    auto chosen = Choose("MARIA");
    f.SpeedButton2->click();
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(f.Label3->text(), "MARIA SOUZA");
    EXPECT_EQ(f.Label4->text(), "38");  // 37,6 points shown whole
    EXPECT_EQ(f.Label5->text(), "25");

    QStringList shown;
    auto preview = Preview(&shown);
    f.BitBtn2->click();
    EXPECT_TRUE(preview->handled);
    // The ticket prints the rounded 38, not 37.6, under the 9-point font read from fonte.INI.
    EXPECT_EQ(f.implomva.lines(), Ticket("MARIA SOUZA", "38"));
    EXPECT_EQ(f.implomva.fontSize(), 9);  // fonte.INI line 0
    EXPECT_EQ(shown.value(0), "          PONTO FIDELIDADE");
    // Redeeming stores zero for the customer, and the label follows.
    EXPECT_EQ(Points(25), 0.0);
    EXPECT_EQ(f.Label4->text(), "0");
}

// Points that a payment at another workstation adds while the window is open
// were neither shown nor printed: the redemption leaves them.
TEST_F(FidelidadeTest, PointsEarnedMeanwhileAreKept) {
    TFormFidelidade f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.ShowCustomer("25");
    // Simulates another workstation adding 2.5 points after the window read 37.6, so the stored
    // value becomes 40.1.
    db.exec("update clientes set fidelidade = fidelidade + 2.5 where codigo = 25");
    QStringList shown;
    auto preview = Preview(&shown);
    f.BitBtn2Click();
    EXPECT_TRUE(preview->handled);
    // Index 9 is the points line, which still holds the 38 shown before the update.
    EXPECT_EQ(f.implomva.lines().value(9), "38");
    // Only the 37.6 that was shown is taken off, so 40.1 minus 37.6 leaves 2.5, which the label
    // shows whole as 3.
    EXPECT_NEAR(Points(25), 2.5, 1e-4);
    EXPECT_EQ(f.Label4->text(), "3");
}

// Without a chosen customer the ticket has an empty name and points, and no
// customer loses points.
TEST_F(FidelidadeTest, NoCustomerChosen) {
    // Gives customer 1 some points, so the test also shows that an empty choice takes nothing from
    // that customer.
    db.exec("update clientes set fidelidade = 4 where codigo = 1");
    TFormFidelidade f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.ShowCustomer("25");
    // Closing the search without a choice, after customer 25 was shown, resets the code label to 0
    // and empties the name and points labels.
    auto none = Choose(QString());
    f.SpeedButton2Click();
    EXPECT_TRUE(none->handled);
    EXPECT_EQ(f.Label5->text(), "0");
    EXPECT_TRUE(f.Label3->text().isEmpty());
    EXPECT_TRUE(f.Label4->text().isEmpty());
    QStringList shown;
    auto preview = Preview(&shown);
    f.BitBtn2Click();
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(f.implomva.lines(), Ticket("", ""));
    EXPECT_NEAR(Points(25), 37.6, 1e-4);
    EXPECT_EQ(Points(1), 4.0);
}

TEST(Fidelidade, CompanyNameIsCentredOnColumn18) {
    const struct {
        QString name;
        int blanks;
    } cases[] = {
        {"ABCDEFGHIJ", 13}, {"ABCDEFGHIJK", 12}, {"  ABCDEFGHIJK  ", 12}, {"", 18}, {QString(40, 'X'), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TFormFidelidade::CompanyIndent(c.name), c.blanks);
    }
}

TEST_F(FidelidadeTest, TheOrderScreenCommandNeedsRight16) {
    // CAIXA is stored with right 32 and GERENTE with right 16, so only GERENTE holds the right the
    // command asks for.
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 32);
    support::InsertUser(db, "GERENTE", HashPassword("ge"), "N", 16);
    const auto answer = rules::AnswerPrompt;
    support::MessageRecorder messages;
    auto refused = answer("CAIXA", "cx");
    closing::LoyaltyCommand(nullptr);
    EXPECT_TRUE(refused->handled);
    // The refusal shows one padded message and opens no window.
    EXPECT_EQ(messages.texts(), QStringList{"       Acesso não autorizado         "});

    auto allowed = answer("GERENTE", "ge");
    // Closes the loyalty window through SpeedButton1 once the command opens it.
    auto window = support::WhenShown<TFormFidelidade>([](TFormFidelidade *f) { f->SpeedButton1->click(); });
    closing::LoyaltyCommand(nullptr);
    EXPECT_TRUE(allowed->handled);
    EXPECT_TRUE(window->handled);
    // The message count stays at one, so the allowed login adds no message.
    EXPECT_EQ(messages.texts().size(), 1);
    // After the command returns, the current rights equal the login's rights again, so the rights
    // the prompt checked do not remain in force.
    EXPECT_EQ(CurrentRights, LoginRights);
}
