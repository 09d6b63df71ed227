#include "catalog/UnitLcProd.h"
#include "orders/Fracao.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

void AddProduct(TestDatabase &db, const QString &code, const QString &name, double price) {
    const int id = db.scalar(QStringLiteral("select gen_id(produtos, 1) from rdb$database")).toInt();
    db.exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, clas) values (?, ?, ?, ?, '1')"),
            {id, code, name, price});
}

void Pizzas(TestDatabase &db) {
    AddProduct(db, "000012", "CALABRESA", 30.00);
    AddProduct(db, "000034", "MUSSARELA", 40.00);
    AddProduct(db, "000056", "PORTUGUESA", 45.00);
    AddProduct(db, "000078", "MARGUERITA", 38.00);
}

// Types the code into field k and presses Enter, which moves on.
void TypeCode(TFormFracao &f, int k, const QString &code) {
    QLineEdit *field = f.CodeField(k);
    if (QApplication::focusWidget() != field) {
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    field->selectAll();
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
}

struct Globals {
    Globals() {
        SelectedCode = QStringLiteral("ANTES");
        PickedItemText = QStringLiteral("NOME ANTES");
    }
};

} // namespace

TEST(Fracao, TwoFlavoursTypedAndConfirmed) {
    TestDatabase db;
    Pizzas(db);
    Globals before;
    TFormFracao f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Venda de Pizza Fracionada ");
    EXPECT_EQ(f.Label3->text(), "Nome Produto");
    EXPECT_EQ(f.focusWidget(), f.Edit1);

    TypeCode(f, 1, "12");
    EXPECT_EQ(f.Edit1->text(), "000012");
    EXPECT_EQ(f.Label3->text(), "CALABRESA");
    EXPECT_EQ(f.focusWidget(), f.Edit2);
    EXPECT_EQ(f.Memo1->toPlainText(), "CALABRESA");
    TypeCode(f, 2, "0034");
    EXPECT_EQ(f.Edit2->text(), "000034");
    EXPECT_EQ(f.Label5->text(), "MUSSARELA");
    EXPECT_EQ(f.Memo1->toPlainText(), "CALABRESA##MUSSARELA##");
    EXPECT_EQ(f.focusWidget(), f.Edit3);

    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(SelectedCode, "/12/34/");
    EXPECT_EQ(PickedItemText, "CALABRESA##MUSSARELA##\r\n");
    EXPECT_EQ(f.Edit1->text(), "12");
    EXPECT_EQ(f.Edit2->text(), "34");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
}

TEST(Fracao, CodesAndNamesOfTheFilledFields) {
    TestDatabase db;
    Pizzas(db);
    struct Case {
        QStringList typed;   // fields 1 to 4
        QString code, name;
    } cases[] = {
        // Fields 1 and 3: a pizza of those two flavours, nothing lost.
        {{"12", "", "56", ""}, "/12/56/", "CALABRESA##PORTUGUESA##\r\n"},
        {{"", "34", "", ""}, "34", "MUSSARELA\r\n"},
        {{"12", "34", "56", ""}, "/12/34/56/", "CALABRESA##MUSSARELA##PORTUGUESA##\r\n"},
        {{"78", "56", "34", "12"}, "/78/56/34/12/", "MARGUERITA##PORTUGUESA##MUSSARELA##CALABRESA##\r\n"},
        {{"", "", "", "12,4"}, "12", "CALABRESA\r\n"},   // a decimal code is rounded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        Globals before;
        TFormFracao f;
        for (int k = 1; k <= 4; ++k) {
            f.CodeField(k)->setText(c.typed[k - 1]);
            f.EditExit(k);
        }
        f.BitBtn1Click();
        EXPECT_EQ(SelectedCode, c.code);
        EXPECT_EQ(PickedItemText, c.name);
    }
}

TEST(Fracao, UnknownCodeTakenOutOfItsField) {
    TestDatabase db;
    Pizzas(db);
    Globals before;
    TFormFracao f;
    f.Edit1->setText("12");
    f.Edit1Exit();
    f.Edit2->setText("34");
    f.Edit2Exit();
    f.Edit2->setText("99");
    f.Edit2Exit();
    EXPECT_EQ(f.Edit2->text(), "");
    EXPECT_EQ(f.Label5->text(), "MUSSARELA");   // the label keeps what it showed
    f.Edit3->setText("  ");
    f.Edit3Exit();
    EXPECT_EQ(f.Edit3->text(), "  ");           // nothing typed: nothing done
    f.BitBtn1Click();
    EXPECT_EQ(SelectedCode, "12");
    EXPECT_EQ(PickedItemText, "CALABRESA\r\n");
}

TEST(Fracao, NothingNewWithoutFlavoursOrFromTheCloseBox) {
    TestDatabase db;
    Pizzas(db);
    {
        Globals before;
        TFormFracao f;
        f.BitBtn1Click();
        EXPECT_EQ(SelectedCode, "ANTES");
        EXPECT_EQ(PickedItemText, "NOME ANTES");
    }
    {
        Globals before;
        TFormFracao f;
        ASSERT_TRUE(support::ShowActive(&f));
        TypeCode(f, 1, "12");
        TypeCode(f, 2, "34");
        QTest::mouseClick(f.BtnFechar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(SelectedCode, "ANTES");
        EXPECT_EQ(PickedItemText, "NOME ANTES");
    }
}

TEST(Fracao, CodeStillInItsFieldWhenConfirmed) {
    TestDatabase db;
    Pizzas(db);
    Globals before;
    TFormFracao f;
    ASSERT_TRUE(support::ShowActive(&f));
    TypeCode(f, 1, "56");
    QTest::keyClicks(f.Edit2, "0078");   // typed, not left
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(SelectedCode, "/56/78/");
    EXPECT_EQ(PickedItemText, "PORTUGUESA##MARGUERITA##\r\n");
}

TEST(Fracao, FlavourChosenWithTheProductSearch) {
    TestDatabase db;
    Pizzas(db);
    Globals before;
    TFormFracao f;
    ASSERT_TRUE(support::ShowActive(&f));
    auto chose = support::WhenShown<TFormLcPro>([](TFormLcPro *finder) {
        finder->Edit1->setText("MUSS");
        finder->SpeedButton2Click();
    });
    QTest::mouseClick(f.SpeedButton26, Qt::LeftButton);
    ASSERT_TRUE(chose->handled);
    EXPECT_EQ(f.Edit1->text(), "000034");
    EXPECT_EQ(f.Label3->text(), "MUSSARELA");
    EXPECT_EQ(f.focusWidget(), f.Edit2);

    // The fourth field keeps the focus after its search.
    f.Edit4->setFocus();
    QApplication::processEvents();
    chose = support::WhenShown<TFormLcPro>([](TFormLcPro *finder) {
        finder->Edit1->setText("CALA");
        finder->SpeedButton2Click();
    });
    QTest::mouseClick(f.SpeedButton3, Qt::LeftButton);
    ASSERT_TRUE(chose->handled);
    EXPECT_EQ(f.Edit4->text(), "000012");
    EXPECT_EQ(f.Label9->text(), "CALABRESA");
    EXPECT_EQ(f.focusWidget(), f.Edit4);

    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(SelectedCode, "/34/12/");
    EXPECT_EQ(PickedItemText, "MUSSARELA##CALABRESA##\r\n");
}
