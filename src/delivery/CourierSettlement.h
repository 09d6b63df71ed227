#pragma once
// Settling a courier's deliveries: each delivery the courier made waits as a
// DELIVERE row; settling it moves it into the courier ledger DELIFIC.
//
//     const QVector<delivery::PendingDelivery> pending = delivery::PendingDeliveries(att);
//     delivery::SettleDelivery(att, id, QDate::currentDate());
//
// A settlement reads the delivery under a lock, writes its ledger row and
// removes it in one transaction, so a delivery is settled once: a second
// attempt (on this or another workstation) finds it gone and is refused.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <stdexcept>

namespace delivery {

// One DELIVERE row as the settlement lists it.
struct PendingDelivery {
    int id = 0;
    QDate data;
    QString cliente;
    qint64 codigo = 0;
    Money valor;       // the delivery's value
    Money motoboy;     // the courier's commission
    QString hora;
    QString fone;      // empty for a delivery waiting to be settled
};

// Every DELIVERE row in the order they were written. The rows without a
// phone are courier deliveries waiting to be settled: those of a tab's
// delivery details and the delivery desk's orders invoiced with a courier.
// The rows with a phone are desk orders still open, listed so the cashier
// sees every delivery out; they are settled once invoiced (until then the
// sale does not exist).
QVector<PendingDelivery> PendingDeliveries(fb::Attachment &att);

// A refusal with its Portuguese message; nothing was written.
class SettlementRefused : public Refusal {
public:
    explicit SettlementRefused(const QString &message);
    // The refusal of a desk order that is still open.
    static QString NotInvoicedMessage(int order);
};

struct SettledDelivery {
    int ledgerId = 0;     // DELIFIC.ID
    QString codigo;       // DELIFIC.CODIGO: the delivery's code as a plain integer
    Money valorEntrega;   // DELIVERE.VALOR
    Money comissao;       // DELIVERE.MOTOBOY
};

// Moves the delivery `deliveryId` into DELIFIC dated `today`. Throws
// SettlementRefused when no such delivery is pending (none chosen, already
// settled) and for a desk order not invoiced yet (settling it would remove
// the order with its items before they are sold), fb::Error on a database
// failure (nothing written).
SettledDelivery SettleDelivery(fb::Attachment &att, int deliveryId, const QDate &today);

// Whether the amount handed in falls short of the delivery's value.
bool IsShortfall(Money handedIn, Money value);

} // namespace delivery
