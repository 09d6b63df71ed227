#pragma once
// The product-code field of the tab page, as rules without the screen: what
// a code typed into the field becomes when the field is left.
//
//   "12"               -> product 000012 (codes shorter than six digits are
//                         padded), its name, price and kitchen printer
//   "*12"              -> the same lookup; a composite product shows as "*000012"
//   "0", "000000"      -> the product finder
//   "/12/34/"          -> a pizza of several flavours, priced from its parts
//   "2000123012504"    -> a scale label: product 000123 at a total of 12,50,
//                         the quantity being the total over the unit price
//   "C"                -> the kitchen print of the pending lines
//
// Price rule: with the promotion on, a product whose CUBAGEM is not 0 sells
// at CUBAGEM; otherwise at VALOR.
//
//     const orders::CodeOutcome out = orders::ItemEntry::Resolve(Edit3->text(), PromotionOn());
//     if (out.form == orders::CodeForm::Product && out.found) ...
#include "orders/ProductSizes.h"
#include "platform/Money.h"

#include <QString>
#include <exception>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace orders {

// One PRODUTOS row as the code field reads it.
struct ProductInfo {
    QString code;           // CODIGO, trimmed
    QString name;           // NOME
    QString printer;        // CLAS: kitchen printer "0" to "5"
    int group = 0;          // CLASSE
    bool composite = false; // COMPOSICAO "S"
    bool weighed = false;   // BALANCA "S": sold by weight
    Money valor;            // VALOR
    Money cubagem;          // CUBAGEM, the promotion price
    ProductPrices prices;   // the size columns
};

// What leaving the code field makes of the code.
enum class CodeForm {
    Empty,          // nothing typed
    KitchenCommand, // "C"
    Finder,         // "0": the product finder
    Fraction,       // "/..../": priced from its parts
    Product,        // any other code, looked up
};

struct CodeOutcome {
    CodeForm form = CodeForm::Empty;
    QString code;            // what the code field shows afterwards
    bool found = false;      // a product row was found
    std::optional<ProductInfo> product;
    QString name;            // the product name as shown (60 characters)
    QString price;           // "0,00" by the price rule; empty when not set
    QString printer;         // the kitchen printer; empty when not set
    QString quantity;        // from a scale label; empty when not set
    bool scaleLabel = false; // the code was a scale label
    bool stop = false;       // the entry stops (unreadable label)
    QString message;         // to show with the title "ATENÇÃO"
    // The database failure of the final lookup; the outcome is left as far
    // as it was filled, not found.
    std::exception_ptr failure;
};

// A price-embedding scale label: 13 characters beginning with "2";
// characters 2 to 7 the product code, 8 to 12 the total in centavos.
struct ScaleLabel {
    QString code;            // padded to six digits when a whole number
    std::optional<Money> total;  // nothing when the value part is not a number
};

class ItemEntry {
public:
    // The message shown for a code that matches no product.
    static QString NotFoundMessage();
    // The message shown for a label whose value cannot be read.
    static QString BadLabelMessage();
    // The message shown for a label whose product has no price.
    static QString NoUnitPriceMessage();

    // A whole number shorter than six characters written with six digits;
    // any other text trimmed.
    static QString PadCode(const QString &code);
    // The scale label in a trimmed code, or nothing.
    static std::optional<ScaleLabel> ParseScaleLabel(const QString &code);

    // The product of that code (exact match), or nothing; nothing at once
    // for a code no product can have (CanBeProductCode). Database errors
    // reach the caller as fb::Error. Inside `tra` when given, else in a
    // read-only transaction of its own.
    static std::optional<ProductInfo> ReadProduct(fb::Attachment &att, const QString &code,
                                                  fb::Transaction *tra = nullptr);
    // The same on the data module's connection, inside its current transaction.
    static std::optional<ProductInfo> ReadProduct(const QString &code);
    // True when the code is a whole number whose product (six digits) is
    // sold by weight. Database errors reach the caller.
    static bool IsWeighed(const QString &code);

    // The unit price by the price rule.
    static Money Price(const ProductInfo &product, bool promotionOn);
    // A price as the price field writes it ("25,00").
    static QString PriceText(Money price);

    // What leaving the code field makes of the typed code, the finder and
    // the fraction dialog left to the caller. Database errors while reading a
    // scale label reach the caller; those of the final lookup leave the
    // outcome as far as it was filled, the failure kept in it.
    static CodeOutcome Resolve(const QString &typed, bool promotionOn);
};

// A quantity or price typed on an item-entry page, read before anything is
// written. Text that is no number throws Refusal: `refusal` followed by why
// (" Quantidade inválida: ..."), naming `field`, the control that gets the
// cursor.
double TypedFigure(const QString &text, const QString &refusal, const QString &field);
// Throws Refusal(message, field) when a figure check (figures::QuantityRefusal,
// figures::PriceRefusal) gave a message.
void RefuseFigure(const QString &message, const QString &field);

} // namespace orders
