// The payment receipt: its text for a paid tab and the drawer pulse through a
// port file, printed after the sale is committed (a failed print leaves the
// sale and prints again), and the composition rules: merging, pizza parts,
// minimum consumption, charges, the delivery banner, the closing message and
// the feed.
#include "closing/PaymentReceipt.h"
#include "closing/TabPayment.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "SlipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using closing::ReceiptSettings;
using closing::SaleReceiptData;
using support::OrderSeed;

namespace {

// Shorthand for Money from a double. The tests keep to amounts such as 5, 0,01 or 9,98 that have
// an exact cent value.
Money R(double v) { return Money::fromDouble(v); }

using slips::Crlf;

// The constructor saves the process-wide company fields and both option masks in its initialisers
// before overwriting them. The destructor puts them back, so later tests see the values they had
// before.
class PaymentReceiptTest : public ::testing::Test {
protected:
    PaymentReceiptTest()
        : name_(CompanyName), address_(CompanyAddress), city_(CompanyCity), state_(CompanyState),
          maskA_(OptionMaskA), maskB_(OptionMaskB) {
        OrderSeed::Restaurant(db);
        // The empresa row gives the tab word "MESA" used in "MESA.:" and the number printed after
        // "Telefone :".
        db.exec("update empresa set titulo = 'MESA', fax = '(11) 3333-4444', cnpj = '12.345.678/0001-90'");
        CompanyName = "CANTINA DO PORTO";
        CompanyAddress = "RUA DAS FLORES 10";
        CompanyCity = "SANTOS";
        CompanyState = "SP";
        OptionMaskA = 0;
        OptionMaskB = 0;
    }
    ~PaymentReceiptTest() override {
        CompanyName = name_;
        CompanyAddress = address_;
        CompanyCity = city_;
        CompanyState = state_;
        OptionMaskA = maskA_;
        OptionMaskB = maskB_;
    }
    void writeRizav(const QString &name, const QStringList &lines) {
        db.root().writeBytes("rizav/" + name, Crlf(lines));
    }
    // setup.INI is read by line position. A 23-line list of empty strings is filled only at the
    // given indexes, so {6, "S"} puts "S" on the seventh line and every other line is empty. Index
    // 15 holds the destination the tests switch between: "Informa porta", "Nao Imprimir" and
    // "Visualizar".
    void setup(const QMap<int, QString> &values) {
        QStringList lines(23);
        for (auto it = values.begin(); it != values.end(); ++it)
            lines[it.key()] = it.value();
        writeRizav("setup.INI", lines);
    }

    // A tab 000012 of waiter 3 with two soft drinks, paid with 20,00 cash.
    closing::PaidSale PayTab() {
        const int tab = OrderSeed::Tab(db, "000012", 3);
        const int id = OrderSeed::Line(db, "000012", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
        // The input mirrors a payment of the seeded tab. Subtotal 10 (2 x 5,00) plus service 1
        // gives 11 to pay. The single cash line of 20 leaves change of 9, and 2 people give 11 / 2
        // = 5,50 each.
        closing::TabPaymentInput in;
        in.tabKey = "000012";
        in.tabId = tab;
        in.shownItems = {{id, 2, R(5)}};
        in.customerCode = "1";
        in.subtotal = R(10);
        in.service = R(1);
        in.totalToPay = R(11);
        in.people = "2";
        in.dueDate = DateToStr(QDate::currentDate());
        in.cashDate = in.dueDate;
        in.terminal = "1";
        in.lines = {{1, "DINHEIRO", R(20), true}};
        // PayTab commits the sale and returns the receipt data with it, so a receipt can be
        // printed again later from the same value.
        return closing::PayTab(db.logon(), in);
    }

    TestDatabase db;
    QTemporaryDir out;

private:
    QString name_, address_, city_, state_;
    int maskA_, maskB_;
};

TEST_F(PaymentReceiptTest, PaidTabGoesToThePortWithTheDrawerPulse) {
    const QString port = out.filePath("recibo.txt");
    setup({{0, "Taxa de Servico"}, {6, "S"}, {9, "2"}, {15, "Informa porta"}});
    // portas.INI maps LPT1 to a plain file, so the "port" output can be read back byte for byte.
    writeRizav("portas.INI", {"LPT1", port});
    // The expected text shows that blank message lines are dropped and that the sixth line is
    // never printed.
    writeRizav("MensagemCupom.INI", {"Obrigado pela visita", "", "Volte sempre", "", "", "nunca impressa"});
    const closing::PaidSale sale = PayTab();
    QString error;
    ASSERT_TRUE(closing::PrintPaymentReceipt(sale.receipt, nullptr, &error, false)) << error.toStdString();

    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The payment date and time come from the sale because PayTab stamps them when it runs. The
    // opening time 12:00:00 comes from the seeded tab.
    const QString paid = DateToStr(sale.receipt.paidDate) + "   " + TimeToStr(sale.receipt.paidTime);
    const QString opened = DateToStr(QDate::currentDate()) + "   12:00:00";
    const QByteArray expected = Crlf({
        "        FECHAMENTO DA CONTA",
        "******* Documento nao fiscal ********",
        "           Seja Bem Vindo",
        "          CANTINA DO PORTO",
        "     Telefone : (11) 3333-4444",
        "-------------------------------------",
        "MESA.:000012 Cupom:" + sale.s6,
        "Garcom....:JOAO",
        "Cliente...:CONSUMIDOR",
        "Abertura  :" + opened,
        "Pagamento :" + paid,
        "=====================================",
        "DESCRICAO          QTD  VALOR  TOTAL",
        "=====================================",
        "REFRIGERANTE LATA   2   5,00   10,00",
        "=====================================",
        "Total                          10,00",
        "Taxa de Servico                 1,00",
        "                        ------------",
        "Total                          11,00",
        " ",
        " ",
        "DINHEIRO                       20,00",
        "Troco                           9,00",
        "",
        "Desp p/Pessoas [2]              5,50",
        "",
        "-------------------------------------",
        "Obrigado pela visita",
        "Volte sempre",
        "-------------------------------------",
        ".",
        ".",
    }) + "\x1bvd\r\n";
    EXPECT_EQ(f.readAll(), expected);
}

// A printer that cannot be reached leaves the sale recorded; the receipt is
// printed again from the same sale.
TEST_F(PaymentReceiptTest, AFailedPrintLeavesTheSaleAndPrintsAgain) {
    // The folder "sem-pasta" does not exist, so the port file cannot be opened. This stands in for
    // a printer that cannot be reached.
    const QString port = out.filePath("sem-pasta/recibo.txt");
    setup({{6, "S"}, {9, "0"}, {15, "Informa porta"}});
    writeRizav("portas.INI", {"LPT1", port});
    const closing::PaidSale sale = PayTab();
    QString error;
    EXPECT_FALSE(closing::PrintPaymentReceipt(sale.receipt, nullptr, &error, false));
    EXPECT_FALSE(error.isEmpty());
    // The failed print did not undo the committed sale: one fatura row remains.
    EXPECT_EQ(db.scalar("select count(*) from fatura").toInt(), 1);
    ASSERT_TRUE(QDir().mkpath(out.filePath("sem-pasta")));
    EXPECT_TRUE(closing::PrintPaymentReceipt(sale.receipt, nullptr, &error, false)) << error.toStdString();
    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(("Cupom:" + sale.s6).toLatin1()));
    EXPECT_TRUE(bytes.endsWith("-------------------------------------\r\n\x1bvd\r\n"));
}

TEST_F(PaymentReceiptTest, DestinationsWithoutPaperSendNoPulse) {
    const QString port = out.filePath("recibo.txt");
    writeRizav("portas.INI", {"LPT1", port});
    const closing::PaidSale sale = PayTab();
    for (const auto &values : {QMap<int, QString>{{6, "N"}, {15, "Informa porta"}},
                               QMap<int, QString>{{6, "S"}, {15, "Nao Imprimir"}}}) {
        setup(values);
        EXPECT_TRUE(closing::PrintPaymentReceipt(sale.receipt, nullptr, nullptr, false));
        EXPECT_FALSE(QFile::exists(port));
    }
}

TEST_F(PaymentReceiptTest, ThePreviewShowsTheTextWithoutThePulse) {
    setup({{6, "S"}, {9, "1"}, {15, "Visualizar"}});
    const closing::PaidSale sale = PayTab();
    QString shown;
    // The handler reads the preview's text and closes the window so that PrintPaymentReceipt can
    // return. In the preview, lines are joined by "\n" and not CRLF.
    auto seen = support::WhenShown<TFormVisao>([&](TFormVisao *w) {
        shown = w->implomva->toPlainText();
        w->close();
    });
    EXPECT_TRUE(closing::PrintPaymentReceipt(sale.receipt, nullptr, nullptr, false));
    EXPECT_TRUE(seen->handled);
    EXPECT_TRUE(shown.startsWith("        FECHAMENTO DA CONTA\n"));
    EXPECT_TRUE(shown.endsWith("-------------------------------------\n.")) << shown.right(60).toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x1b)));
}

// The composition rules on a receipt built by hand.
class ReceiptText : public ::testing::Test {
protected:
    // Receipt data is built by hand with no database. feedLines 0 means no trailing "." lines
    // unless a test sets them.
    ReceiptText() {
        sale.s6 = "000345";
        sale.tabKey = "000012";
        sale.empresaTitulo = "MESA";
        sale.customerName = "CONSUMIDOR";
        sale.people = "1";
        sale.missingLabel = "Falta";
        st.feedLines = 0;
    }
    // names maps code "10" to the full product name. The shown items carry "REFRI", yet the
    // receipt prints "REFRIGERANTE LATA".
    QStringList Lines() { return closing::ComposePaymentReceipt(sale, st, names); }
    // The lines between the item heading and the "Total" rule.
    QStringList Items() {
        const QStringList all = Lines();
        const int first = int(all.indexOf("=====================================", 12)) + 1;
        const int last = int(all.indexOf("=====================================", first));
        return all.mid(first, last - first);
    }
    SaleReceiptData sale;
    ReceiptSettings st;
    closing::ProductNames names{{"10", "REFRIGERANTE LATA"}};
};

TEST_F(ReceiptText, MergesWholeQuantitiesOnlyWhenAsked) {
    // Without merging, each line prints alone. A quantity of 0,5 takes one more column, so the
    // name is cut to 16 characters. With optionMaskA set to 2048, the whole quantities 1 and 2
    // merge into 3 at 15,00, while 0,5 stays on its own line.
    sale.items = {{1, "10", "REFRI", 1, R(5), 3}, {2, "10", "REFRI", 2, R(5), 3}, {3, "10", "REFRI", 0.5, R(5), 3}};
    EXPECT_EQ(Items(), (QStringList{"REFRIGERANTE LATA   1   5,00    5,00", "REFRIGERANTE LATA   2   5,00   10,00",
                                    "REFRIGERANTE LAT  0,5   5,00    2,50"}));
    st.optionMaskA = 2048;
    EXPECT_EQ(Items(), (QStringList{"REFRIGERANTE LATA   3   5,00   15,00", "REFRIGERANTE LAT  0,5   5,00    2,50"}));
}

TEST_F(ReceiptText, PizzaPartsAndKitsAndCodes) {
    // A code like "/21/22/" with names split at "##" prints one "1/2" line per part, and the
    // quantity and values go on a line of their own. A code starting with "*" is printed before
    // the name. With the masks 256 and 512, the code leads the name and only the quantity and
    // total are printed.
    sale.items = {{1, "/21/22/", "CALABRESA ##MUSSARELA ##", 1, R(50), 3}, {2, "*K1", "KIT FESTA", 1, R(30), 3}};
    EXPECT_EQ(Items(), (QStringList{"1/2 CALABRESA ", "1/2 MUSSARELA ", "                    1  50,00   50,00",
                                    "*K1 KIT FESTA       1  30,00   30,00"}));
    st.optionMaskA = 256;
    st.optionMaskB = 512;
    sale.items = {{1, "10", "REFRI", 2, R(5), 3}};
    EXPECT_EQ(Items(), QStringList{"10 REFRIGERANTE LATA       2   10,00"});
}

TEST_F(ReceiptText, MinimumConsumptionChargesAndBanner) {
    // 6 x 5,00 = 30,00 is below the minimum of 50,00. A "Consumacao" line of 20,00 brings the
    // total to 50,00, and with no service there is no sum rule.
    sale.items = {{1, "10", "REFRI", 6, R(5), 3}};
    sale.minimumConsumption = R(50);
    const QStringList plain = Lines();
    EXPECT_TRUE(plain.contains("Total                          30,00"));
    EXPECT_TRUE(plain.contains("Consumacao                     20,00"));
    EXPECT_TRUE(plain.contains("Total                          50,00"));
    EXPECT_FALSE(plain.contains("                        ------------"));
    EXPECT_FALSE(plain.join('\n').contains("D E L I V E R Y"));

    // 50,00 plus an 8,00 delivery charge less a 5,00 discount gives 53,00. The key "1000005"
    // brings the banner that "000012" lacked, and feedLines 7 ends the text with seven "." lines.
    sale.discount = R(5);
    sale.tabDelivery = R(8);
    sale.tabKey = "1000005";
    st.feedLines = 7;
    const QStringList charged = Lines();
    EXPECT_TRUE(charged.contains("Tx de Entrega                   8,00"));
    EXPECT_TRUE(charged.contains("Descontos                       5,00"));
    EXPECT_TRUE(charged.contains("Total                          53,00"));
    EXPECT_TRUE(charged.contains("                       D E L I V E R Y"));
    EXPECT_EQ(charged.mid(charged.size() - 7), QStringList(7, "."));
    // 0,01 and 1,00 are markers, not fees.
    for (const Money marker : {R(0.01), R(1)}) {
        sale.tabDelivery = marker;
        EXPECT_FALSE(Lines().join('\n').contains("Tx de Entrega"));
    }
}

TEST_F(ReceiptText, CompanyAddressAndCnpjOnlyTogether) {
    st.companyName = "CANTINA";
    st.companyAddress = "RUA A";
    st.companyCity = "SANTOS";
    st.companyState = "SP";
    sale.empresaCnpj = "123";
    // 640 is 512 + 128. 512 alone adds the address and the city with the state, while 128 alone
    // adds nothing, so the CNPJ line appears only together with the address.
    const struct {
        int mask;
        QStringList lines;
    } cases[] = {
        {0, {"              CANTINA"}},
        {128, {"              CANTINA"}},
        {512, {"              CANTINA", "               RUA A", "             SANTOS SP"}},
        {640, {"              CANTINA", "               RUA A", "             SANTOS SP", "             CNPJ: 123"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        st.optionMaskA = c.mask;
        const QStringList all = Lines();
        // The slice starts after the three heading lines and takes the company lines plus the
        // phone line after them. That line is bare because this sale sets no phone.
        EXPECT_EQ(all.mid(3, int(c.lines.size()) + 1), c.lines + QStringList{"             Telefone :"});
    }
}

} // namespace

// The share per person is what is left to pay after the advances, split by
// the people at the table, to the cent.
TEST_F(ReceiptText, TheSharePerPersonLeavesOutTheAdvances) {
    // Ten at 5,00 give 50,00. With 3 people and 10,00 in advances the share is 40,00 / 3 = 13,333,
    // printed as 13,33. With 9,98 in advances the share is 40,02 / 3 = 13,34 exactly.
    sale.items = {{1, "10", "REFRI", 10, R(5), 3}};
    const struct {
        const char *people;
        double advances;
        const char *line;
    } cases[] = {
        {"1", 0, "Desp p/Pessoas [1]             50,00"},
        {"2", 0, "Desp p/Pessoas [2]             25,00"},
        {"2", 20, "Desp p/Pessoas [2]             15,00"},
        {"3", 10, "Desp p/Pessoas [3]             13,33"},
        {"3", 9.98, "Desp p/Pessoas [3]             13,34"},  // 40,02 / 3
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.people) + " " + std::to_string(c.advances));
        sale.people = c.people;
        // The advance list is cleared each round and filled only for a positive amount, so the
        // case with no advances has no advance line. The total is set apart from the list because
        // the share is computed from it.
        sale.advances = {};
        if (c.advances > 0)
            sale.advances = {{"ADIANTAMENTO", R(c.advances)}};
        sale.advancesTotal = R(c.advances);
        const QStringList lines = Lines();
        EXPECT_TRUE(lines.contains(c.line)) << lines.join('\n').toStdString();
    }
}
