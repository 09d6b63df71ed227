#pragma once
// Cancelling a whole tab and removing chosen quantities of its lines, with
// their audit trail: one LOG row per event (LOG.ID given by the database) and
// one ITEMDELETE row per item line cancelled or removed, pointing to it.
//
// Each operation is ONE transaction on the data module it is given: the audit
// rows, the changed quantities and the deleted rows are committed together or
// not at all (an error rolls everything back and reaches the caller as
// fb::Error, or as a TabChangeRefused when the tab no longer holds what the
// window showed). When a transaction is already in progress on that data
// module the statements join it and it is neither committed nor rolled back
// here.
//
// The windows (TFormExcCom, TFormExcItemCom) fill the inputs with plain values
// and compose the ticket from the result AFTER the commit, so a ticket that
// fails to print never undoes the change and can be printed again.
//
//     closing::CancelTabInput in{label, reason, authoriser, QDateTime::currentDateTime()};
//     const closing::CancelledTab done = closing::CancelTab(*Logon(), in);
//     closing::PrintCancelTicket(closing::CancelTicketLines(done, ...), parent);
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

class QWidget;
class TLogon;

namespace closing {

// Who is recorded as having authorised a guarded command: the supervisor
// who passed the prompt of this very command, or the logged-in operator when
// the option waives the prompt (never the name of an earlier prompt).
QString AuthoriserOfCommand(bool promptWaived);

// "dd/mm/yy hh:mm:ss": the LOG.HORA text of an event.
QString AuditTime(const QDateTime &when);

// ---- cancelling a tab -------------------------------------------------------------

struct CancelTabInput {
    QString label;       // the tab label (trimmed here)
    QString reason;      // the typed reason
    QString authoriser;  // see AuthoriserOfCommand
    QDateTime now;
};

// One item line of the cancelled tab, as it was stored.
struct CancelledLine {
    QString name;        // MESA.NOMEP
    double quantity = 0;
    Money price;         // MESA.VALOR (unit price)
};

struct CancelledTab {
    int logId = 0;          // LOG.ID of the event
    int cashPeriod = 0;     // CONTCAIXA.CAIXA (0 when none)
    QVector<CancelledLine> lines;  // in name order
};

// Writes the LOG row ("Cmd Excl :" + label), one ITEMDELETE row per line,
// then deletes the tab's kitchen monitor rows, its header, its lines and
// their complements. A label without header or lines still gets its LOG row;
// a label longer than any tab's is refused (TabChangeRefused, naming the
// window's Edit2) and writes nothing.
// The tab's header is locked first; exactly the lines recorded are deleted.
// `afterRead` runs inside the transaction once the lines are read (tests let
// another workstation act there).
CancelledTab CancelTab(TLogon &logon, const CancelTabInput &in, const std::function<void()> &afterRead = {});

// The ticket "EXCLUIR COMANDA/MESA" with the manager's signature line (the
// company header from the globals). `garcom` is the text beside "Garcom :";
// withItems adds the "Produtos" block.
QStringList CancelTicketLines(const CancelledTab &done, const QString &tabText, const QString &garcom,
                              const QString &reason, bool withItems);
// One item line of that ticket: quantity (5), price (7), name (24).
QString CancelTicketItemLine(const CancelledLine &line);
// Sends it to setup.INI line 15 ("Informa porta": portas.INI line 1), with the
// cash drawer pulse after it on a port or a printer; nothing is printed when
// the line is empty or "Nao Imprimir". Not printed (no print settings, a
// destination it did not reach), it tells the user why and that the
// cancellation is stored, puts that message in *message and answers false
// (see OfferTicket).
bool PrintCancelTicket(const QStringList &lines, QWidget *parent, QString *message = nullptr);

// ---- removing items -----------------------------------------------------------------

// One line of the tab as the removal window read it, with the quantity chosen.
struct RemovalLine {
    int id = 0;            // MESA.ID
    int idmesa = 0;        // MESA.IDMESA (link to the kitchen monitor rows); 0 when none
    QString codigo;
    QString nomep;
    Money price;           // unit price
    double available = 0;  // MESA.QUANT when read
    int vend = 0;          // the waiter's code
    double remove = 0;     // quantity to remove, 0 .. available
};

// The tab's lines for the window, in name order, nothing chosen.
QVector<RemovalLine> ReadRemovalLines(TLogon &logon, const QString &label);

struct RemoveItemsInput {
    QString label;
    QString reason;
    QString authoriser;
    QDateTime now;
    QVector<RemovalLine> lines;  // those with remove > 0 are removed, in this order
};

struct RemovedItems {
    int cashPeriod = 0;
    QVector<RemovalLine> removed;  // the lines chosen, in order
    QVector<int> logIds;           // one LOG.ID per removed line
};

// A change that must not go on; nothing was written. message() is the
// Portuguese text for msg::Warn; `field` the window's control at fault, when
// one is.
class TabChangeRefused : public Refusal {
public:
    explicit TabChangeRefused(const QString &message, QString field = {});
};

// The text when no line has a quantity chosen.
QString NothingChosenText();

// For each chosen line: its LOG row, its ITEMDELETE row, the quantity taken
// off what is stored now (QUANT = QUANT - removed; refused when that would go
// below zero, so a change made meanwhile at another workstation is never
// overwritten), the line deleted with its complements when nothing remains,
// and its kitchen monitor rows cut by the same quantity (gone when the line
// is gone). Then the tab's lines without quantity go. Refuses, writing
// nothing, when no line has a quantity chosen.
RemovedItems RemoveItems(TLogon &logon, const RemoveItemsInput &in);

// The ticket "EXCLUIR ITEM COMANDA" with the manager's signature line.
QStringList RemovalTicketLines(const RemovedItems &done, const QString &label, const QString &reason);
// Sends it to setup.INI line 15 ("Informa porta": portas.INI line 1), without
// a drawer pulse. Not printed, told as the cancellation's ticket is, and
// false.
bool PrintRemovalTicket(const QStringList &lines, QWidget *parent, QString *message = nullptr);

// After a committed change: asks "Deseja imprimir comprovante ?" and, with
// "Sim", prints through `print` (one of the two above, which tells a ticket
// not printed); asked again until it prints or the user declines. The change
// stays recorded whatever happens here.
void OfferTicket(const std::function<bool()> &print);

} // namespace closing
