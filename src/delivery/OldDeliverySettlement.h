#pragma once
// Settling an older delivery order when the courier comes back with the
// money. ONE transaction through the shared sale writer:
//   - the order row is taken first (a second workstation settling the same
//     order waits, then finds it gone and is refused);
//   - the courier's delivery (DELIFIC: the items total and items plus fee);
//   - the order's kitchen monitor queue cleared (COZINHA2);
//   - the payment lines (RECARQ): "01-000123" style, the first amount less
//     the change, settled at once unless the form's BX is "N";
//   - the delivery fee line (SERVICO type 9, also for a fee of 0);
//   - the sale header (FATURA type 3, the items without the fee, the fee as
//     DELYTAXA, the courier as seller and DELYENTREGA);
//   - the stock issues (ESTFIC; kits and pizza fractions in their parts);
//   - the order's items and the order itself deleted.
// Any failure rolls every row back and leaves the order as it was. A
// refusal (OldDeliveryRefused, its Portuguese message) writes nothing.
//
// The closing ticket is composed from the order as it was read inside the
// transaction and printed only after the commit, so a failed print never
// loses the sale and can be sent again.
//
//     delivery::OldSettlementInput in;  in.orderId = 57;  in.customerName = "JOSE";
//     const delivery::OldSettlementResult r = delivery::SettleOldOrder(*Logon(), in);
#include "delivery/OldDeliveryTickets.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TLogon;
class QWidget;

namespace delivery {

struct OldSettlementInput {
    int orderId = 0;
    QString phone;              // as typed; the order's own phone when empty
    QString customerName;       // the name field; the order's saved name when empty
    QString deliveryWhen;       // printed on the ticket after "Entrega.:"
    QString terminal;           // this workstation; "1" when not a whole number
    QDateTime now;              // the moment of settling (the clock when null)
};

struct OldSettlementResult {
    int number = 0;             // the sale number (BORDA)
    QString s6;                 // as six digits
    int cash = 0;
    QStringList ticket;         // the closing ticket's lines
};

struct OldSettlementHooks {
    std::function<void()> afterRead;      // after the order and its items are read
    std::function<void()> afterPayments;  // after the RECARQ rows
    std::function<void()> beforeCommit;   // after the last row
};

// Throws OldDeliveryRefused (nothing written) or fb::Error (rolled back).
OldSettlementResult SettleOldOrder(TLogon &logon, const OldSettlementInput &in,
                                   const OldSettlementHooks &hooks = {});

// The button "&Finalizar Retorno/Pagamento": settles, shows a refusal or a
// database error, prints the closing ticket and, when it did not print,
// names the destination and offers to print it again. True when the order
// was settled (the window then closes).
bool RunOldSettlement(TLogon &logon, const OldSettlementInput &in, QWidget *parent = nullptr);

// Sends a ticket until it reaches its destination or the user gives up: a
// ticket that did not print names its destination and is offered again.
void PrintOldTicketWithRetry(const std::function<OldTicketOutcome()> &print);

} // namespace delivery
