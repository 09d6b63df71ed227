/*
 * Turns a code typed at order entry into a CodeOutcome. A leading asterisk is dropped. A
 * 13-character scale label starting with 2 gives a product code and a cents total, from which a
 * quantity is worked out. The code C, an empty code, a fraction (leading slash) and the finder
 * codes are told apart before any lookup. Any other code is read from the products table into a
 * ProductInfo, using the logon's current transaction or a transaction of its own. TypedFigure and
 * RefuseFigure turn a bad figure or a non-empty message into a Refusal naming the field.
 */
#include "orders/ItemEntry.h"

#include "platform/DataSet.h"
#include "platform/NumberText.h"
#include "shell/Refusal.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

namespace orders {

namespace {

// Whole means the trimmed text parses as a 64-bit integer, so "12.5", "12a" and an empty string
// are all rejected.
bool IsWholeNumber(const QString &text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// A column the row lacks yields an empty string, and FieldByName is never called for it.
QString Text(const TQuery &q, const char *field) {
    const QString name = QLatin1String(field);
    return q.HasField(name) ? q.FieldByName(name).AsString() : QString();
}

} // namespace

QString ItemEntry::NotFoundMessage() {
    return QStringLiteral("               Produto não Localizado          \r"
                          "   se estiver usando uma composição, não esquecer\r"
                          " de colocar antes do codigo o numero * [asterisco] antes do codigo \r"
                          "               que identifica a composição do Kit");
}

QString ItemEntry::BadLabelMessage() {
    return QStringLiteral("Etiqueta da balança com valor inválido: a quantidade não foi calculada.");
}

QString ItemEntry::NoUnitPriceMessage() {
    return QStringLiteral("Produto sem preço de venda: a quantidade da etiqueta não pode ser calculada.");
}

// Only whole numbers shorter than six characters are padded; "1234567" or "ABC" come back merely
// trimmed.
QString ItemEntry::PadCode(const QString &code) {
    const QString t = code.trimmed();
    if (t.size() < 6 && IsWholeNumber(t))
        return SixDigitCode(t);
    return t;
}

// Layout: character 0 is '2', characters 1 to 6 are the product and 7 to 11 the total in cents;
// the last character is not read. For example "2001234012345" gives product 001234 and a total of
// 1234 cents.
std::optional<ScaleLabel> ItemEntry::ParseScaleLabel(const QString &code) {
    const QString t = code.trimmed();
    if (t.size() != 13 || !t.startsWith(QLatin1Char('2')))
        return std::nullopt;
    ScaleLabel label;
    const QString product = t.mid(1, 6);
    label.code = IsWholeNumber(product) ? SixDigitCode(product) : product.trimmed();
    bool ok = false;
    // A total that does not parse, or is negative, leaves total empty; Resolve reports that as a
    // bad label.
    const qint64 cents = t.mid(7, 5).toLongLong(&ok);
    if (ok && cents >= 0)
        label.total = Money::fromCents(cents);
    return label;
}

std::optional<ProductInfo> ItemEntry::ReadProduct(const QString &code) {
    return ReadProduct(Logon()->Connection(), code, Logon()->CurrentTransaction());
}

std::optional<ProductInfo> ItemEntry::ReadProduct(fb::Attachment &att, const QString &code, fb::Transaction *tra) {
    if (!CanBeProductCode(code))
        return std::nullopt;
    TQuery q(QStringLiteral("ItemEntryProduct"));
    q.SetSql(QStringLiteral("select * from produtos where codigo = ?"), {code});
    // A transaction is opened here only when the caller passes none, and the optional ends it when
    // the function returns.
    std::optional<fb::Transaction> own;
    if (!tra)
        tra = &own.emplace(att, true);
    q.Open(att, tra);
    if (q.IsEmpty())
        return std::nullopt;
    ProductInfo p;
    p.code = Text(q, "CODIGO").trimmed();
    p.name = Text(q, "NOME");
    p.printer = Text(q, "CLAS");
    // The group is read as a float and truncated to int.
    p.group = int(q.FieldByName(QStringLiteral("CLASSE")).AsFloat());
    // COMPOSICAO must equal "S" untrimmed, while BALANCA is compared after trimming.
    p.composite = Text(q, "COMPOSICAO") == QLatin1String("S");
    p.weighed = Text(q, "BALANCA").trimmed() == QLatin1String("S");
    p.valor = q.FieldByName(QStringLiteral("VALOR")).AsMoney();
    p.cubagem = q.FieldByName(QStringLiteral("CUBAGEM")).AsMoney();
    p.prices = ProductPrices::FromRow(q);
    return p;
}

bool ItemEntry::IsWeighed(const QString &code) {
    // A non-numeric code is never weighed; a numeric one is padded with SixDigitCode before it is
    // read.
    if (!IsWholeNumber(code))
        return false;
    const std::optional<ProductInfo> p = ReadProduct(SixDigitCode(code.trimmed()));
    return p && p->weighed;
}

Money ItemEntry::Price(const ProductInfo &product, bool promotionOn) {
    // CUBAGEM is used only while the promotion is on and it is non-zero; otherwise VALOR.
    if (promotionOn && product.cubagem != Money())
        return product.cubagem;
    return product.valor;
}

QString ItemEntry::PriceText(Money price) { return price.text(); }

CodeOutcome ItemEntry::Resolve(const QString &typed, bool promotionOn) {
    CodeOutcome out;
    QString code = CleanText(typed);
    // After a leading asterisk, at most 14 characters are kept.
    if (code.startsWith(QLatin1Char('*')))
        code = code.mid(1, 14).trimmed();

    // A price-embedding scale label: the product and the quantity its total buys.
    if (const std::optional<ScaleLabel> label = ParseScaleLabel(code)) {
        out.scaleLabel = true;
        code = label->code;
        const std::optional<ProductInfo> p = ReadProduct(code);
        Money unit;
        if (p) {
            unit = Price(*p, promotionOn);
            out.name = p->name.left(60);
            out.price = PriceText(unit);
            out.printer = p->printer;
        }
        // A label with a bad total stops here with its code set, whether or not the product was
        // found.
        if (!label->total) {
            out.code = code;
            out.form = CodeForm::Product;
            out.message = BadLabelMessage();
            out.stop = true;
            return out;
        }
        if (p && unit > Money()) {
            // For example, a label total of 12.34 over a unit price of 24.68 gives 0.5, formatted
            // with #0.000 at width 8.
            const double quantity = label->total->toDouble() / unit.toDouble();
            out.quantity = PadLeftNumber(QStringLiteral("#0.000"), 8, quantity);
        } else if (p) {
            out.message = NoUnitPriceMessage();
        }
    }

    code = code.trimmed();
    out.code = code;
    // C is matched before padding, so it is never treated as a product code.
    if (code == QLatin1String("C")) {
        out.form = CodeForm::KitchenCommand;
        out.code.clear();
        return out;
    }
    if (code.isEmpty()) {
        out.form = CodeForm::Empty;
        return out;
    }
    // Padding comes before the finder test, so a typed 0 is padded first; a fraction such as
    // "/12/34/" is not a whole number and passes unchanged.
    code = PadCode(code);
    out.code = code;
    if (code.startsWith(QLatin1Char('/'))) {
        out.form = CodeForm::Fraction;
        return out;
    }
    if (code == QLatin1String("000000") || code == QLatin1String("0")) {
        out.form = CodeForm::Finder;
        return out;
    }
    out.form = CodeForm::Product;
    try {
        const std::optional<ProductInfo> p = ReadProduct(code);
        if (!p) {
            // A code not found also drops the quantity a scale label may have set.
            out.message = NotFoundMessage();
            out.code.clear();
            out.name.clear();
            out.quantity.clear();
            return out;
        }
        out.found = true;
        out.product = p;
        // Composite products get their asterisk back in front of the stored code.
        out.code = p->composite ? QStringLiteral("*") + p->code : p->code;
        out.name = p->name.left(60);
        out.price = PriceText(Price(*p, promotionOn));
        out.printer = p->printer;
    } catch (const fb::Error &) {
        // Left as far as it was filled; the caller tells of the failure
        // when it needs the product.
        out.failure = std::current_exception();
    }
    return out;
}

double TypedFigure(const QString &text, const QString &refusal, const QString &field) {
    try {
        return StrToFloat(text);
    } catch (const ConversionError &e) {
        // The conversion's own message is appended to the caller's refusal text.
        throw Refusal(refusal + e.message(), field);
    }
}

void RefuseFigure(const QString &message, const QString &field) {
    // An empty message means the figure is accepted and nothing is thrown.
    if (!message.isEmpty())
        throw Refusal(message, field);
}

} // namespace orders
