#pragma once
// The delivery details of a tab being pre-billed as a delivery: the courier,
// the district with its fee (or counter pick-up), the payment form, the
// amount the customer pays with, and the courier's delivery row.
//
//     delivery::TabDeliveryInput in;  // from the window's fields
//     delivery::ConfirmTabDelivery(att, in);
//
// Confirming writes the tab's delivery columns and its courier row in one
// transaction. A tab has one courier row while it waits for settlement:
// confirming again (a second pre-bill, or a retry after a failure) rewrites
// that row instead of adding another, so the courier is never paid twice for
// one delivery. The row carries the tab's CABMESA.ID in STATUS
// ("COMANDA <id>") to be found again; FONE stays empty, which keeps it off
// the delivery desk's order list.
//
// Courier codes are DELICAD.CODIGO, written as plain integers.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QStringList>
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

// Changes the tab's customer.
void SetTabCustomer(fb::Attachment &att, const QString &label, qint64 customer);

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

// Writes the tab's delivery columns (PAGADELIVARY, VALORDELIVERY, VENDEDOR,
// DELIVERY, OBS, DELYENTREGA, DELYTAXA) and its courier row in one
// transaction. Throws TabDeliveryRefused for an amount paid with below the
// items total (ShortAmountMessage, the field "Edit8"), a tab that is gone or
// a courier entry that is no code, fb::Error on a database failure (nothing
// written).
TabDeliveryResult ConfirmTabDelivery(fb::Attachment &att, const TabDeliveryInput &in);

// After a confirmed delivery: Entregador.INI keeps the fee text and
// contdeli.INI the control number issued. False with *error when a file
// could not be written.
bool KeepDeliverySettings(const QString &feeText, const QString &controlNumber, QString *error);

} // namespace delivery
