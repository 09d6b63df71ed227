#pragma once
// The entry correction (TFormAltLan / TFormAltLan2): a master user lists
// every ledger row of a product in a period (sales, kit parts, supplier
// invoice lines, manual movements, the initial stock) and corrects the date,
// history, entry or exit of one, or deletes one.
//
// Only the ledger row changes: its sale, invoice and document columns
// (NFISCAL, PEDIDO, VALOR, CAIXA, TERMINAL, VENDEDOR, CLIENTE, CUSTO) stay
// as written, and no other table is touched (the sale's header and payment
// lines, the invoice). The product's average cost, cost, prices and dates
// stay as they are; its stock, being the sum of its rows, follows the change
// at once. A sale whose row was corrected or deleted is cancelled later as
// any other: the cancellation removes the rows of the sale it still finds.
//
// A row is named by its id alone, and the update or delete must meet
// exactly that one row: no id, a row that is gone, or an id that two rows
// share is refused with nothing written.
//
// Each operation is one transaction. Refusals are catalog::Refused with the
// message the window shows; database errors reach the caller as fb::Error.
#include "catalog/CatalogRefusal.h"
#include "catalog/StockLedger.h"
#include "platform/FbClient.h"

#include <QDate>
#include <QString>
#include <vector>

namespace catalog {

struct StockCorrectionEdit {
    int id = 0;            // ESTFIC.ID
    QDate date;            // DATA
    QString history;       // HISTORICO, at most 120 characters
    double entrada = 0.0;  // ENTRADA, 0 to kMaxLedgerQuantity
    double saida = 0.0;    // SAIDA, 0 to kMaxLedgerQuantity
    StockRow read;         // the row as the window showed it (date, history, entrada, saida)
};

class StockCorrection {
public:
    explicit StockCorrection(fb::Attachment &att) : att_(att) {}

    // Every row of the product dated from `from` to `to`, both included, by
    // date then id, with its kind and its document columns. Read-only.
    std::vector<StockRow> Rows(const QString &code, const QDate &from, const QDate &to);

    // Refused: an invalid date, a history longer than its column, an entry
    // or exit that is negative or beyond what a row holds, no id, a row that
    // is gone or whose id another row shares; a row another workstation
    // changed since the window read it (rowcheck::RowChanged). Otherwise
    // only what differs from `read` is written. Nothing written when
    // refused.
    void Correct(const StockCorrectionEdit &edit);
    // Refused: no id, a row that is gone or whose id another row shares.
    void Delete(int id);

private:
    fb::Attachment &att_;
};

} // namespace catalog
