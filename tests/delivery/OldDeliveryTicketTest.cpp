// The older delivery order's tickets as they reach a port file: the kitchen
// ticket (fractional and whole quantities, complements, the order counter,
// the kitchen monitor), the delivery ticket (company heading, wrapped
// observation, fee, payments and change) and the closing ticket after the
// settlement, with the drawer pulse, sent again after a failed port.
#include "delivery/OldDeliverySettlement.h"
#include "delivery/OldDeliveryTickets.h"
#include "delivery/UnitCadPedDeli.h"
#include "platform/FbClient.h"
#include "shell/Globals.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using support::OrderSeed;

namespace {

// Rules of 37 characters, one width wider than the 36 columns that V and Figures fill; the tickets
// are compared line by line against these.
const QString kRule = QString(37, '-');
const QString kDouble = QString(37, '=');

// Joins the lines with CRLF and ends with one more, encoded as Latin-1, so {"", "x"} becomes
// "\r\nx\r\n"; the INI files below are written this way, with empty entries holding their line
// positions.
QByteArray Crlf(const QStringList &lines) { return (lines.join("\r\n") + "\r\n").toLatin1(); }

// A 36-column value line: the label at the left, the value at the right.
QString V(const QString &label, const QString &value) {
    // The gap is whatever 36 leaves after label and value, so V("Total", "42,00") is "Total", 26
    // spaces, then "42,00".
    return label + QString(36 - label.size() - value.size(), ' ') + value;
}
// An item's figures at the right of a 36-column line.
QString Figures(const QString &tail) { return QString(36 - tail.size(), ' ') + tail; }

// Each test gets a fresh database with courier 3 (JOAO), district 4 with a fee of 5, MARIA with a
// full address, and order 57 paid with 50 in cash. Its items are half a pizza at 64 (32) and two
// drinks at 5 (10): 42 in items, 47 with the fee, 3 of change.
class OldDeliveryTicketTest : public ::testing::Test {
protected:
    OldDeliveryTicketTest() {
        OrderSeed::Restaurant(db);
        db.exec("insert into entrega (id, bairro, taxa) values (4, 'CENTRO', 5)");
        db.exec("insert into delicad (id, codigo, nome) values (1, 3, 'JOAO')");
        db.exec("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, ref) values "
                "(gen_id(cliente, 1), 33334444, 'MARIA', 'RUA A, 10', 'CENTRO', 'SANTOS', 'SP', 'PADARIA')");
        db.exec("update empresa set cnpj = '12.345.678/0001-90', fax = '13 3333-4444'");
        // The observation has spaces on both ends and is wider than a line; the delivery ticket
        // shows it trimmed and wrapped into two lines.
        db.exec("insert into deliped (id, mesa, nome, vendedor, valor, status, taxa, pagamento, hora, obs, recebido, "
                "recebido2, recebido3, fp1, fp2, fp3) values (57, '33334444', 'MARIA', 3, 47, 'PEDIDO', 4, 0, "
                "'11:30:00', ' ENTREGAR NO PORTAO DOS FUNDOS DO PREDIO AZUL PERTO DA PADARIA ', 50, 0, 0, 1, 2, 3)");
        // The pizza's own id goes into both codigo and idmesa of the complement, which ties "sem
        // cebola" to that item: " +SEM CEBOLA" on the kitchen ticket and "(SEM CEBOLA/)" in the
        // monitor's queue.
        const int pizza = OrderSeed::Line(db, "D57", "20", "PIZZA CALABRESA", 0.5, 64);
        db.exec("insert into acompmesa (id, produto, produtos2, codigo, idmesa, quant, cod) values "
                "(gen_id(acompmesa, 1), 'sem cebola', 'sem cebola', ?, ?, 0, '0')",
                {pizza, pizza});
        OrderSeed::Line(db, "D57", "10", "REFRIGERANTE LATA", 2, 5);
        CompanyName = "RESTAURANTE";
        CompanyAddress = "RUA B, 1";
        CompanyCity = "SANTOS";
        CompanyState = "SP";
        OptionMaskA = 512 | 128;
    }
    // Puts back the company fields held by the members initialised below.
    ~OldDeliveryTicketTest() override {
        CompanyName = name_;
        CompanyAddress = address_;
        CompanyCity = city_;
        CompanyState = state_;
    }

    // setup.INI with `destination` on line k and 2 feed lines; portas.INI
    // naming the port file on line `portLine`.
    QString Port(int k, int portLine, const QString &destination = "Informa porta") {
        // The setup file has 20 lines: index 9 holds the feed lines and index k the destination.
        // For example, Port(13, 2) writes "Informa porta" at index 13 and the port path at index 2
        // of portas.INI. Every call names the same porta.txt.
        QStringList setup(20);
        setup[9] = "2";
        setup[k] = destination;
        db.root().writeBytes("rizav/setup.INI", Crlf(setup));
        const QString port = db.root().path() + "/porta.txt";
        QStringList portas(3);
        portas[portLine] = port;
        db.root().writeBytes("rizav/portas.INI", Crlf(portas));
        return port;
    }
    // A missing port file gives the single line "(no port file)", so the comparison fails with a
    // readable difference. The final CRLF is required and chopped before splitting, so no empty
    // last line appears.
    static QStringList Lines(const QString &port) {
        QFile f(port);
        if (!f.open(QIODevice::ReadOnly))
            return {"(no port file)"};
        QString text = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(text.endsWith("\r\n"));
        text.chop(2);
        return text.split("\r\n");
    }
    // Trimmed before it is compared with the plain status words.
    QString Status() { return db.scalar("select status from deliped where id = 57").toString().trimmed(); }

    // Half a pizza at 64,00 is 32,00 and two drinks at 5,00 are 10,00, each right-aligned in 36
    // columns under the item's name.
    static QStringList ItemLines() {
        return {"PIZZA CALABRESA", Figures("0,5  64,00   32,00"), "REFRIGERANTE LATA", Figures("2   5,00   10,00")};
    }
    static QStringList Heading() {
        return {"            RESTAURANTE", QString(14, ' ') + "RUA B, 1", QString(13, ' ') + "SANTOS SP",
                QString(6, ' ') + "CNPJ: 12.345.678/0001-90"};
    }

    // Each fixture owns a new database, so the tests see no rows or files from one another.
    TestDatabase db;
    support::SavedGlobals saved;
    // Member initialisers run before the constructor's body, so these hold the company fields as
    // they were before the fixture replaced them.
    QString name_ = CompanyName, address_ = CompanyAddress, city_ = CompanyCity, state_ = CompanyState;
};

TEST_F(OldDeliveryTicketTest, KitchenTicketThroughThePort) {
    const QString port = Port(13, 2);
    const delivery::OldTicketOutcome out = delivery::PrintOldKitchenTicket(db.conn(), 57, false);
    EXPECT_TRUE(out.printed) << out.error.toStdString();
    QStringList lines = Lines(port);
    ASSERT_GT(lines.size(), 6);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d  -  \\d\\d:\\d\\d:\\d\\d$").match(lines[6]).hasMatch())
        << lines[6].toStdString();
    lines[6] = "(now)";
    const QString dashes = "- - - - - - - - - - - - - - - - - - -";
    EXPECT_EQ(lines, QStringList({"*******  Controle Cozinha  ********", "            RESTAURANTE", kRule,
                                  "PEDIDO       :57", "Telefone    .:33334444", "MARIA", "(now)",
                                  "                    D E L I V E R Y", kDouble, "QTD  COD  DESCRICAO   ", kDouble,
                                  "0,500Kg 20", "PIZZA CALABRESA", " +SEM CEBOLA", dashes, "002 10",
                                  "REFRIGERANTE LATA", dashes, ".", "."}));
    // Printing moves the order counter on to 58 and the order to MONTANDO.
    EXPECT_EQ(db.root().readBytes("rizav/pedido.INI").trimmed(), "58");
    EXPECT_EQ(Status(), "MONTANDO");

    // Ticked "Impr. na impressora Caixa": line 12 instead, the same text.
    const QString cashPort = Port(12, 2);
    // Both calls to Port name the same porta.txt, which the first print left behind. Removing it
    // makes the count below come from this print alone.
    QFile::remove(cashPort);
    EXPECT_TRUE(delivery::PrintOldKitchenTicket(db.conn(), 57, true).printed);
    // 20 lines, the same count as the ticket above.
    EXPECT_EQ(Lines(cashPort).size(), 20);
}

TEST_F(OldDeliveryTicketTest, KitchenMonitorQueuesOneRowPerItemAndNoItemsSetsTheStatusOnly) {
    // With the monitor as destination, nothing reaches the port file; each item becomes a cozinha2
    // row instead.
    const QString port = Port(13, 2, " Monitor Cozinha ");
    // The rows' caixa column takes this open cash number (7 in the rows below).
    OpenCashNumber = OrderSeed::kCashNumber;
    EXPECT_TRUE(delivery::PrintOldKitchenTicket(db.conn(), 57, false).printed);
    EXPECT_FALSE(QFile::exists(port));
    QStringList rows;
    for (const auto &r : db.query("select mesa, garcom, caixa, produto, quant, compl from cozinha2 order by id").rows)
        rows << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                            QString::number(r[4].toDouble()), r[5].toString()}
                    .join('|');
    // The quantity goes through QString::number, so half a pizza reads "0.5" here rather than the
    // ticket's "0,500Kg".
    EXPECT_EQ(rows, QStringList({"D57|3|7|PIZZA CALABRESA|0.5|(SEM CEBOLA/)", "D57|3|7|REFRIGERANTE LATA|2|"}));

    // With the items gone, the second print still sets MONTANDO but leaves the counter at 100.
    db.exec("delete from mesa");
    db.exec("update deliped set status = 'PEDIDO'");
    db.root().writeBytes("rizav/pedido.INI", "100\r\n");
    EXPECT_TRUE(delivery::PrintOldKitchenTicket(db.conn(), 57, false).printed);
    EXPECT_EQ(Status(), "MONTANDO");
    EXPECT_EQ(db.root().readBytes("rizav/pedido.INI").trimmed(), "100");
}

TEST_F(OldDeliveryTicketTest, DeliveryTicketThroughThePort) {
    const QString port = Port(12, 0);
    const delivery::OldTicketOutcome out = delivery::PrintOldDeliveryTicket(db.conn(), 57, "00003 - JOAO");
    EXPECT_TRUE(out.printed) << out.error.toStdString();
    QStringList expected{"    SIMPLES CONFERENCIA DA CONTA", "           Delivery"};
    expected << Heading();
    expected << QString(6, ' ') + "Telefone : 13 3333-4444" << kRule << "Pedido..: 57" << "Entrega.: 00003 - JOAO"
             << "Telefone: 33334444" << "Entrega.: " + QDate::currentDate().toString("dd/MM/yy") + " Pedido: 11:30:00"
             << "Cliente.: MARIA" << "Endereco: RUA A, 10" << "Bairro..: CENTRO" << "Cidade..: SANTOS - SP"
             << "Referenc:" << "  PADARIA" << "Observacao:" << "ENTREGAR NO PORTAO DOS FUNDOS DO"
             << "PREDIO AZUL PERTO DA PADARIA" << kDouble << "DESCRICAO          QTD  VALOR  TOTAL" << kDouble;
    expected << ItemLines();
    // 42,00 plus the 5,00 fee is 47,00; 50,00 in cash leaves 3,00 of change.
    expected << kDouble << V("Total", "42,00") << V("Tx de Entrega", "5,00") << V("Sub-Total", "47,00")
             << V("DINHEIRO", "50,00") << V("Recebido", "50,00") << V("Troco", "3,00") << kRule << "" << ""
             << " ----------------------------" << " MARIA" << "" << "Entrega:JOAO" << "" << "" << "" << "";
    EXPECT_EQ(Lines(port), expected);
    // A printed delivery ticket moves the order to SAIU P/ENTREGA.
    EXPECT_EQ(Status(), "SAIU P/ENTREGA");

    // Less handed over than the order total: refused, nothing printed.
    QFile::remove(port);
    // 40 handed over against 47 due; the status is reset so its check shows the refusal left it
    // alone.
    db.exec("update deliped set recebido = 40, status = 'MONTANDO' where id = 57");
    try {
        delivery::PrintOldDeliveryTicket(db.conn(), 57, QString());
        ADD_FAILURE() << "printed a short payment";
    } catch (const delivery::OldDeliveryRefused &e) {
        EXPECT_EQ(e.message(), "     Valor informado inferior a conta   ");
    }
    EXPECT_FALSE(QFile::exists(port));
    EXPECT_EQ(Status(), "MONTANDO");
}

TEST_F(OldDeliveryTicketTest, ClosingTicketAfterTheSettlementCanBeSentAgain) {
    delivery::OldSettlementInput in;
    in.orderId = 57;
    in.customerName = "MARIA";
    // The settlement's time comes from in.now, not the clock, which makes the ticket's date and
    // time line fixed.
    in.now = QDateTime(QDate(2026, 3, 9), QTime(14, 3, 5));
    const QString port = Port(15, 1);
    const delivery::OldSettlementResult r = delivery::SettleOldOrder(db.logon(), in);

    // The port cannot be opened: the sale stands, the failure names the port.
    db.root().writeBytes("rizav/portas.INI", Crlf({"", db.root().path() + "/sem-pasta/porta.txt"}));
    const delivery::OldTicketOutcome failed = delivery::SendOldClosingTicket(r.ticket);
    EXPECT_FALSE(failed.printed);
    EXPECT_TRUE(failed.error.contains("sem-pasta/porta.txt")) << failed.error.toStdString();
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 1);

    Port(15, 1);
    const delivery::OldTicketOutcome out = delivery::SendOldClosingTicket(r.ticket);
    EXPECT_TRUE(out.printed) << out.error.toStdString();
    QStringList expected{"        FECHAMENTO DA CONTA", "******* Documento nao fiscal ********",
                         "           Seja Bem Vindo"};
    expected << Heading();
    // The coupon number is the settlement result's s6. This ticket has no Sub-Total line, unlike
    // the delivery ticket.
    expected << kRule << "Pedido:57  Fone:33334444 Cupom:" + r.s6 << "Cliente:MARIA" << "09/03/26  -  14:03:05"
             << "                     D E L I V E R Y" << "DESCRICAO          QTD  VALOR  TOTAL" << kDouble;
    expected << ItemLines();
    expected << kDouble << V("Total", "42,00") << V("Tx de Entrega", "5,00") << V("DINHEIRO", "50,00")
             << V("Recebido", "50,00") << V("Troco", "3,00") << kRule << "." << "." << "\x1bvd";
    EXPECT_EQ(Lines(port), expected);
}

TEST_F(OldDeliveryTicketTest, TheWindowSettlesAndOffersAFailedTicketAgain) {
    Port(15, 1);
    // Replaces the port list written just above, so every closing ticket in this test fails to
    // print.
    db.root().writeBytes("rizav/portas.INI", Crlf({"", db.root().path() + "/sem-pasta/porta.txt"}));
    {
        // No fee chosen: refused, nothing written, the window stays.
        db.exec("update deliped set taxa = 0 where id = 57");
        support::MessageRecorder messages;
        TFormCadPedDeli form;
        form.Label1->setText("57");
        ASSERT_TRUE(support::ShowActive(&form));
        form.SpeedButton7->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(" Obrigatorio escolher uma taxa de entrega"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 0);
        form.close();
    }
    db.exec("update deliped set taxa = 4 where id = 57");
    // The recorder answers every question with no, so the offer to print again is declined and the
    // window closes after one message.
    support::MessageRecorder messages([](const QString &) { return false; });
    TFormCadPedDeli form;
    form.Label1->setText("57");
    ASSERT_TRUE(support::ShowActive(&form));
    form.SpeedButton7->click();
    // The sale is written; the ticket that did not print names its port.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("sem-pasta/porta.txt")) << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].endsWith("Imprimir novamente?"));
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 1);
    // The settled order is gone from deliped even though its ticket did not print.
    EXPECT_EQ(db.scalar("select count(*) from deliped").toInt(), 0);
    EXPECT_FALSE(form.isVisible());
}

TEST(OldDeliveryTicketText, NameLinesAndCentring) {
    const QString name = QString(37, 'A') + QString(37, 'B') + "CCCCCC";
    // Names are cut into lines of 37 characters.
    EXPECT_EQ(delivery::OldNameLines(name), QStringList({QString(37, 'A'), QString(37, 'B'), "CCCCCC"}));
    // 120 characters keep only 111: three full lines.
    EXPECT_EQ(delivery::OldNameLines(QString(120, 'X')).join(""), QString(111, 'X'));
    EXPECT_EQ(delivery::OldNameLines("PIZZA"), QStringList{"PIZZA"});
    // A 4-character text gets 17 spaces before it; a text of 40, wider than a line, gets none.
    EXPECT_EQ(delivery::OldCentred(" AB "), QString(17, ' ') + " AB ");
    EXPECT_EQ(delivery::OldCentred(QString(40, 'X')), QString(40, 'X'));
}

} // namespace
