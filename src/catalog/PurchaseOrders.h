#pragma once
// Purchase orders to suppliers: one COMPRAS header per order, its lines in
// COMPPED tied to the order by number (CODPED = COMPRAS.CODIGO). Every write
// is one transaction; a refusal carries its Portuguese message and leaves the
// rows as they were.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <vector>

namespace catalog {

// A purchase-order operation that did not happen; message() is the text the
// window shows as it is.
class PurchaseRefused : public Refusal {
public:
    explicit PurchaseRefused(const QString &message) : Refusal(message) {}
};

struct PurchaseLine {
    int id = 0;          // COMPPED.ID
    int order = 0;       // CODPED
    QString code;        // product code as stored
    QString name;        // PRODUTOS.NOME, empty when the product is gone
    double quantity = 0; // three decimals kept
    Money cost;          // unit cost
    int ipi = 0;         // percent
    int icm = 0;         // percent
    Money total() const { return cost.times(quantity); }
};

struct PurchaseHeader {
    int number = 0;       // COMPRAS.CODIGO
    QVariant supplier;    // FORNE, null when none
    QDate date;           // DATA (null when blank)
    QDate delivery;       // ENTREGA
    QString term;         // PRAZO, 15
    QString obs;          // OBS, 60
};

struct PurchaseOrder {
    int id = 0;           // COMPRAS.ID
    PurchaseHeader header;
    std::vector<PurchaseLine> lines;  // by ID
};

struct PurchaseTotals {
    Money order;   // "Pedido": the lines' totals
    Money ipi;     // IPI of each line on its total
    Money total;   // order + ipi
};
PurchaseTotals Totals(const std::vector<PurchaseLine> &lines);

// The order with that number and its lines; nullopt when there is none. With
// `tra`, read inside the caller's transaction.
std::optional<PurchaseOrder> ReadPurchaseOrder(fb::Attachment &att, int number, fb::Transaction *tra = nullptr);
// The number of the order shown first (the first row of COMPRAS), 0 when none.
int FirstPurchaseOrder(fb::Attachment &att);

struct PendingOrder {
    int number = 0;
    QDate date;
    QString supplierName;
    QString obs;
};
// Every order, newest number first.
std::vector<PendingOrder> PendingPurchaseOrders(fb::Attachment &att);

// Creates an empty order under the next number (EMPRESA.SCL5 + 1, written
// back in the same transaction; a workstation that meets the counter locked
// waits and tries again, so two workstations never share a number). Answers
// the number. Throws PurchaseRefused.
int NewPurchaseOrder(fb::Attachment &att);

// Writes the header fields of an existing order that `header` changes from
// `read` (the header as the window read it), once the order is locked and
// found still as read. Throws PurchaseRefused (nothing written) on a text
// too long, an order deleted meanwhile or a failed write, and
// rowcheck::RowChanged for an order another workstation changed since it
// was read.
void SavePurchaseHeader(fb::Attachment &att, const PurchaseHeader &read, const PurchaseHeader &header);

// Deletes an order and its lines, in its own transaction. Throws PurchaseRefused.
void DeletePurchaseOrder(fb::Attachment &att, int number);
// Deletes an order and its lines inside the caller's transaction (the invoice
// entry removes an order it received with the rest of its work). Throws fb::Error.
void RemovePurchaseOrder(fb::Attachment &att, fb::Transaction &tra, int number);

struct PurchaseLineEntry {
    QString code;        // as typed; a whole number becomes six digits
    double quantity = 0; // three decimals kept
    Money cost;
    int icm = 0;
    int ipi = 0;
};

// The product code as stored: a whole number with six digits, other text
// trimmed.
QString PurchaseProductCode(const QString &typed);
// A typed quantity ("2,5", "10"): the value with three decimals, or a
// PurchaseRefused with the message to show when it is not a number.
double ParseQuantity(const QString &typed);

// Adds a line to an order; answers its ID. Throws PurchaseRefused (product
// unknown, order gone, failed write).
int AddPurchaseLine(fb::Attachment &att, int order, const PurchaseLineEntry &entry);
// Changes a line in place with one update (it keeps its ID): what `entry`
// changes from `read` (the line as the window read it), once the line is
// locked and found still as read. Throws PurchaseRefused (product unknown,
// line gone, failed write) and rowcheck::RowChanged (a line another
// workstation changed since it was read); the line is then as it was.
void ChangePurchaseLine(fb::Attachment &att, const PurchaseLine &read, const PurchaseLineEntry &entry);
// Deletes one line. Throws PurchaseRefused.
void DeletePurchaseLine(fb::Attachment &att, int lineId);

// What the line dialogs show of a product.
struct PurchaseProduct {
    QString code;          // as stored
    QString name;
    Money cost;            // its current CUSTO
    QString supplierName;  // its usual supplier
};
// nullopt when no product has that code. Throws fb::Error.
std::optional<PurchaseProduct> LookUpPurchaseProduct(fb::Attachment &att, const QString &typed);
// The supplier's name; nullopt when there is none. Throws fb::Error.
std::optional<QString> PurchaseSupplierName(fb::Attachment &att, int code);

} // namespace catalog
