// The pre-bill: the ticket text of a tab (merged lines, a pizza of two
// flavours, a fraction, minimum consumption, service and cover charges, an
// advance, the closing message) as it reaches a port, the columns written on
// the tab also when printing is off, the refusals, a printer failure that
// leaves the tab open for another pre-bill, a pre-bill to the preview, and
// the rights of F5.
#include "closing/PreBillText.h"
#include "closing/UnitFecCom.h"
#include "closing/UnitFecSimples.h"
#include "orders/UnitBalcao.h"
#include "platform/AnsiText.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/Globals.h"
#include "shell/UnitPorta.h"
#include "shell/UnitVisao.h"
#include "shell/UnitLogon.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/RecordingPrinter.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using support::OrderSeed;

namespace {

const QString kDashes = QString(37, '-');
const QString kEquals = QString(37, '=');
const QString kLabel = QStringLiteral("000021");

// A value line as the ticket lays it out: 36 columns, the value at the right.
QString V(const QString &label, const QString &value) {
    return label.leftJustified(34 - int(value.size()), ' ', true) + "  " + value;
}

QByteArray Crlf(const QStringList &lines) {
    QByteArray out;
    for (const QString &l : lines)
        out += ansi::Encode(l) + "\r\n";
    return out;
}

// A print system that does not answer (CUPS stopped or absent): no printer
// and no default to be had.
class SilentPrintSystem : public RecordingPrinter {
public:
    static QString Sentence() {
        return "O sistema de impressão (CUPS) não respondeu. Verifique se o serviço de impressão está em execução.";
    }
    QString unavailable() override { return Sentence(); }
};

// A printer that lets the test look at the database while a ticket is being
// sent to it: `whileSending` runs inside the job, before the printer takes it
// (or refuses it, as a queue that fails does).
class WatchedPrinter : public RecordingPrinter {
public:
    using RecordingPrinter::RecordingPrinter;
    std::function<void()> whileSending;
    bool sendRaw(const QString &queue, const QByteArray &bytes, QString *error) override {
        if (whileSending)
            whileSending();
        return RecordingPrinter::sendRaw(queue, bytes, error);
    }
};

class Globals {
public:
    Globals()
        : a_(OptionMaskA), b_(OptionMaskB), login_(LoginRights), name_(CompanyName), address_(CompanyAddress),
          city_(CompanyCity), state_(CompanyState) {}
    ~Globals() {
        OptionMaskA = a_;
        OptionMaskB = b_;
        LoginRights = login_;
        CompanyName = name_;
        CompanyAddress = address_;
        CompanyCity = city_;
        CompanyState = state_;
    }

private:
    int a_, b_, login_;
    QString name_, address_, city_, state_;
};

class PreBillTest : public ::testing::Test {
protected:
    PreBillTest() {
        OrderSeed::Restaurant(db);
        db.exec("update empresa set fax = '(11) 5555-1234', titulo = 'MESA', cnpj = '12.345.678/0001-90'");
        CompanyName = "PIZZARIA BELLA";
        CompanyAddress = "RUA DAS FLORES 100";
        CompanyCity = "SAO PAULO";
        CompanyState = "SP";
        OptionMaskA = closing::prebill::kMergeLines | closing::prebill::kCompanyAddress | closing::prebill::kCnpjLine;
        OptionMaskB = 0;
        LoginRights = 32;
        setup("S");
        writeRizav("portas.INI", {port()});
        writeRizav("MensagemCupom.INI", {"     Obrigado e volte sempre", "   ", "    Agradecemos a preferencia",
                                         "", "", "SEXTA LINHA NAO SAI"});
        writeRizav("Consumacao.INI", {"100"});
    }

    void writeRizav(const QString &name, const QStringList &lines) { db.root().writeBytes("rizav/" + name, Crlf(lines)); }
    // setup.INI: service 10 %, cover 5,00 per person, pre-bill printing on or
    // off, the pre-bill to a port.
    void setup(const QString &print, const QString &destination = "Informa porta") {
        QStringList lines(23);
        lines[0] = "Tx Servico";
        lines[1] = "10";
        lines[2] = "5,00";
        lines[3] = print;
        lines[12] = destination;
        lines[22] = "Couver";
        writeRizav("setup.INI", lines);
    }
    QString port() const { return out.filePath("prebill.prn"); }
    QStringList printed() const {
        QFile f(port());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = ansi::Decode(f.readAll()).split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The fixture tab: two cans of soda in two lines, a pizza of two flavours,
    // half a portion of fries, two people, an advance of 30,00.
    int fixtureTab(const QVariant &status = {}) {
        const int id = OrderSeed::Tab(db, kLabel, 3, status, {}, QTime(19, 30, 0));
        OrderSeed::Line(db, kLabel, "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        OrderSeed::Line(db, kLabel, "/20/21/", "CALABRESA##MUSSARELA##", 1, 50.00, 3);
        OrderSeed::Line(db, kLabel, "30", "BATATA FRITA", 0.5, 25.00, 3);
        OrderSeed::Line(db, kLabel, "10", "REFRIGERANTE LATA", 1, 5.00, 3);
        db.exec("update cabmesa set climesa = 2, obs = 'VIP' where id = ?", {id});
        OrderSeed::Advance(db, id, 30.00);
        return id;
    }

    // The pre-bill window for the label, as F5 opens it, with its command run.
    std::unique_ptr<TFormFecSimples> preBill(const QString &label, const QString &people = {}) {
        auto form = std::make_unique<TFormFecSimples>(nullptr, label);
        if (!people.isEmpty())
            form->Edit1->setText(people);
        form->BitBtn1Click();
        return form;
    }

    void clearTabs() {
        db.exec("delete from mesa");
        db.exec("delete from cabmesa");
        db.exec("delete from antecipado");
    }

    // The tab's header row, every column.
    QStringList header(const QString &label = kLabel) {
        return support::WholeRow(db, "select * from cabmesa where mesa = ?", {label});
    }

    // The order screen as the program shows it, its first messages answered.
    std::unique_ptr<TFormBalcao> orderScreen(bool shown = false) {
        support::MessageRecorder creation;
        auto screen = std::make_unique<TFormBalcao>();
        if (shown)
            support::StartOrderScreen(screen.get());
        return screen;
    }

    QVariant column(const char *name, const QString &label = kLabel) {
        return db.scalar(QStringLiteral("select %1 from cabmesa where mesa = ?").arg(QLatin1String(name)), {label});
    }

    TestDatabase db;
    Globals saved;
    QTemporaryDir out;
};

TEST_F(PreBillTest, TheTicketOfATabReachesThePortLineByLine) {
    fixtureTab();
    support::MessageRecorder messages;
    auto form = preBill(kLabel);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);

    const QString today = DateToStr(QDate::currentDate());
    const QStringList expected = {
        "      PRE \u2013 FECHAMENTO DA CONTA",
        "           Seja Bem Vindo",
        "           PIZZARIA BELLA",
        "         RUA DAS FLORES 100",
        "            SAO PAULO SP",
        "      CNPJ: 12.345.678/0001-90",
        "     Telefone : (11) 5555-1234",
        kDashes,
        "MESA.:000021",
        "Garcom....:JOAO",
        "Abertura  :" + today + "   19:30:00",
        "<fechamento>",
        kEquals,
        "DESCRICAO          QTD  VALOR  TOTAL",
        kEquals,
        "REFRIGERANTE LATA   2   5,00   10,00",
        "1/2 CALABRESA",
        "1/2 MUSSARELA",
        "                    1  50,00   50,00",
        "BATATA FRITA      0,5  25,00   12,50",
        kEquals,
        V("Total", "72,50"),
        V("Consumacao", "27,50"),
        V("Total", "100,00"),
        V("Tx Servico", "10,00"),
        V("Couver", "10,00"),
        V(" ", "-------------"),
        V("Total", "120,00"),
        "",
        V("CONSUMIDOR", "30,00"),
        " ",
        V("A Receber", "90,00"),
        "Desp p/Pessoas [2] 45,00",
        kDashes,
        "     Obrigado e volte sempre",
        "    Agradecemos a preferencia",
        kDashes,
        "", "", "", "", "", "", "", "",
    };
    QStringList lines = printed();
    static const QRegularExpression closing("^Fechamento:\\d\\d/\\d\\d/\\d\\d   \\d\\d:\\d\\d:\\d\\d$");
    for (QString &l : lines)
        if (closing.match(l).hasMatch())
            l = "<fechamento>";
    ASSERT_EQ(lines.size(), expected.size()) << lines.join("\n").toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;

    // The en dash goes out as the one byte of the code page.
    QFile f(port());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("      PRE \x96 FECHAMENTO"));

    EXPECT_EQ(column("STATUS").toInt(), 1);
    EXPECT_EQ(column("CLIMESA").toInt(), 2);
    EXPECT_EQ(column("OBS").toString(), "2 000021VIP");
}

TEST_F(PreBillTest, WithPrintingOffTheTabIsStillMarkedAndItsColumnsWritten) {
    setup("N");
    fixtureTab();
    support::MessageRecorder messages;
    TFormFecSimples form(nullptr, kLabel);
    EXPECT_EQ(form.Edit1->text(), "2");   // the people count of the tab
    EXPECT_EQ(form.Edit12->text(), "S");  // cover and service charged by default
    EXPECT_EQ(form.Edit13->text(), "S");
    EXPECT_EQ(form.MaskEdit1->text(), "N");
    form.Edit1->setText("3");
    form.Edit12->setText("x");
    form.Edit15->setText("S");
    form.BitBtn1Click();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(port()));
    EXPECT_EQ(column("STATUS").toInt(), 1);
    EXPECT_EQ(column("CLIMESA").toInt(), 3);
    EXPECT_EQ(column("COUVER").toString(), "N");
    EXPECT_EQ(column("TAXA").toString(), "S");
    EXPECT_EQ(column("OBS").toString(), "3 000021VIP");
    EXPECT_FALSE(column("FECHADO").isNull());
    EXPECT_EQ(QString::fromLatin1(db.root().readBytes("rizav/ingred.INI")), "S\r\n");
}

TEST_F(PreBillTest, RefusalsAndTheReprintOption) {
    struct Case {
        const char *what;
        QVariant status;
        int optionA;
        QString label;
        QString message;     // empty: printed
        int statusAfter;
        bool climesaWritten;
    };
    const Case cases[] = {
        {"pre-billed", 1, 0, kLabel, "  Comanda Fechada..  ", 1, false},
        {"pre-billed, reprint allowed", 1, closing::prebill::kReprintBilled, kLabel, {}, 1, true},
        {"another state", 2, 0, kLabel, " Mesa fechada..  reabrir primeiro...  ", 2, true},
        {"no such tab", 0, 0, "000099", "  Mesa nao localizada.  ", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearTabs();
        QFile::remove(port());
        fixtureTab(c.status);
        OptionMaskA = c.optionA;
        support::MessageRecorder messages;
        auto form = preBill(c.label, "4");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
            EXPECT_FALSE(printed().isEmpty());
            EXPECT_EQ(column("OBS").toString(), "4 000021VIP");
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message});
            EXPECT_FALSE(QFile::exists(port()));
        }
        EXPECT_EQ(column("STATUS").toInt(), c.statusAfter);
        EXPECT_EQ(column("CLIMESA").toInt(), c.climesaWritten ? 4 : 2);
    }
}

// A printer that takes nothing leaves the tab unmarked, so that F5 can print
// the pre-bill again instead of refusing it as already pre-billed.
TEST_F(PreBillTest, APortThatFailsLeavesTheTabOpen) {
    writeRizav("portas.INI", {out.filePath("no-such-folder/prebill.prn")});
    fixtureTab();
    support::MessageRecorder messages;
    auto form = preBill(kLabel);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(column("STATUS").toInt(), 0);

    writeRizav("portas.INI", {port()});
    support::MessageRecorder again;
    preBill(kLabel);
    EXPECT_TRUE(again.texts().isEmpty()) << again.texts().join("|").toStdString();
    EXPECT_FALSE(printed().isEmpty());
    EXPECT_EQ(column("STATUS").toInt(), 1);
}

// A workstation where printing was never set: no setup.INI at all, or no
// port or printer named for the pre-bill. "Fechar/Imprimir" fails there as on
// a printer that takes nothing: the message says the pre-bill was not printed,
// why, and where the printers are set; the tab is not marked pre-billed, so
// that F5 can print it once printing is set; nothing goes out, not even to the
// default printer.
TEST_F(PreBillTest, WithoutAPrinterSetThePreBillIsNotPrintedAndTheTabStaysOpen) {
    const QString missingSetup = QStringLiteral("  Arquivo de configuração setup.INI não encontrado.  ");
    struct Case {
        const char *what;
        bool setupFile;
        QString destination;     // setup.INI line 12
        QString port;            // portas.INI line 0
        QString defaultPrinter;  // of this computer
        QString reason;          // in the message
    };
    const Case cases[] = {
        {"no setup.INI", false, {}, port(), "Caixa", "setup.INI não foi encontrado"},
        {"no port named", true, "Informa porta", "", "Caixa", "Nenhuma porta foi informada em \"Imp Conferência\""},
        {"no printer named, none by default", true, "", port(), "", "Nenhuma impressora foi configurada"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearTabs();
        setup("S", c.destination);
        if (!c.setupFile) {
            ASSERT_TRUE(QFile::remove(db.root().path() + "/rizav/setup.INI"));
        }
        writeRizav("portas.INI", {c.port});
        RecordingPrinter printer({"Caixa"}, c.defaultPrinter, {"Caixa"});
        fixtureTab();

        support::MessageRecorder messages;
        auto form = preBill(kLabel, "4");
        QStringList texts = messages.texts();
        if (!c.setupFile && !texts.isEmpty() && texts.first() == missingSetup)
            texts.removeFirst();  // said as the window opened
        EXPECT_EQ(texts.size(), 1) << messages.texts().join("|").toStdString();
        const QString said = texts.value(0);
        EXPECT_TRUE(said.startsWith(kPrintErrorHeading + '\n')) << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_TRUE(said.contains("\"Configura Impr. Comanda\"")) << said.toStdString();
        EXPECT_TRUE(said.contains("não foi impressa")) << said.toStdString();
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(column("STATUS").toInt(), 0);
        EXPECT_TRUE(printer.jobs.isEmpty());
        EXPECT_FALSE(QFile::exists(port()));
        // The people count typed goes back with the rest of the pre-bill.
        EXPECT_EQ(column("CLIMESA").toInt(), 2);
    }
}

// The same through the order screen's F5 and a press of "Fechar/Imprimir" on
// a fresh install: the tab stays open and the screen goes on.
TEST_F(PreBillTest, F5OnAFreshInstallLeavesTheTabOpen) {
    ASSERT_TRUE(QFile::remove(db.root().path() + "/rizav/setup.INI"));
    RecordingPrinter printer({"Caixa"}, "Caixa", {"Caixa"});
    fixtureTab();
    std::unique_ptr<TFormBalcao> made;
    {
        support::MessageRecorder creation;
        made = std::make_unique<TFormBalcao>();
    }
    TFormBalcao &screen = *made;
    support::MessageRecorder messages;
    auto opened = support::WhenShown<TFormFecSimples>([](TFormFecSimples *f) { f->BitBtn1->click(); });
    screen.Edit1->setText(kLabel);
    closing::PreBillCommand(screen);
    EXPECT_TRUE(opened->handled);
    const QStringList printErrors = messages.texts().filter(kPrintErrorHeading);
    EXPECT_EQ(printErrors.size(), 1) << messages.texts().join("|").toStdString();
    const QString said = printErrors.value(0);
    EXPECT_TRUE(said.contains("não foi impressa")) << said.toStdString();
    EXPECT_TRUE(said.contains("\"Configura Impr. Comanda\"")) << said.toStdString();
    EXPECT_EQ(column("STATUS").toInt(), 0);
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_TRUE(screen.Edit1->text().isEmpty());
}

// A pre-bill whose ticket was not printed leaves the tab as it was before F5,
// every column of its header (the time and the note of the pre-bill, the
// charges, the people count, the status), so that the order screen shows it
// open and the next pre-bill writes its note once; the message says why and
// ends with where this workstation's printing is set. While the message is
// up another workstation reads the tab as it was and writes its header at
// once: the pre-bill holds nothing while the cashier reads.
TEST_F(PreBillTest, F5NotPrintedLeavesTheTabAsItWas) {
    const QString notPrinted = kPrintErrorHeading + "\nA conta para conferência não foi impressa. ";
    const QString whereToSet =
        " Configure as impressoras em \"Configura Impr. Comanda\" (aba Configuração da tela de comandas).";
    const QString noPort = "/dev/garfio-no-such-port";
    struct Case {
        const char *what;
        bool setupFile;
        QString destination;  // setup.INI line 12
        QString port;         // portas.INI line 0
        bool printSystemSilent;
        QString reason;
    };
    const Case cases[] = {
        {"no setup.INI", false, {}, port(), false,
         "Nenhuma impressora foi configurada neste terminal: o arquivo setup.INI não foi encontrado."},
        {"the printer choice left empty, the print system silent", true, "", port(), true,
         SilentPrintSystem::Sentence()},
        {"a port that does not exist", true, "Informa porta", noPort, false,
         "A porta \"" + noPort + "\" não existe neste computador."},
        {"a printer that is gone", true, "EPSON TM-T20", port(), false,
         "A impressora \"EPSON TM-T20\" não está instalada e não há impressora padrão neste computador."},
    };
    const std::unique_ptr<TFormBalcao> screen = orderScreen();
    OtherStation other(db.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearTabs();
        QFile::remove(port());
        setup("S", c.destination);
        if (!c.setupFile) {
            ASSERT_TRUE(QFile::remove(db.root().path() + "/rizav/setup.INI"));
        }
        writeRizav("portas.INI", {c.port});
        const std::unique_ptr<RecordingPrinter> printer =
            c.printSystemSilent ? std::make_unique<SilentPrintSystem>()
                                : std::make_unique<RecordingPrinter>(QStringList{"Caixa"}, QString(), QStringList{"Caixa"});
        fixtureTab(0);  // open, as the table map leaves a tab
        const QStringList before = header();

        // What another workstation sees of the tab while the message is up,
        // and its write on the tab's header then (an item stored), which
        // nothing of the pre-bill holds any more.
        QStringList whileTold;
        QString writeRefused = "(not tried)";
        support::MessageRecorder messages([&](const QString &text) {
            if (text.startsWith(kPrintErrorHeading)) {
                whileTold = support::WholeRow(other.conn(), "select * from cabmesa where mesa = ?", {kLabel});
                writeRefused = WriteHeaderAtOnce(other.conn(), kLabel);
            }
            return true;
        });
        auto opened = support::WhenShown<TFormFecSimples>([](TFormFecSimples *f) {
            f->Edit1->setText("4");
            f->BitBtn1->click();
        });
        screen->Edit1->setText(kLabel);
        closing::PreBillCommand(*screen);
        EXPECT_TRUE(opened->handled);
        EXPECT_EQ(messages.texts().filter(kPrintErrorHeading), QStringList{notPrinted + c.reason + whereToSet})
            << messages.texts().join("|").toStdString();
        EXPECT_EQ(whileTold, before);
        EXPECT_EQ(writeRefused, "");
        EXPECT_EQ(header(), before);
        EXPECT_TRUE(printer->jobs.isEmpty());
        EXPECT_FALSE(QFile::exists(port()));

        // Printing set, the next pre-bill starts from the tab as it was.
        setup("S");
        writeRizav("portas.INI", {port()});
        support::MessageRecorder again;
        preBill(kLabel, "4");
        EXPECT_TRUE(again.texts().isEmpty()) << again.texts().join("|").toStdString();
        EXPECT_FALSE(printed().isEmpty());
        EXPECT_EQ(column("OBS").toString(), "4 000021VIP");
        EXPECT_EQ(column("STATUS").toInt(), 1);
    }
}

// The pre-bill is seen by other workstations once its ticket was sent, and
// only then: while the printer takes it another workstation reads the tab
// as it was before F5, open, and its own write on the tab's header (the
// header write that stores an item) waits for the pre-bill. Printed, that
// write then finds the tab pre-billed; not printed, the tab open as it was.
TEST_F(PreBillTest, WhileItsTicketIsSentOtherWorkstationsSeeTheTabAsItWas) {
    OtherStation other(db.path());
    for (const bool prints : {true, false}) {
        SCOPED_TRACE(prints ? "printed" : "not printed");
        clearTabs();
        setup("S", "Caixa");
        fixtureTab(0);
        const QStringList before = header();
        WatchedPrinter printer({"Caixa"}, "Caixa", {"Caixa"});
        if (!prints)
            printer.failQueue("Caixa");
        QStringList seen;
        qint64 itemWrote = -1;
        printer.whileSending = [&] {
            seen = support::WholeRow(other.conn(), "select * from cabmesa where mesa = ?", {kLabel});
            other.Start(
                [&](TLogon &l) {
                    itemWrote = fb::RetryOnConflict([&] {
                        fb::Transaction tra(l.Connection());
                        const qint64 n = l.Connection()
                                             .execute("update cabmesa set vendedor = 5, hora2 = '21:00:00' where mesa "
                                                      "= ? and (status is null or status <> 1)",
                                                      {kLabel}, &tra)
                                             .affected;
                        tra.commit();
                        return n;
                    });
                },
                "update cabmesa");
        };
        support::MessageRecorder messages;
        auto form = preBill(kLabel, "4");
        other.Join();
        EXPECT_TRUE(other.failure().isEmpty()) << other.failure().toStdString();
        EXPECT_EQ(seen, before);
        EXPECT_TRUE(other.waited());
        EXPECT_EQ(printer.jobs.size(), prints ? 1 : 0);
        EXPECT_EQ(column("STATUS").toInt(), prints ? 1 : 0);
        EXPECT_EQ(itemWrote, prints ? 0 : 1);
        EXPECT_EQ(column("VENDEDOR").toInt(), prints ? 3 : 5);
        EXPECT_EQ(messages.texts().filter(kPrintErrorHeading).size(), prints ? 0 : 1)
            << messages.texts().join("|").toStdString();
    }
}

// A workstation whose pre-bill goes to "Visualizar" sees its pre-bill in the
// preview window, once, and only once it is recorded: while the preview is up
// another workstation reads the tab pre-billed as it stays and writes its
// header at once (the cashier reading the preview holds nobody up).
TEST_F(PreBillTest, APreviewedPreBillShowsOnceItIsRecorded) {
    setup("S", "Visualizar");
    fixtureTab(0);
    OtherStation other(db.path());
    QString shown;
    QStringList whileShown;
    QString writeRefused = "(not tried)";
    std::shared_ptr<support::Expectation> again;
    auto preview = support::WhenShown<TFormVisao>([&](TFormVisao *v) {
        shown = v->implomva->toPlainText();
        whileShown = support::WholeRow(other.conn(), "select * from cabmesa where mesa = ?", {kLabel});
        writeRefused = WriteHeaderAtOnce(other.conn(), kLabel);
        again = support::WhenShown<TFormVisao>([](TFormVisao *w) { w->close(); });
        v->close();
    });
    support::MessageRecorder messages;
    auto form = preBill(kLabel, "4");
    EXPECT_TRUE(preview->handled);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->handled) << "the preview showed a second time";
    again->cancel();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(column("STATUS").toInt(), 1);
    EXPECT_EQ(whileShown, header());
    EXPECT_EQ(writeRefused, "");
    const QStringList lines = shown.split('\n');
    EXPECT_EQ(lines.value(0), "      PRE – FECHAMENTO DA CONTA") << shown.toStdString();
    EXPECT_TRUE(lines.contains("MESA.:000021")) << shown.toStdString();
    EXPECT_FALSE(QFile::exists(port()));
}

// After F5 the tab field is empty and has the cursor, whichever field F5 was
// pressed in: leaving the waiter field for it puts nothing there.
TEST_F(PreBillTest, AfterF5TheTabFieldIsEmpty) {
    for (const bool fromWaiter : {false, true}) {
        SCOPED_TRACE(fromWaiter ? "from the waiter field" : "from the tab field");
        clearTabs();
        fixtureTab();
        const std::unique_ptr<TFormBalcao> screen = orderScreen(true);
        support::MessageRecorder messages;
        ASSERT_EQ(QApplication::focusWidget(), screen->Edit1);
        support::BlindTypist typist(fromWaiter ? kLabel + "\r" : kLabel);
        ASSERT_TRUE(typist.Finish());
        support::Settle(screen.get());
        ASSERT_EQ(QApplication::focusWidget(), fromWaiter ? screen->Edit2 : screen->Edit1);

        auto opened = support::WhenShown<TFormFecSimples>([](TFormFecSimples *f) { f->BitBtn1->click(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        support::Settle(screen.get());
        EXPECT_TRUE(opened->handled);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
        EXPECT_EQ(column("STATUS").toInt(), 1);
        EXPECT_EQ(screen->Edit1->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), screen->Edit1);
        EXPECT_EQ(screen->Edit2->text(), "3");  // the tab's waiter
    }
}

TEST_F(PreBillTest, TicketOptions) {
    closing::PreBillInput in;
    in.label = "000030";
    in.tabWord = "MESA";
    in.serviceCaption = "Tx Servico";
    in.servicePercent = "10";
    in.coverPerPerson = "5,00";
    in.coverCaption = "Couver";
    in.now = QDateTime(QDate(2026, 3, 4), QTime(21, 5, 0));
    in.items = {{1, "10", "REFRIGERANTE LATA", 1, Money::fromCents(500), {}},
                {2, "10", "REFRIGERANTE LATA", 2, Money::fromCents(500), {}},
                {3, "30", "BATATA FRITA", 0.5, Money::fromCents(2500), {}},
                {4, "30", "BATATA FRITA", 0.5, Money::fromCents(2500), {}}};
    const auto has = [](const QStringList &lines, const QString &line) { return lines.contains(line); };

    // Without the merge option every line prints on its own; with it whole
    // quantities merge and fractions never do.
    in.optionMaskA = 0;
    QStringList lines = closing::ComposePreBill(in);
    EXPECT_EQ(lines.count("REFRIGERANTE LATA   1   5,00    5,00"), 1);
    EXPECT_EQ(lines.count("REFRIGERANTE LATA   2   5,00   10,00"), 1);
    in.optionMaskA = closing::prebill::kMergeLines;
    lines = closing::ComposePreBill(in);
    EXPECT_TRUE(has(lines, "REFRIGERANTE LATA   3   5,00   15,00"));
    EXPECT_EQ(lines.count("BATATA FRITA      0,5  25,00   12,50"), 2);
    EXPECT_TRUE(has(lines, "Fechamento:04/03/26   21:05:00"));

    // Code before the name, no unit price.
    in.optionMaskA = closing::prebill::kProductCode;
    in.optionMaskB = closing::prebill::kNoUnitPrice;
    lines = closing::ComposePreBill(in);
    EXPECT_TRUE(has(lines, "COD   DESCRICAO          QTD   TOTAL"));
    EXPECT_TRUE(has(lines, "10 REFRIGERANTE LATA" + QString(7, ' ') + "2   10,00"));
    in.optionMaskB = 0;

    // Nobody at the table: the cover of one person, as the payment charges
    // it, and no share per person; a discount, taken off once the service is
    // figured on the items.
    in.choices.people = 0;
    in.choices.discountText = "10";
    lines = closing::ComposePreBill(in);
    EXPECT_TRUE(has(lines, V("Desconto 10%", "4,00")));
    EXPECT_TRUE(has(lines, V("Tx Servico", "4,00")));
    EXPECT_TRUE(has(lines, V("Couver", "5,00")));
    EXPECT_TRUE(has(lines, V("A Receber", "45,00")));
    EXPECT_FALSE(lines.filter("Desp p/Pessoas").size());

    // A delivery fee comes with the service and cover the payment charges.
    in.choices.people = 2;
    in.choices.discountText = "0";
    in.deliveryFee = Money::fromCents(700);
    lines = closing::ComposePreBill(in);
    EXPECT_TRUE(has(lines, V("Tx de Entrega", "7,00")));
    EXPECT_TRUE(has(lines, V("Tx Servico", "4,00")));
    EXPECT_TRUE(has(lines, V("A Receber", "61,00")));
    EXPECT_TRUE(has(lines, "Desp p/Pessoas [2] 30,50"));
}

// The pre-bill asks what the payment will ask: F5 with a discount, the
// charges chosen and the people, then F9's payment window with the
// pre-bill's discount typed in "Descontos": the pre-bill's "A Receber" is
// the payment's total to the centavo, whatever the minimum consumption, the
// delivery fee and the advances (service 10 %, cover 5,00 a person).
TEST_F(PreBillTest, ThePreBillAsksWhatThePaymentAsks) {
    struct Case {
        const char *what;
        std::int64_t itemCents;
        QString discount, cover, service, people;
        QString minimum;           // Consumacao.INI
        double deliveryFee = 0;    // CABMESA.DELIVERY
        double advance = 0;
        QString discountLine, toPay;
    } const cases[] = {
        {"10 % off, service", 7770, "10", "N", "S", "1", "0", 0, 0, "7,77", "77,70"},
        {"10 % off, service and cover", 7770, "10", "S", "S", "3", "0", 0, 0, "7,77", "92,70"},
        {"10 % off, no charges", 7770, "10", "N", "N", "2", "0", 0, 0, "7,77", "69,93"},
        {"10 % off below the minimum", 7770, "10", "N", "S", "1", "100", 0, 0, "7,77", "102,23"},
        {"5 % off, a delivery fee, service and cover", 7770, "5", "S", "S", "2", "0", 7.50, 0, "3,89", "99,08"},
        {"nobody at the table, cover", 5000, "0", "S", "N", "0", "0", 0, 0, "", "55,00"},
        {"10 % off, an advance", 7770, "10", "N", "S", "1", "0", 0, 30.00, "7,77", "47,70"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearTabs();
        QFile::remove(port());
        writeRizav("Consumacao.INI", {c.minimum});
        const int id = OrderSeed::Tab(db, kLabel, 3);
        OrderSeed::Line(db, kLabel, "20", "PIZZA CALABRESA", 1, c.itemCents / 100.0, 3);
        db.exec("update cabmesa set delivery = ? where id = ?", {c.deliveryFee, id});
        if (c.advance > 0)
            OrderSeed::Advance(db, id, c.advance);

        support::MessageRecorder messages;
        {
            TFormFecSimples form(nullptr, kLabel);
            form.Edit1->setText(c.people);
            form.Edit12->setText(c.cover);
            form.Edit13->setText(c.service);
            form.Edit22->setText(c.discount);
            form.BitBtn1Click();
        }
        const QStringList lines = printed();
        const auto value = [&lines](const QString &caption) {
            for (const QString &l : lines)
                if (l.startsWith(caption))
                    return l.split(' ', Qt::SkipEmptyParts).last();
            return QString();
        };
        EXPECT_EQ(value("Desconto " + c.discount + "%"), c.discountLine) << lines.join('\n').toStdString();
        EXPECT_EQ(value("A Receber"), c.toPay) << lines.join('\n').toStdString();

        SelectedCode = kLabel;
        TFormFecCom payment;
        payment.Edit27->setText(kLabel);
        payment.Edit9->setText(c.discountLine.isEmpty() ? "0" : c.discountLine);
        payment.Edit9Exit();
        EXPECT_EQ(payment.Label15->text().trimmed(), c.toPay);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    }
}

// The delivery pre-bill of a tab whose customer said what he pays with: its
// "Sub-Total" is what the payment will ask (no discount there), whatever
// the minimum consumption, the charges chosen and the advances, so the
// change the courier takes is right (service 10 %, cover 5,00 a person).
TEST_F(PreBillTest, TheDeliveryChangeIsAgainstWhatThePaymentAsks) {
    struct Case {
        const char *what;
        QString minimum;         // Consumacao.INI
        double fee;              // CABMESA.DELIVERY
        bool service;            // the service chosen
        double advance;
        QStringList lines;       // from the items' "Total" on
    } const cases[] = {
        {"items and fee", "0", 5.00, false, 0,
         {V("Total", "45,00"), V("Tx de Entrega", "5,00"), V("Sub-Total", "50,00"), V("02-CARTAO", "60,00"),
          V("Troco", "10,00")}},
        {"below the minimum", "60", 5.00, false, 0,
         {V("Total", "45,00"), V("Consumacao", "15,00"), V("Tx de Entrega", "5,00"), V("Sub-Total", "65,00"),
          V("02-CARTAO", "60,00"), V("Troco", "-5,00")}},
        {"the service chosen", "0", 5.00, true, 0,
         {V("Total", "45,00"), V("Tx de Entrega", "5,00"), V("Tx Servico", "4,50"), V("Sub-Total", "54,50"),
          V("02-CARTAO", "60,00"), V("Troco", "5,50")}},
        {"an advance", "0", 5.00, false, 20.00,
         {V("Total", "45,00"), V("Tx de Entrega", "5,00"), V("CONSUMIDOR", "20,00"), V("Sub-Total", "30,00"),
          V("02-CARTAO", "60,00"), V("Troco", "30,00")}},
        {"a fee of 1,00, which the payment does not charge", "0", 1.00, false, 0,
         {V("Total", "45,00"), V("Tx de Entrega", "0,00"), V("Sub-Total", "45,00"), V("02-CARTAO", "60,00"),
          V("Troco", "15,00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearTabs();
        writeRizav("Consumacao.INI", {c.minimum});
        const int id = OrderSeed::Tab(db, kLabel, 3);
        OrderSeed::Line(db, kLabel, "20", "PIZZA CALABRESA", 1, 45.00, 3);
        db.exec("update cabmesa set delivery = ?, valordelivery = 60, pagadelivary = '02-CARTAO', climesa = 1, "
                "taxa = ?, couver = 'N', edelivery = 'S' where id = ?",
                {c.fee, c.service ? "S" : "N", id});
        if (c.advance > 0)
            OrderSeed::Advance(db, id, c.advance);

        closing::PreBillChoices choices;
        choices.delivery = true;
        choices.chargeService = c.service;
        choices.chargeCover = false;
        fb::Transaction tra(db.conn(), true);
        const QStringList lines = closing::ComposePreBill(closing::ReadPreBill(db.conn(), tra, kLabel, choices, {}));
        tra.commit();
        const int at = int(lines.indexOf(V("Total", "45,00")));
        ASSERT_GE(at, 0) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.mid(at, c.lines.size()), c.lines) << lines.join('\n').toStdString();

        support::MessageRecorder messages;
        SelectedCode = kLabel;
        TFormFecCom payment;
        payment.Edit27->setText(kLabel);
        const QString subTotal = c.lines[c.lines.size() - 3].split(' ', Qt::SkipEmptyParts).last();
        EXPECT_EQ(payment.Label15->text().trimmed(), subTotal);
    }
}

TEST_F(PreBillTest, LeavingTheFieldsNormalisesThem) {
    fixtureTab();
    TFormFecSimples form;
    form.Edit2->setText(" 21 ");
    form.Edit2Exit();
    EXPECT_EQ(form.Edit2->text(), "000021");
    form.Edit1->setText("dois");
    form.Edit1Exit();
    EXPECT_EQ(form.Edit1->text(), "1");
    form.Edit22->setText("abc");
    form.Edit22Exit();
    EXPECT_EQ(form.Edit22->text(), "0");
}

// F5 on the order screen: the rights of the logged-in user, the window for a
// tab or for a label without one, the tab field emptied afterwards.
TEST_F(PreBillTest, F5RightsAndFlow) {
    fixtureTab();
    std::unique_ptr<TFormBalcao> made;
    {
        support::MessageRecorder creation;
        made = std::make_unique<TFormBalcao>();
    }
    TFormBalcao &screen = *made;
    {
        LoginRights = 0;
        support::MessageRecorder messages;
        auto opened = support::WhenShown<TFormFecSimples>([](TFormFecSimples *f) { f->reject(); }, 0);
        screen.Edit1->setText(kLabel);
        closing::PreBillCommand(screen);
        EXPECT_EQ(messages.texts(), QStringList{"  Função não autorizada...  "});
        EXPECT_FALSE(opened->handled);
        opened->cancel();
        EXPECT_EQ(column("STATUS").toInt(), 0);
    }
    for (int rights : {32, 8192}) {
        SCOPED_TRACE(rights);
        db.exec("update cabmesa set status = 0 where mesa = ?", {kLabel});
        LoginRights = rights;
        support::MessageRecorder messages;
        QString shownLabel;
        auto opened = support::WhenShown<TFormFecSimples>([&](TFormFecSimples *f) {
            shownLabel = f->Edit2->text();
            f->BitBtn1->click();
        });
        screen.JuntaMesa = QStringList{"000099"};
        screen.Edit1->setText(kLabel);
        closing::PreBillCommand(screen);
        EXPECT_TRUE(opened->handled);
        EXPECT_EQ(shownLabel, kLabel);
        EXPECT_TRUE(screen.JuntaMesa.isEmpty());
        EXPECT_EQ(column("STATUS").toInt(), 1);
        EXPECT_TRUE(screen.Edit1->text().isEmpty());
        EXPECT_EQ(screen.Edit2->text(), "3");  // the tab's waiter
    }
    {
        // A label without a tab still opens the window, which finds nothing.
        support::MessageRecorder messages;
        auto opened = support::WhenShown<TFormFecSimples>([](TFormFecSimples *f) { f->BitBtn1->click(); });
        screen.Edit1->setText("000077");
        closing::PreBillCommand(screen);
        EXPECT_TRUE(opened->handled);
        EXPECT_TRUE(messages.texts().contains("  Mesa nao localizada.  "));
    }
}

} // namespace

// The closing figures of the pre-bill, each decided by one line of the
// ticket: the delivery marker 0,01 is no fee (service and cover still
// print), nor is a fee of 1,00 (the payment charges none), a fee comes with
// the service and cover, a subtotal equal to the minimum consumption adds no
// top-up, a subtotal below it does, and the share per person is rounded, not
// cut.
TEST_F(PreBillTest, TheClosingFiguresOfTheTicket) {
    closing::PreBillInput base;
    base.label = "000030";
    base.tabWord = "MESA";
    base.serviceCaption = "Tx Servico";
    base.servicePercent = "10";
    base.coverPerPerson = "2,00";
    base.coverCaption = "Couver";
    base.now = QDateTime(QDate(2026, 3, 4), QTime(21, 5, 0));
    base.items = {{1, "30", "BATATA FRITA", 1, Money::fromCents(5000), {}}};
    const struct {
        const char *what;
        std::int64_t deliveryCents, minimumCents, itemCents;
        int people;
        QStringList present, absent;
    } cases[] = {
        {"delivery marker", 1, 0, 5000, 1,
         {V("Tx Servico", "5,00"), V("Couver", "2,00"), V("A Receber", "57,00")},
         {V("Tx de Entrega", "0,01")}},
        {"delivery fee", 600, 0, 5000, 1,
         {V("Tx de Entrega", "6,00"), V("Tx Servico", "5,00"), V("Couver", "2,00"), V("A Receber", "63,00")},
         {}},
        {"a fee of 1,00", 100, 0, 5000, 1, {V("Tx Servico", "5,00"), V("A Receber", "57,00")},
         {V("Tx de Entrega", "1,00")}},
        {"minimum equal to the items", 0, 5000, 5000, 1,
         {V("Tx Servico", "5,00"), V("A Receber", "57,00")},
         {V("Consumacao", "0,00")}},
        {"minimum above the items", 0, 6000, 5000, 1,
         {V("Consumacao", "10,00"), V("Tx Servico", "6,00"), V("A Receber", "68,00")},
         {}},
        {"minimum below the items", 0, 4999, 5000, 1, {V("A Receber", "57,00")}, {V("Consumacao", "0,00")}},
        // 50,05 + 5,01 (10 %, rounded up from 5,005) + 3 x 2,00 = 61,06; / 3 = 20,3533
        {"share rounded down", 0, 0, 5005, 3, {V("Tx Servico", "5,01"), "Desp p/Pessoas [3] 20,35"}, {}},
        // 50,00 + 5,00 + 3 x 2,00 = 61,00; / 3 = 20,3333
        {"share of an even total", 0, 0, 5000, 3, {"Desp p/Pessoas [3] 20,33"}, {}},
        // 50,02 + 5,00 + 3 x 2,00 = 61,02 ... 50,01 + 5,00 + 6,00 = 61,01 / 3 = 20,3367
        {"share rounded up", 0, 0, 5001, 3, {V("A Receber", "61,01"), "Desp p/Pessoas [3] 20,34"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        closing::PreBillInput in = base;
        in.deliveryFee = Money::fromCents(c.deliveryCents);
        in.minimumConsumption = Money::fromCents(c.minimumCents);
        in.items[0].price = Money::fromCents(c.itemCents);
        in.choices.people = c.people;
        const QStringList lines = closing::ComposePreBill(in);
        for (const QString &line : c.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join('\n').toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
        if (!c.minimumCents || c.minimumCents <= c.itemCents) {
            EXPECT_TRUE(lines.filter("Consumacao").isEmpty()) << lines.join('\n').toStdString();
        }
    }
}
