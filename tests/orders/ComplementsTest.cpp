// The complements of the item being entered: the offers of the product's
// group and of the product, the marks, chosen rows from buttons and free
// text, the total under the grid against what the price receives, and the
// free-text window.
#include "orders/Complements.h"
#include "orders/UnitEscrever.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using orders::Complements;

namespace {

void Offers(TestDatabase &db) {
    db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (1, 1, 'BACON', 2, 3.5)");
    db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (2, 2, 'OREGANO', 2, 0)");
    db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (3, 3, 'OVO', 3, 2)");
    db.exec("insert into acompanha (id, codigo, produto) values (1, '000020', 'SEM CEBOLA')");
    db.exec("insert into acompanha (id, codigo, produto) values (2, '000020', "
            "'MOLHO DA CASA A PARTE NO POTE')");
    db.exec("insert into acompanha (id, codigo, produto) values (3, '000030', 'BEM PASSADA')");
}

} // namespace

TEST(Complements, OffersOfTheGroupAndOfTheProductComeMarked) {
    TestDatabase db;
    Offers(db);
    QVector<Complements::Row> rows;
    Complements list(rows);
    list.LoadOffered(2, "000020", false);
    ASSERT_EQ(rows.size(), 4);
    const char *texts[] = {"BACON 3,50", "OREGANO", "SEM CEBOLA", "MOLHO DA CASA A PART"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].Produto, texts[i]);
        EXPECT_EQ(rows[i].X, "X");
        EXPECT_EQ(rows[i].Codigo, "0");
    }
    EXPECT_EQ(rows[0].Valor, Money::fromCents(350));
    EXPECT_EQ(rows[2].Valor, Money());
    // The order of insertion is kept by rising keys.
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(rows[i - 1].indexa.toLongLong(), rows[i].indexa.toLongLong());

    // A pizza of several flavours shows the value always.
    list.Clear();
    list.LoadOffered(2, "/20/30/", true);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Produto, "OREGANO 0,00");
}

TEST(Complements, MarksChosenRowsAndTotals) {
    TestDatabase db;
    Offers(db);
    QVector<Complements::Row> rows;
    Complements list(rows);
    list.LoadOffered(2, "000020", false);

    // Never clicked: neither charged nor kept. The total under the grid
    // still counts it.
    EXPECT_EQ(list.Total(), Money::fromCents(350));
    EXPECT_EQ(list.ChosenTotal(), Money());

    // Toggled twice: unchosen again; once: chosen.
    list.Toggle(0);
    list.Toggle(0);
    EXPECT_EQ(rows[0].X, "X");
    list.Toggle(0);
    EXPECT_EQ(rows[0].X, "");
    list.Toggle(99);   // no such row

    // A button clicked twice is charged twice; free text adds nothing.
    list.AddChosen("CHEDDAR", Money::fromCents(400), 7);
    list.AddChosen("CHEDDAR", Money::fromCents(400), 7);
    list.AddChosen("SEM SAL");
    EXPECT_EQ(rows[4].Codigo, "7");
    EXPECT_EQ(list.Total(), Money::fromCents(350 + 800));
    EXPECT_EQ(list.ChosenTotal(), Money::fromCents(350 + 800));

    // Taking an added row's mark off is the waiter's choice as well.
    list.Toggle(5);
    EXPECT_EQ(list.ChosenTotal(), Money::fromCents(350 + 400));

    list.RemoveUnchosen();
    QStringList kept;
    for (const auto &r : rows)
        kept << r.Produto;
    EXPECT_EQ(kept, (QStringList{"BACON 3,50", "CHEDDAR", "SEM SAL"}));
    EXPECT_EQ(list.Total(), list.ChosenTotal());
}

TEST(Escrever, TextAndValueAsTypedAndAValueThatIsNoNumberBecomesZero) {
    const struct {
        const char *value;
        const char *shown;
        qint64 cents;
    } cases[] = {{"2,5", "2,5", 250}, {"abc", "0", 0}, {"", "0", 0}, {"12.5", "0", 0},
                 {"7891234567890", "0", 0}, {"-1,5", "-1,5", -150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TFormEscrever w;
        auto typed = support::WhenShown<TFormEscrever>([&](TFormEscrever *f) {
            QTest::keyClicks(f->Edit1, "sem gelo");
            QTest::keyClick(f->Edit1, Qt::Key_Return);
            f->Edit2->clear();
            QTest::keyClicks(f->Edit2, QString::fromLatin1(c.value));
            QTest::keyClick(f->Edit2, Qt::Key_Return);
            f->BitBtn1->click();
        });
        w.exec();
        EXPECT_TRUE(typed->handled);
        EXPECT_EQ(w.Edit1->text(), "SEM GELO");
        EXPECT_EQ(w.Edit2->text(), QString::fromLatin1(c.shown));
        ASSERT_TRUE(w.Value());
        EXPECT_EQ(*w.Value(), Money::fromCents(c.cents));
    }
    // Closed another way, a value that is no number is no value.
    TFormEscrever w;
    w.Edit2->setText("abc");
    EXPECT_FALSE(w.Value());
}
