#pragma once
// One manual entry or exit of one product (the stock movement window,
// TFormMovEst): the ledger row and the product's columns in ONE transaction,
// so another workstation never sees the row without the product's new cost,
// nor the cost without its row.
//
//   - An exit writes its ESTFIC row (SAIDA the quantity, ENTRADA 0) and the
//     product's DATASAIDA; cost, average and prices stay.
//   - An entry writes its row (ENTRADA the quantity, SAIDA 0) and the
//     product's DATAENTRADA, CONTABIL (book value), MEDIO (the new average
//     cost), VALIDADE, CUSTO and VALOR (sale price).
//
// The new average cost is (MEDIO x stock + cost x quantity) / (stock +
// quantity), over the stock before the entry. When that stock is zero or
// negative the old average weighs nothing (or less than nothing), so the
// average becomes the entry's own cost; when it was negative the result says
// so for the window to tell the user (a first entry onto no stock is the
// ordinary case and says nothing).
//
// The product's row is locked first, so two workstations entering the same
// product one after the other each average over the stock the other left.
// The stock is read inside the transaction, not taken from the window.
//
// Refusals (catalog::Refused, nothing written): an unknown product, a
// quantity not from 0,001 to 99999,999 (what an item line holds), a
// negative cost, sale price or book value, a history longer than its column.
// A refused quantity or history names the window's field (Edit3, Edit2).
// Database errors reach the caller as fb::Error after the rollback.
#include "catalog/CatalogRefusal.h"
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace catalog {

// The one source of truth for a movement's kind: the window's layout and
// the row written both follow it.
enum class MovementKind { Exit, Entry };

struct StockMovementInput {
    QString code;              // product code as stored (see NormalizedStockCode)
    QDate date;                // DATA, DATASAIDA / DATAENTRADA
    QString history;           // HISTORICO; blank is stored as "->"
    MovementKind kind = MovementKind::Exit;
    double quantity = 0.0;     // three decimals
    Money price;               // VALOR of the row; the product's VALOR on an entry
    // Entry only:
    Money cost;                // CUSTO
    Money bookValue;           // CONTABIL
    QDate validity;            // VALIDADE
};

struct AverageCost {
    Money average;
    bool fromEntryCost = false;  // the stock before was negative: its average was dropped
};

// The average cost after an entry of `quantity` at `cost` onto `stockBefore`
// valued at `average`, rounded to the cent.
AverageCost NewAverageCost(Money average, double stockBefore, Money cost, double quantity);

// The sale price a cost gives under a markup percent: cost x (1 + markup /
// 100), to the cent. A markup of 0 or less gives no price (nullopt-like:
// `ok` false) and the fields keep theirs.
struct MarkupPrice {
    bool ok = false;
    Money price;
};
MarkupPrice PriceByMarkup(Money cost, double markupPercent);

// A code typed as a whole number with six digits; other text trimmed.
QString NormalizedStockCode(const QString &typed);

struct StockMovementResult {
    int id = 0;                  // ESTFIC.ID of the new row
    double stockBefore = 0.0;
    double stockAfter = 0.0;
    AverageCost average;         // entries: what MEDIO became
};

// What the window shows of a product when its code is left.
struct MovementProduct {
    QString name;              // NOME
    Money cost;                // CUSTO
    Money price;               // VALOR
    Money bookValue;           // CONTABIL
    int supplier = 0;          // FORNECEDOR
    bool composite = false;    // COMPOSICAO "S"
};

class StockMovement {
public:
    explicit StockMovement(fb::Attachment &att) : att_(att) {}

    // The first product with the code; none when absent.
    std::optional<MovementProduct> Product(const QString &code);
    // The supplier's name; none when no supplier has the code.
    std::optional<QString> SupplierName(int code);

    StockMovementResult Record(const StockMovementInput &input);

    // The company's markup percent (EMPRESA.CONTABIL; 0 when empty).
    double Markup();
    // Stores the markup percent as the company's.
    void SaveMarkup(double percent);

    // Runs inside the transaction after the ledger row is written and before
    // the product is updated (tests inject a failure here).
    std::function<void()> afterLedgerRow;

private:
    fb::Attachment &att_;
};

} // namespace catalog
