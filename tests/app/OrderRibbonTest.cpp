// The order screen's ribbon pressed button by button: each either acts
// (opens its window, runs its routine) or shows disabled. Then the commands
// that work on their own: the removal of malformed tabs, the tablet refresh,
// the two reports of the tabs, and the on-screen keyboard typing into a field.
#include "orders/OrderRibbonCommands.h"
#include "orders/TouchKeyboard.h"
#include "orders/UnitBalcao.h"
#include "platform/Ribbon.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {

using support::OrderSeed;

// While it lives, every modal window other than the supervisor prompt and
// the message window is noted by class and closed at once; the prompt is
// passed by GERENTE.
class WindowCloser {
public:
    WindowCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (!d || !d->isVisible() || !d->isModal() || qobject_cast<TFormMensagem *>(d))
                    continue;
                if (auto *prompt = qobject_cast<TFormAcessos *>(d)) {
                    prompt->EditNome->setText(QStringLiteral("GERENTE"));
                    prompt->EditSenha->setText(QStringLiteral("ger"));
                    prompt->SpeedButton1Click();
                    continue;
                }
                seen << QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        timer_.start();
    }
    QStringList seen;

private:
    QTimer timer_;
};

class OrderRibbonTest : public ::testing::Test {
protected:
    OrderRibbonTest() {
        OrderSeed::RestaurantWithTabs(db);
        support::InsertUser(db, "GERENTE", HashPassword("ger"), "S", 0x3FFFF);
        LoginRights = CurrentRights = 0x3FFFF;
        OperatorName = QStringLiteral("GERENTE");
        OperatorMaster = QStringLiteral("S");
        db.root().writeBytes("rizav/setup.INI", QByteArray("\r\n").repeated(15) + "Nao Imprimir\r\n");
    }
    QStringList Labels() {
        QStringList out;
        for (const auto &r : db.query("select mesa from cabmesa order by mesa").rows)
            out << r[0].toString();
        return out;
    }
    int Count(const char *table) {
        return db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
    }

    support::SavedGlobals globals;
    TestDatabase db;
};

TEST_F(OrderRibbonTest, EveryButtonActsOrShowsDisabled) {
    // What a row that opens no window of its own shows or does.
    const std::map<QString, std::function<bool(TFormBalcao &, const QStringList &seen, const QStringList &said)>>
        acts = {
            // What it clears is checked in AtualizaTablet below.
            {"Atualiza Tablet", [](TFormBalcao &, auto &, auto &said) { return said.isEmpty(); }},
            {"F3 - Teclado Virtual",
             [](TFormBalcao &s, auto &, auto &) {
                 auto *k = s.findChild<orders::TouchKeyboard *>();
                 return k && k->isVisible();
             }},
            {"Rel. Mesas Abertas", [](TFormBalcao &, auto &seen, auto &) { return seen.contains("TFormVisao"); }},
            {"Mesas abertas e fechadas no caixa",
             [](TFormBalcao &, auto &seen, auto &) { return seen.contains("TFormVisao"); }},
            {"Excluir mesas c/erros",
             [](TFormBalcao &, auto &, auto &said) { return said.contains(" Mesas Excluidas  "); }},
            {"Numeração Pedido Cozinha", [](TFormBalcao &s, auto &, auto &) { return s.Panel9->isVisible(); }},
            {"Abrir/Fechar Mov. do Caixa",
             [](TFormBalcao &s, auto &seen, auto &) {
                 return seen.contains("TFormAbrFec") && s.Edit7->text() == QLatin1String("1");
             }},
        };
    const QStringList closers{"Retornar", "Sair do Sistema", "Sair Sistema"};

    auto screen = std::make_unique<TFormBalcao>();
    screen->show();
    int acted = 0, disabled = 0;
    const std::vector<Command> rows = screen->Commands();
    for (const Command &c : rows) {
        SCOPED_TRACE((c.tab + " / " + c.caption).toStdString());
        RibbonButton *button = screen->RibbonButtonOf(c.name);
        ASSERT_NE(button, nullptr);
        if (!button->isEnabled()) {
            EXPECT_FALSE(c.opener) << "a disabled button with something behind it";
            ++disabled;
            continue;
        }
        if (closers.contains(c.caption)) {
            TFormBalcao other;
            other.show();
            EXPECT_TRUE(other.ClickCommand(c.name));
            EXPECT_FALSE(other.isVisible());
            ++acted;
            continue;
        }
        screen->Edit7->setText(QStringLiteral("9"));
        screen->Edit1->setText(QStringLiteral("000005"));
        support::MessageRecorder messages([](const QString &) { return false; });
        WindowCloser windows;
        EXPECT_TRUE(screen->ClickCommand(c.name));
        if (!c.opens.isEmpty())
            EXPECT_TRUE(windows.seen.contains(c.opens)) << windows.seen.join(',').toStdString();
        else if (acts.count(c.caption))
            EXPECT_TRUE(acts.at(c.caption)(*screen, windows.seen, messages.texts()));
        else
            ADD_FAILURE() << "a button that opens nothing and is not known here";
        ++acted;
    }
    EXPECT_EQ(acted + disabled, int(rows.size()));
    EXPECT_GT(acted, 20);
}

// Tabs whose stored label is not what the tab field would make of it go
// with their lines, complements and monitor rows; a tab holding an advance
// payment stays, and nothing goes by the prefix "AVO".
TEST_F(OrderRibbonTest, ExcluirMesasComErros) {
    db.exec("delete from mesa");
    db.exec("delete from cabmesa");
    const struct {
        const char *stored;
        bool advance;
        bool removed;
    } cases[] = {
        {"12", false, true},       // 000012
        {"000012", false, false},
        {"mesa 5", false, true},   // MESA 5
        {"AVOS", false, false},
        {"BALCÃO", false, true},   // BALCAO
        {"7", true, false},        // an advance payment keeps it
        {" VIP", false, true},
    };
    for (const auto &c : cases) {
        const int id = OrderSeed::Tab(db, c.stored, 3);
        const int line = OrderSeed::Line(db, c.stored, "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        db.exec("insert into acompmesa (id, produto, codigo, idmesa, quant) values (gen_id(acompmesa, 1), 'GELO', ?, "
                "0, 0)",
                {QString::number(line)});
        db.exec("insert into cozinha2 (id, mesa, produto, quant) values (gen_id(cozinha2, 1), ?, 'X', 1)",
                {c.stored});
        if (c.advance)
            OrderSeed::Advance(db, id, 10.0);
    }
    EXPECT_EQ(orders::RemoveBrokenTabs(), 4);
    QStringList kept;
    for (const auto &c : cases)
        if (!c.removed)
            kept << c.stored;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Labels(), kept);
    EXPECT_EQ(Count("mesa"), kept.size());
    EXPECT_EQ(Count("acompmesa"), kept.size());
    EXPECT_EQ(Count("cozinha2"), kept.size());
    EXPECT_EQ(Count("antecipado"), 1);
    for (const auto &c : cases)
        EXPECT_EQ(orders::NormalTabLabel(c.stored) == c.stored, !c.removed && !c.advance) << c.stored;
}

// The tablet refresh clears tabs with a blank or "." label, with their
// rows, but keeps one holding an advance payment and every "AVO..." tab.
TEST_F(OrderRibbonTest, AtualizaTablet) {
    for (const char *label : {"", ".", "AVO1"}) {
        const int id = OrderSeed::Tab(db, label, 3);
        OrderSeed::Line(db, label, "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        db.exec("insert into cozinha2 (id, mesa, produto, quant) values (gen_id(cozinha2, 1), ?, 'X', 1)", {label});
        if (QLatin1String(label) == QLatin1String("."))
            OrderSeed::Advance(db, id, 20.0);
    }
    TFormBalcao screen;
    support::MessageRecorder messages;
    EXPECT_TRUE(screen.ClickCommand("dxBarLargeButton64"));
    EXPECT_EQ(Labels(), (QStringList{".", "000005", "000012", "AVO1", "VIP 1"}));
    for (const char *label : {"", ".", "AVO1"}) {
        const int left = QLatin1String(label).isEmpty() ? 0 : 1;
        EXPECT_EQ(db.scalar("select count(*) from mesa where mesa = ?", {label}).toInt(), left) << label;
        EXPECT_EQ(db.scalar("select count(*) from cozinha2 where mesa = ?", {label}).toInt(), left) << label;
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The tablet refresh puts the tab's waiter in the waiter field, unless
// waiters type their own code (" Solicitar senha garcom"): then the field
// keeps what it held, empty or the code a waiter typed.
TEST_F(OrderRibbonTest, TheTabletRefreshPutsTheTabsWaiterUnlessWaitersTypeTheirOwnCode) {
    const struct {
        const char *what;
        bool ownCode;
        const char *before;
        const char *after;
    } cases[] = {
        {"waiters type their own code, none typed", true, "", ""},
        {"waiters type their own code, one typed", true, "5", "5"},
        {"the tab's waiter", false, "", "3"},
        {"the tab's waiter over another one", false, "5", "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrderSeed::Options(db, c.ownCode ? 1 : 0);  // the screen reads them as it opens
        TFormBalcao screen;
        screen.Edit1->setText(QStringLiteral("000005"));  // waiter 3's tab
        screen.Edit2->setText(QLatin1String(c.before));
        support::MessageRecorder messages;
        EXPECT_TRUE(screen.ClickCommand("dxBarLargeButton64"));
        EXPECT_EQ(screen.Edit2->text().toStdString(), c.after);
        EXPECT_EQ(screen.Edit1->text().toStdString(), "000005");
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    }
}

TEST_F(OrderRibbonTest, TheTabReports) {
    db.exec("delete from mesa");
    db.exec("delete from cabmesa");
    OrderSeed::Tab(db, "000005", 3);
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
    OrderSeed::Line(db, "000005", "30", "BATATA FRITA", 1, 25.00, 3);
    OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 1, 6.00, 3);  // another price: its own line
    OrderSeed::Tab(db, "000012", 5);
    OrderSeed::Line(db, "000012", "10", "REFRIGERANTE LATA", 3, 5.00, 5);  // summed with the first
    OrderSeed::Tab(db, "VIP 1");                                           // no items
    const auto sold = [&](const char *code, double quant, double price, const QVariant &nf, int cash) {
        db.exec("insert into estfic (id, codigo, saida, valor, nfiscal, caixa) values (gen_id(estfic, 1), ?, ?, ?, ?, ?)",
                {code, quant, price, nf, cash});
    };
    sold("20", 1, 45.00, 1, 7);
    sold("20", 1, 45.00, 2, 7);
    sold("11", 2, 7.50, 2, 7);
    sold("11", 9, 7.50, 3, 6);         // another cash period
    sold("11", 9, 7.50, QVariant(), 7);  // not a sale line
    CompanyName = QStringLiteral("CANTINA DO PORTO");
    const QString rule(38, '=');
    const QString sp(24, ' ');
    const QStringList open{"              ABERTAS",
                           "REFRIGERANTE LATA    5x5,00=   25,00",
                           "BATATA FRITA        1x25,00=   25,00",
                           "REFRIGERANTE LATA    1x6,00=    6,00",
                           QString(21, ' ') + "0x0,00=    0,00",
                           sp + "------------",
                           QString(31, ' ') + "56,00"};
    const QStringList head{"RELATORIO VENDA MESAS ABERTAS/FECHADAS", rule, "CANTINA DO PORTO", "Caixa N. 0000007", rule};
    EXPECT_EQ(orders::TabsReport(false, 7, "Caixa N. 0000007"), head + open);
    const QStringList closed{"              FECHADAS", "PIZZA CALABRESA     2x45,00=   90,00",
                             "CERVEJA LATA 350ML   2x7,50=   15,00", sp + "------------", QString(30, ' ') + "105,00"};
    const QStringList total{"TOTAL GERAL" + QString(19, ' ') + "161,00", rule};
    EXPECT_EQ(orders::TabsReport(true, 7, "Caixa N. 0000007"), head + closed + open + total);

    // On the screen: the preview shows it; with the cash period closed the
    // cash report is refused before any prompt.
    support::MessageRecorder messages;
    TFormBalcao screen;
    QStringList shown;
    auto preview = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        shown = v->Lines();
        v->reject();
    });
    EXPECT_TRUE(screen.ClickCommand("dxBarLargeButton42"));
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(shown.mid(5), open);
    OpenCashNumber = 0;
    EXPECT_TRUE(screen.ClickCommand("dxBarLargeButton254"));
    EXPECT_EQ(messages.texts(), QStringList{"|         Caixa Fechado, Abrir primeiro o caixa      |"});
}

// The keyboard types into the focused field without taking the focus.
TEST_F(OrderRibbonTest, TheKeyboardTypesIntoTheFocusedField) {
    TFormBalcao screen;
    screen.show();
    ASSERT_TRUE(support::WaitActive(&screen));
    screen.Edit1->setFocus();
    screen.Edit1->clear();
    ASSERT_TRUE(screen.PressCommand("dxBarLargeButton268"));  // F3
    auto *keyboard = screen.findChild<orders::TouchKeyboard *>();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_TRUE(keyboard->testAttribute(Qt::WA_ShowWithoutActivating));
    QLineEdit field;  // a field of its own, to see every key as typed
    field.setParent(screen.Panel31);
    field.show();
    field.setFocus();
    bool entered = false;
    QObject::connect(&field, &QLineEdit::returnPressed, [&] { entered = true; });
    for (const char *key : {"1", "2", "Shift", "a", "ç", "ã", "Espaço", "o", "x", "Apagar"})
        keyboard->Key(QString::fromUtf8(key))->click();
    EXPECT_EQ(field.text(), QString::fromUtf8("12Açã o"));
    EXPECT_EQ(QApplication::focusWidget(), &field);
    keyboard->Key("Enter")->click();
    EXPECT_TRUE(entered);
    screen.PressCommand("dxBarLargeButton268");
    EXPECT_FALSE(keyboard->isVisible());
}

} // namespace
