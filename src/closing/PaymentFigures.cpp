/*
 * Money arithmetic for the tab payment window and an ordered list of payment lines, with no screen
 * or database access. ComputeOpening turns TabCharges into the opening figures; TotalToPay, Settle
 * and PerPerson follow the cashier's edits; and PaymentLines keeps the entered lines ordered by
 * form code.
 */
#include "closing/PaymentFigures.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace closing {

Money LineAmount(double quantity, Money unitPrice) { return unitPrice.times(quantity); }

// Returns no fee for a null, invalid or unparsable value, or one that AmountFits rejects, and also
// for the values 0,01 and 1,00.
Money DeliveryFeeCharged(const QVariant &delivery) {
    if (delivery.isNull() || !delivery.isValid())
        return {};
    bool ok = false;
    const double value = delivery.toDouble(&ok);
    if (!ok || !figures::AmountFits(value))
        return {};  // not a figure a fee could be
    const Money fee = Money::fromDouble(value);
    if (fee.cents() <= 0 || fee.cents() == 1 || fee.cents() == 100)
        return {};
    return fee;
}

OpeningFigures ComputeOpening(const TabCharges &c) {
    OpeningFigures f;
    f.subtotal = c.items;
    // Example: items 30,00 with a minimum of 50,00 give a subtotal of 50,00 and a topUp of 20,00.
    // The service percentage is then taken on the raised subtotal.
    if (c.minimum.cents() > 0 && c.minimum > c.items) {
        f.subtotal = c.minimum;
        f.topUp = c.minimum - c.items;
    }
    f.service = f.subtotal.percent(c.servicePercent);
    // A people count below 1 counts as 1.
    f.cover = c.coverPerPerson.times(std::max(c.people, 1));
    f.total = f.subtotal + f.service + f.cover + c.deliveryFee - c.advances;
    return f;
}

Money TotalToPay(Money subtotal, Money delivery, Money cover, Money service, Money discount, Money advances) {
    return subtotal + delivery + cover + service - discount - advances;
}

Balance Settle(Money total, Money paid) {
    const Money rest = total - paid;
    Balance b;
    // An exact payment gives change false and amount 0, so it shows as Falta 0,00.
    b.change = rest.cents() < 0;
    b.amount = b.change ? -rest : rest;
    return b;
}

Money PerPerson(Money total, int people) {
    const std::int64_t n = std::max(people, 1);
    const std::int64_t c = total.cents();
    // Rounds half away from zero in whole cents. 10,00 for 3 people gives (2000 + 3) / 6 = 333
    // cents; −0,05 for 2 people gives (−10 − 2) / 4 = −3 cents.
    const std::int64_t q = (c >= 0 ? 2 * c + n : 2 * c - n) / (2 * n);
    return Money::fromCents(q);
}

QString MinimumNotice(Money minimum, Money items) {
    return QStringLiteral("Consumacao Minima R$ ") + FormatFloat(QStringLiteral("0.00"), minimum.toDouble()) +
           QStringLiteral(" Comanda R$ ") + FormatFloat(QStringLiteral("0.00"), items.toDouble()) +
           QStringLiteral("  Vlr a Cobrar");
}

TicketValues TicketFromKey(const QString &key) {
    TicketValues t;
    t.caption = key;
    // The zero-based mid(5, 3). A key shorter than that gives a short or empty mark, and the key
    // stays the caption.
    const QString mark = key.mid(5, 3);
    if (mark == QLatin1String("SAV") || mark == QLatin1String("NAV")) {
        t.mode = QStringLiteral("S");
        t.flag = mark == QLatin1String("SAV") ? QStringLiteral("S") : QStringLiteral("N");
        t.number = key.left(5).trimmed();
        t.caption = key.mid(6, 14).trimmed();
    }
    return t;
}

QString PaymentFormItem(int code, const QString &name) {
    return (FormatFloat(QStringLiteral("00"), code) + QLatin1Char(' ') + name).left(19);
}

bool PaymentFormCode(const QString &item, int *code) {
    const QString head = item.left(2).trimmed();
    if (head.isEmpty())
        return false;
    // Signs pass this character test, and toInt then decides whether the head is a whole number.
    for (QChar ch : head)
        if (!ch.isDigit() && ch != u'-' && ch != u'+')
            return false;
    bool ok = false;
    const int value = head.toInt(&ok);
    if (ok)
        *code = value;
    return ok;
}

int PaymentLines::add(const PaymentLine &line) {
    // upper_bound places the new line after every existing line with the same code, which keeps
    // entry order within a code.
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), line.cod,
                                     [](int cod, const PaymentLine &l) { return cod < l.cod; });
    const int row = int(at - lines_.begin());
    lines_.insert(row, line);
    return row;
}

bool PaymentLines::remove(int row) {
    if (row < 0 || row >= lines_.size())
        return false;
    lines_.remove(row);
    return true;
}

Money PaymentLines::paid() const {
    Money sum;
    for (const PaymentLine &l : lines_)
        sum += l.valor;
    return sum;
}

bool PaymentLines::hasReceivable() const {
    // A zero-amount line never counts, matching the walk-in check in the counter closing.
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const PaymentLine &l) { return !l.valor.isZero() && !l.settled; });
}

} // namespace closing
