#pragma once
// The stock ledger (ESTFIC): one row per movement of a product's quantity.
// Stock is never stored: a product's stock is SUM(ENTRADA) - SUM(SAIDA) over
// its rows, an empty sum counting as 0. Every window and report that shows a
// stock figure asks this module, so they all count the same rows.
//
// Kinds of rows and who writes them:
//
//   ManualEntry    the stock movement window (StockMovement.h): ID, CODIGO,
//                  VALOR (sale price), DATA, HISTORICO, ENTRADA, SAIDA 0
//   ManualExit     the same window: SAIDA the quantity, ENTRADA 0
//   InitialStock   the product register: ID, CODIGO, DATA, ENTRADA,
//                  HISTORICO "Estoque Inicial"
//   InvoiceLine    the supplier invoice entry: ENTRADA, NFISCAL (the
//                  invoice number), VALOR (unit cost)
//   SaleLine       the sale writers of the counter, the tabs, the delivery
//                  and the quick sale (closing/SaleWriter.h): SAIDA, VALOR,
//                  PEDIDO, VENDEDOR, CLIENTE, CAIXA, TERMINAL, NFISCAL
//                  (the sale number; the parts of a composite leave it
//                  empty), CUSTO; also the minimum-consumption charge.
//
// Rows without any sale or document column (ManualEntry, ManualExit,
// InitialStock) are the hand-made ones. A sale's rows are removed with the
// sale (the sale cancellation); any row, of whatever kind, may be corrected
// or deleted by a master user in the entry correction window
// (StockCorrection.h), which changes only the ledger row.
//
// Every reader takes the attachment and, optionally, the transaction it
// runs in (a writer reads the stock it writes under). Database errors reach
// the caller as fb::Error.
//
// Totals kept for speed (ESTSALDO). A year of a busy house is some 600,000
// rows; adding them all up for every product takes seconds. So the ledger's
// sums up to one row id (ESTSALDO_CORTE.ATE_ID, the cut) are kept per code,
// and a stock is that kept sum, plus the changes made since to rows at or
// below the cut (ESTSALDO_AJUSTE, written by a trigger on every update or
// delete of a ledger row), plus the ledger's rows above the cut. Nothing
// that writes a sale touches these tables: a sale line is a row above the
// cut like any other, so selling gets no slower and two workstations
// selling one product never meet on a shared row. The kept sums are only a
// shortcut to the ledger's own sums, never a figure of their own:
// RebuildStockTotals() makes them again from the ledger at any time (reading
// every product's stock does it when more than some 30,000 rows stand above
// the cut, or when there are none yet on a ledger that big), and the ledger
// alone is read when they are absent (a database not yet upgraded) or when
// the caller reads in a read-committed transaction of its own.
//
// Their three parts are read together only inside one snapshot transaction
// (a rebuild committing halfway through a read would otherwise mix two
// cuts): a reader without a transaction gets its own; a caller that passes a
// read-committed transaction (a writer reading under its own locks) gets
// the ledger's plain sums.
//
// The kept totals' tables and the trigger that notes every change to a
// ledger row are part of the schema (StockTotalsSchema(), shell/BaseSchema.h).
#include "platform/FbClient.h"
#include "platform/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace catalog {

enum class StockRowKind { ManualEntry, ManualExit, InitialStock, InvoiceLine, SaleLine };

// The HISTORICO of the product register's initial stock row.
inline const QString kInitialStockHistory = QStringLiteral("Estoque Inicial");

// One ledger row.
struct StockRow {
    int id = 0;               // ESTFIC.ID (0 for sale rows written without one)
    QString code;             // CODIGO
    QDate date;               // DATA (null when empty)
    QString history;          // HISTORICO
    double entrada = 0.0;     // ENTRADA, three decimals (empty = 0)
    double saida = 0.0;       // SAIDA, three decimals (empty = 0)
    Money valor;              // VALOR (empty = 0)
    int nfiscal = 0;          // NFISCAL (empty = 0)
    int pedido = 0;           // PEDIDO (empty = 0)
    int ccusto = 0;           // CCUSTO (empty = 0)
    int caixa = 0;            // CAIXA (empty = 0)
    StockRowKind kind = StockRowKind::ManualEntry;
    // A manual movement or the initial stock: no sale or document column.
    bool handMade() const { return kind != StockRowKind::InvoiceLine && kind != StockRowKind::SaleLine; }
};

// The kind of a row from its columns (null columns given as invalid or null
// QVariants): any of PEDIDO, CAIXA, TERMINAL, VENDEDOR, CLIENTE makes a sale
// row; else NFISCAL an invoice line; else "Estoque Inicial" the initial
// stock; else a manual entry when ENTRADA is not 0, a manual exit otherwise.
StockRowKind ClassifyStockRow(const QVariant &nfiscal, const QVariant &pedido, const QVariant &caixa,
                              const QVariant &terminal, const QVariant &vendedor, const QVariant &cliente,
                              const QString &history, double entrada);

// A quantity rounded to three decimals (the ledger's precision).
double RoundQuantity(double quantity);

// The largest quantity one ledger row holds: ENTRADA and SAIDA keep twelve
// digits before their three decimals.
constexpr double kMaxLedgerQuantity = 999999999999.999;
// The longest product code (PRODUTOS.CODIGO).
constexpr int kProductCodeLength = 14;

// The current stock of one product: its entries minus its exits, all rows.
double CurrentStock(fb::Attachment &att, const QString &code, fb::Transaction *tra = nullptr);

// The current stock of every code that has ledger rows, in ONE aggregate
// query (grouped by CODIGO). A code with no rows is absent (stock 0).
QHash<QString, double> CurrentStocks(fb::Attachment &att, fb::Transaction *tra = nullptr);
// The same for the given codes only, still one query: each code of `codes`
// is in the answer, 0 when it has no rows.
QHash<QString, double> CurrentStocks(fb::Attachment &att, const QStringList &codes,
                                     fb::Transaction *tra = nullptr);

// Makes the kept totals again from the ledger, up to the newest row id given
// out so far, once every transaction that was writing when it began is
// over (a row id is handed out before its row is committed; a row below the
// cut must already be in the sums). Returns false, keeping the totals as
// they were (still exact), when such a transaction is still writing after
// `waitMs` or another rebuild runs at the same time. Runs in transactions
// of its own.
bool RebuildStockTotals(fb::Attachment &att, int waitMs = 3000);

// The stock of one product from its rows dated before `date` (the opening
// balance of a period); rows with no date are left out. Without `tra`, or in
// a snapshot transaction, with the kept totals, it reads whichever has fewer
// rows: its rows before `date`, or those from `date` on (the kept totals less
// them and the undated ones), the two walked in turns until one ends, so
// that it reads at most twice the smaller; in a read-committed one, or
// without kept totals, the rows before `date`.
double StockBefore(fb::Attachment &att, const QString &code, const QDate &date, fb::Transaction *tra = nullptr);

// One product's rows dated from..to, by date then id (Movements), and its
// stock before `from` (StockBefore), read in `tra` (else in a snapshot of
// their own). The rows read serve the opening balance: from the kept totals
// it reads, beside the rows before `from`, only those after `to`, so that
// the balance of a period at either end of the product's history costs
// what the period holds.
struct PeriodMovements {
    double before = 0.0;
    QVector<StockRow> rows;
};
PeriodMovements MovementsAndStockBefore(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to,
                                        fb::Transaction *tra = nullptr);

// One product's stock over a period: the stock before its first day, the
// entries and exits dated within it, and the closing stock.
struct PeriodStock {
    double before = 0.0;   // rows dated before `from`
    double entrada = 0.0;  // ENTRADA of the rows dated from..to
    double saida = 0.0;    // SAIDA of the rows dated from..to
    double closing() const { return RoundQuantity(before + entrada - saida); }
};

// Every code's stock over from..to in one snapshot: the current stock (the
// kept totals) less the rows dated from `from` on, and the rows of the
// period, from one aggregate query over those rows alone (the date index);
// undated rows count in no period. A code with no rows is absent. Inside
// `tra` when given (a snapshot transaction keeps the kept totals in use).
QHash<QString, PeriodStock> PeriodStocks(fb::Attachment &att, const QDate &from, const QDate &to,
                                         fb::Transaction *tra = nullptr);

// Every code's stock on a date: its rows dated on or before it.
QHash<QString, double> StocksOn(fb::Attachment &att, const QDate &date, fb::Transaction *tra = nullptr);

// The product's rows dated from `from` to `to`, both included, by date then
// id.
QVector<StockRow> Movements(fb::Attachment &att, const QString &code, const QDate &from, const QDate &to,
                            fb::Transaction *tra = nullptr);

// The rows of ESTFIC where `condition` holds (fixed text the code chose,
// "?" for each of `params`, an "order by" at its end where wanted).
QVector<StockRow> LedgerRows(fb::Attachment &att, const QString &condition, const QVariantList &params,
                             fb::Transaction *tra = nullptr);

// One row by id; id 0 in the answer when there is none.
StockRow MovementById(fb::Attachment &att, int id, fb::Transaction *tra = nullptr);

} // namespace catalog
