// The cash book's windows: the account label, the refusal without an
// account, an account created and picked from the accounts window, the
// insert window staying open for the next entry, and the alter window filled
// from the entry under the cursor; a write the database refuses; the codes
// window's "Codigo" through a refusal and destroyed while shown.
#include "finance/UnitPrinCaixa.h"
#include "support/ModalDriver.h"
#include "support/SystemKeys.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <utility>

using namespace finance;

namespace {

TEST(CashBookWindowTest, WithoutAccountRefuses) {
    TestDatabase db;
    support::MessageRecorder messages;
    TFormBan ban;
    EXPECT_EQ(ban.Label1->text(), "CONTA : NAO CADASTRADO..");
    ban.BitBtn1Click();
    ban.BitBtn2Click();
    ban.BitBtn3Click();
    ASSERT_EQ(messages.texts().size(), 3);
    for (const QString &t : messages.texts())
        EXPECT_EQ(t, "  Conta não Selecionada ou não aberta..   ");
}

TEST(CashBookWindowTest, AccountsInsertAndAlter) {
    TestDatabase db;
    CreateCashAccount(db.conn(), "CAIXA");
    support::MessageRecorder messages;
    TFormBan ban;
    EXPECT_EQ(ban.Label1->text(), "CONTA : 00001 - CAIXA");

    // A new account, confirmed, then picked with a double-click.
    auto picked = support::WhenShown<TFormCadBan>([](TFormCadBan *f) {
        f->BitBtn1Click();
        EXPECT_EQ(f->Edit1->text(), "00002");
        f->Edit2->setText("BANCO");
        ASSERT_TRUE(f->BitBtn2Click());
        EXPECT_EQ(f->Edit1->text(), "00002");
        emit f->DBGrid1->doubleClicked(f->DBGrid1->currentIndex());
    });
    ban.BitBtn5Click();
    EXPECT_TRUE(picked->handled);
    EXPECT_EQ(ban.Label1->text(), "CONTA : 00002 - BANCO");

    // The insert window takes two entries, refuses a date that does not
    // exist keeping what was typed, and stays open until "Retornar".
    auto typed = support::WhenShown<TFormEntradax>([&](TFormEntradax *f) {
        f->MaskEdit1->setText("05/03/24");
        f->Edit1->setText("ALUGUEL");
        f->Edit2->setText("D");
        f->Edit3->setText("3");
        f->Edit4->setText("1500,75");
        ASSERT_TRUE(f->BitBtn1Click());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Edit1->text(), "");
        EXPECT_EQ(f->Edit3->text(), "0");
        EXPECT_EQ(f->Edit4->text(), "0");
        EXPECT_EQ(f->Edit2->text(), "D");
        EXPECT_EQ(f->MaskEdit1->text(), "05/03/24");
        f->Edit1->setText("DEPOSITO");
        f->Edit2->setText("X");
        f->Edit2Exit();
        EXPECT_EQ(f->Edit2->text(), "C");
        f->Edit4->setText("200");
        ASSERT_TRUE(f->BitBtn1Click());
        f->MaskEdit1->setText("31/02/24");
        f->Edit1->setText("ERRADO");
        EXPECT_FALSE(f->BitBtn1Click());
        EXPECT_EQ(f->Edit1->text(), "ERRADO");
        f->BitBtn2->click();
    });
    ban.BitBtn1Click();
    EXPECT_TRUE(typed->handled);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().last(), "|     Erro no Preenchimento....     |");
    ASSERT_EQ(ban.TabCaixa.rowCount(), 2);
    EXPECT_EQ(CashEntries(db.conn(), 1).size(), 0u);

    // Alter the first entry: the fields show it, the change is stored.
    ban.DBGrid1->selectRow(0);
    auto altered = support::WhenShown<TFormAlterarx>([](TFormAlterarx *f) {
        EXPECT_EQ(f->MaskEdit1->text(), "05/03/24");
        EXPECT_EQ(f->Edit1->text(), "ALUGUEL");
        EXPECT_EQ(f->Edit2->text(), "D");
        EXPECT_EQ(f->Edit3->text(), "3");
        EXPECT_EQ(f->Edit4->text(), "1500,75");
        f->Edit4->setText("1600");
        EXPECT_TRUE(f->BitBtn1Click());
    });
    ban.BitBtn2Click();
    EXPECT_TRUE(altered->handled);
    const auto entries = CashEntries(db.conn(), 2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].debito.cents(), 160000);
    EXPECT_EQ(entries[1].credito.cents(), 20000);
}

// An amount that is no number, zero or below zero is told naming "Valor",
// which keeps what was typed and gets the cursor; nothing is written.
TEST(CashBookWindowTest, AmountRefusedNamingTheField) {
    TestDatabase db;
    CreateCashAccount(db.conn(), "CAIXA");
    support::MessageRecorder messages;
    TFormEntradax f(1);
    ASSERT_TRUE(support::ShowActive(&f));
    const std::pair<const char *, const char *> cases[] = {
        {"D", "abc"}, {"D", "nan"}, {"C", "nan"}, {"D", "0"}, {"C", "0"}, {"D", "-10"}, {"C", "-10"}};
    for (const auto &[tipo, valor] : cases) {
        SCOPED_TRACE(std::string(tipo) + valor);
        f.MaskEdit1->setText("05/03/24");
        f.Edit1->setText("PAGO");
        f.Edit2->setText(tipo);
        f.Edit4->setText(valor);
        f.Edit1->setFocus();
        const qsizetype before = messages.texts().size();
        EXPECT_FALSE(f.BitBtn1Click());
        ASSERT_EQ(messages.texts().size(), before + 1);
        EXPECT_EQ(messages.texts().last(), CashAmountErrorText());
        EXPECT_TRUE(messages.texts().last().startsWith("Valor inválido"));
        EXPECT_EQ(f.Edit4->text(), valor);
        EXPECT_EQ(f.focusWidget(), f.Edit4);
    }
    EXPECT_TRUE(CashEntries(db.conn(), 1).empty());
}

// A write the database refuses is told as the database's failure, writes
// nothing and leaves what was typed in its window.
TEST(CashBookWindowTest, DatabaseFailureKeepsWhatWasTyped) {
    TestDatabase db;
    CreateCashAccount(db.conn(), "CAIXA");
    for (const auto &[table, column] : {std::pair{"CAIXA", "HISTORICO"}, {"DESPESA", "NOME"}, {"CONTA", "NOME"}})
        db.exec(QStringLiteral("alter table %1 add constraint %1_TESTE check (%2 <> 'RECUSADO')")
                    .arg(QLatin1String(table), QLatin1String(column)));
    struct Case {
        const char *what;
        std::function<std::pair<bool, QString>()> write;  // written?, the text typed afterwards
    } cases[] = {
        {"entry",
         [] {
             TFormEntradax f(1);
             f.MaskEdit1->setText("05/03/24");
             f.Edit1->setText("RECUSADO");
             f.Edit4->setText("10");
             const bool written = f.BitBtn1Click();
             return std::pair{written, f.Edit1->text()};
         }},
        {"code",
         [] {
             TFormDespesas f;
             f.Edit1->setText("7");
             f.Edit2->setText("RECUSADO");
             const bool written = f.BitBtn2Click();
             return std::pair{written, f.Edit2->text()};
         }},
        {"account",
         [] {
             TFormCadBan f;
             f.BitBtn1Click();
             f.Edit2->setText("RECUSADO");
             const bool written = f.BitBtn2Click();
             return std::pair{written, f.Edit2->text()};
         }},
    };
    for (const Case &c : cases) {
        support::MessageRecorder messages;
        const auto [written, typed] = c.write();
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(messages.titles(), QStringList{"Banco de Dados"}) << c.what;
        EXPECT_EQ(typed, "RECUSADO") << c.what;
    }
    EXPECT_EQ(db.scalar("select count(*) from caixa").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from despesa").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from conta").toInt(), 1);
}

} // namespace

namespace {

// The codes window shown, the focus in "Codigo" entered by Tab.
std::unique_ptr<TFormDespesas> CodesWithFocusInCode() {
    auto f = std::make_unique<TFormDespesas>();
    EXPECT_TRUE(support::ShowActive(f.get()));
    f->Edit1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return f;
}

// "Codigo" takes digits only: a key that is not one is dropped with a
// message, and once the focus is back in the field (the window manager
// giving it back) the next digit goes on after those kept.
TEST(CashBookWindowTest, TheCodeKeepsItsDigitsThroughTheRefusal) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = CodesWithFocusInCode();
    QTest::keyClicks(f->Edit1, "12x");
    EXPECT_EQ(messages.texts(), QStringList{"  Somente codigo numerico...   "});
    EXPECT_EQ(f->Edit1->text(), "12");
    f->activateWindow();
    ASSERT_TRUE(support::WaitActive(f.get()));
    QApplication::processEvents();
    ASSERT_TRUE(f->Edit1->hasFocus());
    QTest::keyClicks(f->Edit1, "3");
    EXPECT_EQ(f->Edit1->text(), "123");
}

// "Codigo" takes the control keys as the window system sends them (Delete
// with its text "\x7f", Backspace "\b"), the blank and the digits: each
// does its own work and nothing is refused; a letter is refused.
TEST(CashBookWindowTest, TheCodeTakesControlKeysTheBlankAndDigits) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = CodesWithFocusInCode();
    const struct {
        const char *what;
        Qt::Key key;
        int cursor;
        const char *after;
        bool refused;
    } cases[] = {
        {"Delete", Qt::Key_Delete, 1, "13", false},
        {"Backspace", Qt::Key_Backspace, 3, "12", false},
        {"blank", Qt::Key_Space, 3, "123 ", false},
        {"digit", Qt::Key_4, 3, "1234", false},
        {"letter", Qt::Key_X, 3, "123", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        f->activateWindow();
        ASSERT_TRUE(support::WaitActive(f.get()));
        f->Edit1->setFocus(Qt::OtherFocusReason);
        f->Edit1->setText("123");
        support::CursorTo(f->Edit1, c.cursor);
        messages.seen.clear();
        support::SendKey(f->Edit1, c.key);
        EXPECT_EQ(f->Edit1->text(), c.after);
        EXPECT_EQ(messages.texts(),
                  c.refused ? QStringList{"  Somente codigo numerico...   "} : QStringList{});
    }
}

// Destroyed while shown with a code typed (a program ended with the window
// open): the code is not settled as the window goes, its parts already gone.
TEST(CashBookWindowTest, DestroyedWhileShownWithACodeTyped) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = CodesWithFocusInCode();
    QTest::keyClicks(f->Edit1, "12");
    f->Edit2->setText("NOVO");
    bool settled = false;
    QObject::connect(f->Edit2, &QLineEdit::textChanged, [&settled] { settled = true; });
    f.reset();
    EXPECT_FALSE(settled);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
