#pragma once
// "Apura Resultado": product by product, what the sales of a range of cash
// periods cost and what they brought in, optionally of one waiter, grouped by
// product group. Only sale item rows count (a ledger row with a sale number
// that is not part of a composite product).
//
// Figures per product: the quantity sold; the cost, quantity x the unit cost
// of its first sale row (the product's current cost when that row has none);
// the takings, the sum of quantity x price of each row; the result, takings
// minus cost. Money is held in centavos, so the groups' and the report's
// sums are exactly the sums of the printed lines.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/engine/Report.h"

#include <QString>
#include <QVector>

namespace reports {

struct ResultRow {
    QString codigo;
    QString nome;      // the product's name, cut to 25; the row's history when the product is gone
    QString classe;    // the product's group code as text; empty when the product is gone
    double quantity = 0;
    Money unitCost;
    Money cost;        // quantity x unit cost
    Money sales;
    Money result() const { return sales - cost; }
};

// The rows in report order: by group code read as text ("10" before "2"),
// and within a group in the order the products were first sold. waiter 0:
// every waiter. A first cash period above the last gives no rows.
QVector<ResultRow> ResultRows(fb::Attachment &att, int firstCash, int lastCash, int waiter);

// `period` reads "Caixas de numeros " + first + " a " + last; `waiter` is the
// waiter list's chosen entry.
report::Definition ResultPages(const report::Company &company, const QString &period, const QString &waiter);
// Columns CLASSE, CODIGO, NOME, QUANT, CUSTO, VENDA, APURADO.
report::Rows ResultPageRows(const QVector<ResultRow> &rows);

} // namespace reports
