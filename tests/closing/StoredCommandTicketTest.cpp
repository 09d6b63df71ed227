// The ticket a command prints once it is stored (a move, a cancellation or a
// removal of items, a withdrawal, a payment), not printed: the message says
// what was not printed, the true reason (no print settings, a printer that is
// gone, the print system silent, a port that does not exist), that the
// command is stored and where printing is set; nothing reaches a printer or
// a port, and the command's rows are there.
#include "closing/PaymentReceipt.h"
#include "closing/TabMaintenance.h"
#include "closing/TabMoves.h"
#include "closing/TabPayment.h"
#include "closing/UnitMudMes.h"
#include "closing/UnitSangria.h"
#include "platform/NumberText.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitPorta.h"
#include "support/ModalDriver.h"
#include "support/SavedGlobals.h"
#include "support/WindowDriver.h"
#include "TabCancelFixture.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

namespace {

// A print system that does not answer (CUPS stopped or absent).
class SilentPrintSystem : public RecordingPrinter {
public:
    // The same sentence is what unavailable() reports and what the "print system silent" case
    // expects inside its reason, so the two cannot drift apart.
    static QString Sentence() {
        return "O sistema de impressão (CUPS) não respondeu. Verifique se o serviço de impressão está em execução.";
    }
    QString unavailable() override { return Sentence(); }
};

// Built on tabcancel::Fixture, so each run starts from tabs 000005 and 000012 as that fixture
// seeds them, with the company globals set and restored.
class StoredCommandTicketTest : public tabcancel::Fixture {
protected:
    // The member initializer copies TerminalNumber before the body overwrites it with "03", and
    // the destructor writes the saved value back.
    StoredCommandTicketTest() : terminal_(TerminalNumber) { TerminalNumber = QStringLiteral("03"); }
    ~StoredCommandTicketTest() override { TerminalNumber = terminal_; }

    // Reads the first column of the query's single value as an int, so it serves both for counts
    // and for looking up an id.
    int count(const QString &sql) { return db.scalar(sql).toInt(); }

    // Tab 000012 paid whole in cash.
    closing::PaidSale payTab() {
        // The shown items are every mesa row of 000012, including the zero-quantity AGUA MINERAL
        // line the fixture leaves there.
        const int tab = count("select id from cabmesa where mesa = '000012'");
        closing::TabPaymentInput in;
        in.tabKey = "000012";
        in.tabId = tab;
        for (const auto &r : db.query("select id, quant, valor from mesa where mesa = '000012'").rows)
            in.shownItems.push_back({r[0].toInt(), r[1].toDouble(), Money::fromDouble(r[2].toDouble())});
        in.customerCode = "1";
        // The 4 × 7,50 beer makes the subtotal 30,00, and 3,00 of service gives 33,00 to pay; the
        // single cash line of 40,00 covers it.
        in.subtotal = Money::fromCents(3000);
        in.service = Money::fromCents(300);
        in.totalToPay = Money::fromCents(3300);
        in.people = "2";
        in.dueDate = DateToStr(QDate::currentDate());
        in.cashDate = in.dueDate;
        in.terminal = "1";
        in.lines = {{1, "DINHEIRO", Money::fromCents(4000), true}};
        return closing::PayTab(db.logon(), in);
    }

    support::SavedGlobals globals;

private:
    QString terminal_;
};

} // namespace

TEST_F(StoredCommandTicketTest, NotPrintedIsToldWithItsReasonAndTheCommandStored) {
    const QString whereToSet =
        "Configure as impressoras em \"Configura Impr. Comanda\" (aba Configuração da tela de comandas).";
    // A path that does not exist; the test checks afterwards that nothing was created there.
    const QString noPort = "/dev/garfio-no-such-port";
    struct Failure {
        const char *what;
        bool setupFile;
        QString destination;  // setup.INI line 15
        QString port;         // portas.INI line 1
        enum { WithDefault, NoDefault, Silent } printSystem;
        QString reason;
    };
    const Failure failures[] = {
        {"no setup.INI, a default printer there", false, {}, port(), Failure::WithDefault,
         "Nenhuma impressora foi configurada neste terminal: o arquivo setup.INI não foi encontrado."},
        {"a printer that is gone", true, "EPSON TM-T20", port(), Failure::NoDefault,
         "A impressora \"EPSON TM-T20\" não está instalada e não há impressora padrão neste computador."},
        {"the print system silent", true, "Caixa", port(), Failure::Silent,
         "Impressora \"Caixa\": " + SilentPrintSystem::Sentence()},
        {"a port that does not exist", true, "Informa porta", noPort, Failure::WithDefault,
         "A porta \"" + noPort + "\" não existe neste computador."},
    };

    const QString asked = "Deseja imprimir comprovante ?";
    // Offered commands expect the question, the failure message and the question again; the others
    // expect the failure message alone.
    struct Command {
        const char *what;
        bool offered;  // asked "Deseja imprimir comprovante ?" first, and again after the failure
        QString notPrinted, stored;
        std::function<void()> run;
        std::function<void()> checkStored;
        // Printed only where the settings ask for it: without setup.INI it is
        // not asked for, and nothing is said.
        bool onlyAsked = false;
    };
    // The lambdas capture these by reference, and the loop sets them before each run, so every
    // check compares against the counts of its own run.
    int logBefore = 0, sangriaBefore = 0, faturaBefore = 0;
    bool setupThere = true;
    const std::vector<Command> commands = {
        {"an items move", true, "O comprovante da transferência de itens não foi impresso.",
         "A transferência dos itens foi gravada.",
         [&] {
             // Moves 2 of the 3 REFRIGERANTE from 000005 to 000012, so 000012 then holds 2 of code
             // 10 and the source line keeps 1.
             const closing::MoveItemsInput in{"000005", "000012", "CLIENTE MUDOU", "GERENTE", {{refri, 2}}};
             const closing::ItemsMoved moved = closing::MoveItems(db.conn(), in);
             closing::OfferMoveTicket(closing::MoveItemsTicket(in, moved), closing::MoveKind::Items, nullptr);
         },
         [&] {
             EXPECT_EQ(db.scalar("select sum(quant) from mesa where mesa = '000012' and codigo = '10'").toDouble(), 2);
             EXPECT_EQ(db.scalar("select quant from mesa where id = ?", {refri}).toDouble(), 1);
         }},
        {"a table move", true, "O comprovante da troca de mesa não foi impresso.", "A troca de mesa foi gravada.",
         [&] {
             // Moves the whole of 000005 into 000012, which goes from its 2 seeded lines to 5.
             const closing::MoveTabsInput in{{"000005", "", "", "", ""}, "000012", "JUNTARAM", "GERENTE"};
             closing::MoveTabs(db.conn(), in);
             closing::OfferMoveTicket(closing::MoveTabsTicket(in), closing::MoveKind::Tabs, nullptr);
         },
         [&] {
             EXPECT_EQ(count("select count(*) from cabmesa where mesa = '000005'"), 0);
             EXPECT_EQ(count("select count(*) from mesa where mesa = '000005'"), 0);
             EXPECT_EQ(count("select count(*) from mesa where mesa = '000012'"), 5);
         }},
        {"a tab cancelled", true, "O comprovante da exclusão da comanda não foi impresso.",
         "A exclusão da comanda foi gravada.",
         [&] {
             const closing::CancelledTab done = closing::CancelTab(
                 db.logon(), {"000005", "CONTA ERRADA", "GERENTE", QDateTime::currentDateTime()});
             // The ticket is built from what CancelTab returned, so printing is attempted only
             // after the cancellation is stored.
             const QStringList lines = closing::CancelTicketLines(done, "000005", "000005", "CONTA ERRADA", true);
             closing::OfferTicket([&] { return closing::PrintCancelTicket(lines, nullptr); });
         },
         [&] {
             EXPECT_EQ(count("select count(*) from cabmesa where mesa = '000005'"), 0);
             EXPECT_EQ(count("select count(*) from mesa where mesa = '000005'"), 0);
             EXPECT_EQ(count("select count(*) from log"), logBefore + 1);
         }},
        {"items removed", true, "O comprovante da remoção dos itens não foi impresso.",
         "A remoção dos itens foi gravada.",
         [&] {
             // Only the REFRIGERANTE line is marked, with 1 to remove, so its 3 become 2.
             QVector<closing::RemovalLine> lines = closing::ReadRemovalLines(db.logon(), "000005");
             for (closing::RemovalLine &l : lines)
                 if (l.id == refri)
                     l.remove = 1;
             const closing::RemovedItems done = closing::RemoveItems(
                 db.logon(), {"000005", "ERRO DE DIGITACAO", "GERENTE", QDateTime::currentDateTime(), lines});
             const QStringList ticket = closing::RemovalTicketLines(done, "000005", "ERRO DE DIGITACAO");
             closing::OfferTicket([&] { return closing::PrintRemovalTicket(ticket, nullptr); });
         },
         [&] {
             EXPECT_EQ(db.scalar("select quant from mesa where id = ?", {refri}).toDouble(), 2);
             EXPECT_EQ(count("select count(*) from log"), logBefore + 1);
         }},
        {"a withdrawal", false, "O comprovante da sangria não foi impresso.", "A sangria foi gravada.",
         [&] {
             TFormSangria f(nullptr, support::OrderSeed::kCashNumber);
             ASSERT_TRUE(support::ShowActive(&f));
             // The amount is typed with a decimal comma, as the window receives it.
             f.Edit1->setText("25,50");
             f.Edit2->setText("1");
             f.Edit3->setText("TROCO DO COFRE");
             f.BitBtn1->click();
             // A hidden window means the withdrawal was accepted even though its slip failed.
             EXPECT_FALSE(f.isVisible());
         },
         [&] { EXPECT_EQ(count("select count(*) from sangria"), sangriaBefore + 1); }},
        {"a payment", false, "O recibo do pagamento não foi impresso.", "O pagamento foi gravado.",
         [&] {
             const closing::PaidSale sale = payTab();
             QString message;
             // With setup.INI present, printing is attempted and fails, so the call returns false
             // and the message carries the heading; without it, nothing is attempted and the call
             // returns true with no heading.
             EXPECT_EQ(closing::PrintPaymentReceipt(sale.receipt, nullptr, &message, true), !setupThere);
             EXPECT_EQ(message.startsWith(kPrintErrorHeading), setupThere) << message.toStdString();
         },
         [&] {
             EXPECT_EQ(count("select count(*) from fatura"), faturaBefore + 1);
             EXPECT_EQ(count("select count(*) from cabmesa where mesa = '000012'"), 0);
         },
         true},
    };

    // Every failure is crossed with every command: 4 × 6 = 24 runs.
    for (const Failure &failure : failures) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(failure.what) + " / " + command.what);
            // Seed resets only the tabs, log and itemdelete, while sangria and fatura keep their
            // rows, which is why their counts are taken before each run.
            Seed();
            // Removed so the existence check at the end reflects only this run.
            QFile::remove(port());
            QStringList setup(23);
            setup[6] = "S";  // receipts on
            setup[15] = failure.destination;
            db.root().writeBytes("rizav/setup.INI", slips::Crlf(setup));
            if (!failure.setupFile) {
                ASSERT_TRUE(QFile::remove(db.root().path() + "/rizav/setup.INI"));
            }
            db.root().writeBytes("rizav/portas.INI", slips::Crlf({out.filePath("lpt0"), failure.port}));
            // Drops the fixture's standby printer, so the recording printer created just below is
            // the one in place for this run.
            printer.reset();
            std::unique_ptr<RecordingPrinter> printSystem;
            switch (failure.printSystem) {
            case Failure::WithDefault:
                printSystem = std::make_unique<RecordingPrinter>(QStringList{"Caixa"}, "Caixa", QStringList{"Caixa"});
                break;
            case Failure::NoDefault:
                printSystem = std::make_unique<RecordingPrinter>(QStringList{"Caixa"}, QString(), QStringList{"Caixa"});
                break;
            case Failure::Silent:
                printSystem = std::make_unique<SilentPrintSystem>();
                break;
            }
            setupThere = failure.setupFile;
            logBefore = count("select count(*) from log");
            sangriaBefore = count("select count(*) from sangria");
            faturaBefore = count("select count(*) from fatura");

            int questions = 0;
            // The question is answered yes only the first time, so printing is attempted and the
            // repeat after the failure is declined; every other message is answered yes.
            support::MessageRecorder messages([&](const QString &text) { return text != asked || ++questions == 1; });
            command.run();

            // For example, the withdrawal with a missing port gives the heading, a newline, then
            // "O comprovante da sangria não foi impresso.", the port reason, "A sangria foi
            // gravada." and the settings hint, joined by single spaces.
            const QString told = kPrintErrorHeading + "\n" + command.notPrinted + " " + failure.reason + " " +
                                 command.stored + " " + whereToSet;
            // The payment without setup.INI expects no message at all, since nothing was asked to
            // be printed.
            const QStringList expected = command.onlyAsked && !failure.setupFile ? QStringList()
                                         : command.offered                       ? QStringList{asked, told, asked}
                                                                                 : QStringList{told};
            EXPECT_EQ(messages.texts(), expected) << messages.texts().join("|").toStdString();
            // Nothing reached the print system, the configured port file or the missing port.
            EXPECT_TRUE(printSystem->jobs.isEmpty());
            EXPECT_FALSE(QFile::exists(port()));
            EXPECT_FALSE(QFile::exists(noPort));
            command.checkStored();
        }
    }
}
