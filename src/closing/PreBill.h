#pragma once
// Recording the pre-bill of one open tab, on an explicit connection:
//
//     closing::PreBillRequest req;
//     req.label = "000012"; req.people = 2; ...
//     const closing::PreBillRecorded done = closing::RecordPreBill(att, req);
//     // print done.ticket (when asked for); on a printer failure:
//     closing::UndoPreBillMark(att, req.label, done.statusBefore);
//
// RecordPreBill writes in ONE transaction that locks the tab's header
// first: the people count, the cover and service choices, the time of the
// pre-bill, the note in OBS, the delivery marker, and the mark "pre-billed"
// (STATUS 1). With the same lock held it reads what the ticket prints, so an
// item confirmed at another workstation meanwhile is either on this pre-bill
// or finds the tab pre-billed. Any database error rolls the whole of it back
// and reaches the caller as fb::Error.
//
// A refusal is a PreBillRefused with its Portuguese message. Only a tab in
// another state than open or pre-billed ("reabrir primeiro") keeps the people
// count and the charge choices typed: they are committed before the refusal,
// and nothing else is written.
#include "closing/PreBillText.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QString>
#include <QTime>
#include <QVariant>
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

struct PreBillRecorded {
    std::optional<PreBillInput> ticket;  // when asked for
    QVariant statusBefore;               // CABMESA.STATUS before the mark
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

// Puts the status back after the ticket failed to print, so that the
// pre-bill can be printed again (only while the tab is still marked).
void UndoPreBillMark(fb::Attachment &att, const QString &label, const QVariant &statusBefore);

} // namespace closing
