#pragma once
// The arithmetic of the tab payment window, kept apart from the screen: the
// tab's subtotal raised to the minimum consumption, the service, cover and
// delivery charges, the advances, the total to pay, the per-person share,
// what is still missing or the change, and the payment lines the cashier
// enters. Every amount is whole centavos (Money); a percentage or a quantity
// is applied with rounding half away from zero.
#include "closing/TabPayment.h"
#include "platform/Money.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace closing {

// One item line's amount: quantity × unit price, to the cent. The items
// total of a tab is the sum of its lines' amounts (the receipt prints the
// same amounts line by line).
Money LineAmount(double quantity, Money unitPrice);

// The delivery fee a tab is charged for its CABMESA.DELIVERY: nothing for a
// null, zero or negative value, for 1, and for 0.01 (the mark of a delivery
// tab whose fee has not been entered yet); otherwise the value.
Money DeliveryFeeCharged(const QVariant &delivery);

// What the window reads from the tab and the settings when it opens.
struct TabCharges {
    Money items;                 // the tab's lines, summed
    Money minimum;               // Consumacao.INI line 0; 0 = no minimum
    double servicePercent = 0;   // setup.INI line 1, 0 when CABMESA.TAXA is "N"
    int people = 1;              // CABMESA.CLIMESA, at least 1
    Money coverPerPerson;        // setup.INI line 2, 0 when CABMESA.COUVER is "N"
    Money deliveryFee;           // DeliveryFeeCharged(CABMESA.DELIVERY)
    Money advances;              // the tab's ANTECIPADO rows, summed
};

// The figures the window shows when it opens.
struct OpeningFigures {
    Money subtotal;   // "Total da conta": the items, raised to the minimum
    Money topUp;      // minimum − items when the minimum raised the subtotal, else 0
    Money service;    // "Vlr Serviço": the percentage of the subtotal
    Money cover;      // the cover charge: people × cover per person
    Money total;      // "Total": subtotal + service + cover + delivery − advances
};
OpeningFigures ComputeOpening(const TabCharges &charges);

// The total to pay after the cashier's changes: subtotal + delivery + cover
// + service (as typed) − discount − advances.
Money TotalToPay(Money subtotal, Money delivery, Money cover, Money service, Money discount, Money advances);

// What is still missing ("Falta") or the change due ("Troco") once `paid`
// is entered against `total`. An exact payment is "Falta" 0,00.
struct Balance {
    bool change = false;   // true: "Troco"
    Money amount;          // never negative
    QString caption() const { return change ? QStringLiteral("Troco") : QStringLiteral("Falta"); }
};
Balance Settle(Money total, Money paid);

// The total divided by the number of people (1 person when fewer), to the cent.
Money PerPerson(Money total, int people);

// The notice shown above the subtotal when a minimum consumption is set:
// "Consumacao Minima R$ 50,00 Comanda R$ 30,00  Vlr a Cobrar".
QString MinimumNotice(Money minimum, Money items);

// The ticket values a tab key gives: characters 6 to 8 "SAV" or "NAV" mark
// a ticket sale, whose number is characters 1 to 5 and whose caption is
// characters 7 to 20, both trimmed.
struct TicketValues {
    QString mode = QStringLiteral("N");   // "S" for a ticket sale
    QString number;                       // empty unless a ticket sale
    QString caption;                      // the key itself unless a ticket sale
    QString flag = QStringLiteral("S");   // "N" for "NAV"
};
TicketValues TicketFromKey(const QString &key);

// A payment form as the list shows it: CD with two digits, a blank, NOME,
// the whole cut to 19 characters.
QString PaymentFormItem(int code, const QString &name);
// The payment form code of a list item (its first two characters); false
// when they are not a whole number.
bool PaymentFormCode(const QString &item, int *code);

// The payment lines, kept in the order of their form code (lines of one code
// in the order they were entered).
class PaymentLines {
public:
    // Adds the line where its code places it; answers its row.
    int add(const PaymentLine &line);
    // Removes the row; false when there is no such row.
    bool remove(int row);
    void clear() { lines_.clear(); }
    int size() const { return int(lines_.size()); }
    bool isEmpty() const { return lines_.isEmpty(); }
    const PaymentLine &at(int row) const { return lines_.at(row); }
    const QVector<PaymentLine> &lines() const { return lines_; }
    // The sum of the amounts.
    Money paid() const;
    // True when a line with an amount other than 0 is a receivable.
    bool hasReceivable() const;

private:
    QVector<PaymentLine> lines_;
};

} // namespace closing
