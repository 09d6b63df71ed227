#pragma once
// Closing a counter sale (F7 on the counter's payment panel): every row of the
// sale written in ONE transaction, or none:
//   - the discount line (SERVICO, type 6) when there is a discount;
//   - one payment row per form with an amount (RECARQ; settled at once when
//     the form is, else a receivable due on the sale date) and the change row
//     (form 01, negative) when the change is positive;
//   - the sale header (FATURA, type 2, counter flag 1);
//   - the stock issues (ESTFIC, composites and pizza fractions broken into
//     their parts) and the products' last sale date;
//   - the kitchen monitor rows (COZINHA2) of the kitchen printers set to
//     "Monitor Cozinha".
//
// Everything is checked first, inside the routine, whatever led to it: the
// panel was opened for this sale (OpenCounterPanel's token, spent by the
// closing that commits, so a second F7 never writes the sale twice), the
// user holds right bit 32, the cash period is open now (read again here,
// never the value from when the panel opened), the sale has items, the
// customer code names a customer (code 1, the walk-in customer, always
// does), a receivable form is not used for the walk-in customer, every
// figure is in range (quantities above 0, no negative price, payment or
// discount, a discount no larger than the total), and the amounts received
// plus the discount cover the total. A refusal is a
// CounterSaleRefused carrying its Portuguese message; nothing is written.
//
// The total is the sum of quantity x unit price of the items; the change is
// worked out here (received - (total - discount)), never taken from a label.
//
// Printing comes AFTER the commit, from the ClosedSale: PrintCounterSale
// sends the kitchen tickets (one per kitchen printer that has lines) and the
// receipt; a printer that fails is named in the outcome, the sale stays
// recorded and can be printed again from the same ClosedSale.
//
//     closing::CounterSaleInput in;
//     in.panel = tokenFromF9;  in.items = ...;  in.lines = ...;
//     in.customerCode = "1";   in.ticketText = "41";  in.rights = LoginRights;
//     const closing::ClosedSale sale = closing::CloseCounterSale(*Logon(), in);
//     const closing::CounterPrintOutcome out = closing::PrintCounterSale(sale, this);
//     if (!out.ok()) msg::Warn(out.message());
#include "closing/TabPayment.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <cstdint>
#include <functional>
#include <stdexcept>

class QWidget;
class TLogon;

namespace closing {

// One item of the counter (TabMesa).
struct CounterSaleItem {
    QString codigo;         // product code; "*" a kit, "/a/b/" a pizza of fractions
    QString nomep;          // the name as shown and printed (at most 120 characters)
    double quant = 0.0;     // three decimals
    Money valor;            // unit price
};

// One kitchen line of the counter (TabCozinha2).
struct CounterKitchenLine {
    QString produto;        // quantity "0.##", a blank, the name (size in front)
    QString obs;            // free complement text
    QString printer;        // kitchen printer "1" to "5"
};

// Everything the counter page and its payment panel hand over.
struct CounterSaleInput {
    std::uint64_t panel = 0;            // the token OpenCounterPanel() gave when the panel opened
    QVector<CounterSaleItem> items;
    QVector<CounterKitchenLine> kitchen;
    QVector<PaymentLine> lines;         // TabRecebe: one per payment form (cod, tipo, valor, settled)
    Money discount;                     // Edit35 (0 when not a number)
    QString customerCode;               // Edit33 as typed; not a whole number reads as 1
    QString customerText;               // Edit30: free-text customer name of the sale (tickets only)
    QString ticketText;                 // Edit27 as typed ("senha"); 0 or not a whole number = none
    int rights = 0;                     // LoginRights of the logged-in user
    QString operatorName;               // OperatorName: its waiter code (VENDEDOR.NOME) is the seller
    QString terminal;                   // TerminalNumber; "1" when not a whole number
};

// The counter's payment panel was opened for a new closing: answers the token
// the closing must carry. A later call makes earlier tokens stale.
std::uint64_t OpenCounterPanel();

// Everything the receipt prints, taken from the committed sale.
struct CounterReceiptData {
    QString s6;                         // the sale number, six digits
    int ticket = 0;                     // the ticket number T; 0 = none
    QVector<CounterSaleItem> items;
    Money total;                        // U: sum of quantity x price
    Money discount;
    QVector<PaymentLine> lines;         // in ascending cod
    QString changeLabel;                // "Troco"
    Money change;                       // 0 when none
    QString customerText;               // Edit30
    QDate date;                         // when the sale was closed (computer's clock)
    QTime time;
    QString companyName, companyAddress, companyCity, companyState;
    int optionMaskA = 0;                // bit 256 code column, bit 512 address lines
};

// The kitchen tickets of the sale, composed after the commit.
struct CounterKitchenData {
    QString ticketText;                 // the ticket field as it was at F7 ("0" when none)
    QString title;                      // EMPRESA.TITULO
    QString customerText;               // Edit30
    QDate date;
    QTime time;
    QVector<CounterKitchenLine> lines;
};

// The committed sale.
struct ClosedSale {
    int number = 0;                     // N, from the generator BORDA
    QString s6;                         // N as six digits
    QDate date;                         // D, the sale date of every row
    int cashPeriod = 0;
    int customer = 1;                   // C, the customer code written
    int seller = 0;                     // the seller on the rows
    Money total, discount, received, change;
    int ticket = 0;                     // T; 0 = none
    QString nextTicketText;             // what the ticket field shows next (written to Senha.INI)
    int walkIn = 0;                     // the new walk-in number (written to AVULSO.INI)
    QString walkInLabel;                // "AV" + six digits
    QStringList fileErrors;             // Senha.INI / AVULSO.INI that could not be written
    CounterReceiptData receipt;
    CounterKitchenData kitchen;
};

// A closing that must not go on; nothing was written.
class CounterSaleRefused : public Refusal {
public:
    enum class Reason {
        PanelNotOpen,       // no token, a stale one, or the sale was already closed
        NoRight,            // the user lacks right bit 32
        NoCashPeriod,       // no cash period open now
        EmptySale,          // no items
        UnknownCustomer,    // the code names no customer
        WalkInReceivable,   // a receivable form for the walk-in customer
        AmountBelow,        // received + discount below the total
        BadFigure,          // a quantity, price, discount or payment out of range
    };
    CounterSaleRefused(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Test hooks, run inside the transaction.
struct CounterSaleHooks {
    std::function<void()> afterChecks;  // after every check, before the first row
    std::function<void()> beforeCommit; // after the last row
};

// Closes the sale on the connection of `logon`. Throws CounterSaleRefused
// (nothing written) or fb::Error (rolled back). After the commit it writes
// Senha.INI (the next ticket number) and AVULSO.INI (the next walk-in number).
ClosedSale CloseCounterSale(TLogon &logon, const CounterSaleInput &in, const CounterSaleHooks &hooks = {});

// What printing a closed sale did.
struct CounterPrintOutcome {
    QStringList failures;               // one Portuguese line per failed destination, naming it
    bool ok() const { return failures.isEmpty(); }
    // What the cashier is told when something was not printed: the
    // print-error heading, each failure, that the sale is stored all the
    // same, and where this workstation's printing is set.
    QString message() const;
};

// Sends the kitchen tickets and the receipt (when setup.INI line 6 is "S")
// of a closed sale. Nothing of the sale's rows depends on it.
CounterPrintOutcome PrintCounterSale(const ClosedSale &sale, QWidget *parent = nullptr, bool kitchen = true,
                                     bool receipt = true);

} // namespace closing
