#pragma once
// The closing report of one cash period at one workstation ("MOVIMENTO DO
// CAIXA"): what was sold per product and group, the charges, what came in
// per payment form, the sales per kind, the drawer, the discounts, the
// expenses, the receivables settled and, on request, the cancellations.
//
// Two steps that know nothing of windows:
//   ClosingFigures f = GatherClosing(att, {cash, terminal, "01", true});
//   ComposeClosing(buffer, f, {ClosingKind::Complete, false});
// Gathering reads everything in one read-only snapshot transaction, so every
// figure belongs to the same moment of a busy restaurant; composing turns the
// figures into the roll printer's lines.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <cstdint>
#include <vector>

namespace cashclosing {

// One product at one unit price.
struct ProductLine {
    QString key;             // "CCCC" + code (14) + unit price in centavos
    QString code;            // the ledger row's code, or its text when it has none
    QString name;
    std::int64_t milli = 0;  // quantity in thousandths
    Money unitPrice;
    int group = 0;
    double quantity() const { return double(milli) / 1000.0; }
    // Unit price times quantity, rounded to the centavo.
    Money lineTotal() const;
};

struct PaymentFormTotal {
    QString name;
    int code = 0;  // FORMAPAGA.CD; 1 is cash
    Money total;
};

struct SalesOfKind {
    std::int64_t count = 0;
    Money amount;
};

struct DiscountLine {
    std::int64_t sale = 0;
    Money amount;
};

struct ExpenseLine {
    QString text;
    Money amount;
};

struct SettledLine {
    QString customer;
    QDate issued;
    Money amount;  // VALOR3 when not 0, else VALOR; plus JUROS
};

struct CancellationLine {
    QString operatorName;
    QString action;
};

struct ClosingRequest {
    int cashNumber = 0;
    int terminal = 0;
    QString terminalText;  // as printed on the header ("01")
    bool cancellations = false;
};

struct ClosingFigures {
    int cashNumber = 0;
    QString terminalText;
    QString cashDate;  // "dd/mm/yy"; empty when unknown
    Money openingFund;
    QString operatorName;

    Money expenseTotal;
    Money withdrawalTotal;
    Money reinforcementTotal;
    std::vector<PaymentFormTotal> forms;  // in the order the forms were registered
    std::vector<ProductLine> products;    // ascending group, first met first within a group
    QMap<int, QString> groupNames;        // TIPOS names of the groups sold
    Money deliveryFees;                   // every workstation
    Money serviceCharge;
    Money coverCharge;
    SalesOfKind tabSales;  // gross: the charges are taken off when shown
    SalesOfKind counterSales;
    SalesOfKind deliverySales;
    std::vector<DiscountLine> discounts;
    std::vector<ExpenseLine> expenses;
    std::vector<SettledLine> settled;              // every workstation
    std::vector<CancellationLine> cancellations;   // every workstation, when asked for

    // Derived figures, each the sum of what the report prints.
    Money productTotal() const;
    Money chargesTotal() const;
    Money grandTotal() const;
    Money cashTotal() const;
    Money receivedTotal() const;
    Money tabSalesShown() const;
    std::int64_t salesCount() const;
    Money salesShown() const;
    Money drawerTotal() const;
    Money discountTotal() const;
    Money settledTotal() const;
};

// A closing report refused: nothing is composed; message() names the field.
class ClosingRefused : public Refusal {
public:
    explicit ClosingRefused(const QString &message) : Refusal(message, QStringLiteral("Edit1")) {}
};

// "Número do caixa inválido: nenhum caixa tem o número <n>."
QString NoSuchPeriodText(int cashNumber);

// Reads the figures. Throws ClosingRefused for a cash period other than 0
// that no row of the tables read carries (CONTDATA, CONTCAIXA and the
// period's movement), fb::Error on a database failure, MoneyOverflow on a
// figure beyond the money range.
ClosingFigures GatherClosing(fb::Attachment &att, const ClosingRequest &request);

// The group a sale line's code counts under: the first flavour of a fraction
// code ("/12/34" -> "000012", "/ABC/1" -> "ABC"), else the code itself.
QString GroupCode(const QString &code);

enum class ClosingKind { Summary, Complete };

struct ClosingLayout {
    ClosingKind kind = ClosingKind::Summary;
    bool codeAndUnitPrice = false;  // "Incluir Cod/Vlr Unitário (2 lin p/prod)"
    bool cancellations = false;     // "Incaluir listagem Cancelamento"
};

// Appends the report's lines; the first begins with the pitch prefix.
void ComposeClosing(TicketBuffer &text, const ClosingFigures &f, const ClosingLayout &layout,
                    const QString &pitchPrefix);

} // namespace cashclosing
