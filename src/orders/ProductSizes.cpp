/*
 * Prices product sizes and multi-flavour pizzas for both item-entry pages. A fraction code is
 * split by FractionParts into four slots. KeyOf decides for each slot whether it names a kit or a
 * product, and PricePart looks it up through the shared KitMaster or produtos query.
 * CombineFractionPrices then turns the slot prices into one price. The size-list visibility flag
 * is passed by reference through every PricePart call, so a part with sizes can switch size
 * pricing on for itself and for the parts after it, while earlier parts keep VALOR.
 * UnknownFlavourRefusal and FractionItemName walk the same parts with direct fb::Read queries
 * instead of the shared datasets.
 */
#include "orders/ProductSizes.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "platform/AnsiText.h"
#include "platform/DataSet.h"
#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace orders {

namespace {

// Longest codes the tables hold; a longer text matches nothing.
constexpr int kProductCodeLength = 14;   // PRODUTOS.CODIGO
constexpr int kKitCodeLength = 10;       // KITMASTER.CODIGO

// A code that is too long for its column or is not representable in the database character set is
// never queried; it simply counts as not found.
bool Storable(const QString &code, int length) { return code.size() <= length && ansi::Representable(code); }

QString Attention() { return QStringLiteral("ATENÇÃO"); }

// Part `index` of a pizza as its pricing on `page` looks it up: a kit when
// written "*" + code among the tab page's first two parts, else a product.
struct FlavourKey {
    bool asKit = false;
    QString code;
};
// The part is padded by the six-digit rule ("12" -> "000012"), but a kit part is not: "*12" fails
// toInt, stays "*12", and becomes kit code "12", cut to at most 14 characters.
FlavourKey KeyOf(const QString &part, int index, SizePage page) {
    FlavourKey key{false, SixDigitCode(part)};
    if (page == SizePage::Tab && index < 2 && key.code.startsWith(QLatin1Char('*'))) {
        key.asKit = true;
        key.code = key.code.mid(1, 14).trimmed();
    }
    return key;
}

// Looks a kit or product part up and fills in what it finds.
void PricePart(FractionPart &part, bool asKit, bool &sizeListVisible, const QString &sizeListText,
               QStringList &messages) {
    // A kit costs its VALOT whatever size is chosen, and it never makes the size list visible.
    if (asKit) {
        part.composite = true;
        if (CanBeKitCode(part.code)) {
            RunSql(QStringLiteral("KitMaster"), QStringLiteral("select * from KitMaster where codigo = ?"),
                   QStringLiteral("open"), {part.code});
            // RunSql fills the shared KitMaster dataset, so its row stays there for whatever reads
            // that dataset next.
            const TQuery &kit = *Logon()->KitMaster;
            part.found = !kit.IsEmpty();
            if (part.found) {
                part.printer = kit.FieldByName(QStringLiteral("IMPFISCAL")).AsString();
                part.price = kit.FieldByName(QStringLiteral("VALOT")).AsMoney();
            }
        }
        if (!part.found)
            messages << QStringLiteral("|    Kit não Localizado / Codigo =") + part.code + QStringLiteral("    |");
        return;
    }
    if (CanBeProductCode(part.code)) {
        RunSql(QStringLiteral("produtos"), QStringLiteral("select * from produtos where codigo = ?"),
               QStringLiteral("open"), {part.code});
        const TQuery &product = *Logon()->Produtos;
        part.found = !product.IsEmpty();
        if (part.found) {
            part.printer = product.FieldByName(QStringLiteral("CLAS")).AsString();
            const ProductPrices prices = ProductPrices::FromRow(product);
            // Setting sizeListVisible here carries over to the later parts of the same pizza,
            // because the caller passes one flag to every call.
            part.hasSizes = HasSizes(prices);
            if (part.hasSizes)
                sizeListVisible = true;
            part.price = prices.valor;
            // The price starts at VALOR and switches to a size column only when the list text
            // begins with 1 to 5; any other text keeps VALOR.
            if (sizeListVisible) {
                if (const auto sized = SizePrice(prices, SizeNumber(sizeListText)))
                    part.price = *sized;
            }
        }
    }
    if (!part.found)
        messages << QStringLiteral("|    Codigo não Localizado / Codigo =") + part.code + QStringLiteral("    |");
}

} // namespace

bool CanBeProductCode(const QString &code) { return Storable(code, kProductCodeLength); }
bool CanBeKitCode(const QString &code) { return Storable(code, kKitCodeLength); }

QString SixDigitCode(const QString &code) {
    const QString t = code.trimmed();
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        return t;
    // The value is widened to 64 bits before qAbs, so INT_MIN does not overflow. A width of 6 only
    // pads, so "1234567" is kept whole, and "-5" gives "-000005".
    const QString digits = QStringLiteral("%1").arg(qAbs(qint64(value)), 6, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString SizeListText(int number, const QString &name) { return QString::number(number) + QLatin1Char(' ') + name; }

QStringList ReadSizeList() {
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select * from moeda order by moeda"), QStringLiteral("open"));
    QStringList items;
    const TQuery &sizes = *Logon()->Pesquisa;
    // Each row is read by index through Value and wrapped in a nameless TField to get its AsString
    // text.
    for (int r = 0; r < sizes.RecordCount(); ++r)
        items << TField(QString(), sizes.Value(r, QStringLiteral("MOEDA"))).AsString() + QLatin1Char(' ') +
                     TField(QString(), sizes.Value(r, QStringLiteral("LOCAL"))).AsString();
    return items;
}

int SizeNumber(const QString &listText) {
    if (listText.isEmpty())
        return 0;
    const QChar c = listText.at(0);
    // Only the first character counts: "3 GRANDE" gives 3, and "10 X" gives 1.
    return c >= QLatin1Char('1') && c <= QLatin1Char('5') ? c.unicode() - '0' : 0;
}

QString SizeName(const QString &listText) { return listText.mid(1).trimmed(); }

// This mapping must stay in step with SizePrice, which reads the same columns for the same
// numbers.
QString SizePriceColumn(int size) {
    switch (size) {
    case 1: return QStringLiteral("VFAMILIA");
    case 2: return QStringLiteral("VALOR");
    case 3: return QStringLiteral("VGRANDE");
    case 4: return QStringLiteral("VPEQUENA");
    case 5: return QStringLiteral("PESO");
    default: return {};
    }
}

ProductPrices ProductPrices::FromRow(const TQuery &row) {
    ProductPrices p;
    p.valor = row.FieldByName(QStringLiteral("VALOR")).AsMoney();
    p.familia = row.FieldByName(QStringLiteral("VFAMILIA")).AsMoney();
    p.grande = row.FieldByName(QStringLiteral("VGRANDE")).AsMoney();
    p.pequena = row.FieldByName(QStringLiteral("VPEQUENA")).AsMoney();
    p.peso = row.FieldByName(QStringLiteral("PESO")).AsMoney();
    return p;
}

bool HasSizes(const ProductPrices &product) {
    // Money() is zero, so a product priced only in VALOR or PESO has no sizes.
    return product.grande > Money() || product.familia > Money() || product.pequena > Money();
}

std::optional<Money> SizePrice(const ProductPrices &product, int size) {
    switch (size) {
    case 1: return product.familia;
    case 2: return product.valor;
    case 3: return product.grande;
    case 4: return product.pequena;
    case 5: return product.peso;
    default: return std::nullopt;
    }
}

// For example, the fields {"12", "", "0034", ""} give "/12/34/", and a single filled "0034" gives
// "34".
QString FractionCode(const QStringList &fieldTexts) {
    QStringList filled;
    for (const QString &text : fieldTexts) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            continue;
        double value = 0;
        filled << (TryStrToFloat(t, &value) ? FormatFloat(QStringLiteral("0"), value) : t);
    }
    if (filled.isEmpty())
        return {};
    if (filled.size() == 1)
        return filled.first();
    // Each part, the last included, is followed by "/" because FractionParts drops any part
    // without one.
    return QLatin1Char('/') + filled.join(QLatin1Char('/')) + QLatin1Char('/');
}

QString FractionName(const QStringList &names) {
    if (names.size() == 1)
        return names.first();
    // For example, "A" and "B" give "A##B##"; no name gives an empty text.
    QString out;
    for (const QString &name : names)
        out += name + QStringLiteral("##");
    return out;
}

bool IsFractionCode(const QString &code) { return code.startsWith(QLatin1Char('/')); }

QStringList FractionParts(const QString &code) {
    QString rest = code.mid(1, 20);
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        // After one missing "/", rest no longer changes, so every later part is empty as well. For
        // example, "/12/34" yields "12", "", "", "".
        const int p = rest.left(20).indexOf(QLatin1Char('/'));
        if (p < 0) {
            parts << QString();
            continue;
        }
        parts << rest.left(p);
        rest = rest.mid(p + 1, 20);
    }
    return parts;
}

// A part at or below zero is added to the sum but is not counted as priced. For example, 35,00,
// 40,01 and 0 give a sum of 7501 cents over 2 priced parts: (7501 + 1) / 2 = 3751, so the price is
// 37,51.
std::optional<Money> CombineFractionPrices(const QVector<Money> &partPrices, bool keepHighest) {
    Money highest, sum;
    std::int64_t priced = 0;
    for (const Money &price : partPrices) {
        if (price > Money()) {
            ++priced;
            highest = std::max(highest, price);
        }
        sum += price;
    }
    // When no part is priced the result is nothing, which also keeps the division below from ever
    // using zero.
    if (priced == 0)
        return std::nullopt;
    if (keepHighest)
        return highest;
    const std::int64_t c = sum.cents();
    const std::int64_t half = priced / 2;
    return Money::fromCents(c >= 0 ? (c + half) / priced : (c - half) / priced);
}

FractionPricing PriceFraction(const QString &fractionCode, SizePage page, bool sizeListVisible,
                              const QString &sizeListText, bool keepHighest) {
    FractionPricing out;
    bool visible = sizeListVisible;
    QVector<Money> prices;
    // SixDigitCode only trims a fraction code here, since "/" keeps it from reading as a number.
    const QStringList parts = FractionParts(SixDigitCode(fractionCode));
    for (int i = 0; i < parts.size(); ++i) {
        // An empty slot adds a zero price, which CombineFractionPrices does not count, and it gets
        // no FractionPart entry.
        if (parts[i].isEmpty()) {
            prices << Money();
            continue;
        }
        FractionPart part;
        const FlavourKey key = KeyOf(parts[i], i, page);
        part.code = key.code;
        PricePart(part, key.asKit, visible, sizeListText, out.messages);
        // Each part found overwrites the printer, so the last part found wins.
        if (part.found) {
            out.printerFound = true;
            out.printer = part.printer;
        }
        prices << part.price;
        out.parts << part;
    }
    out.price = CombineFractionPrices(prices, keepHighest);
    out.sizesShown = visible;
    return out;
}

QString NoPricedPartMessage() {
    return QStringLiteral("|    Nenhum sabor da pizza tem preço    |\r"
                          "|    no tamanho escolhido: valor 0,00   |");
}

// The check stops at the first unknown part and names it as it was typed, so "/12/99/" with no 99
// reports "Sabor 99" and not "000099". A part whose code cannot be stored counts as unknown
// without any query.
QString UnknownFlavourRefusal(fb::Attachment &att, const QString &fractionCode, SizePage page, fb::Transaction *tra) {
    const QStringList parts = FractionParts(SixDigitCode(fractionCode));
    int known = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QString typed = parts[i].trimmed();
        if (typed.isEmpty())
            continue;
        const FlavourKey key = KeyOf(parts[i], i, page);
        const bool storable = key.asKit ? CanBeKitCode(key.code) : CanBeProductCode(key.code);
        const bool found =
            storable && !fb::Read(att,
                                  key.asKit ? QStringLiteral("select first 1 codigo from kitmaster where codigo = ?")
                                            : QStringLiteral("select first 1 codigo from produtos where codigo = ?"),
                                  {key.code}, tra)
                             .rows.isEmpty();
        if (!found)
            return QStringLiteral("Sabor %1 não cadastrado: a pizza não foi incluída.").arg(typed);
        ++known;
    }
    // A code whose four slots are all blank is refused as a pizza with no flavour.
    if (known == 0)
        return QStringLiteral("Informe os sabores da pizza: a pizza não foi incluída.");
    return QString();
}

// Parts that are unknown or cannot be stored are skipped without a message, so the name lists only
// the flavours found; a single flavour found gives its name alone.
QString FractionItemName(fb::Attachment &att, const QString &fractionCode, SizePage page, fb::Transaction *tra) {
    const QStringList parts = FractionParts(SixDigitCode(fractionCode));
    QStringList names;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].trimmed().isEmpty())
            continue;
        const FlavourKey key = KeyOf(parts[i], i, page);
        if (!(key.asKit ? CanBeKitCode(key.code) : CanBeProductCode(key.code)))
            continue;
        const fb::Result found =
            fb::Read(att,
                     key.asKit ? QStringLiteral("select first 1 nome from kitmaster where codigo = ?")
                               : QStringLiteral("select first 1 nome from produtos where codigo = ?"),
                     {key.code}, tra);
        if (!found.rows.isEmpty() && !found.rows[0].isEmpty())
            names << found.rows[0][0].toString();
    }
    return names.isEmpty() ? QString() : FractionName(names);
}

void FollowSizeChoice(QComboBox *sizes, std::function<void()> recalculate) {
    // Passing sizes as the context ends the connection along with the combo box. A change made
    // while the list is hidden does not reprice.
    QObject::connect(sizes, &QComboBox::currentIndexChanged, sizes, [sizes, recalculate = std::move(recalculate)] {
        if (!sizes->isHidden())
            recalculate();
    });
}

void ShowSizeList(const SizeFields &fields) {
    if (fields.caption)
        fields.caption->show();
    if (fields.sizes)
        fields.sizes->show();
}

void RecalculatePrice(const SizeFields &fields, const ProductPrices *lastProduct, int optionMaskB) {
    // A plain typed number becomes six digits here and is never a fraction, so it takes the
    // lastProduct path.
    const QString code = SixDigitCode(fields.code->text());
    const QString sizeText = fields.sizes ? fields.sizes->currentText() : QString();
    if (!IsFractionCode(code)) {
        if (!lastProduct)
            return;
        // A size number outside 1 to 5 gives nothing, so the price field keeps its old text.
        if (const auto price = SizePrice(*lastProduct, SizeNumber(sizeText)))
            fields.price->setText(price->text());
        return;
    }
    FractionPricing pricing;
    // When the pricing throws, Guarded returns false and the price, printer and size list are all
    // left untouched.
    if (!msg::Guarded(fields.price, [&] {
            pricing = PriceFraction(code, fields.page, fields.sizes && !fields.sizes->isHidden(), sizeText,
                                    (optionMaskB & kKeepHighestPizzaPrice) != 0);
        }))
        return;
    for (const QString &message : pricing.messages)
        msg::Warn(message, Attention());
    // The printer field changes only when some part was found; otherwise it keeps its previous
    // text.
    if (pricing.printerFound && fields.printer)
        fields.printer->setText(pricing.printer);
    if (pricing.sizesShown)
        ShowSizeList(fields);
    // A pizza with no priced part is warned about first and then written as 0,00 through value_or.
    if (!pricing.price)
        msg::Warn(NoPricedPartMessage(), Attention());
    fields.price->setText(pricing.price.value_or(Money()).text());
}

} // namespace orders
