#pragma once
// Two reports over the payment lines (RECARQ) of the sales:
// - the closing by payment type: the sales of one cash period paid with one
//   payment form, each with its items;
// - the takings by period: the payment lines of a range of cash periods
//   summed per payment form, cash period and issue date.
// Each is gathered in one read-only snapshot transaction and composed from the plain
// figures, so tests call both without a window.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/TicketBuffer.h"

#include <QMap>
#include <QString>
#include <cstdint>
#include <vector>

namespace payreports {

// --- closing by payment type ---

struct SoldItem {
    QString name;     // the product's name; empty when the code is no product
    double quantity = 0;
    Money unitPrice;
};

struct SaleOfForm {
    std::int64_t sale = 0;
    QString cashDate;  // "dd/mm/yy"; empty when the cash period has no date
    Money sum;         // all the sale's payment lines
    std::vector<SoldItem> items;
    Money itemsTotal() const;  // each item rounded to the centavo
};

// The sales of the cash period whose first payment line (the line written
// first) begins with `formCode` (two characters, "01"), in sale number
// order; a sale paid with several forms counts whole under the form of its
// first line. Sales whose lines sum to 0 are left out.
std::vector<SaleOfForm> SalesOfForm(fb::Attachment &att, int cashNumber, const QString &formCode);

// formText is the chosen entry of the payment form list ("01 DINHEIRO").
void ComposeSalesOfForm(TicketBuffer &text, const QString &cashText, const QString &formText,
                        const std::vector<SaleOfForm> &sales);

// What the legacy printer selector of setup.INI line 15 does with a text.
enum class SelectorRoad { Preview, Printer, Port, Nothing };
SelectorRoad RoadOf(const QString &printerCode);

// --- takings by period ---

struct TakingsRow {
    int cash = 0;
    QString code;      // the first two characters of the payment line's number
    QString cashDate;  // "dd/mm/yy"; "  /  /  " when the cash period has no date
    Money received;
};

struct Takings {
    std::vector<TakingsRow> rows;  // by code, then cash period
    QMap<int, QString> formNames;  // FORMAPAGA.CD -> NOME
    // "01 DINHEIRO", or "99 Não Localizado" for a code no form has.
    QString label(const QString &code) const;
};

// formCode empty (or "00") for every form.
Takings GatherTakings(fb::Attachment &att, int fromCash, int toCash, const QString &formCode);
void ComposeTakings(TicketBuffer &text, const QString &fromText, const QString &toText, const Takings &t);

} // namespace payreports
