// The kitchen reprint window: the tab's lines listed with their complements,
// marked by double clicks, and reprinted per kitchen printer headed
// "REIMPRESSAO", through port files and recorded printers; nothing of the
// tab, the order numbering or the monitor queue changes.
#include "shell/FormKit.h"
#include "orders/UnitBalcao.h"
#include "orders/ProductSizes.h"
#include "orders/UnitReCozinha.h"
#include "platform/AnsiText.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitPorta.h"
#include "support/SavedGlobals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/RecordingPrinter.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using support::OrderSeed;

namespace {

// Every expected ticket closes each item with this line, right after its quantity line.
const QString kSeparator = QStringLiteral("- - - - - - - - - - - - - - - - - - -");
// Replaces the date and time line that TicketLines finds, so expected tickets do not depend on the
// clock.
const QString kNow = QStringLiteral("<data  -  hora>");


// The lines of a ticket written to a port: windows-1252, each line ended by
// CR LF; the date and time line is given as kNow.
QStringList TicketLines(const QByteArray &bytes) {
    // PortBytes returns empty bytes for a port file that was never written; that maps to no lines
    // rather than a single empty line.
    if (bytes.isEmpty())
        return {};
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The final CR LF is cut before splitting, so the list ends with no empty string.
    QStringList lines = ansi::Decode(bytes.left(bytes.size() - 2)).split(QStringLiteral("\r\n"));
    // Matches only a whole line of the form dd/dd/dd  -  hh:mm:ss, with two blanks on each side of
    // the dash.
    static const QRegularExpression now(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d  -  \\d\\d:\\d\\d:\\d\\d$"));
    for (QString &line : lines)
        if (now.match(line).hasMatch())
            line = kNow;
    return lines;
}

class ReCozinhaTest : public ::testing::Test {
protected:
    // Each test starts from the restaurant seed, the company title set to MESA, and tab 000005
    // with waiter 3.
    ReCozinhaTest() {
        OrderSeed::Restaurant(db);
        db.exec("update empresa set titulo = 'MESA'");
        OrderSeed::Tab(db, "000005", 3);
        // Output errors are collected in outputErrors, so tests can check that no port write
        // reported a failure.
        SetOutputErrorHandler([this](const QString &text) { outputErrors << text; });
    }
    // The handler's lambda captures this, so it is cleared before outputErrors is destroyed.
    ~ReCozinhaTest() override { SetOutputErrorHandler({}); }

    // A line of the tab already printed by F4 (COZINHA '0') on kitchen printer `imp`.
    int Line(const QString &name, double quantity, const QString &imp, const QVariant &waiter,
             const QStringList &complements = {}) {
        // All lines share product code 20 and price 45; only the name, quantity, printer and
        // waiter vary between tests.
        const int id = OrderSeed::Line(db, "000005", "20", name, quantity, 45.0, waiter);
        // impressora holds the kitchen printer number as text. In these tests "0" and an unknown
        // number such as "7" produce no ticket.
        db.exec("update mesa set impressora = ? where id = ?", {imp, id});
        // Each complement points to its line through codigo, which holds the line id as text, with
        // quantity 2. The list shows each complement followed by " / ".
        for (const QString &c : complements)
            db.exec("insert into acompmesa (id, produto, codigo, idmesa, quant) "
                    "values (gen_id(ACOMPMESA, 1), ?, ?, 0, 2)",
                    {c, QString::number(id)});
        return id;
    }
    // setup.INI with the kitchen destinations of printers 1 to 4 (lines 13,
    // 14, 18, 19) and the pitch line 8.
    void Destinations(const QString &p1, const QString &p2, const QString &p3 = {}, const QString &p4 = {}) {
        // Twenty empty lines, so indices up to 19 exist and any destination not set stays blank.
        QStringList lines(20);
        lines[8] = QStringLiteral("1");
        lines[13] = p1;
        lines[14] = p2;
        lines[18] = p3;
        lines[19] = p4;
        db.root().writeBytes("rizav/setup.INI", ansi::Encode(lines.join("\r\n") + "\r\n"));
    }
    // portas.INI: lines 2 to 5 name files under the data root.
    void PortFiles() {
        // In the reprint test, printer 1's ticket lands in porta2.txt and printer 2's in
        // porta3.txt.
        QStringList lines(6);
        lines[0] = QStringLiteral("LPT1");
        lines[1] = QStringLiteral("LPT1");
        for (int k = 2; k <= 5; ++k)
            lines[k] = Port(k);
        db.root().writeBytes("rizav/portas.INI", ansi::Encode(lines.join("\r\n") + "\r\n"));
    }
    QString Port(int k) { return db.root().path() + QStringLiteral("/porta%1.txt").arg(k); }
    QByteArray PortBytes(int k) {
        QFile f(Port(k));
        // A file that cannot be opened reads as empty bytes, which TicketLines turns into no
        // lines.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The window as the ribbon opens it, shown.
    std::unique_ptr<TFormReCozinha> Open(const QString &label = QStringLiteral("000005")) {
        auto form = std::make_unique<TFormReCozinha>();
        // Label2 takes the text as given, so the tests can also pass untrimmed or blank labels.
        form->Label2->setText(label);
        // The window has to be shown and active before the double clicks can reach its grid.
        EXPECT_TRUE(support::ShowActive(form.get()));
        return form;
    }
    // A double click on a line of the list, as the user marks it.
    static void DoubleClick(TFormReCozinha *form, int row) {
        // scrollTo makes the row's rectangle valid before its centre is taken. The single click
        // makes the row current, and the double click that follows toggles its mark.
        const QModelIndex index = form->DBGrid1->model()->index(row, 0);
        form->DBGrid1->scrollTo(index);
        const QPoint at = form->DBGrid1->visualRect(index).center();
        QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList Column(const TFormReCozinha *form, int column) {
        QStringList out;
        // Reads the model's display text, so quantities come back with a decimal comma, e.g.
        // "0,5".
        const QAbstractItemModel *m = form->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }
    static bool Closed(const TFormReCozinha *form) {
        // A finished print closes with Accepted, while "&Retorna" closes with Rejected; being
        // hidden alone would not tell the two apart.
        return !form->isVisible() && form->result() == QDialog::Accepted;
    }
    QStringList Cozinha() {
        QStringList out;
        // The cozinha value of every line, in id order, so tests can check that a reprint leaves
        // the printed state alone.
        for (const auto &row : db.query("select cozinha from mesa order by id").rows)
            out << row[0].toString();
        return out;
    }

    support::SavedGlobals globals;
    TestDatabase db;
    QStringList outputErrors;
};

} // namespace

TEST_F(ReCozinhaTest, TheLabelIsTrimmedAndAWholeNumberTakesSixDigits) {
    const struct {
        const char *typed, *label;
    } cases[] = {{"  12 ", "000012"}, {"000005", "000005"}, {"1234567", "1234567"},
                 {"VIP 1", "VIP 1"},  {" AV01 ", "AV01"},    {"   ", ""}};
    // Blanks are trimmed, whole numbers are padded to six digits, other text such as "VIP 1" is
    // kept, and a label of blanks only becomes empty.
    for (const auto &c : cases)
        EXPECT_EQ(orders::SixDigitCode(c.typed), c.label) << c.typed;
}

TEST_F(ReCozinhaTest, TheRibbonCommandNeedsATabAndOpensTheWindowOnIt) {
    Line("PIZZA CALABRESA", 1, "1", 3);
    support::MessageRecorder messages;
    TFormBalcao screen;
    screen.show();
    (void)QTest::qWaitForWindowExposed(&screen);

    // A blank Edit1 counts as no tab: the command raises one warning and opens no window.
    screen.Edit1->setText("   ");
    screen.dxBarLargeButton282Click();
    EXPECT_EQ(messages.texts(), QStringList({"|   Selecione uma Mesa/Comanda.     |"}));
    EXPECT_EQ(messages.titles(), QStringList({"ATENÇÃO"}));

    screen.Edit1->setText("000005");
    QString label;
    QStringList products;
    // The handler runs while the window is modal. It reads the window and then presses "&Retorna"
    // so the ribbon's call can return.
    auto shown = support::WhenShown<TFormReCozinha>([&](TFormReCozinha *f) {
        label = f->Label2->text();
        products = Column(f, 3);
        f->BitBtn3->click();
    });
    screen.dxBarLargeButton282Click();
    EXPECT_TRUE(shown->handled);
    EXPECT_EQ(label, "000005");
    EXPECT_EQ(products, QStringList({"PIZZA CALABRESA"}));
    // Still one message: opening the window on a tab adds none.
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(ReCozinhaTest, ListsEveryLineOfTheTabWithItsComplements) {
    Line("PIZZA CALABRESA", 2, "1", 3, {"BORDA RECHEADA", "SEM CEBOLA"});
    Line("BATATA FRITA", 0.5, "0", {});
    OrderSeed::Line(db, "000012", "10", "REFRIGERANTE LATA", 1, 5, 5);  // another tab
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "CONTROLE DA COZINHA - REIMPRESSÃO");
    EXPECT_EQ(form->Panel2->text(), "CONTROLE DA COZINHA - REIMPRESSÃO");
    EXPECT_EQ(form->Label1->text(), "Mesa/Comanda :");
    EXPECT_EQ(DesignedSize(form.get()), QSize(828, 429));
    const QAbstractItemModel *m = form->DBGrid1->model();
    ASSERT_EQ(m->columnCount(), 5);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Produto");
    EXPECT_EQ(form->DBGrid1->columnWidth(3), 350);
    EXPECT_EQ(form->DBGrid1->columnWidth(4), 294);

    // Column 0 is the mark, empty until a double click; column 1 is the printer; column 2 the
    // quantity; column 3 the product; column 4 the complements. The line from tab 000012 is not
    // listed.
    EXPECT_EQ(Column(form.get(), 0), QStringList({"", ""}));
    EXPECT_EQ(Column(form.get(), 1), QStringList({"1", "0"}));
    EXPECT_EQ(Column(form.get(), 2), QStringList({"2", "0,5"}));
    EXPECT_EQ(Column(form.get(), 3), QStringList({"PIZZA CALABRESA", "BATATA FRITA"}));
    EXPECT_EQ(Column(form.get(), 4), QStringList({"BORDA RECHEADA / SEM CEBOLA / ", ""}));
    EXPECT_EQ(form->CDSMesa[0].vendedor, "3");
    // A line stored without a waiter reads as an empty vendedor.
    EXPECT_EQ(form->CDSMesa[1].vendedor, "");

    // A double click marks a line, a second one unmarks it.
    DoubleClick(form.get(), 1);
    EXPECT_EQ(Column(form.get(), 0), QStringList({"", "SIM"}));
    DoubleClick(form.get(), 1);
    EXPECT_EQ(Column(form.get(), 0), QStringList({"", ""}));

    // "&Retorna" closes without printing.
    form->BitBtn3->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(ReCozinhaTest, MarkedLinesReprintPerKitchenPrinterThroughTheirPorts) {
    // The blanks around printer 2's destination still route its ticket to its port file.
    Destinations("Informa porta", " Informa porta ", "Informa porta", "Informa porta");
    PortFiles();
    // The order number 41 must come out of the reprint unchanged.
    db.root().writeBytes("rizav/pedido.INI", "41\r\n");
    Line("AGUA MINERAL", 1, "1", 5);  // not marked
    Line("PIZZA CALABRESA", 2, "1", 3, {"borda recheada", "catupiry extra cremoso"});
    Line("CALABRESA##MUSSARELA##PORTUGUESA##", 0.5, "1", 3);
    Line("REFRIGERANTE LATA GUARANA ANTARCTICA 350ML", 1, "2", 5);
    Line("COUVERT", 1, "0", 3);  // no kitchen printer
    Line("SOBREMESA", 1, "7", 3);  // no such kitchen printer

    auto form = Open();
    // Rows 1 to 5 are marked, which leaves the first line, AGUA MINERAL, off every ticket.
    for (int row : {1, 2, 3, 4, 5})
        DoubleClick(form.get(), row);
    support::MessageRecorder messages;
    form->BitBtn2->click();

    // Printer 1's two lines share one ticket. The complements are upper-cased and cut short, the
    // "##" fraction name prints as one "1/3" line per flavour, and quantities show three integer
    // digits (002, 000,5).
    EXPECT_EQ(TicketLines(PortBytes(2)),
              QStringList({"PEDIDO       : REIMPRESSAO", "----------------------------", "MESA.:000005",
                           "GARCOM :3 JOAO##", kNow, "============================", "PIZZA CALABRESA",
                           "QUANTIDADE: 002", " > BORDA RECHEADA", " > CATUPIRY EXTRA CRE", kSeparator,
                           "1/3 CALABRESA", "1/3 MUSSARELA", "1/3 PORTUGUESA", "QUANTIDADE: 000,5", kSeparator}));
    // Long names wrap at 27 characters: "REFRIGERANTE LATA GUARANA A" is exactly 27. This ticket
    // is headed with the waiter of its own line, 5.
    EXPECT_EQ(TicketLines(PortBytes(3)),
              QStringList({"PEDIDO       : REIMPRESSAO", "----------------------------", "MESA.:000005",
                           "GARCOM :5 MARIA##", kNow, "============================",
                           "REFRIGERANTE LATA GUARANA A", "NTARCTICA 350ML", "QUANTIDADE: 001", kSeparator}));
    // Printers 0 and 7 get no ticket and raise no message, so porta4 and porta5 are never created.
    EXPECT_FALSE(QFile::exists(Port(4)));
    EXPECT_FALSE(QFile::exists(Port(5)));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(outputErrors.isEmpty());
    EXPECT_TRUE(Closed(form.get()));

    // Nothing changes: printed state, numbering, monitor queue.
    EXPECT_EQ(Cozinha(), QStringList({"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(db.root().readBytes("rizav/pedido.INI"), QByteArray("41\r\n"));
    EXPECT_EQ(db.scalar("select count(*) from cozinha2").toInt(), 0);
}

TEST_F(ReCozinhaTest, ADeliveryTabGetsNoDeliveryLineAndALineWithoutWaiterHeadsWithWaiterZero) {
    Destinations("Informa porta", "Informa porta");
    PortFiles();
    OrderSeed::Tab(db, "1234567");
    const int id = OrderSeed::Line(db, "1234567", "30", "BATATA FRITA", 1, 25, {});
    db.exec("update mesa set impressora = '1' where id = ?", {id});
    auto form = Open("1234567");
    DoubleClick(form.get(), 0);
    support::MessageRecorder messages;
    form->BitBtn2->click();
    // A line with no waiter heads its ticket with "GARCOM : ##".
    EXPECT_EQ(TicketLines(PortBytes(2)),
              QStringList({"PEDIDO       : REIMPRESSAO", "----------------------------", "MESA.:1234567",
                           "GARCOM : ##", kNow, "============================", "BATATA FRITA", "QUANTIDADE: 001",
                           kSeparator}));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(Closed(form.get()));
}

TEST_F(ReCozinhaTest, APrinterFiveLineGoesToBothDestinationsOnceAndTheMonitorIsAPrinterName) {
    // Three queues, with Caixa Laser as the default.
    RecordingPrinter printer({"Cozinha Um", "Cozinha Dois", "Caixa Laser"}, "Caixa Laser",
                             {"Cozinha Um", "Cozinha Dois"});
    // Printer 3's destination names no known queue, so its ticket falls to the default queue.
    Destinations("Cozinha Um", "Cozinha Dois", "Monitor Cozinha");
    // A line on printer 5 goes to both printer 1's and printer 2's destinations.
    Line("BATATA FRITA", 1, "5", 3);
    Line("SUCO DE LARANJA", 3, "3", 3);
    // Copies impressora into cozinha, so both lines look pending before the reprint.
    db.exec("update mesa set cozinha = impressora");  // still pending: the reprint leaves them so

    auto form = Open();
    DoubleClick(form.get(), 0);
    DoubleClick(form.get(), 1);
    support::MessageRecorder messages;
    form->BitBtn2->click();

    // Printers in their order: 3, then 5 on printer 1's and printer 2's destinations.
    ASSERT_EQ(printer.jobs.size(), 3);
    // "Monitor Cozinha" is not a keyword here: the default printer gets the ticket.
    EXPECT_EQ(printer.jobs[0].queue, "Caixa Laser");
    // Only the tail is compared; the header is checked on printer 5's ticket.
    EXPECT_EQ(printer.jobs[0].lines.mid(printer.jobs[0].lines.size() - 3),
              QStringList({"SUCO DE LARANJA", "QUANTIDADE: 003", kSeparator}));
    EXPECT_EQ(printer.jobs[1].queue, "Cozinha Um");
    EXPECT_EQ(printer.jobs[2].queue, "Cozinha Dois");
    // The two copies for printer 5 are the same ticket, byte for byte.
    EXPECT_EQ(printer.jobs[1].bytes, printer.jobs[2].bytes);
    const QStringList five = TicketLines(printer.jobs[1].bytes);
    ASSERT_FALSE(five.isEmpty());
    EXPECT_EQ(five[0], "\x0F");  // the pitch line of setup.INI line 8
    EXPECT_EQ(five.mid(1, 2), QStringList({"PEDIDO       : REIMPRESSAO", "----------------------------"}));
    // Skipping the label, waiter, time and rule lines reaches the ticket's only item.
    EXPECT_EQ(five.mid(7), QStringList({"BATATA FRITA", "QUANTIDADE: 001", kSeparator}));
    EXPECT_EQ(db.scalar("select count(*) from cozinha2").toInt(), 0);
    // The reprint leaves the pending cozinha values 5 and 3 as they were.
    EXPECT_EQ(Cozinha(), QStringList({"5", "3"}));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(Closed(form.get()));
}

TEST_F(ReCozinhaTest, NothingMarkedPrintsNothingAndCloses) {
    RecordingPrinter printer({"Cozinha Um"}, "Cozinha Um", {"Cozinha Um"});
    Destinations("Cozinha Um", "Cozinha Um");
    Line("PIZZA CALABRESA", 1, "1", 3);
    auto form = Open();
    // The second double click unmarks the row. With nothing marked, printing sends no job and
    // raises no message, yet still closes with Accepted.
    DoubleClick(form.get(), 0);
    DoubleClick(form.get(), 0);
    support::MessageRecorder messages;
    form->BitBtn2->click();
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(Closed(form.get()));
}

TEST_F(ReCozinhaTest, AnEmptyLabelIsRefusedAndTheWindowStays) {
    RecordingPrinter printer({"Cozinha Um"}, "Cozinha Um", {"Cozinha Um"});
    auto form = Open("   ");
    support::MessageRecorder messages;
    form->BitBtn2->click();
    // A blank label is refused with a message: no job is sent and the window stays open.
    EXPECT_EQ(messages.texts(), QStringList({" Informar comanda  "}));
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ReCozinhaTest, AFailingPrinterDoesNotStopTheOthersAndTheWindowStaysForAnotherTry) {
    // The default queue is empty, so a ticket has no queue to fall back on.
    RecordingPrinter printer({"Cozinha Um", "Cozinha Dois", "Bar"}, "", {"Cozinha Um", "Cozinha Dois", "Bar"});
    printer.failQueue("Cozinha Um");
    Destinations("Cozinha Um", "Cozinha Dois");
    Line("PIZZA CALABRESA", 1, "1", 3);
    Line("REFRIGERANTE LATA", 2, "2", 3);
    auto form = Open();
    DoubleClick(form.get(), 0);
    DoubleClick(form.get(), 1);
    {
        support::MessageRecorder messages;
        // Printer 1's ticket fails, but printer 2's still prints. One message names the failing
        // queue, the window stays open and both marks are kept.
        form->BitBtn2->click();
        ASSERT_EQ(printer.jobs.size(), 1);
        EXPECT_EQ(printer.jobs[0].queue, "Cozinha Dois");
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].contains("Cozinha Um")) << messages.texts()[0].toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Column(form.get(), 0), QStringList({"SIM", "SIM"}));
    }
    // Printer 1 pointed at a working printer: both tickets go again.
    Destinations("Bar", "Cozinha Dois");
    {
        support::MessageRecorder messages;
        form->BitBtn2->click();
        // The retry prints both marked lines again, not only the one that failed: Cozinha Dois
        // gets a second ticket, which makes three jobs in all.
        ASSERT_EQ(printer.jobs.size(), 3);
        EXPECT_EQ(printer.jobs[1].queue, "Bar");
        EXPECT_EQ(printer.jobs[2].queue, "Cozinha Dois");
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_TRUE(Closed(form.get()));
    }
    // The printer failure came as a message; nothing went through the output error handler.
    EXPECT_TRUE(outputErrors.isEmpty());
}
