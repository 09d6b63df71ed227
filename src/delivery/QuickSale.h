#pragma once
// The quick sale of the delivery desk: the payment screen's figures and
// checks, and the invoicing of a delivery order (F7, "Venda Rapida").
//
// Invoicing is ONE transaction on the connection it is given, written
// through the shared sale writer, so a quick sale is the same kind of rows
// as a tab or a counter sale and its number never meets another sale's:
//   - the sale number from the generator BORDA;
//   - one payment row (RECARQ) per payment form with an amount; the cash
//     form (row 1) less the change; settled at once or open as a
//     receivable, as the form says, due in 30 days;
//   - the discount as a shop expense of the cash period (DESPLOJA,
//     "Desconto Cupom" and the sale number);
//   - the sale header (FATURA, type 3, the fee as FRETE, the order's courier
//     and its district fee, the delivery mark);
//   - the stock issues (ESTFIC) of every line, pizzas of fractions and kits
//     broken into their parts;
//   - the order and its items removed from the desk; an order that went out
//     with a courier stays as a courier delivery for the courier's
//     settlement (VALOR the items total, MOTOBOY the items plus the fee).
// Everything is checked first, inside the routine: the cash period is open
// now (read again here), the payments and the discount cover the amount due,
// the cash form covers the change, and the order is still on the desk with
// the items, courier, district and fee the sale was opened with (an order
// invoiced or changed at another workstation meanwhile is refused). The sale
// carries the courier and district fee as stored under the order's lock. A
// refusal is a QuickSaleRefused carrying its Portuguese message; nothing is
// written. A database error rolls every row back and leaves the order in
// place; an update conflict with another workstation is tried again, a few
// times.
//
// The receipt prints after the commit (QuickSaleReceipt.h), so a failed
// print never loses the sale.
//
//     delivery::QuickSaleInput in;  in.order = ...;  in.payments = ...;
//     const delivery::QuickSaleResult r = delivery::InvoiceQuickSale(*Logon(), in);
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <stdexcept>

class TLogon;

namespace fb {
class Attachment;
}

namespace delivery {

// The name of the order line that carries the delivery fee.
QString FeeLineName();  // "Taxa de Entrega"

// One line of an order as the desk hands it over.
struct QuickSaleLine {
    QString codigo;      // product code; "/a/b/" a pizza of fractions; the courier on the fee line
    QString nome;
    double quant = 0.0;
    Money valor;         // unit price
};

// What the desk hands over for the quick sale and the delivery note.
struct QuickSaleOrder {
    int id = 0;                     // DELIVERE.ID
    QString phone;                  // the customer's code (CLIENTES.CODIGO)
    QString customerName;
    Money total;                    // items plus the delivery fee
    QVector<QuickSaleLine> lines;   // the items, then the fee line when there is a district
    QString courierText;            // the desk's courier label (printed on the note)
    bool delivery = true;           // the sale is a delivery
    Money creditLimit;              // 0: no limit
};

// The desk's order as handed over: its items (as the desk lists them) and,
// when a district is chosen, the fee line (quantity 1, the district's fee,
// the courier's number as its code). `courierText` is the desk's courier label.
struct DeskOrder;
QuickSaleOrder ReadDeskOrder(fb::Attachment &att, const DeskOrder &order, const QString &courierText);

// The fee line taken out of an order's lines.
struct FeeLine {
    bool present = false;
    Money value;                    // 0 when there is none
    QString courier = QStringLiteral("0");  // its courier number without decimals
};
// Removes every fee line from `lines` and answers the (last) one removed.
FeeLine TakeFeeLine(QVector<QuickSaleLine> &lines);

// One payment form of the screen (FORMAPAGA).
struct PaymentForm {
    int cd = 0;
    QString nome;
    bool settled = true;            // BX "S"; anything else is a receivable
    // Three blanks, CD as "00", the BX letter, " - ", the name.
    QString label;
};
// The first ten payment forms by code.
QVector<PaymentForm> LoadPaymentForms(fb::Attachment &att);

// The state of the screen, worked out from its amounts.
struct PaymentFigures {
    Money due;          // items total + fee
    Money paid;         // every row + the discount
    bool missing = false;  // "   FALTA" (else "   TROCO")
    Money state;        // the amount missing, or the change
};
PaymentFigures ComputeFigures(Money itemsTotal, Money fee, Money discount, const QVector<Money> &rows);

// The checks of F3 in their order; an empty text when they pass:
// "Faltando informar valores", "Valor informado para Dinheiro inferior ao
// troco", "Verifique limite de credito para venda crediario".
QString CheckPayments(const PaymentFigures &f, const QVector<PaymentForm> &forms, const QVector<Money> &rows,
                      Money creditLimit);

// One payment row used.
struct QuickSalePayment {
    PaymentForm form;
    Money amount;       // as typed (the cash row with the change in it)
};

struct QuickSaleInput {
    int orderId = 0;
    QString customerCode;           // the order's phone: the sale is its customer's (PhoneCustomer),
                                    // else the phone's number; not a whole number reads as 0
    QString customerName;
    QVector<QuickSaleLine> lines;   // the items (a fee line is passed over)
    Money itemsTotal;               // the order total less the fee line
    Money fee;                      // the fee as shown (may have been changed)
    FeeLine feeLine;                // the fee as it came from the desk
    bool delivery = true;
    Money discount;
    QVector<QuickSalePayment> payments;  // in row order; row 1 is the cash form
    QString terminal;               // this workstation; "1" when not a whole number
    QDateTime now;                  // the sale's date and time (the computer's clock when null)
};

struct QuickSaleResult {
    int number = 0;                 // from BORDA
    QString s6;                     // six digits
    int cash = 0;
    int terminal = 1;
    QDate date;
    QDateTime now;
    Money change;
    bool receivable = false;        // a receivable form was used
};

class QuickSaleRefused : public Refusal {
public:
    // staleOrder: the order was invoiced, deleted or changed at another
    // workstation; the window closes so the desk shows it as it is now.
    explicit QuickSaleRefused(const QString &message, bool staleOrder = false);
    bool staleOrder() const { return stale_; }

private:
    bool stale_ = false;
};

// Test hooks, run inside the transaction.
struct QuickSaleHooks {
    std::function<void()> afterPayments;  // after the payment rows, before the header
    std::function<void()> beforeCommit;   // after the last row
};

// Writes the sale and removes the order. Throws QuickSaleRefused (nothing
// written) or fb::Error (rolled back).
QuickSaleResult InvoiceQuickSale(TLogon &logon, const QuickSaleInput &in, const QuickSaleHooks &hooks = {});

// The delivery note's record on the order of the phone: the payment form's
// name and the change to take. Committed by itself.
void SaveDeliveryPayment(fb::Attachment &att, const QString &phone, const QString &form, Money change);

} // namespace delivery
