// The quick-sale payment screen driven as the cashier does: the desk's
// order with its fee line, F3 pressed while a lowered amount is still being
// typed, the cash form below the change, then the sale and its receipt
// through a port file; the delivery note with long names, observations and
// complements through a port file, and the payment form and change it leaves
// on the order; the desk's F6 and F7 opening the screen on its order.
#include "delivery/DeliveryStore.h"
#include "delivery/QuickSale.h"
#include "delivery/QuickSaleReceipt.h"
#include "delivery/UnitPedDelivery.h"
#include "delivery/UnitVenRapida.h"
#include "delivery/UnitVenRapidaPre.h"
#include "delivery/UnitVerCliente.h"
#include "reports/CashClosing.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/OtherStation.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>

using support::MessageRecorder;
using support::OrderSeed;

namespace {

const QByteArray kDrawer("\x1B\x76\x8C\r\n", 5);
// 80 characters.
const QString kLongName = QStringLiteral("PIZZA GIGANTE QUATRO QUEIJOS COM BORDA RECHEADA DE CATUPIRY E CHEDDAR E OREGANO");

QString B(int n) { return QString(n, QLatin1Char(' ')); }

QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

class QuickSaleWindowTest : public ::testing::Test {
protected:
    QuickSaleWindowTest() : company_{CompanyName, CompanyAddress, CompanyCity, CompanyState, CompanyCnpj},
                            terminal_(TerminalNumber) {
        OrderSeed::Restaurant(db);
        db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 3, 'CARTAO', 0, "
                "'S', 'N')");
        db.exec("insert into formapaga (id, cd, nome, valor, bx, dav) values (gen_id(formapaga, 1), 5, 'PRAZO', 0, "
                "'N', 'N')");
        db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, fax, ref, obs) values "
                "(gen_id(cliente, 1), 33334444, 'ANA MARIA', 'RUA B, 10', 'CENTRO', 'SAO PAULO', 'SP', '3333-4444', "
                "'PERTO DA PRACA', 'INTERFONE 12')");
        db.exec("insert into entrega (id, bairro, taxa) values (1, 'CENTRO', 5)");
        db.exec("insert into delivere (id, codigo, fone, cliente, valor, motoboy, entrega) values "
                "(12, 33334444, '33334444', 'ANA MARIA', 47.5, 3, 1)");
        Item(101, "000012", "PIZZA GRANDE", 2, 16.25, "SEM CEBOLA", "2");
        Item(102, "10", "REFRIGERANTE LATA", 2, 5, "", "5");
        CompanyName = "PIZZARIA BOA";
        CompanyAddress = "RUA DAS FLORES, 100";
        CompanyCity = "SAO PAULO";
        CompanyState = "SP";
        CompanyCnpj = "12.345.678/0001-90";
        TerminalNumber = "02";
        OperatorName = "MARIA";
        QStringList setup(20);
        setup[12] = "Informa porta";
        setup[14] = port();
        db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    }
    ~QuickSaleWindowTest() override {
        CompanyName = company_[0];
        CompanyAddress = company_[1];
        CompanyCity = company_[2];
        CompanyState = company_[3];
        CompanyCnpj = company_[4];
        TerminalNumber = terminal_;
    }

    void Item(int id, const QString &code, const QString &name, double quant, double price, const QString &obs,
              const QString &printer) {
        db.exec("insert into deliitem (id, pedido, codigo, nome, obs, quant, valor, impressora) values "
                "(?, '12', ?, ?, ?, ?, ?, ?)",
                {id, code, name, obs, quant, price, printer});
    }
    QString port() const { return out.filePath("impressora.prn"); }
    QByteArray Printed() const {
        QFile f(port());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The order as the desk hands it over: the district's fee of 5,00 and
    // courier 3 on the fee line.
    delivery::QuickSaleOrder Order() {
        delivery::DeskOrder o;
        o.id = 12;
        o.fone = "33334444";
        o.cliente = "ANA MARIA";
        o.motoboy = 3;
        o.entrega = 1;
        o.taxa = Money::fromCents(500);
        return delivery::ReadDeskOrder(db.conn(), o, "JOAO MOTO");
    }
    static void Type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    support::SavedGlobals globals;
    TestDatabase db;
    QTemporaryDir out;
    QString company_[5];
    QString terminal_;
};

TEST_F(QuickSaleWindowTest, F3ChecksTheFieldsAsTypedThenInvoicesAndPrintsTheReceipt) {
    MessageRecorder messages;
    TFormVenRapida w;
    w.SetOrder(Order());
    ASSERT_TRUE(support::ShowActive(&w));
    EXPECT_EQ(w.windowTitle(), "Venda Rapida");
    // The fee line is taken out of the order.
    EXPECT_EQ(w.Label4->text(), "42,50");
    EXPECT_EQ(w.Edit14->text(), "5,00");
    EXPECT_EQ(w.Label7->text(), "47,50");
    EXPECT_EQ(w.EditRow[0]->text(), "47,50");
    EXPECT_EQ(w.Lines().size(), 2);
    EXPECT_EQ(w.Fee().courier, "3");
    EXPECT_EQ(w.RowLabel[0]->text(), "   01S - DINHEIRO");
    EXPECT_EQ(w.RowLabel[2]->text(), "   05N - PRAZO");
    EXPECT_TRUE(w.EditRow[2]->isVisible());
    EXPECT_FALSE(w.EditRow[3]->isVisible());

    // A lowered amount still in its field when F3 is pressed.
    Type(w.EditRow[0], "40");
    QTest::keyClick(w.EditRow[0], Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"Faltando informar valores"});
    EXPECT_EQ(w.Panel4->text(), "   FALTA");
    EXPECT_EQ(w.Label5->text(), "7,50");

    // 2,00 in cash and 50,00 by card: 4,50 of change the cash cannot give.
    messages.seen.clear();
    Type(w.EditRow[0], "2");
    Type(w.EditRow[1], "50");
    QTest::keyClick(w.EditRow[1], Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"Valor informado para Dinheiro inferior ao troco"});
    EXPECT_EQ(w.Label5->text(), "4,50");
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 0);

    messages.seen.clear();
    Type(w.EditRow[1], "0");
    Type(w.Edit13, "sem troco");
    Type(w.EditRow[0], "50");
    QTest::keyClick(w.EditRow[0], Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Imprimir cupom?"});
    EXPECT_FALSE(w.isVisible());
    const delivery::QuickSaleResult &sale = w.Sale();
    ASSERT_NE(sale.number, 0);
    // A short notice says the sale was invoiced; it waits for nothing.
    QStringList notes;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *note = qobject_cast<QLabel *>(top); note && note->objectName() == "NotaBreve" && note->isVisible())
            notes << note->text();
    EXPECT_EQ(notes, QStringList{QStringLiteral("Venda %1 faturada.").arg(sale.number)});
    EXPECT_EQ(db.scalar("select valor from recarq").toDouble(), 47.5);
    // Off the desk; with its courier it waits for the courier's settlement.
    EXPECT_EQ(db.scalar("select count(*) from delivere where fone is not null").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from delivere where fone is null").toInt(), 1);

    const QString n5 = QStringLiteral("%1").arg(sale.number, 5, 10, QChar('0'));
    const QStringList receipt = {
        B(14) + "PIZZARIA BOA",
        B(10) + "RUA DAS FLORES, 100",
        B(13) + "SAO PAULO  SP",
        B(8) + "CNPJ 12.345.678/0001-90",
        "Codigo :33334444",
        "Cliente:ANA MARIA",
        "Enderec:RUA B, 10",
        "Bairro :CENTRO",
        "Cidade :SAO PAULO - SP",
        "Fone   :",
        "Term:  2 Cx:07 Num:" + n5,
        sale.now.toString("dd/MM/yy") + " - " + sale.now.toString("hh:mm:ss"),
        "Observacao:",
        "SEM TROCO",
        QString(39, '='),
        "Descricao",
        " Qtdes         Valor           Total",
        QString(39, '='),
        "000012 PIZZA GRANDE",
        B(8) + "2,0x " + B(6) + "16,25= " + B(7) + "32,50",
        "10 REFRIGERANTE LATA",
        B(8) + "2,0x " + B(7) + "5,00= " + B(7) + "10,00",
        QString(39, '-'),
        "Total" + B(21) + B(7) + "42,50",
        "Itens.:4",
        "TAXA DE ENTREGA" + B(11) + B(8) + "5,00",
        "   01S - DINHEIRO" + B(9) + B(7) + "50,00",
        "TROCO" + B(21) + B(8) + "2,50",
        "Op.: MARIA",
        QString(39, '-'),
        QString(39, '-'),
    };
    EXPECT_EQ(QString::fromLatin1(Printed()), QString::fromLatin1(Crlf(receipt) + kDrawer));
}

// An amount typed as text is refused at F3 naming its field, which keeps the
// text and gets the cursor: never taken as 0,00, nothing invoiced.
TEST_F(QuickSaleWindowTest, AmountsTypedAsTextAreRefusedNamingTheirField) {
    MessageRecorder messages;
    TFormVenRapida w;
    w.SetOrder(Order());
    ASSERT_TRUE(support::ShowActive(&w));
    const QString range = ": informe um valor de 0,00 a 99999999,99.";
    const struct {
        const char *typed;
        int row;  // -1: the fee
        QString refusal;
    } cases[] = {
        {"abc", -1, "Taxa de entrega inválida" + range},
        {"nan", -1, "Taxa de entrega inválida" + range},
        {"5\x01", -1, "Taxa de entrega inválida" + range},
        {"abc", 0, "Valor em DINHEIRO inválido" + range},
        {"\x1b", 1, "Valor em CARTAO inválido" + range},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit *field = c.row < 0 ? w.Edit14 : w.EditRow[c.row];
        const QString before = field->text();
        field->setFocus();
        field->setText(QString::fromLatin1(c.typed));
        messages.seen.clear();
        QTest::keyClick(field, Qt::Key_F3);
        EXPECT_EQ(messages.texts(), QStringList{c.refusal});
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(w.focusWidget(), field);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 0);
        field->setText(before);
    }
}

// The discount opens only for a user who authorises in the prompt and holds
// the products register right; the logged-in user's own rights do not count.
TEST_F(QuickSaleWindowTest, DiscountBehindTheSupervisorPromptThenNoReceipt) {
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 1);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 65534);
    LoginRights = CurrentRights = 65535;
    const auto authorise = [](const QString &name) {
        return support::WhenShown<TFormAcessos>([name](TFormAcessos *f) {
            f->EditNome->setText(name);
            f->EditSenha->setText(name == "GERENTE" ? "ger" : "cx");
            f->SpeedButton1Click();
        });
    };
    MessageRecorder messages([](const QString &) { return false; });
    TFormVenRapida w;
    w.SetOrder(Order());
    ASSERT_TRUE(support::ShowActive(&w));

    // A user without the right: nothing opens, row 1 takes the focus.
    auto refused = authorise("CAIXA");
    QTest::keyClick(w.EditRow[0], Qt::Key_F4);
    EXPECT_TRUE(refused->handled);
    EXPECT_FALSE(w.Edit12->isEnabled());

    // F5: 10 % of the items, the fee not discounted; row 1 follows.
    auto allowed = authorise("GERENTE");
    QTest::keyClick(w.EditRow[0], Qt::Key_F5);
    ASSERT_TRUE(allowed->handled);
    ASSERT_TRUE(w.Edit1->isEnabled());
    // The prompt gone, the window has the keyboard again, on the percentage.
    ASSERT_TRUE(support::WaitGivenBack(&w));
    ASSERT_TRUE(w.Edit1->hasFocus());
    QTest::keyClicks(w.Edit1, "10");
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(w.Edit12->text(), "4,25");
    QTest::keyClick(w.Edit12, Qt::Key_Return);
    EXPECT_FALSE(w.Edit12->isEnabled());
    EXPECT_EQ(w.EditRow[0]->text(), "43,25");
    EXPECT_EQ(w.Panel4->text(), "   TROCO");
    EXPECT_EQ(w.Label5->text(), "0,00");

    // No receipt: the sale is written and the order leaves the desk all the same.
    QTest::keyClick(w.EditRow[0], Qt::Key_F3);
    EXPECT_EQ(messages.texts().last(), "Deseja Imprimir cupom?");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(db.scalar("select historico || '|' || valor from desploja").toString(),
              "Desconto Cupom" + w.Sale().s6 + "|4.25");
    EXPECT_EQ(db.scalar("select sum(valor) from recarq").toDouble(), 43.25);
    EXPECT_EQ(db.scalar("select count(*) from delivere where fone is not null").toInt(), 0);
    EXPECT_TRUE(Printed().isEmpty());
}

TEST_F(QuickSaleWindowTest, ReceiptOfAReceivableEndsWithTheSignatureLineAndDiscount) {
    delivery::QuickReceiptData d;
    d.customer.nome = "ANA MARIA";
    d.terminal = 1;
    d.cash = 7;
    d.number = 42;
    d.now = QDateTime(QDate(2026, 12, 11), QTime(14, 3, 5));
    d.lines = {{"DEV#10", "REFRIGERANTE LATA", 1, Money::fromCents(500)}};
    d.discount = Money::fromCents(100);
    d.payments = {{"   05N - PRAZO", Money::fromCents(400)}};
    d.receivable = true;
    d.operatorName = "MARIA";
    const QStringList lines = delivery::ComposeQuickSaleReceipt(d);
    EXPECT_EQ(lines.mid(4, 8), QStringList({"Codigo :0000", "Cliente:ANA MARIA", "Enderec:", "Bairro :",
                                            "Cidade : - ", "Fone   :", "Term:  1 Cx:07 Num:00042",
                                            "11/12/26 - 14:03:05"}));
    EXPECT_EQ(lines.mid(16),
              QStringList({"*** Devolução de Mercadoria ***", "DEV#10 REFRIGERANTE LATA",
                           B(8) + "1,0x " + B(7) + "5,00= " + B(8) + "5,00", QString(39, '-'),
                           "Total" + B(21) + B(8) + "5,00", "Itens.:1", "DESCONTO" + B(18) + B(8) + "1,00",
                           "   05N - PRAZO" + B(12) + B(8) + "4,00", "", "", QString(31, '-'), "ANA MARIA", "",
                           "Op.: MARIA", QString(39, '-'), QString(39, '-')}));
}

TEST_F(QuickSaleWindowTest, DeliveryNotePrintsTheOrderAndRecordsPaymentAndChange) {
    Item(103, "000031", kLongName, 1, 60, "", "2");
    const QString id = db.scalar("select id from deliitem where codigo = '000031'").toString();
    db.exec("insert into acompdeli (id, produto, codigo, quant) values (1, 'BORDA CATUPIRY', ?, 1)", {id});
    db.exec("insert into acompdeli (id, produto, codigo, quant) values (2, 'BACON', ?, 1)", {id});
    db.exec("update delivere set valor = 107.5");
    MessageRecorder messages;
    TFormVenRapidaPre w;
    w.SetOrder(Order());
    ASSERT_TRUE(support::ShowActive(&w));
    EXPECT_FALSE(w.Edit12->isVisible());
    EXPECT_EQ(w.EditRow[0]->text(), "107,50");
    // No discount on the note, whoever asks.
    QTest::keyClick(w.EditRow[0], Qt::Key_F4);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(w.Edit12->isEnabled());

    Type(w.EditRow[0], "110");
    Type(w.Edit13, "nao imprime");
    QTest::keyClick(w.Edit13, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(db.scalar("select pagamento || '|' || cast(troco as numeric(9,2)) from delivere where id = 12").toString(),
              "DINHEIRO|2.50");
    EXPECT_EQ(db.scalar("select count(*) from deliitem").toInt(), 3);
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 0);

    const QStringList printed = QString::fromLatin1(Printed()).split("\r\n");
    ASSERT_GE(printed.size(), 8);
    const QStringList note = {
        "          NOTA DE ENTREGA ",
        "PIZZARIA BOA",
        "RUA DAS FLORES, 100",
        "SAO PAULO SP",
        QString(37, '-'),
        "Pedido..:12",
        printed[6],  // the date and time of the moment
        "Cliente.:ANA MARIA",
        "Telefone:33334444",
        ":RUA B, 10",
        ":CENTRO",
        ":SAO PAULO - SP",
        ":3333-4444",
        "PERTO DA PRACA",
        "INTERFONE 12",
        QString(37, '='),
        "PRODUTO",
        "CODIGO            QTD  VALOR  TOTAL",
        QString(37, '='),
        "PIZZA GRANDE",
        "SEM CEBOLA",
        ReceiptItemLine("000012", "2", "16,25", "32,50"),
        kLongName.left(37),
        B(5) + kLongName.mid(37, 32),
        B(5) + kLongName.mid(69),
        ReceiptItemLine("000031", "1", "60,00", "60,00"),
        "   BORDA CATUPIRY",
        "   BACON",
        "REFRIGERANTE LATA",
        ReceiptItemLine("10", "2", "5,00", "10,00"),
        QString(37, '='),
        ReceiptValueLine("Total", B(6) + "102,50"),
        "TAXA DE ENTREGA" + B(11) + B(8) + "5,00",
        "   01S - DINHEIRO" + B(9) + B(6) + "110,00",
        "TROCO" + B(21) + B(8) + "2,50",
        "Entrega:JOAO MOTO",
        "",
        QString(37, '-'),
        "",
        QString(37, '-'),
        "",
    };
    EXPECT_TRUE(printed[6].startsWith("Data/Hora :")) << printed[6].toStdString();
    EXPECT_EQ(QString::fromLatin1(Printed()), QString::fromLatin1(Crlf(note) + kDrawer));
}

// A device that cannot be reached: the message, then the text in the
// preview; "Nao Imprimir" sends nothing.
TEST_F(QuickSaleWindowTest, AFailedTicketIsShownInThePreview) {
    const QStringList ticket = {"          NOTA DE ENTREGA ", "Pedido..:12"};
    QStringList setup(20);
    setup[12] = "Informa porta";
    setup[14] = out.filePath("sem/pasta/impressora.prn");
    db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    MessageRecorder messages;
    QString preview;
    auto seen = support::WhenShown<TFormVisao>([&](TFormVisao *w) {
        preview = w->implomva->toPlainText();
        w->close();
    });
    EXPECT_FALSE(delivery::SendDeskTicket(ticket));
    EXPECT_TRUE(seen->handled);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(" Impressora nao localizada  "));
    EXPECT_EQ(preview, ticket.join('\n'));

    setup[12] = " Nao Imprimir ";
    db.root().writeBytes("rizav/setup.INI", Crlf(setup));
    messages.seen.clear();
    EXPECT_TRUE(delivery::SendDeskTicket(ticket));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A name or a note stored with a control character long ago (ESC, a bell,
// a tab) reaches the device as text alone: no printer command but the
// drawer's own.
TEST_F(QuickSaleWindowTest, ADeskTicketSendsNoPrinterCommandOfItsText) {
    MessageRecorder messages;
    EXPECT_TRUE(delivery::SendDeskTicket({"NOTA", QStringLiteral("PIZZA\x1bi\tGRANDE\x07")}));
    EXPECT_EQ(Printed(), Crlf({"NOTA", "PIZZAi GRANDE"}) + kDrawer);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(QuickSaleWindowTest, NotePaymentFormIsTheLastRowUsed) {
    MessageRecorder messages;
    TFormVenRapidaPre w;
    w.SetOrder(Order());
    ASSERT_TRUE(support::ShowActive(&w));
    Type(w.EditRow[0], "20");
    Type(w.EditRow[2], "27,5");
    QTest::keyClick(w.EditRow[2], Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(db.scalar("select pagamento || '|' || cast(troco as numeric(9,2)) from delivere where id = 12").toString(),
              "PRAZO|0.00");
}

TEST_F(QuickSaleWindowTest, DeskF7AndF6OpenTheScreenOnTheSelectedOrder) {
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    desk.DBGrid1->setFocus();
    desk.DBGrid1->selectRow(0);
    EXPECT_TRUE(support::WaitUntil([&] { return desk.SelectedOrder() == 12; }));
    QString shown;
    auto seen = support::WhenShown<TFormVenRapida>([&](TFormVenRapida *w) {
        shown = w->Label4->text() + "|" + w->Edit14->text() + "|" + w->NomeCli->text();
        QTest::keyClick(w->EditRow[0], Qt::Key_Escape);
    });
    QTest::keyClick(&desk, Qt::Key_F7);
    EXPECT_TRUE(seen->handled);
    EXPECT_EQ(shown, "42,50|5,00|ANA MARIA");
    EXPECT_EQ(db.scalar("select count(*) from delivere").toInt(), 1);

    auto note = support::WhenShown<TFormVenRapidaPre>([&](TFormVenRapidaPre *w) { w->SpeedButton4->click(); });
    QTest::keyClick(&desk, Qt::Key_F6);
    EXPECT_TRUE(note->handled);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A customer of the register whom the desk finds by the phone the register
// keeps (his code is not the phone): the order the desk opens for him is
// his all the way, on its production ticket, its receipt and its sale.
TEST_F(QuickSaleWindowTest, TheDeskOrderOfACustomerFoundByPhoneIsHisOnEveryTicketAndInTheSale) {
    db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, fone) values "
            "(gen_id(cliente, 1), 2, 'JOAO DA SILVA', 'RUA DAS PALMEIRAS, 5', 'JARDIM', 'SAO PAULO', 'SP', "
            "'(11) 5555-6666')");
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    QTest::keyClick(&desk, Qt::Key_F2);
    QTest::keyClicks(desk.Edit1, "5555-6666");
    QString shown;
    auto data = support::WhenShown<TFormVerCliente>([&](TFormVerCliente *f) {
        shown = f->Edit29->text() + "|" + f->Edit30->text();
        f->BitBtn1->click();
    });
    QTest::keyClick(&desk, Qt::Key_F4);
    ASSERT_TRUE(data->handled);
    EXPECT_EQ(shown, "JOAO DA SILVA|RUA DAS PALMEIRAS, 5");
    EXPECT_EQ(desk.Label5->text(), "JOAO DA SILVA");
    const int order = desk.SelectedOrder();
    ASSERT_NE(order, 0);
    db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
            "(201, ?, '10', 'REFRIGERANTE LATA', 2, 5, '1')",
            {QString::number(order)});

    // The production ticket (to the preview: its destination is a printer
    // here) names him.
    QStringList production;
    auto tickets = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        production = v->Lines();
        v->close();
    });
    const QByteArray setup = db.root().readBytes("rizav/setup.INI");
    QStringList preview(20);
    preview[12] = "Visualizar";
    db.root().writeBytes("rizav/setup.INI", Crlf(preview));
    QTest::keyClick(&desk, Qt::Key_F5);
    ASSERT_TRUE(tickets->handled);
    EXPECT_TRUE(production.contains("Cliente :JOAO DA SILVA")) << production.join('|').toStdString();
    EXPECT_TRUE(production.contains("Telefone:55556666")) << production.join('|').toStdString();
    db.root().writeBytes("rizav/setup.INI", setup);

    // Invoiced in cash: the receipt and the sale are his.
    auto sale = support::WhenShown<TFormVenRapida>([](TFormVenRapida *w) {
        QTest::keyClick(w->EditRow[0], Qt::Key_F3);
    });
    QTest::keyClick(&desk, Qt::Key_F7);
    ASSERT_TRUE(sale->handled);
    const QStringList receipt = QString::fromLatin1(Printed()).split("\r\n");
    for (const char *line : {"Codigo :0002", "Cliente:JOAO DA SILVA", "Enderec:RUA DAS PALMEIRAS, 5",
                             "Bairro :JARDIM", "Cidade :SAO PAULO - SP"})
        EXPECT_TRUE(receipt.contains(line)) << line << "\n" << receipt.join('\n').toStdString();
    EXPECT_EQ(db.scalar("select list(distinct codigo) from recarq").toString(), QString("2"));
    EXPECT_EQ(db.scalar("select list(distinct cliente) from estfic").toString(), QString("2"));
    EXPECT_EQ(db.scalar("select count(*) from clientes where codigo = 55556666").toInt(), 0);
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Imprimir cupom?"});
}

// A day at the desk with two workstations, each order invoiced with F7 in
// cash: every sale carries its courier and its fee, and the cash closing
// counts the day's fees under "Ttl Taxa Entrega". The first order: F8, then a
// click on the order's items (the first courier by name), F9, then Tab (the
// first district by name). The second: F8, a row down, then F7 straight from
// the list; F9, a row down, then a click on the order list. The third has its
// courier and district: both lists glanced at and left untouched keep them;
// then another workstation changes its district before this one invoices it,
// and the sale carries the district's fee as stored then.
TEST_F(QuickSaleWindowTest, ADayOfCouriersChosenByLeavingTheirListBringsItsFeesToTheCashClosing) {
    db.exec("update delivere set motoboy = null, entrega = null where id = 12");
    db.exec("insert into delicad (id, codigo, nome) values (3, 3, 'JOAO MOTO')");
    db.exec("insert into delicad (id, codigo, nome) values (4, 4, 'ANA MOTO')");
    db.exec("insert into entrega (id, bairro, taxa) values (2, 'JARDIM', 7)");
    db.exec("insert into entrega (id, bairro, taxa) values (3, 'VILA', 9)");
    db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, fax) values "
            "(gen_id(cliente, 1), 55556666, 'JOSE SOUZA', 'RUA C, 20', 'JARDIM', 'SAO PAULO', 'SP', '5555-6666')");
    db.exec("insert into delivere (id, codigo, fone, cliente, valor) values "
            "(13, 55556666, '55556666', 'JOSE SOUZA', 30)");
    db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
            "(103, '13', '10', 'REFRIGERANTE LATA', 6, 5, '5')");
    db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, fax) values "
            "(gen_id(cliente, 1), 77778888, 'RITA LIMA', 'RUA D, 30', 'VILA', 'SAO PAULO', 'SP', '7777-8888')");
    db.exec("insert into delivere (id, codigo, fone, cliente, valor, motoboy, entrega) values "
            "(14, 77778888, '77778888', 'RITA LIMA', 19, 3, 3)");
    db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor, impressora) values "
            "(104, '14', '10', 'REFRIGERANTE LATA', 2, 5, '5')");
    OtherStation other(db.path());
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    const auto select = [&](int order) {
        desk.DBGrid1->setFocus();
        for (int row = 0; row < desk.DBGrid1->model()->rowCount(); ++row) {
            desk.DBGrid1->selectRow(row);
            if (support::WaitUntil([&] { return desk.SelectedOrder() == order; }, "the order selected"))
                return true;
        }
        return false;
    };
    const auto invoice = [&] {
        auto sale = support::WhenShown<TFormVenRapida>([](TFormVenRapida *w) {
            QTest::keyClick(w->EditRow[0], Qt::Key_F3);
        });
        return sale;
    };

    ASSERT_TRUE(select(12));
    QTest::keyClick(&desk, Qt::Key_F8);
    ASSERT_TRUE(desk.DBGrid3->hasFocus());
    QTest::mouseClick(desk.DBGrid2->viewport(), Qt::LeftButton);
    EXPECT_EQ(desk.Label8->text(), "ANA MOTO");
    QTest::keyClick(&desk, Qt::Key_F9);
    ASSERT_TRUE(desk.DBGrid4->hasFocus());
    QTest::keyClick(desk.DBGrid4, Qt::Key_Tab);
    EXPECT_EQ(desk.Label9->text(), "CENTRO R$ 5,00");
    auto first = invoice();
    QTest::keyClick(&desk, Qt::Key_F7);
    ASSERT_TRUE(first->handled);

    ASSERT_TRUE(support::WaitUntil([&] { return QApplication::activeWindow() == &desk; },
                                   "the desk given the keyboard back after the sale"));
    ASSERT_TRUE(select(13));
    QTest::keyClick(&desk, Qt::Key_F9);
    ASSERT_TRUE(desk.DBGrid4->hasFocus());
    QTest::keyClick(desk.DBGrid4, Qt::Key_Down);
    QTest::mouseClick(desk.DBGrid1->viewport(), Qt::LeftButton, {}, desk.DBGrid1->visualRect(
        desk.DBGrid1->currentIndex()).center());
    EXPECT_EQ(desk.Label9->text(), "JARDIM R$ 7,00");
    ASSERT_EQ(desk.SelectedOrder(), 13);
    QTest::keyClick(&desk, Qt::Key_F8);
    ASSERT_TRUE(desk.DBGrid3->hasFocus());
    QTest::keyClick(desk.DBGrid3, Qt::Key_Down);
    auto second = invoice();
    QTest::keyClick(desk.DBGrid3, Qt::Key_F7);
    ASSERT_TRUE(second->handled);

    ASSERT_TRUE(support::WaitUntil([&] { return QApplication::activeWindow() == &desk; },
                                   "the desk given the keyboard back after the sale"));
    ASSERT_TRUE(select(14));
    ASSERT_EQ(desk.Label8->text(), "JOAO MOTO");
    ASSERT_EQ(desk.Label9->text(), "VILA R$ 9,00");
    QTest::keyClick(&desk, Qt::Key_F8);
    ASSERT_TRUE(desk.DBGrid3->hasFocus());
    QTest::mouseClick(desk.DBGrid1->viewport(), Qt::LeftButton, {}, desk.DBGrid1->visualRect(
        desk.DBGrid1->currentIndex()).center());
    QTest::keyClick(&desk, Qt::Key_F9);
    ASSERT_TRUE(desk.DBGrid4->hasFocus());
    QTest::keyClick(desk.DBGrid4, Qt::Key_Tab);
    EXPECT_EQ(desk.Label8->text(), "JOAO MOTO");
    EXPECT_EQ(desk.Label9->text(), "VILA R$ 9,00");
    delivery::AssignRegion(other.conn(), 14, 2);  // the other workstation: JARDIM
    QString fee;
    auto third = support::WhenShown<TFormVenRapida>([&](TFormVenRapida *w) {
        fee = w->Edit14->text();
        QTest::keyClick(w->EditRow[0], Qt::Key_F3);
    });
    QTest::keyClick(&desk, Qt::Key_F7);
    ASSERT_TRUE(third->handled);
    EXPECT_EQ(fee, "7,00");

    EXPECT_EQ(messages.texts(),
              (QStringList{"Deseja Imprimir cupom?", "Deseja Imprimir cupom?", "Deseja Imprimir cupom?"}));
    EXPECT_EQ(db.scalar("select list(delyentrega || '|' || cast(delytaxa as numeric(9,2)) || '|' || "
                        "cast(frete as numeric(9,2)), ' ') from (select delyentrega, delytaxa, frete from fatura "
                        "order by id)")
                  .toString(),
              "4|5.00|5.00 3|7.00|7.00 3|7.00|7.00");

    const cashclosing::ClosingFigures day =
        cashclosing::GatherClosing(db.conn(), {OrderSeed::kCashNumber, 2, QStringLiteral("02"), false});
    TicketBuffer text;
    cashclosing::ComposeClosing(text, day, {}, QString());
    const QStringList lines = text.lines();
    const auto fees = std::find_if(lines.begin(), lines.end(),
                                   [](const QString &l) { return l.startsWith("Ttl Taxa Entrega"); });
    ASSERT_NE(fees, lines.end()) << lines.join('\n').toStdString();
    EXPECT_EQ(fees->simplified(), "Ttl Taxa Entrega 19,00");
}

// Another workstation changes the district of an order this desk shows. A
// click on the order's row reads the list again and shows the district and
// fee as stored now; F7 hands the order over as stored at that moment; a
// change made while the sale is open is refused as the sale is written
// (nothing written, the desk then shows the order as it is), and F7 again
// writes the sale with the fee the order has. On an X server the keys and
// the click go through the server.
TEST_F(QuickSaleWindowTest, AnotherWorkstationsDistrictShowsOnAClickAndIsTheFeeTheSaleCarries) {
    db.exec("insert into delicad (id, codigo, nome) values (3, 3, 'JOAO MOTO')");
    db.exec("insert into entrega (id, bairro, taxa) values (2, 'VILA', 9)");
    db.exec("update delivere set entrega = 2, valor = 51.5 where id = 12");
    OtherStation other(db.path());
    const auto otherSets = [&](int district) { delivery::AssignRegion(other.conn(), 12, district); };
    MessageRecorder messages;
    TFormPedDelivery desk;
    ASSERT_TRUE(support::ShowActive(&desk));
    desk.DBGrid1->setFocus();
    desk.DBGrid1->selectRow(0);
    ASSERT_TRUE(support::WaitUntil([&] { return desk.SelectedOrder() == 12; }, "the order selected"));
    ASSERT_EQ(desk.Label9->text(), "VILA R$ 9,00");
    ASSERT_EQ(desk.Label6->text(), "51,50");

    otherSets(1);  // CENTRO, 5,00
    support::Click(desk.DBGrid1->viewport(),
                   desk.DBGrid1->visualRect(desk.DBGrid1->model()->index(0, 0)).center());
    ASSERT_TRUE(support::Answered([&] { return desk.Label9->text() == "CENTRO R$ 5,00"; }, "the row read again"));
    EXPECT_EQ(desk.Label6->text(), "47,50");
    EXPECT_EQ(desk.Label8->text(), "JOAO MOTO");

    // Changed again, this desk not clicked: F7 opens on the fee stored now;
    // changed once more while the sale is open, the sale is refused.
    otherSets(2);
    QString fee, due, shown;
    auto refused = support::WhenShown<TFormVenRapida>([&](TFormVenRapida *w) {
        fee = w->Edit14->text();
        due = w->Label7->text();
        shown = desk.Label9->text();
        otherSets(1);
        QTest::keyClick(w->EditRow[0], Qt::Key_F3);
    });
    support::PressKey(desk.DBGrid1, Qt::Key_F7);
    ASSERT_TRUE(support::Answered([&] { return refused->handled; }, "the quick sale"));
    ASSERT_TRUE(support::WaitUntil([&] { return QApplication::activeWindow() == &desk; },
                                   "the desk given the keyboard back"));
    EXPECT_EQ(fee, "9,00");
    EXPECT_EQ(due, "51,50");
    EXPECT_EQ(shown, "VILA R$ 9,00");
    EXPECT_EQ(messages.texts(), QStringList{"Este pedido foi alterado em outra estação depois que a venda foi aberta. "
                                            "Nada foi gravado; feche e abra a venda de novo."});
    for (const char *t : {"fatura", "recarq", "estfic"})
        EXPECT_EQ(db.scalar(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;
    EXPECT_EQ(db.scalar("select count(*) from deliitem where pedido = '12'").toInt(), 2);
    EXPECT_EQ(desk.Label9->text(), "CENTRO R$ 5,00");
    EXPECT_EQ(desk.Label6->text(), "47,50");

    messages.seen.clear();
    auto sold = support::WhenShown<TFormVenRapida>([&](TFormVenRapida *w) {
        fee = w->Edit14->text();
        QTest::keyClick(w->EditRow[0], Qt::Key_F3);
    });
    support::PressKey(desk.DBGrid1, Qt::Key_F7);
    ASSERT_TRUE(support::Answered([&] { return sold->handled; }, "the quick sale"));
    EXPECT_EQ(fee, "5,00");
    EXPECT_EQ(db.scalar("select list(cast(valor as numeric(9,2)) || '|' || delyentrega || '|' || "
                        "cast(delytaxa as numeric(9,2)) || '|' || cast(frete as numeric(9,2))) from fatura")
                  .toString(),
              "42.50|3|5.00|5.00");
    EXPECT_EQ(messages.texts(), QStringList{"Deseja Imprimir cupom?"});
}

} // namespace
