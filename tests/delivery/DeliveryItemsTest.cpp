// The items of a delivery order: the store (one transaction, the item's ID
// from its insert) and the item window driven as the operator does (codes,
// sizes, pizzas of several flavours, complements, confirm).
#include "delivery/DeliveryItems.h"
#include "delivery/UnitInsItens2.h"
#include "orders/ProductSizes.h"
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Globals.h"
#include "support/ProductCatalogue.h"
#include "support/Settle.h"
#include "support/SizeChoice.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <QImage>
#include <cmath>
#include <memory>

namespace {

using delivery::DeliveryItem;
using delivery::DeliveryItemRefused;

class DeliveryItemsTest : public ::testing::Test {
protected:
    DeliveryItemsTest() : maskB_(OptionMaskB) {
        support::AddProducts(db, {
                                     {"000101", "PIZZA CALABRESA", 40.00, 0, "2", "N", nullptr, nullptr, 50.00},
                                     {"000102", "PIZZA MUSSARELA", 30.00, 0, "2"},
                                     {"000105", "PIZZA PORTUGUESA", 42.00, 0, "3"},
                                     {"000103", "PIZZA DOCE", 0, 0, "2"},
                                     {"000104", "PIZZA BRANCA", 0, 0, "2"},
                                     {"000201", "REFRIGERANTE", 5.00, 0, ""},
                                 });
        db.exec("update produtos set vfamilia = 60 where codigo = '000101'");
        const struct {
            int id;
            const char *name;
            double value;
        } complements[] = {{1, "BORDA CATUPIRY", 5.40}, {2, "BACON", 3.00}, {3, "CHEDDAR", 4.00}};
        for (const auto &c : complements)
            db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (?, ?, ?, 1, ?)",
                    {c.id, c.id, QString::fromLatin1(c.name), c.value});
        db.exec("insert into acompanha (id, codigo, produto) values (1, '000101', 'SEM CEBOLA')");
        // Order 12 on the desk.
        db.exec("insert into delivere (id, codigo, fone, cliente) values (12, 33334444, '33334444', 'MARIA')");
    }
    ~DeliveryItemsTest() override {
        form.reset();
        OptionMaskB = maskB_;
    }

    static DeliveryItem Pizza() {
        DeliveryItem item;
        item.order = "12";
        item.code = "000101";
        item.name = "PIZZA CALABRESA";
        item.quantity = 1;
        item.price = Money::fromCents(4000);
        item.observation = "SEM CEBOLA";
        item.printer = "2";
        item.complements = {{"BORDA CATUPIRY 5,40", Money::fromCents(540)},
                            {"BACON 3,00", Money::fromCents(300)},
                            {"CHEDDAR 4,00", Money::fromCents(400)}};
        item.time = QTime(20, 15, 30);
        return item;
    }
    int count(const char *table) { return db.scalar(QString("select count(*) from ") + table).toInt(); }

    // The window on order 12, shown and active.
    TFormInsItens2 &open() {
        form = std::make_unique<TFormInsItens2>("12");
        form->itemStored = [this] { ++stored; };
        support::ShowActive(form.get());
        settle();
        return *form;
    }
    void settle() { support::Settle(form.get()); }
    // Types a code and leaves the field, as Enter or a click elsewhere does.
    void typeCode(const QString &code) {
        form->Edit1->setFocus();
        settle();
        form->Edit1->setText(code);
        form->Edit3->setFocus();
        settle();
    }
    QString label5() const { return form->Label5->text(); }

    TestDatabase db;
    support::MessageRecorder messages;
    std::unique_ptr<TFormInsItens2> form;
    int stored = 0;

private:
    int maskB_;
};

TEST_F(DeliveryItemsTest, EqualItemsInOneSecondKeepTheirOwnComplements) {
    // Same code, quantity, price and second: the search keys match, the IDs
    // and the complements do not mix.
    const auto first = delivery::StoreDeliveryItem(Pizza());
    const auto second = delivery::StoreDeliveryItem(Pizza());
    ASSERT_NE(first.id, second.id);
    EXPECT_EQ(first.busca, "C000101Q1V40,0020:15:30");
    EXPECT_EQ(second.busca, first.busca);
    EXPECT_EQ(first.unitPrice, Money::fromCents(5240));

    for (int id : {first.id, second.id}) {
        SCOPED_TRACE(id);
        const fb::Result item = db.query(
            "select pedido, nome, codigo, quant, obs, busca, impressora, valor from deliitem where id = ?", {id});
        ASSERT_EQ(item.rows.size(), 1);
        const auto &r = item.rows[0];
        EXPECT_EQ(r[0].toString(), "12");
        EXPECT_EQ(r[1].toString(), "PIZZA CALABRESA");
        EXPECT_EQ(r[2].toString(), "000101");
        EXPECT_DOUBLE_EQ(r[3].toDouble(), 1);
        EXPECT_EQ(r[4].toString(), "SEM CEBOLA");
        EXPECT_EQ(r[6].toString(), "2");
        EXPECT_NEAR(r[7].toDouble(), 52.40, 1e-6);
        const fb::Result c =
            db.query("select produto, codigo, idmesa, quant from acompdeli where idmesa = ? order by id", {id});
        ASSERT_EQ(c.rows.size(), 3);
        const QStringList texts{"BORDA CATUPIRY 5,40", "BACON 3,00", "CHEDDAR 4,00"};
        const double quants[] = {5, 3, 4};  // the price rounded to a whole number
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.rows[i][0].toString(), texts[i]);
            EXPECT_EQ(c.rows[i][1].toString(), QString::number(id));
            EXPECT_DOUBLE_EQ(c.rows[i][3].toDouble(), quants[i]);
        }
    }
    EXPECT_EQ(count("acompdeli"), 6);
}

TEST_F(DeliveryItemsTest, RefusedItemsWriteNothing) {
    const struct {
        const char *what;
        void (*change)(DeliveryItem &);
        DeliveryItemRefused::Reason reason;
        QString message;
    } cases[] = {
        {"no order", [](DeliveryItem &i) { i.order = " "; }, DeliveryItemRefused::Reason::NoOrder,
         delivery::NoOrderMessage()},
        {"order that is no number", [](DeliveryItem &i) { i.order = "abc"; }, DeliveryItemRefused::Reason::NoOrder,
         delivery::NoOrderMessage()},
        {"order not on the desk", [](DeliveryItem &i) { i.order = "999"; }, DeliveryItemRefused::Reason::NoOrder,
         delivery::OrderGoneMessage()},
        {"quantity 0", [](DeliveryItem &i) { i.quantity = 0; }, DeliveryItemRefused::Reason::Quantity,
         delivery::QuantityMessage()},
        {"quantity below a gram", [](DeliveryItem &i) { i.quantity = 0.0004; }, DeliveryItemRefused::Reason::Quantity,
         delivery::QuantityMessage()},
        {"no product chosen", [](DeliveryItem &i) { i.code = " "; }, DeliveryItemRefused::Reason::NoProduct,
         "Escolha o produto: digite o código ou toque no produto da lista. O item não foi gravado."},
        {"product not found", [](DeliveryItem &i) { i.name.clear(); }, DeliveryItemRefused::Reason::NoProduct,
         "Produto \"000101\" não localizado: escolha um produto cadastrado. O item não foi gravado."},
        {"code longer than its column", [](DeliveryItem &i) { i.code = "/0001011/0001022/0001033/000104/"; },
         DeliveryItemRefused::Reason::TooLong,
         "O código \"/0001011/0001022/0001033/000104/\" tem mais de 30 caracteres: o item não foi gravado."},
        {"pizza without a priced flavour",
         [](DeliveryItem &i) {
             i.code = "/000103/000104/";
             i.price = Money();
         },
         DeliveryItemRefused::Reason::Price, orders::NoPricedPartMessage()},
        {"price out of range", [](DeliveryItem &i) { i.price = Money::fromCents(99999999); },
         DeliveryItemRefused::Reason::Price, QString()},
        // A pizza of unknown flavours is refused whatever price it comes with.
        {"pizza of unknown flavours",
         [](DeliveryItem &i) {
             i.code = "/998/999/";
             i.complements.clear();
         },
         DeliveryItemRefused::Reason::NoProduct, "Sabor 998 não cadastrado: a pizza não foi incluída."},
        {"pizza with one unknown flavour", [](DeliveryItem &i) { i.code = "/000101/000999/"; },
         DeliveryItemRefused::Reason::NoProduct, "Sabor 000999 não cadastrado: a pizza não foi incluída."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DeliveryItem item = Pizza();
        c.change(item);
        try {
            delivery::StoreDeliveryItem(item);
            ADD_FAILURE() << "stored";
        } catch (const DeliveryItemRefused &r) {
            EXPECT_EQ(r.reason(), c.reason);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(r.message(), c.message);
            }
        }
    }
    EXPECT_EQ(count("deliitem"), 0);
    EXPECT_EQ(count("acompdeli"), 0);
}

TEST_F(DeliveryItemsTest, AFailingComplementTakesTheItemBackWithIt) {
    db.exec("create exception ACOMP_FALHA 'complemento recusado'");
    db.exec("create trigger ACOMP_FALHA for ACOMPDELI active before insert position 5 as begin "
            "if (new.PRODUTO = 'CHEDDAR 4,00') then exception ACOMP_FALHA; end");
    EXPECT_THROW(delivery::StoreDeliveryItem(Pizza()), fb::Error);
    EXPECT_EQ(count("deliitem"), 0);
    EXPECT_EQ(count("acompdeli"), 0);
}

TEST_F(DeliveryItemsTest, WindowSizeAndComplementGoIntoTheItem) {
    TFormInsItens2 &f = open();
    typeCode("101");
    EXPECT_EQ(f.Edit1->text(), "000101");
    EXPECT_EQ(f.Label4->text(), "PIZZA CALABRESA");
    ASSERT_TRUE(f.ComboBox1->isVisible());
    EXPECT_EQ(f.ComboBox1->currentText(), "1 FAMILIA");
    EXPECT_EQ(label5(), "60,00");  // the price of the size shown
    // The group's complements and the product's accompaniment, all offered.
    ASSERT_EQ(f.Acompanha.size(), 4);
    for (const auto &row : f.Acompanha)
        EXPECT_EQ(row.X, "X");

    // Leaving the size list prices the size chosen.
    f.ComboBox1->setFocus();
    settle();
    f.ComboBox1->setCurrentIndex(2);  // "3 GRANDE"
    f.Edit2->setFocus();
    settle();
    EXPECT_EQ(label5(), "50,00");

    int borda = -1;
    for (int i = 0; i < f.Acompanha.size(); ++i)
        if (f.Acompanha[i].Produto.startsWith("BORDA"))
            borda = i;
    ASSERT_GE(borda, 0);
    f.DBGrid4DblClick(borda);
    f.Edit44->setText("bem assada e sem oregano");
    f.SpeedButton30Click();
    f.Edit3->setText("2");
    f.Edit2->setText("entregar na portaria");
    f.BitBtn1->click();
    settle();

    const fb::Result item = db.query("select id, nome, quant, valor, impressora, obs, codigo from deliitem");
    ASSERT_EQ(item.rows.size(), 1);
    const auto &r = item.rows[0];
    EXPECT_EQ(r[1].toString(), "GRANDE  PIZZA CALABRESA");
    EXPECT_DOUBLE_EQ(r[2].toDouble(), 2);
    EXPECT_NEAR(r[3].toDouble(), 55.40, 1e-6);  // the complement once in the unit price
    EXPECT_EQ(r[4].toString(), "2");
    EXPECT_EQ(r[5].toString(), "ENTREGAR NA PORTARIA");
    EXPECT_EQ(r[6].toString(), "000101");
    const fb::Result c = db.query("select produto, codigo, quant from acompdeli order by id");
    ASSERT_EQ(c.rows.size(), 2);
    EXPECT_EQ(c.rows[0][0].toString(), "BORDA CATUPIRY 5,40");
    EXPECT_DOUBLE_EQ(c.rows[0][2].toDouble(), 5);
    EXPECT_EQ(c.rows[1][0].toString(), "BEM ASSADA E SEM ORE");  // cut to 20
    EXPECT_DOUBLE_EQ(c.rows[1][2].toDouble(), 0);
    for (const auto &row : c.rows)
        EXPECT_EQ(row[1].toString(), r[0].toString());

    // Ready for the next item; the desk was told once.
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_EQ(f.Edit3->text(), "1");
    EXPECT_TRUE(f.Acompanha.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

// Whatever key or click chooses the size, a click on "Confirmar" at once (or
// Enter on it) stores the size shown at its price, and the focus goes back to
// the code field for the next item.
TEST_F(DeliveryItemsTest, WindowStoresTheSizeShownAtItsPrice) {
    using support::By;
    TFormInsItens2 &f = open();
    const struct {
        int size;
        By choose;
        bool enterOnButton;
        const char *name;
        double price;
    } cases[] = {
        {0, By::Keys, false, "FAMILIA  PIZZA CALABRESA", 60},  // as it opens
        {2, By::Keys, false, "GRANDE  PIZZA CALABRESA", 50},
        {1, By::Click, false, "NORMAL  PIZZA CALABRESA", 40},
        {2, By::Click, true, "GRANDE  PIZZA CALABRESA", 50},
    };
    int rows = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f.Edit1->setFocus();
        settle();
        f.Edit1->setText("101");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        settle();
        ASSERT_EQ(f.focusWidget(), f.ComboBox1);
        if (c.size != 0)
            support::ChooseSize(f.ComboBox1, c.size, c.choose);
        EXPECT_EQ(f.ComboBox1->currentIndex(), c.size);
        if (c.enterOnButton) {
            // Leaving the list goes to "Observação"; from there to the button.
            QTest::keyClick(f.ComboBox1, Qt::Key_Tab);
            settle();
            EXPECT_EQ(f.focusWidget(), f.Edit2);
            f.BitBtn1->setFocus();
            settle();
            ASSERT_EQ(f.focusWidget(), f.BitBtn1);
            QTest::keyClick(f.BitBtn1, Qt::Key_Return);
        } else {
            QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        }
        settle();
        const fb::Result item = db.query("select first 1 nome, valor from deliitem order by id desc");
        ASSERT_EQ(count("deliitem"), ++rows);
        EXPECT_EQ(item.rows[0][0].toString(), c.name);
        EXPECT_DOUBLE_EQ(item.rows[0][1].toDouble(), c.price);
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        EXPECT_TRUE(f.Edit2->text().isEmpty());
    }

    // A slow click: the list is left while the button is held down, and the
    // release still confirms the item, once.
    f.Edit1->setFocus();
    settle();
    f.Edit1->setText("101");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    settle();
    support::ChooseSize(f.ComboBox1, 2, support::By::Keys);
    QTest::mousePress(f.BitBtn1, Qt::LeftButton);
    settle();
    QTest::mouseRelease(f.BitBtn1, Qt::LeftButton);
    settle();
    EXPECT_EQ(count("deliitem"), ++rows);
    const fb::Result slow = db.query("select first 1 nome, valor from deliitem order by id desc");
    EXPECT_EQ(slow.rows[0][0].toString(), "GRANDE  PIZZA CALABRESA");
    EXPECT_DOUBLE_EQ(slow.rows[0][1].toDouble(), 50);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

// The size list left for another control: Tab goes on to "Observação" as
// Enter does; a click stays where it was made, the code field's included.
TEST_F(DeliveryItemsTest, WindowSizeListLeftByAClickKeepsTheCursorWhereItWasMade) {
    TFormInsItens2 &f = open();
    using F = QLineEdit *TFormInsItens2::*;
    const struct {
        const char *what;
        F clicked;  // null: Tab
        F reached;
    } cases[] = {
        {"Tab", nullptr, &TFormInsItens2::Edit2},
        {"a click on the code", &TFormInsItens2::Edit1, &TFormInsItens2::Edit1},
        {"a click on the quantity", &TFormInsItens2::Edit3, &TFormInsItens2::Edit3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        f.Edit1->setFocus();
        settle();
        f.Edit1->setText("101");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        settle();
        ASSERT_EQ(f.focusWidget(), f.ComboBox1);
        if (c.clicked)
            support::Click(f.*c.clicked);
        else
            support::PressKey(f.ComboBox1, Qt::Key_Tab);
        settle();
        EXPECT_EQ(f.focusWidget(), f.*c.reached);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

// The white title reads on the theme's title colour.
TEST_F(DeliveryItemsTest, WindowTitleIsReadable) {
    TFormInsItens2 &f = open();
    auto *title = f.findChild<QLabel *>("Panel2");
    ASSERT_NE(title, nullptr);
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const QImage shot = title->grab().toImage();
    const QColor background = shot.pixelColor(4, 4);
    const QColor text = title->palette().color(QPalette::WindowText);
    const double a = luminance(background) + 0.05, b = luminance(text) + 0.05;
    EXPECT_GE(std::max(a, b) / std::min(a, b), 3.0) << background.name().toStdString() << " "
                                                   << text.name().toStdString();
}

TEST_F(DeliveryItemsTest, WindowPizzaOfFlavoursIsPricedFromItsFlavours) {
    const struct {
        int maskB;
        const char *price;
        double stored;
    } cases[] = {{0, "36,00", 36.00}, {orders::kKeepHighestPizzaPrice, "42,00", 42.00}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maskB);
        db.exec("delete from deliitem");
        db.exec("update empresa set scc4 = ?", {c.maskB});
        TFormInsItens2 &f = open();
        typeCode("/102/105/");
        EXPECT_EQ(f.Label4->text(), "PIZZA MUSSARELA/PIZZA PORTUGUESA");
        EXPECT_EQ(label5(), c.price);
        EXPECT_EQ(f.ItemPrinterCode(), "3");  // the last flavour decides
        f.BitBtn1->click();
        settle();
        const fb::Result item = db.query("select codigo, nome, valor, impressora from deliitem");
        ASSERT_EQ(item.rows.size(), 1);
        EXPECT_EQ(item.rows[0][0].toString(), "/102/105/");
        EXPECT_EQ(item.rows[0][1].toString(), "PIZZA MUSSARELA/PIZZA PORTUGUESA");
        EXPECT_NEAR(item.rows[0][2].toDouble(), c.stored, 1e-6);
        EXPECT_EQ(item.rows[0][3].toString(), "3");
    }
}

TEST_F(DeliveryItemsTest, WindowTouchButtonsChooseTheProductAndF11Closes) {
    db.exec("insert into tipos (id, codigo, nome, ativo) values (1, 1, 'PIZZAS E BEBIDAS', 'S')");
    db.exec("insert into kitmaster (id, codigo, nome, classe, valot, impfiscal) values (1, '7', 'COMBO CASAL', 1, 89.9, '4')");
    TFormInsItens2 &f = open();
    auto *group = f.ScrollBox11->findChild<QToolButton *>("Grupo1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(), "PIZZAS E\nBEBIDAS");
    group->click();
    settle();
    // Products by name, then the kits, numbered on.
    QStringList shown;
    for (int i = 1; i <= 7; ++i) {
        auto *b = f.ScrollBox10->findChild<QToolButton *>(QStringLiteral("M%1").arg(i));
        ASSERT_NE(b, nullptr) << i;
        shown << b->text().replace('\n', ' ');
    }
    EXPECT_EQ(shown.last(), "COMBO CASAL");
    EXPECT_EQ(shown.first(), "PIZZA BRANCA");

    // A touch types the code and leaves the field as Enter does: on to the
    // quantity (the size list is hidden), the code looked up.
    f.ScrollBox10->findChild<QToolButton *>("M6")->click();  // REFRIGERANTE
    settle();
    EXPECT_EQ(f.Edit1->text(), "000201");
    EXPECT_EQ(f.focusWidget(), f.Edit3);
    EXPECT_EQ(f.Label4->text(), "REFRIGERANTE");
    EXPECT_EQ(label5(), "5,00");
    EXPECT_EQ(f.ItemPrinterCode(), "1");  // no printer class: printer 1

    // A kit alone is priced from its own row.
    f.ScrollBox10->findChild<QToolButton *>("M7")->click();
    settle();
    EXPECT_EQ(f.Edit1->text(), "*7");
    f.Edit3->setFocus();
    settle();
    EXPECT_EQ(f.Label4->text(), "COMBO CASAL");
    EXPECT_EQ(label5(), "89,90");
    f.BitBtn1->click();
    settle();
    EXPECT_EQ(db.query("select codigo, nome, impressora from deliitem").rows,
              QVector<QVector<QVariant>>({{"*7", "COMBO CASAL", "4"}}));

    QTest::keyClick(f.Edit1, Qt::Key_F11);
    settle();
    EXPECT_FALSE(f.isVisible());
}

// Chosen by touches and confirmed at once with a click: a touch types the
// code and leaves the field as Enter does, so the product is looked up at
// once and a pizza of sizes shows its size list, the cursor in it, on its
// first size; the first "Confirmar" stores what is shown.
TEST_F(DeliveryItemsTest, WindowTouchChoiceConfirmedAtOnce) {
    db.exec("insert into tipos (id, codigo, nome, ativo) values (1, 1, 'PIZZAS E BEBIDAS', 'S')");
    TFormInsItens2 &f = open();
    f.ScrollBox11->findChild<QToolButton *>("Grupo1")->click();
    settle();
    const struct {
        const char *button;
        int clicks;  // on "Confirmar" until the item is stored
        const char *name;
        double price;
    } cases[] = {
        {"M6", 1, "REFRIGERANTE", 5},
        {"M2", 1, "FAMILIA  PIZZA CALABRESA", 60},
    };
    int rows = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        f.ScrollBox10->findChild<QToolButton *>(c.button)->click();
        settle();
        const bool sizes = QString::fromUtf8(c.name).startsWith("FAMILIA");
        EXPECT_EQ(f.ComboBox1->isVisible(), sizes);
        if (sizes) {
            EXPECT_EQ(f.focusWidget(), f.ComboBox1);
            EXPECT_EQ(label5(), "60,00");
        }
        for (int i = 1; i <= c.clicks; ++i) {
            QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
            settle();
            EXPECT_EQ(count("deliitem"), i < c.clicks ? rows : rows + 1) << "click " << i;
        }
        ++rows;
        const fb::Result item = db.query("select first 1 nome, valor from deliitem order by id desc");
        ASSERT_EQ(item.rows.size(), 1);
        EXPECT_EQ(item.rows[0][0].toString(), c.name);
        EXPECT_DOUBLE_EQ(item.rows[0][1].toDouble(), c.price);
    }
    EXPECT_EQ(stored, 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

TEST_F(DeliveryItemsTest, WindowRefusesWhatCannotBeStored) {
    TFormInsItens2 &f = open();

    // A pizza none of whose flavours has a price: 0,00, said at once and refused.
    typeCode("/103/104/");
    EXPECT_EQ(label5(), "0,00");
    f.BitBtn1->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList({orders::NoPricedPartMessage(), orders::NoPricedPartMessage()}));

    // An unknown product (a code longer than any product's too), then a
    // quantity of 0.
    typeCode("123456789012345678");
    EXPECT_EQ(messages.texts().last(), "        Produto Nao Localizado          ");
    typeCode("999");
    EXPECT_EQ(messages.texts().last(), "        Produto Nao Localizado          ");
    f.BitBtn1->click();
    settle();
    EXPECT_EQ(messages.texts().last(), delivery::UnknownProductMessage("000999"));
    typeCode("201");
    f.Edit3->setText("abc");
    f.BitBtn1->click();
    settle();
    EXPECT_EQ(f.Edit3->text(), "0");
    EXPECT_EQ(messages.texts().last(), delivery::QuantityMessage());
    EXPECT_EQ(count("deliitem"), 0);
    EXPECT_EQ(stored, 0);

    // Refused on storing, the cursor goes where the fault is: the quantity
    // for a quantity out of range; the code when the database refuses the
    // row (its message under the window's heading).
    db.exec("create exception ITEM_FALHA 'item recusado'");
    db.exec("create trigger ITEM_FALHA for DELIITEM active before insert position 5 as begin "
            "if (new.OBS = 'FALHA') then exception ITEM_FALHA; end");
    const struct {
        const char *name;
        QString quantity, observation, message;
        QLineEdit *focus;
    } failures[] = {
        {"quantity out of range", "100000", "", figures::QuantityRefusal(100000), f.Edit3},
        {"row refused", "1", "falha", delivery::FillingErrorMessage() + "\rErro no banco de dados:", f.Edit1},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        typeCode("201");
        f.Edit3->setText(c.quantity);
        f.Edit2->setText(c.observation);
        f.BitBtn1->setFocus();
        settle();
        f.BitBtn1->click();
        settle();
        EXPECT_TRUE(messages.texts().last().startsWith(c.message)) << messages.texts().last().toStdString();
        EXPECT_EQ(f.focusWidget(), c.focus);
        EXPECT_EQ(count("deliitem"), 0);
    }
    EXPECT_EQ(stored, 0);

    // "000000" closes the window and writes nothing.
    f.Edit1->setText("0");
    f.BitBtn1->click();
    settle();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("deliitem"), 0);
}

} // namespace
