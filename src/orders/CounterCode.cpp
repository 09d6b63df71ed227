/*
 * Reads what the cashier types into the counter's code field and turns it into a product, a kit or
 * a scale-label weight, and also builds the counter's printed lines and payment figures.
 * ParseCounterCode sorts the typed text into a form without the database. ResolveCounterCode then
 * looks up only the Product and ScaleLabel forms, inside one read-only transaction, and fills a
 * CounterCodeOutcome the screen copies into its fields. The other functions are independent
 * helpers: two customer reads, the slip count and slip lines, the 36-column list line, and the
 * Falta/Troco balance.
 */
#include "orders/CounterCode.h"
#include "platform/AnsiText.h"

#include "orders/ProductSizes.h"
#include "platform/NumberText.h"
#include "shell/UnitBiblioteca.h"
#include "platform/DataSet.h"
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include <cmath>

namespace orders {

namespace {

constexpr int kNameLength = 30;      // the name label of the counter page
constexpr int kScaleLabelLength = 13;

// True when the trimmed text parses as a 64-bit integer: "12" and " 12 " are whole, "12a" and ""
// are not.
bool IsWhole(const QString &text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// Only short whole numbers are padded, so "12" becomes "000012" through SixDigitCode, while
// "1234567" and "*5" come back only trimmed.
QString PadCounterCode(const QString &code) {
    const QString trimmed = code.trimmed();
    if (trimmed.size() < 6 && IsWhole(trimmed))
        return SixDigitCode(trimmed);
    return trimmed;
}

CounterCodeParse ParseCounterCode(const QString &typed) {
    CounterCodeParse out;
    const QString code = typed.trimmed();
    // "/" alone is tested before the empty and "0" cases and before padding, because it also
    // begins with '/' and would otherwise be taken as a fraction code.
    if (code == QLatin1String("/")) {
        out.form = CounterCodeForm::FractionDialog;
        out.code = code;
        return out;
    }
    if (code.isEmpty())
        return out;
    // "0" must be caught here: once it reaches PadCounterCode it is a short whole number and would
    // turn into a product code.
    if (code == QLatin1String("0")) {
        out.form = CounterCodeForm::Finder;
        out.code = code;
        return out;
    }
    // The scale-label test below uses the unpadded text, which is safe because a 13-character code
    // is never padded.
    out.code = PadCounterCode(code);
    // For "2000450012345", characters 1–4 "0004" give product "000004", and characters 7–11
    // "01234" give 1234 centavos, that is 12,34.
    if (code.size() == kScaleLabelLength && code.startsWith(QLatin1Char('2'))) {
        out.form = CounterCodeForm::ScaleLabel;
        out.labelProduct = PadCounterCode(code.mid(1, 4));
        bool ok = false;
        const qint64 cents = code.mid(7, 5).toLongLong(&ok);
        // Text that is not a number, or a negative number, leaves labelTotal empty, and
        // ResolveCounterCode then reports the bad-label message.
        if (ok && cents >= 0)
            out.labelTotal = Money::fromCents(cents);
        return out;
    }
    // "*5" stays a Product here; the kit table is tried only later, after the product lookup finds
    // nothing.
    out.form = code.startsWith(QLatin1Char('/')) ? CounterCodeForm::Fraction : CounterCodeForm::Product;
    return out;
}

QString CounterNotFoundMessage() {
    return QStringList{QStringLiteral("               Produto não Localizado          "),
                       QStringLiteral("   se estiver usando uma composição, não esquecer"),
                       QStringLiteral(" de colocar antes do codigo o numero 0 [Zero] antes do codigo "),
                       QStringLiteral("               que identifica a composição do Kit")}
        .join(QLatin1Char('\r'));
}

QString KitNotFoundMessage() { return QStringLiteral("      Prato não Localizado        "); }

CounterCodeOutcome ResolveCounterCode(fb::Attachment &att, const QString &typed, bool promotionOn) {
    const CounterCodeParse parsed = ParseCounterCode(typed);
    CounterCodeOutcome out;
    out.form = parsed.form;
    out.code = parsed.code;
    // The finder, the fraction dialog, fractions and empty input come back with just their form
    // and code, and no transaction is opened.
    if (parsed.form != CounterCodeForm::Product && parsed.form != CounterCodeForm::ScaleLabel)
        return out;
    fb::Transaction tra(att, true);

    // Replaces the code with the product's stored code, cuts the name to 30 characters, and prices
    // it with or without the promotion.
    const auto takeProduct = [&](const ProductInfo &p) {
        out.product = p;
        out.code = p.code;
        out.name = p.name.left(kNameLength);
        out.price = ItemEntry::PriceText(ItemEntry::Price(p, promotionOn));
        out.printer = p.printer;
    };

    if (parsed.form == CounterCodeForm::ScaleLabel) {
        const std::optional<ProductInfo> p = ItemEntry::ReadProduct(att, parsed.labelProduct, &tra);
        // The field shows the label's product code even when no product has it.
        out.code = parsed.labelProduct;
        if (!p) {
            out.message = CounterNotFoundMessage();
            return out;
        }
        // The product's fields are filled before the total and the unit price are checked, so a
        // label refused below still shows the name and price, but found stays false.
        takeProduct(*p);
        const Money unit = ItemEntry::Price(*p, promotionOn);
        if (!parsed.labelTotal) {
            out.message = ItemEntry::BadLabelMessage();
            return out;
        }
        if (unit <= Money()) {
            out.message = ItemEntry::NoUnitPriceMessage();
            return out;
        }
        // The weight is the label total divided by the unit price: 12,34 at 24,68 gives 0.500,
        // written with three decimals and padded to 8 characters.
        out.quantity = PadLeftNumber(QStringLiteral("#0.000"), 8, parsed.labelTotal->toDouble() / unit.toDouble());
        out.found = true;
        return out;
    }

    if (const std::optional<ProductInfo> p = ItemEntry::ReadProduct(att, parsed.code, &tra)) {
        takeProduct(*p);
        out.found = true;
        return out;
    }
    if (parsed.code.startsWith(QLatin1Char('*')) && parsed.code.size() > 1) {
        // Up to 20 characters after '*', trimmed; a code CanBeKitCode rejects gets the kit message
        // without any query being run.
        const QString kitCode = parsed.code.mid(1, 20).trimmed();
        if (!CanBeKitCode(kitCode)) {
            out.message = KitNotFoundMessage();
            return out;
        }
        TQuery kit(QStringLiteral("CounterKit"));
        kit.SetSql(QStringLiteral("select * from KitMaster where codigo = ?"), {kitCode});
        kit.Open(att, &tra);
        if (kit.IsEmpty()) {
            out.message = KitNotFoundMessage();
            return out;
        }
        out.kit = true;
        out.found = true;
        // The code shown gets the '*' back in front of the kit's own stored code.
        out.code = QLatin1Char('*') + kit.FieldByName(QStringLiteral("CODIGO")).AsString().trimmed();
        out.name = kit.FieldByName(QStringLiteral("NOME")).AsString().left(kNameLength);
        out.price = kit.FieldByName(QStringLiteral("VALOT")).AsMoney().text();
        QString printer = kit.FieldByName(QStringLiteral("IMPFISCAL")).AsString().trimmed();
        // The printer is compared as text, so "" or "9" falls outside "0" to "4" and becomes "0".
        if (printer < QLatin1String("0") || printer > QLatin1String("4"))
            printer = QStringLiteral("0");
        out.printer = printer;
        return out;
    }
    out.message = CounterNotFoundMessage();
    return out;
}

std::optional<CounterCustomer> ReadCounterCustomer(fb::Attachment &att, int code) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select nome, bloqueio, capital from clientes where codigo = ?"), {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    CounterCustomer c;
    c.name = row.text(0);
    // Only a trimmed BLOQUEIO of exactly "S" blocks the customer; any other value, or a blank,
    // leaves the customer unblocked.
    c.blocked = row.text(1).trimmed() == QLatin1String("S");
    c.capital = row.money(2);
    return c;
}

Money OpenReceivables(fb::Attachment &att, int code) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select sum(valor) from recarq where codigo = ? and baixa is null"), {code});
    // A result with no row counts as zero.
    return r.rows.isEmpty() ? Money() : fb::FirstRow(r).money(0);
}

int ControlSlipCount(double quantity) {
    if (!std::isfinite(quantity))
        return 0;
    // Rounds halves up: 2.5 gives 3, 0.4 gives 0, and a NaN or an infinite value gives 0; the
    // count is capped at 1000 slips.
    const double n = std::floor(quantity + 0.5);
    return n <= 0 ? 0 : int(std::min(n, 1000.0));
}

QStringList ControlSlipLines(const ControlSlip &slip) {
    const QString rule = QString(36, QLatin1Char('='));
    QStringList lines{QStringLiteral("CONTROLE VENDA"), slip.company, slip.when};
    // The customer line appears only when the customer field is not blank, and is written in upper
    // case.
    if (!slip.customer.trimmed().isEmpty())
        lines << ansi::Upper(slip.customer);
    lines << rule << QStringLiteral("Quant  Descricao          ").toUpper() << rule;
    if (slip.sizeName.isEmpty())
        lines << slip.productName;
    else
        lines << QStringLiteral("1    ") + slip.sizeName.left(15) + QLatin1Char(' ') + slip.productName;
    QString rest = slip.complement.trimmed();
    // The complement is wrapped into pieces of up to 35 characters, and each remainder is trimmed
    // before the next piece is cut.
    while (!rest.isEmpty()) {
        lines << rest.left(35);
        rest = rest.mid(35).trimmed();
    }
    for (int i = 0; i < slip.feedLines; ++i)
        lines << QString();
    return lines;
}

QString FormataLinhaItem(const QString &name, const QString &quantity, const QString &unitPrice,
                         const QString &total) {
    QString q = quantity.trimmed();
    double value = 0;
    if (TryStrToFloat(q, &value))
        q = FormatFloat(value == std::trunc(value) ? QStringLiteral("0") : QStringLiteral("0.###"), value);
    const QString tail = q + QLatin1Char('x') + unitPrice.trimmed() + QLatin1Char('=') +
                         total.trimmed().rightJustified(8, QLatin1Char(' '));
    const int room = qMax(0, 34 - int(tail.size()));
    return name.trimmed().leftJustified(34, QLatin1Char(' ')).left(room) + QStringLiteral("  ") + tail;
}

PaymentBalance BalanceOf(Money purchase, Money received, Money discount) {
    PaymentBalance b;
    b.received = received;
    const Money e = purchase - received - discount;
    // A difference of exactly zero counts as missing, so the panel shows "Falta" 0,00. Purchase 50
    // with 40 received and 5 of discount leaves 5 missing; with 60 received it gives 15 of change.
    b.missing = e >= Money();
    b.amount = b.missing ? e : -e;
    return b;
}

} // namespace orders
