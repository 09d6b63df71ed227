#pragma once
// The entry correction (TFormAltLan / TFormAltLan2): a master user lists a
// product's hand-made ledger rows in a period and corrects the date,
// history, entry or exit of one, or deletes one.
//
// Only hand-made rows are listed and touched (manual entries and exits and
// the initial stock; StockLedger.h): a sale row is removed only with its sale
// and an invoice line belongs to its invoice. The update and the delete name
// that condition themselves, so a row that is not hand-made (or is gone) is
// refused even when asked for by id. The product's average cost, cost,
// prices and dates stay as they are; its stock, being the sum of its rows,
// follows the change at once.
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
    QString history;       // HISTORICO
    double entrada = 0.0;  // ENTRADA, not negative
    double saida = 0.0;    // SAIDA, not negative
};

class StockCorrection {
public:
    explicit StockCorrection(fb::Attachment &att) : att_(att) {}

    // The product's hand-made rows dated from `from` to `to`, both included,
    // by date then id (id, code, date, cost centre, history, entry, exit and
    // their kind; the document columns are empty on these rows).
    std::vector<StockRow> Rows(const QString &code, const QDate &from, const QDate &to);

    // Refused: an invalid date, a negative quantity, a row that is gone or
    // not hand-made. Nothing written then.
    void Correct(const StockCorrectionEdit &edit);
    // Refused: a row that is gone or not hand-made.
    void Delete(int id);

private:
    void Refuse(int id, fb::Transaction &tra);
    fb::Attachment &att_;
};

} // namespace catalog
