#pragma once
// Recording the pre-bill of one open tab, on an explicit connection:
//
//     closing::PreBillRequest req;
//     req.label = "000012"; req.people = 2; ...
//     const closing::PreBillRecorded done = closing::RecordPreBill(att, req);
//     // print done.ticket (when asked for); when it was not printed:
//     closing::UndoPreBill(att, req.label, done);
//
// RecordPreBill writes in ONE transaction that locks the tab's header
// first: the people count, the cover and service choices, the time of the
// pre-bill, the note in OBS, the delivery marker, and the mark "pre-billed"
// (STATUS 1). With the same lock held it reads what the ticket prints, so an
// item confirmed at another workstation meanwhile is either on this pre-bill
// or finds the tab pre-billed. Any database error rolls the whole of it back
// and reaches the caller as fb::Error. What it changed on the header is
// kept (PreBillChanges), so that a pre-bill whose ticket was not printed
// leaves the tab as it found it (UndoPreBill).
//
// A refusal is a PreBillRefused with its Portuguese message. Only a tab in
// another state than open or pre-billed ("reabrir primeiro") keeps the people
// count and the charge choices typed: they are committed before the refusal,
// and nothing else is written.
#include "closing/PreBillText.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace fb {
class Attachment;
}

namespace closing {

// What the pre-bill window shows of a tab when it opens.
struct PreBillOpening {
    bool found = false;
    int people = 0;         // CABMESA.CLIMESA
    bool delivery = false;  // CABMESA.EDELIVERY is "S"
};
PreBillOpening ReadPreBillOpening(fb::Attachment &att, const QString &label);

// The items total of a tab (the sum of quantity times price of its lines), for
// the delivery details; empty when the tab has no header.
std::optional<Money> PreBillItemsTotal(fb::Attachment &att, const QString &label);

// The waiter code of a tab (CABMESA.VENDEDOR); nothing when the tab is gone.
std::optional<QString> TabWaiter(fb::Attachment &att, const QString &label);

// Tabs without a customer get the walk-in customer 0 (the order screen and
// the payment read the customer of every tab).
void ClearMissingTabCustomers(fb::Attachment &att);

struct PreBillRequest {
    QString label;              // CABMESA.MESA
    qint64 people = 1;          // "Cliente a mesa", 0 to 100000
    bool chargeCover = true;    // "Confirma Couver"
    bool chargeService = true;  // "Confirma Tx Serviço"
    bool delivery = false;      // "Delivery" is "S"
    // A delivery tab whose delivery details were not confirmed gets the
    // marker 0,01 in CABMESA.DELIVERY (a confirmed one already holds its fee).
    bool deliveryMarker = false;
    QTime closedAt;             // CABMESA.FECHADO
    // Compose the ticket: its text is read under the tab's lock.
    bool ticket = false;
    PreBillChoices choices;     // what the ticket prints of the window
    PreBillContext context;
};

// The columns of the tab's header that a pre-bill wrote (CLIMESA, COUVER,
// TAXA, FECHADO, OBS, STATUS, and DELIVERY when it set the delivery marker),
// as it found them and as it left them.
struct PreBillChanges {
    QStringList columns;
    QVector<QVariant> before;
    QVector<QVariant> after;
};

struct PreBillRecorded {
    std::optional<PreBillInput> ticket;  // when asked for
    PreBillChanges changes;
    bool remotePending = false;          // lines from remote devices still pending
};

class PreBillRefused : public Refusal {
public:
    enum class Reason {
        AlreadyBilled,  // "  Comanda Fechada..  "
        NotFound,       // "  Mesa nao localizada.  "
        ReopenFirst,    // " Mesa fechada..  reabrir primeiro...  " (people and charges kept)
        NoLabel,        // "|        Mesa/Comanda não Localizada         |"
    };
    PreBillRefused(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Throws PreBillRefused or fb::Error (after the rollback).
PreBillRecorded RecordPreBill(fb::Attachment &att, const PreBillRequest &request);

// Puts the tab's header back as the pre-bill found it, after its ticket was
// not printed, so that the tab is open as before and the pre-bill can be
// printed again: every column it wrote, in one transaction that locks the
// header first. Only while the header still holds what the pre-bill left:
// a tab that another workstation changed meanwhile (pre-billed again, paid,
// reopened) is left as it is. Answers whether the header was put back.
bool UndoPreBill(fb::Attachment &att, const QString &label, const PreBillRecorded &done);

} // namespace closing
