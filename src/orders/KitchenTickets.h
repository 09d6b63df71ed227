#pragma once
// Kitchen tickets: the running order number of this workstation
// (pedido.INI), the ticket's header and item blocks, and the routing of a
// composed ticket to the destination each kitchen printer has in setup.INI
// (a printer, a port, the preview, nothing, or the kitchen monitor queue
// COZINHA2). Three producers share them: the immediate ticket of one item
// just confirmed, the F4 command that prints a tab's pending lines, and the
// reprint window.
//
// A line of a tab (MESA) carries in COZINHA the kitchen printer that still
// has to print it: "1" to "4", or "5" for printers 1 and 2. It is marked
// printed ("0") only once its ticket reached the destination; a printer
// that fails leaves its lines pending, and the user is told which printer
// failed. For a printer-5 line whose first send went out and whose second
// did not, the line stays pending for printer 2 only ("2"), and the other
// way round for printer 1.
//
// A pending line goes to the kitchen once whatever several workstations do.
// F4 and the immediate ticket send each ticket in one transaction that
// locks the tab's header first (shell/HeaderLock.h), then reads and locks
// the lines it prints, sends the ticket, marks the lines and writes the
// monitor rows, and commits only once the sends are over (a printer's sends
// within one send's bound, bounds::kTicketSendMs). Another workstation's F4,
// immediate ticket or any other change of the tab waits meanwhile and then
// finds the lines sent. A ticket that went nowhere commits nothing: its
// lines stay pending. A workstation that dies meanwhile loses its
// transaction with its connection, and the lines stay pending too: what it
// may have printed then prints again at the next F4, rather than an order
// being lost. A preview is shown once the command is over, never while the
// tab is held. The monitor rows carry their line's key (MESA.IDMESA), so
// that removing or moving the item takes them along.
//
//     TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
//     orders::KitchenTicketHeader(buffer, "PEDIDO       :" + QString::number(n),
//                                 orders::KitchenTab::Read(label), waiter);
//     orders::KitchenTicketItem(buffer, name, quantity, complements);
//     const auto sent = orders::RouteKitchenTicket(buffer, printer, items, monitor, mode, parent);
#include "shell/TicketBuffer.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;
class TFormBalcao;

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace orders {

// ---- order number ---------------------------------------------------------------
// Draws the number the next kitchen ticket prints: pedido.INI line 0 (1 when
// the file is missing or the line is not a whole number). The file is
// rewritten with the number plus 1 before the number is handed out; a
// failed write is reported in *error and the number is still
// handed out (the ticket matters more than its numbering).
int DrawKitchenOrderNumber(QString *error = nullptr);
// The text of pedido.INI line 0 as stored (the panel's field shows it).
QString KitchenOrderNumberText();
// Writes the next number as pedido.INI's only line: the text when it is a
// whole number, else "1". False (with a Portuguese reason) when the file
// could not be written.
bool SetNextKitchenOrderNumber(const QString &text, QString *error = nullptr);

// ---- ticket blocks ----------------------------------------------------------------
// The tab header a ticket is headed with (CABMESA by label).
struct KitchenTab {
    QString mesa;     // CABMESA.MESA
    QString edely;    // CABMESA.EDELY: "S" a delivery tab with a customer
    QString cliente;  // CABMESA.CLIENTE
    QString vendedor; // CABMESA.VENDEDOR (F4 heads its tickets with this waiter)
    bool found = false;
    // Reads the tab header by label; an absent tab gives found = false and
    // mesa = label. Database errors reach the caller as fb::Error.
    static KitchenTab Read(const QString &label);
};

// The header lines: first line, 28 hyphens, TITULO + ".:" + MESA, the
// customer's name (delivery tabs), "GARCOM :" + code, blank, name, "##" cut
// to `waiterChars` (20; the immediate ticket 30), date and time, the
// D E L I V E R Y line for numeric labels above 1,000,000 (when
// `deliveryLine`), 28 equals signs. Answers the waiter code as found (empty
// when no waiter has that code), which the monitor rows carry.
QString KitchenTicketHeader(TicketBuffer &buffer, const QString &firstLine, const KitchenTab &tab,
                            const QString &waiterCode, int waiterChars = 20, bool deliveryLine = true);

// The F4 item block: the name in 27-character slices (at most 81
// characters), "Quantidade: " + 000 or 0,000 + "Kg", " > " + each complement
// (upper case, 18 characters), "- - - ... -" (27 characters).
void KitchenTicketItem(TicketBuffer &buffer, const QString &name, double quantity, const QStringList &complements);
// The immediate ticket's item block: flavour lines for a pizza of several
// flavours ("1/2 ", "1/3 ", "1/4 "), "QUANTIDADE: " + 000 or 0,000 (no
// "Kg"), the complements, an empty line, 37 hyphens.
void ImmediateTicketItem(TicketBuffer &buffer, const QString &name, double quantity, const QStringList &complements);
// The reprint's item block: flavour lines, "QUANTIDADE: " + 000.### , the
// complements, "- - ... -" (37 characters).
void ReprintTicketItem(TicketBuffer &buffer, const QString &name, double quantity, const QStringList &complements);
// The feed that ends a ticket: setup.INI line 9 lines "." (7 by default).
void KitchenTicketFeed(TicketBuffer &buffer);

// "(" + each complement upper-cased + "/" + ")", or "" for none. Cut to
// `limit` characters (the monitor's COMPL holds 28) when limit > 0.
QString ComplementList(const QStringList &complements, int limit = 0);

// ---- routing ----------------------------------------------------------------------
// One item of a ticket as the monitor queue receives it.
struct KitchenItem {
    double quantity = 0;
    QString name;                // NOMEP, at most 120 characters
    QString complements;         // ComplementList(...)
    std::optional<int> lineKey;  // MESA.IDMESA of the line (the reprint has none)
    std::optional<int> group;    // PRODUTOS.CLASSE (immediate ticket only)
};

enum class KitchenSend {
    Ticket,     // F4 and the immediate ticket: "Monitor Cozinha" queues rows
    Reprint,    // the reprint: no monitor, "Monitor Cozinha" is a printer name
};

struct KitchenRoute {
    // Which of the sends reached their destination: printers 1..4 one send,
    // printer 5 two (printer 1's destination, then printer 2's).
    bool firstSent = false;
    bool secondSent = false;
    // One Portuguese line per failed send, naming the kitchen printer and
    // its destination, and the reason.
    QStringList failures;

    bool ok() const { return failures.isEmpty(); }
    // What the lines of this ticket hold in COZINHA afterwards: "0" when
    // every send went out; otherwise the printer still to print ("5", or
    // "1"/"2" when only one of printer 5's sends went out).
    QString remaining(int printer) const;
};

// Sends the composed ticket of kitchen printer 1..5 to its destination(s):
// setup.INI line 13, 14, 18, 19 (printer 5: 13 then 14), compared without
// surrounding blanks. "Informa porta" writes to portas.INI line 2..5
// (printer 5: lines 2 and 3); a printer gets the pitch line of setup.INI
// line 8 first. "Monitor Cozinha" (Ticket sends) writes one COZINHA2 row per
// item, all of one send in one transaction; `tab` and `waiterCode` fill
// MESA and GARCOM. A destination "99" is skipped (counts as sent). Failures
// are collected, not shown.
KitchenRoute RouteKitchenTicket(const TicketBuffer &buffer, int printer, const QVector<KitchenItem> &items,
                                const KitchenTab &tab, const QString &waiterCode, KitchenSend mode,
                                QWidget *parent = nullptr);

// Shows the failures of kitchen sends in the message window, with the note
// that the lines stay pending for F4 or the reprint (or, for the reprint
// itself, that its marks stay for another try).
void ShowKitchenFailures(const QStringList &failures, QWidget *parent = nullptr, bool linesStayPending = true);

// ---- the producers ----------------------------------------------------------------
// The immediate ticket is wanted for this item: printer "1".."5", setup.INI
// line 4 not "N", line 5 "S", and the label read as a number (0 when it is
// not one) below 1,000,000.
bool ImmediateTicketWanted(const QString &printer, const QString &label);

// What a kitchen command sent and has to tell: one Portuguese line per send
// that failed (its lines stay pending), notes that do not concern the lines
// (a numbering that could not be saved), and the tickets whose destination
// is the preview, which the window shows once the command is over.
struct KitchenSent {
    QStringList failures;
    QStringList notes;
    QVector<TicketBuffer> previews;
    bool ok() const { return failures.isEmpty(); }
};

// One stored item line to print at once.
struct ImmediateItem {
    QString label;           // the tab label as stored
    QString waiterCode;      // as typed in the waiter field
    QString code;            // the code field (for the product's group)
    QString name;            // NOMEP
    double quantity = 0;
    int printer = 0;         // 1..5
    QStringList complements; // the chosen complements' texts, in list order
    int lineId = 0;          // MESA.ID of the stored line
    int lineKey = 0;         // MESA.IDMESA
};
// Composes the immediate ticket of one stored line, sends it, and marks that
// line (only) with what remains to print, the tab's header held throughout
// (see above). A line no longer pending for its printer (another
// workstation's F4 sent it meanwhile, or it left the tab) is not sent.
KitchenSent SendImmediateTicket(fb::Attachment &att, const ImmediateItem &item);
// The same on the program's connection, its previews and failures shown.
// Answers true when every send went out.
bool SendImmediateKitchenTicket(const ImmediateItem &item, QWidget *parent = nullptr);

// F4's routine: prints the pending lines of the tab `label` (as stored), one
// ticket per kitchen printer 1..5, each with its own order number, each in
// its own transaction with the tab's header held (see above): the lines of a
// ticket are marked as soon as that ticket went out. A printer that fails
// does not stop the others; a database error, a tab held elsewhere past the
// header's wait, or a commit lost after a ticket went out stops the command.
KitchenSent SendPendingKitchenLines(fb::Attachment &att, const QString &label);
// F4 on the order screen: the tab of its tab field (an empty one is asked
// for), then the previews and the failures shown together.
void BitBtn9Click(TFormBalcao *form);

// Tests: called with the kitchen printer just before each ticket of F4 and
// of the immediate ticket is sent, on the thread that sends it.
using KitchenSendHook = std::function<void(int printer)>;
void SetKitchenSendHook(KitchenSendHook hook);

// The panel "Pedido na cozinha": the ribbon command shows it with pedido.INI
// line 0 and focuses its field; Enter in the field moves to the hidden
// confirm button; that button or "Fechar" saves the field and hides it.
void AttachKitchenNumberPanel(TFormBalcao *form);
void dxBarLargeButton251Click(TFormBalcao *form);
void Button4Click(TFormBalcao *form);

} // namespace orders
