#pragma once
// Moving items from one tab to another ("Transferência Produtos") and moving
// whole tabs onto another table ("Troca Cliente  de Mesa").
//
// Each move is ONE transaction: its audit row (LOG), every change and every
// deletion are committed together or not at all. Everything the move needs is
// checked before the first row is written, and a refusal (MoveRefused) carries
// the Portuguese text for msg::Warn.
//
// Moving items: each chosen line gives up the chosen quantity relative to
// what is stored (QUANT = QUANT - moved; refused when the line would fall
// below zero, for example after another workstation removed part of it). A
// line moved whole keeps its row: it is relabelled to the target, so its
// complements (ACOMPMESA) and its kitchen-monitor rows (COZINHA2) go with it.
// A line moved in part leaves the remainder on the origin and gives the
// target a new line with the same product, price, waiter and kitchen state,
// its own line key and a copy of its complements; the kitchen-monitor rows
// stay with the origin line. Only the origin's zero-quantity lines are
// cleaned up.
//
// Moving tabs: every source must be an open tab, differ from the target and
// be named once; the target must be open and its label must fit every column
// it enters. The sources' headers are locked first, so an item another
// workstation confirms on a source either lands before the move (and moves
// with it) or after it (and finds the tab gone); none is lost. Only the rows
// that were relabelled change; the source headers are then deleted and the
// advance payments point to the target. The guests go with their tab: a
// target with nothing on it yet (no line, no advance: a table opened for the
// move) takes the header of the tab moved onto it whole - its people, its
// pre-bill and charges, its customer, its opening, its delivery details - so
// the pre-bill and the payment find the tab as it was; a target with lines
// of its own keeps its header, takes what it lacks from the sources and
// counts their people with its own, and stays pre-billed only when every tab
// was, with the same charges. The target takes the waiter of the last source.
//
// The audit row names who authorised the move: the caller passes the
// supervisor of the command's own prompt, or the logged-in operator when the
// options waive the prompt.
//
// The tickets are composed from the committed move and printed after the
// commit by the window, so a failed print never undoes a move and can be
// tried again.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

namespace closing {

// A tab label as the move windows write it: a whole number becomes six
// digits with leading zeros ("7" -> "000007"), other text is trimmed.
QString MoveLabel(const QString &typed);

class MoveRefused : public Refusal {
public:
    enum class Reason {
        NoTarget,        // " Informar mesa destino   "
        SameTab,         // "|  Mesa de Origem e Destinos com noms iguais    |"
        TabMissing,      // "|     Não não localizada...     |" (a source or the origin)
        TargetMissing,   // "Mesa destino não informada "
        NamedTwice,      // a source typed in two fields
        LabelTooLong,    // the target does not fit a column it must enter
        LineChanged,     // a line is gone or holds less than the quantity to move
        Busy,            // another workstation holds the rows right now
    };
    MoveRefused(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Opens a tab for the label when none is open: customer 1, no service or
// cover charge, today's date and the time now. Answers true when it opened
// one (false when the label was already open). A label another workstation
// is opening in a transaction not ended yet is refused (Busy).
bool OpenMoveTarget(fb::Attachment &att, const QString &label);
// True when the label has an open tab (a CABMESA row).
bool TabExists(fb::Attachment &att, const QString &label);

// Runs inside the move's transaction after its first change was written:
// tests make a move fail half-way or let another workstation act.
struct MoveHooks {
    std::function<void()> midway;
};

// --- Moving items -------------------------------------------------------

struct ItemToMove {
    int id = 0;            // MESA.ID of the origin line
    double quant = 0.0;    // quantity to move (lines with 0 are skipped)
};

struct MoveItemsInput {
    QString origin;        // normalised label
    QString target;        // normalised label
    QString reason;        // printed on the ticket and kept in the audit row
    QString authoriser;    // who authorised (see above)
    QVector<ItemToMove> items;
};

// One line moved, as the ticket prints it.
struct MovedLine {
    QString codigo;
    QString nomep;
    double quant = 0.0;    // the quantity moved
    Money valor;           // unit price
    int vend = 0;
};

struct ItemsMoved {
    QVector<MovedLine> lines;   // in the origin's line order; empty = nothing moved
    int logId = 0;              // the audit row (0 when nothing was moved)
};

ItemsMoved MoveItems(fb::Attachment &att, const MoveItemsInput &in, const MoveHooks &hooks = {});

// The ticket of an items move: the amounts are the unit price and the price
// weighted by the quantity moved, and the total adds up the weighted amounts.
QStringList MoveItemsTicket(const MoveItemsInput &in, const ItemsMoved &moved);

// --- Moving tabs --------------------------------------------------------

struct MoveTabsInput {
    QStringList sources;   // the five source fields in order, normalised; blanks are skipped
    QString target;
    QString reason;
    QString authoriser;
};

struct TabsMoved {
    QStringList sources;   // the sources moved, in field order
    int targetId = 0;      // CABMESA.ID of the target
    int logId = 0;
};

TabsMoved MoveTabs(fb::Attachment &att, const MoveTabsInput &in, const MoveHooks &hooks = {});

// The ticket of a tabs move; "Mesa :" shows the five source fields as given,
// with no waiter's line after it.
QStringList MoveTabsTicket(const MoveTabsInput &in);

} // namespace closing
