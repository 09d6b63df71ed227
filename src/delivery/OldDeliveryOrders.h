#pragma once
// The older phone-keyed delivery orders: one DELIPED row per order, its
// items as MESA rows filed under the label "D" + the order number, with
// their complements in ACOMPMESA, and the customer as the CLIENTES row whose
// CODIGO is the phone.
//
// Every routine works on the connection it is given, binds every value and
// reports database failures as fb::Error. Each change runs in one
// transaction: a new order or a new item is found again by the ID its insert
// returned, never by a marker text or a clock reading.
//
//     fb::Attachment &att = Logon()->Connection();
//     const int id = delivery::CreateOldOrder(att, QTime::currentTime());
//     delivery::OldItemToStore item;
//     item.code = "000123"; item.name = "PIZZA"; item.quantity = 1;
//     item.price = Money::fromCents(3500);
//     delivery::StoreOldOrderItem(att, id, "000123", item);
//     const std::optional<delivery::OldOrder> order = delivery::ReadOldOrder(att, id);
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QString>
#include <QTime>
#include <QVector>
#include <array>
#include <optional>
#include <stdexcept>

namespace delivery {

// Order statuses.
QString OldStatusPedido();     // "PEDIDO": created
QString OldStatusMontando();   // "MONTANDO": kitchen ticket printed
QString OldStatusSaiu();       // "SAIU P/ENTREGA": delivery ticket printed

// The tab label of an order's items: "D" + the number ("D57").
QString OldOrderLabel(int orderId);

// The phone as the form keeps it: a whole number written with at least six
// digits ("123" -> "000123"); empty when the text is not a whole number.
QString OldOrderPhone(const QString &typed);

// One chosen complement of an item: an ACOMPMESA row.
struct OldItemComplement {
    QString text;       // PRODUTO and PRODUTOS2
    Money price;        // QUANT: added to the item's price
};

// One item of an order: a MESA row.
struct OldOrderItem {
    int id = 0;             // MESA.ID
    QString code;           // CODIGO as typed ("/12/34/" for a pizza of fractions)
    QString name;           // NOMEP
    double quantity = 0;    // QUANT, three decimals
    Money price;            // VALOR: the unit price, complements included
    QString kitchen;        // COZINHA
    QVector<OldItemComplement> complements;  // its ACOMPMESA rows, in ID order
    Money total() const { return price.times(quantity); }
};

// One order, header and items.
struct OldOrder {
    int id = 0;             // DELIPED.ID
    QString phone;          // MESA: the customer phone ("000123")
    QString nome;           // NOME: the customer name as last saved
    int courier = 0;        // VENDEDOR: DELICAD.CODIGO; 0 = none
    int feeRow = 0;         // TAXA: ENTREGA.ID; 0 = none
    Money valor;            // VALOR: total as last saved (items plus fee)
    QString status;         // STATUS
    QTime hora;             // HORA: time of creation
    QString obs;            // OBS
    std::array<Money, 3> received;   // RECEBIDO, RECEBIDO2, RECEBIDO3
    std::array<int, 3> forms{1, 2, 3};  // FP1, FP2, FP3: FORMAPAGA.CD
    QVector<OldOrderItem> items;     // its MESA rows, in ID order

    Money itemsTotal() const;
};

// A list row of the orders ("select * from DELIPED order by id desc").
struct OldOrderRow {
    int id = 0;
    QString phone, nome, status;
    Money valor;
    QTime hora;
};
QVector<OldOrderRow> ListOldOrders(fb::Attachment &att);

// Creates a new order: STATUS "PEDIDO", NOME a single blank, HORA the time
// given, TAXA, VENDEDOR and PAGAMENTO 0, FP1..FP3 1, 2 and 3. Answers its ID.
int CreateOldOrder(fb::Attachment &att, const QTime &now);

// The order with its items and their complements; nothing when no DELIPED
// row has that ID.
std::optional<OldOrder> ReadOldOrder(fb::Attachment &att, int orderId);
// The items alone (the MESA rows of the order's label) with their complements.
QVector<OldOrderItem> ReadOldOrderItems(fb::Attachment &att, int orderId);

// The fee of an ENTREGA row (its TAXA); 0 when the row is missing.
Money OldOrderFee(fb::Attachment &att, int feeRow);
// The order total as the form shows it: items plus the fee of its TAXA row.
Money OldOrderTotal(fb::Attachment &att, const OldOrder &order);

// The header fields the form saves (on closing and with each item).
struct OldOrderHeader {
    int id = 0;
    QString phone;       // MESA
    QString nome;        // NOME, cut to 30 characters
    int courier = 0;     // VENDEDOR
    int feeRow = 0;      // TAXA
    QString obs;         // OBS, cut to 220 characters
    Money valor;         // VALOR
};
// Rewrites those columns of the order; answers false when the order is gone.
// An order another workstation is changing is waited for and written again
// once it is done; one still held when the lock timeout ends, or changed on
// every attempt, throws OldOrderRefused (OrderBusyMessage()): nothing was
// written.
bool SaveOldOrderHeader(fb::Attachment &att, const OldOrderHeader &header);

// The amounts handed over and their payment forms. A negative amount throws
// OldOrderRefused (nothing written).
bool SaveOldOrderPayments(fb::Attachment &att, int orderId, const std::array<Money, 3> &received,
                          const std::array<int, 3> &forms);

// Sets the status ("MONTANDO", "SAIU P/ENTREGA"); false when the order is gone.
bool SetOldOrderStatus(fb::Attachment &att, int orderId, const QString &status);

// ---- customers ---------------------------------------------------------------

// The customer fields the form shows and edits (CLIENTES, CODIGO = phone).
struct OldCustomer {
    int id = 0;
    qint64 code = 0;          // CODIGO: the phone as a number
    QString ddd;              // DDD
    QString nome, endereco, cidade, estado, cep, bairro /*CENDERECO*/, ref;
};
// The customer of the phone, created with only its ID and CODIGO when missing.
OldCustomer EnsureOldCustomer(fb::Attachment &att, const QString &phone);
// Rewrites the customer's fields (upper case, cut to each column).
void SaveOldCustomer(fb::Attachment &att, const OldCustomer &customer);

// ---- items -------------------------------------------------------------------

// An item as "Confirma" stores it.
struct OldItemToStore {
    QString code;                // CODIGO as typed
    QString name;                // NOMEP, cut to 120 characters
    double quantity = 0;         // QUANT
    Money price;                 // the unit price before complements
    QVector<OldItemComplement> complements;  // the chosen ones; their prices add to VALOR
};

// A refusal with its message for the user; nothing was written. `field`:
// the order window's control at fault, when one is.
class OldOrderRefused : public Refusal {
public:
    explicit OldOrderRefused(const QString &message, QString field = {});
};

// Stores the item on the order in one transaction: the header's phone, the
// MESA row (COMPLEMENTO the line key phone + code + mm:ss of `now`, COMPL its
// own ID, COZINHA "0", VEND 0) and one ACOMPMESA row per complement whose
// IDMESA and CODIGO are the ID the insert returned. Answers that ID.
// Refuses (OldOrderRefused) a quantity not from 0,001 to 99999,999, a price
// out of range, a pizza whose flavours are not all known (the code, Edit2),
// or an order that no longer exists.
int StoreOldOrderItem(fb::Attachment &att, int orderId, const QString &phone, const OldItemToStore &item,
                      const QTime &now = QTime::currentTime());

// Deletes one item (its ACOMPMESA rows stay, as the order screen leaves them).
bool DeleteOldOrderItem(fb::Attachment &att, int itemId);

} // namespace delivery
