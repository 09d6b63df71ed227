#pragma once
// The delivery details of a tab being pre-billed as a delivery: the courier,
// the district with its fee (or counter pick-up), the payment form, the
// amount the customer pays with, the customer, and the courier's delivery
// row.
//
//     delivery::TabDeliveryInput in;  // from the window's fields
//     delivery::CheckTabDelivery(in);  // as the window confirms
//     ... later, inside the pre-bill's transaction, the header locked:
//     delivery::RecordTabDelivery(att, tra, in);
//
// The details are part of the pre-bill's one command: the window only checks
// and fills them, and the pre-bill writes them with its own columns in its
// transaction, which commits once the ticket was sent. The customer chosen
// in the window alone is written as it is chosen (RecordTabCustomer). A tab
// has one courier row while it waits for settlement: recording again (a
// second pre-bill) rewrites that row instead of adding another, so the
// courier is never paid twice for one delivery. The row carries the tab's
// CABMESA.ID in STATUS ("COMANDA <id>") to be found again; FONE stays empty,
// which keeps it off the delivery desk's order list.
//
// Courier codes are DELICAD.CODIGO, written as plain integers.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace delivery {

// The entries of the three lists of the delivery details window.
struct TabDeliveryLists {
    QStringList couriers;   // "00003 - JOAO", in DELICAD order
    QStringList districts;  // "Retira Balcao   ", then "CENTRO  R$ 5,00"
    QStringList payments;   // "01-DINHEIRO"
};
TabDeliveryLists ReadTabDeliveryLists(fb::Attachment &att);

// The counter pick-up entry of the district list.
QString PickupEntry();
QString CourierEntry(qint64 codigo, const QString &nome);
QString DistrictEntry(const QString &bairro, Money taxa);

// The fee of a district entry: the text after its first "R$" (at most 20
// characters, trimmed); 0 for an entry without "R$" or whose fee is no number.
Money FeeOfEntry(const QString &entry);
// The courier code of a courier entry: its first five characters as a whole
// number; 0 when blank. False when they are not a number.
bool CourierCodeOfEntry(const QString &entry, qint64 *code);

// contdeli.INI: the control number the next confirmed delivery gets, six
// digits (000001 when the file is missing or unreadable).
QString NextControlNumber();

// "<customer code> <name>" of the tab's customer, or a single blank when the
// tab has none.
QString TabCustomerCaption(fb::Attachment &att, const QString &label);

struct TabDeliveryInput {
    QString label;            // CABMESA.MESA; blank reads "0"
    QString courierEntry;     // chosen courier entry (empty: no courier, code 0)
    QString districtEntry;    // chosen district entry
    QString paymentEntry;     // chosen payment entry, kept to 20 characters
    Money itemsTotal;
    Money tendered;           // what the customer pays with
    QString hora;             // delivery time, hh:mm
    QString customerCaption;  // kept to 38 characters
    QString observation;      // first observation line; its first 20 characters go to OBS
    QDate date;
};

struct TabDeliveryResult {
    int deliveryId = 0;   // DELIVERE.ID of the tab's courier row
    bool created = false; // false: the tab's earlier row was rewritten
    qint64 courier = 0;
    Money fee;
};

// A refusal with its Portuguese message; nothing was written. `field` names
// the window's control at fault (the amount, "Edit8"), empty for none.
class TabDeliveryRefused : public Refusal {
public:
    explicit TabDeliveryRefused(const QString &message, QString field = {});
};

// The message of an amount paid with below the items total, as the amount
// field refuses it when it is left and as confirming refuses it.
QString ShortAmountMessage();

// The checks of a confirmation, touching nothing: throws TabDeliveryRefused
// for an amount paid with below the items total (ShortAmountMessage, the
// field "Edit8"), an amount above the largest the program takes
// (figures::AmountTooLargeMessage, the same field) or a courier entry that is
// no code. Answers the courier code.
qint64 CheckTabDelivery(const TabDeliveryInput &in);

// Writes the details in the caller's transaction (the pre-bill's), locking
// the tab's header: the courier row, then the tab's
// delivery columns (PAGADELIVARY, VALORDELIVERY, VENDEDOR, DELIVERY, OBS,
// DELYENTREGA, DELYTAXA). Throws what CheckTabDelivery throws, and
// TabDeliveryRefused for a tab that is gone, before it writes; fb::Error on
// a database failure. The caller commits or rolls back.
TabDeliveryResult RecordTabDelivery(fb::Attachment &att, fb::Transaction &tra, const TabDeliveryInput &in);

// "|     Comanda não Localizada      |"
QString TabNotFoundMessage();
// A tab's customer not written for the tab held by another workstation past
// the header's wait.
QString TabCustomerBusyMessage();

// Writes the customer chosen with "Clientes" in the details window as the
// tab's customer (CABMESA.CLIENTE) at once, whatever follows (the details
// confirmed or closed, the pre-bill printed or not), in a transaction of its
// own that locks the tab's header first, waiting for another workstation's
// change of the tab as for every header. Throws TabDeliveryRefused for a tab
// that is gone (TabNotFoundMessage()) or still held when the wait ends
// (TabCustomerBusyMessage()): nothing was written; fb::Error on a database
// failure.
void RecordTabCustomer(fb::Attachment &att, const QString &label, qint64 customer);

// After a recorded delivery (the pre-bill committed): Entregador.INI keeps the fee text and
// contdeli.INI the control number issued. False with *error when a file
// could not be written.
bool KeepDeliverySettings(const QString &feeText, const QString &controlNumber, QString *error);

} // namespace delivery
