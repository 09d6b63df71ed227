#pragma once
// A supplier invoice entered into stock (the invoice entry window,
// TFormNFEntrada). Posting the invoice is ONE transaction: every line's
// ESTFIC row, every product's new costs and, when the lines came from a
// purchase order, the order's removal land together or not at all.
//
// Each line gives:
//   - an ESTFIC row: CODIGO, DATA (the invoice date), HISTORICO ("NF:" +
//     number + " OBS:" + observation, its first 29 characters), ENTRADA (the
//     quantity), NFISCAL (the invoice number), VALOR (the unit cost);
//   - the product's DATAENTRADA (the day of posting), MEDIO (the new average
//     cost over the stock before this line, see NewAverageCost), CUSTO (the
//     unit cost) and, when the line carries them, VALOR (sale price) and
//     CONTABIL (book value). A line taken from a purchase order carries
//     neither, so the product keeps its own.
// Two lines of the same product are averaged one after the other, the second
// over the stock and average the first left.
//
// A line whose code no product has (the window adds it after "Produto Nao
// Localizado") gets its ESTFIC row with the code as typed; no product is
// touched and nothing is told.
//
// Refusals (catalog::Refused, nothing written): an empty invoice (a purchase
// order is never removed for an invoice that received nothing), an invoice
// number that is not a whole number above zero (it names the window's Edit7),
// a quantity not above zero, an empty code or one longer than a product code,
// a received order no longer there (another workstation received or deleted
// it). Database errors reach the caller as fb::Error after the rollback.
#include "catalog/CatalogRefusal.h"
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace catalog {

struct InvoiceLine {
    QString code;                   // product code as stored
    QString name;                   // product name (shown only)
    double quantity = 0.0;          // three decimals
    Money cost;                     // unit cost
    std::optional<Money> price;     // sale price; none keeps the product's
    std::optional<Money> bookValue; // book value; none keeps the product's

    Money total() const { return cost.times(quantity); }
};

struct SupplierInvoice {
    QString number;                 // the invoice number as typed
    QDate date;                     // invoice date; invalid = today
    QString observation;
    QVector<InvoiceLine> lines;
    int order = 0;                  // the purchase order received (0 = none)
};

// The ledger history of an invoice's rows.
QString InvoiceHistory(const QString &number, const QString &observation);

// The unit cost of an order line: cost plus its IPI percent, to the cent.
Money CostWithIpi(Money cost, int ipiPercent);

// A purchase order read for receiving.
struct ReceivedOrder {
    int number = 0;
    int supplier = 0;               // FORNE (0 when empty)
    QString supplierName;           // empty when no supplier has the code
    QVector<InvoiceLine> lines;     // cost with IPI, no price, no book value
};

struct InvoicePostResult {
    int rows = 0;                   // ledger rows written
    bool orderRemoved = false;
};

class SupplierInvoicePosting {
public:
    explicit SupplierInvoicePosting(fb::Attachment &att) : att_(att) {}

    // The order with its lines in entry order (read through the purchase
    // order store); none when no order has the number.
    std::optional<ReceivedOrder> Order(int number);

    InvoicePostResult Post(const SupplierInvoice &invoice);

    // Runs inside the transaction after each line is written (tests inject a
    // failure here); gets the line's index.
    std::function<void(int)> afterLine;

private:
    fb::Attachment &att_;
};

} // namespace catalog
