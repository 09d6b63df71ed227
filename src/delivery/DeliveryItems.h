#pragma once
// Storing one item of a delivery order: the DELIITEM row and one ACOMPDELI
// row per chosen complement, written whole in one transaction. The item's
// ID comes back from the insert itself, so the complements always belong to
// the row just written, even when an equal item is confirmed in the same
// second on another workstation.
//
//     delivery::DeliveryItem item;
//     item.order = "12"; item.code = "000123"; item.name = "PIZZA CALABRESA";
//     item.quantity = 1; item.price = Money::FromCents(3500); item.printer = "2";
//     item.complements = {{"BORDA CATUPIRY 5,40", Money::FromCents(540)}};
//     const auto stored = delivery::StoreDeliveryItem(item);   // stored.id
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QString>
#include <QTime>
#include <QVector>
#include <stdexcept>

namespace delivery {

// One chosen complement: an ACOMPDELI row.
struct DeliveryComplement {
    QString text;   // PRODUTO, at most 20 characters as listed
    Money value;    // added to the item's unit price; QUANT holds it rounded to a whole number
};

// The item as the window hands it over.
struct DeliveryItem {
    QString order;          // PEDIDO: DELIVERE.ID as text
    QString code;           // CODIGO: six digits, a code as typed, "*" kit or "/../" fraction
    QString name;           // NOME
    double quantity = 0;    // QUANT, three decimals
    Money price;            // unit price without complements
    QString observation;    // OBS
    QString printer;        // IMPRESSORA: the kitchen printer code ("1" when empty)
    QVector<DeliveryComplement> complements;
    QTime time;             // for BUSCA; the current time when not valid
};

struct StoredDeliveryItem {
    int id = 0;             // DELIITEM.ID, from the insert
    Money unitPrice;        // VALOR: the price plus the complements
    QString busca;          // BUSCA as written
};

// A confirmation that must not go on; nothing was written.
class DeliveryItemRefused : public Refusal {
public:
    enum class Reason {
        NoOrder,     // no order number, or no such order on the desk
        Quantity,    // "0", negative or not from 0,001 to 99999,999
        NoProduct,   // no name: the product was not found
        Price,       // a price or complement out of range
        TooLong,     // a code, name or observation longer than its column
    };
    DeliveryItemRefused(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The messages the window shows, each saying what is missing.
QString QuantityMessage();       // "|  Informar uma quantidade         |"
QString NoOrderMessage();        // no order number
QString ChooseProductMessage();  // no code: no product chosen
QString UnknownProductMessage(const QString &code);  // a code no product has (no name)
QString OrderGoneMessage();      // the order was invoiced or deleted at another workstation
// The heading over a database failure: "|        Erro no preenchimento....         |".
QString FillingErrorMessage();

// The search key: "C" code "Q" quantity (whole) "V" price "0.00" and the time.
QString SearchKey(const QString &code, double quantity, Money price, const QTime &time);

// Writes the item and its complements in one transaction that first locks
// the order's header (DELIVERE): an order that is not on the desk is
// refused (NoOrder). Throws
// DeliveryItemRefused before anything is written; a database error rolls
// everything back and reaches the caller as fb::Error.
StoredDeliveryItem StoreDeliveryItem(const DeliveryItem &item);

} // namespace delivery
