#pragma once
// Recording the pre-bill of one open tab, on an explicit connection, and
// sending its ticket, as one command:
//
//     closing::PreBillRequest req;
//     req.label = "000012"; req.people = 2; req.ticket = true; ...
//     const closing::PreBillRecorded done = closing::RecordPreBill(att, req,
//         [&](const closing::PreBillInput &ticket, QString *why) { return Print(ticket, why); });
//     if (!done.recorded) ... tell done.notPrinted: nothing was written
//
// RecordPreBill runs ONE transaction that locks the tab's header first and
// writes the people count, the cover and service choices, the time of the
// pre-bill, the note in OBS, the delivery marker, then a delivery tab's
// details (request.details: its delivery columns and courier row), and the
// mark "pre-billed" (STATUS 1). With the same lock held it reads what the
// ticket prints, so an item confirmed at another workstation meanwhile is
// either on this pre-bill or finds the tab pre-billed. The ticket is sent
// while that transaction is open, and the transaction commits only once the
// ticket was sent: a ticket not sent rolls the whole of it back, so no other
// workstation ever takes the tab for pre-billed without its ticket (they wait
// on the header's lock, longer than the send may take: bounds::kHeaderWaitMs,
// or read the tab as it was). Any database error rolls
// the whole of it back and reaches the caller as fb::Error.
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
#include <functional>
#include <optional>
#include <stdexcept>

namespace fb {
class Attachment;
class Error;
class Transaction;
} // namespace fb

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
    // The marker 0,01 in CABMESA.DELIVERY: a delivery tab whose fee is not
    // known yet (its confirmed details then write the fee over it).
    bool deliveryMarker = false;
    QTime closedAt;             // CABMESA.FECHADO
    // A delivery tab's details: writes them (the tab's delivery columns and
    // its courier row, or only the customer chosen) in the pre-bill's
    // transaction, the header locked, after the pre-bill's own columns and
    // before the ticket is read. Empty when there are none.
    std::function<void(fb::Attachment &, fb::Transaction &)> details;
    // Compose the ticket: its text is read under the tab's lock.
    bool ticket = false;
    PreBillChoices choices;     // what the ticket prints of the window
    PreBillContext context;
};

// Sends the ticket while the pre-bill's transaction is open: answers whether
// it reached its destination, and when it did not, why in *why.
using PreBillSend = std::function<bool(const PreBillInput &ticket, QString *why)>;

struct PreBillRecorded {
    // Committed: the tab is pre-billed. False when the ticket was not sent,
    // and then nothing was written.
    bool recorded = false;
    QString notPrinted;                  // why the ticket was not sent
    std::optional<PreBillInput> ticket;  // when asked for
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

// The ticket went out and the pre-bill could not be recorded after it: the
// connection with the database was lost before the commit or while it was
// answered. The message says so: that nothing was written (or, the commit's
// answer lost and the server not back in time, that it may have been
// written), and that the ticket may have printed all the same.
class PreBillSentNotRecorded : public Refusal {
public:
    explicit PreBillSentNotRecorded(const fb::Error &failure);
    // True when the database may have recorded it (the commit's answer lost).
    bool maybeRecorded() const { return maybeRecorded_; }

private:
    bool maybeRecorded_;
};

// Throws PreBillRefused, PreBillSentNotRecorded or fb::Error (after the
// rollback). With a ticket
// asked for and `send` given, the ticket goes out through `send` before the
// commit; a ticket sent is never sent again (should the commit meet a
// conflict and the transaction run again, it is recorded without sending).
PreBillRecorded RecordPreBill(fb::Attachment &att, const PreBillRequest &request, const PreBillSend &send = {});

} // namespace closing
