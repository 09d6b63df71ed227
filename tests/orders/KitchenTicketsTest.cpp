// Kitchen tickets: the order number of pedido.INI, the header and item
// blocks, F4 on a tab (tickets per printer through port files and printers,
// monitor rows instead of paper, a failing printer leaving its lines
// pending), the immediate ticket of one stored line and the panel that sets
// the next order number.
#include "closing/TabMaintenance.h"
#include "closing/TabMoves.h"
#include "orders/KitchenTickets.h"
#include "orders/UnitBalcao.h"
#include "platform/FbTestHooks.h"
#include "shell/Globals.h"
#include "support/DatabaseOnServer.h"
#include "support/HangBound.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/RecordingPrinter.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

using support::OrderSeed;

namespace {

// Kitchen tickets wrap names at 27 characters, so this name fills exactly one line. The
// 28-character one below spills a single "2" onto a second line.
const QString kName27 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1");
const QString kName28 = kName27 + QStringLiteral("2");
// This name is 60 characters long and wraps into 27 + 27 + 6. The 90-character one below shows
// that F4 prints only three name lines (81 characters) and drops the remaining 9.
const QString kName60 = QStringLiteral("PIZZA GRANDE DE CALABRESA COM CEBOLA E AZEITONAS PRETAS 1234");
const QString kName90 = kName60 + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
// The separator closes every F4 item block. The date marker replaces the clock line in both
// expected and actual tickets, so they compare equal.
const QString kSeparator = QStringLiteral("- - - - - - - - - - - - - -");
const QString kDateLine = QStringLiteral("<data  -  hora>");

// A file that cannot be opened reads as empty bytes, so a port file that was never written
// compares as an empty ticket rather than throwing.
QByteArray ReadAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts each line to Latin-1 and ends it with CRLF, the form these tests read back from
// pedido.INI and the port files. For example, {"30"} becomes "30\r\n".
QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// The lines of a ticket with its date and time line (which moves with the
// clock) replaced by a marker once it has the program's form.
QStringList Normalised(QStringList lines) {
    // Only a line of exactly the form dd/dd/dd, two spaces, dash, two spaces, dd:dd:dd is
    // replaced. A date line printed in any other form stays as it is and shows up as a mismatch.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d  -  \\d\\d:\\d\\d:\\d\\d$"));
    for (QString &l : lines)
        if (stamp.match(l).hasMatch())
            l = kDateLine;
    return lines;
}
// Splitting "A\r\nB\r\n" on CRLF gives ["A", "B", ""]. Only that one trailing empty piece is
// dropped, so blank lines inside a ticket (as in the immediate ticket's block) are kept.
QStringList Normalised(const QByteArray &bytes) {
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return Normalised(lines);
}

// The six header lines F4 prints for a tab with no customer: order number, 28 dashes, table label,
// the waiter text as printed (code, space, name), the date marker and 28 equals signs.
QStringList Header(int number, const QString &label, const QString &waiter) {
    return {"PEDIDO       :" + QString::number(number), QString(28, '-'), "MESA.:" + label, "GARCOM :" + waiter,
            kDateLine, QString(28, '=')};
}

QStringList Feed(int n) { return QStringList(n, QStringLiteral(".")); }

// A seeded restaurant, a print system with two raw queues, port files in a
// temporary folder and the messages recorded (and answered) instead of shown.
class KitchenTest : public ::testing::Test {
protected:
    // OpenCashNumber is a global that monitor rows copy into their caixa column. It is saved here
    // and put back in the destructor so other tests see their own value.
    KitchenTest() : saved_(OpenCashNumber) {
        OrderSeed::Restaurant(db);
        OpenCashNumber = OrderSeed::kCashNumber;
        // The printer is optional so a test can reset and re-emplace it, which clears its recorded
        // jobs and any queue made to fail.
        printer.emplace(QStringList{"Cozinha1", "Bar"}, "Cozinha1", QStringList{"Cozinha1", "Bar"});
    }
    ~KitchenTest() override { OpenCashNumber = saved_; }

    void writeRizav(const QString &name, const QStringList &lines) {
        db.root().writeBytes("rizav/" + name, Crlf(lines));
    }
    // setup.INI with the given lines set (the others empty).
    void setup(const QMap<int, QString> &values) {
        QStringList lines(20);
        for (auto it = values.begin(); it != values.end(); ++it)
            lines[it.key()] = it.value();
        writeRizav("setup.INI", lines);
    }
    // Port files live in the fixture's temporary folder, so they disappear with it.
    QString port(const QString &name) const { return out.filePath(name); }
    QString pedido() { return QString::fromLatin1(db.root().readBytes("rizav/pedido.INI")); }

    // A line of the tab pending for `printer`, with its key and complements,
    // as a confirmation stores it.
    int pending(const QString &label, const QString &name, double quantity, const QString &printerNumber,
                const QStringList &complements = {}) {
        // The line id and the key stored in idmesa come from two separate generators, so the key
        // monitor rows carry differs from the line id. Both cozinha and impressora get the printer
        // number, and cozinha is what tests later read back as "0" once nothing is owed.
        const int id = db.scalar("select gen_id(mesa, 1) from rdb$database").toInt();
        const int key = db.scalar("select gen_id(acombalcao, 1) from rdb$database").toInt();
        db.exec("insert into mesa (id, idmesa, mesa, codigo, nomep, quant, valor, vend, cozinha, impressora) "
                "values (?, ?, ?, '10', ?, ?, 1, 3, ?, ?)",
                {id, key, label, name, quantity, printerNumber, printerNumber});
        // Complements are tied to their line by codigo holding the line id as text. They use their
        // own id counter, which starts at 1 in each fixture.
        for (const QString &c : complements)
            db.exec("insert into acompmesa (id, produto, codigo, quant) values (?, ?, ?, 0)",
                    {++acompId_, c, QString::number(id)});
        return id;
    }
    // "Excluir Item da Comanda": `quantity` of the line taken off the tab.
    void removeFrom(const QString &label, int line, double quantity) {
        // Builds the removal from the lines the program itself offers for the tab and sets the
        // amount to remove on the matching line only. An id that is not offered leaves the removal
        // empty.
        closing::RemoveItemsInput in;
        in.label = label;
        in.reason = "DESISTIU";
        in.authoriser = "GERENTE";
        in.now = QDateTime::currentDateTime();
        in.lines = closing::ReadRemovalLines(db.logon(), label);
        for (closing::RemovalLine &l : in.lines)
            if (l.id == line)
                l.remove = quantity;
        closing::RemoveItems(db.logon(), in);
    }
    // cozinha holds the printer a line is still owed to, with "0" meaning every destination got
    // it. idmesa is the key monitor rows are matched by.
    QString cozinha(int id) { return db.scalar("select cozinha from mesa where id = ?", {id}).toString(); }
    int lineKey(int id) { return db.scalar("select idmesa from mesa where id = ?", {id}).toInt(); }
    // The monitor queue as "MESA PRODUTO QUANT", in id order.
    QStringList monitorRows() {
        // QString::number on the quantity gives "1.5" for 1.5 and "2" for 2.0, which is the form
        // the expected rows use.
        QStringList rows;
        for (const auto &r : db.query("select mesa, produto, quant from cozinha2 order by id").rows)
            rows << r[0].toString() + " " + r[1].toString() + " " + QString::number(r[2].toDouble());
        return rows;
    }

    // Types the label into Edit1 and calls the F4 click handler directly. The form is created on
    // first use and reused, so every press in a test acts on one form.
    void pressF4(const QString &typed) {
        TFormBalcao &f = form();
        f.Edit1->setText(typed);
        orders::BitBtn9Click(&f);
    }
    TFormBalcao &form() {
        if (!form_)
            form_ = std::make_unique<TFormBalcao>();
        return *form_;
    }

    TestDatabase db;
    std::optional<RecordingPrinter> printer;
    QTemporaryDir out;
    // Message boxes are recorded, not shown, and they accumulate across presses. That is why tests
    // check that the count stays at 1 after a later, silent press.
    support::MessageRecorder messages;

private:
    int saved_;
    int acompId_ = 0;
    std::unique_ptr<TFormBalcao> form_;
};

} // namespace

// Each case starts without pedido.INI. A missing, non-numeric, empty or comma-decimal file draws 1
// and leaves 2; " 41 " is trimmed, draws 41 and leaves 42. The last case leaves "2", so the
// consecutive draws below continue from there.
TEST_F(KitchenTest, OrderNumbersComeFromPedidoIniAndAdvanceOnEveryDraw) {
    const struct {
        const char *stored;  // nullptr: no file
        int drawn;
        const char *left;
    } cases[] = {{nullptr, 1, "2"}, {"abc", 1, "2"}, {" 41 ", 41, "42"}, {"", 1, "2"}, {"1,5", 1, "2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no file)");
        // The file is removed on every pass so the no-file case, and any case that writes, starts
        // from nothing.
        QFile::remove(db.root().path() + "/rizav/pedido.INI");
        if (c.stored)
            writeRizav("pedido.INI", {c.stored});
        QString error;
        EXPECT_EQ(orders::DrawKitchenOrderNumber(&error), c.drawn);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(pedido(), QString(c.left) + "\r\n");
    }
    // Consecutive draws.
    EXPECT_EQ(orders::DrawKitchenOrderNumber(), 2);
    EXPECT_EQ(orders::DrawKitchenOrderNumber(), 3);
    EXPECT_EQ(orders::KitchenOrderNumberText(), "4");

    // Setting the next number by hand: a whole number, else 1.
    EXPECT_TRUE(orders::SetNextKitchenOrderNumber("25"));
    EXPECT_EQ(pedido(), "25\r\n");
    EXPECT_TRUE(orders::SetNextKitchenOrderNumber("doze"));
    EXPECT_EQ(pedido(), "1\r\n");

    // A file that cannot be written still hands out the number and says why.
    QFile::remove(db.root().path() + "/rizav/pedido.INI");
    // A folder created at the file's path makes every write to it fail. The draw still returns the
    // default 1 but fills the error, and setting a number returns false.
    ASSERT_TRUE(QDir().mkpath(db.root().path() + "/rizav/pedido.INI"));
    QString error;
    EXPECT_EQ(orders::DrawKitchenOrderNumber(&error), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(orders::SetNextKitchenOrderNumber("7", &error));
}

TEST_F(KitchenTest, ItemBlocksOfTheThreeTickets) {
    const struct {
        const char *what;
        // Each case names one of the three block writers: F4's, the immediate ticket's or the
        // reprint's. All of them share this signature, so one loop checks them all.
        void (*block)(TicketBuffer &, const QString &, double, const QStringList &);
        QString name;
        double quantity;
        QStringList complements;
        QStringList lines;
    } cases[] = {
        {"F4, 27 characters", orders::KitchenTicketItem, kName27, 1, {},
         {kName27, "Quantidade: 001", kSeparator}},
        {"F4, 28 characters", orders::KitchenTicketItem, kName28, 12, {},
         {kName27, "2", "Quantidade: 012", kSeparator}},
        {"F4, 60 characters", orders::KitchenTicketItem, kName60, 1.5, {},
         {kName60.left(27), kName60.mid(27, 27), kName60.mid(54), "Quantidade: 1,500Kg", kSeparator}},
        {"F4, 90 characters", orders::KitchenTicketItem, kName90, 0.35, {"sem cebola", "bem passada e sem sal"},
         {kName90.left(27), kName90.mid(27, 27), kName90.mid(54, 27), "Quantidade: 0,350Kg", " > SEM CEBOLA",
          " > BEM PASSADA E SEM ", kSeparator}},
        {"F4, fraction as stored", orders::KitchenTicketItem, "CALABRESA##MUSSARELA##", 1, {},
         {"CALABRESA##MUSSARELA##", "Quantidade: 001", kSeparator}},
        {"immediate, two flavours", orders::ImmediateTicketItem, "CALABRESA##MUSSARELA##", 1, {"catupiry"},
         {"1/2 CALABRESA", "1/2 MUSSARELA", "QUANTIDADE: 001", " > CATUPIRY", "", QString(37, '-')}},
        {"immediate, three flavours", orders::ImmediateTicketItem, "G-ATUM## PORTUGUESA##  QUEIJO##", 0.5, {},
         {"1/3 G-ATUM", "1/3 PORTUGUESA", "1/3 QUEIJO", "QUANTIDADE: 0,500", "", QString(37, '-')}},
        {"immediate, one flavour", orders::ImmediateTicketItem, "MARGUERITA##", 2, {},
         {"MARGUERITA", "QUANTIDADE: 002", "", QString(37, '-')}},
        {"immediate, 60 characters", orders::ImmediateTicketItem, kName60, 1.5, {},
         {kName60.left(27), kName60.mid(27, 27), kName60.mid(54), "QUANTIDADE: 1,500", "", QString(37, '-')}},
        {"reprint, four flavours", orders::ReprintTicketItem, "A##B##C##D##E##", 0.5, {"borda"},
         {"1/4 A", "1/4 B", "1/4 C", "1/4 D", "QUANTIDADE: 000,5", " > BORDA",
          "- - - - - - - - - - - - - - - - - - -"}},
        {"reprint, whole", orders::ReprintTicketItem, kName28, 2, {},
         {kName27, "2", "QUANTIDADE: 002", "- - - - - - - - - - - - - - - - - - -"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TicketBuffer b(TicketBuffer::Kind::Kitchen);
        c.block(b, c.name, c.quantity, c.complements);
        EXPECT_EQ(b.lines(), c.lines);
    }
    // Confirms that the spaced separator used above is 37 characters, the same width as the
    // immediate ticket's dash line.
    EXPECT_EQ(QString("- - - - - - - - - - - - - - - - - - -").size(), 37);

    // Complements are uppercased, each followed by "/", and wrapped in parentheses. No complements
    // gives an empty string. With a width of 28, the result is cut to exactly 28 characters, as
    // "(SEM CEBOLA/BEM PASSADA/POUC" shows.
    EXPECT_EQ(orders::ComplementList({}), "");
    EXPECT_EQ(orders::ComplementList({"gelo", "limão"}), "(GELO/LIMÃO/)");
    EXPECT_EQ(orders::ComplementList({"sem cebola", "bem passada", "pouco sal"}, 28), "(SEM CEBOLA/BEM PASSADA/POUC");

    // The feed: setup.INI line 9, 7 when it is not a whole number.
    for (const auto &[line9, count] : std::initializer_list<std::pair<QString, int>>{{"", 7}, {"3", 3}, {"x", 7}}) {
        setup({{9, line9}});
        TicketBuffer b(TicketBuffer::Kind::Kitchen);
        orders::KitchenTicketFeed(b);
        EXPECT_EQ(b.lines(), Feed(count)) << line9.toStdString();
    }
}

TEST_F(KitchenTest, HeaderLinesForWaitersCustomersAndDeliveryLabels) {
    db.exec("insert into vendedor (codigo, nome) values (9, 'MARIA APARECIDA SANTOS LIMA')");
    db.exec("insert into clientes (codigo, nome) values (44, 'JOSE DA SILVA')");
    // Tab 000005 is served by waiter 3, and tab 1000001 is marked as a delivery (edely 'S') for
    // customer 44, whose name then appears in its header.
    OrderSeed::Tab(db, "000005", 3);
    OrderSeed::Tab(db, "1000001");
    db.exec("update cabmesa set edely = 'S', cliente = 44 where mesa = '1000001'");

    const struct {
        const char *label;
        const char *waiter;
        int chars;
        bool delivery;
        QStringList middle;  // the lines between the title and the date
        bool deliveryLine;
        const char *found;
    } cases[] = {
        {"000005", "3", 20, true, {"GARCOM :3 JOAO##"}, false, "3"},
        {"000005", "9", 20, true, {"GARCOM :9 MARIA APARECIDA SA"}, false, "9"},
        {"000005", "9", 30, true, {"GARCOM :9 MARIA APARECIDA SANTOS LIMA#"}, false, "9"},
        {"000005", "77", 20, true, {"GARCOM : ##"}, false, ""},
        {"000005", "X1", 20, true, {"GARCOM : ##"}, false, ""},
        {"1000001", "0", 20, true, {"JOSE DA SILVA", "GARCOM : ##"}, true, ""},
        {"1000001", "0", 20, false, {"JOSE DA SILVA", "GARCOM : ##"}, false, ""},
        {"1000000", "5", 20, true, {"GARCOM :5 MARIA##"}, false, "5"},
        {"VIP 1", "5", 20, true, {"GARCOM :5 MARIA##"}, false, "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " / " + c.waiter);
        const orders::KitchenTab tab = orders::KitchenTab::Read(c.label);
        TicketBuffer b(TicketBuffer::Kind::Kitchen);
        EXPECT_EQ(orders::KitchenTicketHeader(b, "PEDIDO       :7", tab, c.waiter, c.chars, c.delivery), c.found);
        QStringList expected{"PEDIDO       :7", QString(28, '-'), "MESA.:" + QString(c.label)};
        expected += c.middle;
        expected << kDateLine;
        if (c.deliveryLine)
            expected << "                    D E L I V E R Y";
        expected << QString(28, '=');
        EXPECT_EQ(Normalised(b.lines()), expected);
    }
}

TEST_F(KitchenTest, F4PrintsOneTicketPerPrinterThroughItsPortAndMarksTheLines) {
    OrderSeed::Tab(db, "000005", 3);
    writeRizav("portas.INI", {"LPT1", "LPT1", port("coz1.txt"), port("coz2.txt"), "", ""});
    setup({{8, "1"}, {9, "2"}, {13, "Informa porta"}, {14, " Informa porta "}, {18, " Nao Imprimir"}});
    const int a = pending("000005", "REFRIGERANTE LATA", 2, "1", {"gelo", "limão"});
    const int b = pending("000005", kName60, 0.35, "1");
    const int c = pending("000005", kName90, 1, "2", {"sem cebola e sem tomate"});
    const int d = pending("000005", "AGUA MINERAL", 1, "3");
    // Lines already at "0" are not printed again, and a pending line on another tab is left alone.
    const int done = pending("000005", "BATATA FRITA", 1, "0");
    const int other = pending("000012", "AGUA MINERAL", 1, "1");

    pressF4("5");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const QStringList first = Header(1, "000005", "3 JOAO##") +
                              QStringList{"REFRIGERANTE LATA", "Quantidade: 002", " > GELO", " > LIMÃO", kSeparator,
                                          kName60.left(27), kName60.mid(27, 27), kName60.mid(54),
                                          "Quantidade: 0,350Kg", kSeparator} +
                              Feed(2);
    EXPECT_EQ(Normalised(ReadAll(port("coz1.txt"))), first);
    const QStringList second = Header(2, "000005", "3 JOAO##") +
                               QStringList{kName90.left(27), kName90.mid(27, 27), kName90.mid(54, 27),
                                           "Quantidade: 001", " > SEM CEBOLA E SEM T", kSeparator} +
                               Feed(2);
    EXPECT_EQ(Normalised(ReadAll(port("coz2.txt"))), second);
    // windows-1252 on the port, no pitch byte.
    EXPECT_TRUE(ReadAll(port("coz1.txt")).contains(" > LIM\xC3O\r\n"));
    EXPECT_TRUE(printer->jobs.isEmpty());
    // Printer 3 "Nao Imprimir" drew its number too.
    EXPECT_EQ(pedido(), "4\r\n");
    for (int id : {a, b, c, d, done})
        EXPECT_EQ(cozinha(id), "0") << id;
    EXPECT_EQ(cozinha(other), "1");

    // Nothing pending: nothing printed, no number drawn, no message.
    QFile::remove(port("coz1.txt"));
    // Every line is now "0", so this press finds nothing to send; the label typed as "000005"
    // reaches the same tab as "5".
    pressF4("000005");
    EXPECT_FALSE(QFile::exists(port("coz1.txt")));
    EXPECT_EQ(pedido(), "4\r\n");
    EXPECT_TRUE(messages.texts().isEmpty());

    // No label.
    pressF4("  ");
    EXPECT_EQ(messages.texts(), QStringList({" Informar comanda  "}));
}

TEST_F(KitchenTest, PrinterFiveSendsOneTicketToBothPortsWithOneNumber) {
    OrderSeed::Tab(db, "000005", 3);
    writeRizav("portas.INI", {"", "", port("coz1.txt"), port("coz2.txt"), "", ""});
    writeRizav("pedido.INI", {"30"});
    setup({{9, "1"}, {13, "Informa porta"}, {14, "Informa porta"}});
    const int a = pending("000005", "PIZZA CALABRESA", 1, "5");

    pressF4("5");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const QStringList ticket =
        Header(30, "000005", "3 JOAO##") + QStringList{"PIZZA CALABRESA", "Quantidade: 001", kSeparator, "."};
    EXPECT_EQ(Normalised(ReadAll(port("coz1.txt"))), ticket);
    EXPECT_EQ(Normalised(ReadAll(port("coz2.txt"))), ticket);
    EXPECT_EQ(pedido(), "31\r\n");
    EXPECT_EQ(cozinha(a), "0");
}

TEST_F(KitchenTest, MonitorCozinhaQueuesOneRowPerItemAndSend) {
    OrderSeed::Tab(db, "000005", 3);
    // With printers 1 and 2 set as monitors, their lines become cozinha2 rows instead of paper,
    // and printer 3 ("Bar") still prints on its queue.
    setup({{13, "Monitor Cozinha"}, {14, " Monitor Cozinha "}, {18, "Bar"}});
    const int a = pending("000005", "BATATA FRITA", 1, "1", {"cheddar", "bacon"});
    const int b = pending("000005", kName60 + kName60, 2, "1");
    const int c = pending("000005", "AGUA MINERAL", 1.5, "5", {"sem gelo", "com limao", "copo com gelo"});
    const int d = pending("000005", "SUCO DE LARANJA", 1, "3");

    pressF4("5");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const fb::Result rows =
        db.query("select mesa, garcom, caixa, produto, quant, compl, idmesa, grupo, hora from cozinha2 order by id");
    // The printer-5 line yields two identical rows, one per monitor destination, both carrying
    // line c's key. The 120-character name is stored whole. Complements are cut to 28 characters,
    // and grupo stays null for rows queued by F4.
    const struct {
        QString produto;
        double quant;
        QString complement;
        int line;  // whose key the row carries
    } expected[] = {{"BATATA FRITA", 1, "(CHEDDAR/BACON/)", a},
                    {kName60 + kName60, 2, "", b},
                    {"AGUA MINERAL", 1.5, "(SEM GELO/COM LIMAO/COPO COM", c},
                    {"AGUA MINERAL", 1.5, "(SEM GELO/COM LIMAO/COPO COM", c}};
    ASSERT_EQ(rows.rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto &r = rows.rows[i];
        EXPECT_EQ(r[0].toString(), "000005");
        EXPECT_EQ(r[1].toString(), "3");
        EXPECT_EQ(r[2].toInt(), OrderSeed::kCashNumber);
        EXPECT_EQ(r[3].toString(), expected[i].produto);
        EXPECT_DOUBLE_EQ(r[4].toDouble(), expected[i].quant);
        EXPECT_EQ(r[5].toString(), expected[i].complement);
        EXPECT_EQ(r[6].toInt(), lineKey(expected[i].line));
        EXPECT_TRUE(r[7].isNull());
        EXPECT_TRUE(QDateTime::fromString(r[8].toString(), "dd/MM/yyyy hh:mm:ss").isValid()) << r[8].toString().toStdString();
    }
    // Printer 3 went to paper, the others to the monitor only.
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Bar");
    // Three numbers were drawn, one for each printer that had lines (1, 5 and 3), which leaves 4.
    EXPECT_EQ(pedido(), "4\r\n");
    for (int id : {a, b, c, d})
        EXPECT_EQ(cozinha(id), "0");
}

// The monitor rows F4 queues carry their line's key: removing the item from
// the tab takes them (part of it, their quantity), and moving it whole to
// another tab takes them along.
TEST_F(KitchenTest, F4sMonitorRowsGoWithTheirItem) {
    OrderSeed::Tab(db, "000005", 3);
    OrderSeed::Tab(db, "000012", 3);
    setup({{13, "Monitor Cozinha"}});
    // Each case changes the first line after F4 queued it. Removing 2 of 2 deletes its row,
    // removing 0.5 lowers the row to 1.5, and moving the whole line relabels the row with the
    // target tab. The other line's row is untouched.
    const struct {
        const char *what;
        std::function<void(int line)> change;
        QStringList left;
    } cases[] = {
        {"removed whole",
         [&](int line) { removeFrom("000005", line, 2); },
         {"000005 AGUA MINERAL 1"}},
        {"part of it removed",
         [&](int line) { removeFrom("000005", line, 0.5); },
         {"000005 BATATA FRITA 1.5", "000005 AGUA MINERAL 1"}},
        {"moved whole",
         [&](int line) {
             closing::MoveItemsInput in;
             in.origin = "000005";
             in.target = "000012";
             in.reason = "CLIENTE MUDOU";
             in.authoriser = "GERENTE";
             in.items = {{line, 2}};
             closing::MoveItems(db.conn(), in);
         },
         {"000012 BATATA FRITA 2", "000005 AGUA MINERAL 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied on each pass, so rows from an earlier case never reach the next
        // comparison.
        db.exec("delete from mesa");
        db.exec("delete from cozinha2");
        const int line = pending("000005", "BATATA FRITA", 2, "1");
        pending("000005", "AGUA MINERAL", 1, "1");
        pressF4("5");
        ASSERT_EQ(monitorRows(), QStringList({"000005 BATATA FRITA 2", "000005 AGUA MINERAL 1"}));
        // An exception from a change is turned into a test failure so the remaining cases still
        // run.
        try {
            c.change(line);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(monitorRows(), c.left);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(KitchenTest, MonitorRowsOfATabPaidMeanwhileAreNotWritten) {
    // F4 read the tab; another workstation paid it (header and monitor rows
    // deleted) before the rows were queued: nothing is queued for it.
    OrderSeed::Tab(db, "000005", 3);
    setup({{13, "Monitor Cozinha"}});
    // The tab is read while its header exists, then the header is deleted. Routing with this stale
    // tab must notice that the tab is closed rather than trust what it read.
    orders::KitchenTab tab = orders::KitchenTab::Read("000005");
    ASSERT_TRUE(tab.found);
    db.exec("delete from cabmesa where mesa = '000005'");
    TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
    buffer.add(QStringLiteral("PEDIDO"));
    orders::KitchenItem item;
    item.quantity = 1;
    item.name = QStringLiteral("BATATA FRITA");
    const orders::KitchenRoute route =
        orders::RouteKitchenTicket(buffer, 1, {item}, tab, QStringLiteral("3"), orders::KitchenSend::Ticket);
    EXPECT_FALSE(route.firstSent);
    ASSERT_EQ(route.failures.size(), 1);
    EXPECT_TRUE(route.failures[0].contains("não está mais aberta")) << route.failures[0].toStdString();
    EXPECT_EQ(db.scalar("select count(*) from cozinha2").toInt(), 0);
}

TEST_F(KitchenTest, AFailingPrinterLeavesItsLinesPendingAndTheNextF4PrintsThemOnce) {
    OrderSeed::Tab(db, "000005", 3);
    setup({{8, "1"}, {9, "0"}, {13, "Cozinha1"}, {14, "Bar"}});
    const int a = pending("000005", "PIZZA CALABRESA", 1, "1");
    const int b = pending("000005", "REFRIGERANTE LATA", 2, "2");
    const int c = pending("000005", "BATATA FRITA", 1, "5");
    printer->failQueue("Cozinha1");

    pressF4("5");
    ASSERT_EQ(messages.texts().size(), 1);
    const QString text = messages.texts()[0];
    EXPECT_EQ(messages.titles(), QStringList({"ATENÇÃO"}));
    // Printer 1 is named twice: once for its own ticket and once for the first destination of the
    // printer-5 line.
    EXPECT_EQ(text.count("Impressora da cozinha 1 (Cozinha1)"), 2) << text.toStdString();
    EXPECT_FALSE(text.contains("cozinha 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("[F4]")) << text.toStdString();
    // Printer 2's own ticket and printer 5's second send went out.
    ASSERT_EQ(printer->jobs.size(), 2);
    EXPECT_EQ(printer->jobs[0].queue, "Bar");
    EXPECT_TRUE(printer->jobs[0].bytes.startsWith("\x0F\r\nPEDIDO       :2\r\n"));
    EXPECT_TRUE(printer->jobs[1].bytes.startsWith("\x0F\r\nPEDIDO       :3\r\n"));
    EXPECT_EQ(cozinha(a), "1");
    EXPECT_EQ(cozinha(b), "0");
    // Because Bar received the printer-5 line, that line is now owed only to printer 1, not to
    // both.
    EXPECT_EQ(cozinha(c), "1");  // still owed to printer 1 only
    EXPECT_EQ(pedido(), "4\r\n");

    // The printer is back: one ticket with both lines, nothing for "Bar".
    printer.reset();
    printer.emplace(QStringList{"Cozinha1", "Bar"}, "Cozinha1", QStringList{"Cozinha1", "Bar"});
    pressF4("5");
    EXPECT_EQ(messages.texts().size(), 1);
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Cozinha1");
    // The retry joins the failed line and the printer-5 line in one Cozinha1 ticket with the next
    // number, 4, and prints nothing on Bar.
    const QStringList again = QStringList{"\x0F"} + Header(4, "000005", "3 JOAO##") +
                              QStringList{"PIZZA CALABRESA", "Quantidade: 001", kSeparator, "BATATA FRITA",
                                          "Quantidade: 001", kSeparator};
    EXPECT_EQ(Normalised(printer->jobs[0].bytes), again);
    for (int id : {a, b, c})
        EXPECT_EQ(cozinha(id), "0");

    // And a third press prints nothing.
    pressF4("5");
    EXPECT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(pedido(), "5\r\n");
}

// A printer-5 ticket whose monitor refuses one of its rows while its other
// destination prints: none of that send's rows is kept, and the lines are
// owed to the monitor alone, which the next F4 fills once.
TEST_F(KitchenTest, AMonitorSendThatFailsPartWayKeepsNoneOfItsRows) {
    OrderSeed::Tab(db, "000005", 3);
    setup({{9, "0"}, {13, "Monitor Cozinha"}, {14, "Bar"}});
    const int a = pending("000005", "BATATA FRITA", 1, "5");
    const int b = pending("000005", "PRATO RECUSADO", 1, "5");
    // The check constraint makes the second monitor row fail after the first one was accepted.
    db.exec("alter table cozinha2 add constraint monitor_refuses check (produto <> 'PRATO RECUSADO')");

    pressF4("5");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Impressora da cozinha 1 (Monitor Cozinha)"))
        << messages.texts()[0].toStdString();
    // The whole monitor send is undone, including the accepted first row. Bar's print still goes
    // out, and both lines stay owed to printer 1, the monitor.
    EXPECT_TRUE(monitorRows().isEmpty()) << monitorRows().join('|').toStdString();
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Bar");
    EXPECT_EQ(cozinha(a), "1");
    EXPECT_EQ(cozinha(b), "1");

    db.exec("alter table cozinha2 drop constraint monitor_refuses");
    // Once the constraint is dropped, only the monitor is filled, and Bar gets no second ticket.
    pressF4("5");
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(monitorRows(), QStringList({"000005 BATATA FRITA 1", "000005 PRATO RECUSADO 1"}));
    EXPECT_EQ(printer->jobs.size(), 1);
    for (int id : {a, b})
        EXPECT_EQ(cozinha(id), "0");
}

// The connection lost as a ticket's lines are marked, after the ticket went
// out: told so, with that the lines go again; the command stops there, and
// the next F4 sends every line still pending.
TEST_F(KitchenTest, ALostCommitAfterTheTicketWentOutIsToldAndStopsTheCommand) {
    OrderSeed::Tab(db, "000005", 3);
    setup({{9, "0"}, {13, "Cozinha1"}, {14, "Bar"}});
    const int a = pending("000005", "PIZZA CALABRESA", 1, "1");
    const int b = pending("000005", "REFRIGERANTE LATA", 1, "2");

    // The next commit reports failure without being applied, so the lines printed on Cozinha1 are
    // not marked. The fault is reset right after the press so later commits behave normally.
    fb::testhook::SetNextCommitFault(fb::testhook::CommitFault::Unapplied);
    pressF4("5");
    fb::testhook::SetNextCommitFault(fb::testhook::CommitFault::None);
    ASSERT_EQ(messages.texts().size(), 1);
    const QString text = messages.texts()[0];
    EXPECT_TRUE(text.startsWith("Impressora da cozinha 1: o pedido foi enviado, mas os itens não puderam ser "
                                "marcados como impressos e serão enviados de novo."))
        << text.toStdString();
    // The command stops after this message, so printer 2's line is neither sent nor marked, and
    // Bar has no job.
    EXPECT_TRUE(text.contains("Nada foi gravado")) << text.toStdString();
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Cozinha1");
    EXPECT_EQ(cozinha(a), "1");
    EXPECT_EQ(cozinha(b), "2");

    // The next F4 sends both pending lines: Cozinha1 prints the pizza a second time, and Bar
    // prints its line for the first time.
    pressF4("5");
    EXPECT_EQ(messages.texts().size(), 1);
    ASSERT_EQ(printer->jobs.size(), 3);
    EXPECT_EQ(printer->jobs[1].queue, "Cozinha1");
    EXPECT_EQ(printer->jobs[2].queue, "Bar");
    for (int id : {a, b})
        EXPECT_EQ(cozinha(id), "0");
}

TEST_F(KitchenTest, AnUnwritablePortIsNamedAndItsLinesStayPending) {
    OrderSeed::Tab(db, "000005", 3);
    // A port file inside a folder that does not exist cannot be written. The message names the
    // printer together with its port, while printer 1's line is still marked as sent.
    const QString missing = port("sem-pasta/coz2.txt");
    writeRizav("portas.INI", {"", "", port("coz1.txt"), missing, "", ""});
    setup({{9, "0"}, {13, "Informa porta"}, {14, "Informa porta"}});
    const int a = pending("000005", "PIZZA CALABRESA", 1, "1");
    const int b = pending("000005", "REFRIGERANTE LATA", 2, "2");

    pressF4("5");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("Impressora da cozinha 2 (Informa porta " + missing + ")"))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(cozinha(a), "0");
    EXPECT_EQ(cozinha(b), "2");
}

TEST_F(KitchenTest, TheImmediateTicketPrintsOneStoredLineAndMarksOnlyIt) {
    db.exec("insert into vendedor (codigo, nome) values (9, 'MARIA APARECIDA SANTOS LIMA')");
    OrderSeed::Tab(db, "000005", 9);
    writeRizav("portas.INI", {"", "", port("coz1.txt"), "", "", ""});
    writeRizav("pedido.INI", {"12"});
    setup({{4, "S"}, {5, "S"}, {9, "1"}, {13, "Informa porta"}, {14, "Monitor Cozinha"}});
    const int older = pending("000005", "AGUA MINERAL", 1, "1");
    const int line = pending("000005", "CALABRESA##MUSSARELA##", 1.5, "1");

    orders::ImmediateItem item;
    item.label = "000005";
    item.waiterCode = "9";
    item.code = "20";
    item.name = "CALABRESA##MUSSARELA##";
    item.quantity = 1.5;
    item.printer = 1;
    item.complements = {"catupiry ", "borda recheada de chocolate"};
    item.lineId = line;
    item.lineKey = 4321;
    // Only the confirmed line is printed and marked, while the older pending line stays owed to
    // printer 1. The waiter's name is padded to 30 characters with "#", and order 12 is drawn,
    // leaving 13.
    EXPECT_TRUE(orders::SendImmediateKitchenTicket(item));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(Normalised(ReadAll(port("coz1.txt"))),
              QStringList({"PEDIDO       :12", QString(28, '-'), "MESA.:000005",
                           "GARCOM :9 MARIA APARECIDA SANTOS LIMA#", kDateLine, QString(28, '='), "1/2 CALABRESA",
                           "1/2 MUSSARELA", "QUANTIDADE: 1,500", " > CATUPIRY ", " > BORDA RECHEADA DE ", "",
                           QString(37, '-'), "."}));
    EXPECT_EQ(pedido(), "13\r\n");
    EXPECT_EQ(cozinha(line), "0");
    EXPECT_EQ(cozinha(older), "1");

    // Printer 2 is the monitor: one row with the line key and the group.
    db.exec("update mesa set cozinha = '2' where id = ?", {line});
    item.printer = 2;
    EXPECT_TRUE(orders::SendImmediateKitchenTicket(item));
    const fb::Result rows = db.query("select idmesa, grupo, mesa, garcom, caixa, produto, quant, compl from cozinha2");
    ASSERT_EQ(rows.rows.size(), 1u);
    const auto &r = rows.rows[0];
    EXPECT_EQ(r[0].toInt(), 4321);
    EXPECT_EQ(r[1].toInt(), 2);
    EXPECT_EQ(r[2].toString(), "000005");
    EXPECT_EQ(r[3].toString(), "9");
    EXPECT_EQ(r[4].toInt(), OrderSeed::kCashNumber);
    EXPECT_EQ(r[5].toString(), "CALABRESA##MUSSARELA##");
    EXPECT_DOUBLE_EQ(r[6].toDouble(), 1.5);
    EXPECT_EQ(r[7].toString(), "(CATUPIRY/BORDA RECHEADA DE ");
    EXPECT_EQ(cozinha(line), "0");

    // Printer 5 with its first send failing: the line is owed to printer 1.
    writeRizav("portas.INI", {"", "", port("sem-pasta/x.txt"), "", "", ""});
    db.exec("update mesa set cozinha = '5' where id = ?", {line});
    item.printer = 5;
    EXPECT_FALSE(orders::SendImmediateKitchenTicket(item));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("Impressora da cozinha 1 (Informa porta ")) << messages.texts()[0].toStdString();
    EXPECT_EQ(cozinha(line), "1");
    EXPECT_EQ(db.scalar("select count(*) from cozinha2").toInt(), 2);
    EXPECT_EQ(pedido(), "15\r\n");
}

TEST_F(KitchenTest, WhenTheImmediateTicketIsWanted) {
    const struct {
        const char *line4, *line5, *printer, *label;
        bool wanted;
    } cases[] = {
        {"S", "S", "1", "000005", true},  {"", "S", "5", "VIP 1", true},    {"N", "S", "1", "000005", false},
        {"S", "N", "1", "000005", false}, {"S", "", "1", "000005", false},  {"S", "S", "0", "000005", false},
        {"S", "S", "6", "000005", false}, {"S", "S", "", "000005", false},  {"S", "S", "2", "999999", true},
        {"S", "S", "2", "1000000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.line4) + c.line5 + c.printer + c.label);
        setup({{4, c.line4}, {5, c.line5}});
        EXPECT_EQ(orders::ImmediateTicketWanted(c.printer, c.label), c.wanted);
    }
}

TEST_F(KitchenTest, ThePanelShowsAndSavesTheNextOrderNumber) {
    TFormBalcao &f = form();
    f.show();
    (void)QTest::qWaitForWindowExposed(&f);

    // No file yet: the field keeps its "0".
    f.dxBarLargeButton251Click();
    EXPECT_TRUE(f.Panel9->isVisible());
    EXPECT_EQ(f.Edit41->text(), "0");
    EXPECT_EQ(f.focusWidget(), f.Edit41);

    writeRizav("pedido.INI", {"41"});
    f.dxBarLargeButton251Click();
    EXPECT_EQ(f.Edit41->text(), "41");
    f.Edit41->clear();
    // Return in the field moves focus to Button4, and Return there saves 25 and hides the panel.
    // The next draw then hands out 25.
    QTest::keyClicks(f.Edit41, "25");
    QTest::keyClick(f.Edit41, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.Button4);
    QTest::keyClick(f.Button4, Qt::Key_Return);
    EXPECT_FALSE(f.Panel9->isVisible());
    EXPECT_EQ(pedido(), "25\r\n");
    EXPECT_EQ(orders::DrawKitchenOrderNumber(), 25);

    // Text that is not a number: shown as 1 when opened, saved as 1 by "Fechar".
    writeRizav("pedido.INI", {"abc"});
    f.dxBarLargeButton251Click();
    EXPECT_EQ(f.Edit41->text(), "1");
    f.Edit41->setText("x9");
    auto *close = f.Panel38->findChild<QPushButton *>("BitBtnFechar");
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(f.Panel9->isVisible());
    EXPECT_EQ(pedido(), "1\r\n");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// A printer-5 line whose first printer was reached and whose second was not
// stays owed to the second only: the next F4 prints it on "Bar" alone.
TEST_F(KitchenTest, PrinterFiveReachedOnlyByItsFirstPrinterIsOwedToTheSecond) {
    OrderSeed::Tab(db, "000005", 3);
    setup({{8, "1"}, {9, "0"}, {13, "Cozinha1"}, {14, "Bar"}});
    const int c = pending("000005", "BATATA FRITA", 1, "5");
    // Bar fails, so the printer-5 line reaches Cozinha1 only and stays owed to printer 2. The next
    // F4 prints it on Bar alone.
    printer->failQueue("Bar");

    pressF4("5");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("Impressora da cozinha 2 (Bar)")) << messages.texts()[0].toStdString();
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Cozinha1");
    EXPECT_EQ(cozinha(c), "2");

    printer.reset();
    printer.emplace(QStringList{"Cozinha1", "Bar"}, "Cozinha1", QStringList{"Cozinha1", "Bar"});
    pressF4("5");
    EXPECT_EQ(messages.texts().size(), 1);
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_EQ(printer->jobs[0].queue, "Bar");
    EXPECT_TRUE(printer->jobs[0].bytes.contains("BATATA FRITA"));
    EXPECT_EQ(cozinha(c), "0");
}

// The database name a test's child workstation works on, killed as it sends
// F4's first ticket, and the file it leaves just before.
const char *const kKilledAt = "GARFIO_KITCHEN_KILLED_AT";
const char *const kKilledMark = "GARFIO_KITCHEN_KILLED_MARK";

// Two workstations on one tab, on an embedded database and through a
// server: this one holds a ticket of the tab on its way to the kitchen (F4
// or the immediate ticket of an item just confirmed) when the other presses
// F4 on the same tab. Every pending line reaches each of its destinations
// once whatever the two do, and a send that fails here gives its lines back
// for the other workstation's F4.
class KitchenStationsTest : public KitchenTest, public ::testing::WithParamInterface<bool> {
protected:
    // Embedded runs use the database file directly. Server runs start a server on it and use the
    // name it gives. The child process skips this, since it connects to the parent's server by the
    // name it is handed.
    KitchenStationsTest() {
        name = db.path();
        if (!GetParam() || qEnvironmentVariableIsSet(kKilledAt))
            return;
        onServer.emplace(db);
        if (!onServer->ready())
            ADD_FAILURE() << onServer->error().toStdString();
        name = onServer->name();
    }
    // The hook captures a test's locals, so it is cleared here in case a test ends before clearing
    // it itself.
    ~KitchenStationsTest() override { orders::SetKitchenSendHook({}); }

    // How many times each text went out: in the jobs of each printer queue,
    // and as monitor rows.
    std::map<std::string, int> sentTimes(const QStringList &texts) {
        // Counts each text's occurrences in every job's bytes, read as Latin-1, under the key
        // "queue: text". Every queue-and-text pair gets a key even at zero, which is why the
        // expected maps list zeros. A monitor key appears only for rows that exist.
        std::map<std::string, int> times;
        for (const RecordingPrinter::Job &job : printer->jobs)
            for (const QString &t : texts)
                times[(job.queue + ": " + t).toStdString()] += int(job.bytes.count(t.toLatin1()));
        for (const auto &row : db.query("select produto from cozinha2").rows)
            times["Monitor: " + row[0].toString().toStdString()] += 1;
        return times;
    }

    std::optional<DatabaseOnServer> onServer;
    QString name;  // the database as the workstations name it
};

TEST_P(KitchenStationsTest, EveryPendingLineGoesToTheKitchenOnceWhateverBothDo) {
    ASSERT_FALSE(HasFailure());
    const QString label = "000005";
    OrderSeed::Tab(db, label, 3);
    setup({{9, "0"}, {13, "Cozinha1"}, {14, "Bar"}, {18, "Monitor Cozinha"}});
    const QStringList names{"PIZZA CALABRESA", "REFRIGERANTE LATA", "SUCO DE LARANJA", "BATATA FRITA"};
    const std::map<std::string, int> once{{"Cozinha1: PIZZA CALABRESA", 1}, {"Cozinha1: REFRIGERANTE LATA", 0},
                                  {"Cozinha1: SUCO DE LARANJA", 0}, {"Cozinha1: BATATA FRITA", 1},
                                  {"Bar: PIZZA CALABRESA", 0},      {"Bar: REFRIGERANTE LATA", 1},
                                  {"Bar: SUCO DE LARANJA", 0},      {"Bar: BATATA FRITA", 1},
                                  {"Monitor: SUCO DE LARANJA", 1}};
    const struct {
        const char *what;
        bool immediate;  // here: the immediate ticket of the first line, else F4
        bool failsHere;  // the first ticket sent here does not reach its printer
    } cases[] = {
        {"F4 here and there", false, false},
        {"F4 here fails, F4 there", false, true},
        {"the immediate ticket here, F4 there", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty tables, a fresh printer and no recorded messages.
        db.exec("delete from mesa");
        db.exec("delete from cozinha2");
        printer.reset();
        printer.emplace(QStringList{"Cozinha1", "Bar"}, "Cozinha1", QStringList{"Cozinha1", "Bar"});
        messages.seen.clear();
        QVector<int> ids{pending(label, names[0], 1, "1"), pending(label, names[1], 1, "2"),
                         pending(label, names[2], 1, "3"), pending(label, names[3], 1, "5")};

        OtherStation other(name);
        orders::KitchenSent there;
        const std::thread::id here = std::this_thread::get_id();
        bool started = false;
        // The hook runs for each send. On the other workstation's thread, it restores Cozinha1 so
        // that station's sends succeed. On this thread, only the first call starts the other
        // workstation's F4 and, when the case asks, makes Cozinha1 fail for this ticket.
        orders::SetKitchenSendHook([&](int) {
            if (std::this_thread::get_id() != here) {
                printer->restoreQueue("Cozinha1");  // back for the other workstation
                return;
            }
            if (started)
                return;
            started = true;
            // The other workstation presses F4 while this ticket is on its way:
            // it goes on once it waits for the tab, or once its F4 is over.
            other.Start([&](TLogon &l) { there = orders::SendPendingKitchenLines(l.Connection(), label); },
                        "vendedor from cabmesa where mesa = ? with lock");
            if (c.failsHere)
                printer->failQueue("Cozinha1");
        });
        if (c.immediate) {
            orders::ImmediateItem item;
            item.label = label;
            item.waiterCode = "3";
            item.code = "10";
            item.name = names[0];
            item.quantity = 1;
            item.printer = 1;
            item.lineId = ids[0];
            item.lineKey = 4321;
            orders::SendImmediateKitchenTicket(item);
        } else {
            pressF4(label);
        }
        // Waits for the other workstation before the hook and the locals it captures go away.
        other.Join();
        orders::SetKitchenSendHook({});
        EXPECT_TRUE(started);
        EXPECT_TRUE(other.failure().isEmpty()) << other.failure().toStdString();
        EXPECT_TRUE(there.ok()) << there.failures.join('|').toStdString();
        // Whichever workstation sent a line, each line reached each destination exactly once and
        // ended marked "0".
        EXPECT_EQ(sentTimes(names), once);
        for (int id : ids)
            EXPECT_EQ(cozinha(id), "0") << id;
        // Here, only the printer that failed is told.
        if (c.failsHere) {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].startsWith("Impressora da cozinha 1 (Cozinha1)"))
                << messages.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        }
    }
}

// A workstation killed while F4's ticket is on its way (another program
// through the server) takes its transaction with it: the tab is free again
// and its lines are still pending, and the next F4 sends each of them. What
// the killed one sent may print twice; nothing is lost.
TEST_P(KitchenStationsTest, AWorkstationKilledWhileItSendsLeavesTheLinesPending) {
    // When the variable is set, this process is the child. It connects to the parent's server, and
    // at its first send the hook creates the mark file and kills the process with SIGKILL, while
    // the tab and its transaction are still open.
    if (qEnvironmentVariableIsSet(kKilledAt)) {
        // The child: F4 through the server, killed as its first ticket goes out.
        TLogon station;
        if (!station.ConnectTo(qEnvironmentVariable(kKilledAt)))
            return;
        orders::SetKitchenSendHook([](int) {
            QFile mark(qEnvironmentVariable(kKilledMark));
            mark.open(QIODevice::WriteOnly);
            mark.close();
            std::raise(SIGKILL);
        });
        orders::SendPendingKitchenLines(station.Connection(), "000005");
        return;
    }
    // Only a server can be reached by a second program, so the embedded instance is skipped.
    if (!GetParam())
        GTEST_SKIP() << "an embedded database belongs to one program";
    ASSERT_FALSE(HasFailure());
    OrderSeed::Tab(db, "000005", 3);
    setup({{9, "0"}, {13, "Cozinha1"}, {14, "Bar"}});
    const int a = pending("000005", "PIZZA CALABRESA", 1, "1");
    const int b = pending("000005", "REFRIGERANTE LATA", 1, "2");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kKilledAt, name);
    env.insert(kKilledMark, out.filePath("sending"));
    child.setProcessEnvironment(env);
    // Re-runs this same binary limited to this test's ThroughServer instance. The filter relies on
    // the suite name "Roads" and the name generator below.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Roads/KitchenStationsTest.AWorkstationKilledWhileItSendsLeavesTheLinesPending/"
                 "ThroughServer"});
    ASSERT_TRUE(child.waitForFinished(support::kHangBoundMs));
    // The crash exit and the mark file show the child died inside its send, not before connecting.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFile::exists(out.filePath("sending")));  // it held the tab as it was killed

    pressF4("000005");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // Only this process's printer is counted, so each line is seen here exactly once and ends
    // marked "0".
    EXPECT_EQ(sentTimes({"PIZZA CALABRESA", "REFRIGERANTE LATA"}),
              (std::map<std::string, int>{{"Cozinha1: PIZZA CALABRESA", 1},
                                          {"Cozinha1: REFRIGERANTE LATA", 0},
                                          {"Bar: PIZZA CALABRESA", 0},
                                          {"Bar: REFRIGERANTE LATA", 1}}));
    for (int id : {a, b})
        EXPECT_EQ(cozinha(id), "0");
}

// The name generator gives the suffixes "Embedded" and "ThroughServer". The child's filter above
// depends on them, so they must not be renamed.
INSTANTIATE_TEST_SUITE_P(Roads, KitchenStationsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "ThroughServer" : "Embedded";
                         });
