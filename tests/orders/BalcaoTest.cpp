// The order screen driven as a waiter drives it, against a seeded database:
// typing a label and Enter, answering the questions, the waiter field, the
// table map, the function keys of each page, the promotion switch, the
// product finder, the start-up reads and the clean-up when it closes.
#include "catalog/UnitLcPro.h"
#include "closing/TabMaintenance.h"
#include "closing/TabPayment.h"
#include "orders/MapaMesas.h"
#include "orders/UnitBalcao.h"
#include "platform/NumberText.h"
#include "platform/Ribbon.h"
#include "orders/UnitReserva.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBuscaVendedor.h"
#include "support/SavedGlobals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

using support::OrderSeed;
using State = TMapaMesas::TableState;

namespace {

const QString kOpenQuestion = QStringLiteral("Mesa não foi aberta, dejesa abrir?");
const QString kCashClosedOnEnter =
    QStringLiteral("|       Caixa Fechado...  Favor Abrir primeiro o Caixa.       |");
const QString kCashClosedOnExit = QStringLiteral("  Caixa esta fechado... \n\rAbrir caixa para continuar ");


// The screen with the commands of later work recorded instead of run.
class RecordingBalcao : public TFormBalcao {
public:
    using TFormBalcao::TFormBalcao;
    QStringList pressed;
    QStringList removal;
    void SpeedButton31Click() override { pressed << "SpeedButton31"; }
    void BitBtn9Click() override { pressed << "BitBtn9"; }
    void BitBtn10Click() override { pressed << "BitBtn10"; }
    void BitBtn11Click() override { pressed << "BitBtn11"; }
    void SpeedButton22Click() override { pressed << "SpeedButton22"; }
    void SpeedButton33Click() override { pressed << "SpeedButton33"; }
    void SpeedButton32Click() override { pressed << "SpeedButton32"; }
    void BitBtn5Click() override { pressed << "BitBtn5"; }
    void SpeedButton34Click() override { pressed << "SpeedButton34"; }
    void dxBarLargeButton268Click() override { pressed << "TecladoVirtual"; }
    void ShowItemRemoval(const QString &label, const QString &value, const QString &name) override {
        removal = QStringList{label, value, name};
    }
};

class BalcaoTest : public ::testing::Test {
protected:
    // Builds and shows the screen as its opener does, and lets its first
    // moments pass (the focus in the tab field, the table map filled).
    void Open() {
        form = std::make_unique<RecordingBalcao>();
        support::StartOrderScreen(form.get());
    }
    // Lets queued work run. When a message window closed, the keyboard goes
    // back to the screen, as the window manager gives it back.
    void Settle() { support::Settle(form.get()); }
    // The control that has the keyboard in the screen.
    QWidget *Focused() const { return form->focusWidget(); }
    // Types into the field and presses Enter, as a waiter does.
    void TypeEnter(QLineEdit *field, const QString &text) {
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
    }
    // The tab field: a label and Enter.
    void Select(const QString &label) {
        form->Edit1->setFocus();
        Settle();
        form->Edit1->clear();
        TypeEnter(form->Edit1, label);
    }
    QStringList GridCodes() const {
        QStringList out;
        for (const orders::TabLine &l : form->QTabMesa)
            out << l.CODIGO + "x" + QString::number(l.QTDE);
        return out;
    }
    int Tabs(const QString &label) {
        return db.scalar("select count(*) from cabmesa where mesa = ?", {label}).toInt();
    }

    support::SavedGlobals globals;
    TestDatabase db;
    std::unique_ptr<RecordingBalcao> form;
};

} // namespace

TEST_F(BalcaoTest, CreationReadsPaymentFormsOptionsSizesAndTheCashPeriod) {
    OrderSeed::RestaurantWithTabs(db);
    db.exec("insert into formapaga (id, cd, nome, bx) values (gen_id(formapaga, 1), 3, "
            "'CARTAO DE CREDITO PA', 'N')");
    db.exec("update empresa set titulo = '  '");
    OrderSeed::Options(db, 2048, 16);
    db.root().writeBytes("rizav/Senha.INI", "41\r\n");
    db.root().writeBytes("programa/geratiks.ini", "S\r\n");

    RecordingBalcao f;
    ASSERT_EQ(f.TabRecebe.size(), 2);
    EXPECT_EQ(f.TabRecebe[0].Cod, 1);
    EXPECT_EQ(f.TabRecebe[0].Tipo, "DINHEIRO");
    EXPECT_EQ(f.TabRecebe[0].BX, "S");
    EXPECT_EQ(f.TabRecebe[1].Tipo, "CARTAO DE CREDITO P");  // 19 characters
    EXPECT_EQ(f.TabRecebe[1].BX, "N");
    EXPECT_EQ(f.ComboBox4->count(), 2);
    EXPECT_EQ(OptionMaskA, 2048);
    EXPECT_EQ(OptionMaskB, 16);
    EXPECT_EQ(db.scalar("select titulo from empresa").toString(), "MESA");
    EXPECT_EQ(f.Label15->text(), "MESA");
    ASSERT_EQ(f.ComboBox1->count(), 5);
    EXPECT_EQ(f.ComboBox1->itemText(0), "1 FAMILIA");
    EXPECT_EQ(f.ComboBox3->count(), 5);
    EXPECT_EQ(f.Edit27->text(), "42");
    EXPECT_TRUE(f.CheckBox4->isChecked());
    EXPECT_EQ(OpenCashNumber, OrderSeed::kCashNumber);
    EXPECT_EQ(f.Label12->text(), "-- >  Caixa Aberto  <--");
    EXPECT_EQ(f.Label14->text(), "Caixa N. 0000007  " + QDate::currentDate().toString("dd/MM/yy"));
    EXPECT_TRUE(f.BitBtn10->isEnabled());
    EXPECT_TRUE(f.SpeedButton34->isEnabled());
    // The first tab in label order, and its waiter.
    EXPECT_EQ(f.Edit1->text(), "000005");
    EXPECT_EQ(f.Edit2->text(), "3");
    EXPECT_EQ(f.Edit4->text(), "1");
    // The groups of both pages, captions wrapped for their buttons.
    ASSERT_EQ(f.CGrupo.size(), 5);
    EXPECT_EQ(f.CGrupo[1].Botao, "PIZZA\rGRANDE");
    EXPECT_EQ(f.CGrupo[4].Botao, "CERVEJA\rLATA 350ML");
    EXPECT_EQ(f.ScrollBox11->widget()->findChildren<QToolButton *>().size(), 5);
    // The captions of the tab page's buttons.
    EXPECT_EQ(f.SpeedButton31->text(), "[F2]\nConfirma\nIncluir\nPedido");
    EXPECT_EQ(f.BitBtn10->text(), "[F5] Fechar Conta\nConferencia");
    // Two sets of 200 table buttons.
    EXPECT_EQ(f.ScrollBox2->widget()->findChildren<QToolButton *>().size(), TMapaMesas::kButtons);
    EXPECT_EQ(f.ScrollBox3->widget()->findChildren<QToolButton *>().size(), TMapaMesas::kButtons);
}

// A ticket number the file holds out of range starts again at 1 instead of
// showing a negative number.
TEST_F(BalcaoTest, TicketNumberOutOfRangeStartsAgainAtOne) {
    OrderSeed::Restaurant(db);
    for (const char *stored : {"2147483647", "1e300", "-7", "999999", "abc"}) {
        SCOPED_TRACE(stored);
        db.root().writeBytes("rizav/Senha.INI", QByteArray(stored) + "\r\n");
        RecordingBalcao f;
        EXPECT_EQ(f.Edit27->text(), "1");
    }
}

TEST_F(BalcaoTest, ALabelWithoutATabIsOpenedAfterTheQuestion) {
    OrderSeed::Restaurant(db);
    support::MessageRecorder messages;
    Open();
    Select("12");
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion}));
    EXPECT_EQ(messages.titles(), QStringList({"ATENÇÃO"}));
    EXPECT_EQ(form->Edit1->text(), "000012");
    EXPECT_EQ(Tabs("000012"), 1);
    const fb::Result row = db.query("select cliente, taxa, couver, hora, data from cabmesa where mesa = '000012'");
    EXPECT_EQ(row.rows[0][0].toInt(), 0);
    EXPECT_EQ(row.rows[0][1].toString(), "N");
    EXPECT_EQ(row.rows[0][2].toString(), "N");
    EXPECT_FALSE(row.rows[0][3].isNull());
    EXPECT_EQ(row.rows[0][4].toDate(), QDate::currentDate());
    // On to the waiter field, the new tab on screen.
    EXPECT_EQ(Focused(), form->Edit2);
    EXPECT_EQ(form->Label87->text(), "000012");
    EXPECT_TRUE(form->QTabMesa.isEmpty());
    EXPECT_EQ(form->Label4->text().left(11), " Abertura: ");
    EXPECT_EQ(form->Label5->text(), "        0,00");
}

TEST_F(BalcaoTest, AnsweringNoStoresNothing) {
    OrderSeed::Restaurant(db);
    support::MessageRecorder messages([](const QString &) { return false; });
    Open();
    Select("Varanda");
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion}));
    EXPECT_EQ(form->Edit1->text(), "VARANDA");
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 0);
    EXPECT_TRUE(form->QTabMesa.isEmpty());
}

TEST_F(BalcaoTest, TypedLabelsAreNormalisedBeforeTheyAreLookedUp) {
    OrderSeed::RestaurantWithTabs(db);
    OrderSeed::Options(db, 64);  // waiter 1 by default: the waiter field lets the user go back
    OrderSeed::Tab(db, "SACADA");
    support::MessageRecorder messages;
    Open();
    const struct {
        const char *typed;
        const char *label;
    } cases[] = {{"5", "000005"}, {"0005", "000005"}, {"(F)000012", "000012"}, {"vip 1", "VIP 1"}};
    for (const auto &c : cases) {
        Select(QString::fromUtf8(c.typed));
        EXPECT_EQ(form->Edit1->text(), c.label) << c.typed;
    }
    // Accents (typed as an input method puts them in) fold to plain letters.
    form->Edit1->setFocus();
    Settle();
    Settle();
    form->Edit1->setText(QStringLiteral("sacáda"));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    Settle();
    EXPECT_EQ(form->Edit1->text(), "SACADA");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 4);
}

TEST_F(BalcaoTest, SpecialLabels) {
    OrderSeed::RestaurantWithTabs(db);
    OrderSeed::Options(db, 64);  // waiter 1 by default: the waiter field lets the user go back
    support::MessageRecorder messages;
    Open();
    // The tab shown before each special label goes from the screen with it:
    // no header, no lines, no total.
    const auto fromTab5 = [&](const char *typed) {
        Select("5");
        ASSERT_EQ(form->Label87->text(), "000005");
        ASSERT_FALSE(form->QTabMesa.isEmpty());
        messages.seen.clear();
        Select(typed);
        EXPECT_EQ(form->Edit1->text(), "") << typed;
        EXPECT_EQ(form->Label87->text(), "") << typed;
        EXPECT_TRUE(form->QTabMesa.isEmpty()) << typed;
        EXPECT_EQ(form->Label5->text().trimmed(), "0,00") << typed;
    };
    // 999999 in any spelling is refused, the field emptied and kept.
    for (const char *typed : {"999999", "0999999", "(F)999999"}) {
        fromTab5(typed);
        EXPECT_EQ(messages.texts(), QStringList({kCashClosedOnEnter})) << typed;
        EXPECT_EQ(Focused(), form->Edit1) << typed;
    }
    // 0 and 000000 are no label: the focus goes on, nothing is asked.
    for (const char *typed : {"0", "000000"}) {
        fromTab5(typed);
        EXPECT_TRUE(messages.texts().isEmpty()) << typed;
    }
    // (F) alone leaves an empty field with the focus in it.
    messages.seen.clear();
    Select("(F)");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_EQ(Focused(), form->Edit1);
    // (F)0 reads tab 0 without the question.
    Select("(F)0");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(form->Edit1->text(), "0");
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '0'").toInt(), 0);
    // An apostrophe is stored as ".".
    Select("D'ALVA");
    EXPECT_EQ(Tabs("D.ALVA"), 1);
}

TEST_F(BalcaoTest, AClosedCashPeriodRefusesEveryTab) {
    OrderSeed::Restaurant(db);
    OrderSeed::CloseCash(db);
    support::MessageRecorder messages;
    Open();
    // Entering the tab field warns; the field stays usable.
    EXPECT_EQ(messages.texts(), QStringList({kCashClosedOnEnter}));
    EXPECT_EQ(form->Label12->text(), "-- >  Caixa Fechado  <--");
    EXPECT_EQ(form->Label14->text(), "Caixa N. 0000000  ");
    EXPECT_FALSE(form->BitBtn10->isEnabled());
    EXPECT_FALSE(form->BitBtn11->isEnabled());
    EXPECT_FALSE(form->SpeedButton34->isEnabled());
    messages.seen.clear();
    TypeEnter(form->Edit1, "12");
    EXPECT_EQ(messages.texts(), QStringList({kCashClosedOnExit}));
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 0);
    // F5 still reaches the pre-bill command, which decides for itself.
    QTest::keyClick(Focused(), Qt::Key_F5);
    EXPECT_EQ(form->pressed, QStringList({"BitBtn10"}));
}

TEST_F(BalcaoTest, AReservationForTodayIsAskedAbout) {
    OrderSeed::Restaurant(db);
    const QDate today = QDate::currentDate();
    OrderSeed::Reservation(db, "000008", today, "ANA");
    OrderSeed::Reservation(db, "000008", today.addDays(1), "CAIO");
    bool goOn = false;
    support::MessageRecorder messages([&goOn](const QString &text) { return text != "Mesa com Reserva" || goOn; });
    Open();
    Select("8");
    EXPECT_EQ(messages.texts(), QStringList({"Mesa com Reserva"}));
    EXPECT_EQ(Focused(), form->Edit1);
    EXPECT_EQ(db.scalar("select count(*) from reserva").toInt(), 2);
    EXPECT_EQ(Tabs("000008"), 0);

    goOn = true;
    messages.seen.clear();
    Select("8");
    EXPECT_EQ(messages.texts(), QStringList({"Mesa com Reserva", kOpenQuestion}));
    EXPECT_EQ(Tabs("000008"), 1);
    // Tomorrow's booking is kept.
    EXPECT_EQ(db.scalar("select cliente from reserva").toString(), "CAIO");
}

TEST_F(BalcaoTest, AnOpenTabIsReloadedWithItsLinesMergedAndItsBalance) {
    OrderSeed::Restaurant(db);
    OrderSeed::Options(db, 2048);
    const int tab = OrderSeed::Tab(db, "000007", 3, 0, {}, QTime(19, 45, 0));
    OrderSeed::Line(db, "000007", "10", "REFRIGERANTE LATA", 1, 5.00, 3);
    OrderSeed::Line(db, "000007", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    OrderSeed::Line(db, "000007", "10", "REFRIGERANTE LATA", 0.5, 5.00, 3);
    OrderSeed::Line(db, "000007", "20", "PIZZA CALABRESA", 1, 45.00, 3);
    OrderSeed::Line(db, "000007", "20", "PIZZA CALABRESA", 1, 45.00, 3);
    OrderSeed::Advance(db, tab, 120.00);
    support::MessageRecorder messages;
    Open();
    Select("7");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(GridCodes(), QStringList({"10x3", "10x0.5", "20x1", "20x1"}));
    EXPECT_EQ(form->DBGrid3->model()->rowCount(), 4);
    EXPECT_EQ(form->DBGrid3->model()->index(0, 3).data().toString(), "3");
    EXPECT_EQ(form->DBGrid3->model()->index(0, 4).data().toString(), "15,00");
    EXPECT_EQ(form->DBGrid3->model()->index(1, 3).data().toString(), "0,5");
    EXPECT_EQ(form->Edit2->text(), "3");
    EXPECT_EQ(form->Label62->text(), "Garcom 3 / JOAO");
    EXPECT_EQ(form->Label4->text(), " Abertura: 19:45:00");
    EXPECT_EQ(form->Label37->text(), "120,00");
    // 15 + 2,50 + 90 - 120
    EXPECT_EQ(form->Label5->text(), "      -12,50");
}

TEST_F(BalcaoTest, TheWaiterField) {
    OrderSeed::RestaurantWithTabs(db);
    support::MessageRecorder messages;
    Open();
    Select("VIP 1");
    ASSERT_EQ(Focused(), form->Edit2);
    // Leaving it empty, or with a code nobody has, keeps the focus there.
    form->Edit2->clear();
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    Settle();
    EXPECT_EQ(messages.texts(), QStringList({"informar um Garcom"}));
    EXPECT_EQ(Focused(), form->Edit2);
    messages.seen.clear();
    TypeEnter(form->Edit2, "99");
    EXPECT_EQ(messages.texts(), QStringList({" Atendente não localizado....   "}));
    EXPECT_EQ(Focused(), form->Edit2);
    // A waiter who exists goes onto the tab; Enter moves to the product code.
    messages.seen.clear();
    form->Edit2->clear();
    TypeEnter(form->Edit2, "5");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = 'VIP 1'").toInt(), 5);
    EXPECT_EQ(Focused(), form->Edit3);
    // With the tab field empty the waiter goes onto tab "0": typed, or put
    // there (the waiter search's choice) and the field left by Tab, which
    // is no key of the field's own.
    OrderSeed::Tab(db, "0", 1);
    const struct {
        const char *road;
        int waiter;
        std::function<void()> leave;
    } roads[] = {
        {"typed", 5, [&] { TypeEnter(form->Edit2, "5"); }},
        {"put there", 3, [&] {
             form->Edit2->setText("3");
             QTest::keyClick(form->Edit2, Qt::Key_Tab);
             Settle();
         }},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        Select("0");
        ASSERT_EQ(form->Edit1->text(), "");
        ASSERT_EQ(Focused(), form->Edit2);
        messages.seen.clear();
        form->Edit2->clear();
        r.leave();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '0'").toInt(), r.waiter);
        EXPECT_NE(Focused(), form->Edit2);
    }
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = 'VIP 1'").toInt(), 5);
}

TEST_F(BalcaoTest, OneWaiterPerTabWhenTheOptionSaysSo) {
    OrderSeed::RestaurantWithTabs(db);
    OrderSeed::Options(db, 32);
    support::MessageRecorder messages;
    Open();
    Select("5");
    ASSERT_EQ(form->Edit2->text(), "3");
    QTest::keyClick(form->Edit2, Qt::Key_Backspace);
    QTest::keyClicks(form->Edit2, "5");
    EXPECT_EQ(form->Edit2->text(), "3");
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Focused(), form->Edit3);
    EXPECT_EQ(db.scalar("select vendedor from cabmesa where mesa = '000005'").toInt(), 3);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(BalcaoTest, TheTableMapShowsEveryTabOnThePageInView) {
    OrderSeed::RestaurantWithTabs(db);
    OrderSeed::Tab(db, "MESA DA JANELA");  // status null until the refresh
    support::MessageRecorder messages;
    Open();
    // After start the touch page is in view: its buttons are filled.
    TMapaMesas *touch = form->TouchTableButtons;
    EXPECT_EQ(form->PageControl2->currentIndex(), 1);
    EXPECT_EQ(touch->State(0), State::Open);
    EXPECT_EQ(touch->Caption(0), "000005");
    EXPECT_EQ(touch->State(1), State::PreBilled);
    EXPECT_EQ(touch->Caption(1), "000012\r14");
    EXPECT_EQ(touch->State(2), State::Open);
    EXPECT_EQ(touch->Caption(2), "MESA DA J");
    EXPECT_EQ(touch->Hint(2), "MESA DA JANELA");
    EXPECT_EQ(touch->State(3), State::Open);
    EXPECT_EQ(touch->State(4), State::Free);
    EXPECT_EQ(form->MapTableButtons->State(0), State::Free);
    EXPECT_EQ(db.scalar("select status from cabmesa where mesa = 'MESA DA JANELA'").toInt(), 0);
    EXPECT_EQ(form->Edit1->text(), QString());

    // Switching to the map fills the map and frees the touch set; the same
    // buttons are used again.
    QToolButton *first = form->MapTableButtons->Button(0);
    form->PageControl2->setCurrentIndex(0);
    EXPECT_EQ(form->MapTableButtons->State(1), State::PreBilled);
    EXPECT_EQ(form->MapTableButtons->Button(0), first);
    EXPECT_EQ(touch->State(0), State::Free);

    // A tab opened on the screen shows after the refresh.
    Select("3");
    form->BitBtn24Click();
    EXPECT_EQ(form->MapTableButtons->Caption(0), "000003");
    EXPECT_TRUE(messages.texts() == QStringList({kOpenQuestion}));
}

TEST_F(BalcaoTest, ClickingATableSelectsItsTab) {
    OrderSeed::RestaurantWithTabs(db);
    const int tab = db.scalar("select id from cabmesa where mesa = '000005'").toInt();
    OrderSeed::Advance(db, tab, 5.00);
    support::MessageRecorder messages;
    Open();
    form->Edit2->setText("9");
    QTest::mouseClick(form->TouchTableButtons->Button(0), Qt::LeftButton);
    Settle();
    EXPECT_EQ(form->Edit1->text(), "000005");
    EXPECT_EQ(GridCodes(), QStringList({"10x2", "30x1"}));
    EXPECT_EQ(form->Label37->text(), "5,00");
    EXPECT_EQ(form->Label5->text(), "       30,00");
    EXPECT_EQ(form->Edit2->text(), "");
    EXPECT_EQ(Focused(), form->Edit1);
    EXPECT_TRUE(messages.texts().isEmpty());

    // A free button empties the field, the grid and the totals.
    QTest::mouseClick(form->TouchTableButtons->Button(10), Qt::LeftButton);
    Settle();
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_TRUE(form->QTabMesa.isEmpty());
    EXPECT_EQ(form->Label37->text(), "0,00");
    EXPECT_EQ(form->Label5->text(), "        0,00");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Another workstation pays or cancels the tab this screen shows; the screen
// is refreshed ("Atualiza Tablet"), or not and the tab's button, still on the
// map, is picked again; then the tab field, holding that label, is left: by
// a table picked on the map of either page (the button held down a moment,
// as a person clicks), by Enter, by a click in the code field. The tab
// closed elsewhere is never offered to be opened again, and the table picked
// is the one shown. A label typed is another matter: picking a table leaves
// it without a question, and leaving the field asks about it.
TEST(BalcaoTabs, ATabClosedElsewhereIsNotOpenedAgain) {
    const auto pay = [](TLogon &l) {
        fb::Attachment &c = l.Connection();
        closing::TabPaymentInput in;
        in.tabKey = "000005";
        in.tabId = c.execute("select id from cabmesa where mesa = '000005'").rows[0][0].toInt();
        for (const auto &r : c.execute("select id, quant, valor from mesa where mesa = '000005' order by id").rows)
            in.shownItems.append({r[0].toInt(), r[1].toDouble(), Money::fromDouble(r[2].toDouble())});
        in.subtotal = in.totalToPay = Money::fromCents(3500);
        in.customerCode = "1";
        in.customerName = "CONSUMIDOR";
        in.people = "1";
        in.dueDate = DateToStr(QDate::currentDate());
        in.days = "0";
        in.ticketFlag = "S";
        in.cashDate = DateToStr(QDate::currentDate());
        in.terminal = "1";
        in.lines = {{1, "DINHEIRO", Money::fromCents(3500), true}};
        closing::PayTab(l, in);
    };
    const auto cancel = [](TLogon &l) {
        closing::CancelTab(l, {"000005", "DESISTIU", "GERENTE", QDateTime::currentDateTime()});
    };
    enum class Leave { PickTable, Enter, ClickCode };
    enum class Then { Refresh, PickItAgain };
    const struct {
        const char *what;
        std::function<void(TLogon &)> elsewhere;
        bool fromTheCode;  // the waiter had moved on to the product code
        bool mapPage;      // the map's own page rather than the touch page
        Then then;
        Leave leave;
    } cases[] = {
        {"paid elsewhere, a table picked", pay, false, false, Then::Refresh, Leave::PickTable},
        {"cancelled elsewhere, a table picked", cancel, false, false, Then::Refresh, Leave::PickTable},
        {"paid elsewhere from the code field, a table picked", pay, true, false, Then::Refresh, Leave::PickTable},
        {"paid elsewhere, a table picked on the map page", pay, false, true, Then::Refresh, Leave::PickTable},
        {"paid elsewhere, Enter", pay, false, false, Then::Refresh, Leave::Enter},
        {"cancelled elsewhere, a click in the code field", cancel, false, false, Then::Refresh, Leave::ClickCode},
        {"paid elsewhere, its button picked again, Enter", pay, false, false, Then::PickItAgain, Leave::Enter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        support::SavedGlobals globals;
        TestDatabase db;
        OrderSeed::RestaurantWithTabs(db);
        db.exec("insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR')");
        support::MessageRecorder messages;
        RecordingBalcao form;
        support::StartOrderScreen(&form);
        const auto settle = [&form] { support::Settle(&form); };
        if (c.mapPage) {
            form.PageControl2->setCurrentIndex(0);
            settle();
        }
        TMapaMesas *map = c.mapPage ? form.MapTableButtons : form.TouchTableButtons;
        const auto button = [map](const QString &label) {
            int k = 0;
            while (k < TMapaMesas::kButtons && TMapaMesas::LabelFromHint(map->Hint(k)) != label)
                ++k;
            return k < TMapaMesas::kButtons ? map->Button(k) : nullptr;
        };
        ASSERT_TRUE(button("000005"));
        support::HeldClick(button("000005"));
        settle();
        ASSERT_EQ(form.Edit1->text(), "000005");
        if (c.fromTheCode) {
            form.Edit3->setFocus();
            settle();
        }

        OtherStation other(db.path());
        other.Start(c.elsewhere);
        other.Join();
        ASSERT_TRUE(other.failure().isEmpty()) << other.failure().toStdString();
        ASSERT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000005'").toInt(), 0);

        if (c.then == Then::Refresh) {
            ASSERT_TRUE(form.RibbonButtonOf("Atualiza Tablet"));
            support::Click(form.RibbonButtonOf("Atualiza Tablet"));
        } else {
            ASSERT_TRUE(button("000005"));
            support::HeldClick(button("000005"));
        }
        settle();
        ASSERT_EQ(form.focusWidget(), form.Edit1);
        ASSERT_EQ(form.Edit1->text(), "000005");
        if (c.leave == Leave::PickTable) {
            ASSERT_TRUE(button("000012"));
            support::HeldClick(button("000012"));
        } else if (c.leave == Leave::Enter) {
            QTest::keyClick(form.Edit1, Qt::Key_Return);
        } else {
            support::Click(form.Edit3);
        }
        settle();
        EXPECT_EQ(messages.texts(), QStringList()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000005'").toInt(), 0);
        if (c.leave == Leave::PickTable) {
            EXPECT_EQ(form.Edit1->text(), "000012");
            EXPECT_EQ(form.Label87->text(), "000012");
            QStringList codes;
            for (const orders::TabLine &l : form.QTabMesa)
                codes << l.CODIGO + "x" + QString::number(l.QTDE);
            EXPECT_EQ(codes, QStringList({"20x1"}));
        } else {
            EXPECT_NE(form.focusWidget(), form.Edit1);
            EXPECT_TRUE(form.QTabMesa.isEmpty());
        }
    }

    SCOPED_TRACE("a label typed");
    support::SavedGlobals globals;
    TestDatabase db;
    OrderSeed::RestaurantWithTabs(db);
    support::MessageRecorder messages([](const QString &) { return false; });
    RecordingBalcao form;
    support::StartOrderScreen(&form);
    form.Edit1->setFocus();
    support::Settle(&form);
    form.Edit1->clear();
    QTest::keyClicks(form.Edit1, "45");
    support::HeldClick(form.TouchTableButtons->Button(0));
    support::Settle(&form);
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(form.Edit1->text(), "000005");
    EXPECT_EQ(form.Label87->text(), "000005");
    form.Edit1->clear();
    QTest::keyClicks(form.Edit1, "45");
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    support::Settle(&form);
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion}));
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000045'").toInt(), 0);
}

TEST_F(BalcaoTest, TwoWorkstationsOpeningTheSameLabelGetOneTab) {
    OrderSeed::Restaurant(db);
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto other = fb::Attachment::Connect(p);
    // While this screen asks its question, the other workstation opens the
    // same label with its waiter.
    support::MessageRecorder messages([&other](const QString &text) {
        if (text == kOpenQuestion)
            other->execute("insert into cabmesa (id, mesa, cliente, taxa, couver, vendedor) "
                           "values (gen_id(cabmesa, 1), '000030', 0, 'N', 'N', 5)");
        return true;
    });
    Open();
    Select("30");
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion}));  // no error shown
    EXPECT_EQ(Tabs("000030"), 1);
    EXPECT_EQ(form->Edit1->text(), "000030");
    EXPECT_EQ(form->Edit2->text(), "5");
    EXPECT_EQ(form->Label62->text(), "Garcom 5 / MARIA");
}

TEST_F(BalcaoTest, HandlersDoNotRunTwiceWhenAModalOpensOrTheUserClicksElsewhere) {
    OrderSeed::RestaurantWithTabs(db);
    OrderSeed::Options(db, 64);  // waiter 1 by default: the waiter field lets the user go back
    support::MessageRecorder messages;
    Open();
    // A label typed, then the waiter search (F10) over it: the search's
    // window takes the keyboard without leaving the tab field; its choice
    // then goes into the waiter field, and moving there leaves the tab field
    // once: one question, one tab.
    QTest::keyClicks(form->Edit1, "44");
    auto search = support::WhenShown<TFormBuscaVendedor>([&](TFormBuscaVendedor *w) {
        EXPECT_TRUE(messages.texts().isEmpty());
        w->reject();
    });
    QTest::keyClick(form->Edit1, Qt::Key_F10);
    Settle();
    EXPECT_TRUE(search->handled);
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion}));
    EXPECT_EQ(Tabs("000044"), 1);
    EXPECT_EQ(Focused(), form->Edit2);
    EXPECT_EQ(form->Edit2->text(), "1");  // a new tab's default waiter

    // A click on a table button while typing does not leave the field.
    form->Edit1->setFocus();
    Settle();
    messages.seen.clear();
    form->Edit1->setText("45");
    QTest::mouseClick(form->TouchTableButtons->Button(2), Qt::LeftButton);
    Settle();
    EXPECT_EQ(form->Edit1->text(), "VIP 1");
    EXPECT_EQ(Tabs("000045"), 0);
    EXPECT_TRUE(messages.texts().isEmpty());

    // The question's own window does not make the field's exit run again.
    messages.seen.clear();
    Select("46");
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion}));
    EXPECT_EQ(Tabs("000046"), 1);
}

TEST_F(BalcaoTest, FunctionKeysReachTheirCommandsOnEveryPage) {
    OrderSeed::Restaurant(db);
    support::MessageRecorder messages;
    Open();
    QWidget *field = form->Edit3;
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F9})
        QTest::keyClick(field, Qt::Key(key));
    EXPECT_EQ(form->pressed,
              QStringList({"SpeedButton31", "TecladoVirtual", "BitBtn9", "BitBtn10", "BitBtn11"}));
    // The off-screen button after the last field presses "Confirma" on Enter or space.
    form->pressed.clear();
    form->BitBtn1->setFocus();
    QTest::keyClick(form->BitBtn1, Qt::Key_Return);
    QTest::keyClick(form->BitBtn1, Qt::Key_Space);
    EXPECT_EQ(form->pressed, QStringList({"SpeedButton31", "SpeedButton31"}));

    // The counter page: its buttons, hidden or not.
    form->pressed.clear();
    form->PageControl1->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(Focused(), form->Edit16);
    EXPECT_FALSE(form->BitBtn10->isEnabled());
    EXPECT_FALSE(form->RibbonButtonOf("dxBarLargeButton59")->isEnabled());
    for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F9})
        QTest::keyClick(form->Edit16, Qt::Key(key));
    EXPECT_EQ(form->pressed, QStringList({"TecladoVirtual", "SpeedButton22", "SpeedButton33", "SpeedButton32",
                                          "BitBtn5", "SpeedButton34"}));
    // The monitor page uses the counter's keys; F2 does nothing there.
    form->pressed.clear();
    form->PageControl1->setCurrentIndex(2);
    Settle();
    QTest::keyClick(form->DBGrid2, Qt::Key_F2);
    QTest::keyClick(form->DBGrid2, Qt::Key_F4);
    EXPECT_EQ(form->pressed, QStringList({"SpeedButton22"}));
    // Back on the tab page the commands come back.
    form->PageControl1->setCurrentIndex(0);
    Settle();
    EXPECT_TRUE(form->BitBtn10->isEnabled());
    EXPECT_TRUE(form->RibbonButtonOf("dxBarLargeButton59")->isEnabled());
    EXPECT_EQ(Focused(), form->Edit1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(BalcaoTest, ThePromotionSwitchAsksForASupervisor) {
    OrderSeed::Restaurant(db);
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 16);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 32);
    support::MessageRecorder messages;
    Open();
    const auto answer = [](const QString &name, const QString &password) {
        return support::WhenShown<TFormAcessos>([=](TFormAcessos *f) {
            f->EditNome->setText(name);
            f->EditSenha->setText(password);
            f->SpeedButton1Click();
        });
    };
    auto refused = answer("CAIXA", "cx");
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(refused->handled);
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_FALSE(form->PromotionOn());
    EXPECT_EQ(messages.texts(), QStringList({"       Acesso não autorizado         "}));

    auto allowed = answer("GERENTE", "ger");
    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(allowed->handled);
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->SpeedButton6->text(), "Promoção Ativada");
    EXPECT_TRUE(form->PromotionOn());
    EXPECT_EQ(CurrentRights, LoginRights);  // the approval ended with the command

    QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
    EXPECT_EQ(form->SpeedButton6->text(), "Ativar Promoção");
}

TEST_F(BalcaoTest, RemovingAnItemIsGuarded) {
    OrderSeed::RestaurantWithTabs(db);
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 128);
    support::MessageRecorder messages;
    Open();
    Select("5");
    auto allow = support::WhenShown<TFormAcessos>([](TFormAcessos *f) {
        f->EditNome->setText("GERENTE");
        f->EditSenha->setText("ger");
        f->SpeedButton1Click();
    });
    form->SpeedButton21->click();
    Settle();
    EXPECT_TRUE(allow->handled);
    // The tab's last line after the reload, as the removal window shows it.
    EXPECT_EQ(form->removal, QStringList({"000005", "       25,00", "BATATA FRITA"}));
    EXPECT_EQ(form->Edit1->text(), "000005");
    EXPECT_EQ(Focused(), form->Edit1);
    EXPECT_TRUE(messages.texts().isEmpty());

    form->removal.clear();
    auto cancel = support::WhenShown<TFormAcessos>([](TFormAcessos *f) { f->SpeedButton2Click(); });
    form->SpeedButton21->click();
    Settle();
    EXPECT_TRUE(cancel->handled);
    EXPECT_EQ(messages.texts(), QStringList({"|    Acesso não autorizado...     |"}));
    EXPECT_TRUE(form->removal.isEmpty());
    EXPECT_EQ(form->Edit1->text(), "000005");

    // The option waives the prompt.
    OptionMaskB = 1;
    form->SpeedButton21->click();
    Settle();
    EXPECT_EQ(form->removal.value(0), "000005");
    EXPECT_EQ(Focused(), form->Edit1);
}

TEST_F(BalcaoTest, TheProductFinderAndTheReservationsOpenFromTheScreen) {
    // The code field checks what the finder hands it on the selected tab:
    // a product whose code it finds as written (six digits).
    OrderSeed::RestaurantWithTabs(db);
    db.exec("insert into produtos (id, codigo, nome, valor, classe, clas, ativo, cubagem) "
            "values (100, '000001', 'ABACATE', 4, 1, '0', 'S', 0)");
    support::MessageRecorder messages;
    Open();
    form->Edit1->setText("000005");
    auto finder = support::WhenShown<TFormLcPro>([](TFormLcPro *f) { f->SpeedButton2Click(); });
    QTest::keyClick(form->Edit1, Qt::Key_F6);
    Settle();
    EXPECT_TRUE(finder->handled);
    // The first product by name.
    EXPECT_EQ(form->Edit3->text(), "000001");
    EXPECT_EQ(PickedItemText, "000001");
    EXPECT_EQ(Focused(), form->Edit3);

    // The ribbon's "Pesquisa Produtos" does the same.
    form->Edit3->clear();
    auto again = support::WhenShown<TFormLcPro>([](TFormLcPro *f) { f->SpeedButton2Click(); });
    form->RibbonButtonOf("dxBarLargeButton59")->click();
    Settle();
    EXPECT_TRUE(again->handled);
    EXPECT_EQ(form->Edit3->text(), "000001");

    auto reservations = support::WhenShown<TFormReserva>([](TFormReserva *f) { f->BitBtn5Click(); });
    form->RibbonButtonOf("dxBarLargeButton273")->click();
    Settle();
    EXPECT_TRUE(reservations->handled);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(BalcaoTest, ClosingRemovesOnlyTabsThatAreReallyMalformed) {
    OrderSeed::RestaurantWithTabs(db);
    db.root().writeBytes("rizav/AVULSO.INI", "3\r\n");
    OrderSeed::Tab(db, ".");
    OrderSeed::Tab(db, "AV000003");
    OrderSeed::Tab(db, "AVOS");
    OrderSeed::Line(db, "AVOS", "10", "REFRIGERANTE LATA", 1, 5.00);
    support::MessageRecorder messages;
    Open();
    form->RibbonButtonOf("dxBarLargeButton269")->click();  // "Retornar"
    EXPECT_FALSE(form->isVisible());
    const fb::Result left = db.query("select mesa from cabmesa order by mesa");
    QStringList labels;
    for (const auto &row : left.rows)
        labels << row[0].toString();
    EXPECT_EQ(labels, QStringList({"000005", "000012", "AVOS", "VIP 1"}));
    EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = 'AVOS'").toInt(), 1);
}

TEST_F(BalcaoTest, ShowingAppliesTheOptions) {
    OrderSeed::Restaurant(db);
    OrderSeed::Options(db, 1 | 4 | 8);
    db.root().writeBytes("rizav/tela.INI", "N\r\n");
    support::MessageRecorder messages;
    Open();
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(Focused(), form->Edit16);
    EXPECT_TRUE(form->Edit5->isEnabled());
    EXPECT_TRUE(form->Edit18->isEnabled());
    EXPECT_FALSE(form->Edit2->isEnabled());
    EXPECT_EQ(form->Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->Panel25->width(), 298);
    EXPECT_EQ(form->PageControl2->currentIndex(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The screen is not closed by Esc.
    QTest::keyClick(form->Edit16, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(BalcaoTest, MaximisedWithItsGroupGridsRebuiltOnResize) {
    OrderSeed::Restaurant(db);
    // Group 2 has its own picture.
    QDir().mkpath(db.root().path() + "/rizav/imagens");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(db.root().path() + "/rizav/imagens/G000002.jpg", "JPG"));
    support::MessageRecorder messages;
    Open();
    EXPECT_EQ(form->geometry(), form->screen()->availableGeometry());
    const auto groupButtons = [](QScrollArea *box) {
        QList<QToolButton *> out = box->widget()->findChildren<QToolButton *>();
        std::sort(out.begin(), out.end(), [](QToolButton *a, QToolButton *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return out;
    };
    // The counter's grid: every group, the picture of its own or the default one.
    const QList<QToolButton *> counter = groupButtons(form->ScrollBox11);
    ASSERT_EQ(counter.size(), 5);
    EXPECT_EQ(counter[0]->text(), "BEBIDAS");
    EXPECT_EQ(counter[1]->text(), "PIZZA\nGRANDE");
    EXPECT_EQ(counter[0]->icon().cacheKey(), form->BtMenu->icon().cacheKey());
    EXPECT_FALSE(counter[1]->icon().isNull());
    EXPECT_NE(counter[1]->icon().cacheKey(), form->BtMenu->icon().cacheKey());
    // The tab page's grid as the screen opens: laid out for the screen's
    // width, every group with the picture of its own or the default one.
    const QList<QToolButton *> opened = groupButtons(form->ScrollBox7);
    ASSERT_EQ(opened.size(), 5);
    EXPECT_EQ(opened[0]->icon().cacheKey(), form->BtMenu->icon().cacheKey());
    EXPECT_FALSE(opened[1]->icon().isNull());
    EXPECT_NE(opened[1]->icon().cacheKey(), form->BtMenu->icon().cacheKey());
    for (QToolButton *b : opened)
        EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
    // A size change rebuilds the tab page's grid, with the default picture.
    QPointer<QToolButton> before = groupButtons(form->ScrollBox7).value(0);
    form->resize(form->width() - 40, form->height());
    Settle();
    const QList<QToolButton *> tabGrid = groupButtons(form->ScrollBox7);
    ASSERT_EQ(tabGrid.size(), 5);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(tabGrid[0]->icon().cacheKey(), form->BtMenu->icon().cacheKey());
    EXPECT_EQ(form->CGrupo.size(), 5);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The order screen with a few open tables, as a reader of the documents sees
// it. Set GARFIO_SCREENS to keep the picture (docs/screens/).
TEST_F(BalcaoTest, Screenshot) {
    OrderSeed::RestaurantWithTabs(db);
    OrderSeed::Options(db, 2048);
    for (const char *label : {"000001", "000002", "000007", "000020", "BALCAO 2", "VARANDA"})
        OrderSeed::Tab(db, label, 3, 0);
    OrderSeed::Line(db, "000005", "11", "CERVEJA LATA 350ML", 3, 7.50, 3);
    OrderSeed::Line(db, "000005", "120", "SUCO DE LARANJA", 1, 8.00, 5);
    support::MessageRecorder messages;
    Open();
    form->PageControl2->setCurrentIndex(0);
    Select("5");
    Settle();
    QTemporaryDir temp;
    QString dir = qEnvironmentVariable("GARFIO_SCREENS");
    if (dir.isEmpty())
        dir = temp.path();
    QDir().mkpath(dir);
    const QImage shot = form->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(dir).filePath("balcao-mesas.png")));
}
