#pragma once
// The ticket buffer every printing window composes its tickets, receipts and
// text reports in (the hidden `implomva` of those windows), and the routing
// that sends the composed lines to the destination configured for them in
// setup.INI: the preview, nothing, a raw port, the kitchen monitor or a
// printer.
#include "shell/SettingsFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class TicketBuffer {
public:
    // Receipts, slips and text reports take fonte.INI line 0 (7 by default),
    // kitchen tickets line 1 (14 by default).
    enum class Kind { Receipt, Kitchen };

    explicit TicketBuffer(Kind kind = Kind::Receipt);

    // Empties the buffer and takes its font size from fonte.INI again.
    void clear();
    // One line of text; an empty text is an empty line, a line break in it
    // starts a line of its own. A text holds no printer command: a control
    // character in it (ESC from a name stored long ago, a tab) never reaches
    // the printer (ansi::TicketLine).
    void add(const QString &line);
    // Lines of text, in order, each as add takes it. An empty buffer takes
    // the list itself, shared with the caller, when no line has a control
    // character (a report of half a million lines is not copied).
    void addLines(const QStringList &lines);
    // A line of raw bytes (a control sequence such as the drawer pulse ESC "v"
    // and a byte), read as windows-1252 so that it goes out unchanged.
    void addBytes(const QByteArray &bytes);
    // A line that starts with the printer's own command (the pitch bytes)
    // and goes on with text, taken as add takes it.
    void addAfterBytes(const QByteArray &bytes, const QString &line);

    const QStringList &lines() const { return lines_; }
    // The whole text, lines separated by "\n".
    QString text() const { return lines_.join(QLatin1Char('\n')); }
    Kind kind() const { return kind_; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }

private:
    Kind kind_;
    int fontSize_;
    QStringList lines_;
};

// Font size of fonte.INI for the kind: line 0 or line 1 as a whole number
// from 1 up; 7 (receipts) or 14 (kitchen) when the file or the line is
// missing or holds anything else.
int TicketFontSize(TicketBuffer::Kind kind);

// Settings read at the moment a ticket is sent.
// setup.INI line k as stored ("" when missing).
QString SetupLine(int k);
// portas.INI line k trimmed; "LPT1" when the file does not exist.
QString PortName(int k);
// Where a newcomer sets this workstation's printers, as the reasons below
// end: the order screen's command "Configura Impr. Comanda".
extern const QString kWhereToSetPrinters;
// The reason no ticket of this workstation has a destination: its print
// settings (setup.INI) do not exist. Empty when they do.
QString MissingPrintSettings();
// The pitch byte of setup.INI line 8: "1" 0x0F, "2" 0x0E, "3" 0x12, else none.
QByteArray PitchBytes(const QString &setupLine8);

// What a destination value means. The keywords are compared without the blanks
// around them and with their exact capitals ("visualizar" is a printer name).
enum class DestinationKind {
    Preview,         // "Visualizar"
    Discard,         // "Nao Imprimir"
    Port,            // "Informa porta"
    KitchenMonitor,  // "Monitor Cozinha", kitchen destinations only
    Printer,         // any other text, empty included
};
DestinationKind ClassifyDestination(const QString &value, bool kitchen = false);

struct RouteOptions {
    // portas.INI line used for "Informa porta": 0 pre-bill and cash tickets,
    // 1 payment receipt, 2..5 kitchen printers 1..4.
    int portasLine = portasini::PreBill;
    // Written as a line of its own before the text when the ticket goes to a
    // printer (never to a port). See PitchBytes.
    QByteArray pitch;
    // A kitchen destination: "Monitor Cozinha" is then a keyword (the caller
    // queues the monitor rows) instead of a printer name.
    bool kitchen = false;
    // Owner of the preview window.
    QWidget *parent = nullptr;
    // Show a failure in the message window (see ReportOutputError).
    bool showMessage = true;
};

// Sends the buffer's lines to the destination:
// - "Visualizar": the preview window, modal, with the buffer's lines;
// - "Nao Imprimir", and "Monitor Cozinha" on a kitchen destination: nothing;
// - "Informa porta": each line whole, windows-1252, CR LF, to the port of
//   portas.INI line options.portasLine (created when it is a plain file);
// - any other value: the printer of that name, compared without regard to
//   case, else the default printer; a raw queue receives the exact bytes (the
//   pitch line first), any other queue pages in the buffer's font size.
// Answers false when the ticket did not reach its destination (no such port
// or printer, no permission, a device that takes nothing for a few seconds, a
// full disk); the reason, naming the destination, is put in *error and shown
// to the user unless options.showMessage is false. A send to a port or a
// printer ends within bounds::kTicketSendMs, whatever it waits for; past
// kPrinterNoticeDelayMs of waiting, a notice says that the printer is waited
// for (WaitNotice), closed as the send ends.
bool RouteTicket(const TicketBuffer &buffer, const QString &destination, const RouteOptions &options = {},
                 QString *error = nullptr);
// RouteTicket on a workstation whose print settings exist; without them
// (MissingPrintSettings) nothing is sent, nothing is shown and that reason
// is put in *error.
bool RouteWhereSet(const TicketBuffer &buffer, const QString &destination, const RouteOptions &options,
                   QString *error);

// A ticket that follows a command already stored (a move, a cancellation or a
// removal of items, a withdrawal, a payment): the two sentences its message
// says when it was not printed.
struct StoredCommandTicket {
    QString notPrinted;  // "O comprovante da troca de mesa não foi impresso."
    QString stored;      // "A troca de mesa foi gravada."
};

// A reason routing gave (RouteTicket's *error), trimmed and without the
// sentence on where printing is set that some reasons end with: for a
// message that ends with that sentence itself, once.
QString ReasonAlone(const QString &why);

// The message of such a ticket not printed: the print-error heading, what was
// not printed, why, what is stored all the same, and where this
// workstation's printing is set.
QString TicketNotPrinted(const StoredCommandTicket &command, const QString &why);

// Sends such a ticket as RouteTicket does, after the check every ticket of a
// stored command makes: without print settings (no setup.INI) nothing is
// sent. Answers false when the ticket was not printed; the message above is
// then put in *message and shown unless options.showMessage is false.
bool RouteStoredCommandTicket(const TicketBuffer &buffer, const QString &destination,
                              const StoredCommandTicket &command, RouteOptions options = {},
                              QString *message = nullptr);

// The ticket a command offers once it is stored: asks "Deseja imprimir
// comprovante ?" and, with "Sim", prints through `print`, which answers
// whether it printed and has told the user why not; asked again until it
// prints or the user declines.
void OfferStoredCommandTicket(const std::function<bool()> &print);
