#pragma once
// The sizes a product is sold in and the pizzas of several flavours, as both
// item-entry pages (the tab page and the counter page) use them.
//
// Sizes: the five rows of MOEDA name the sizes 1 to 5; the size lists show
// "MOEDA LOCAL" ("3 GRANDE"), and only the first character of the chosen
// text is the size number. Each size reads its own price column of PRODUTOS:
// 1 VFAMILIA, 2 VALOR, 3 VGRANDE, 4 VPEQUENA, 5 PESO. A product "has sizes"
// when VGRANDE, VFAMILIA or VPEQUENA is above 0.
//
// Fractions: a pizza of two to four flavours is written as the fraction code
// "/12/34/" (each code without leading zeros and followed by "/") and named
// "CALABRESA##MUSSARELA##". Its price is the mean of the parts that have a
// price, or the highest part when the option " Pizza (meio a meio) manter o
// valor maior" (OptionMaskB bit 64) is set. A pizza none of whose parts has
// a price costs 0,00 and says so; it never divides by zero.
//
//     orders::SizeFields tab{Edit3, Edit5, Edit6, ComboBox1, Label27, orders::SizePage::Tab};
//     orders::RecalculatePrice(tab, lastProductRead ? &*lastProductRead : nullptr, OptionMaskB);
#include "platform/Money.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class TQuery;
namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace orders {

// OptionMaskB: a pizza of several flavours costs as much as its dearest part.
constexpr int kKeepHighestPizzaPrice = 64;

// ---- codes --------------------------------------------------------------------

// The code as the code fields write it: a whole number as six digits
// ("123" -> "000123", "-5" -> "-000005"), any other text trimmed.
QString SixDigitCode(const QString &code);

// True when a product, or a kit, could have the code: no longer than
// PRODUTOS.CODIGO (14) or KITMASTER.CODIGO (10) and written in the database's
// character set. Any other code names none, and is never looked up: a code
// typed longer than its column is not found, in the window's own words.
bool CanBeProductCode(const QString &code);
bool CanBeKitCode(const QString &code);

// ---- sizes --------------------------------------------------------------------

// The text of a size list item: "MOEDA LOCAL".
QString SizeListText(int number, const QString &name);
// The size lists' items, one per MOEDA row in MOEDA order (shared query
// "pesquisa"). Database errors reach the caller as fb::Error.
QStringList ReadSizeList();
// The size number (1 to 5) of a list text, from its first character; 0 for
// any other first character and for an empty text.
int SizeNumber(const QString &listText);
// The size name of a list text: the text after its first character, trimmed.
QString SizeName(const QString &listText);
// The PRODUTOS column a size reads ("VFAMILIA", "VALOR", "VGRANDE",
// "VPEQUENA", "PESO"); empty for any other number.
QString SizePriceColumn(int size);

// The prices of a product row that sizes read.
struct ProductPrices {
    Money valor;     // VALOR, size 2 and the base price
    Money familia;   // VFAMILIA, size 1
    Money grande;    // VGRANDE, size 3
    Money pequena;   // VPEQUENA, size 4
    Money peso;      // PESO, size 5
    // The current row of a dataset read with "select * from produtos ...".
    static ProductPrices FromRow(const TQuery &row);
};

// True when the product is sold in sizes (VGRANDE, VFAMILIA or VPEQUENA
// above 0; VALOR and PESO are not looked at).
bool HasSizes(const ProductPrices &product);
// The product's price at a size; nothing for a number other than 1 to 5.
std::optional<Money> SizePrice(const ProductPrices &product, int size);

// ---- fractions ----------------------------------------------------------------

// The code of a pizza from the texts of the fraction dialog's four code
// fields. The filled fields are taken in order, whichever they are (fields
// 1 and 3 filled give "/12/34/", not "/12//"), each written without leading
// zeros when it is a number ("0034" -> "34") and trimmed otherwise. One
// filled field gives its text alone; none gives an empty text.
QString FractionCode(const QStringList &fieldTexts);
// The name of a pizza from the names of its filled parts, in order: one
// name alone, two to four names each followed by "##".
QString FractionName(const QStringList &names);
// True when the code is a fraction code (it begins with "/").
bool IsFractionCode(const QString &code);
// The four parts of a fraction code, empty where there is none: the text
// after the leading "/" is cut at each "/" within its next 20 characters.
// A part not followed by "/" is lost ("/12/34" gives "12" only).
QStringList FractionParts(const QString &code);

// The price of a pizza from the prices of its parts (a part without price
// counts 0): the highest when keepHighest, else the sum over the number of
// parts above 0, rounded half away from zero to the cent. Nothing when no
// part is above 0.
std::optional<Money> CombineFractionPrices(const QVector<Money> &partPrices, bool keepHighest);

// Which page prices: only the tab page reads parts 1 and 2 written "*" + code
// as composite products (KITMASTER).
enum class SizePage { Tab, Counter };

struct FractionPart {
    QString code;         // as looked up (six-digit rule; a kit code without "*")
    bool composite = false;
    bool found = false;
    bool hasSizes = false;
    QString printer;      // CLAS of a product, IMPFISCAL of a kit
    Money price;
};

struct FractionPricing {
    QVector<FractionPart> parts;  // the non-empty parts, in order
    std::optional<Money> price;   // nothing when no part has a price
    bool printerFound = false;    // some part was found
    QString printer;              // the printer of the last part found
    bool sizesShown = false;      // the size list is visible after pricing
    QStringList messages;         // to show, in order, with the title "ATENÇÃO"
};

// Prices a fraction code on a page. `sizeListVisible` and `sizeListText`
// are the page's size list: a product part with sizes makes the list
// visible, and while it is visible each product part takes the chosen
// size's column in place of VALOR (a kit part always costs VALOT). A part
// that matches nothing adds its message and counts 0. Database errors reach
// the caller as fb::Error.
FractionPricing PriceFraction(const QString &fractionCode, SizePage page, bool sizeListVisible,
                              const QString &sizeListText, bool keepHighest);

// The message shown when no part of a pizza has a price.
QString NoPricedPartMessage();

// Why a pizza cannot be an item: a flavour its pricing on `page` does not
// find (a product; on the tab page parts 1 and 2 written "*" + code name a
// kit) or no flavour at all. Empty when every flavour is known. Reads inside
// `tra` when given, else in a read-only transaction of its own; database
// errors reach the caller as fb::Error. Every road that stores a pizza asks
// it, so a pizza of unknown flavours is never added at 0,00.
QString UnknownFlavourRefusal(fb::Attachment &att, const QString &fractionCode, SizePage page,
                              fb::Transaction *tra = nullptr);

// The name of a pizza typed as its fraction code (not chosen in the fraction
// dialog): the names of its flavours found on `page` (a product's NOME; on
// the tab page parts 1 and 2 written "*" + code, a kit's), in order, as the
// dialog names them (FractionName). Reads inside `tra` when given, else in a
// read-only transaction of its own; database errors reach the caller as
// fb::Error.
QString FractionItemName(fb::Attachment &att, const QString &fractionCode, SizePage page,
                         fb::Transaction *tra = nullptr);

// ---- the pages ----------------------------------------------------------------

// The fields of an item-entry page that sizes and fractions use.
struct SizeFields {
    QLineEdit *code = nullptr;      // Edit3 / Edit16
    QLineEdit *price = nullptr;     // Edit5 / Edit18
    QLineEdit *printer = nullptr;   // Edit6 / Edit26
    QComboBox *sizes = nullptr;     // ComboBox1 / ComboBox3
    QLabel *caption = nullptr;      // Label27 / Label52 ("Pizza")
    SizePage page = SizePage::Tab;
};

// Keeps a page's price on the size its list shows. Every change of the
// chosen size while the list is shown - arrows, a letter, a click in the
// open list, or the page setting it - runs `recalculate`, the page's own
// price recalculation, at once: whatever key or click confirms the item next
// finds the price of the size shown. A page that shows its list calls its
// recalculation once more, since the list may open on a size already chosen.
void FollowSizeChoice(QComboBox *sizes, std::function<void()> recalculate);

// Shows the page's "Pizza" caption and size list.
void ShowSizeList(const SizeFields &fields);

// The price recalculation of a page (the tab page's size choice and fraction
// pricing, the counter page's): a fraction code is priced from its parts
// (messages shown with msg::Warn, the printer field set to the last part found,
// the size list shown for a part with sizes); any other code sets the price
// field to the chosen size's column of `lastProduct`, the product row the
// page's code handling read last. No product, or a list text that names no
// size, leaves the price as it was. A pizza without any priced part gets
// 0,00 and a message. A database error is shown and leaves the price as it
// was. Prices are written "0.00" with a comma ("35,00").
void RecalculatePrice(const SizeFields &fields, const ProductPrices *lastProduct, int optionMaskB);

} // namespace orders
