#pragma once
// Paying a tab: the sale records (FATURA, RECARQ, SERVICO), the customer's
// loyalty points, the stock issues (ESTFIC, PRODUTOS.DATASAIDA) and the
// removal of the tab (CABMESA, MESA, COZINHA2, ACOMPMESA), written in ONE
// transaction: either every row of the sale is written and the tab is gone,
// or nothing is.
//
// The payment window (TFormFecCom) fills a TabPaymentInput with what it
// shows and calls PayTab(). Before anything is written:
//   - the input is checked (walk-in customer with a receivable line, an amount
//     still missing, advances + payment lines below the total, a due date
//     that is not a date, days that are not a whole number) — a refusal is a
//     PaymentRefused carrying the Portuguese message for msg::Warn;
//   - inside the transaction the tab is claimed: its CABMESA row is locked
//     and its MESA lines are read again and compared with the lines the window
//     showed. A tab that is gone (paid at another workstation) or whose lines
//     changed stops the payment with a PaymentRefused and nothing is written.
//     Two workstations can never pay one tab twice.
// Database errors (lost connection, lock timeout, a refused row) reach the
// caller as fb::Error after the whole transaction was rolled back.
//
// The sale's rows go through the shared SaleWriter (SaleWriter.h), the same
// writer the counter closing uses.
//
// The receipt is printed AFTER the commit from the PaidSale's receipt data
// (see PaymentReceipt.h); a print failure leaves the sale recorded and the
// receipt can be printed again from the same PaidSale.
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <functional>
#include <stdexcept>

class TLogon;

namespace closing {

// One line of the window's payment list (TabRecebe).
struct PaymentLine {
    int cod = 0;            // FORMAPAGA.CD
    QString tipo;           // the form's name (printed on the receipt)
    Money valor;            // amount given in this form
    bool settled = true;    // BX = "S": settled at once; else a receivable
};

// One tab line as the window showed it (MESA row), to detect a change made
// at another workstation after the window read the tab.
struct ShownItem {
    int id = 0;             // MESA.ID
    double quant = 0.0;     // MESA.QUANT (three decimals)
    Money valor;            // MESA.VALOR (unit price)
};

// Everything the payment window hands over (its fields as plain values).
struct TabPaymentInput {
    QString tabKey;             // Edit27: the CABMESA.MESA label
    int tabId = 0;              // CABMESA.ID as the window read it (0 = not checked)
    QVector<ShownItem> shownItems;  // the MESA lines the window read

    QString customerCode;       // Edit12 as typed (1 = walk-in customer)
    QString customerName;       // Label34
    QString customerCaption;    // Label24: tab key + " - " + customer name

    Money subtotal;             // Label5: items, raised to the minimum consumption
    Money service;              // Edit28 / Label14: service charge
    Money cover;                // Label19: cover charge
    Money deliveryFee;          // Label37: delivery fee (0 when none)
    Money discount;             // Edit9
    Money advances;             // Edit1: sum of the tab's ANTECIPADO rows
    Money totalToPay;           // Label15: net of the advances
    Money minimumConsumption;   // Consumacao.INI line 0 (M); 0 when none

    QString people;             // Edit4 (for the per-person share of the receipt)
    QString dueDate;            // MaskEdit2 as typed, "dd/mm/yy" or "dd/mm/yyyy"
    QString days;               // Edit6 as typed; not a whole number reads as 0
    QVector<PaymentLine> lines; // TabRecebe, in the list's order

    QString taxNumber;          // CPF asked when OptionMaskA bit 1024 is set (receipt only)
    QString ticketFlag;         // TicketFlag of the window ("S" = tab of the order screen)
    QString ticketMode;         // TicketMode ("S" = no waiter line on the receipt)
    QString ticketNumber;       // TicketNumber ("Senha" line when not empty)
    QStringList joinedTabs;     // keys of joined tabs after the paid one (receipt only)

    // Sale date D: CashDate ("dd/mm/yy"); today's date when not a valid date.
    QString cashDate;
    // TerminalNumber; "1" when not a whole number.
    QString terminal;
};

// A receipt line of the sale's items as the tab held them (MESA), kept so
// the receipt can be composed after the tab rows are gone.
struct ReceiptItem {
    int id = 0;
    QString codigo;
    QString nomep;
    double quant = 0.0;
    Money valor;
    int vend = 0;
};

struct ReceiptAdvance {
    QString cliente;   // ANTECIPADO.CLIENTE
    Money valor;
};

// Everything the payment receipt prints, taken from the committed sale.
struct SaleReceiptData {
    QString s6;                 // sale number, six digits
    QString tabKey;             // CABMESA.MESA
    QString tabDate;            // CABMESA.DATA "dd/mm/yy"
    QString tabTime;            // CABMESA.HORA "hh:mm:ss"
    QDate paidDate;             // computer's date at payment
    QTime paidTime;
    QString waiterName;         // VENDEDOR.NOME of the tab's waiter ("" when none)
    Money tabDelivery;          // CABMESA.DELIVERY
    QString customerName;       // Label34
    QString taxNumber;
    QString ticketMode;
    QString ticketNumber;
    QStringList joinedTabs;
    QVector<ReceiptItem> items;         // in MESA.ID order
    QVector<ReceiptAdvance> advances;   // ANTECIPADO rows of the tab
    Money service, cover, discount, advancesTotal;
    Money minimumConsumption;
    QVector<PaymentLine> lines;
    QString missingLabel;       // "Falta" or "Troco"
    Money missingValue;         // 0,00 after an exact payment, else the change
    QString people;
    // EMPRESA values read with the sale.
    QString empresaTitulo;      // default "MESA"
    QString empresaCnpj;
    QString empresaFax;
};

// The committed sale.
struct PaidSale {
    int number = 0;             // N, from the generator BORDA
    QString s6;                 // N as six digits, "000123"
    QDate date;                 // D, the sale date of every row
    int cashPeriod = 0;         // C, the open cash period
    Money change;               // the change given back (0 when none)
    SaleReceiptData receipt;    // for PaymentReceipt (print and reprint)
};

// A payment that must not go on; nothing was written. message() is the
// Portuguese text the window shows with msg::Warn(message).
class PaymentRefused : public Refusal {
public:
    enum class Reason {
        WalkInReceivable,   // " Forma de pagamento nao permitido para consumidor"
        AmountMissing,      // "  Faltando pagamento...   " (missing() holds the amount)
        BelowTotal,         // "|       Valor informado inferior ao montante da conta      |"
        BadDueDate,         // due date not a date
        BadCustomerCode,    // customer code not a whole number
        NoCashPeriod,       // no open cash period
        TabGone,            // the tab no longer exists (paid or moved elsewhere)
        TabChanged,         // lines added, removed or changed since the window read them
        TabBusy,            // another workstation holds the tab right now
        BadFigure,          // a negative amount, or a discount above the bill
    };
    PaymentRefused(Reason reason, const QString &message, Money missing = Money());
    Reason reason() const { return reason_; }
    Money missing() const { return missing_; }

private:
    Reason reason_;
    Money missing_;
};

// Recomputes the window's "Falta"/"Troco": R = totalToPay − sum of the lines;
// R >= 0 gives ("Falta", R), else ("Troco", −R).
struct MissingOrChange {
    QString label;
    Money value;
};
MissingOrChange ComputeMissing(const TabPaymentInput &in);

// Checks the input as the payment does before it starts; throws
// PaymentRefused. The window may call it to refuse early.
void CheckPayment(const TabPaymentInput &in);

// Hooks for tests: run inside the transaction.
struct PayTabHooks {
    // After the tab is claimed and before any row is written.
    std::function<void()> afterClaim;
};

// Pays the tab on the connection of `logon` (the data module). Throws
// PaymentRefused (nothing written) or fb::Error (rolled back).
PaidSale PayTab(TLogon &logon, const TabPaymentInput &in, const PayTabHooks &hooks = {});

// Loyalty points earned by a subtotal: one point per 20,00, fractions kept.
double LoyaltyPoints(Money subtotal);

// Service shares per waiter: `service` split by each waiter's items total
// over the sum of them; the rounding remainder goes to the last waiter, so
// the shares add up to `service` exactly. Waiters in the text order of their
// codes.
struct WaiterShare {
    int waiter = 0;
    Money share;
};
QVector<WaiterShare> ServiceShares(Money service, const QVector<QPair<int, Money>> &itemsByWaiter);

} // namespace closing
