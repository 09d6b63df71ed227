// The counter sale's printed matter, sent after the commit through port
// files: the receipt line by line, the kitchen tickets of a printer and of
// printer 5's two destinations, a receipt without the optional lines, and a
// failed receipt that leaves the sale recorded and prints again.
#include "closing/CounterReceipt.h"
#include "closing/CounterSale.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/TicketBuffer.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "SlipFixture.h"
#include "support/RecordingPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using closing::ClosedSale;
using closing::CounterSaleInput;
using support::OrderSeed;

namespace {

Money R(double v) { return Money::fromDouble(v); }
QString Rule(char c, int n) { return QString(n, QLatin1Char(c)); }

class CounterSaleReceiptTest : public ::testing::Test {
protected:
    CounterSaleReceiptTest()
        : name_(CompanyName), address_(CompanyAddress), city_(CompanyCity), state_(CompanyState),
          maskA_(OptionMaskA) {
        OrderSeed::Restaurant(db);
        db.exec("update empresa set titulo = 'MESA'");
        db.exec("insert into clientes (id, codigo, nome) values (1, 1, 'CONSUMIDOR')");
        CompanyName = "CANTINA DO PORTO 123";  // 20 characters: 8 blanks before it
        CompanyAddress = "RUA DAS FLORES 10";
        CompanyCity = "SANTOS";
        CompanyState = "SP";
        OptionMaskA = 256 | 512;
        QStringList setup(20);
        setup[6] = "S";
        setup[8] = "1";  // a pitch that a port never gets
        setup[9] = "2";
        setup[10] = "Obrigado";
        setup[11] = "Volte Sempre";
        setup[13] = "Informa porta";
        setup[14] = "Informa porta";
        setup[15] = "Informa porta";
        setup[18] = "Informa porta";
        db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
        Ports(file("recibo.prn"));
    }
    ~CounterSaleReceiptTest() override {
        CompanyName = name_;
        CompanyAddress = address_;
        CompanyCity = city_;
        CompanyState = state_;
        OptionMaskA = maskA_;
    }
    void Ports(const QString &receipt) {
        db.root().writeBytes("rizav/portas.INI", slips::Crlf({file("conf.prn"), receipt, file("coz1.prn"),
                                                              file("coz2.prn"), file("coz3.prn"), file("coz4.prn")}));
    }
    QString file(const QString &name) const { return out.filePath(name); }

    CounterSaleInput Sale() {
        CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        in.items = {{"10", "REFRIGERANTE LATA", 2, R(5)},
                    {"/21/22/", "CALABRESA ##MUSSARELA ##PORTUGUESA ##ABC", 1, R(60)}};  // 40 characters
        in.discount = R(7);
        in.lines = {{4, "CARTAO", R(30), true}, {1, "DINHEIRO", R(50), true}, {2, "PRAZO", R(0), true}};
        in.customerCode = "1";
        in.customerText = "maria";
        in.ticketText = "41";
        in.rights = 32;
        in.terminal = "1";
        return in;
    }

    TestDatabase db;
    QTemporaryDir out;

private:
    QString name_, address_, city_, state_;
    int maskA_;
};

TEST_F(CounterSaleReceiptTest, ReceiptLineByLine) {
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), Sale());
    EXPECT_TRUE(closing::PrintCounterSale(sale, nullptr, false, true).ok());
    const QString when = DateToStr(sale.receipt.date) + "  -  " + TimeToStr(sale.receipt.time);
    EXPECT_EQ(slips::PortLines(file("recibo.prn")),
              (QStringList{
                  "        FECHAMENTO DA CONTA",
                  "******* Documento nao fiscal ********",
                  "           Seja Bem Vindo",
                  "        CANTINA DO PORTO 123",
                  "         RUA DAS FLORES 10",
                  "             SANTOS SP",
                  " MARIA",
                  " Cupom:" + sale.s6 + "   Senha..:41",
                  when,
                  Rule('=', 37),
                  "COD   DESCRICAO    QTD  VALOR  TOTAL",
                  Rule('=', 37),
                  "10 REFRIGERANTE LA  2   5,00   10,00",
                  "CALABRESA ##MUSSARELA ##PORTUGUESA ##",
                  "ABC",
                  "                    1  60,00   60,00",
                  Rule('=', 36),
                  "Total                          70,00",
                  "Descontos                       7,00",
                  "                        ------------",
                  "Total                          63,00",
                  "DINHEIRO                       50,00",
                  "CARTAO                         30,00",
                  "Troco                          17,00",
                  "",
                  Rule('-', 36),
                  "Obrigado",
                  "Volte Sempre",
                  Rule('-', 36),
                  ".",
                  ".",
              }));
}

// No code column, no address, no customer, no ticket number, no discount, an
// exact payment: none of their lines.
TEST_F(CounterSaleReceiptTest, ReceiptWithoutTheOptionalLines) {
    OptionMaskA = 0;
    CounterSaleInput in = Sale();
    in.items = {{"30", "BATATA FRITA", 1.5, R(20)}};
    in.discount = Money();
    in.lines = {{1, "DINHEIRO", R(30), true}};
    in.customerText = "  ";
    in.ticketText = "0";
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
    TicketBuffer b;
    closing::ComposeCounterReceipt(b, sale.receipt);
    EXPECT_EQ(b.lines().mid(3),
              (QStringList{
                  "        CANTINA DO PORTO 123",
                  " Cupom:" + sale.s6,
                  DateToStr(sale.receipt.date) + "  -  " + TimeToStr(sale.receipt.time),
                  Rule('=', 37),
                  "DESCRICAO          QTD  VALOR  TOTAL",
                  Rule('=', 37),
                  "BATATA FRITA      1,5  20,00   30,00",
                  Rule('=', 36),
                  "Total                          30,00",
                  "DINHEIRO                       30,00",
                  "",
                  Rule('-', 36),
                  "Obrigado",
                  "Volte Sempre",
                  Rule('-', 36),
                  ".",
                  ".",
              }));
}

// Printer 3 gets its own ticket; printer 5 goes to printer 1's and printer
// 2's destinations, the same ticket on both.
TEST_F(CounterSaleReceiptTest, KitchenTicketsThroughTheirPorts) {
    CounterSaleInput in = Sale();
    const QString long74 = "1 PIZZA GRANDE CALABRESA COM BORDA RECHEADA DE CATUPIRY E MUITO OREGANO !!";
    ASSERT_EQ(long74.size(), 74);
    in.kitchen = {{"2 REFRIGERANTE LATA", "SEM GELO E COM LIMAO ESPREMIDO NA HORA, POR FAVOR", "3"},
                  {long74, "", "5"}};
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
    EXPECT_TRUE(closing::PrintCounterSale(sale, nullptr, true, false).ok());
    const QString when = DateToStr(sale.kitchen.date) + "  -  " + TimeToStr(sale.kitchen.time);
    const QStringList head{"         BALCAO - SENHA.:41", Rule('-', 36), "MESA.: BALCAO", "CLIENTE: maria", when,
                           Rule('=', 36), "QTD   DESCRICAO   ", Rule('=', 36)};
    const QStringList tail{Rule('-', 36), ".", "."};
    const QStringList three = head +
                              QStringList{"2 REFRIGERANTE LATA", " > SEM GELO E COM LIMAO ESPREMIDO",
                                          " > NA HORA, POR FAVOR", ""} +
                              tail;
    EXPECT_EQ(slips::PortLines(file("coz3.prn")), three);
    const QStringList five = head + QStringList{long74.left(37), long74.mid(37), ""} + tail;
    EXPECT_EQ(slips::PortLines(file("coz1.prn")), five);
    EXPECT_EQ(slips::PortLines(file("coz2.prn")), five);
    EXPECT_TRUE(slips::PortLines(file("coz4.prn")).isEmpty());
    // The receipt was not asked for.
    EXPECT_TRUE(slips::PortLines(file("recibo.prn")).isEmpty());
}

// Printer 5's second send goes to a printer: the ticket, then a job of its
// own with the drawer pulse. A kitchen printer that refuses its job is named,
// and the sale stays recorded.
TEST_F(CounterSaleReceiptTest, PrinterFiveOpensTheDrawerAndAFailedPrinterIsNamed) {
    RecordingPrinter printers({"Cozinha", "Caixa"}, "Caixa", {"Cozinha", "Caixa"});
    QStringList setup(20);
    setup[13] = "Nao Imprimir";
    setup[14] = "Caixa";
    setup[18] = "Cozinha";
    db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
    printers.failQueue("Cozinha");
    CounterSaleInput in = Sale();
    in.kitchen = {{"1 COMBO", "", "5"}, {"1 PIZZA", "", "3"}};
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
    const closing::CounterPrintOutcome printed = closing::PrintCounterSale(sale);
    ASSERT_EQ(printed.failures.size(), 1);
    EXPECT_TRUE(printed.failures[0].startsWith("Cozinha N.3: ")) << printed.failures[0].toStdString();
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 1);
    ASSERT_EQ(printers.jobs.size(), 2);
    EXPECT_EQ(printers.jobs[0].queue, "Caixa");
    EXPECT_TRUE(printers.jobs[0].bytes.contains("1 COMBO\r\n"));
    EXPECT_FALSE(printers.jobs[0].bytes.contains("1 PIZZA"));
    EXPECT_EQ(printers.jobs[1].queue, "Caixa");
    EXPECT_EQ(printers.jobs[1].bytes, QByteArray("\x1b" "vd\r\n"));
}

// A workstation with no setup.INI: printer 5's ticket, which would go to
// printer 2's empty destination (the default printer), is not sent; the
// cashier is told that no printer is set on this workstation, where that is
// done (once) and that the sale is stored.
TEST_F(CounterSaleReceiptTest, PrinterFiveWithoutSettingsIsToldTheSettingsAreMissing) {
    RecordingPrinter printers({"Caixa"}, "Caixa", {"Caixa"});
    ASSERT_TRUE(QFile::remove(db.root().path() + "/rizav/setup.INI"));
    ASSERT_FALSE(MissingPrintSettings().isEmpty());
    CounterSaleInput in = Sale();
    in.kitchen = {{"1 COMBO", "", "5"}};
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), in);
    const closing::CounterPrintOutcome outcome = closing::PrintCounterSale(sale, nullptr, true, false);
    EXPECT_TRUE(printers.jobs.empty());
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_EQ(outcome.failures[0], "Cozinha N.5: " + MissingPrintSettings());
    const QString message = outcome.message();
    EXPECT_EQ(message, "    Erro ao tentar imprimir     \nCozinha N.5: Nenhuma impressora foi configurada neste "
                       "terminal: o arquivo setup.INI não foi encontrado.\nA venda foi gravada. " +
                           kWhereToSetPrinters);
    EXPECT_EQ(message.count(kWhereToSetPrinters), 1) << message.toStdString();
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 1);
}

// A receipt port that cannot be opened: the sale stays recorded, the failure
// names the receipt, and the same closed sale prints once the port is fixed.
TEST_F(CounterSaleReceiptTest, AFailedReceiptLeavesTheSaleAndPrintsAgain) {
    Ports(out.filePath("nao-existe/recibo.prn"));
    const ClosedSale sale = closing::CloseCounterSale(db.logon(), Sale());
    const closing::CounterPrintOutcome failed = closing::PrintCounterSale(sale);
    ASSERT_EQ(failed.failures.size(), 1);
    EXPECT_TRUE(failed.failures[0].startsWith("Recibo da venda: ")) << failed.failures[0].toStdString();
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 1);
    // The cashier is told what was not printed, why, that the sale is
    // stored, and where printing is set, once.
    const QString message = failed.message();
    EXPECT_TRUE(message.startsWith("    Erro ao tentar imprimir     \nRecibo da venda: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("nao-existe")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("\nA venda foi gravada. " + kWhereToSetPrinters)) << message.toStdString();
    EXPECT_EQ(message.count(kWhereToSetPrinters), 1) << message.toStdString();

    Ports(file("recibo.prn"));
    EXPECT_TRUE(closing::PrintCounterSale(sale, nullptr, false, true).ok());
    const QStringList lines = slips::PortLines(file("recibo.prn"));
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[7], " Cupom:" + sale.s6 + "   Senha..:41");
}

// Receipts off (line 6 not exactly "S"): nothing is printed.
TEST_F(CounterSaleReceiptTest, ReceiptsOffPrintNothing) {
    for (const char *line6 : {"s", "", "N"}) {
        QStringList setup(20);
        setup[6] = line6;
        setup[15] = "Informa porta";
        db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
        const ClosedSale sale = closing::CloseCounterSale(db.logon(), Sale());
        EXPECT_TRUE(closing::PrintCounterSale(sale).ok());
        EXPECT_TRUE(slips::PortLines(file("recibo.prn")).isEmpty()) << line6;
    }
}

} // namespace
