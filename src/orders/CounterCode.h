#pragma once
// The counter page's rules, without the screen: what a code typed into the
// counter's code field becomes, the lines of the "CONTROLE VENDA" slip, the
// line builder of the printed position lists, and the figures of the payment
// panel.
//
//   "12"               -> product 000012 (whole numbers shorter than six
//                         characters are padded; longer ones stay as typed)
//   "/"                -> the fraction dialog
//   "/12/34/"          -> a pizza of several flavours, priced from its parts
//   "0"                -> the product finder
//   "*5"               -> product "*5", else kit "5" of the kit table
//   "2012300001500"    -> a scale label: product 000123 (characters 2 to 5)
//                         at a total of 15,00 (characters 8 to 12)
//
//     const orders::CounterCodeOutcome out = orders::ResolveCounterCode(att, Edit16->text(), promotionOn);
//     if (out.found) ... out.name, out.price, out.printer ...
#include "orders/ItemEntry.h"
#include "platform/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fb {
class Attachment;
}

namespace orders {

enum class CounterCodeForm {
    Empty,          // nothing typed
    FractionDialog, // "/" alone
    Finder,         // "0"
    ScaleLabel,     // 13 characters beginning with "2"
    Fraction,       // "/12/34/"
    Product,        // any other code ("*..." included: product first, then kit)
};

// The typed code read without the database.
struct CounterCodeParse {
    CounterCodeForm form = CounterCodeForm::Empty;
    QString code;                 // trimmed; padded to six digits when short and whole
    QString labelProduct;         // scale label: characters 2 to 5, padded when whole
    std::optional<Money> labelTotal;  // scale label: characters 8 to 12 in centavos
};
CounterCodeParse ParseCounterCode(const QString &typed);

// A whole number shorter than six characters written with six digits; any
// other text trimmed.
QString PadCounterCode(const QString &code);

// The three-line text shown for a code that matches no product.
QString CounterNotFoundMessage();
// The text shown for a kit code that matches no kit.
QString KitNotFoundMessage();

// What leaving the code field makes of a product code or scale label
// (the finder, the fraction dialog and fraction pricing are the screen's).
struct CounterCodeOutcome {
    CounterCodeForm form = CounterCodeForm::Empty;
    QString code;              // what the code field shows afterwards
    bool found = false;        // a product or kit was found and priced
    bool kit = false;          // a kit of the kit table
    QString name;              // the name as shown (30 characters)
    QString price;             // the value field ("25,00")
    QString printer;           // the kitchen printer field
    QString quantity;          // scale label: the weight ("   0,500")
    std::optional<ProductInfo> product;  // the product row read last
    QString message;           // to show under "ATENÇÃO" when not empty
};
// Reads in a read-only transaction of its own; database errors reach the
// caller as fb::Error.
CounterCodeOutcome ResolveCounterCode(fb::Attachment &att, const QString &typed, bool promotionOn);

// The customer put on a counter sale (CLIENTES).
struct CounterCustomer {
    QString name;          // NOME
    bool blocked = false;  // BLOQUEIO "S": no sale on credit
    Money capital;         // CAPITAL: the credit limit
};
// The customer of that code, or nothing; read-only.
std::optional<CounterCustomer> ReadCounterCustomer(fb::Attachment &att, int code);
// The sum of the customer's receivables still open (RECARQ without BAIXA).
Money OpenReceivables(fb::Attachment &att, int code);

// How many "CONTROLE VENDA" slips a quantity prints: rounded to the nearest
// whole number, halves up; none for 0 or less.
int ControlSlipCount(double quantity);

// The lines of one "CONTROLE VENDA" slip.
struct ControlSlip {
    QString company;       // CompanyName
    QString customer;      // the customer field, as typed
    QString when;          // "dd/mm/yyyy  -  hh:mm:ss"
    QString productName;   // as shown
    QString sizeName;      // empty unless the product has size prices
    QString complement;    // the complement text
    int feedLines = 7;     // setup.INI line 9
};
QStringList ControlSlipLines(const ControlSlip &slip);

// One line of 36 columns of the printed position lists: the name cut to
// leave room for "quantity x price = total" (total 8 wide, the quantity as
// "0.###" when it has a fraction, else "0").
QString FormataLinhaItem(const QString &name, const QString &quantity, const QString &unitPrice,
                         const QString &total);

// The panel's balance after the amounts received: what is still missing
// ("Falta") or the change ("Troco").
struct PaymentBalance {
    Money received;        // the sum of the payment lines
    bool missing = true;   // "Falta" when true, "Troco" otherwise
    Money amount;          // never negative
    QString caption() const { return missing ? QStringLiteral("Falta") : QStringLiteral("Troco"); }
};
PaymentBalance BalanceOf(Money purchase, Money received, Money discount);

} // namespace orders
