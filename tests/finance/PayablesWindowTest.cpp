// The payables window: a title created, found again and settled through the
// fields; the new-title mode of one opening; the search's "Retornar"; the
// deletion behind the master; F6 to F9 that belong to the window alone.
#include "finance/UnitCadDupX.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PayablesWindowTest : public ::testing::Test {
protected:
    PayablesWindowTest() {
        db.exec("insert into fornecedor (id, codigo, nome) values (1, 7, 'BEBIDAS LUZIA')");
        support::InsertUser(db, "DONO", HashPassword("dono"), "S", 0);
        support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 4);
    }
    std::unique_ptr<TFormCadDupX> Open() {
        auto f = std::make_unique<TFormCadDupX>();
        EXPECT_TRUE(support::ShowActive(f.get()));
        support::Settle(f.get());
        return f;
    }
    // Types the number and leaves the field, as a user does with Enter.
    void TypeNumber(TFormCadDupX *f, const QString &number) {
        f->Edit1->setFocus();
        f->Edit1->setText(number);
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        support::Settle(f);
    }
    static std::shared_ptr<support::Expectation> Prompt(const QString &name, const QString &password) {
        return support::WhenShown<TFormAcessos>([=](TFormAcessos *a) {
            a->EditNome->setText(name);
            a->EditSenha->setText(password);
            a->SpeedButton1Click();
        });
    }
    TestDatabase db;
    support::SavedGlobals globals;
};

TEST_F(PayablesWindowTest, CreateFindSettleAndDelete) {
    support::MessageRecorder messages;   // "Sim" to every question
    auto f = Open();
    TypeNumber(f.get(), "nf-9");
    EXPECT_TRUE(f->NewTitleMode());
    EXPECT_EQ(messages.texts(), QStringList({"Duplicata nao Localizada, Cadastra?"}));
    f->Edit2->setText("7");
    f->Edit2->setFocus();
    QTest::keyClick(f->Edit2, Qt::Key_Return);
    support::Settle(f.get());
    EXPECT_EQ(f->Edit3->text(), "BEBIDAS LUZIA");
    QTest::keyClicks(f->Edit4, "12.5");
    EXPECT_EQ(f->Edit4->text(), "12,5");
    QTest::keyClick(f.get(), Qt::Key_F7);
    support::Settle(f.get());
    EXPECT_FALSE(f->NewTitleMode());
    EXPECT_TRUE(f->Edit1->text().isEmpty());
    EXPECT_EQ(db.scalar("select valor from pagarq where duplicata = 'NF-9'").toDouble(), 12.5);
    EXPECT_TRUE(db.scalar("select emissao from pagarq").isNull());

    // Found again; F6 goes to Baixa, the date typed there settles it.
    TypeNumber(f.get(), "NF-9");
    EXPECT_EQ(f->Edit3->text(), "BEBIDAS LUZIA");
    EXPECT_EQ(f->Edit4->text(), "12,50");
    EXPECT_NE(f->ShownId(), 0);
    QTest::keyClick(f.get(), Qt::Key_F6);
    support::Settle(f.get());
    EXPECT_EQ(f->focusWidget(), f->MaskEdit3);
    QTest::keyClicks(f->MaskEdit3, "200126");
    QTest::keyClick(f.get(), Qt::Key_F7);
    support::Settle(f.get());
    EXPECT_EQ(db.scalar("select baixa from pagarq").toDate(), QDate(2026, 1, 20));

    // Deletion: refused to a user who is not a master, done for the master.
    TypeNumber(f.get(), "NF-9");
    auto refused = Prompt("CAIXA", "cx");
    f->BitBtn5->click();
    support::Settle(f.get());
    EXPECT_TRUE(refused->handled);
    EXPECT_EQ(messages.texts().last(), "     Usuario não autorizado      ");
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 1);
    TypeNumber(f.get(), "NF-9");
    auto allowed = Prompt("DONO", "dono");
    f->BitBtn5->click();
    support::Settle(f.get());
    EXPECT_TRUE(allowed->handled);
    EXPECT_EQ(messages.texts().last(), "Deseja Excluir Este Registro ?");
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 0);
    EXPECT_EQ(CurrentRights, LoginRights);
}

TEST_F(PayablesWindowTest, NewTitleModeBelongsToOneOpening) {
    support::MessageRecorder messages;
    {
        auto f = Open();
        TypeNumber(f.get(), "X-1");
        EXPECT_TRUE(f->NewTitleMode());
        f->BitBtn4->click();
    }
    auto again = Open();
    EXPECT_FALSE(again->NewTitleMode());
    TypeNumber(again.get(), "X-2");
    EXPECT_EQ(messages.texts().size(), 2);   // the second opening looks up again
}

TEST_F(PayablesWindowTest, SearchReturnLeavesEmptyFields) {
    db.exec("insert into pagarq (id, duplicata, valor) values (1, 'A1', 10)");
    auto f = Open();
    auto back = support::WhenShown<TFormBusDupX>([](TFormBusDupX *s) { s->BitBtn2->click(); });
    QTest::keyClick(f.get(), Qt::Key_F9);
    support::Settle(f.get());
    EXPECT_TRUE(back->handled);
    EXPECT_TRUE(f->Edit1->text().isEmpty());
    EXPECT_EQ(f->Edit4->text(), "0,00");
    EXPECT_EQ(f->Edit5->text(), "0,00");
    auto pick = support::WhenShown<TFormBusDupX>([](TFormBusDupX *s) {
        s->Edit1->setText("A1");
        s->BitBtn1->click();
        s->Choose();
    });
    f->SpeedButton1->click();
    support::Settle(f.get());
    EXPECT_TRUE(pick->handled);
    EXPECT_EQ(f->Edit1->text(), "A1");
    EXPECT_EQ(f->Edit4->text(), "10,00");
}

TEST_F(PayablesWindowTest, FunctionKeysDoNothingUnderTheSupervisorPrompt) {
    support::MessageRecorder messages;
    db.exec("insert into pagarq (id, duplicata, valor) values (1, 'A1', 10)");
    auto f = Open();
    TypeNumber(f.get(), "A1");
    QSignalSpy settle(f->BitBtn2, &QPushButton::clicked);
    QSignalSpy save(f->BitBtn3, &QPushButton::clicked);
    QSignalSpy leave(f->BitBtn4, &QPushButton::clicked);
    QSignalSpy search(f->SpeedButton1, &QToolButton::clicked);
    auto prompt = support::WhenShown<TFormAcessos>([](TFormAcessos *a) {
        for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : a;
            QTest::keyClick(target, k);
        }
        a->SpeedButton2Click();
    });
    f->BitBtn5->click();
    support::Settle(f.get());
    EXPECT_TRUE(prompt->handled);
    EXPECT_EQ(settle.count() + save.count() + leave.count() + search.count(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(db.scalar("select count(*) from pagarq").toInt(), 1);
}

} // namespace
