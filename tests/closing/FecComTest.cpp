// "Fechar Comanda": the figures of a tab, the payment lines and what is
// missing or due back, the customer of the sale, leaving without paying, and
// the hand-over to the payment.
#include "catalog/UnitBusca.h"
#include "closing/PaymentFigures.h"
#include "closing/TabClosingCommands.h"
#include "closing/UnitFecCom.h"
#include "closing/UnitImgPix.h"
#include "closing/UnitRecDin.h"
#include "orders/UnitBalcao.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using support::OrderSeed;

namespace {

Money R(double v) { return Money::fromDouble(v); }

class FecComTest : public ::testing::Test {
protected:
    FecComTest() {
        OrderSeed::RestaurantWithTabs(db);  // 000005: 2 x 5,00 + 25,00, waiter 3
        OptionMaskA = 0;
        OptionMaskB = 0;
        CashDate = DateToStr(QDate::currentDate());
        OpenCashNumber = OrderSeed::kCashNumber;
        // Form 01 "DINHEIRO" and customer 1 "CONSUMIDOR" come with every database.
        const struct {
            int cd;
            const char *name, *bx;
        } forms[] = {{3, "CARTAO CREDITO", "S"}, {5, "FIADO", "N"}};
        int id = 10;
        for (const auto &f : forms)
            db.exec("insert into formapaga (id, cd, nome, bx, dav) values (?, ?, ?, ?, 'N')",
                    {id++, f.cd, QString(f.name), QString(f.bx)});
        db.exec("insert into clientes (id, codigo, nome, fidelidade) values (20, 57, 'MARIA DAS DORES DA SILVA', 0)");
        db.exec("insert into clientes (id, codigo, nome, bloqueio) values (21, 60, 'JOSE BLOQUEADO', 'S')");
    }

    // The window for the label, as F9 opens it.
    std::unique_ptr<TFormFecCom> Open(const QString &label) {
        SelectedCode = label;
        auto f = std::make_unique<TFormFecCom>();
        f->Edit2->setText("0");
        f->Label24->setText(label + " - ");
        f->Edit27->setText(label);
        EXPECT_TRUE(support::ShowActive(f.get()));
        return f;
    }
    // A payment line: the form code typed, then the amount and Enter.
    void AddLine(TFormFecCom *f, const QString &code, const QString &value) {
        f->Edit24->setText(code);
        f->Edit24Enter();
        f->Edit31->setText(value);
        QTest::keyClick(f->Edit31, Qt::Key_Return);
    }
    QStringList GridRows(TFormFecCom *f) {
        QStringList rows;
        for (int r = 0; r < f->DBGrid1->rowCount(); ++r)
            rows << f->DBGrid1->item(r, 0)->text() + "|" + f->DBGrid1->item(r, 1)->text() + "|" +
                        f->DBGrid1->item(r, 2)->text();
        return rows;
    }
    int Count(const char *table) { return db.scalar(QString("select count(*) from %1").arg(table)).toInt(); }
    void Charges(const QString &taxa, const QString &couver, int people, const QVariant &delivery) {
        db.exec("update cabmesa set taxa = ?, couver = ?, climesa = ?, delivery = ? where mesa = '000005'",
                {taxa, couver, people, delivery});
    }

    rules::SavedGlobals globals;
    TestDatabase db;
};

} // namespace

TEST(PaymentFigures, Arithmetic) {
    // The shares, the split and the balance, all in centavos.
    EXPECT_EQ(closing::PerPerson(R(52.50), 4), R(13.13));
    EXPECT_EQ(closing::PerPerson(R(10.00), 3), R(3.33));
    EXPECT_EQ(closing::PerPerson(R(-10.00), 0), R(-10.00));
    EXPECT_EQ(closing::LineAmount(0.333, R(10.00)), R(3.33));
    const closing::Balance exact = closing::Settle(R(35), R(35));
    EXPECT_FALSE(exact.change);
    EXPECT_EQ(exact.amount, Money());
    const closing::Balance over = closing::Settle(R(35), R(35.01));
    EXPECT_TRUE(over.change);
    EXPECT_EQ(over.amount, R(0.01));
    EXPECT_EQ(over.caption(), "Troco");

    const struct {
        QVariant stored;
        Money charged;
    } fees[] = {{QVariant(), Money()}, {0.0, Money()}, {0.01, Money()}, {1.0, Money()}, {7.5, R(7.50)},
                {0.02, R(0.02)}, {-3.0, Money()}};
    for (const auto &f : fees)
        EXPECT_EQ(closing::DeliveryFeeCharged(f.stored), f.charged) << f.stored.toString().toStdString();

    const struct {
        const char *key;
        const char *mode, *number, *caption, *flag;
    } tickets[] = {{"000005", "N", "", "000005", "S"},
                   {"00042SAV000123", "S", "00042", "AV000123", "S"},
                   {"00042NAV000123", "S", "00042", "AV000123", "N"},
                   {"AV000123", "N", "", "AV000123", "S"}};
    for (const auto &t : tickets) {
        const closing::TicketValues v = closing::TicketFromKey(t.key);
        EXPECT_EQ(v.mode + "|" + v.number + "|" + v.caption + "|" + v.flag,
                  QString("%1|%2|%3|%4").arg(t.mode, t.number, t.caption, t.flag));
    }

    EXPECT_EQ(closing::PaymentFormItem(3, "CARTAO DE CREDITO VISA"), "03 CARTAO DE CREDIT");
    EXPECT_EQ(closing::PaymentFormItem(105, "PIX"), "105 PIX");
    int code = 0;
    EXPECT_TRUE(closing::PaymentFormCode("105 PIX", &code));
    EXPECT_EQ(code, 10);
    EXPECT_FALSE(closing::PaymentFormCode("", &code));
    EXPECT_FALSE(closing::PaymentFormCode("X1 OUTRO", &code));

    closing::PaymentLines lines;
    lines.add({5, "FIADO", R(10), false});
    lines.add({1, "DINHEIRO", R(20), true});
    lines.add({5, "FIADO", R(0), false});
    lines.add({3, "CARTAO", R(5), true});
    QStringList order;
    for (const auto &l : lines.lines())
        order << QString::number(l.cod) + ":" + l.valor.text();
    EXPECT_EQ(order, QStringList({"1:20,00", "3:5,00", "5:10,00", "5:0,00"}));
    EXPECT_EQ(lines.paid(), R(35));
    EXPECT_TRUE(lines.hasReceivable());
    EXPECT_TRUE(lines.remove(2));
    EXPECT_FALSE(lines.hasReceivable());  // the remaining receivable line is 0,00
    EXPECT_FALSE(lines.remove(7));
}

TEST_F(FecComTest, FiguresOfTheTab) {
    // Items 35,00; the minimum, service, cover, delivery fee and an advance.
    const int tabId = db.scalar("select id from cabmesa where mesa = '000005'").toInt();
    OrderSeed::Advance(db, tabId, 30.00);
    struct Case {
        const char *title;
        const char *consumacao;  // null: no file
        QString taxa, couver;
        int people;
        QVariant delivery;
        QString subtotal, service, cover, fee, total, perPerson;
        bool feeShown;
    } const cases[] = {
        {"all charges", "50,00\r\n", "S", "S", 4, 7.5, "50,00", "5,00", "20,00", "7,50", "52,50", "13,13", true},
        {"items above the minimum", "20\r\n", "S", "S", 2, 1.0, "35,00", "3,50", "10,00", "0,00", "18,50", "9,25",
         false},
        {"no minimum file, charges waived", nullptr, "N", "N", 0, 0.01, "35,00", "0,00", "0,00", "0,00", "5,00",
         "5,00", false},
        {"minimum not a number", "muito\r\n", "S", "N", 3, QVariant(), "35,00", "3,50", "0,00", "0,00", "8,50",
         "2,83", false},
    };
    db.root().writeBytes("rizav/setup.INI", "Tx Servico\r\n10\r\n5,00\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QFile::remove(db.root().path() + "/rizav/Consumacao.INI");
        if (c.consumacao)
            db.root().writeBytes("rizav/Consumacao.INI", c.consumacao);
        Charges(c.taxa, c.couver, c.people, c.delivery);
        auto f = Open("000005");
        EXPECT_EQ(f->Label5->text(), QString("%1").arg(c.subtotal, 12));
        EXPECT_EQ(f->Label14->text().trimmed(), c.service);
        EXPECT_EQ(f->Edit28->text(), c.service);
        EXPECT_EQ(f->Label19->text().trimmed(), c.cover);
        EXPECT_EQ(f->Label37->text().trimmed(), c.fee);
        EXPECT_EQ(f->Label37->isVisible(), c.feeShown);
        EXPECT_EQ(f->Edit1->text(), "30,00");
        EXPECT_FALSE(f->Edit1->isEnabled());
        EXPECT_EQ(f->Label15->text().trimmed(), c.total);
        EXPECT_EQ(f->Label36->text().trimmed(), c.total);
        EXPECT_EQ(f->Label22->text().trimmed(), c.perPerson);
        EXPECT_EQ(f->Label7->text(), "Falta");
        EXPECT_EQ(f->Label8->text().trimmed(), c.total);
        EXPECT_EQ(f->Edit31->text(), c.total);
        EXPECT_EQ(f->Edit4->text(), QString::number(std::max(c.people, 1)));
        EXPECT_EQ(f->Label41->text(), "Dinheiro ");
    }
    // The notice replaces the caption when a minimum is set, whether or not it
    // raised the subtotal.
    db.root().writeBytes("rizav/Consumacao.INI", "50,00\r\n");
    Charges("S", "S", 4, 7.5);
    auto f = Open("000005");
    EXPECT_EQ(f->Label39->text(), "Consumacao Minima R$ 50,00 Comanda R$ 35,00  Vlr a Cobrar");
    EXPECT_EQ(f->TabSubtotal(), R(50));

    // Changing the service percentage moves the value and the total together;
    // the typed service value is what counts; the discount comes off.
    f->Edit3->setText("20");
    f->Edit3Exit();
    EXPECT_EQ(f->Label14->text().trimmed(), "10,00");
    EXPECT_EQ(f->Edit28->text(), "10,00");
    EXPECT_EQ(f->Label15->text().trimmed(), "57,50");  // 50 + 10 + 20 + 7,50 - 30
    f->Edit28->setText("4,5");
    f->Edit28Exit();
    EXPECT_EQ(f->Edit28->text(), "4,50");
    EXPECT_EQ(f->Label15->text().trimmed(), "52,00");
    f->Edit9->setText("2,00");
    f->Edit9Exit();
    EXPECT_EQ(f->Label15->text().trimmed(), "50,00");
    f->Edit9->setText("abc");
    f->Edit9Exit();
    EXPECT_EQ(f->Edit9->text(), "0");
    EXPECT_EQ(f->Label15->text().trimmed(), "52,00");
    // A service value that is not a number is told and changes nothing.
    support::MessageRecorder messages;
    f->Edit28->setText("x");
    f->Edit28Exit();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(f->Label15->text().trimmed(), "52,00");
    // Until it is a number again, the other fields leave the total alone.
    f->Edit5Exit();
    f->Edit9Exit();
    EXPECT_EQ(f->Label15->text().trimmed(), "52,00");
    f->Edit28->setText("6");
    f->Edit28Exit();
    EXPECT_EQ(f->Label15->text().trimmed(), "53,50");
}

TEST_F(FecComTest, FixedChargesOptionLocksTheServiceValueToo) {
    OptionMaskB = 32;
    auto f = Open("000005");
    for (QLineEdit *e : {f->Edit3, f->Edit4, f->Edit5, f->Edit28})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
}

TEST_F(FecComTest, PaymentLinesUntilNothingIsMissing) {
    auto f = Open("000005");  // 35,00, no charges
    ASSERT_EQ(f->ComboBox1->count(), 3);
    EXPECT_EQ(f->ComboBox1->itemText(1), "03 CARTAO CREDITO");
    EXPECT_EQ(f->Edit24->text(), "01");

    struct Step {
        const char *code, *value;
        const char *caption, *amount;
        bool green;
    } const steps[] = {
        {"3", "20", "Falta", "15,00", false},
        {"1", "15,00", "Falta", "0,00", false},
        {"01", "0,01", "Troco", "0,01", true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.value);
        AddLine(f.get(), s.code, s.value);
        EXPECT_EQ(f->Label7->text(), s.caption);
        EXPECT_EQ(f->Label8->text().trimmed(), s.amount);
        const QColor colour = f->Label8->palette().color(QPalette::WindowText);
        EXPECT_EQ(colour, s.green ? QColor(0, 128, 0) : QColor(255, 0, 0));
        EXPECT_EQ(f->Edit31->text(), "");
        EXPECT_EQ(f->Label41->text(), "Forma de Pagamento ");
        EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
    }
    EXPECT_EQ(GridRows(f.get()), QStringList({"1|DINHEIRO|15,00", "1|DINHEIRO|0,01", "3|CARTAO CREDITO|20,00"}));

    // A click in "Ação": "Não" keeps the line, "Sim" removes it.
    {
        support::MessageRecorder no([](const QString &) { return false; });
        f->DBGrid1CellClick(1, 3);
        EXPECT_EQ(no.texts(), QStringList{"Deseja excluir este registro?"});
        EXPECT_EQ(f->Lines().size(), 3);
    }
    {
        support::MessageRecorder yes;
        f->DBGrid1CellClick(1, 2);  // not the "Ação" column: nothing
        f->DBGrid1CellClick(1, 3);
        EXPECT_EQ(yes.texts(), QStringList{"Deseja excluir este registro?"});
    }
    EXPECT_EQ(GridRows(f.get()), QStringList({"1|DINHEIRO|15,00", "3|CARTAO CREDITO|20,00"}));
    EXPECT_EQ(f->Label7->text(), "Falta");
    EXPECT_EQ(f->Label8->text().trimmed(), "0,00");

    // Refusals add nothing.
    support::MessageRecorder messages;
    AddLine(f.get(), "1", "dez");
    f->Edit24->setText("7");
    f->Edit24Exit();
    f->Edit24->setText("X");
    f->Edit24Enter();
    EXPECT_EQ(messages.texts(), QStringList({" Valor informado incorreto ... ", "Forma de pagamento não encontrada.",
                                             "Forma de pagamento não encontrada."}));
    EXPECT_EQ(f->Lines().size(), 2);
}

// "Cod" and the form list name the same form after each line: both go back
// to the first form. A form picked in the list leaves "Cod" as typed; the
// line takes the list's form.
TEST_F(FecComTest, CodeAndFormListAgree) {
    auto f = Open("000005");  // 35,00
    support::MessageRecorder messages;
    for (const char *code : {"3", "03"}) {
        SCOPED_TRACE(code);
        AddLine(f.get(), code, "10");
        EXPECT_EQ(f->ComboBox1->currentText(), "01 DINHEIRO");
        EXPECT_EQ(f->Edit24->text(), "01");
        EXPECT_EQ(f->focusWidget(), f->Edit24);
    }
    f->ComboBox1->setFocus();
    QTest::keyClick(f->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(f->ComboBox1->currentText(), "03 CARTAO CREDITO");
    EXPECT_EQ(f->Edit24->text(), "01");
    QTest::keyClick(f->ComboBox1, Qt::Key_Return);
    ASSERT_EQ(f->focusWidget(), f->Edit31);
    f->Edit31->setText("5");
    QTest::keyClick(f->Edit31, Qt::Key_Return);
    EXPECT_EQ(GridRows(f.get()), QStringList({"3|CARTAO CREDITO|10,00", "3|CARTAO CREDITO|10,00",
                                              "3|CARTAO CREDITO|5,00"}));
    EXPECT_EQ(f->Edit24->text(), "01");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

// "Cod" and the customer field left for another field: Tab goes on to
// "Valor Recebido" and "Vencimento" as the cashier works down the window; a
// click stays where it was made, and what is typed next lands there (a
// discount typed is the discount, no due date or amount received moves).
TEST_F(FecComTest, CodeAndCustomerLeftByAClickKeepTheCursorWhereItWasMade) {
    using F = QLineEdit *TFormFecCom::*;
    const struct {
        const char *what;
        F left;
        const char *held;  // in the field as it is left
        F clicked;         // null: left by Tab
        F reached;
    } cases[] = {
        {"Cod, Tab", &TFormFecCom::Edit24, "3", nullptr, &TFormFecCom::Edit31},
        {"Cod, a click on the discount", &TFormFecCom::Edit24, "3", &TFormFecCom::Edit9, &TFormFecCom::Edit9},
        {"customer, Tab", &TFormFecCom::Edit12, "57", nullptr, &TFormFecCom::MaskEdit2},
        {"customer, a click on the discount", &TFormFecCom::Edit12, "57", &TFormFecCom::Edit9,
         &TFormFecCom::Edit9},
    };
    support::MessageRecorder messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto f = Open("000005");  // 35,00
        const QString due = f->MaskEdit2->text();
        QLineEdit *left = f.get()->*c.left;
        if (!left->hasFocus())
            support::Click(left);
        ASSERT_TRUE(left->hasFocus());
        left->setText(QLatin1String(c.held));
        if (c.clicked)
            support::Click(f.get()->*c.clicked);
        else
            support::PressKey(left, Qt::Key_Tab);
        QLineEdit *reached = f.get()->*c.reached;
        ASSERT_TRUE(support::Answered([&] { return !left->hasFocus(); }, "the field left"));
        EXPECT_EQ(f->focusWidget(), reached);
        if (reached != f->Edit9 || !reached->hasFocus())
            continue;
        // The discount typed where the click put the cursor, and left.
        support::PressKey(reached, Qt::Key_A, Qt::ControlModifier);
        support::PressKey(reached, Qt::Key_2);
        support::PressKey(reached, Qt::Key_Tab);
        ASSERT_TRUE(support::Answered([&] { return !reached->hasFocus(); }, "the discount left"));
        EXPECT_EQ(f->Edit9->text(), "2");
        EXPECT_EQ(f->Label15->text().trimmed(), "33,00");
        EXPECT_EQ(f->MaskEdit2->text(), due);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
}

TEST_F(FecComTest, WalkInCustomerCannotBuyOnCredit) {
    auto f = Open("000005");
    EXPECT_EQ(f->Edit12->text(), "1");
    EXPECT_EQ(f->Label34->text(), "CONSUMIDOR");
    {
        support::MessageRecorder messages;
        AddLine(f.get(), "5", "35,00");
        EXPECT_EQ(messages.texts(), QStringList{" Forma de pagamento nao permitido para consumidor  "});
        EXPECT_TRUE(f->Lines().isEmpty());
    }
    // A code that is no customer leaves the sale with the walk-in customer.
    {
        support::MessageRecorder messages;
        f->Edit12->setText("99");
        f->Edit12Exit();
        EXPECT_EQ(messages.texts(), QStringList{"    Cliente Não Localizado..       |"});
        EXPECT_EQ(f->CustomerCode(), "1");
        EXPECT_EQ(f->Label34->text(), "CONSUMIDOR");
    }
    // A blocked customer is a warning only.
    {
        support::MessageRecorder messages;
        f->Edit12->setText("60");
        f->Edit12Exit();
        EXPECT_EQ(messages.texts(), QStringList{"  Cliente Bloqueado para Venda Fiado   "});
        EXPECT_EQ(f->CustomerCode(), "60");
    }
    support::MessageRecorder none;
    f->Edit12->setText("57");
    f->Edit12Exit();
    EXPECT_EQ(f->CustomerCode(), "57");
    EXPECT_EQ(f->Label34->text(), "MARIA DAS DORES");
    AddLine(f.get(), "5", "35,00");
    EXPECT_EQ(none.texts(), QStringList{});
    ASSERT_EQ(f->Lines().size(), 1);
    EXPECT_FALSE(f->Lines().at(0).settled);
    const closing::TabPaymentInput in = f->PaymentInput();
    EXPECT_EQ(in.customerCode, "57");
    EXPECT_EQ(in.customerName, "MARIA DAS DORES");
}

TEST_F(FecComTest, TabCustomerAndTheSearch) {
    // A tab with its customer opens on that customer, code and name together.
    db.exec("update cabmesa set cliente = 57 where mesa = '000012'");
    {
        auto f = Open("000012");
        EXPECT_EQ(f->Edit12->text(), "57");
        EXPECT_EQ(f->Label34->text(), "MARIA DAS DORES DA S");
    }
    // The search makes the chosen customer the tab's and the sale's.
    auto f = Open("000005");
    auto chosen = support::WhenShown<TFormBusca>([](TFormBusca *b) {
        QTest::keyClicks(b->Edit1, "MARIA");
        QTest::keyClick(b->DBGrid1, Qt::Key_Return);
    });
    f->SpeedButton1Click();
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(db.scalar("select cliente from cabmesa where mesa = '000005'").toInt(), 57);
    EXPECT_EQ(f->Edit12->text(), "57");
    EXPECT_EQ(f->Label34->text(), "MARIA DAS DORES");
    EXPECT_EQ(f->CustomerCode(), "57");
    // Closing the search without a choice changes nothing.
    auto closed = support::WhenShown<TFormBusca>([](TFormBusca *b) { b->SpeedButton1Click(); });
    f->SpeedButton1Click();
    EXPECT_TRUE(closed->handled);
    EXPECT_EQ(f->CustomerCode(), "57");
    EXPECT_EQ(db.scalar("select cliente from cabmesa where mesa = '000005'").toInt(), 57);
}

TEST_F(FecComTest, LeavingWithoutPayingWritesNothingButTheAdvances) {
    const int tabId = db.scalar("select id from cabmesa where mesa = '000005'").toInt();
    OrderSeed::Advance(db, tabId, 12.50);
    OrderSeed::Advance(db, tabId, 7.50);
    auto f = Open("000005");
    AddLine(f.get(), "1", "15,00");
    QTest::keyClick(f.get(), Qt::Key_F3);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(db.scalar("select valor from cabmesa where mesa = '000005'").toDouble(), 20.0);
    EXPECT_EQ(Count("mesa where mesa = '000005'"), 2);
    for (const char *table : {"fatura", "recarq", "servico", "estfic"})
        EXPECT_EQ(Count(table), 0) << table;
}

TEST_F(FecComTest, PayingHandsTheWindowOverAndCloses) {
    db.root().writeBytes("rizav/setup.INI", "Tx Servico\r\n10\r\n0\r\n\r\n\r\n\r\nN\r\n");
    db.exec("update cabmesa set taxa = 'S' where mesa = '000005'");
    auto f = Open("000005");  // 35,00 + 3,50 service
    EXPECT_EQ(f->Label15->text().trimmed(), "38,50");
    AddLine(f.get(), "3", "20,00");

    // Something missing: told, the amount proposed, the window and its line stay.
    {
        support::MessageRecorder messages;
        QTest::keyClick(f.get(), Qt::Key_F11);
        EXPECT_EQ(messages.texts(), QStringList{"  Faltando pagamento...   "});
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Edit31->text(), "18,50");
        EXPECT_EQ(f->Lines().size(), 1);
        EXPECT_TRUE(f->BitBtn3->isEnabled());
        EXPECT_EQ(Count("fatura"), 0);
    }
    // An item added at another workstation since the window read the tab.
    const int added = OrderSeed::Line(db, "000005", "12", "AGUA MINERAL", 1, 3.00, 5);
    AddLine(f.get(), "1", "20,00");
    {
        support::MessageRecorder messages;
        f->BitBtn3Click();
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Lines().size(), 2);
        for (const char *table : {"fatura", "recarq", "servico", "estfic"})
            EXPECT_EQ(Count(table), 0) << table;
        EXPECT_EQ(Count("mesa where mesa = '000005'"), 3);
    }
    db.exec("delete from mesa where id = ?", {added});

    // Paid: the sale is written, the tab is gone, the window closes.
    support::MessageRecorder messages;
    f->BitBtn3Click();
    EXPECT_EQ(messages.texts(), QStringList{});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_GT(f->Sale().number, 0);
    EXPECT_EQ(db.scalar("select count(*) from fatura where nota = ?", {f->Sale().number}).toInt(), 1);
    EXPECT_EQ(db.scalar("select sum(valor) from recarq where nfiscal = ?", {f->Sale().number}).toDouble(), 38.50);
    EXPECT_EQ(Count("cabmesa where mesa = '000005'"), 0);
    EXPECT_EQ(Count("mesa where mesa = '000005'"), 0);
}

namespace {
class FecComF9 : public rules::ScreenTest {};
} // namespace

TEST_F(FecComF9, F9OpensThePaymentWindowForTheTab) {
    OrderSeed::RestaurantWithTabs(db);
    db.exec("insert into clientes (id, codigo, nome) values (20, 57, 'MARIA DAS DORES DA SILVA')");
    db.exec("update cabmesa set cliente = 57 where mesa = '000012'");
    LoginRights = 32;
    closing::ShowPaymentWindow = closing::ShowFecCom;
    Open();
    form->Edit1->setText("000012");
    auto charges = support::WhenShown<TFormRecDin>([](TFormRecDin *f) { f->BitBtn14Click(); });
    QString caption, label, key;
    auto payment = support::WhenShown<TFormFecCom>([&](TFormFecCom *f) {
        caption = f->Label24->text();
        label = f->Edit27->text();
        key = f->TabKey();
        f->BitBtn1Click();
    });
    form->BitBtn11Click();
    EXPECT_TRUE(charges->handled);
    EXPECT_TRUE(payment->handled);
    EXPECT_EQ(caption, "000012 - MARIA DAS DORES");
    EXPECT_EQ(label, "000012");
    EXPECT_EQ(key, "000012");
    EXPECT_EQ(db.scalar("select count(*) from cabmesa where mesa = '000012'").toInt(), 1);
}

TEST_F(FecComTest, PixPictureShownAndReloadedAfterItsWindow) {
    {
        auto f = Open("000005");
        EXPECT_TRUE(f->Image1->pixmap().isNull());
    }
    QDir().mkpath(db.root().path() + "/rizav/imagens");
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(db.root().path() + "/rizav/imagens/pix.jpg", "JPG"));
    auto f = Open("000005");
    EXPECT_FALSE(f->Image1->pixmap().isNull());

    // "Carregar imagem do PIX" opens the picture window; the picture is read
    // again when it closes (here the file is gone meanwhile).
    auto shown = support::WhenShown<TFormImgPix>([&](TFormImgPix *w) {
        QFile::remove(db.root().path() + "/rizav/imagens/pix.jpg");
        w->BitBtn2->click();
    });
    f->SpeedButton4Click();
    EXPECT_TRUE(shown->handled);
    EXPECT_TRUE(f->Image1->pixmap().isNull());
}

TEST_F(FecComTest, ReceiptAfterTheSaleAndAgainWhenItFailed) {
    // Receipts on, to the port of portas.INI line 1, whose folder is missing
    // at first.
    db.root().writeBytes("rizav/setup.INI",
                         "Tx Servico\r\n0\r\n0\r\n\r\n\r\n\r\nS\r\n\r\n\r\n0\r\n\r\n\r\n\r\n\r\n\r\nInforma porta\r\n");
    const QString port = db.root().path() + "/porta/lpt1";
    db.root().writeBytes("rizav/portas.INI", ("LPT1\r\n" + port + "\r\n").toUtf8());
    auto f = Open("000005");
    AddLine(f.get(), "1", "50,00");
    int asked = 0;
    support::MessageRecorder messages([&](const QString &) {
        // The sale is there before the cashier is asked to print again.
        EXPECT_EQ(Count("fatura"), 1);
        if (++asked == 2)
            QDir().mkpath(db.root().path() + "/porta");
        return true;
    });
    f->BitBtn3Click();
    EXPECT_EQ(asked, 2);
    for (const QString &text : messages.texts())
        EXPECT_TRUE(text.endsWith("Imprimir o recibo novamente?")) << text.toStdString();
    EXPECT_FALSE(f->isVisible());
    QFile printed(port);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.contains("FECHAMENTO DA CONTA"));
    EXPECT_TRUE(bytes.contains("Troco"));
    EXPECT_TRUE(bytes.contains("Cupom:" + f->Sale().s6.toLatin1()));
    EXPECT_TRUE(bytes.endsWith("\x1b" "vd\r\n")) << bytes.right(10).toHex().toStdString();
    EXPECT_EQ(Count("fatura"), 1);
}

// The customer's CPF, asked as the tab is paid (a question in a window of
// Qt's own), keeps what the database holds of a paste: copied from a chat
// program it goes in without the invisible marks around it and reaches
// the receipt; the ESC pasted after it is left out and never reaches the
// printer.
TEST_F(FecComTest, TheCpfAskedKeepsWhatAPasteHolds) {
    db.root().writeBytes("rizav/setup.INI",
                         "Tx Servico\r\n0\r\n0\r\n\r\n\r\n\r\nS\r\n\r\n\r\n0\r\n\r\n\r\n\r\n\r\n\r\nInforma porta\r\n");
    const QString port = db.root().path() + "/lpt1";
    db.root().writeBytes("rizav/portas.INI", ("LPT1\r\n" + port + "\r\n").toUtf8());
    OptionMaskA = 1024;  // " Solicitar CPF na impressao da  nota"
    auto f = Open("000005");
    AddLine(f.get(), "1", "50,00");
    QString typed;
    auto question = support::WhenShown<QInputDialog>([&](QInputDialog *box) {
        auto *field = box->findChild<QLineEdit *>();
        ASSERT_TRUE(field);
        QApplication::clipboard()->setText(QStringLiteral("\u202A123.456.789-09\u202C\x1b"));
        support::PressKey(field, Qt::Key_V, Qt::ControlModifier);
        typed = field->text();
        box->accept();
    });
    support::MessageRecorder messages([](const QString &) { return false; });
    f->BitBtn3Click();
    EXPECT_TRUE(question->handled);
    EXPECT_EQ(typed, "123.456.789-09");
    EXPECT_FALSE(f->isVisible());
    QFile printed(port);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.contains("\r\nCPF.:123.456.789-09\r\n")) << bytes.toStdString();
    EXPECT_EQ(bytes.count('\x1b'), 1);  // the drawer's pulse alone
}

// The figures the payment window opens with: the minimum consumption raises
// the subtotal only when above the items, the service is rounded to the
// cent, the cover counts at least one person, and the advances come off.
TEST(PaymentFigures, TheOpeningFigures) {
    const struct {
        const char *what;
        double items, minimum, service;
        int people;
        double cover, delivery, advances;
        double subtotal, topUp, serviceValue, coverValue, total;
    } cases[] = {
        {"plain", 50, 0, 10, 2, 3, 0, 0, 50, 0, 5, 6, 61},
        {"minimum equal to the items", 50, 50, 10, 1, 0, 0, 0, 50, 0, 5, 0, 55},
        {"minimum above the items", 50, 60, 10, 1, 0, 0, 0, 60, 10, 6, 0, 66},
        {"minimum below the items", 50, 40, 0, 1, 0, 0, 0, 50, 0, 0, 0, 50},
        {"service rounded up", 50.05, 0, 10, 1, 0, 0, 0, 50.05, 0, 5.01, 0, 55.06},
        {"service rounded down", 50.04, 0, 10, 1, 0, 0, 0, 50.04, 0, 5.00, 0, 55.04},
        {"nobody counts as one", 20, 0, 0, 0, 4, 0, 0, 20, 0, 0, 4, 24},
        {"delivery and advances", 30, 0, 0, 1, 0, 7.5, 10, 30, 0, 0, 0, 27.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        closing::TabCharges in;
        in.items = R(c.items);
        in.minimum = R(c.minimum);
        in.servicePercent = c.service;
        in.people = c.people;
        in.coverPerPerson = R(c.cover);
        in.deliveryFee = R(c.delivery);
        in.advances = R(c.advances);
        const closing::OpeningFigures f = closing::ComputeOpening(in);
        EXPECT_EQ(f.subtotal, R(c.subtotal));
        EXPECT_EQ(f.topUp, R(c.topUp));
        EXPECT_EQ(f.service, R(c.serviceValue));
        EXPECT_EQ(f.cover, R(c.coverValue));
        EXPECT_EQ(f.total, R(c.total));
    }
    // Per person, rounded half away from zero both ways.
    EXPECT_EQ(closing::PerPerson(R(10.01), 3), R(3.34));
    EXPECT_EQ(closing::PerPerson(R(-10.01), 3), R(-3.34));
    // A stored delivery value that is no money figure charges nothing.
    for (const QVariant &v : {QVariant(std::numeric_limits<double>::quiet_NaN()),
                              QVariant(std::numeric_limits<double>::infinity()), QVariant(-9.22e15),
                              QVariant(7891234567890.0)})
        EXPECT_EQ(closing::DeliveryFeeCharged(v), Money()) << v.toDouble();
}

// Amounts beyond what a payment can be (a barcode read into the field) are
// refused as amounts; service, discount and cover typed that large go back
// to a figure and never reach the total.
TEST_F(FecComTest, FiguresTooLargeForMoneyAreRefused) {
    auto f = Open("000005");  // 35,00, no charges
    support::MessageRecorder messages;
    AddLine(f.get(), "1", "7891234567890");
    AddLine(f.get(), "1", "1E300");
    EXPECT_EQ(messages.texts(), QStringList({" Valor informado incorreto ... ", " Valor informado incorreto ... "}));
    EXPECT_TRUE(f->Lines().isEmpty());
    EXPECT_EQ(Count("fatura"), 0);
    // The discount typed as a barcode leaves the total as it was.
    f->Edit9->setText("7891234567890");
    f->Edit9Exit();
    EXPECT_EQ(f->Edit9->text(), "0");
    EXPECT_EQ(f->Label15->text().trimmed(), "35,00");
    AddLine(f.get(), "1", "35,00");
    EXPECT_EQ(f->Label7->text(), "Falta");
    EXPECT_EQ(f->Label8->text().trimmed(), "0,00");
}
