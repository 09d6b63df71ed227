// "Confirma" (F2) on the tab page: the refusals and their messages, the
// label, waiter and code as stored, the MESA line of plain items, promotion
// prices, sizes, fractions, composite products and products shown on their
// own line, the complements in the price and in ACOMPMESA, the line keys,
// the kitchen state of the line with and without the immediate ticket, a
// failed write that leaves nothing behind, and a tab changed or paid at
// another workstation while the item is being stored.
#include "orders/Complements.h"
#include "platform/FbClient.h"
#include "platform/FbTestHooks.h"
#include "platform/Retry.h"
#include "orders/ConfirmItem.h"
#include "orders/ItemEntry.h"
#include "orders/SetupBalanca.h"
#include "orders/TouchGrids.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "support/CommitFaults.h"
#include "support/OrderSeed.h"
#include "support/ProductCatalogue.h"
#include "support/Settle.h"
#include "support/SizeChoice.h"
#include "support/SystemKeys.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

using support::OrderSeed;

namespace {

const QString kPlaceholder = QStringLiteral("Digite 0 [zero] para pesquisar produto");

// Products with six-digit codes, as the code field stores them.
void Catalogue(TestDatabase &db) {
    support::AddProducts(db, {
        {"000123", "FILE DE FRANGO", 25.00, 0, "2", "N", "N"},
        {"000124", "CHOPP 300ML", 10.00, 8.00, "1", "N", "N"},
        {"000130", "HAMBURGUER", 10.00, 0, "1", "N", "N"},
        {"000140", "PIZZA CALABRESA", 45.00, 0, "3", "N", "S"},
        {"000005", "COMBO FAMILIA", 60.00, 0, "3", "S", "S"},
        {"000200", "PIZZA MUSSARELA", 40.00, 0, "4", "N", "N", nullptr, 50.00},
    });
}

QByteArray Crlf(std::initializer_list<QByteArray> lines) {
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// setup.INI with line 4 "S", line 5 as given and printer 1 sent to a port.
QByteArray SetupIni(const QByteArray &line5) {
    return Crlf({"", "", "", "", "S", line5, "", "", "", "0", "", "", "", "Informa porta", "Nao Imprimir"});
}

class ConfirmScreen : public ::testing::Test {
protected:
    ConfirmScreen() : a_(OptionMaskA), b_(OptionMaskB), cash_(OpenCashNumber), code_(SelectedCode) {}
    ~ConfirmScreen() override {
        form.reset();
        OptionMaskA = a_;
        OptionMaskB = b_;
        OpenCashNumber = cash_;
        SelectedCode = code_;
    }
    void SetUp() override {
        OrderSeed::RestaurantWithTabs(db);
        Catalogue(db);
        OrderSeed::Tab(db, "000034", 3, 0);
        OrderSeed::Tab(db, "A7", 3, 0);
        OrderSeed::Tab(db, "1000001", 3, 0);
        form = std::make_unique<TFormBalcao>();
        support::StartOrderScreen(form.get());
    }
    void Settle() { support::Settle(form.get()); }
    // Tab 000005 selected and the code field reached, as the waiter does.
    void AtCodeField(const QString &label = QStringLiteral("000005")) {
        form->Edit1->setFocus();
        Settle();
        form->Edit1->setText(label);
        form->Edit3->setFocus();
        Settle();
    }
    // The pizza's code 200 typed on tab 000005 by waiter 3, and Enter: its
    // size list open.
    void AtSizeList() {
        AtCodeField();
        form->Edit2->setText("3");
        form->Edit3->clear();
        QTest::keyClicks(form->Edit3, "200");
        QTest::keyClick(form->Edit3, Qt::Key_Return);
        Settle();
    }
    // The entry fields as the code entry leaves them (an empty name keeps the
    // placeholder, so the confirmation looks the product up).
    void Item(const QString &label, const QString &waiter, const QString &code, const QString &name,
              const QString &quantity, const QString &price, const QString &printer) {
        form->Edit1->setText(label);
        form->Edit2->setText(waiter);
        form->Edit3->setText(code);
        if (!name.isEmpty())
            form->Label9->setText(name);
        form->Edit4->setText(quantity);
        form->Edit5->setText(price);
        form->Edit6->setText(printer);
    }
    // The item as the waiter enters it: the code typed and read by Enter
    // (its name, price and printer shown), then the quantity, and the price
    // and printer where given, typed over what the code put there.
    void ItemRead(const QString &label, const QString &waiter, const QString &code, const QString &quantity,
                  const QString &price = QString(), const QString &printer = QString()) {
        form->Edit1->setText(label);
        form->Edit2->setText(waiter);
        form->Edit3->setFocus();
        Settle();
        form->Edit3->clear();
        QTest::keyClicks(form->Edit3, code);
        QTest::keyClick(form->Edit3, Qt::Key_Return);
        Settle();
        form->Edit4->setText(quantity);
        if (!price.isNull())
            form->Edit5->setText(price);
        if (!printer.isNull())
            form->Edit6->setText(printer);
    }
    void Confirm() {
        form->SpeedButton31Click();
        Settle();
    }
    // A key pressed as the waiter presses it, where the keyboard is.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        support::PressKey(form->focusWidget(), key, modifiers);
        Settle();
    }
    // Digits typed key by key.
    void Type(const char *digits) {
        for (const char *d = digits; *d; ++d)
            Press(Qt::Key(Qt::Key_0 + (*d - '0')));
    }
    int Lines() { return db.scalar("select count(*) from mesa").toInt(); }
    int Key() { return db.scalar("select gen_id(acombalcao, 0) from rdb$database").toInt(); }
    // The newest line.
    fb::Result Newest() {
        return db.query("select first 1 id, mesa, codigo, nomep, quant, valor, vend, cozinha, impressora, idmesa, "
                        "complemento, compl from mesa order by id desc");
    }
    QString PortPath() { return db.root().path() + "/cozinha1.txt"; }
    void KitchenToPort(const QByteArray &line5) {
        db.root().writeBytes("rizav/setup.INI", SetupIni(line5));
        db.root().writeBytes("rizav/portas.INI", Crlf({"LPT1", "LPT1", PortPath().toLocal8Bit(), "", "", ""}));
    }

    int a_, b_, cash_;
    QString code_;
    TestDatabase db;
    std::unique_ptr<TFormBalcao> form;
};

QVariant Col(const fb::Result &r, const char *name) {
    const int c = r.columnIndex(QLatin1String(name));
    return r.rows.isEmpty() || c < 0 ? QVariant() : r.rows[0][c];
}

} // namespace

TEST_F(ConfirmScreen, RefusalsWriteNothingAndSaySo) {
    support::MessageRecorder messages;
    const struct {
        const char *what, *label, *waiter, *code, *name, *quantity;
        bool cashClosed;
        QString message;  // empty: none
        QLineEdit *TFormBalcao::*focus;
        bool keyDrawn;
    } cases[] = {
        {"cash closed", "000005", "3", "000123", "FILE DE FRANGO", "1", true, " Caixa Fechado   ", nullptr, false},
        {"empty label", "  ", "3", "000123", "FILE DE FRANGO", "1", false, "", &TFormBalcao::Edit1, true},
        {"label 0", "000000", "3", "000123", "FILE DE FRANGO", "1", false, "", &TFormBalcao::Edit1, true},
        {"no waiter", "000005", " ", "000123", "FILE DE FRANGO", "1", false, " Informar um Atendente   ",
         &TFormBalcao::Edit2, true},
        {"no product", "000005", "3", " ", "FILE DE FRANGO", "1", false, " Informar um Produto   ",
         &TFormBalcao::Edit3, true},
        // A code not read is read as Enter reads it, and refused as Enter refuses it.
        {"unknown product", "000005", "3", "999", "", "1", false, orders::ItemEntry::NotFoundMessage(),
         &TFormBalcao::Edit3, true},
        {"tab not open", "000077", "3", "000123", "FILE DE FRANGO", "1", false,
         " Comanda não aberta ou com pré-conta impressa   ", &TFormBalcao::Edit3, true},
        {"pre-bill printed", "000012", "3", "000123", "FILE DE FRANGO", "1", false,
         " Comanda não aberta ou com pré-conta impressa   ", &TFormBalcao::Edit3, true},
        {"quantity not a number", "000005", "3", "000123", "FILE DE FRANGO", "1,2,3", false,
         " Quantidade inválida: '1,2,3' não é um valor numérico válido", &TFormBalcao::Edit4, true},
        // A code longer than any product's, the name of the last one read still shown.
        {"code longer than a product's", "000005", "3", "123456789012345678", "FILE DE FRANGO", "1", false,
         orders::ItemEntry::NotFoundMessage(), &TFormBalcao::Edit3, true},
        {"code longer than a product's to look up", "000005", "3", "123456789012345678", "", "1", false,
         orders::ItemEntry::NotFoundMessage(), &TFormBalcao::Edit3, true},
    };
    const int lines = Lines();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AtCodeField();
        Item(c.label, c.waiter, c.code, c.name, c.quantity, "25,00", "2");
        messages.seen.clear();
        const int key = Key();
        if (c.cashClosed)
            OpenCashNumber = 0;
        Confirm();
        OpenCashNumber = OrderSeed::kCashNumber;
        ASSERT_FALSE(messages.seen.empty() && !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages.seen.front().title, "ATENÇÃO");
            EXPECT_EQ(messages.seen.front().text, c.message);
        } else {
            EXPECT_TRUE(messages.seen.empty()) << messages.texts().join('|').toStdString();
        }
        if (c.focus) {
            EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form.get()->*c.focus));
        }
        EXPECT_EQ(Key(), key + (c.keyDrawn ? 1 : 0));
        EXPECT_EQ(Lines(), lines);
    }
    // The pre-billed tab kept its waiter and was not touched.
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '000012'").toInt(), 5);
    EXPECT_TRUE(db.scalar("select hora2 from cabmesa where mesa = '000012'").isNull());
    // A skipped write keeps the code and quantity, drops the complements and the name.
    AtCodeField();
    Item("000077", "3", "000130", "HAMBURGUER", "2", "10,00", "1");
    orders::Complements(form->Acompanha).AddChosen("CHEDDAR", Money::fromCents(250));
    Confirm();
    EXPECT_EQ(form->Edit3->text(), "000130");
    EXPECT_EQ(form->Edit4->text(), "2");
    EXPECT_EQ(form->Edit5->text(), "12,5");
    EXPECT_TRUE(form->Acompanha.isEmpty());
    EXPECT_EQ(form->Label9->text(), kPlaceholder);
}

// A pizza typed with flavours no product (or kit) has is priced 0,00 when
// the code field is left; confirming it is refused and writes nothing.
TEST_F(ConfirmScreen, APizzaOfUnknownFlavoursIsRefused) {
    support::MessageRecorder messages;
    const struct {
        const char *typed, *refusal;
    } cases[] = {
        {"/abc/def/", "Sabor ABC não cadastrado: a pizza não foi incluída."},
        {"/123/999/", "Sabor 999 não cadastrado: a pizza não foi incluída."},
        {"/*77/123/", "Sabor *77 não cadastrado: a pizza não foi incluída."},
    };
    const int lines = Lines();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        AtCodeField();
        form->Edit2->setText("3");
        form->Edit3->clear();
        QTest::keyClicks(form->Edit3, c.typed);
        form->Edit4->setFocus();
        Settle();
        messages.seen.clear();
        Confirm();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(form->focusWidget(), form->Edit3);
        EXPECT_EQ(Lines(), lines);
    }
}

TEST_F(ConfirmScreen, TheStoredLineOfEachKindOfItem) {
    const struct {
        const char *what, *label, *waiter, *typed, *quantity, *printer;  // printer: typed over the code's, or null
        bool promotion;
        const char *mesa;
        int vend;
        const char *codigo, *nomep;
        double quant, valor;
        const char *impressora;
        bool compl_;  // COMPL = the generator MESA before the line
    } cases[] = {
        // The product read: name, price and printer from the row.
        {"plain", "5", "3", "123", "2", nullptr, false, "000005", 3, "000123", "FILE DE FRANGO", 2, 25, "2", false},
        {"label padded, no kitchen", "34", "007", "123", "1,5", "0", false, "000034", 7, "000123", "FILE DE FRANGO",
         1.5, 25, "0", false},
        {"label kept, waiter no number", "a7", "AB", "000123", "1", nullptr, false, "A7", 1, "000123",
         "FILE DE FRANGO", 1, 25, "2", false},
        {"promotion price", "000005", "3", "124", "1", nullptr, true, "000005", 3, "000124", "CHOPP 300ML", 1, 8, "1",
         false},
        {"promotion without a promotion price", "000005", "3", "123", "1", nullptr, true, "000005", 3, "000123",
         "FILE DE FRANGO", 1, 25, "2", false},
        // A pizza typed as its code: named by its flavours, priced at their
        // mean, at the printer of the last one.
        {"fraction", "000005", "3", "/123/130/", "1", nullptr, false, "000005", 3, "/123/130/",
         "FILE DE FRANGO##HAMBURGUER##", 1, 17.5, "1", false},
        {"composite", "000005", "3", "*5", "1", nullptr, false, "000005", 3, "*000005", "COMBO FAMILIA", 1, 60, "3",
         false},
        {"shown on its own", "000005", "3", "140", "1", nullptr, false, "000005", 3, "000140", "PIZZA CALABRESA", 1,
         45, "3", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AtCodeField();
        const QString generator = db.scalar("select gen_id(mesa, 0) from rdb$database").toString();
        form->SpeedButton6->setText(c.promotion ? QStringLiteral("Promoção Ativada") : QStringLiteral("Ativar Promoção"));
        ItemRead(c.label, c.waiter, c.typed, c.quantity, QString(), c.printer ? QString(c.printer) : QString());
        Confirm();
        const fb::Result r = Newest();
        EXPECT_EQ(Col(r, "MESA").toString(), c.mesa);
        EXPECT_EQ(Col(r, "VEND").toInt(), c.vend);
        EXPECT_EQ(Col(r, "CODIGO").toString(), c.codigo);
        EXPECT_EQ(Col(r, "NOMEP").toString(), c.nomep);
        EXPECT_DOUBLE_EQ(Col(r, "QUANT").toDouble(), c.quant);
        EXPECT_DOUBLE_EQ(Col(r, "VALOR").toDouble(), c.valor);
        EXPECT_EQ(Col(r, "COZINHA").toString(), c.impressora);
        EXPECT_EQ(Col(r, "IMPRESSORA").toString(), c.impressora);
        EXPECT_EQ(Col(r, "IDMESA").toInt(), Key());
        EXPECT_EQ(Col(r, "COMPLEMENTO").toString(), QString::number(Key()));
        if (c.compl_)
            EXPECT_EQ(Col(r, "COMPL").toString(), generator);
        else
            EXPECT_TRUE(Col(r, "COMPL").isNull());
        // The tab's waiter and last-item time.
        EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = ?", {QString::fromLatin1(c.mesa)}).toInt(),
                  c.vend);
        EXPECT_FALSE(db.scalar("select hora2 from cabmesa where mesa = ?", {QString::fromLatin1(c.mesa)}).isNull());
    }
}

// The waiter's road for one item, typed key by key as the keys come: the
// code, Enter, the quantity over the "1" the code left in its field, F2. The
// quantity typed is the quantity sold.
TEST_F(ConfirmScreen, AQuantityTypedReplacesTheOne) {
    AtCodeField();
    form->Edit2->setText("3");
    support::BlindTypist typist(QStringLiteral("123\r2"));
    ASSERT_TRUE(typist.Finish());
    Settle();
    EXPECT_EQ(form->Edit4->text(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    Settle();
    const fb::Result r = Newest();
    EXPECT_EQ(Col(r, "CODIGO").toString(), "000123");
    EXPECT_DOUBLE_EQ(Col(r, "QUANT").toDouble(), 2);
}

TEST_F(ConfirmScreen, ASizeGoesBeforeTheName) {
    AtSizeList();
    ASSERT_TRUE(form->ComboBox1->isVisible());
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText("3 GRANDE"));
    form->Edit4->setFocus();
    Settle();
    ASSERT_EQ(form->Edit5->text(), "50,00");
    QTest::keyClick(form->Edit4, Qt::Key_F2);
    Settle();
    const fb::Result r = Newest();
    EXPECT_EQ(Col(r, "CODIGO").toString(), "000200");
    EXPECT_EQ(Col(r, "NOMEP").toString(), "GRANDE  PIZZA MUSSARELA");
    EXPECT_DOUBLE_EQ(Col(r, "VALOR").toDouble(), 50);
    EXPECT_FALSE(form->ComboBox1->isVisible());
}

// A key typed in the size list goes on to the quantity; Delete, as the
// window system sends it (with the text "\x7f"), types nothing and leaves
// the focus in the list.
TEST_F(ConfirmScreen, OnlyAKeyTypedInTheSizeListGoesOnToTheQuantity) {
    AtSizeList();
    ASSERT_TRUE(form->ComboBox1->isVisible());
    ASSERT_EQ(form->focusWidget(), static_cast<QWidget *>(form->ComboBox1));
    support::SendKey(form->ComboBox1, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->ComboBox1));
    support::SendKeys(form->ComboBox1, "5");
    Settle();
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
}

// Whatever key or click chooses the size and confirms the item, the line is
// priced at the size shown, once; the list opens on its first size at its
// price.
TEST_F(ConfirmScreen, TheSizeShownPricesTheLineWhateverConfirmsIt) {
    using support::By;
    support::MessageRecorder messages;
    db.exec("update produtos set vfamilia = 60, vpequena = 30 where codigo = '000200'");
    enum class Confirm { Enter, F2, Click };
    const struct {
        int size;
        By choose;
        Confirm confirm;
        const char *name;
        double price;
    } cases[] = {
        {0, By::Keys, Confirm::F2, "FAMILIA  PIZZA MUSSARELA", 60},  // as it opens
        {3, By::Keys, Confirm::Enter, "PEQUENA  PIZZA MUSSARELA", 30},  // arrows, then Enter to the end
        {2, By::Click, Confirm::Click, "GRANDE  PIZZA MUSSARELA", 50},
        {1, By::Keys, Confirm::Click, "NORMAL  PIZZA MUSSARELA", 40},
        {3, By::Click, Confirm::F2, "PEQUENA  PIZZA MUSSARELA", 30},
    };
    int lines = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AtSizeList();
        ASSERT_TRUE(form->ComboBox1->isVisible());
        EXPECT_EQ(form->ComboBox1->currentText(), "1 FAMILIA");
        EXPECT_EQ(form->Edit5->text(), "60,00");
        if (c.size != 0)
            support::ChooseSize(form->ComboBox1, c.size, c.choose);
        EXPECT_EQ(form->ComboBox1->currentIndex(), c.size);
        switch (c.confirm) {
        case Confirm::Enter:
            // Enter in the size list goes on to the quantity and confirms
            // nothing; Enter runs on to the empty complement field, whose
            // Enter confirms.
            QTest::keyClick(form->ComboBox1, Qt::Key_Return);
            Settle();
            EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
            EXPECT_EQ(db.scalar("select count(*) from mesa where codigo = '000200'").toInt(), lines);
            for (QWidget *field : {static_cast<QWidget *>(form->Edit4), static_cast<QWidget *>(form->Edit6),
                                   static_cast<QWidget *>(form->Edit44)}) {
                EXPECT_EQ(form->focusWidget(), field);
                QTest::keyClick(field, Qt::Key_Return);
                Settle();
            }
            break;
        case Confirm::F2: QTest::keyClick(form->ComboBox1, Qt::Key_F2); break;
        case Confirm::Click: QTest::mouseClick(form->SpeedButton31, Qt::LeftButton); break;
        }
        Settle();
        EXPECT_EQ(db.scalar("select count(*) from mesa where codigo = '000200'").toInt(), ++lines);
        const fb::Result r = Newest();
        EXPECT_EQ(Col(r, "NOMEP").toString(), c.name);
        EXPECT_DOUBLE_EQ(Col(r, "VALOR").toDouble(), c.price);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        messages.seen.clear();
    }

    // F2 straight from the code field (on another tab): the size named is the
    // size priced.
    AtCodeField("000034");
    form->Edit2->setText("3");
    form->Edit3->clear();
    QTest::keyClicks(form->Edit3, "200");
    QTest::keyClick(form->Edit3, Qt::Key_F2);
    Settle();
    const fb::Result r = db.query("select nomep, valor from mesa where mesa = '000034' and codigo = '000200'");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), "FAMILIA  PIZZA MUSSARELA");
    EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 60);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

namespace {

// Kitchen printers 1 to 4 each at a port file of their own, each item sent
// to the kitchen as it is confirmed.
QString KitchenPort(TestDatabase &db, int printer) {
    return db.root().path() + QStringLiteral("/cozinha%1.txt").arg(printer);
}
void KitchenToFourPorts(TestDatabase &db) {
    db.root().writeBytes("rizav/setup.INI", Crlf({"", "", "", "", "S", "S", "", "", "", "0", "", "", "",
                                                   "Informa porta", "Informa porta", "", "", "", "Informa porta",
                                                   "Informa porta"}));
    QByteArray portas = Crlf({"LPT1", "LPT1"});
    for (int printer = 1; printer <= 4; ++printer)
        portas += KitchenPort(db, printer).toLocal8Bit() + "\r\n";
    db.root().writeBytes("rizav/portas.INI", portas);
}

} // namespace

// F2, or a click on "Confirma", on a code the screen has not read - typed
// and not left, typed over a code read after coming back to the field, a
// digit of it erased - reads it as Enter in the code field reads it, then
// confirms: the line is the code's own (its name, its price, promoted or by
// its first size, its "*", its printer) and its kitchen ticket goes to the
// code's printer at once. A code no product has is refused as Enter refuses
// it, and a product sold by weight is weighed first.
TEST_F(ConfirmScreen, ACodeNotReadIsReadAsEnterReadsItThenConfirmed) {
    db.exec("update produtos set vfamilia = 60 where codigo = '000200'");
    support::AddProducts(db, {{"000456", "QUEIJO KG", 40.00, 0, "1", "N", nullptr, "S"},
                              {"000210", "SUCO DE LARANJA", 8.00, 0, "0"}});
    KitchenToFourPorts(db);
    support::MessageRecorder messages;
    enum class Road { Typed, Pasted, OverARead, DigitErased };
    // F2, a click on "Confirma", or Tab and F2 come together (read by the
    // program in one go, before the focus move settles).
    enum class Confirm { F2, Click, TabAndF2AtOnce };
    const struct {
        const char *what;
        Road road;
        const char *typed;
        Confirm confirm;
        bool promotion;
        bool complement;  // a complement button tapped before
        const char *codigo, *nomep;  // "" nothing stored
        double valor;
        int printer;
    } cases[] = {
        {"a plate", Road::Typed, "123", Confirm::F2, false, false, "000123", "FILE DE FRANGO", 25, 2},
        {"a plate, Tab and F2 at once", Road::Typed, "130", Confirm::TabAndF2AtOnce, false, false, "000130",
         "HAMBURGUER", 10, 1},
        {"a promoted plate, by a click", Road::Typed, "124", Confirm::Click, true, false, "000124", "CHOPP 300ML", 8, 1},
        {"a pizza in sizes", Road::Typed, "200", Confirm::F2, false, false, "000200", "FAMILIA  PIZZA MUSSARELA", 60, 4},
        {"a kit", Road::Typed, "5", Confirm::Click, false, false, "*000005", "COMBO FAMILIA", 60, 3},
        {"a pizza pasted as its code", Road::Pasted, "/123/130/", Confirm::F2, false, false, "/123/130/",
         "FILE DE FRANGO##HAMBURGUER##", 17.5, 1},
        // A complement button sends an item of no kitchen printer to printer 1.
        {"a drink, a complement tapped", Road::Typed, "210", Confirm::F2, false, true, "000210", "SUCO DE LARANJA", 8, 1},
        {"a code typed over one read", Road::OverARead, "130", Confirm::F2, false, false, "000130", "HAMBURGUER", 10, 1},
        {"a digit of a code read erased", Road::DigitErased, "", Confirm::F2, false, false, "", "", 0, 0},
        {"a code no product has", Road::Typed, "999", Confirm::F2, false, false, "", "", 0, 0},
        {"a product sold by weight", Road::Typed, "456", Confirm::F2, false, false, "", "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int printer = 1; printer <= 4; ++printer)
            QFile::remove(KitchenPort(db, printer));
        form->SpeedButton6->setText(c.promotion ? QStringLiteral("Promoção Ativada") : QStringLiteral("Ativar Promoção"));
        AtCodeField();
        form->Edit2->setText("3");
        const int lines = Lines();
        switch (c.road) {
        case Road::Typed:
            Type(c.typed);
            break;
        case Road::Pasted:
            QGuiApplication::clipboard()->setText(QLatin1String(c.typed));
            Press(Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(form->Edit3->text(), c.typed);
            break;
        case Road::OverARead:
            // Read by Enter, then a click back into the field and the code
            // typed over it.
            Type("123");
            Press(Qt::Key_Return);
            ASSERT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
            support::Click(form->Edit3);
            Settle();
            ASSERT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(c.typed);
            break;
        case Road::DigitErased:
            // Read by Enter, then back by Shift+Tab and its last digit erased.
            Type("124");
            Press(Qt::Key_Return);
            ASSERT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
            Press(Qt::Key_End);
            Press(Qt::Key_Backspace);
            ASSERT_EQ(form->Edit3->text(), "00012");
            break;
        }
        if (c.complement) {
            orders::TouchGrids::ComplementRow gelo;
            gelo.codigo = "SEM GELO";
            gelo.Cod = 7;
            orders::mensAcomp(form.get(), gelo);
        }
        std::shared_ptr<support::Expectation> scale;
        if (QLatin1String(c.typed) == QLatin1String("456"))  // no scale answers here: its message is closed
            scale = support::WhenShown<QMessageBox>([](QMessageBox *box) { box->accept(); });
        messages.seen.clear();
        switch (c.confirm) {
        case Confirm::F2:
            Press(Qt::Key_F2);
            break;
        case Confirm::Click:
            support::Click(form->SpeedButton31);
            Settle();
            break;
        case Confirm::TabAndF2AtOnce:
            support::SendKey(form->Edit3, Qt::Key_Tab);
            support::SendKey(form->focusWidget(), Qt::Key_F2);
            Settle();
            break;
        }

        if (!*c.codigo) {
            EXPECT_EQ(Lines(), lines);
            if (scale) {
                // Weighed first: the quantity field asks the scale.
                EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
                EXPECT_TRUE(scale->handled);
                ASSERT_TRUE(FormSetupBal);
                EXPECT_EQ(FormSetupBal->Target(), form->Edit4);
                EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
                EXPECT_EQ(form->Edit3->text(), "000456");
                EXPECT_EQ(form->Label9->text(), "QUEIJO KG");
            } else {
                EXPECT_EQ(messages.texts(), QStringList{orders::ItemEntry::NotFoundMessage()});
                EXPECT_TRUE(form->Edit3->text().isEmpty());
                EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
            }
            continue;
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        ASSERT_EQ(Lines(), lines + 1);
        const fb::Result r = Newest();
        EXPECT_EQ(Col(r, "CODIGO").toString(), c.codigo);
        EXPECT_EQ(Col(r, "NOMEP").toString(), c.nomep);
        EXPECT_DOUBLE_EQ(Col(r, "VALOR").toDouble(), c.valor);
        EXPECT_DOUBLE_EQ(Col(r, "QUANT").toDouble(), 1);
        EXPECT_EQ(Col(r, "IMPRESSORA").toString(), QString::number(c.printer));
        EXPECT_EQ(Col(r, "COZINHA").toString(), "0");  // its ticket printed
        for (int printer = 1; printer <= 4; ++printer) {
            QFile port(KitchenPort(db, printer));
            if (printer != c.printer) {
                EXPECT_FALSE(port.exists()) << "a ticket at printer " << printer;
                continue;
            }
            if (!port.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "no ticket at printer " << printer;
                continue;
            }
            const QByteArray ticket = port.readAll();
            const QByteArray name(c.nomep);  // a pizza's first flavour
            EXPECT_TRUE(ticket.contains(name.left(name.indexOf('#')))) << ticket.toStdString();
            EXPECT_TRUE(ticket.contains("QUANTIDADE: 001")) << ticket.toStdString();
        }
        EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
        EXPECT_TRUE(form->Edit3->text().isEmpty());
    }
}

// The size list left for another control: Tab goes on to the quantity, a
// click stays where it was made (a code typed there is the item, at a
// quantity of 1), and the item confirmed from the list leaves the cursor
// in the code field, ready for the next one, no price left behind.
TEST_F(ConfirmScreen, TheSizeListLeftByAClickLetsTheCursorStayWhereItWasMade) {
    support::MessageRecorder messages;
    const struct {
        const char *what;
        QLineEdit *TFormBalcao::*clicked;  // null: Tab
        QLineEdit *TFormBalcao::*reached;
    } cases[] = {
        {"Tab", nullptr, &TFormBalcao::Edit4},
        {"a click on the code", &TFormBalcao::Edit3, &TFormBalcao::Edit3},
        {"a click on the printer", &TFormBalcao::Edit6, &TFormBalcao::Edit6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AtSizeList();
        ASSERT_EQ(form->focusWidget(), static_cast<QWidget *>(form->ComboBox1));
        if (c.clicked) {
            support::Click(form.get()->*c.clicked);
            Settle();
        } else {
            Press(Qt::Key_Tab);
        }
        EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form.get()->*c.reached));
    }
    // The code typed where the click put the cursor is the item confirmed.
    const int lines = Lines();
    AtSizeList();
    support::Click(form->Edit3);
    Settle();
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("130");
    Press(Qt::Key_F2);
    ASSERT_EQ(Lines(), lines + 1);
    fb::Result r = Newest();
    EXPECT_EQ(Col(r, "CODIGO").toString(), "000130");
    EXPECT_EQ(Col(r, "NOMEP").toString(), "HAMBURGUER");
    EXPECT_DOUBLE_EQ(Col(r, "QUANT").toDouble(), 1);
    EXPECT_DOUBLE_EQ(Col(r, "VALOR").toDouble(), 10);

    // F2 in the list: the pizza stored, the cursor back in the code field.
    AtSizeList();
    Press(Qt::Key_F2);
    r = Newest();
    EXPECT_EQ(Col(r, "CODIGO").toString(), "000200");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
    EXPECT_TRUE(form->Edit5->text().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(ConfirmScreen, ComplementsGoIntoThePriceAndTheirRowsAndTheScreenIsReadyAgain) {
    AtCodeField();
    Item("000005", "3", "000130", "HAMBURGUER", "1", "10,00", "1");
    TFormBalcao::AcompanhaRow offered;
    offered.X = "X";
    offered.Produto = "BACON 3,50";
    offered.Valor = Money::fromCents(350);
    form->Acompanha.append(offered);
    orders::Complements list(form->Acompanha);
    list.AddChosen("CHEDDAR", Money::fromCents(250));
    list.AddChosen("OVO", Money::fromCents(100));
    list.AddChosen("SEM SAL");
    const int first = Key() + 1;
    QTest::keyClick(form->Edit3, Qt::Key_F2);
    Settle();

    fb::Result r = Newest();
    EXPECT_DOUBLE_EQ(Col(r, "VALOR").toDouble(), 13.5);
    EXPECT_EQ(Col(r, "IDMESA").toInt(), first);
    const int id = Col(r, "ID").toInt();
    const fb::Result rows =
        db.query("select produto, codigo, idmesa, quant, cod from acompmesa order by id");
    ASSERT_EQ(rows.rows.size(), 3);
    const struct {
        const char *produto;
        double quant;
    } expected[] = {{"CHEDDAR", 2.5}, {"OVO", 1.0}, {"SEM SAL", 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].produto);
        EXPECT_EQ(rows.rows[i][0].toString(), expected[i].produto);
        EXPECT_EQ(rows.rows[i][1].toString(), QString::number(id));
        EXPECT_EQ(rows.rows[i][2].toInt(), id);
        EXPECT_DOUBLE_EQ(rows.rows[i][3].toDouble(), expected[i].quant);
        EXPECT_EQ(rows.rows[i][4].toInt(), 0);
    }

    // Ready for the next item on the same tab.
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    EXPECT_EQ(form->Edit4->text(), "1");
    EXPECT_TRUE(form->Edit5->text().isEmpty());
    EXPECT_EQ(form->Label9->text(), kPlaceholder);
    EXPECT_TRUE(form->Acompanha.isEmpty());
    EXPECT_EQ(form->Label77->text(), "0,00");
    EXPECT_EQ(form->Edit1->text(), "000005");
    EXPECT_EQ(form->Edit2->text(), "3");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));
    EXPECT_EQ(form->QTabMesa.size(), 3);

    // The next item draws the next key.
    Item("000005", "3", "000123", "FILE DE FRANGO", "1", "25,00", "2");
    Confirm();
    r = Newest();
    EXPECT_EQ(Col(r, "IDMESA").toInt(), first + 1);
    EXPECT_EQ(Col(r, "COMPLEMENTO").toString(), QString::number(first + 1));
}

TEST_F(ConfirmScreen, KitchenStateOfTheLine) {
    // An older line of the tab still waiting for printer 1.
    const int older = OrderSeed::Line(db, "000005", "000124", "CHOPP 300ML", 1, 10, 3);
    db.exec("update mesa set cozinha = '1', impressora = '1' where id = ?", {older});
    const struct {
        const char *what;
        QByteArray line5;
        const char *label;
        const char *cozinha;
        bool printed;
    } cases[] = {
        {"collected for F4", "N", "000005", "1", false},
        {"no setting", "", "000005", "1", false},
        {"item by item", "S", "000005", "0", true},
        {"item by item, delivery tab", "S", "1000001", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(PortPath());
        KitchenToPort(c.line5);
        AtCodeField(c.label);
        ItemRead(c.label, "3", "123", "1", "25,00", "1");  // sent to printer 1
        Confirm();
        const fb::Result r = Newest();
        EXPECT_EQ(Col(r, "MESA").toString(), c.label);
        EXPECT_EQ(Col(r, "COZINHA").toString(), c.cozinha);
        EXPECT_EQ(Col(r, "IMPRESSORA").toString(), "1");
        EXPECT_EQ(QFile::exists(PortPath()), c.printed);
        if (c.printed) {
            QFile port(PortPath());
            ASSERT_TRUE(port.open(QIODevice::ReadOnly));
            const QByteArray bytes = port.readAll();
            EXPECT_TRUE(bytes.contains("FILE DE FRANGO")) << bytes.toStdString();
            EXPECT_FALSE(bytes.contains("CHOPP")) << bytes.toStdString();
        }
        // Only the new line was marked.
        EXPECT_EQ(db.scalar("select cozinha from mesa where id = ?", {older}).toString(), "1");
    }
}

TEST_F(ConfirmScreen, AFailedWriteLeavesNothingBehind) {
    support::MessageRecorder messages;
    KitchenToPort("S");
    AtCodeField();
    const int lines = Lines();
    Item("000005", "5", "000130", "HAMBURGUER", "1", "10,00", "1");
    orders::Complements list(form->Acompanha);
    list.AddChosen("CHEDDAR", Money::fromCents(250));
    // A text longer than ACOMPMESA.PRODUTO holds fails the second insert.
    list.AddChosen("X");
    form->Acompanha.last().Produto = QString(50, QLatin1Char('Y'));
    messages.seen.clear();
    Confirm();

    ASSERT_FALSE(messages.seen.empty());
    EXPECT_EQ(messages.seen.front().title, "Banco de Dados");
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(db.scalar("select count(*) from acompmesa").toInt(), 0);
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '000005'").toInt(), 3);
    EXPECT_TRUE(db.scalar("select hora2 from cabmesa where mesa = '000005'").isNull());
    EXPECT_FALSE(QFile::exists(PortPath()));
    EXPECT_FALSE(QFile::exists(db.root().path() + "/rizav/pedido.INI"));
    // The entry stays as it was, to try again.
    EXPECT_EQ(form->Edit3->text(), "000130");
    EXPECT_EQ(form->Edit5->text(), "10,00");
    EXPECT_EQ(form->Label9->text(), "HAMBURGUER");
    EXPECT_EQ(form->Acompanha.size(), 2);

    // Once the text fits, the same entry is stored, charged once.
    form->Acompanha.last().Produto = "SEM SAL";
    Confirm();
    EXPECT_EQ(Lines(), lines + 1);
    EXPECT_DOUBLE_EQ(Col(Newest(), "VALOR").toDouble(), 12.5);
    EXPECT_EQ(db.scalar("select count(*) from acompmesa").toInt(), 2);
    EXPECT_TRUE(QFile::exists(PortPath()));
}

// Quantities and prices as they may be typed or read into the fields: the
// ones out of range are refused with their message and nothing is written
// (a barcode read into the quantity once recorded a sale of trillions).
TEST_F(ConfirmScreen, QuantitiesAndPricesOutOfRangeAreRefused) {
    support::MessageRecorder messages;
    const QString badQuantity = QStringLiteral(" Quantidade inválida: informe de 0,001 a 99999,999   ");
    const QString badPrice = QStringLiteral(" Preço inválido: informe de 0,00 a 999999,99   ");
    const struct {
        const char *quantity, *price;
        double quant, valor;     // the stored line; quant 0 = none
        const QString *message;  // the refusal
        QLineEdit *TFormBalcao::*focus;
    } cases[] = {
        {"0", "25,00", 0, 0, &badQuantity, &TFormBalcao::Edit4},
        {"-1", "25,00", 0, 0, &badQuantity, &TFormBalcao::Edit4},
        {"0,0004", "25,00", 0, 0, &badQuantity, &TFormBalcao::Edit4},
        {"7891234567890", "25,00", 0, 0, &badQuantity, &TFormBalcao::Edit4},
        {"1E300", "25,00", 0, 0, &badQuantity, &TFormBalcao::Edit4},
        {"1", "1000000000000", 0, 0, &badPrice, nullptr},
        {"1", "-5", 0, 0, &badPrice, nullptr},
        {"0,001", "25,00", 0.001, 25, nullptr, nullptr},
        {"99999,999", "999999,99", 99999.999, 999999.99, nullptr, nullptr},
        {"2", "0", 2, 0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " x " + c.price);
        AtCodeField();
        const int lines = Lines();
        ItemRead("000005", "3", "123", c.quantity, c.price, "2");
        messages.seen.clear();
        Confirm();
        if (c.message) {
            EXPECT_EQ(messages.texts(), QStringList{*c.message});
            EXPECT_EQ(Lines(), lines);
            if (c.focus) {
                EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form.get()->*c.focus));
            }
            EXPECT_EQ(form->Edit4->text(), c.quantity);  // left for correction
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            ASSERT_EQ(Lines(), lines + 1);
            EXPECT_DOUBLE_EQ(Col(Newest(), "QUANT").toDouble(), c.quant);
            EXPECT_NEAR(Col(Newest(), "VALOR").toDouble(), c.valor, 0.001);
        }
    }
    // The data core refuses the same figures, and values that no field can
    // give (not a number, infinite), before anything is written.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double quantity, price, complement;
        orders::ItemRefused::Reason reason;
    } core[] = {
        {nan, 25, 0, orders::ItemRefused::Reason::Quantity},
        {inf, 25, 0, orders::ItemRefused::Reason::Quantity},
        {-inf, 25, 0, orders::ItemRefused::Reason::Quantity},
        {7891234567890.0, 25, 0, orders::ItemRefused::Reason::Quantity},
        {1, nan, 0, orders::ItemRefused::Reason::Price},
        {1, inf, 0, orders::ItemRefused::Reason::Price},
        {1, 1e12, 0, orders::ItemRefused::Reason::Price},
        {1, 25, nan, orders::ItemRefused::Reason::Price},
        {1, 25, 1e12, orders::ItemRefused::Reason::Price},
        {1, 25, -1e12, orders::ItemRefused::Reason::Price},
    };
    const int lines = Lines();
    const int key = Key();
    for (const auto &c : core) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 + %3").arg(c.quantity).arg(c.price).arg(c.complement).toStdString());
        orders::TabItemToStore item;
        item.label = "000005";
        item.code = "000123";
        item.name = "FILE DE FRANGO";
        item.quantity = c.quantity;
        item.price = c.price;
        item.printer = "2";
        item.complements.append({"EXTRA", c.complement, 0});
        try {
            (void)orders::StoreTabItem(item);
            ADD_FAILURE() << "stored";
        } catch (const orders::ItemRefused &r) {
            EXPECT_EQ(r.reason(), c.reason);
            // The screen puts the cursor back in the field the refusal names, the one of its name.
            const QString field = c.reason == orders::ItemRefused::Reason::Quantity ? "Edit4" : "Edit5";
            EXPECT_EQ(r.field(), field);
            EXPECT_EQ(form->findChildren<QWidget *>(field).size(), 1);
        }
    }
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(db.scalar("select count(*) from mesa where quant < 0 or quant > 100000 or valor > 1000000").toInt(), 0);
}

namespace {

// Another workstation on the same database, with its own connection.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const QString &path) {
        fb::ConnectParams p;
        p.database = path;
        att_ = fb::Attachment::Connect(p);
        watcher_ = fb::Attachment::Connect(p);
    }
    ~OtherWorkstation() { Join(); }
    // Changes rows in a transaction of its own, left open; it commits once
    // this workstation's update of the tab header is waiting for those rows,
    // or once the count of `waiting` (a select count) is above zero.
    void ChangeAndCommitOnceWaitedFor(const QStringList &statements, const QString &waiting = kHeaderUpdateWaiting) {
        Join();
        tra_ = std::make_unique<fb::Transaction>(*att_);
        for (const QString &sql : statements)
            att_->execute(sql, {}, tra_.get());
        committer_ = std::thread([this, waiting] {
            while (watcher_->execute(waiting).rows[0][0].toInt() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            tra_->commit();
        });
    }
    void Join() {
        if (committer_.joinable())
            committer_.join();
    }

    static inline const QString kHeaderUpdateWaiting = QStringLiteral(
        "select count(*) from mon$statements where mon$state = 1 and mon$sql_text starting with 'update cabmesa'");

private:
    std::unique_ptr<fb::Attachment> att_, watcher_;
    std::unique_ptr<fb::Transaction> tra_;
    std::thread committer_;
};

const QStringList kPayTab5{QStringLiteral("delete from mesa where mesa = '000005'"),
                           QStringLiteral("delete from cabmesa where mesa = '000005'")};
const QStringList kTouchTab5{QStringLiteral("update cabmesa set vendedor = 9 where mesa = '000005'")};

} // namespace

// Another workstation pays (or changes) the tab while this one confirms an
// item on it, committing as this one waits for the tab's header: the header
// is read again as the other left it, within the one attempt. The tab found
// paid gets the message of a tab not open and nothing is written; a tab
// changed meanwhile takes the item.
TEST_F(ConfirmScreen, ATabChangedByAnotherWorkstationMeanwhile) {
    support::MessageRecorder messages;
    OtherWorkstation other(db.path());
    const struct {
        const char *what;
        QStringList change;  // the other's change on each of the first `times` attempts
        int times;
        QString message;  // "" stored
        int vendedor;     // the header's waiter afterwards; 0 no header
        int attempts;
    } cases[] = {
        {"paid meanwhile", kPayTab5, 1, orders::TabNotOpenMessage(), 0, 1},
        {"changed meanwhile", kTouchTab5, 1, "", 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("delete from mesa");
        db.exec("delete from cabmesa where mesa = '000005'");
        OrderSeed::Tab(db, "000005", 3, 0);
        int attempts = 0;
        orders::SetStoreHook([&](int attempt) {
            attempts = attempt;
            if (attempt <= c.times)
                other.ChangeAndCommitOnceWaitedFor(c.change);
        });
        AtCodeField();
        Item("000005", "3", "000123", "FILE DE FRANGO", "1", "25,00", "2");
        messages.seen.clear();
        Confirm();
        orders::SetStoreHook({});
        other.Join();
        EXPECT_EQ(attempts, c.attempts);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(Lines(), 1);
        } else {
            ASSERT_EQ(messages.seen.size(), 1u) << messages.texts().join('|').toStdString();
            EXPECT_EQ(messages.seen.front().title, "ATENÇÃO");
            EXPECT_EQ(messages.seen.front().text, c.message);
            EXPECT_EQ(Lines(), 0);
            EXPECT_EQ(db.scalar("select count(*) from acompmesa").toInt(), 0);
        }
        if (c.vendedor) {
            EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '000005'").toInt(), c.vendedor);
        } else {
            EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000005'").toInt(), 0);
        }
    }
}

// The connection drops while the item's commit is answered. Applied: the
// screen goes on as after any confirmation (the kitchen ticket printed, the
// entry ready for the next item). Not applied: "nothing was written", which
// is then true, and the entry kept to try again. No answer in time: the
// waiter is told it may or may not be on the tab, never "nothing written".
TEST_F(ConfirmScreen, ACommitWhoseAnswerIsLostIsToldAsTheTabHoldsIt) {
    using Fault = fb::testhook::CommitFault;
    const support::CommitFaultsRestored restore;
    const struct {
        const char *what;
        Fault fault;
        bool unreachable;
        bool stored;
        const char *told;  // "" no message
    } cases[] = {
        {"applied", Fault::AnswerLost, false, true, ""},
        {"not applied", Fault::Unapplied, false, false, "Nada foi gravado nesta operação"},
        {"no answer in time", Fault::AnswerLost, true, true, "pode ter sido gravada ou não"},
    };
    support::MessageRecorder messages;
    KitchenToPort("S");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(PortPath());
        fb::SetCommitCheckWait(c.unreachable ? 300 : support::kHangBoundMs);
        AtCodeField();
        const int lines = Lines();
        Item("000005", "5", "000130", "HAMBURGUER", "1", "10,00", "1");
        messages.seen.clear();
        fb::testhook::SetNextCommitFault(c.fault);
        fb::testhook::SetDatabaseUnreachable(c.unreachable);
        Confirm();
        fb::testhook::SetDatabaseUnreachable(false);

        EXPECT_EQ(Lines(), lines + (c.stored ? 1 : 0));
        if (*c.told) {
            ASSERT_FALSE(messages.seen.empty());
            EXPECT_TRUE(messages.seen.front().text.contains(QString::fromUtf8(c.told)))
                << messages.seen.front().text.toStdString();
            EXPECT_FALSE(QFile::exists(PortPath()));
            EXPECT_EQ(form->Edit3->text(), "000130");  // kept, to look and try again
        } else {
            EXPECT_TRUE(messages.seen.empty()) << messages.texts().join('|').toStdString();
            EXPECT_TRUE(QFile::exists(PortPath()));  // the ticket that follows a confirmation
            EXPECT_EQ(form->Label9->text(), kPlaceholder);  // ready for the next item
        }
        if (c.fault == Fault::AnswerLost && !c.unreachable) {
            EXPECT_DOUBLE_EQ(Col(Newest(), "VALOR").toDouble(), 10.0);
        }
    }
}

// Firebird 3 reads again the row that a kept (prepared) update has just found
// when the last run of that same statement changed the same row: a
// confirmation after another on the same tab. Another workstation's payment
// committed between the finding and the writing then made the write fail
// with "no current record for fetch operation", told to the user as a
// database error. It is the conflict it is: the confirmation reads again and
// finds the tab not open, writing nothing. To place the payment's commit
// exactly there, the tab's STATUS is made to wait on a gate the other
// workstation holds; the header's update reads it after finding the row.
TEST(ConfirmRace, ATabPaidBetweenFindingItsHeaderAndWritingItIsNotOpen) {
    TestDatabase db;
    OrderSeed::RestaurantWithTabs(db);
    db.exec("create table gate (id integer, v integer)");
    db.exec("insert into gate values (1, 0)");
    db.exec("create procedure gate_wait returns (s integer) as begin "
            "begin in autonomous transaction do update gate set v = v where id = 1; when any do begin end end "
            "s = null; suspend; end");
    db.exec("alter table cabmesa drop status");
    db.exec("alter table cabmesa add status computed by ((select s from gate_wait))");

    orders::TabItemToStore item;
    item.label = "000005";
    item.waiter = 3;
    item.code = "10";
    item.name = "REFRIGERANTE LATA";
    item.quantity = 1;
    item.price = 5;
    item.printer = "0";
    ASSERT_TRUE(orders::StoreTabItem(item));  // the same statement, on the same row

    OtherWorkstation other(db.path());
    other.ChangeAndCommitOnceWaitedFor(
        QStringList{"update gate set v = 1 where id = 1"} + kPayTab5,
        "select count(*) from mon$call_stack where mon$object_name = 'GATE_WAIT'");
    std::optional<orders::StoredLine> stored;
    try {
        stored = orders::StoreTabItem(item);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    other.Join();
    EXPECT_FALSE(stored);
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = '000005'").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000005'").toInt(), 0);
}
