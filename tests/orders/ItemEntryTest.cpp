// The product-code field of the tab page: the code forms and what each
// fills in (name, price, kitchen printer, quantity), the promotion price,
// the scale label, and the fields driven with keys on the order screen.
#include "orders/Fracao.h"
#include "orders/ItemEntry.h"
#include "orders/TabItemEntry.h"
#include "orders/SetupBalanca.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/ProductCatalogue.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using orders::CodeForm;
using orders::ItemEntry;
using support::OrderSeed;

namespace {

// Products with six-digit codes as the code field looks them up.
void Catalogue(TestDatabase &db) {
    support::AddProducts(db, {
        {"000123", "FILE DE FRANGO", 25.00, 0, "2", "N", nullptr, "N"},
        {"000124", "CHOPP 300ML", 10.00, 8.00, "1", "N", nullptr, "N"},
        {"000005", "COMBO FAMILIA", 60.00, 0, "3", "S", nullptr, "N"},
        {"000456", "QUEIJO KG", 40.00, 0, "0", "N", nullptr, "S"},
        {"000777", "BRINDE", 0, 0, "0", "N", nullptr, "N"},
        {"000200", "PIZZA MUSSARELA", 40.00, 0, "4", "N", nullptr, "N", 50.00},
    });
}

} // namespace

TEST(ItemEntry, CodeFormsAndWhatTheyFillIn) {
    TestDatabase db;
    Catalogue(db);
    const struct {
        const char *typed;
        bool promotion;
        CodeForm form;
        const char *code, *name, *price, *printer, *quantity;
        bool message;
    } cases[] = {
        {"123", false, CodeForm::Product, "000123", "FILE DE FRANGO", "25,00", "2", "", false},
        {"000123", false, CodeForm::Product, "000123", "FILE DE FRANGO", "25,00", "2", "", false},
        {"*123", false, CodeForm::Product, "000123", "FILE DE FRANGO", "25,00", "2", "", false},
        {"5", false, CodeForm::Product, "*000005", "COMBO FAMILIA", "60,00", "3", "", false},
        {"*5", false, CodeForm::Product, "*000005", "COMBO FAMILIA", "60,00", "3", "", false},
        // The promotion price, only where there is one.
        {"124", false, CodeForm::Product, "000124", "CHOPP 300ML", "10,00", "1", "", false},
        {"124", true, CodeForm::Product, "000124", "CHOPP 300ML", "8,00", "1", "", false},
        {"123", true, CodeForm::Product, "000123", "FILE DE FRANGO", "25,00", "2", "", false},
        {"0", false, CodeForm::Finder, "000000", "", "", "", "", false},
        {"000000", false, CodeForm::Finder, "000000", "", "", "", "", false},
        {"C", false, CodeForm::KitchenCommand, "", "", "", "", "", false},
        {"", false, CodeForm::Empty, "", "", "", "", "", false},
        {"/123/200/", false, CodeForm::Fraction, "/123/200/", "", "", "", "", false},
        {"999", false, CodeForm::Product, "", "", "", "", "", true},
        // Scale labels: product 000123, 12,50 at 25,00 a kilo.
        {"2000123012504", false, CodeForm::Product, "000123", "FILE DE FRANGO", "25,00", "2", "   0,500", false},
        {"2000124008004", true, CodeForm::Product, "000124", "CHOPP 300ML", "8,00", "1", "   1,000", false},
        // A value part that is no number stops the entry, without quantity.
        {"20001230X2504", false, CodeForm::Product, "000123", "FILE DE FRANGO", "25,00", "2", "", true},
        // A product without price: no quantity can be derived, and it says so.
        {"2000777010004", false, CodeForm::Product, "000777", "BRINDE", "0,00", "0", "", true},
        // Thirteen characters not beginning with "2" are an ordinary code.
        {"3000123012504", false, CodeForm::Product, "", "", "", "", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const orders::CodeOutcome out = ItemEntry::Resolve(QString::fromLatin1(c.typed), c.promotion);
        EXPECT_EQ(out.form, c.form);
        EXPECT_EQ(out.code, QString::fromLatin1(c.code));
        EXPECT_EQ(out.name, QString::fromLatin1(c.name));
        EXPECT_EQ(out.price, QString::fromLatin1(c.price));
        EXPECT_EQ(out.printer, QString::fromLatin1(c.printer));
        EXPECT_EQ(out.quantity, QString::fromLatin1(c.quantity));
        EXPECT_EQ(!out.message.isEmpty(), c.message) << out.message.toStdString();
    }
    EXPECT_EQ(ItemEntry::Resolve("20001230X2504", false).message, ItemEntry::BadLabelMessage());
    EXPECT_EQ(ItemEntry::Resolve("999", false).message, ItemEntry::NotFoundMessage());
    EXPECT_TRUE(ItemEntry::Resolve("20001230X2504", false).stop);
}

TEST(ItemEntry, WeighedProductsAndLabelParts) {
    TestDatabase db;
    Catalogue(db);
    EXPECT_TRUE(ItemEntry::IsWeighed("456"));
    EXPECT_TRUE(ItemEntry::IsWeighed("000456"));
    EXPECT_FALSE(ItemEntry::IsWeighed("123"));
    EXPECT_FALSE(ItemEntry::IsWeighed("QUEIJO"));

    const auto label = ItemEntry::ParseScaleLabel("2000123012504");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->code, "000123");
    ASSERT_TRUE(label->total);
    EXPECT_EQ(*label->total, Money::fromCents(1250));
    EXPECT_FALSE(ItemEntry::ParseScaleLabel("200012301250"));    // twelve characters
    EXPECT_FALSE(ItemEntry::ParseScaleLabel("1000123012504"));
    EXPECT_EQ(ItemEntry::ParseScaleLabel("2ABC12 012504")->code, "ABC12");
}

// ---- the screen ------------------------------------------------------------------

namespace {

class RecordingScreen : public TFormBalcao {
public:
    using TFormBalcao::TFormBalcao;
    QStringList pressed;
    void SpeedButton31Click() override { pressed << "SpeedButton31"; }
    void BitBtn9Click() override { pressed << "BitBtn9"; }
};

class ItemEntryScreen : public ::testing::Test {
protected:
    ItemEntryScreen() : a_(OptionMaskA), b_(OptionMaskB), cash_(OpenCashNumber), code_(SelectedCode) {}
    ~ItemEntryScreen() override {
        form.reset();
        OptionMaskA = a_;
        OptionMaskB = b_;
        OpenCashNumber = cash_;
        SelectedCode = code_;
    }
    void SetUp() override {
        OrderSeed::RestaurantWithTabs(db);
        Catalogue(db);
        db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (1, 1, 'BACON', 1, 3.5)");
        db.exec("insert into acompanha (id, codigo, produto) values (1, '000123', 'SEM CEBOLA')");
        form = std::make_unique<RecordingScreen>();
        support::StartOrderScreen(form.get());
    }
    void Settle() { support::Settle(form.get()); }
    // The tab 000005 selected and the code field reached with the keyboard.
    void AtCodeField() {
        form->Edit1->setFocus();
        Settle();
        form->Edit1->setText("000005");
        form->Edit3->setFocus();
        Settle();
    }
    void TypeEnter(QLineEdit *field, const QString &text) {
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
    }

    int a_, b_, cash_;
    QString code_;
    TestDatabase db;
    std::unique_ptr<RecordingScreen> form;
};

} // namespace

TEST_F(ItemEntryScreen, ACodeFillsTheEntryFieldsAndOffersItsComplements) {
    AtCodeField();
    EXPECT_EQ(form->Label9->text(), "Digite 0 [zero] para pesquisar produto");
    TypeEnter(form->Edit3, "123");
    EXPECT_EQ(form->Edit3->text(), "000123");
    EXPECT_EQ(form->Label9->text(), "FILE DE FRANGO");
    EXPECT_EQ(form->Edit5->text(), "25,00");
    EXPECT_EQ(form->Edit6->text(), "2");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
    // The group's paid complement and the product's option, both offered.
    ASSERT_EQ(form->Acompanha.size(), 2);
    EXPECT_EQ(form->Acompanha[0].Produto, "BACON 3,50");
    EXPECT_EQ(form->Acompanha[0].X, "X");
    EXPECT_EQ(form->Acompanha[1].Produto, "SEM CEBOLA");
    EXPECT_EQ(form->DBGrid4->model()->rowCount(), 2);

    // A quantity that is no number becomes 1 on leaving; Enter goes on to
    // the printer field, then to the complement field.
    TypeEnter(form->Edit4, "XYZ");
    EXPECT_EQ(form->Edit4->text(), "1");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit6));
    QTest::keyClick(form->Edit6, Qt::Key_Return);
    Settle();
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit44));

    // A free text comes chosen; Enter in the empty field confirms the item.
    TypeEnter(form->Edit44, "bem passado");
    ASSERT_EQ(form->Acompanha.size(), 3);
    EXPECT_EQ(form->Acompanha[2].Produto, "BEM PASSADO");
    EXPECT_EQ(form->Acompanha[2].X, "");
    EXPECT_TRUE(form->Edit44->text().isEmpty());
    EXPECT_TRUE(form->pressed.isEmpty());
    QTest::keyClick(form->Edit44, Qt::Key_Return);
    Settle();
    EXPECT_EQ(form->pressed, QStringList{"SpeedButton31"});

    // Marking the offered complement; the total counts every row.
    TabItemEntry *entry = TabItemEntry::Of(form.get());
    ASSERT_NE(entry, nullptr);
    entry->DBGrid4DblClick(0);
    EXPECT_EQ(form->Acompanha[0].X, "");
    EXPECT_EQ(form->DBGrid4->model()->index(0, 0).data().toString(), "");
    entry->BotaoacompClick();
    EXPECT_EQ(form->Label77->text(), "3,50");
}

TEST_F(ItemEntryScreen, UnknownCodesKitchenCommandSizesAndAutoConfirm) {
    support::MessageRecorder messages;
    AtCodeField();
    TypeEnter(form->Edit3, "999");
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].text, ItemEntry::NotFoundMessage());
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit3));

    TypeEnter(form->Edit3, "C");
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    EXPECT_EQ(form->pressed, QStringList{"BitBtn9"});

    // A product with size prices takes the focus to the size box.
    form->Edit3->setFocus();
    Settle();
    TypeEnter(form->Edit3, "200");
    EXPECT_TRUE(form->ComboBox1->isVisible());
    EXPECT_TRUE(form->Label27->isVisible());
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->Label9->text(), "PIZZA MUSSARELA");
    // Leaving the size box prices the item by the chosen size's column.
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText("3 GRANDE"));
    form->Edit4->setFocus();
    Settle();
    EXPECT_EQ(form->Edit5->text(), "50,00");
    form->ComboBox1->setFocus();
    Settle();
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText("2 NORMAL"));
    form->Edit4->setFocus();
    Settle();
    EXPECT_EQ(form->Edit5->text(), "40,00");

    // Venda Automatica: a recognised code is confirmed at once.
    form->pressed.clear();
    form->CheckBox5->setChecked(true);
    form->Edit3->setFocus();   // leaving the size box goes on to the quantity
    Settle();
    form->Edit3->setFocus();
    Settle();
    TypeEnter(form->Edit3, "*5");
    EXPECT_EQ(form->Edit3->text(), "*000005");
    EXPECT_EQ(form->pressed, QStringList{"SpeedButton31"});
}

TEST_F(ItemEntryScreen, AScaleLabelSetsTheQuantityAndAWeighedProductIsMarked) {
    AtCodeField();
    TypeEnter(form->Edit3, "2000123012504");
    EXPECT_EQ(form->Edit3->text(), "000123");
    EXPECT_EQ(form->Label9->text(), "FILE DE FRANGO");
    EXPECT_EQ(form->Edit4->text().trimmed(), "0,500");

    form->Edit3->setFocus();
    Settle();
    form->Edit3->clear();
    QTest::keyClicks(form->Edit3, "456");
    form->Edit6->setFocus();   // leaving the field another way
    Settle();
    EXPECT_TRUE(form->CheckBox1->isChecked());

    // The quantity field of a weighed product asks the scale for a weight
    // (no scale answers here: its message is closed) and lets go on leaving.
    auto closed = support::WhenShown<QMessageBox>([](QMessageBox *box) { box->accept(); }, 1000);
    form->Edit4->setFocus();
    Settle();
    ASSERT_TRUE(FormSetupBal);
    EXPECT_EQ(FormSetupBal->Target(), form->Edit4);
    EXPECT_EQ(form->Edit4->text(), "0");
    form->Edit6->setFocus();
    Settle();
    EXPECT_EQ(FormSetupBal->Target(), nullptr);
    EXPECT_EQ(form->Edit4->text(), "1");

    // A label of a weighed product already carries its weight: the scale is
    // not asked, and the quantity stands.
    form->Edit3->setFocus();
    Settle();
    TypeEnter(form->Edit3, "2000456020004");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->Edit4));
    EXPECT_EQ(FormSetupBal->Target(), nullptr);
    EXPECT_EQ(form->Edit4->text().trimmed(), "0,500");
}

TEST_F(ItemEntryScreen, APreBilledTabRefusesNewItems) {
    support::MessageRecorder messages;
    form->Edit1->setFocus();
    Settle();
    form->Edit1->setText("000012");
    form->Edit3->setFocus();
    Settle();
    ASSERT_FALSE(messages.seen.empty());
    EXPECT_EQ(messages.seen.back().text,
              "|           Comanda Fechada           |\r|   Reabrir para novos lançamentos    |");
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->BitBtn3));
}

TEST_F(ItemEntryScreen, ASlashOpensTheFractionDialogAndPricesThePizza) {
    support::MessageRecorder messages;
    AtCodeField();
    auto chosen = support::WhenShown<TFormFracao>([](TFormFracao *f) {
        f->Edit1->setText("123");
        f->EditExit(1);
        f->Edit2->setText("124");
        f->EditExit(2);
        f->BitBtn1Click();
    });
    TypeEnter(form->Edit3, "/");
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(form->Edit3->text(), "/123/124/");
    EXPECT_TRUE(form->Label9->text().startsWith("FILE DE FRANGO##CHOPP 300ML##")) << form->Label9->text().toStdString();
    // The mean of 25,00 and 10,00; the printer of the last part found.
    EXPECT_EQ(form->Edit5->text(), "17,50");
    EXPECT_EQ(form->Edit6->text(), "1");
    // The offers of the first flavour's group carry their value.
    ASSERT_FALSE(form->Acompanha.isEmpty());
    EXPECT_EQ(form->Acompanha[0].Produto, "BACON 3,50");
    EXPECT_TRUE(messages.seen.empty());
}

// A pizza of flavours sold by size: once the flavours are chosen, the size
// list is where the cursor stands, not the quantity the Enter was heading for.
TEST_F(ItemEntryScreen, AFractionWithSizesGoesOnToTheSizeList) {
    db.exec("update produtos set vfamilia = 60 where codigo = '000200'");
    db.exec("update produtos set vfamilia = 50 where codigo = '000123'");
    support::MessageRecorder messages;
    AtCodeField();
    auto chosen = support::WhenShown<TFormFracao>([](TFormFracao *f) {
        f->Edit1->setText("200");
        f->EditExit(1);
        f->Edit2->setText("123");
        f->EditExit(2);
        f->BitBtn1Click();
    });
    TypeEnter(form->Edit3, "/");
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(form->Edit3->text(), "/200/123/");
    EXPECT_TRUE(form->ComboBox1->isVisible());
    EXPECT_TRUE(form->Label27->isVisible());
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form->Edit5->text(), "55,00");  // both flavours at the first size
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->ComboBox1));
    EXPECT_TRUE(messages.seen.empty()) << messages.texts().join('|').toStdString();
}
