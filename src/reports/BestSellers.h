#pragma once
// Two rankings of what left the stock over a range of dates, largest
// quantity first, each with the quantity, the mean unit value and the
// amount:
// - the best sellers per product, optionally of one waiter: only sale rows
//   (a ledger row with a sale number and a quantity issued) count, and the
//   amount is the sum of quantity x price of each row, to the centavo;
// - the issued items that carry no product code, named by their history
//   text ("kits"), dated with the first of their rows.
// Rows are read in one read-only transaction with bound parameters.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportText.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace reports {

struct RankRow {
    QString codigo;   // best sellers: the product code
    QString nome;     // the product's name, or the kit's history text
    QDate data;       // kits: the date of the first row
    double quantity = 0;
    Money total;
};

// waiter 0: every waiter. `progress` follows the rows as they are copied.
QVector<RankRow> BestSellerRows(fb::Attachment &att, const QDate &from, const QDate &to, int waiter,
                                const ProgressFn &progress = {});
QVector<RankRow> KitRows(fb::Attachment &att, const QDate &from, const QDate &to, const ProgressFn &progress = {});

// The page reports; `period` is the label after "PERIODO DE".
report::Definition BestSellerPages(const report::Company &company, const QString &period);
report::Definition KitPages(const report::Company &company, const QString &period);
// Columns CODIGO, NOME, DATA, QUAN, MEDIO, TOTAL.
report::Rows RankPageRows(const QVector<RankRow> &rows);

} // namespace reports
