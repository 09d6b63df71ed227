// The counter page driven as a cashier drives it: codes of each form typed
// into the code field, "Confirma [F4]" and its refusals, the item and
// kitchen lists, the walk-in number, the "CONTROLE VENDA" slips, removal
// behind its guard, the payment panel's figures and F7 writing the sale.
#include "app/Commands.h"
#include "catalog/UnitLcProd.h"
#include "orders/CounterCode.h"
#include "orders/CounterPage.h"
#include "orders/FocusFlow.h"
#include "orders/Fracao.h"
#include "shell/Pickers.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/ProductCatalogue.h"
#include "support/RecordingPrinter.h"
#include "support/SavedGlobals.h"
#include "support/SizeChoice.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/Unwritable.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using support::OrderSeed;

namespace {

const QString kPlaceholder = QStringLiteral("Digite 0 [zero] para pesquisar produto");

// What the cashier is told of a counter file under `rizav` that could not
// be written.
QString NotWritten(const QString &rizav, const char *file) {
    return "Não foi possível gravar o arquivo " + QDir::toNativeSeparators(rizav + "/" + file) + ": permissão negada";
}

QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

class CounterPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrderSeed::Restaurant(db);
        support::AddProducts(db, {
            {"000123", "FILE DE FRANGO", 25.00, 0, "2"},
            {"000124", "CHOPP 300ML", 10.00, 0, "0"},
            {"000200", "PIZZA MUSSARELA", 40.00, 0, "4", "N", nullptr, nullptr, 50.00},
            {"000300", "PRATO DO DIA", 42.30, 0, "1"},
        });
        db.exec("insert into kitmaster (id, codigo, nome, valot, impfiscal) values (1, '15', 'PRATO EXECUTIVO', "
                "32.5, '2')");
        // Form 1 DINHEIRO and customer 1 CONSUMIDOR come with every database.
        db.exec("insert into formapaga (id, cd, nome, bx) values (gen_id(formapaga, 1), 2, 'CARTAO', 'S')");
        db.exec("insert into formapaga (id, cd, nome, bx) values (gen_id(formapaga, 1), 3, 'PRAZO', 'N')");
        db.exec("insert into clientes (id, codigo, nome, bloqueio) values (gen_id(cliente, 1), 60, "
                "'CLIENTE BLOQUEADO', 'S')");
        db.root().writeBytes("rizav/AVULSO.INI", "41\r\n");
        Setup("Nao Imprimir");
        LoginRights = 32;
        RestoreLoggedInRights();
        OperatorName = "MARIA";
        company_ = CompanyName;
        CompanyName = "BOM PRATO";
        OpenPage();
    }
    // The order screen opened afresh on its counter page.
    void OpenPage() {
        form.reset();
        form = std::make_unique<TFormBalcao>();
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowExposed(form.get());
        Settle();
        form->Timer1Timer();
        form->PageControl1->setCurrentIndex(1);
        Settle();
    }
    void TearDown() override {
        form.reset();
        CompanyName = company_;
    }
    // setup.INI: kitchen printer 1 (and the slips) to `printer1`; no receipt.
    void Setup(const QString &printer1) {
        QStringList lines(20);
        lines[6] = "N";
        lines[9] = "0";
        lines[13] = printer1;
        lines[14] = lines[18] = lines[19] = "Nao Imprimir";
        lines[15] = "Nao Imprimir";
        db.root().writeBytes("rizav/setup.INI", Crlf(lines));
    }
    void Settle() { support::Settle(form.get()); }
    QWidget *Focused() const { return form->focusWidget(); }
    // The code typed into the code field, then Enter.
    void TypeCode(const QString &code) {
        form->Focus()->Enter(form->Edit16);
        Settle();
        form->Edit16->clear();
        QTest::keyClicks(form->Edit16, code);
        QTest::keyClick(form->Edit16, Qt::Key_Return);
        Settle();
    }
    void Key(int key) {
        QTest::keyClick(Focused(), Qt::Key(key));
        Settle();
    }
    // The key once the screen has the keyboard again: a window manager gives
    // it back in its own time after a message or the finder closed, and the
    // screen's function keys reach only the active window.
    void KeyWhenActive(int key) {
        EXPECT_TRUE(support::WaitActive(form.get()));
        Key(key);
    }
    // An item: its code, its quantity (and a price typed over the product's), F4.
    void Item(const QString &code, const QString &quantity = "1", const QString &price = QString()) {
        TypeCode(code);
        form->Edit17->setText(quantity);
        if (!price.isNull())
            form->Edit18->setText(price);
        Key(Qt::Key_F4);
    }
    // An amount in a payment form, typed as the cashier does: the amount
    // field, then "Confirma pagamento".
    void Pay(int form_, const QString &amount) {
        form->Focus()->Enter(form->Edit46);
        Settle();
        if (form_ >= 0)
            form->ComboBox4->setCurrentIndex(form_);
        form->Edit46->setText(amount);
        QTest::mouseClick(form->BitBtn6, Qt::LeftButton);
        Settle();
    }
    QString File(const QString &name) { return QString::fromLatin1(db.root().readBytes(name)); }
    // Senha.INI and AVULSO.INI in rizav holding 41, or missing.
    void CounterFiles(bool there) {
        QFile::remove(db.root().path() + "/rizav/Senha.INI");
        QFile::remove(db.root().path() + "/rizav/AVULSO.INI");
        if (there) {
            db.root().writeBytes("rizav/Senha.INI", "41\r\n");
            db.root().writeBytes("rizav/AVULSO.INI", "41\r\n");
        }
    }
    // The ticket field entered and left for the code field.
    void LeaveTicketField() {
        form->Focus()->Enter(form->Edit27);
        Settle();
        form->Focus()->Enter(form->Edit16);
        Settle();
    }
    int Sales() { return db.scalar("select count(*) from fatura").toInt(); }

    support::SavedGlobals globals;
    TestDatabase db;
    std::unique_ptr<TFormBalcao> form;
    QString company_;
};

// The product finder as a cashier closes it with no row: "1" typed (no
// product's name has it), Enter to the empty list, Enter.
std::shared_ptr<support::Expectation> FinderClosedEmpty() {
    return support::WhenShown<TFormLcPro>([](TFormLcPro *f) {
        QTest::keyClicks(f->Edit1, "1");
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        EXPECT_EQ(f->DBGrid1->model()->rowCount(), 0);
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    });
}

} // namespace

TEST_F(CounterPageTest, CodesOfEachFormFillTheEntry) {
    support::MessageRecorder messages;
    const QString notFound = orders::CounterNotFoundMessage();
    const struct {
        const char *typed, *code, *name, *price, *printer, *quantity;
        QString message;
        QWidget *TFormBalcao::*focus;
    } cases[] = {
        {"123", "000123", "FILE DE FRANGO", "25,00", "2", "1", "", nullptr},
        {"*15", "*15", "PRATO EXECUTIVO", "32,50", "2", "1", "", nullptr},
        {"2012300015001", "000123", "FILE DE FRANGO", "25,00", "2", "   0,600", "", nullptr},
        {"/123/124/", "/123/124/", "FILE DE FRANGO##CHOPP 300ML##", "17,50", "0", "1", "", nullptr},
        {"999", "000999", "Digite 0 [zero] para pesquisar produto", "0,00", "0", "1", notFound, nullptr},
        {"*77", "*77", "Digite 0 [zero] para pesquisar produto", "0,00", "0", "1", orders::KitNotFoundMessage(),
         nullptr},
        // A kit code longer than any kit's.
        {"*12345678901", "*12345678901", "Digite 0 [zero] para pesquisar produto", "0,00", "0", "1",
         orders::KitNotFoundMessage(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        form->Edit18->setText("0,00");
        form->Edit26->setText("0");
        form->Edit17->setText("1");
        messages.seen.clear();
        TypeCode(c.typed);
        EXPECT_EQ(form->Edit16->text(), c.code);
        EXPECT_EQ(form->Label32->text(), c.name);
        EXPECT_EQ(form->Edit18->text(), c.price);
        EXPECT_EQ(form->Edit26->text(), c.printer);
        EXPECT_EQ(form->Edit17->text(), c.quantity);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(Focused(), form->Edit28);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_EQ(Focused(), form->Edit16);
        }
    }
    // A code pasted longer than any product's is not found either.
    messages.seen.clear();
    form->Focus()->Enter(form->Edit16);
    Settle();
    form->Edit16->setText("123456789012345678");
    QTest::keyClick(form->Edit16, Qt::Key_Return);
    Settle();
    EXPECT_EQ(messages.texts(), QStringList{notFound});
    EXPECT_EQ(Focused(), form->Edit16);
    // A product with a large-size price shows the size list and waits there.
    TypeCode("200");
    EXPECT_TRUE(form->ComboBox3->isVisible());
    EXPECT_EQ(Focused(), form->ComboBox3);
    EXPECT_EQ(form->ComboBox3->currentIndex(), 0);
    // Nothing was added by reading codes.
    EXPECT_TRUE(form->TabMesa.isEmpty());
    // A scale label is the longest code typed.
    form->Focus()->Enter(form->Edit16);
    form->Edit16->clear();
    QTest::keyClicks(form->Edit16, "20123000150019999");
    EXPECT_EQ(form->Edit16->text(), "2012300015001");
}

TEST_F(CounterPageTest, AutomaticSaleConfirmsFoundCodesOnly) {
    support::MessageRecorder messages;
    form->CheckBox6->setChecked(true);
    TypeCode("123");
    ASSERT_EQ(form->TabMesa.size(), 1);
    EXPECT_EQ(form->TabMesa[0].Codigo, "000123");
    EXPECT_EQ(Focused(), form->Edit16);
    // A code that matches nothing says so and adds nothing.
    TypeCode("999");
    EXPECT_EQ(messages.texts(), QStringList{orders::CounterNotFoundMessage()});
    EXPECT_EQ(form->TabMesa.size(), 1);
    // A scale label is confirmed once, at its weight.
    TypeCode("2012300015001");
    ASSERT_EQ(form->TabMesa.size(), 2);
    EXPECT_DOUBLE_EQ(form->TabMesa[1].Quant, 0.6);
    EXPECT_EQ(form->TabMesa[1].Valor, Money::fromCents(2500));
    EXPECT_EQ(form->Label44->text(), "       40,00");
    // One walk-in number for the sale.
    EXPECT_EQ(form->Label47->text(), "AV000042");
    EXPECT_EQ(File("rizav/AVULSO.INI"), "42\r\n");
    EXPECT_EQ(form->Edit17->text(), "1");
}

// The walk-in label the first item draws is the number written back, counted
// on from a damaged file as the closing counts it: from 1 again.
TEST_F(CounterPageTest, TheWalkInLabelIsTheNumberWritten) {
    support::MessageRecorder messages([](const QString &) { return true; });
    OptionMaskB |= 1;  // items are removed without a supervisor
    const struct {
        const char *stored, *label, *written;
    } cases[] = {
        {"41", "AV000042", "42"},          {"", "AV000001", "1"},
        {"2147483647", "AV000001", "1"},   {"1e300", "AV000001", "1"},
        {"-5", "AV000001", "1"},           {"999999", "AV000001", "1"},
        {"999998", "AV999999", "999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        db.root().writeBytes("rizav/AVULSO.INI", QByteArray(c.stored) + "\r\n");
        Item("124");
        ASSERT_EQ(form->TabMesa.size(), 1);
        EXPECT_EQ(form->Label47->text(), c.label);
        EXPECT_EQ(File("rizav/AVULSO.INI"), QString(c.written) + "\r\n");
        Key(Qt::Key_F5);
        ASSERT_TRUE(form->TabMesa.isEmpty());
    }
}

TEST_F(CounterPageTest, ConfirmRefusesWhatCannotBeSoldAndAddsTheRest) {
    support::MessageRecorder messages;
    const struct {
        const char *what, *code, *quantity, *price;
        bool cashClosed;
        const char *message;              // the start of the message
        QLineEdit *TFormBalcao::*focus;   // where the cursor goes back; null: not looked at
    } refusals[] = {
        {"cash closed", "123", "1", nullptr, true, " Caixa Fechado   ", nullptr},
        {"no code", "", "1", nullptr, false, "|             Produto não selecionado           |", nullptr},
        {"quantity no number", "123", "1,2,3", nullptr, false, " Quantidade inválida: '1,2,3'", &TFormBalcao::Edit17},
        {"quantity zero", "123", "0", nullptr, false, " Quantidade inválida: informe de 0,001 a 99999,999   ",
         &TFormBalcao::Edit17},
        {"quantity too large", "123", "100000", nullptr, false,
         " Quantidade inválida: informe de 0,001 a 99999,999   ", &TFormBalcao::Edit17},
        // A refused price sends the cursor back to the code.
        {"price no number", "123", "1", "1,2,3", false, " Preço inválido: '1,2,3'", &TFormBalcao::Edit16},
        {"price too large", "123", "1", "1000000", false, " Preço inválido: informe de 0,00 a 999999,99   ",
         &TFormBalcao::Edit16},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        messages.seen.clear();
        if (r.cashClosed)
            OpenCashNumber = 0;
        if (*r.code) {
            Item(r.code, r.quantity, r.price ? QString::fromUtf8(r.price) : QString());
        } else {
            form->Edit16->clear();
            Key(Qt::Key_F4);
        }
        OpenCashNumber = OrderSeed::kCashNumber;
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(QString::fromUtf8(r.message))) << messages.texts()[0].toStdString();
        if (r.focus) {
            EXPECT_EQ(Focused(), static_cast<QWidget *>(form.get()->*r.focus));
        }
        EXPECT_TRUE(form->TabMesa.isEmpty());
        EXPECT_EQ(File("rizav/AVULSO.INI"), "41\r\n");
    }
    messages.seen.clear();

    // An item with complements: their value goes into the price.
    TypeCode("123");
    form->Edit28->setText("SEM CEBOLA");
    form->Label78->setText("2,50");
    form->Edit17->setText("2");
    Key(Qt::Key_F4);
    ASSERT_EQ(form->TabMesa.size(), 1);
    const orders::CounterItem &item = form->TabMesa[0];
    EXPECT_EQ(item.Codigo, "000123");
    EXPECT_EQ(item.NomeP, "FILE DE FRANGO");
    EXPECT_DOUBLE_EQ(item.Quant, 2);
    EXPECT_EQ(item.Valor, Money::fromCents(2750));
    EXPECT_EQ(item.Cozinha, "2");
    EXPECT_EQ(item.Complemento, "SEM CEBOLA");
    EXPECT_EQ(item.Mesa, "Complementos");
    ASSERT_EQ(form->TabCozinha2.size(), 1);
    EXPECT_EQ(form->TabCozinha2[0].Produto, "2 FILE DE FRANGO");
    EXPECT_EQ(form->TabCozinha2[0].Obs, "SEM CEBOLA");
    EXPECT_EQ(form->TabCozinha2[0].Impressora, "2");
    EXPECT_EQ(form->Label44->text(), "       55,00");
    EXPECT_EQ(form->Label47->text(), "AV000042");
    // The entry is ready for the next item.
    EXPECT_EQ(form->Edit16->text(), "");
    EXPECT_EQ(form->Edit17->text(), "1");
    EXPECT_EQ(form->Edit28->text(), "");
    EXPECT_EQ(form->Label78->text(), "0,00");
    EXPECT_EQ(form->Label32->text(), kPlaceholder);
    EXPECT_EQ(Focused(), form->Edit16);

    // A pizza in the large size: the size in the name and the price.
    TypeCode("200");
    form->ComboBox3->setCurrentIndex(2);
    Key(Qt::Key_Return);  // leaving the size list prices the size
    EXPECT_EQ(form->Edit18->text(), "50,00");
    Key(Qt::Key_F4);
    ASSERT_EQ(form->TabMesa.size(), 2);
    EXPECT_EQ(form->TabMesa[1].NomeP, "GRANDE-PIZZA MUSSARELA");
    EXPECT_EQ(form->TabMesa[1].Valor, Money::fromCents(5000));
    ASSERT_EQ(form->TabCozinha2.size(), 2);
    EXPECT_EQ(form->TabCozinha2[1].Produto, "1 GRANDE-PIZZA MUSSARELA");
    EXPECT_EQ(form->TabCozinha2[1].Impressora, "4");
    // An item without a kitchen printer stays off the kitchen list; a second
    // item draws no walk-in number.
    Item("124", "1,5");
    EXPECT_EQ(form->TabMesa.size(), 3);
    EXPECT_EQ(form->TabCozinha2.size(), 2);
    EXPECT_EQ(form->Label44->text(), "      120,00");
    EXPECT_EQ(File("rizav/AVULSO.INI"), "42\r\n");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(form->DBGrid1->model()->index(1, 0).data().toString(), "GRANDE-PIZZA MUSSARELA");
    EXPECT_EQ(form->DBGrid1->model()->index(2, 3).data().toString(), "15,00");
}

// A pizza is added only when every flavour names a product, though unknown
// flavours left it priced 0,00.
TEST_F(CounterPageTest, APizzaOfUnknownFlavoursIsNeverAdded) {
    support::MessageRecorder messages;
    const struct {
        const char *typed, *refusal;
    } cases[] = {
        {"/abc/def/", "Sabor ABC não cadastrado: a pizza não foi incluída."},
        {"/123/999/", "Sabor 999 não cadastrado: a pizza não foi incluída."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TypeCode(c.typed);
        messages.seen.clear();
        Key(Qt::Key_F4);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_TRUE(form->TabMesa.isEmpty());
        EXPECT_EQ(Focused(), form->Edit16);
        EXPECT_EQ(File("rizav/AVULSO.INI"), "41\r\n");
    }
    Item("/123/124/");
    ASSERT_EQ(form->TabMesa.size(), 1);
    EXPECT_EQ(form->TabMesa[0].Valor, Money::fromCents(1750));
}

// Whatever key or click chooses the size and confirms the item, the line is
// priced at the size shown; the list opens on its first size at its price.
TEST_F(CounterPageTest, TheSizeShownPricesTheItemWhateverConfirmsIt) {
    using support::By;
    db.exec("update produtos set vfamilia = 60, vpequena = 30 where codigo = '000200'");
    const struct {
        int size;
        By choose;
        bool clickConfirm;
        const char *name;
        qint64 cents;
    } cases[] = {
        {0, By::Keys, false, "FAMILIA-PIZZA MUSSARELA", 6000},  // as it opens, F4 at once
        {3, By::Keys, false, "PEQUENA-PIZZA MUSSARELA", 3000},
        {2, By::Click, true, "GRANDE-PIZZA MUSSARELA", 5000},
        {1, By::Keys, true, "NORMAL-PIZZA MUSSARELA", 4000},
        {3, By::Click, false, "PEQUENA-PIZZA MUSSARELA", 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TypeCode("200");
        ASSERT_TRUE(form->ComboBox3->isVisible());
        EXPECT_EQ(form->ComboBox3->currentText(), "1 FAMILIA");
        EXPECT_EQ(form->Edit18->text(), "60,00");
        if (c.size != 0)
            support::ChooseSize(form->ComboBox3, c.size, c.choose);
        EXPECT_EQ(form->ComboBox3->currentIndex(), c.size);
        if (c.clickConfirm) {
            QTest::mouseClick(form->SpeedButton22, Qt::LeftButton);
            Settle();
        } else {
            ASSERT_EQ(Focused(), form->ComboBox3);
            Key(Qt::Key_F4);
        }
        ASSERT_FALSE(form->TabMesa.isEmpty());
        EXPECT_EQ(form->TabMesa.last().NomeP, c.name);
        EXPECT_EQ(form->TabMesa.last().Valor, Money::fromCents(c.cents));
    }
    EXPECT_EQ(form->TabMesa.size(), 5);

    // A family size alone also shows the list: the name and the price agree.
    db.exec("update produtos set vgrande = 0, vpequena = 0 where codigo = '000200'");
    TypeCode("200");
    ASSERT_TRUE(form->ComboBox3->isVisible());
    EXPECT_EQ(form->Edit18->text(), "60,00");
    Key(Qt::Key_F4);
    EXPECT_EQ(form->TabMesa.last().NomeP, "FAMILIA-PIZZA MUSSARELA");
    EXPECT_EQ(form->TabMesa.last().Valor, Money::fromCents(6000));
}

TEST_F(CounterPageTest, SlipsPerUnitAndAFailedSlipKeepsTheKitchenLine) {
    support::MessageRecorder messages;
    RecordingPrinter printer({"Balcao"}, "Balcao");
    Setup("Balcao");
    QTest::mouseClick(form->CheckBox4, Qt::LeftButton);
    Settle();  // the click acts once the code field's exit has run
    EXPECT_EQ(File("programa/geratiks.ini"), "S\r\n");
    form->Edit30->setText("maria");
    TypeCode("123");
    form->Edit28->setText("SEM CEBOLA");
    form->Edit17->setText("3");
    Key(Qt::Key_F4);
    const QString rule(36, '=');
    ASSERT_EQ(printer.jobs.size(), 3);
    for (const RecordingPrinter::Job &job : printer.jobs) {
        EXPECT_EQ(job.queue, "Balcao");
        EXPECT_EQ(job.pointSize, 7);
        ASSERT_EQ(job.lines.size(), 9);
        EXPECT_EQ(job.lines.mid(0, 2), QStringList({"CONTROLE VENDA", "BOM PRATO"}));
        EXPECT_TRUE(job.lines[2].startsWith(QDate::currentDate().toString("dd/MM/yy") + "  -  "));
        EXPECT_EQ(job.lines.mid(3), QStringList({"MARIA", rule, "QUANT  DESCRICAO          ", rule,
                                                 "FILE DE FRANGO", "SEM CEBOLA"}));
    }
    // Less than half a unit prints none; two and a half print three.
    Item("124", "0,4");
    EXPECT_EQ(printer.jobs.size(), 3);
    Item("124", "2,5");
    EXPECT_EQ(printer.jobs.size(), 6);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(form->TabMesa.size(), 3);
    EXPECT_EQ(form->TabCozinha2.size(), 1);

    // The printer fails: the failure is shown once, the other slips of the
    // item are not tried, and the item reaches the kitchen list all the same.
    printer.failQueue("Balcao");
    Item("123", "2");
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(printer.jobs.size(), 6);
    EXPECT_EQ(form->TabMesa.size(), 4);
    EXPECT_EQ(form->TabCozinha2.size(), 2);

    QTest::mouseClick(form->CheckBox4, Qt::LeftButton);
    Settle();
    EXPECT_EQ(File("programa/geratiks.ini"), "N\r\n");
    // The ticket number field: a number that is not whole becomes 0, and is kept.
    form->Focus()->Enter(form->Edit27);
    form->Edit27->setText("12a");
    form->Focus()->Enter(form->Edit16);
    Settle();
    EXPECT_EQ(form->Edit27->text(), "0");
    EXPECT_EQ(File("rizav/Senha.INI"), "0\r\n");
}

TEST_F(CounterPageTest, RemovalBehindItsGuard) {
    bool yes = true;
    support::MessageRecorder messages([&](const QString &) { return yes; });
    Item("123");
    Item("124");
    Item("123", "2");
    ASSERT_EQ(form->TabMesa.size(), 3);
    ASSERT_EQ(form->TabCozinha2.size(), 2);

    // Without the option a supervisor must allow it.
    auto cancel = support::WhenShown<TFormAcessos>([](TFormAcessos *f) { f->SpeedButton2Click(); });
    Key(Qt::Key_F5);
    EXPECT_TRUE(cancel->handled);
    EXPECT_EQ(messages.texts(), QStringList{"|    Acesso não autorizado...     |"});
    EXPECT_EQ(form->TabMesa.size(), 3);

    // With it, the question; "Não" keeps the item.
    OptionMaskB |= 1;
    messages.seen.clear();
    yes = false;
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 0));
    Key(Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Excluir Este Registro ?"});
    EXPECT_EQ(form->TabMesa.size(), 3);
    // "Sim" removes the selected item and its own kitchen line.
    yes = true;
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 0));
    Key(Qt::Key_F5);
    ASSERT_EQ(form->TabMesa.size(), 2);
    EXPECT_DOUBLE_EQ(form->TabMesa[0].Quant, 1);
    EXPECT_EQ(form->TabMesa[1].Codigo, "000124");
    ASSERT_EQ(form->TabCozinha2.size(), 1);
    EXPECT_DOUBLE_EQ(form->TabCozinha2[0].Quant, 1);
    EXPECT_EQ(form->Label44->text(), "       35,00");
    // Removing every item brings the total back, and the next item draws a
    // new walk-in number.
    Key(Qt::Key_F5);
    Key(Qt::Key_F5);
    EXPECT_TRUE(form->TabMesa.isEmpty());
    EXPECT_TRUE(form->TabCozinha2.isEmpty());
    EXPECT_EQ(form->Label44->text(), "        0,00");
    Item("124");
    EXPECT_EQ(form->Label47->text(), "AV000043");
}

TEST_F(CounterPageTest, PaymentPanelFigures) {
    support::MessageRecorder messages;
    Item("300");
    ASSERT_EQ(form->Label44->text(), "       42,30");
    Key(Qt::Key_F9);
    ASSERT_TRUE(form->Panel6->isVisible());
    EXPECT_EQ(form->Label64->text(), "       42,30");
    EXPECT_EQ(form->Edit46->text(), "42,30");
    EXPECT_EQ(form->Edit45->text(), "01");
    EXPECT_EQ(form->Edit35->text(), "0");
    EXPECT_EQ(form->Edit33->text(), "1");
    EXPECT_EQ(form->Label82->text(), "Dinheiro");
    EXPECT_TRUE(form->BitBtn5->isVisible());
    EXPECT_EQ(Focused(), form->Edit35);

    // Confirming without changes pays the whole sale in the first form.
    Pay(-1, form->Edit46->text());
    EXPECT_EQ(form->TabRecebe[0].Valor, Money::fromCents(4230));
    EXPECT_EQ(form->Label57->text(), "42,30");
    EXPECT_EQ(form->Label59->text(), "Falta");
    EXPECT_EQ(form->Label56->text(), "        0,00");
    EXPECT_EQ(form->Edit45->text(), "");
    EXPECT_EQ(form->Label82->text(), "Forma de Pagamento ");
    EXPECT_EQ(Focused(), form->Edit45);
    // The same form again keeps only the new amount: change.
    Pay(0, "50");
    EXPECT_EQ(form->TabRecebe[0].Valor, Money::fromCents(5000));
    EXPECT_EQ(form->Label59->text(), "Troco");
    EXPECT_EQ(form->Label56->text(), "        7,70");
    // The combo decides the form paid, whatever code was typed.
    form->Edit45->setText("3");
    Pay(1, "5");
    EXPECT_EQ(form->TabRecebe[1].Valor, Money::fromCents(500));
    EXPECT_EQ(form->TabRecebe[2].Valor, Money());
    EXPECT_EQ(form->Edit45->text(), "");
    Pay(1, "0");
    EXPECT_EQ(form->TabRecebe[1].Valor, Money());
    // An amount or discount that is no number, or out of range, is refused
    // naming its field, which gets the cursor; nothing is stored.
    const QString received = "Valor Recebido inválido: informe um valor de 0,00 a 99999999,99.";
    const QString discount = "Desconto inválido: informe um valor de 0,00 a 99999999,99.";
    const struct {
        const char *typed;
        bool inDiscount;
    } refused[] = {
        {"-5", false}, {"abc", false}, {"nan", false}, {"12\x01", false}, {"\x1b", false}, {"1e400", false},
        {"abc", true}, {"nan", true},  {"5\t3", true},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(QString::fromLatin1(r.typed).toStdString() + (r.inDiscount ? " discount" : " amount"));
        messages.seen.clear();
        if (r.inDiscount)
            form->Edit35->setText(r.typed);
        Pay(0, r.inDiscount ? "7" : r.typed);
        EXPECT_EQ(messages.texts(), QStringList{r.inDiscount ? discount : received});
        EXPECT_EQ(Focused(), r.inDiscount ? form->Edit35 : form->Edit46);
        EXPECT_EQ(form->TabRecebe[0].Valor, Money::fromCents(5000));
        form->Edit35->setText("0");
    }
    messages.seen.clear();
    // Picking a line suggests what is still missing.
    Pay(0, "20");
    const QModelIndex third = form->DBGrid5->model()->index(2, 1);
    form->DBGrid5->scrollTo(third);
    QTest::mouseClick(form->DBGrid5->viewport(), Qt::LeftButton, {}, form->DBGrid5->visualRect(third).center());
    Settle();
    EXPECT_EQ(form->Edit46->text(), "22,30");
    EXPECT_EQ(form->Edit45->text(), "3");
    EXPECT_EQ(form->ComboBox4->currentText(), "PRAZO");
    EXPECT_EQ(Focused(), form->Edit46);
    // A percentage of 10: the discount and the amount suggested.
    form->Edit29->setText("10");
    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    Settle();
    EXPECT_EQ(form->Edit35->text(), "4,23");
    EXPECT_EQ(form->Edit46->text(), "38,07");

    // A customer code no customer has: the message, customer 1's name, the
    // focus back on the code; a blocked customer is warned about.
    const struct {
        const char *code, *name, *message;
        bool backOnCode;
    } customers[] = {
        {"999", "CONSUMIDOR", "    Cliente Não Localizado..       |", true},
        {"60", "CLIENTE BLOQUEA", "  Cliente Bloqueado para Venda Fiado   ", false},
        {"1", "CONSUMIDOR", "", false},
    };
    for (const auto &c : customers) {
        SCOPED_TRACE(c.code);
        messages.seen.clear();
        form->Focus()->Enter(form->Edit33);
        form->Edit33->setText(c.code);
        Key(Qt::Key_Return);
        EXPECT_EQ(form->Label61->text(), c.name);
        EXPECT_EQ(messages.texts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(Focused() == form->Edit33, c.backOnCode);
        EXPECT_TRUE(form->Panel6->isVisible());
    }

    // "Retornar" and F9 again: the amounts stay, the discount and customer go back.
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(form->Panel6->isVisible());
    EXPECT_EQ(Focused(), form->Edit16);
    Key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel6->isVisible());
    EXPECT_EQ(form->TabRecebe[0].Valor, Money::fromCents(2000));
    EXPECT_EQ(form->Label57->text(), "20,00");
    EXPECT_EQ(form->Edit35->text(), "0");
    EXPECT_EQ(form->Edit33->text(), "1");

    // Without the right the panel does not open.
    QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
    Settle();
    LoginRights = 0;
    messages.seen.clear();
    Key(Qt::Key_F9);
    EXPECT_EQ(messages.texts(), QStringList{"  Função não autorizada...  "});
    EXPECT_FALSE(form->Panel6->isVisible());
}

TEST_F(CounterPageTest, F7WritesTheSaleOnceAndStartsTheNext) {
    support::MessageRecorder messages;
    Item("300");
    Item("124", "2");
    Key(Qt::Key_F9);
    // Too little received: refused, nothing written, the page as it was.
    Pay(0, "50");
    messages.seen.clear();
    Key(Qt::Key_F7);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(Sales(), 0);
    EXPECT_EQ(form->TabMesa.size(), 2);
    // Enough: the sale is written whole and the page starts the next one.
    Pay(0, "70");
    EXPECT_EQ(form->Label56->text(), "        7,70");
    messages.seen.clear();
    Key(Qt::Key_F7);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(Sales(), 1);
    EXPECT_EQ(db.scalar("select count(*) from recarq").toInt(), 2);  // the payment and the change
    EXPECT_TRUE(form->TabMesa.isEmpty());
    EXPECT_TRUE(form->TabCozinha2.isEmpty());
    for (const auto &line : form->TabRecebe)
        EXPECT_EQ(line.Valor, Money());
    EXPECT_EQ(form->Label44->text(), "        0,00");
    EXPECT_FALSE(form->Panel6->isVisible());
    EXPECT_EQ(form->Label2->text(), "AV000043");
    EXPECT_EQ(Focused(), form->Edit16);
    // F7 again never writes the sale twice.
    Key(Qt::Key_F7);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(Sales(), 1);
}

// The cashier's road for one item, typed key by key as the keys come: the
// code, Enter, Enter past the complement, the quantity over the "1", F4. The
// quantity typed is the quantity sold.
TEST_F(CounterPageTest, AQuantityTypedReplacesTheOne) {
    form->Focus()->Enter(form->Edit16);
    Settle();
    form->Edit16->clear();
    support::BlindTypist typist(QStringLiteral("123\r\r2"));
    ASSERT_TRUE(typist.Finish());
    Settle();
    EXPECT_EQ(form->Edit17->text(), "2");
    Key(Qt::Key_F4);
    ASSERT_EQ(form->TabMesa.size(), 1);
    EXPECT_EQ(form->TabMesa[0].Codigo, "000123");
    EXPECT_DOUBLE_EQ(form->TabMesa[0].Quant, 2);
}

// A counter file the workstation may not write - Senha.INI, AVULSO.INI, or
// the folder that holds them - keeps no sale from being written whole: the
// cashier is told once in the sale of each file that did not end right,
// naming it and why, and never of one that did (in a read-only folder a file
// that is there is still rewritten in place).
TEST_F(CounterPageTest, ACounterFileNotWrittenIsToldOnceAndTheSaleKept) {
    const QString rizav = db.root().path() + "/rizav";
    const auto told = [&](const char *file) { return NotWritten(rizav, file); };
    const struct {
        const char *what;
        const char *unwritable;      // under rizav; "" the folder itself
        bool filesThere;             // the files are there before the sale
        QStringList messages;
        const char *senha, *avulso;  // what the files hold after; null: still missing
        const char *saleLabel, *nextLabel;  // the walk-in labels of the sale and of the next one
    } cases[] = {
        {"Senha.INI", "Senha.INI", true, {told("Senha.INI")}, "41\r\n", "43\r\n", "AV000042", "AV000043"},
        {"AVULSO.INI", "AVULSO.INI", true, {told("AVULSO.INI")}, "42\r\n", "41\r\n", "AV000042", "AV000042"},
        {"the folder", "", true, {}, "42\r\n", "43\r\n", "AV000042", "AV000043"},
        {"the folder, files missing", "", false, {told("AVULSO.INI"), told("Senha.INI")}, nullptr, nullptr,
         "AV000001", "AV000001"},
    };
    int sales = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CounterFiles(c.filesThere);
        form->Edit27->setText("41");
        support::MessageRecorder messages;
        {
            support::Unwritable readOnly({rizav + (*c.unwritable ? "/" : "") + c.unwritable});
            Item("300");
            Item("124", "2");
            EXPECT_EQ(form->Label47->text(), c.saleLabel);
            Key(Qt::Key_F9);
            Pay(0, "70");
            Key(Qt::Key_F7);
        }
        EXPECT_EQ(messages.texts(), c.messages);
        // The sale is written whole, and the page starts the next one.
        ASSERT_EQ(Sales(), ++sales);
        const QVariant sale = db.scalar("select max(nota) from fatura");
        EXPECT_EQ(db.scalar("select count(*) from recarq where nfiscal = ?", {sale}).toInt(), 2);
        EXPECT_EQ(db.scalar("select count(*) from estfic where nfiscal = ?", {sale}).toInt(), 2);
        EXPECT_TRUE(form->TabMesa.isEmpty());
        EXPECT_FALSE(form->Panel6->isVisible());
        EXPECT_EQ(form->Edit27->text(), "42");
        EXPECT_EQ(form->Label2->text(), c.nextLabel);
        EXPECT_EQ(QFile::exists(rizav + "/Senha.INI"), c.senha != nullptr);
        EXPECT_EQ(QFile::exists(rizav + "/AVULSO.INI"), c.avulso != nullptr);
        if (c.senha) {
            EXPECT_EQ(File("rizav/Senha.INI"), c.senha);
        }
        if (c.avulso) {
            EXPECT_EQ(File("rizav/AVULSO.INI"), c.avulso);
        }
    }
}

// The ticket field left while Senha.INI cannot be written tells its own
// failure at once; told before the sale's first item, it belongs to that
// sale: the closing's failure of the same file is not told again. The next
// sale tells it afresh.
TEST_F(CounterPageTest, TheTicketFieldLeftBeforeTheFirstItemTellsItsFailureInThatSale) {
    const QString rizav = db.root().path() + "/rizav";
    const auto told = [&](const char *file) { return NotWritten(rizav, file); };
    const struct {
        const char *what;
        const char *unwritable;  // under rizav; "" the folder itself
        bool filesThere;
        QStringList atItems;     // told once the items are in, the ticket field's first
    } cases[] = {
        {"Senha.INI", "Senha.INI", true, {told("Senha.INI")}},
        {"the folder, files missing", "", false, {told("Senha.INI"), told("AVULSO.INI")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CounterFiles(c.filesThere);
        OpenPage();
        form->Edit27->setText("41");
        const int sales = Sales();
        support::Unwritable readOnly({rizav + (*c.unwritable ? "/" : "") + c.unwritable});
        support::MessageRecorder messages;
        LeaveTicketField();
        EXPECT_EQ(messages.texts(), QStringList{told("Senha.INI")});
        Item("300");
        Item("124", "2");
        EXPECT_EQ(messages.texts(), c.atItems);
        Key(Qt::Key_F9);
        Pay(0, "70");
        Key(Qt::Key_F7);
        EXPECT_EQ(Sales(), sales + 1);
        EXPECT_EQ(messages.texts(), c.atItems);
        // The next sale is told of the file again.
        messages.seen.clear();
        LeaveTicketField();
        EXPECT_EQ(messages.texts(), QStringList{told("Senha.INI")});
        if (c.filesThere) {
            EXPECT_EQ(File("rizav/Senha.INI"), "41\r\n");
        }
    }
}

// A sale given up (every item removed, F5 and "Sim") ends like a sale
// written: the next sale is told afresh of the counter file it cannot write,
// at its first item (drawing the same walk-in number again, the file not
// advanced when it cannot be written) and at its closing.
TEST_F(CounterPageTest, ASaleGivenUpLeavesTheNextOneToBeToldAfresh) {
    const QString rizav = db.root().path() + "/rizav";
    const auto told = [&](const char *file) { return NotWritten(rizav, file); };
    const QString question = QStringLiteral("Deseja Excluir Este Registro ?");
    const struct {
        const char *what;
        const char *unwritable;  // under rizav; "" the folder itself
        bool filesThere;
        QStringList givenUp;     // told in the sale given up
        QStringList next;        // told in the next sale, items then closing
        const char *walkIn, *nextWalkIn;  // the walk-in numbers of the two sales
    } cases[] = {
        {"Senha.INI", "Senha.INI", true, {told("Senha.INI")}, {told("Senha.INI")}, "AV000042", "AV000043"},
        {"AVULSO.INI", "AVULSO.INI", true, {told("AVULSO.INI")}, {told("AVULSO.INI")}, "AV000042", "AV000042"},
        {"the folder, files missing", "", false, {told("Senha.INI"), told("AVULSO.INI")},
         {told("AVULSO.INI"), told("Senha.INI")}, "AV000001", "AV000001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CounterFiles(c.filesThere);
        OpenPage();
        OptionMaskB |= 1;  // items are removed without a supervisor
        form->Edit27->setText("41");
        const int sales = Sales();
        support::Unwritable readOnly({rizav + (*c.unwritable ? "/" : "") + c.unwritable});
        support::MessageRecorder messages;
        const auto toldOfFiles = [&] {
            QStringList texts = messages.texts();
            texts.removeAll(question);
            return texts;
        };
        // The ticket field left, two items, then both removed.
        LeaveTicketField();
        Item("300");
        Item("124", "2");
        EXPECT_EQ(form->Label47->text(), c.walkIn);
        Key(Qt::Key_F5);
        Key(Qt::Key_F5);
        ASSERT_TRUE(form->TabMesa.isEmpty());
        EXPECT_EQ(toldOfFiles(), c.givenUp);

        messages.seen.clear();
        Item("300");
        EXPECT_EQ(form->Label47->text(), c.nextWalkIn);
        Key(Qt::Key_F9);
        Pay(0, "50");
        Key(Qt::Key_F7);
        EXPECT_EQ(Sales(), sales + 1);
        EXPECT_EQ(toldOfFiles(), c.next);
    }
}

// On an empty catalogue the finder hands back no product: closed by its box
// or by the window manager, it stays closed, however the user then leaves the code field.
TEST_F(CounterPageTest, AClosedFinderNeverReopensByItself) {
    support::MessageRecorder messages;
    db.exec("delete from produtos");
    int finders = 0;
    bool byBox = false;
    const pick::Pickers installed = pick::Install({{},
                   [&](QWidget *parent) {
                       ++finders;
                       TFormLcPro finder(parent);
                       auto closing = support::WhenShown<TFormLcPro>([&](TFormLcPro *f) {
                           if (byBox)
                               QTest::mouseClick(f->SpeedButton2, Qt::LeftButton);
                           else
                               f->close();  // by the window manager (Esc does nothing)
                       });
                       finder.exec();
                       if (finders > 5)  // a finder that keeps coming back ends the test
                           SelectedCode.clear();
                   },
                   [] { return false; },
                   {}});
    struct Uninstall {
        const pick::Pickers &installed;
        ~Uninstall() { pick::Install(installed); }  // the program's own pickers again
    } uninstall{installed};

    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "close box" : "closed");
        byBox = box;
        finders = 0;
        form->PageControl1->setCurrentIndex(1);
        form->Focus()->Enter(form->Edit16);
        Settle();
        QTest::keyClicks(form->Edit16, "0");
        QTabBar *tabs = form->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        for (int i = 0; i < 20; ++i)
            Settle();
        EXPECT_EQ(finders, 1);
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
        EXPECT_NE(form->Edit16->text(), "0");
    }
    EXPECT_TRUE(form->TabMesa.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// A code no product has, left by a click on the "Comandas" page: told once,
// and the page turns as clicked; the code stays unread for "Confirma [F4]".
TEST_F(CounterPageTest, ACodeNoProductHasLeftForAnotherPageIsToldOnce) {
    support::MessageRecorder messages;
    form->PageControl1->setCurrentIndex(1);
    form->Focus()->Enter(form->Edit16);
    Settle();
    QTest::keyClicks(form->Edit16, "02");
    QTabBar *tabs = form->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    for (int i = 0; i < 20 && messages.seen.size() < 5; ++i)
        Settle();
    EXPECT_EQ(messages.texts(), QStringList{orders::CounterNotFoundMessage()});
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(form->TabMesa.isEmpty());
}

// F6, the finder closed with no row ("0" left in the code), "2" typed on
// ("02", a code no product has), F4: refused as a typed code is, and the
// sale paid afterwards holds only what was sold.
TEST_F(CounterPageTest, TheFinderClosedEmptyLeavesNoLineOfAnUnknownCode) {
    support::MessageRecorder messages;
    form->Focus()->Enter(form->Edit16);
    Settle();
    auto finder = FinderClosedEmpty();
    KeyWhenActive(Qt::Key_F6);
    EXPECT_TRUE(finder->handled);
    EXPECT_EQ(form->Edit16->text(), "0");
    ASSERT_EQ(Focused(), form->Edit16);
    QTest::keyClick(form->Edit16, Qt::Key_End);
    QTest::keyClicks(form->Edit16, "2");
    EXPECT_EQ(form->Edit16->text(), "02");
    KeyWhenActive(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{orders::CounterNotFoundMessage()});
    EXPECT_TRUE(form->TabMesa.isEmpty());
    EXPECT_EQ(File("rizav/AVULSO.INI"), "41\r\n");
    EXPECT_EQ(Focused(), form->Edit16);

    messages.seen.clear();
    TypeCode("123");
    KeyWhenActive(Qt::Key_F4);
    KeyWhenActive(Qt::Key_F9);
    Pay(0, "25");
    KeyWhenActive(Qt::Key_F7);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(Sales(), 1);
    const fb::Result ledger = db.query("select codigo, saida from estfic");
    ASSERT_EQ(ledger.rows.size(), 1u);
    EXPECT_EQ(ledger.rows[0][0].toString(), "000123");
    EXPECT_DOUBLE_EQ(ledger.rows[0][1].toDouble(), 1);
}

// Every road by which a code reaches "Confirma [F4]" reads it first: a code
// no product has is refused with the message of a typed code, never added.
TEST_F(CounterPageTest, NoRoadAddsALineOfACodeNoProductHas) {
    support::MessageRecorder messages;
    const QString notFound = orders::CounterNotFoundMessage();
    const QString noProduct = QStringLiteral("|             Produto não selecionado           |");
    const auto enterCode = [&] {
        form->Focus()->Enter(form->Edit16);
        Settle();
        form->Edit16->clear();
    };
    // F6, the finder closed with no row, and `typed` typed on after its "0".
    const auto finderLeft = [&](const char *typed) {
        enterCode();
        auto finder = FinderClosedEmpty();
        KeyWhenActive(Qt::Key_F6);
        EXPECT_TRUE(finder->handled);
        QTest::keyClick(form->Edit16, Qt::Key_End);
        QTest::keyClicks(form->Edit16, typed);
        EXPECT_EQ(form->Edit16->text(), "0" + QString::fromLatin1(typed));
    };
    const struct {
        const char *road;
        bool automatic;                // "Venda Automatica" checked
        std::function<void()> act;
        QStringList told;
    } roads[] = {
        {"the finder closed with no row, F4", false,
         [&] {
             finderLeft("");
             KeyWhenActive(Qt::Key_F4);
         },
         {noProduct}},
        {"the finder closed with no row, a digit typed on, Enter, F4", false,
         [&] {
             finderLeft("2");
             KeyWhenActive(Qt::Key_Return);
             KeyWhenActive(Qt::Key_F4);
         },
         {notFound, notFound}},
        {"the same with \"Venda Automatica\"", true,
         [&] {
             finderLeft("2");
             KeyWhenActive(Qt::Key_Return);
         },
         {notFound}},
        {"typed, F4 inside the field", false,
         [&] {
             enterCode();
             QTest::keyClicks(form->Edit16, "02");
             KeyWhenActive(Qt::Key_F4);
         },
         {notFound}},
        {"a product read, then the code typed over, F4", false,
         [&] {
             TypeCode("123");
             enterCode();
             QTest::keyClicks(form->Edit16, "02");
             KeyWhenActive(Qt::Key_F4);
         },
         {notFound}},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        OpenPage();
        messages.seen.clear();
        form->CheckBox6->setChecked(r.automatic);
        r.act();
        EXPECT_EQ(messages.texts(), r.told);
        EXPECT_TRUE(form->TabMesa.isEmpty());
        EXPECT_EQ(form->Label44->text().trimmed(), "0,00");
        EXPECT_EQ(File("rizav/AVULSO.INI"), "41\r\n");
    }
}

// A code read, the field left, then entered again: the name gives way to
// the prompt, and "Confirma [F4]" with nothing changed reads the code again,
// so the line carries the product's name, never the prompt.
TEST_F(CounterPageTest, ACodeReadThenEnteredAgainIsReadAgainByF4) {
    support::MessageRecorder messages;
    const struct {
        const char *road;
        int leave;    // the key that leaves the code field
        bool click;   // back by a click into it; otherwise by Shift+Tab
    } roads[] = {
        {"Tab, a click back into the field", Qt::Key_Tab, true},
        {"Enter, a click back into the field", Qt::Key_Return, true},
        {"Tab, Shift+Tab back", Qt::Key_Tab, false},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        OpenPage();
        form->Focus()->Enter(form->Edit16);
        Settle();
        QTest::keyClicks(form->Edit16, "123");
        Key(r.leave);
        ASSERT_EQ(Focused(), form->Edit28);
        EXPECT_EQ(form->Label32->text(), "FILE DE FRANGO");
        if (r.click) {
            support::Click(form->Edit16);
            Settle();
        } else {
            QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            Settle();
        }
        ASSERT_EQ(Focused(), form->Edit16);
        EXPECT_EQ(form->Label32->text(), kPlaceholder);
        Key(Qt::Key_F4);
        ASSERT_EQ(form->TabMesa.size(), 1);
        EXPECT_EQ(form->TabMesa[0].Codigo, "000123");
        EXPECT_EQ(form->TabMesa[0].NomeP, "FILE DE FRANGO");
        EXPECT_EQ(form->TabMesa[0].Valor, Money::fromCents(2500));
        ASSERT_EQ(form->TabCozinha2.size(), 1);
        EXPECT_EQ(form->TabCozinha2[0].Produto, "1 FILE DE FRANGO");
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    }
}

TEST_F(CounterPageTest, FindersAndTheFractionDialogHandTheirChoiceToTheFields) {
    support::MessageRecorder messages;
    QString offered = "000124";
    int finders = 0, searches = 0;
    const pick::Pickers installed = pick::Install({[&](QWidget *) {
                                                       ++searches;
                                                       SelectedCode = "61";
                                                   },
                                                   [&](QWidget *) {
                                                       ++finders;
                                                       SelectedCode = PickedItemText = offered;
                                                   },
                                                   [] { return false; },
                                                   {}});
    // The program's own finders come back for the tests that follow.
    struct Uninstall {
        const pick::Pickers &installed;
        ~Uninstall() { pick::Install(installed); }
    } uninstall{installed};

    // "0" in the code field and F6 both open the product finder.
    TypeCode("0");
    EXPECT_EQ(finders, 1);
    EXPECT_EQ(form->Edit16->text(), "000124");
    EXPECT_EQ(Focused(), form->Edit16);
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Label32->text(), "CHOPP 300ML");
    offered = "000123";
    Key(Qt::Key_F6);
    EXPECT_EQ(finders, 2);
    EXPECT_EQ(form->Edit16->text(), "000123");
    EXPECT_EQ(form->Label32->text(), kPlaceholder);  // read when the field is left, or by F4
    EXPECT_EQ(Focused(), form->Edit16);

    // "/" alone opens the fraction dialog; its pizza is priced from its parts.
    auto fraction = support::WhenShown<TFormFracao>([](TFormFracao *f) {
        f->Edit1->setText("123");
        f->Edit1Exit();
        f->Edit2->setText("124");
        f->Edit2Exit();
        f->BitBtn1Click();
    });
    TypeCode("/");
    EXPECT_TRUE(fraction->handled);
    EXPECT_EQ(form->Edit16->text(), "/123/124/");
    EXPECT_EQ(form->Label32->text(), "FILE DE FRANGO##CHOPP 300ML##");
    EXPECT_EQ(form->Edit18->text(), "17,50");
    Key(Qt::Key_F4);
    ASSERT_EQ(form->TabMesa.size(), 1);
    EXPECT_EQ(form->TabMesa[0].Codigo, "/123/124/");
    EXPECT_EQ(form->TabMesa[0].Valor, Money::fromCents(1750));

    // The customer search puts its choice into the code; leaving the code
    // shows the name, and a customer with credit keeps the panel open with
    // the receivables still open beside the name.
    db.exec("insert into clientes (id, codigo, nome, bloqueio, capital) values (gen_id(cliente, 1), 61, "
            "'JOSE DA SILVA SAURO', 'N', 500)");
    db.exec("insert into recarq (id, codigo, valor) values (1, 61, 30)");
    db.exec("insert into recarq (id, codigo, valor, baixa) values (2, 61, 99, current_date)");
    Key(Qt::Key_F9);
    QTest::mouseClick(form->SpeedButton45, Qt::LeftButton);
    Settle();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(form->Edit33->text(), "61");
    EXPECT_EQ(Focused(), form->Edit33);
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Label61->text(), "JOSE DA SILVA S");
    EXPECT_EQ(form->Label61->toolTip(), "Em aberto: R$ 30,00");
    EXPECT_TRUE(form->Panel6->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}
