/*
 * Tests the fractional-pizza dialog TFormFracao against a seeded product table. Codes are typed or
 * searched into four fields, and leaving a field pads its code to six digits and shows the
 * flavour's name. Confirming writes the shared globals SelectedCode and PickedItemText. Two or
 * more flavours give slash-joined codes and "##"-joined names ending in CRLF, and a single flavour
 * gives its bare code. The last test opens the dialog from the order screen, puts the pizza on a
 * tab, pays it, and checks the stock rows.
 */
#include "catalog/UnitLcProd.h"
#include "closing/TabPayment.h"
#include "orders/TabItemEntry.h"
#include "orders/UnitBalcao.h"
#include "orders/Fracao.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/ProductCatalogue.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

void AddProduct(TestDatabase &db, const QString &code, const QString &name, double price) {
    // The id comes from the produtos generator, read through a one-row select on rdb$database, so
    // each call takes a new id.
    const int id = db.scalar(QStringLiteral("select gen_id(produtos, 1) from rdb$database")).toInt();
    db.exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, clas) values (?, ?, ?, ?, '1')"),
            {id, code, name, price});
}

// The codes are six digits with leading zeros because the dialog pads typed codes such as "12" to
// "000012" before looking them up.
void Pizzas(TestDatabase &db) {
    AddProduct(db, "000012", "CALABRESA", 30.00);
    AddProduct(db, "000034", "MUSSARELA", 40.00);
    AddProduct(db, "000056", "PORTUGUESA", 45.00);
    AddProduct(db, "000078", "MARGUERITA", 38.00);
}

// Types the code into field k and presses Enter, which moves on.
void TypeCode(TFormFracao &f, int k, const QString &code) {
    // Focusing the field first means the Enter key moves focus onwards and so runs the field's
    // exit handler, which does the lookup.
    QLineEdit *field = f.CodeField(k);
    if (QApplication::focusWidget() != field) {
        field->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Selecting all makes the typed code replace any earlier text instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
}

// Sets both shared globals to marker values, so a test can tell whether the dialog wrote them or
// left them as they were.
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

    // After the exit the field holds the padded code, the label shows the name, and Memo1 starts
    // collecting names.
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
    QApplication::processEvents();  // the click acts once the field's exit has run
    // Confirming strips the padding again: the fields go back to "12" and "34", and the codes are
    // joined as /12/34/.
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
    // Each case gets fresh marker globals and a fresh form, so nothing carries over from the case
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        Globals before;
        TFormFracao f;
        for (int k = 1; k <= 4; ++k) {
            f.CodeField(k)->setText(c.typed[k - 1]);
            // The exit runs for empty fields too; case two shows that a single filled field gives
            // its bare code with no slashes.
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
    // The unknown code "99" empties the field, so on confirming only field 1 counts and the result
    // is the single flavour 12.
    f.Edit2->setText("99");
    f.Edit2Exit();
    EXPECT_EQ(f.Edit2->text(), "");
    EXPECT_EQ(f.Label5->text(), "MUSSARELA");   // the label keeps what it showed
    // Whitespace counts as nothing typed, so the exit leaves the text alone, and confirming skips
    // the field.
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
        // With no flavour filled in, confirming writes nothing and the marker values stay.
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
        // The close box rejects the dialog and writes nothing, even though two flavours were
        // typed.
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
    QApplication::processEvents();  // the click acts once the field's exit has run
    // 78 is in the result because the click's focus change ran Edit2's exit before the confirm
    // handler read the fields.
    EXPECT_EQ(SelectedCode, "/56/78/");
    EXPECT_EQ(PickedItemText, "PORTUGUESA##MARGUERITA##\r\n");
}

TEST(Fracao, FlavourChosenWithTheProductSearch) {
    TestDatabase db;
    Pizzas(db);
    Globals before;
    TFormFracao f;
    ASSERT_TRUE(support::ShowActive(&f));
    // The handler runs when the product search window opens; it searches for "MUSS", and
    // SpeedButton2Click hands the found product back to the field whose search button was clicked.
    auto chose = support::WhenShown<TFormLcPro>([](TFormLcPro *finder) {
        finder->Edit1->setText("MUSS");
        finder->SpeedButton2Click();
    });
    QTest::mouseClick(f.SpeedButton26, Qt::LeftButton);
    ASSERT_TRUE(chose->handled);
    EXPECT_EQ(f.Edit1->text(), "000034");
    EXPECT_EQ(f.Label3->text(), "MUSSARELA");
    // After a search from the first field the focus moves on to the next field, as it does after
    // typing.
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
    // The codes follow field order, 1 then 4, and the empty fields 2 and 3 are skipped.
    EXPECT_EQ(SelectedCode, "/34/12/");
    EXPECT_EQ(PickedItemText, "MUSSARELA##CALABRESA##\r\n");
}

// A pizza of four flavours with three-digit codes makes a fraction code
// longer than any product code ("/101/102/103/104/", 17 characters): it goes
// whole from the dialog through the code field onto the tab, is paid, and
// every flavour leaves the stock.
TEST(FracaoRoad, FourFlavoursOfThreeDigitCodesFromTheDialogToTheStock) {
    // The order flow changes these globals, so they are saved here and restored at the end of the
    // test.
    const int cashBefore = OpenCashNumber, maskA = OptionMaskA, maskB = OptionMaskB;
    Globals before;
    TestDatabase db;
    support::OrderSeed::RestaurantWithTabs(db);
    support::AddProducts(db, {
        {"000101", "CALABRESA", 40.00, 0, "3"},
        {"000102", "MUSSARELA", 40.00, 0, "3"},
        {"000103", "PORTUGUESA", 48.00, 0, "3"},
        {"000104", "ATUM", 52.00, 0, "3"},
    });
    const QString label = QStringLiteral("000077");
    const int tabId = support::OrderSeed::Tab(db, label, 3, 0);
    const QString code = QStringLiteral("/101/102/103/104/");
    {
        auto form = std::make_unique<TFormBalcao>();
        support::StartOrderScreen(form.get());
        form->Edit1->setFocus();
        support::Settle(form.get());
        form->Edit1->setText(label);
        form->Edit2->setText("3");
        form->Edit3->setFocus();
        support::Settle(form.get());

        support::MessageRecorder messages;
        auto dialog = support::WhenShown<TFormFracao>([](TFormFracao *f) {
            TypeCode(*f, 1, "101");
            TypeCode(*f, 2, "102");
            TypeCode(*f, 3, "103");
            TypeCode(*f, 4, "104");
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        });
        // A "/" in the code field makes its exit open the fraction dialog, and the handler above
        // fills all four fields and confirms.
        form->Edit3->setText("/");
        TabItemEntry::Of(form.get())->Edit3Exit();
        support::Settle(form.get());
        EXPECT_TRUE(dialog->handled);
        EXPECT_EQ(form->Edit3->text(), code);  // the field keeps the whole code
        // 180 / 4 = 45, shown with a decimal comma.
        EXPECT_EQ(form->Edit5->text(), "45,00");  // (40 + 40 + 48 + 52) / 4

        form->Edit4->setText("1");
        // With quantity 1 entered, this adds the item to the tab, as the single mesa row checked
        // below shows.
        form->SpeedButton31Click();
        support::Settle(form.get());
        EXPECT_EQ(messages.texts(), QStringList());  // no database error on the way
    }
    const fb::Result line = db.query("select codigo, nomep, valor from mesa where mesa = ?", {label});
    // There must be exactly one row, so the 17-character code was stored whole and not cut or
    // split.
    ASSERT_EQ(line.rows.size(), 1);
    EXPECT_EQ(line.rows[0][0].toString(), code);
    // The name is trimmed because the stored column may be padded.
    EXPECT_EQ(line.rows[0][1].toString().trimmed(), "CALABRESA##MUSSARELA##PORTUGUESA##ATUM##");
    const Money price = Money::fromDouble(line.rows[0][2].toDouble());
    EXPECT_EQ(price, Money::fromDouble(45.00));

    // The payment of the tab.
    closing::TabPaymentInput in;
    in.tabKey = label;
    in.tabId = tabId;
    // The shown items are rebuilt from the tab's own rows, so the payment covers exactly what was
    // saved.
    for (const auto &r : db.query("select id, quant, valor from mesa where mesa = ?", {label}).rows)
        in.shownItems.append({r[0].toInt(), r[1].toDouble(), Money::fromDouble(r[2].toDouble())});
    in.subtotal = price;
    in.totalToPay = price;
    in.customerCode = "1";
    in.customerName = "CONSUMIDOR";
    in.customerCaption = label + " - CONSUMIDOR";
    in.people = "1";
    in.dueDate = QDate::currentDate().toString("dd/MM/yy");
    in.days = "0";
    in.ticketFlag = "S";
    in.cashDate = in.dueDate;
    in.terminal = "1";
    // One cash line pays the whole price, so the payment matches the total to pay.
    in.lines = {{1, "DINHEIRO", price, true}};
    closing::PayTab(db.logon(), in);

    QStringList issued;
    // Ordered by id, the stock rows show the fraction code leaving once, then each of the four
    // flavours at 1/4 = 0.25.
    for (const auto &r : db.query("select codigo, saida from estfic order by id").rows)
        issued << r[0].toString() + "|" + QString::number(r[1].toDouble(), 'f', 2);
    EXPECT_EQ(issued, (QStringList{code + "|1.00", "000101|0.25", "000102|0.25", "000103|0.25", "000104|0.25"}));
    // After payment the tab holds no rows.
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {label}).toInt(), 0);

    OpenCashNumber = cashBefore;
    OptionMaskA = maskA;
    OptionMaskB = maskB;
}
