// Printing through a real CUPS scheduler of the test's own: a raw queue whose
// jobs land in a file byte for byte, and a page queue whose jobs land in a
// PDF file read back with pdftotext. Tickets go through the same routing the
// windows use; stopped, refusing and vanished queues must fail at once with a
// Portuguese message.
#include "platform/AnsiText.h"
#include "platform/Printing.h"
#include "platform/WaitBounds.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitPorta.h"
#include "shell/UnitVisao.h"
#include "support/CupsServer.h"
#include "support/TempRoot.h"
#include "support/Wait.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QTextEdit>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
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

// The output of a poppler tool on a file; empty when the tool is missing.
QString Poppler(const QString &tool, const QStringList &args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(support::kHangBoundMs) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HavePoppler() { return QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")); }

// A print system that answers each connection late: a socket in front of
// the scheduler's, where every connection's request waits `delayMs` before
// it goes on to the scheduler, and the answers come back as they are.
class SlowPrintSystem {
public:
    SlowPrintSystem(const QString &scheduler, const QString &path, int delayMs)
        : scheduler_(scheduler.toLocal8Bit()), path_(path.toLocal8Bit()), delayMs_(delayMs) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.toLocal8Bit().constData(), sizeof(addr.sun_path) - 1);
        ready_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0
                 && ::listen(listener_, 16) == 0;
        if (ready_)
            accepting_ = std::thread([this] { Accept(); });
    }
    ~SlowPrintSystem() {
        stop_ = true;
        if (accepting_.joinable())
            accepting_.join();
        for (std::thread &t : connections_)
            t.join();
        if (listener_ >= 0)
            ::close(listener_);
        // Its socket goes with it: a test run again binds it again.
        if (ready_)
            ::unlink(path_.constData());
    }
    bool ready() const { return ready_; }

private:
    void Accept() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                connections_.emplace_back([this, client] { Serve(client); });
        }
    }
    void Serve(int client) {
        for (int waited = 0; waited < delayMs_ && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, scheduler_.constData(), sizeof(addr.sun_path) - 1);
        if (upstream >= 0 && ::connect(upstream, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0) {
            char buf[16384];
            while (!stop_) {
                pollfd p[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
                if (::poll(p, 2, 20) <= 0)
                    continue;
                bool over = false;
                for (int i = 0; i < 2 && !over; ++i) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t n = ::read(p[i].fd, buf, sizeof(buf));
                    over = n <= 0 || ::write(i == 0 ? upstream : client, buf, size_t(n)) != n;
                }
                if (over)
                    break;
            }
        }
        if (upstream >= 0)
            ::close(upstream);
        ::close(client);
    }

    QByteArray scheduler_;
    QByteArray path_;
    int delayMs_;
    int listener_ = -1;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread accepting_;
    std::vector<std::thread> connections_;
};

// One scheduler for the whole test program: CUPS reads CUPS_SERVER once, at
// the first call, so it must be running (and the variable set) before any
// test touches the print system.
TestCupsServer *Server(QString *error) {
    static std::unique_ptr<TestCupsServer> server;
    static QString why;
    if (!server) {
        server = std::make_unique<TestCupsServer>();
        if (!server->start(&why))
            why = why.isEmpty() ? QStringLiteral("cupsd did not start") : why;
        else
            why.clear();
    }
    if (error)
        *error = why;
    return why.isEmpty() ? server.get() : nullptr;
}

// Two queues on the private scheduler, "Termica" (raw) and "Caixa_Laser"
// (pages, the default), a fresh data root, and failure messages collected
// instead of shown.
class CupsPrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestCupsServer::Installed())
            GTEST_SKIP() << "cupsd is not installed (Debian packages cups and cups-bsd)";
        QString error;
        cups = Server(&error);
        ASSERT_NE(cups, nullptr) << error.toStdString();
        ASSERT_TRUE(cups->addRawQueue("Termica", &raw, &error)) << error.toStdString();
        ASSERT_TRUE(cups->addPageQueue("Caixa_Laser", &pdf, &error)) << error.toStdString();
        ASSERT_TRUE(cups->setDefault("Caixa_Laser"));
        SetOutputErrorHandler([this](const QString &text) { messages << text; });
    }
    void TearDown() override {
        SetOutputErrorHandler({});
        if (cups) {
            cups->waitForJobs();
            QString out;
            cups->run("lpstat", {"-p"}, &out);
            for (const QString &line : out.split('\n', Qt::SkipEmptyParts))
                if (line.startsWith("printer "))
                    cups->removeQueue(line.section(' ', 1, 1));
        }
    }

    static TicketBuffer Ticket(std::initializer_list<QString> lines) {
        TicketBuffer b;
        for (const QString &l : lines)
            b.add(l);
        return b;
    }

    TempRoot root;
    TestCupsServer *cups = nullptr;
    QString raw, pdf;
    QStringList messages;
};

} // namespace

TEST_F(CupsPrintingTest, ARawQueueGetsTheTicketByteForByte) {
    TicketBuffer ticket(TicketBuffer::Kind::Kitchen);
    ticket.add("PEDIDO       :12");
    ticket.add("Pão de queijo  AÇAÍ  Coração");
    ticket.add("");
    ticket.addBytes(QByteArray("\x1Bp\x00\x19\xFA", 5));                        // drawer pulse ESC p
    ticket.addBytes("\x1Bvd");                                                  // ESC v 100
    ticket.addBytes("\x1Bv\x8C");                                               // ESC v 140
    ticket.addBytes(QByteArray("\x1D\xF9\x20\x00\x1Bt\x08\x1Bv\x8C", 10));      // GS F9, ESC t, ESC v
    RouteOptions options;
    options.kitchen = true;
    options.pitch = PitchBytes("1");
    QString error;
    ASSERT_TRUE(RouteTicket(ticket, "Termica", options, &error)) << error.toStdString();
    ASSERT_TRUE(cups->waitForJobs());
    EXPECT_EQ(ReadAll(raw), Crlf({"\x0F", "PEDIDO       :12", "P\xE3o de queijo  A\xC7" "A\xCD  Cora\xE7\xE3o", "",
                                  QByteArray("\x1Bp\x00\x19\xFA", 5), "\x1Bvd", "\x1Bv\x8C",
                                  QByteArray("\x1D\xF9\x20\x00\x1Bt\x08\x1Bv\x8C", 10)}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // The drawer pulse sent alone is a job of its own, appended untouched.
    TicketBuffer pulse;
    pulse.addBytes("\x1Bvd");
    ASSERT_TRUE(RouteTicket(pulse, "termica", {}, &error)) << error.toStdString();
    ASSERT_TRUE(cups->waitForJobs());
    EXPECT_TRUE(ReadAll(raw).endsWith(QByteArray("\x1Bv\x8C\r\n\x1Bvd\r\n")));
}

TEST_F(CupsPrintingTest, APageQueuePrintsTheTextInTheTicketFontAndNoCommandAsLetters) {
    root.writeBytes("rizav/fonte.INI", "9\r\n14\r\n");
    TicketBuffer ticket;
    ticket.addAfterBytes("\x1B(s10h", "FECHAMENTO DA CONTA");  // the PCL pitch prefix of a title
    ticket.addAfterBytes("\x12", "MOVIMENTO DO CAIXA");         // the 0x12 prefix of a title
    ticket.add("Pão de queijo      2    6,50   13,00");
    ticket.add("Total                          13,00");
    ticket.addBytes("\x1Bvd");
    ticket.addBytes(QByteArray("\x1D\xF9\x20\x00\x1Bt\x08\x1Bv\x8C", 10));
    RouteOptions options;
    options.pitch = PitchBytes("3");
    QString error;
    ASSERT_TRUE(RouteTicket(ticket, "Caixa_Laser", options, &error)) << error.toStdString();
    ASSERT_TRUE(cups->waitForJobs());
    const QByteArray document = ReadAll(pdf);
    ASSERT_TRUE(document.startsWith("%PDF")) << document.left(40).toStdString();

    if (HavePoppler()) {
        const QString fonts = Poppler("pdffonts", {pdf});
        EXPECT_TRUE(fonts.contains("DejaVuSansMono")) << fonts.toStdString();
        const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
        // pdftotext guesses the blanks between words; the words and their
        // order are what the page shows.
        QStringList lines;
        for (const QString &l : text.split('\n'))
            if (!l.trimmed().isEmpty())
                lines << l.simplified();
        EXPECT_EQ(lines, QStringList({"FECHAMENTO DA CONTA", "MOVIMENTO DO CAIXA", "Pão de queijo 2 6,50 13,00",
                                      "Total 13,00"}))
            << text.toStdString();
        for (const char *letters : {"vd", "(s10h", "s10h", "t\x08"})
            EXPECT_FALSE(text.contains(QLatin1String(letters))) << letters;
    } else {
        EXPECT_TRUE(document.contains("DejaVuSansMono"));
    }

    // A drawer pulse sent alone to a page printer puts no blank page through it.
    const int jobs = cups->jobCount();
    TicketBuffer pulse;
    pulse.addBytes("\x1Bvd");
    EXPECT_TRUE(RouteTicket(pulse, "Caixa_Laser", {}, &error)) << error.toStdString();
    EXPECT_EQ(cups->jobCount(), jobs);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(CupsPrintingTest, ThePreviewPrintsOnTheQueueChosenInItsList) {
    TFormVisao w;
    EXPECT_EQ(w.ComboBox2->count(), 2);
    w.implomva->setPlainText("Total  12,50\n\nObrigado");
    w.ComboBox2->setCurrentText("Termica");
    ASSERT_TRUE(w.SpeedButton2Click()) << messages.join('|').toStdString();
    ASSERT_TRUE(cups->waitForJobs());
    EXPECT_EQ(ReadAll(raw), Crlf({"Total  12,50", "", "Obrigado"}));

    // The queue goes away while the window is open: a message, no hang.
    ASSERT_TRUE(cups->removeQueue("Termica"));
    EXPECT_FALSE(w.SpeedButton2Click());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"Termica\" não existe mais")) << messages[0].toStdString();
}

TEST_F(CupsPrintingTest, PrinterNamesMatchWithoutRegardToCaseAndBlanks) {
    QString padrao;
    ASSERT_TRUE(cups->addRawQueue("Padrao", &padrao));
    ASSERT_TRUE(cups->setDefault("Padrao"));

    // The queues the program lists are the ones Qt lists.
    QStringList listed = printing::Backend().printers();
    QStringList qt = QPrinterInfo::availablePrinterNames();
    listed.sort();
    qt.sort();
    EXPECT_EQ(listed, qt);
    EXPECT_EQ(listed, QStringList({"Caixa_Laser", "Padrao", "Termica"}));
    EXPECT_EQ(printing::Backend().defaultPrinter(), "Padrao");
    EXPECT_TRUE(printing::Backend().isRaw("Termica"));
    EXPECT_FALSE(printing::Backend().isRaw("Caixa_Laser"));

    const struct {
        const char *destination;
        const char *queue;
    } cases[] = {
        {"Termica", "Termica"},
        {"TERMICA", "Termica"},
        {"  termica  ", "Termica"},
        {"Caixa Laser", "Caixa_Laser"},   // the blank of a Windows name, "_" in the queue name
        {" caixa   LASER ", "Caixa_Laser"},
        {"Caixa_Laser", "Caixa_Laser"},
        {"Term ica", "Padrao"},
        {"Termica2", "Padrao"},
        {"", "Padrao"},
        {"visualizar", "Padrao"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(printing::ResolvePrinter(QString::fromUtf8(c.destination)), c.queue);
    }

    // End to end: a name that matches nothing prints on the default queue.
    QString error;
    ASSERT_TRUE(RouteTicket(Ticket({"Impressora antiga"}), "Impressora do balcao", {}, &error))
        << error.toStdString();
    ASSERT_TRUE(RouteTicket(Ticket({"Cozinha"}), " TERMICA ", {}, &error)) << error.toStdString();
    ASSERT_TRUE(cups->waitForJobs());
    EXPECT_EQ(ReadAll(padrao), QByteArray("Impressora antiga\r\n"));
    EXPECT_EQ(ReadAll(raw), QByteArray("Cozinha\r\n"));
}

TEST_F(CupsPrintingTest, StoppedRefusingAndMissingQueuesFailAtOnceWithAMessage) {
    ASSERT_TRUE(cups->stopQueue("Termica"));
    ASSERT_TRUE(cups->stopQueue("Caixa_Laser"));
    const int jobs = cups->jobCount();
    QString error;
    for (const char *queue : {"Termica", "Caixa_Laser"}) {
        SCOPED_TRACE(queue);
        messages.clear();
        EXPECT_FALSE(RouteTicket(Ticket({"Pedido 7"}), queue, {}, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("\"%1\" está parada").arg(queue))) << error.toStdString();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(kPrintErrorHeading + "\n"));
    }
    // Nothing was left waiting in a stopped queue to come out hours later.
    EXPECT_EQ(cups->jobCount(), jobs);
    EXPECT_TRUE(ReadAll(raw).isEmpty());

    // A queue that refuses jobs.
    ASSERT_TRUE(cups->run("cupsenable", {"Termica"}));
    ASSERT_TRUE(cups->rejectJobs("Termica"));
    EXPECT_FALSE(RouteTicket(Ticket({"x"}), "Termica", {}, &error));
    EXPECT_TRUE(error.contains("\"Termica\" não está aceitando")) << error.toStdString();

    // A queue that does not exist (gone since the list was read), on both paths.
    EXPECT_FALSE(printing::Backend().sendRaw("Sumiu", "x\r\n", &error));
    EXPECT_TRUE(error.contains("\"Sumiu\" não existe mais")) << error.toStdString();
    EXPECT_FALSE(printing::Backend().printText("Sumiu", {"x"}, 7, &error));
    EXPECT_TRUE(error.contains("\"Sumiu\" não existe mais")) << error.toStdString();

    // No such queue and no default queue.
    ASSERT_TRUE(cups->removeQueue("Caixa_Laser"));
    messages.clear();
    EXPECT_FALSE(RouteTicket(Ticket({"x"}), "Balcao", {}, &error));
    EXPECT_TRUE(error.contains("\"Balcao\" não está instalada")) << error.toStdString();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(cups->jobCount(), jobs);
}

TEST_F(CupsPrintingTest, APrintSystemThatNeverAnswersFailsWithinItsTimeout) {
    // A socket that takes the connection and never answers, as a scheduler
    // that hangs. CUPS reads its server once per thread: a thread of its own
    // talks to the silent socket while this one keeps the private scheduler.
    const QString silent = cups->dir() + "/run/silent.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, silent.toLocal8Bit().constData(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 16), 0);

    const QByteArray ours = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", silent.toLocal8Bit());
    bool sent = true;
    QString sendError, routeError;
    bool routed = true;
    std::thread station([&] {
        sent = printing::Backend().sendRaw("Termica", "x\r\n", &sendError);
        routed = RouteTicket(Ticket({"x"}), "Termica", {}, &routeError);
    });
    station.join();
    qputenv("CUPS_SERVER", ours);
    ::close(listener);
    ::unlink(silent.toLocal8Bit().constData());

    EXPECT_FALSE(sent);
    EXPECT_TRUE(sendError.contains("não respondeu")) << sendError.toStdString();
    EXPECT_FALSE(routed);
    EXPECT_TRUE(routeError.contains("não respondeu")) << routeError.toStdString();
    EXPECT_TRUE(routeError.contains("Termica")) << routeError.toStdString();
    EXPECT_EQ(messages.size(), 1);
    // This thread's scheduler still answers.
    EXPECT_TRUE(printing::Backend().printers().contains("Termica"));
}

// A ticket's send is one bound whatever the exchanges it takes with the
// print system: each exchange of a slow one (the list of printers, the
// queue's kind, the job) waits only what is left of the send, and the job,
// still unanswered at the bound, is not begun: the ticket is told not
// printed within the bound of one send, never after a bound per exchange.
TEST_F(CupsPrintingTest, ATicketsSendToASlowPrintSystemEndsWithinOneBoundAcrossItsExchanges) {
    // Each exchange answered two fifths of the bound late: the list and the
    // kind within the bound, the job past it.
    SlowPrintSystem slow(cups->socket(), cups->dir() + "/run/slow.sock", bounds::kTicketSendMs * 2 / 5);
    ASSERT_TRUE(slow.ready());
    const QByteArray ours = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QString(cups->dir() + "/run/slow.sock").toLocal8Bit());
    bool routed = true;
    QString error;
    // CUPS reads its server once per thread: a thread of its own talks to
    // the slow socket while this one keeps the private scheduler.
    std::thread station([&] { routed = RouteTicket(Ticket({"CONFERENCIA"}), "Termica", {}, &error); });
    station.join();
    qputenv("CUPS_SERVER", ours);
    EXPECT_FALSE(routed);
    EXPECT_TRUE(error.contains("não respondeu")) << error.toStdString();
    EXPECT_TRUE(error.contains("Termica")) << error.toStdString();
    ASSERT_TRUE(cups->waitForJobs());
    EXPECT_EQ(ReadAll(raw), QByteArray());
}
