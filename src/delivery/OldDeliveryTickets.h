#pragma once
// The printed matter of the older phone-keyed delivery orders: the kitchen
// ticket ("Controle Cozinha"), the delivery ticket ("SIMPLES CONFERENCIA DA
// CONTA") and the closing ticket ("FECHAMENTO DA CONTA") printed once the
// settlement has been committed. Composing touches neither the database nor
// the screen; the Print... routines read the order, route the lines to their
// destination in setup.INI and answer whether they got there, so a window
// can name the printer that failed and offer to print again.
//
//     delivery::OldTicketData d = delivery::ReadOldTicketData(att, 57);
//     const QStringList lines = delivery::ComposeOldDeliveryTicket(d);
#include "delivery/OldDeliveryOrders.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <stdexcept>

class QWidget;

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace delivery {

// A refusal carrying its Portuguese message; nothing was written or printed.
class OldDeliveryRefused : public Refusal {
public:
    explicit OldDeliveryRefused(const QString &message);
};

// The company heading (login globals and the EMPRESA row).
struct OldTicketCompany {
    QString name, address, city, state;
    QString cnpj, phone;        // EMPRESA.CNPJ, EMPRESA.FAX
    int optionMaskA = 0;        // 512 address and city lines, 128 with them the CNPJ line
};

// A payment line of the order: the amount and the name of its form.
struct OldTicketPayment {
    Money amount;
    bool formFound = false;     // a FORMAPAGA row has that CD
    QString formName;           // its NOME
};

// Everything the three tickets print.
struct OldTicketData {
    OldOrder order;
    QString customerName, address, district, city, state, ref;  // the CLIENTES row of the phone
    QString courierName;        // DELICAD.NOME of the order's courier
    QString deliveryWhen;       // the courier entry of the tab delivery window ("00003 - JOAO")
    bool feeFound = false;      // an ENTREGA row has the order's TAXA as its ID
    Money fee;
    std::array<OldTicketPayment, 3> payments;
    OldTicketCompany company;
    QDateTime now;              // the moment of printing
    int feedLines = 7;          // setup.INI line 9

    Money itemsTotal() const;
    Money total() const { return itemsTotal() + fee; }
    Money received() const;
};

// The order `orderId` with its items, customer, courier, fee, payment forms
// and the company row, read on `tra` (or committed by itself when null);
// the company globals and setup.INI line 9 are read now. Nothing when the
// order does not exist. Throws fb::Error.
std::optional<OldTicketData> ReadOldTicketData(fb::Attachment &att, int orderId, fb::Transaction *tra = nullptr);

// A text centred on the 36-column ticket (18 less half its trimmed length).
QString OldCentred(const QString &text);
// An item name in lines of 37 characters, at most three.
QStringList OldNameLines(const QString &name);

QStringList ComposeOldKitchenTicket(const OldTicketData &d);
QStringList ComposeOldDeliveryTicket(const OldTicketData &d);
// `saleNumber` is the sale's number, printed as six digits.
QStringList ComposeOldClosingTicket(const OldTicketData &d, int saleNumber);

// "     Valor informado inferior a conta   " when amounts were handed over
// and they do not cover the order total; empty otherwise.
QString OldShortfallMessage(const OldTicketData &d);

// The outcome of sending a ticket.
struct OldTicketOutcome {
    bool printed = true;     // reached its destination (or none was wanted)
    QString error;           // names the destination that failed
};

// Kitchen ticket: with items, rewrites pedido.INI with the order number plus
// one and sends the ticket to setup.INI line 13 (line 12 when `cashPrinter`);
// "Monitor Cozinha" queues one COZINHA2 row per item instead of paper. The
// status becomes "MONTANDO" always, items or not.
OldTicketOutcome PrintOldKitchenTicket(fb::Attachment &att, int orderId, bool cashPrinter,
                                       QWidget *parent = nullptr);

// Delivery ticket: refused (OldDeliveryRefused, nothing printed, status kept)
// when the amounts handed over fall short; else sent to setup.INI line 12
// and the status becomes "SAIU P/ENTREGA".
OldTicketOutcome PrintOldDeliveryTicket(fb::Attachment &att, int orderId, const QString &deliveryWhen,
                                        QWidget *parent = nullptr);

// Closing ticket lines to setup.INI line 15 (trimmed); on paper and on a
// port the drawer pulse ESC "v" "d" follows as the last line.
OldTicketOutcome SendOldClosingTicket(const QStringList &lines, QWidget *parent = nullptr);

} // namespace delivery
