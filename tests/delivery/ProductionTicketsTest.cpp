// Production tickets of a delivery order: the exact text per kitchen
// printer, the device road with its drawer job through port files, a
// failing device named and printed again, and the order marked as sent.
#include "delivery/DeliveryItems.h"
#include "delivery/ProductionTickets.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The header keeps only the first 33 of these 37 characters, so the expected "Cliente :" line
// drops the last four.
const QString kCustomer = QStringLiteral("MARIA DA SILVA SAURO DE ALBUQUERQUE M");  // 37 characters
// 100 characters: with "001,5 " before it the item text is 106 long.
const QString kLongName = QStringLiteral("PIZZA GIGANTE DE QUATRO QUEIJOS COM BORDA RECHEADA DE CATUPIRY E "
                                         "CHEDDAR MAIS AZEITONAS PRETAS E OREG");
// Marker that Stamped puts in place of the clock line, so bytes read from a device file can be
// compared with tickets built from this text.
const QString kStamp = QStringLiteral("<data  -  hora>");
// The drawer job bytes the device file is expected to get after each ticket; they are compared as
// they stand.
const QByteArray kDrawer("\x1B\x76\x8C\r\n", 5);

// Every line gets CRLF, the last one too, and an empty list gives empty bytes; the same form is
// used for the INI files and for the expected device bytes.
QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// The date and time line, which moves with the clock, as a marker.
QByteArray Stamped(QByteArray bytes) {
    // Matches the "dd/dd/dd  -  dd:dd:dd" shape, with two spaces on each side of the dash, as in
    // "13/12/26  -  20:15:30"; every match in the bytes is replaced.
    static const QRegularExpression stamp(QStringLiteral("\\d\\d/\\d\\d/\\d\\d  -  \\d\\d:\\d\\d:\\d\\d"));
    return QString::fromLatin1(bytes).replace(stamp, kStamp).toLatin1();
}

// Each test starts with order 12 for customer 33334444 and order 13 for another phone, both on the
// desk with no status.
class ProductionTicketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The code 33334444 ties this row to order 12, which fills the Cliente line; deleting the
        // row leaves that line and the Telefone line empty.
        db.exec("insert into clientes (id, codigo, nome) values (1, 33334444, ?)", {kCustomer});
        db.exec("insert into delivere (id, codigo, fone, cliente) values (12, 33334444, '33334444', 'MARIA')");
        db.exec("insert into delivere (id, codigo, fone, cliente) values (13, 5551234, '05551234', 'JOSE')");
        // Order 12 puts items on printers 2, 5, 2 and 0, in that order, so printer 2's ticket
        // lists the calabresa before the long name.
        item("12", "PIZZA CALABRESA", 1, "2", "SEM CEBOLA", {"BORDA CATUPIRY 5,40", "BACON 3,00"});
        item("12", "REFRIGERANTE 2L", 2, "5");
        item("12", kLongName, 1.5, "2");
        item("12", "AGUA SEM GAS", 1, "0");        // printer 0 never prints
        // On printer 2 but in order 13: it must never show up on order 12's tickets.
        item("13", "PIZZA DE OUTRO PEDIDO", 1, "2");
    }
    // Each item gets the same code and a price of 10,00; each complement costs 1,00.
    void item(const QString &order, const QString &name, double quantity, const QString &printer,
              const QString &obs = {}, const QStringList &complements = {}) {
        delivery::DeliveryItem i;
        i.order = order;
        i.code = "000101";
        i.name = name;
        i.quantity = quantity;
        i.price = Money::fromCents(1000);
        i.observation = obs;
        i.printer = printer;
        for (const QString &c : complements)
            i.complements.append({c, Money::fromCents(100)});
        delivery::StoreDeliveryItem(i);
    }
    // Writes a 20-line setup.INI where index 12 holds the destination and index 14 the device;
    // every other line is empty.
    void setup(const QString &destination, const QString &device = {}) {
        QStringList lines(20);
        lines[12] = destination;
        lines[14] = device;
        db.root().writeBytes("rizav/setup.INI", Crlf(lines));
    }
    QString status(int id) { return db.scalar("select status from delivere where id = ?", {id}).toString(); }

    // The ten lines above the items; the order number and phone are fixed to order 12.
    static QStringList Header(int printer, const QString &stamp) {
        return {QStringLiteral("***  Controle Producao Imp:0%1 ***").arg(printer),
                "          PEDIDO   N.:12",
                QString(37, '-'),
                "Cliente :" + kCustomer.left(33),
                "Telefone:33334444",
                stamp,
                "                    D E L I V E R Y",
                QString(37, '='),
                "QTD PRODUTO",
                QString(37, '=')};
    }
    // The 106-character item text is split into a 37-character first line and continuation lines
    // of four spaces plus 33 characters; the second covers indices 37 to 69 and the third indices
    // 71 to 103. The total line shows 3 for quantities of 1 and 1,5, and each feed line is a
    // single dot.
    static QStringList Printer2(const QString &stamp, int feed = 5) {
        const QString longText = "001,5 " + kLongName;
        return Header(2, stamp) + QStringList{"001 PIZZA CALABRESA",
                                              " > SEM CEBOLA",
                                              " > BORDA CATUPIRY 5,40",
                                              " > BACON 3,00",
                                              "-",
                                              longText.left(37),
                                              "    " + longText.mid(37, 33),  // character 71 is not printed
                                              "    " + longText.mid(71, 33),
                                              "-",
                                              QString(37, '='),
                                              "              Qtd Total           3"} +
               QStringList(feed, ".");
    }
    // Quantity 2 is shown as "002", padded to three digits like the 1 above.
    static QStringList Printer5(const QString &stamp, int feed = 5) {
        return Header(5, stamp) + QStringList{"002 REFRIGERANTE 2L", "-", QString(37, '='),
                                              "              Qtd Total           2"} +
               QStringList(feed, ".");
    }

    TestDatabase db;
    QTemporaryDir out;
};

// Tickets come in printer order, 2 then 5, and printer 0 gets none; the stamp is the time passed
// in, as dd/MM/yy  -  hh:mm:ss.
TEST_F(ProductionTicketsTest, OneTicketPerKitchenPrinterWithItsItems) {
    const QDateTime at(QDate(2026, 12, 13), QTime(20, 15, 30));
    const QString stamp = "13/12/26  -  20:15:30";
    auto tickets = delivery::ComposeProductionTickets("12", "33334444", at);
    ASSERT_EQ(tickets.size(), 2);
    EXPECT_EQ(tickets[0].printer, 2);
    EXPECT_EQ(tickets[0].lines, Printer2(stamp));
    EXPECT_EQ(tickets[1].printer, 5);
    EXPECT_EQ(tickets[1].lines, Printer5(stamp));

    // fonte.INI line 15 sets the feed; a customer row that is missing leaves
    // the customer lines empty.
    QStringList fonte(16);
    fonte[15] = "2";
    db.root().writeBytes("rizav/fonte.INI", Crlf(fonte));
    db.exec("delete from clientes");
    tickets = delivery::ComposeProductionTickets("12", "33334444", at);
    ASSERT_EQ(tickets.size(), 2);
    QStringList expected = Printer5(stamp, 2);
    // Indices 3 and 4 of Header are the customer and phone lines.
    expected[3] = "Cliente :";
    expected[4] = "Telefone:";
    EXPECT_EQ(tickets[1].lines, expected);

    // No order number, or an order without printable items: no ticket.
    EXPECT_TRUE(delivery::ComposeProductionTickets(" ", "33334444", at).isEmpty());
    // With every item of order 12 on printer 0, nothing is left to print.
    db.exec("update deliitem set impressora = '0' where pedido = '12'");
    EXPECT_TRUE(delivery::ComposeProductionTickets("12", "33334444", at).isEmpty());
}

TEST_F(ProductionTicketsTest, DeviceGetsEachTicketThenTheDrawerAndTheOrderIsMarked) {
    const QString port = out.filePath("impressora.prn");
    setup("Informa porta", port);
    support::MessageRecorder messages;
    const auto outcome = delivery::PrintProductionTickets("12", "33334444");
    EXPECT_TRUE(outcome.marked);
    EXPECT_EQ(outcome.sent, QVector<int>({2, 5}));
    EXPECT_TRUE(outcome.failed.isEmpty());
    // One run writes printer 2's ticket, the drawer job, printer 5's ticket and the drawer job
    // again, all to the same file.
    const QByteArray once = Crlf(Printer2(kStamp)) + kDrawer + Crlf(Printer5(kStamp)) + kDrawer;
    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Stamped(f.readAll()), once);
    f.close();
    // Only the printed order is marked; order 13 keeps its empty status.
    EXPECT_EQ(status(12), "PRUDUCAO");
    EXPECT_TRUE(status(13).isEmpty());

    // F5 again prints every item again.
    delivery::PrintProductionTickets("12", "33334444");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Stamped(f.readAll()), once + once);
    EXPECT_EQ(status(12), "PRUDUCAO");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// An item's name and note stored with control characters long ago (ESC, a
// bell, a tab) reach the device as text alone: the only printer command
// is the drawer's own job.
TEST_F(ProductionTicketsTest, AnItemsTextSendsNoPrinterCommand) {
    db.exec("insert into delivere (id, codigo, fone, cliente) values (14, 5559999, '05559999', 'ANA')");
    // The name carries ESC and the note a tab and a bell; the ticket is expected to show "PIZZAi
    // GRANDE" and "SEM CEBOLA".
    item("14", QStringLiteral("PIZZA\x1bi GRANDE"), 1, "2", QStringLiteral("SEM\tCEBOLA\x07"));
    const QString port = out.filePath("impressora.prn");
    setup("Informa porta", port);
    support::MessageRecorder messages;
    EXPECT_EQ(delivery::PrintProductionTickets("14", "05559999").sent, QVector<int>({2}));
    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // Removing the trailing drawer job leaves bytes where CRLF pairs are the only allowed control
    // characters.
    ASSERT_TRUE(bytes.endsWith(kDrawer));
    bytes.chop(kDrawer.size());
    EXPECT_TRUE(bytes.contains("001 PIZZAi GRANDE\r\n > SEM CEBOLA\r\n")) << bytes.toStdString();
    QByteArray commands;
    // With the CRLF pairs removed, any byte below 0x20 left over is gathered; the hex form makes a
    // failure readable.
    for (const char c : bytes.replace("\r\n", ""))
        if (static_cast<unsigned char>(c) < 0x20)
            commands += c;
    EXPECT_EQ(commands.toHex().toStdString(), "");
}

// The spool folder does not exist yet, so the first write to the port fails.
TEST_F(ProductionTicketsTest, AFailedTicketNamesItsPrinterAndCanBePrintedAgain) {
    const QString folder = out.filePath("spool");
    const QString port = folder + "/impressora.prn";
    setup("Informa porta", port);

    // The first answer mends the device and prints again.
    support::MessageRecorder retry([&](const QString &) { return QDir().mkpath(folder); });
    auto outcome = delivery::PrintProductionTickets("12", "33334444");
    ASSERT_EQ(retry.texts().size(), 1);
    EXPECT_TRUE(retry.texts()[0].startsWith(" Impressora nao localizada  "));
    EXPECT_TRUE(retry.texts()[0].contains("Produção Imp:02")) << retry.texts()[0].toStdString();
    EXPECT_EQ(outcome.sent, QVector<int>({2, 5}));
    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Stamped(f.readAll()), Crlf(Printer2(kStamp)) + kDrawer + Crlf(Printer5(kStamp)) + kDrawer);
}

// The folder is never created and each answer is false, so both tickets fail.
TEST_F(ProductionTicketsTest, TicketsNotPrintedGoToThePreviewAndTheOrderStaysMarked) {
    setup("Informa porta", out.filePath("sem/pasta/impressora.prn"));
    support::MessageRecorder no([](const QString &) { return false; });
    QStringList previews;
    std::function<void()> arm;
    std::shared_ptr<support::Expectation> seen;
    // The handler arms itself again each time a preview is shown, so the second ticket's preview
    // is caught too; the last handler, still waiting, is cancelled after the run.
    arm = [&] {
        seen = support::WhenShown<TFormVisao>([&](TFormVisao *w) {
            previews << w->implomva->toPlainText();
            w->close();
            arm();
        }, 0);
    };
    arm();
    const auto outcome = delivery::PrintProductionTickets("12", "33334444");
    seen->cancel();
    EXPECT_TRUE(outcome.marked);
    EXPECT_EQ(outcome.failed, QVector<int>({2, 5}));
    EXPECT_TRUE(outcome.sent.isEmpty());
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[0].startsWith("***  Controle Producao Imp:02 ***\n"));
    EXPECT_TRUE(previews[1].startsWith("***  Controle Producao Imp:05 ***\n"));
    // One message for each failed printer.
    EXPECT_EQ(no.texts().size(), 2);
    // The order is marked even though nothing reached the device.
    EXPECT_EQ(status(12), "PRUDUCAO");
}

TEST_F(ProductionTicketsTest, OrderWithoutItemsIsMarkedAndNoOrderDoesNothing) {
    const QString port = out.filePath("impressora.prn");
    setup("Informa porta", port);
    // With its items deleted, order 13 has nothing to print, yet it is marked, and no device file
    // is created.
    db.exec("delete from deliitem where pedido = '13'");
    const auto outcome = delivery::PrintProductionTickets("13", "05551234");
    EXPECT_TRUE(outcome.marked);
    EXPECT_TRUE(outcome.sent.isEmpty());
    EXPECT_FALSE(QFile::exists(port));
    EXPECT_EQ(status(13), "PRUDUCAO");

    // An empty order number marks nothing and leaves order 12 untouched.
    const auto none = delivery::PrintProductionTickets("", "33334444");
    EXPECT_FALSE(none.marked);
    EXPECT_TRUE(status(12).isEmpty());
}

} // namespace
