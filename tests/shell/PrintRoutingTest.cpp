// Print routing end to end: a composed ticket and a destination value in,
// the exact bytes on a port file or in a recorded printer job out; the
// preview window; the line-at-a-time port writer; the legacy selectors.
#include "shell/FormKit.h"
#include "platform/AnsiText.h"
#include "platform/Printing.h"
#include "platform/RawPort.h"
#include "platform/WaitBounds.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitPorta.h"
#include "shell/UnitVisao.h"
#include "shell/WaitNotice.h"
#include "support/DeadPort.h"
#include "support/ModalDriver.h"
#include "support/RecordingPrinter.h"
#include "support/TempRoot.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Crlf(std::initializer_list<QByteArray> lines) {
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// A fresh data root, a print system with two queues (one raw) and the
// failure messages collected instead of shown.
class PrintRoutingTest : public ::testing::Test {
protected:
    PrintRoutingTest() : printer({"Cozinha Termica", "Caixa Laser"}, "Caixa Laser", {"Cozinha Termica"}) {
        SetOutputErrorHandler([this](const QString &text) { messages << text; });
    }
    ~PrintRoutingTest() override { SetOutputErrorHandler({}); }

    void writeRizav(const QString &name, const QByteArray &bytes) { root.writeBytes("rizav/" + name, bytes); }

    TicketBuffer receipt(const QStringList &lines) {
        TicketBuffer b(TicketBuffer::Kind::Receipt);
        for (const QString &l : lines)
            b.add(l);
        return b;
    }

    TempRoot root;
    RecordingPrinter printer;
    QStringList messages;
    QTemporaryDir out;
};

const QString kLong60 = QStringLiteral("123456789012345678901234567890123456789012345678901234567890");

} // namespace

TEST_F(PrintRoutingTest, BufferFontSizeComesFromFonteIniWithItsDefaults) {
    EXPECT_EQ(TicketFontSize(TicketBuffer::Kind::Receipt), 7);
    EXPECT_EQ(TicketFontSize(TicketBuffer::Kind::Kitchen), 14);

    const struct {
        QByteArray file;
        int receipt, kitchen;
    } cases[] = {
        {"9\r\n16\r\n", 9, 16},
        {" 10 \r\n", 10, 14},
        {"abc\r\n1,5\r\n", 7, 14},
        {"0\r\n-3\r\n", 7, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        writeRizav("fonte.INI", c.file);
        EXPECT_EQ(TicketBuffer(TicketBuffer::Kind::Receipt).fontSize(), c.receipt);
        EXPECT_EQ(TicketBuffer(TicketBuffer::Kind::Kitchen).fontSize(), c.kitchen);
    }

    // clear() empties the lines and reads the size again.
    writeRizav("fonte.INI", "8\r\n12\r\n");
    TicketBuffer b(TicketBuffer::Kind::Kitchen);
    b.add("x");
    b.add("");
    EXPECT_EQ(b.lines(), QStringList({"x", ""}));
    writeRizav("fonte.INI", "8\r\n20\r\n");
    b.clear();
    EXPECT_TRUE(b.lines().isEmpty());
    EXPECT_EQ(b.fontSize(), 20);
}

TEST_F(PrintRoutingTest, DestinationKeywordsArePreciseAboutCapitals) {
    const struct {
        const char *value;
        bool kitchen;
        DestinationKind kind;
    } cases[] = {
        {"Visualizar", false, DestinationKind::Preview},
        {" Visualizar ", true, DestinationKind::Preview},
        {"visualizar", false, DestinationKind::Printer},
        {"Nao Imprimir", false, DestinationKind::Discard},
        {"Não Imprimir", false, DestinationKind::Printer},
        {"Informa porta", false, DestinationKind::Port},
        {"Informa Porta", false, DestinationKind::Printer},
        {"Monitor Cozinha", true, DestinationKind::KitchenMonitor},
        {"Monitor Cozinha", false, DestinationKind::Printer},
        {"", false, DestinationKind::Printer},
        {"Caixa Laser", false, DestinationKind::Printer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClassifyDestination(QString::fromUtf8(c.value), c.kitchen), c.kind);
    }

    EXPECT_EQ(PitchBytes("1"), QByteArray("\x0F"));
    EXPECT_EQ(PitchBytes("2"), QByteArray("\x0E"));
    EXPECT_EQ(PitchBytes("3"), QByteArray("\x12"));
    EXPECT_EQ(PitchBytes("0"), QByteArray());
    EXPECT_EQ(PitchBytes(""), QByteArray());
    EXPECT_EQ(PitchBytes("4"), QByteArray());
}

TEST_F(PrintRoutingTest, PortWritesEveryLineWholeInWindows1252WithCrLfAndNoPitch) {
    const QString port = out.filePath("porta-recibo.txt");
    writeRizav("portas.INI", Crlf({"LPT1", port.toLocal8Bit(), "", "", "", ""}));
    writeRizav("setup.INI", Crlf({"", "", "", "", "", "", "", "", "1"}));

    TicketBuffer ticket = receipt({"        FECHAMENTO DA CONTA", "Açaí com PAÇOCA", "", kLong60});
    RouteOptions options;
    options.portasLine = 1;
    options.pitch = PitchBytes(SetupLine(8));
    ASSERT_EQ(options.pitch, QByteArray("\x0F"));
    QString error;
    ASSERT_TRUE(RouteTicket(ticket, "Informa porta", options, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(port), Crlf({"        FECHAMENTO DA CONTA", "A\xE7" "a\xED com PA\xC7OCA", "",
                                   kLong60.toLatin1()}));
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // The next ticket replaces the file's content.
    ASSERT_TRUE(RouteTicket(receipt({"2"}), " Informa porta ", options, &error));
    EXPECT_EQ(ReadAll(port), QByteArray("2\r\n"));
}

// A text holds no printer command: a control character stored in a name or
// a note long ago (ESC, a bell, a tab) never reaches the port or the raw
// printer, where it would be a command; the program's own commands (the
// pitch, the drawer pulse) go as they are.
TEST_F(PrintRoutingTest, TextFromTheDatabaseSendsNoPrinterCommand) {
    const QString port = out.filePath("porta-recibo.txt");
    writeRizav("portas.INI", Crlf({"LPT1", port.toLocal8Bit(), "", "", "", ""}));
    TicketBuffer ticket(TicketBuffer::Kind::Kitchen);
    ticket.addAfterBytes("\x12", QStringLiteral("MOVIMENTO\x1b@"));
    ticket.add(QStringLiteral("PIZZA\x1bi GRANDE\tBORDA\x07"));
    ticket.addLines({QStringLiteral("OBS: SEM\x1b" "d\x05 CEBOLA\r\nE SAL"), QStringLiteral("\x7f\u0085FIM")});
    ticket.addBytes(QByteArray("\x1b" "vd"));
    const QByteArray sent = Crlf({"\x12MOVIMENTO@", "PIZZAi GRANDE BORDA", "OBS: SEMd CEBOLA", "E SAL", " FIM",
                                  "\x1b" "vd"});
    RouteOptions options;
    options.portasLine = 1;
    QString error;
    ASSERT_TRUE(RouteTicket(ticket, "Informa porta", options, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(port), sent);
    ASSERT_TRUE(RouteTicket(ticket, "Cozinha Termica", options, &error)) << error.toStdString();
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].bytes, sent);
    // A report's lines taken whole are cleaned the same.
    TicketBuffer report;
    report.addLines({QStringLiteral("A\x1b" "B"), QStringLiteral("C")});
    EXPECT_EQ(report.lines(), QStringList({"AB", "C"}));
}

TEST_F(PrintRoutingTest, PortNamesComeFromPortasIniOrLpt1WithoutIt) {
    EXPECT_EQ(PortName(0), "LPT1");
    EXPECT_EQ(PortName(5), "LPT1");
    writeRizav("portas.INI", Crlf({"COM2", " /tmp/x ", "", "USB"}));
    EXPECT_EQ(PortName(0), "COM2");
    EXPECT_EQ(PortName(1), "/tmp/x");
    EXPECT_EQ(PortName(2), "");
    EXPECT_EQ(PortName(3), "USB");
    EXPECT_EQ(PortName(5), "");  // the file exists: a missing line is no port
}

TEST_F(PrintRoutingTest, APortThatFailsReportsItAndTellsTheCaller) {
    const QString port = out.filePath("sem-pasta/porta.txt");
    writeRizav("portas.INI", Crlf({port.toLocal8Bit()}));
    QString error;
    EXPECT_FALSE(RouteTicket(receipt({"x"}), "Informa porta", {}, &error));
    EXPECT_TRUE(error.contains(port)) << error.toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kPrintErrorHeading + "\n"));
    EXPECT_TRUE(messages[0].contains(port));

    // Quiet routing leaves the message to the caller.
    messages.clear();
    RouteOptions quiet;
    quiet.showMessage = false;
    EXPECT_FALSE(RouteTicket(receipt({"x"}), "Informa porta", quiet, &error));
    EXPECT_TRUE(messages.isEmpty());

    // An empty port line is a failure too, not a file named "".
    writeRizav("portas.INI", Crlf({""}));
    EXPECT_FALSE(RouteTicket(receipt({"x"}), "Informa porta", quiet, &error));
    EXPECT_TRUE(error.contains("Imp Conferência")) << error.toStdString();
}

TEST_F(PrintRoutingTest, ARawQueueReceivesTheExactBytesPitchFirst) {
    TicketBuffer ticket(TicketBuffer::Kind::Kitchen);
    ticket.add("PEDIDO       :12");
    ticket.add("Pão de queijo");
    ticket.add(kLong60);
    RouteOptions options;
    options.kitchen = true;
    options.pitch = PitchBytes("3");
    ASSERT_TRUE(RouteTicket(ticket, "COZINHA TERMICA", options));
    ASSERT_EQ(printer.jobs.size(), 1);
    const RecordingPrinter::Job &job = printer.jobs[0];
    EXPECT_EQ(job.queue, "Cozinha Termica");
    EXPECT_TRUE(job.raw);
    EXPECT_EQ(job.bytes, Crlf({"\x12", "PEDIDO       :12", "P\xE3o de queijo", kLong60.toLatin1()}));

    // The drawer pulse is a job of its own with its bytes untouched.
    TicketBuffer pulse;
    pulse.addBytes(QByteArray("\x1Bv\x8C"));
    ASSERT_TRUE(RouteTicket(pulse, "Cozinha Termica"));
    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs[1].bytes, QByteArray("\x1Bv\x8C\r\n"));
}

TEST_F(PrintRoutingTest, OtherNamesPrintPagesOnThatPrinterOrTheDefault) {
    writeRizav("fonte.INI", "9\r\n");
    const TicketBuffer ticket = receipt({"linha 1", "", "linha 3"});
    RouteOptions withPitch;
    withPitch.pitch = PitchBytes("1");

    const struct {
        const char *destination;
        const char *queue;
    } cases[] = {
        {"caixa laser", "Caixa Laser"},
        {"Impressora que saiu", "Caixa Laser"},
        {"visualizar", "Caixa Laser"},  // small letters: a printer name, not the preview
        {"", "Caixa Laser"},
        {"Monitor Cozinha", "Caixa Laser"},  // not a kitchen destination
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.destination);
        printer.jobs.clear();
        ASSERT_TRUE(RouteTicket(ticket, QString::fromUtf8(c.destination), withPitch));
        ASSERT_EQ(printer.jobs.size(), 1);
        EXPECT_EQ(printer.jobs[0].queue, c.queue);
        EXPECT_FALSE(printer.jobs[0].raw);
        // The pitch line is a printer command: a page shows none of it.
        EXPECT_EQ(printer.jobs[0].lines, QStringList({"linha 1", "", "linha 3"}));
        EXPECT_EQ(printer.jobs[0].pointSize, 9);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST(PageLinesTest, PrinterCommandsAreRemovedWholeBeforeAPageIsDrawn) {
    const auto line = [](const QByteArray &bytes) { return ansi::Decode(bytes); };
    const struct {
        QByteArray in;
        const char *out;  // nullptr: the line is left out
    } cases[] = {
        {"\x0F", nullptr},
        {"\x0E", nullptr},
        {"\x12", nullptr},
        {"\x1Bvd", nullptr},
        {"\x1Bv\x8C", nullptr},
        {QByteArray("\x1Bp\x00\x19\xFA", 5), nullptr},
        {QByteArray("\x1D\xF9\x20\x00\x1Bt\x08\x1Bv\x8C", 10), nullptr},
        {"\x1B@", nullptr},
        {"\x1DVA\x03", nullptr},
        {"\x1DV\x01", nullptr},
        {QByteArray("\x10\x14\x01\x00\x05", 5), nullptr},
        {"\x12MOVIMENTO DO CAIXA", "MOVIMENTO DO CAIXA"},
        {"\x1B(s10hFECHAMENTO", "FECHAMENTO"},
        {"\x1B(s0p10H" "Cupom", "Cupom"},
        {QByteArray("\x1B!\x08Total\x1B!\x00 12,50", 17), "Total 12,50"},
        {QByteArray("\x1B" "E\x01Negrito\x1B" "E\x00", 13), "Negrito"},
        {"\x1D!\x11GRANDE", "GRANDE"},
        {QByteArray("\x1D(k\x03\x00\x31\x43\x05" "fim", 11), "fim"},
        {"Caf\xE9 \x93" "especial\x94", "Café “especial”"},
        {"", ""},
        {"   ", "   "},
        {"\x1B", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toHex(' ').toStdString());
        const QStringList page = printing::PageLines({line(c.in)});
        if (c.out)
            EXPECT_EQ(page, QStringList{QString::fromUtf8(c.out)});
        else
            EXPECT_TRUE(page.isEmpty()) << page.value(0).toStdString();
    }
}

TEST_F(PrintRoutingTest, APageQueueGetsNoCommandsAndNoJobForAPulseAlone) {
    TicketBuffer receipt;
    receipt.add("        FECHAMENTO DA CONTA");
    receipt.add("Total                          10,00");
    receipt.addBytes("\x1Bvd");
    ASSERT_TRUE(RouteTicket(receipt, "Caixa Laser"));
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].lines,
              QStringList({"        FECHAMENTO DA CONTA", "Total                          10,00"}));

    // The separate one-line pulse job of a kitchen ticket: nothing to put on paper.
    TicketBuffer pulse;
    pulse.addBytes("\x1Bvd");
    EXPECT_TRUE(RouteTicket(pulse, "Caixa Laser"));
    EXPECT_EQ(printer.jobs.size(), 1);
    // The raw queue still gets it.
    EXPECT_TRUE(RouteTicket(pulse, "Cozinha Termica"));
    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs[1].bytes, QByteArray("\x1Bvd\r\n"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintRoutingTest, NothingIsPrintedForDiscardAndTheKitchenMonitor) {
    RouteOptions kitchen;
    kitchen.kitchen = true;
    EXPECT_TRUE(RouteTicket(receipt({"x"}), "Nao Imprimir"));
    EXPECT_TRUE(RouteTicket(receipt({"x"}), "Monitor Cozinha", kitchen));
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintRoutingTest, AMissingOrFailingPrinterIsReportedByName) {
    printer.failQueue("Caixa Laser");
    QString error;
    EXPECT_FALSE(RouteTicket(receipt({"x"}), "Caixa Laser", {}, &error));
    EXPECT_TRUE(error.contains("Caixa Laser"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Caixa Laser"));

    // No printer of that name and no default printer.
    RecordingPrinter none;
    messages.clear();
    EXPECT_FALSE(RouteTicket(receipt({"x"}), "Balcao", {}, &error));
    EXPECT_TRUE(error.contains("\"Balcao\"")) << error.toStdString();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(RouteTicket(receipt({"x"}), "", {}, &error));
    EXPECT_TRUE(error.contains("Nenhuma impressora")) << error.toStdString();
}

TEST(PrintRoutingRealSystem, WithoutAnyPrinterRoutingFailsCleanly) {
    // The real print system; only meaningful on a machine with no printer
    // installed (the test must never put paper through a real printer).
    if (!printing::Backend().printers().isEmpty() || !printing::Backend().defaultPrinter().isEmpty())
        GTEST_SKIP() << "printers are installed here";
    QStringList messages;
    SetOutputErrorHandler([&](const QString &t) { messages << t; });
    TicketBuffer b;
    b.add("x");
    QString error;
    EXPECT_FALSE(RouteTicket(b, "Impressora Balcao", {}, &error));
    EXPECT_TRUE(error.contains("Impressora Balcao")) << error.toStdString();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(printing::Backend().isRaw("Impressora Balcao"));
    EXPECT_FALSE(printing::Backend().printText("Impressora Balcao", {"x"}, 7, &error));
    EXPECT_TRUE(error.contains("Impressora Balcao")) << error.toStdString();
    SetOutputErrorHandler({});
}

TEST_F(PrintRoutingTest, VisualizarShowsTheWholeTextInThePreview) {
    writeRizav("fonte.INI", "8\r\n16\r\n");
    TicketBuffer ticket(TicketBuffer::Kind::Kitchen);
    ticket.add("PEDIDO       :7");
    ticket.add("");
    ticket.add("Açaí");
    QString shown;
    int shownSize = 0;
    auto seen = support::WhenShown<TFormVisao>([&](TFormVisao *w) {
        shown = w->implomva->toPlainText();
        shownSize = w->implomva->font().pointSize();
        w->SpeedButton4->click();
    });
    ASSERT_TRUE(RouteTicket(ticket, "Visualizar"));
    EXPECT_TRUE(seen->handled);
    EXPECT_EQ(shown, "PEDIDO       :7\n\nAçaí");
    // The preview uses the receipt size of fonte.INI even for a kitchen ticket.
    EXPECT_EQ(shownSize, 8);
    EXPECT_TRUE(printer.jobs.isEmpty());
}

TEST_F(PrintRoutingTest, ThePreviewStartsOnThePrinterOfSetupLine12) {
    RecordingPrinter three({"Alfa", "Caixa Laser", "Cozinha Termica"}, "Cozinha Termica", {});
    const struct {
        QByteArray setup;  // empty: no setup.INI
        const char *selected;
    } cases[] = {
        {"", "Alfa"},
        {Crlf({"", "", "", "", "", "", "", "", "", "", "", "", " Caixa Laser "}), "Caixa Laser"},
        {Crlf({"", "", "", "", "", "", "", "", "", "", "", "", "caixa laser"}), "Alfa"},
        {Crlf({"", "", "", "", "", "", "", "", "", "", "", "", "Visualizar"}), "Alfa"},
        {Crlf({"Tx Opcional"}), "Alfa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setup.toStdString());
        QFile::remove(root.path() + "/rizav/setup.INI");
        if (!c.setup.isEmpty())
            writeRizav("setup.INI", c.setup);
        TFormVisao w;
        EXPECT_EQ(w.ComboBox2->count(), 3);
        EXPECT_EQ(w.ComboBox2->currentText(), c.selected);
    }
}

TEST_F(PrintRoutingTest, ThePreviewPrintsTheShownTextOnTheChosenPrinter) {
    writeRizav("fonte.INI", "10\r\n");
    TFormVisao w;
    w.implomva->setPlainText("Total  12,50\n\nObrigado");
    w.ComboBox2->setCurrentText("Cozinha Termica");  // the raw queue
    ASSERT_TRUE(w.SpeedButton2Click());
    w.ComboBox2->setCurrentText("Caixa Laser");
    w.SpeedButton2->click();
    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs[0].bytes, Crlf({"Total  12,50", "", "Obrigado"}));
    EXPECT_EQ(printer.jobs[1].queue, "Caixa Laser");
    EXPECT_EQ(printer.jobs[1].lines, QStringList({"Total  12,50", "", "Obrigado"}));
    EXPECT_EQ(printer.jobs[1].pointSize, 10);

    // A printer that went away: a message, and the window stays usable.
    printer.failQueue("Caixa Laser");
    EXPECT_FALSE(w.SpeedButton2Click());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Caixa Laser"));

    // No printer installed at all.
    RecordingPrinter none;
    TFormVisao empty;
    EXPECT_EQ(empty.ComboBox2->currentIndex(), -1);
    EXPECT_FALSE(empty.SpeedButton2Click());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("Nenhuma impressora")) << messages[1].toStdString();
}

// A name typed with its ".doc" ending is kept as typed ("nota_entrega.doc",
// never "nota_entrega.doc.doc"); a name without it gets it.
TEST_F(PrintRoutingTest, ThePreviewSavesRichTextUnderTheTypedDocName) {
    TFormVisao w;
    w.implomva->setPlainText("Ação {1}\\2\nfim");
    struct Case {
        const char *typed;
        const char *written;
    };
    for (const Case &c : {Case{"nota_entrega.doc", "nota_entrega.doc"}, Case{"vendas.DOC", "vendas.DOC"},
                          Case{"vendas", "vendas.doc"}}) {
        SCOPED_TRACE(c.typed);
        auto answered = support::WhenShown<QFileDialog>([&](QFileDialog *d) {
            // The name typed into the dialog's name field, in the folder shown.
            d->setDirectory(out.path());
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog *>(d)->accept();  // as the "Save" button does
        });
        ASSERT_TRUE(w.SpeedButton3Click());
        EXPECT_TRUE(answered->handled);
        const QString written = out.filePath(QString::fromUtf8(c.written));
        EXPECT_FALSE(QFileInfo::exists(written + ".doc"));
        const QByteArray rtf = ReadAll(written);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << rtf.toStdString();
        EXPECT_TRUE(rtf.contains("\\fs14 A\\'e7\\'e3o \\{1\\}\\\\2\\par\nfim\\par\n}")) << rtf.toStdString();
    }

    // Cancelling writes nothing.
    auto cancelled = support::WhenShown<QFileDialog>([](QFileDialog *d) { d->reject(); });
    EXPECT_FALSE(w.SpeedButton3Click());
    EXPECT_TRUE(cancelled->handled);

    // A folder that cannot take the file: a message naming it.
    QString error;
    EXPECT_FALSE(SaveRichText(out.filePath("nao/existe.doc"), {"x"}, 7, &error));
    EXPECT_TRUE(error.contains("existe.doc")) << error.toStdString();
}

TEST(PrinterCodeTest, LegacySelectorsMapToCodesAndPorts) {
    const char *codes[] = {"VI", "SM1", "SM2", "S1", "S2", "S3", "S4", "S5",
                           "S6", "S7",  "JT",  "JT", "VI", "SM3", "SM4", "MSP"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(PrinterCode(QString::number(i)), codes[i]) << i;
    for (const char *other : {"Visualizar", "Informa porta", "16", "-1", "", " 1", "01", "Caixa"})
        EXPECT_EQ(PrinterCode(other), "VI") << other;

    const struct {
        const char *code, *port;
    } ports[] = {{"SM1", "LPT1"}, {"SM2", "LPT2"}, {"SM3", "LPT3"}, {"SM4", "LPT4"}, {"S1", "COM1"},
                 {"S7", "COM7"},  {"SU", "USB"},   {"S9", "COM1"},  {"SX", "COM1"}};
    for (const auto &p : ports)
        EXPECT_EQ(PrinterCodePort(p.code), p.port) << p.code;
}

TEST_F(PrintRoutingTest, PortWriterCutsLinesAt42AndReportsAFailedOpenOnce) {
    const QString port = out.filePath("lpt.txt");
    QFile(port).open(QIODevice::WriteOnly);  // the port exists
    ASSERT_TRUE(OpenPort(port));
    EXPECT_TRUE(WritePortLine(kLong60));
    EXPECT_TRUE(WritePortLine("Pão"));
    EXPECT_TRUE(WritePortLine(""));
    EXPECT_TRUE(ClosePort());
    EXPECT_EQ(ReadAll(port), Crlf({kLong60.left(42).toLatin1(), "P\xE3o", ""}));
    EXPECT_TRUE(messages.isEmpty());

    // A port that does not exist: one message naming it, nothing written, and
    // the caller learns it at the close.
    const QString missing = out.filePath("COM7-ausente");
    EXPECT_FALSE(OpenPort(missing));
    EXPECT_FALSE(WritePortLine("linha"));
    EXPECT_FALSE(WritePortLine("linha"));
    EXPECT_FALSE(ClosePort());
    EXPECT_FALSE(QFileInfo::exists(missing));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kPrintErrorHeading));
    EXPECT_TRUE(messages[0].contains(missing));

    // The next port starts clean.
    messages.clear();
    const QString next = out.filePath("com.txt");
    QFile(next).open(QIODevice::WriteOnly);
    ASSERT_TRUE(OpenPort(next));
    EXPECT_TRUE(WritePortLine("ok"));
    EXPECT_TRUE(ClosePort());
    EXPECT_EQ(ReadAll(next), QByteArray("ok\r\n"));
    EXPECT_FALSE(ClosePort());  // nothing open
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrintRoutingTest, PortWriterGivesUpOnADeviceThatStopsTakingBytes) {
    const int oldTimeout = rawport::WriteTimeoutMs();
    rawport::SetWriteTimeoutMs(100);
    const QString fifo = out.filePath("impressora");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(OpenPort(fifo));
    int written = 0;
    while (written < 10000 && WritePortLine(kLong60))
        ++written;
    EXPECT_LT(written, 10000);
    EXPECT_FALSE(WritePortLine(kLong60));  // skipped once failed
    EXPECT_FALSE(ClosePort());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("não recebeu os dados")) << messages[0].toStdString();
    ::close(reader);
    rawport::SetWriteTimeoutMs(oldTimeout);
}

// A ticket to a port that takes nothing: while the send waits for it, past a
// moment, a notice says that the printer is waited for, without taking the
// keyboard; it closes as the send gives up, before the message says why. A
// ticket the port takes at once shows none.
TEST_F(PrintRoutingTest, ASendThatWaitsForThePrinterShowsItUntilItEnds) {
    DeadPort dead;
    ASSERT_TRUE(dead.ready());
    const QString quick = out.filePath("porta-rapida.txt");
    writeRizav("portas.INI", Crlf({dead.path().toLocal8Bit(), quick.toLocal8Bit()}));
    QWidget screen;
    screen.show();
    screen.activateWindow();
    struct Seen {
        bool notice = false;
        bool keyboard = false;
        QString title;
    } seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "AvisoEspera" && w->isVisible()) {
                seen.notice = true;
                seen.keyboard = seen.keyboard || QApplication::activeWindow() == w || w->hasFocus();
                if (auto *title = w->findChild<QLabel *>("Titulo"))
                    seen.title = title->text();
            }
    });
    look.start(10);
    const auto noticeShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "AvisoEspera" && w->isVisible())
                return true;
        return false;
    };
    bool shownAtTheMessage = true;
    SetOutputErrorHandler([&](const QString &text) {
        messages << text;
        shownAtTheMessage = noticeShown();
    });

    QString error;
    EXPECT_FALSE(RouteTicket(receipt({"CONFERENCIA"}), "Informa porta", {}, &error));
    EXPECT_TRUE(error.contains("não recebeu os dados")) << error.toStdString();
    EXPECT_TRUE(seen.notice);
    EXPECT_EQ(seen.title, "Aguardando a impressora...");
    EXPECT_FALSE(seen.keyboard);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(shownAtTheMessage);
    EXPECT_FALSE(noticeShown());

    seen = {};
    RouteOptions second;
    second.portasLine = 1;
    EXPECT_TRUE(RouteTicket(receipt({"CONFERENCIA"}), "Informa porta", second, &error)) << error.toStdString();
    EXPECT_FALSE(seen.notice);
    EXPECT_EQ(ReadAll(quick), QByteArray("CONFERENCIA\r\n"));
}

// The notice that the printer is waited for shows once a ticket's send has
// waited past a moment (half a second), never before: a send that waits a
// little (a printer's buffer full for a tenth of a second) goes without a
// notice. The send's clock is the test's, so that each case is at its
// moment whatever the machine's speed; the port takes the ticket once the
// send has waited for it a while.
TEST_F(PrintRoutingTest, ASendShowsItsNoticeOnlyOnceItHasWaitedPastAMoment) {
    struct Case {
        const char *what;
        qint64 waitedMs;  // how long the send has waited at each of its ticks
        bool notice;
    };
    const Case cases[] = {
        {"waited a tick", bounds::kSendTickMs, false},
        {"waited a tenth of a second", 100, false},
        {"waited just under the moment", kPrinterNoticeDelayMs - 1, false},
        {"waited the moment", kPrinterNoticeDelayMs, true},
        {"waited a second", 1000, true},
    };
    QWidget screen;
    screen.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeadPort port;
        ASSERT_TRUE(port.ready());
        writeRizav("portas.INI", Crlf({port.path().toLocal8Bit()}));
        int read = 0;
        bool noticeWhileWaiting = false;
        bounds::testhook::SetSendClock([&] {
            // Read as the send begins and at each tick it waits: at its
            // third reading it has waited a tick or more, and its notice
            // has shown or not; then the port takes the ticket.
            if (++read == 3) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    noticeWhileWaiting = noticeWhileWaiting || (w->objectName() == "AvisoEspera" && w->isVisible());
                port.Take();
            }
            return c.waitedMs;
        });
        const auto restore = qScopeGuard([] { bounds::testhook::SetSendClock({}); });
        QString error;
        EXPECT_TRUE(RouteTicket(receipt({"CONFERENCIA"}), "Informa porta", {}, &error)) << error.toStdString();
        EXPECT_GE(read, 3) << "the send never waited";
        EXPECT_EQ(noticeWhileWaiting, c.notice);
        EXPECT_EQ(port.Take(), QByteArray("CONFERENCIA\r\n"));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
}

TEST_F(PrintRoutingTest, ScreenshotOfThePreview) {
    // GARFIO_SCREENS names the folder for the picture (docs/screens);
    // without it the picture goes to a temporary folder.
    // The offscreen platform knows no icon theme; a desktop session does.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    if (oldTheme.isEmpty()) {
        QIcon::setThemeSearchPaths(oldPaths + QStringList{"/usr/share/icons"});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    writeRizav("setup.INI", Crlf({"", "", "", "", "", "", "", "", "", "", "", "", "Caixa Laser"}));
    TFormVisao w;
    QStringList text = {"        FECHAMENTO DA CONTA",
                        "******* Documento nao fiscal ********",
                        "           Seja Bem Vindo",
                        "          Restaurante Garfio",
                        " Cupom:000123   Senha..:42",
                        "12/03/24  -  20:41:07",
                        "=====================================",
                        "DESCRICAO          QTD  VALOR  TOTAL",
                        "=====================================",
                        "Pão de queijo      2    6,50   13,00",
                        "Açaí 500 ml        1   18,90   18,90",
                        "Refrigerante lata  3    6,00   18,00",
                        "====================================",
                        "Total                          49,90",
                        "Dinheiro                       50,00",
                        "Troco                           0,10",
                        "",
                        "------------------------------------",
                        "Obrigado",
                        "Volte Sempre",
                        "------------------------------------"};
    w.implomva->setPlainText(text.join('\n'));
    w.show();
    QApplication::processEvents();
    const QImage shot = GrabDrawn(&w).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(1024, 627));
    QString dir = qEnvironmentVariable("GARFIO_SCREENS");
    if (dir.isEmpty())
        dir = out.path();
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath("TFormVisao.png")));
    w.close();
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
}
