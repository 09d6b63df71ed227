#pragma once
// What a waiter sold over a range of cash periods, as roll text:
// - line by line per date, cash period, product and unit price ("Rel Vendas
//   p/Garcom"), optionally of one product group;
// - per product with quantity and amount ("Prod Vendidos Garçom"), of one
//   waiter and optionally of one group.
// The rows are read in one read-only transaction with bound parameters;
// amounts are summed in centavos. What was sold is read from the ledger rows
// that carry the sale number, one per item: a kit counts once, by its own
// row, and a pizza of flavours once, shared out among its flavours; the rows
// the stock issue writes beside them for the kit's parts and the flavours
// are the stock's.
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace reports {

// One line of the waiter's sales: a product at one unit price on one date
// and cash period, with the quantity summed (a pizza's flavour: its share of
// the pizzas at the pizza's price).
struct WaiterSaleRow {
    QString codigo;
    QDate data;
    int caixa = 0;
    double quantity = 0;
    Money valor;          // unit price
    QString nome;         // the product's name (empty when it no longer exists)
};

// The waiter's sale rows of the cash periods, by cash period, date and
// product; group 0 means every group.
QVector<WaiterSaleRow> WaiterSaleRows(fb::Attachment &att, int waiter, int firstCash, int lastCash, int group);

QStringList WaiterSalesLines(const QString &company, int firstCash, int lastCash, const QDate &today,
                             const QVector<WaiterSaleRow> &rows);

// One product a waiter sold: the quantity at one unit price.
struct WaiterProductRow {
    QString codigo;
    QString nome;
    double quantity = 0;
    Money valor;
};

// The products the waiter sold in the cash periods, by product code; a
// waiter or group of 0 means every one.
QVector<WaiterProductRow> WaiterProductRows(fb::Attachment &att, int waiter, int group, int firstCash,
                                            int lastCash);

struct WaiterProductHeader {
    QString company, address, cityState;
    QString firstDate, lastDate;   // the dates of the two cash periods
    QString waiterName, groupName;
};
QStringList WaiterProductLines(const WaiterProductHeader &header, const QVector<WaiterProductRow> &rows);

// The text centred in 36 columns: preceded by 18 minus half its trimmed
// length (rounded half up) blanks, none when that is below 1.
QString Centred36(const QString &text);

} // namespace reports
