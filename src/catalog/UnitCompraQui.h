#pragma once
// The A4 purchase order form: the company and supplier blocks, the order's
// dates, term and observation, one row per line (blank rows fill the form up
// to 24 rows) and the totals with the signature captions.
#include "catalog/PurchaseOrders.h"
#include "reportkit/engine/Report.h"

namespace catalog {

constexpr int kOrderFormRows = 24;

// A company or supplier block.
struct PartyBlock {
    QString name, endereco, cidade, estado, cnpj, estadual;
};

struct OrderFormData {
    PurchaseOrder order;
    PartyBlock company;
    PartyBlock supplier;    // blank when the order names none
    PurchaseTotals totals;
};

// Reads the order, the company row and the supplier; nullopt when the order
// is gone.
std::optional<OrderFormData> ReadOrderForm(fb::Attachment &att, int number);

report::Definition OrderFormPages(const OrderFormData &data);
report::Rows OrderFormRows(const OrderFormData &data);

} // namespace catalog
