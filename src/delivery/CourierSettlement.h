#pragma once
// Settling a courier's deliveries: each delivery the courier made waits as a
// DELIVERE row; settling it moves it into the courier ledger DELIFIC.
//
//     const fb::Result pending = delivery::PendingDeliveries(att);
//     delivery::SettleDelivery(att, id, QDate::currentDate());
//
// A settlement reads the delivery under a lock, writes its ledger row and
// removes it in one transaction, so a delivery is settled once: a second
// attempt (on this or another workstation) finds it gone and is refused.
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace delivery {

// Every pending courier delivery in the order they were written: ID, DATA,
// CLIENTE, CODIGO, VALOR, MOTOBOY, HORA. These are the DELIVERE rows without
// a phone; the rows with one are the delivery desk's open orders, which the
// desk itself invoices and closes.
fb::Result PendingDeliveries(fb::Attachment &att);

// A refusal with its Portuguese message; nothing was written.
class SettlementRefused : public std::runtime_error {
public:
    explicit SettlementRefused(const QString &message);
    const QString &message() const { return message_; }

private:
    QString message_;
};

struct SettledDelivery {
    int ledgerId = 0;     // DELIFIC.ID
    QString codigo;       // DELIFIC.CODIGO: the delivery's code as a plain integer
    Money valorEntrega;   // DELIVERE.VALOR
    Money comissao;       // DELIVERE.MOTOBOY
};

// Moves the delivery `deliveryId` into DELIFIC dated `today`. Throws
// SettlementRefused when no such courier delivery is pending (none chosen,
// already settled, or a desk order), fb::Error on a database failure (nothing written).
SettledDelivery SettleDelivery(fb::Attachment &att, int deliveryId, const QDate &today);

// Whether the amount handed in falls short of the delivery's value.
bool IsShortfall(Money handedIn, Money value);

} // namespace delivery
