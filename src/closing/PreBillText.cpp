/*
 * Builds the pre-bill ticket text in two steps. ReadPreBill runs the company, tab header, item,
 * complement, customer, waiter and advance queries in the caller's transaction, reads the settings
 * files, and fills one PreBillInput. ComposePreBill turns that value into printed lines without
 * touching the database. It prints the heading, then ItemLines merges and prints the items while
 * summing them in Money. PaymentAsk then derives the closing figures through ComputeOpening, so
 * the ticket shows the top-up, service, cover and fee the payment will ask. A non-zero amount
 * tendered selects a change layout; otherwise the ticket shows discount, totals, advances and a
 * per-person share.
 */
#include "closing/PreBillText.h"
#include "platform/AnsiText.h"

#include "closing/ClosingRules.h"
#include "closing/PaymentFigures.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "platform/DataSet.h"
#include "platform/FbClient.h"

#include <algorithm>
#include <cmath>

namespace closing {

namespace {

// Rules are 37 characters, one wider than the 36 columns that CentredLine centres on.
const QString kDashes = QString(37, u'-');
const QString kEquals = QString(37, u'=');
// At most four ## marks are counted in a fraction pizza name, matching the four passes of the
// splitting loop in ItemLines.
constexpr int kPizzaParts = 4;
// Only this many closing message lines are printed, however many were read.
constexpr int kClosingMessageLines = 5;
// Count of empty strings appended after the final rule of every ticket.
constexpr int kFeedLines = 8;

// The option constants are single bits, so a non-zero AND means that one option is on.
bool Has(int mask, int bit) { return (mask & bit) != 0; }

// An amount on a value line: two decimals, decimal comma.
QString Amount(Money m) { return m.text(); }

// A number typed or stored as text; 0 when it does not read as one.
double NumberOr0(const QString &text) {
    // Stays 0 when TryStrToFloat fails, so a blank or mistyped service, cover or discount setting
    // counts as none.
    double v = 0;
    return TryStrToFloat(text.trimmed(), &v) ? v : 0;
}

// Whole quantities merge; a fraction never does.
bool WholeQuantity(double q) {
    // Compares the three-decimal text of q with that of q rounded: 2.0004 formats the same both
    // ways and counts as whole, while 1.5 formats differently from 2 and does not.
    return FormatFloat(QStringLiteral("0.000"), q) == FormatFloat(QStringLiteral("0.000"), std::round(q));
}

// The lines of the items, their running total added to *total.
void ItemLines(const PreBillInput &in, QStringList &out, Money *total) {
    // Pairs an item with the key that decides merging; the key begins with the merge flag, so an N
    // line can never match an S line.
    struct Joined {
        QString key;
        PreBillItem item;
    };
    QVector<Joined> joined;
    // Merging is off for delivery tabs whatever the option says.
    const bool merge = !in.choices.delivery && Has(in.optionMaskA, prebill::kMergeLines);
    for (const PreBillItem &item : in.items) {
        // S marks a line that may absorb later equal lines; fractional quantities, and every line
        // when merging is off, get N.
        const QString flag = merge && WholeQuantity(item.quantity) ? QStringLiteral("S") : QStringLiteral("N");
        // Code, name and two-decimal price must all match after trimming, so the same product at
        // two prices prints as two lines.
        const QString key = flag + item.code.trimmed() + u' ' + item.name.trimmed() + u' '
            + FormatFloat(QStringLiteral("0.00"), item.price.toDouble());
        // The first matching entry is kept; a later equal line only adds its quantity, and the
        // entry keeps the first line's id, name and complements.
        auto same = std::find_if(joined.begin(), joined.end(), [&](const Joined &j) { return j.key == key; });
        // An N line is pushed even when its key already exists, since its flag forbids merging.
        if (flag == QLatin1String("S") && same != joined.end())
            same->item.quantity += item.quantity;
        else
            joined.push_back({key, item});
    }
    // In the order of the line that began each one.
    std::stable_sort(joined.begin(), joined.end(),
                     [](const Joined &a, const Joined &b) { return a.item.id < b.item.id; });

    const bool withoutUnitPrice = Has(in.optionMaskB, prebill::kNoUnitPrice);
    for (const Joined &j : joined) {
        const PreBillItem &item = j.item;
        const QString code = item.code.trimmed();
        QString name;
        // Codes beginning with a slash are fraction pizzas whose name lists the flavours, each
        // ended by ##.
        if (code.startsWith(u'/')) {
            // A pizza of fractions: each flavour on its own line.
            const int marks = std::min<int>(int(item.name.count(QStringLiteral("##"))), kPizzaParts);
            if (marks == 0) {
                name = item.name;
            } else {
                // Two marks give 1/2, three 1/3, four 1/4, one none. For example, the name A##B##
                // has two marks and prints 1/2 A and 1/2 B.
                const QString prefix = marks == 2 ? QStringLiteral("1/2 ")
                    : marks == 3                  ? QStringLiteral("1/3 ")
                    : marks == 4                  ? QStringLiteral("1/4 ")
                                                  : QString();
                QString rest = item.name;
                // Each pass prints the text before the next ## and drops it with the separator.
                // Text after the last ## is not printed, and name stays empty, so the value line
                // below carries only the quantity and amounts.
                for (int part = 0; part < kPizzaParts; ++part) {
                    const qsizetype cut = rest.indexOf(QStringLiteral("##"));
                    if (cut < 0)
                        break;
                    out << prefix + rest.left(cut);
                    rest = rest.mid(cut + 2).trimmed();
                }
            }
        } else if (Has(in.optionMaskA, prebill::kProductCode) || code.startsWith(u'*')) {
            name = code + u' ' + item.name;
        } else {
            name = item.name;
        }
        // This same Money value is printed and added to the total, so the item column and the
        // Total line agree to the centavo.
        const Money lineTotal = item.price.times(item.quantity);
        // Up to three decimals with trailing zeros dropped: 2 prints with no decimals, 2.5 with
        // one.
        const QString quantity = FormatFloat(QStringLiteral("0.###"), item.quantity);
        const QString price = PadLeftNumber(QStringLiteral("####0.00"), 8, item.price.toDouble());
        const QString sum = PadLeftNumber(QStringLiteral("####0.00"), 9, lineTotal.toDouble());
        out << (withoutUnitPrice ? ReceiptItemTotalLine(name, quantity, price, sum)
                                 : ReceiptItemLine(name, quantity, price, sum));
        *total += lineTotal;
        // Complements follow their item only on delivery tabs, each with the quantity as a whole
        // number and cut to 20 upper-case characters.
        if (in.choices.delivery)
            for (const QString &complement : item.complements)
                out << QStringLiteral("  ") + FormatFloat(QStringLiteral("0"), item.quantity) + QStringLiteral("x ")
                        + ansi::Upper(complement).left(20);
    }
}

// The amount each person pays, rounded half away from zero; false for nobody.
bool PerPerson(Money total, int people, Money *share) {
    // A zero head count yields no share, so no share line is printed.
    if (people == 0)
        return false;
    const std::int64_t c = total.cents();
    // Adds the divisor with the sign of the quotient before the truncating division by twice the
    // divisor, so halves round away from zero. For example, 1000 cents for 3 people gives
    // (2000+3)/6 = 333, and 1001 cents for 2 gives (2002+2)/4 = 501.
    const std::int64_t twice = 2 * c + ((c >= 0) == (people > 0) ? people : -people);
    *share = Money::fromCents(twice / (2 * std::int64_t(people)));
    return true;
}

// What the payment window asks for the tab with the pre-bill's choices:
// the items raised to the minimum consumption, the service figured on that,
// the cover for the people (one at least), the delivery fee it charges, and
// the pre-bill's discount as an amount off the items.
struct TabAsk {
    OpeningFigures figures;
    Money fee;
    double discountPercent = 0;
    Money discount;
};

// The items enter before any discount; unchecked service or cover enter as zero percent and an
// empty cover.
TabAsk PaymentAsk(const PreBillInput &in, Money items) {
    const PreBillChoices &ch = in.choices;
    TabCharges charges;
    charges.items = items;
    charges.minimum = in.minimumConsumption;
    charges.servicePercent = ch.chargeService ? NumberOr0(in.servicePercent) : 0;
    charges.people = ch.people;
    charges.coverPerPerson = ch.chargeCover ? Money::fromDouble(NumberOr0(in.coverPerPerson)) : Money();
    // ask.fee takes what DeliveryFeeCharged returns, so the ticket prints the fee the payment
    // charges, not the raw CABMESA value.
    charges.deliveryFee = DeliveryFeeCharged(QVariant(in.deliveryFee.toDouble()));
    TabAsk ask;
    ask.figures = ComputeOpening(charges);
    ask.fee = charges.deliveryFee;
    // The discount comes from the text as typed; zero, negative or unreadable text gives no
    // discount.
    ask.discountPercent = NumberOr0(ch.discountText);
    if (ask.discountPercent > 0)
        ask.discount = items.percent(ask.discountPercent);
    return ask;
}

// The service and cover lines of the charges chosen, added to *total;
// answers whether one was printed.
bool ChargeLines(const PreBillInput &in, const TabAsk &ask, QStringList &out, Money *total) {
    // Service prints before cover. Each line prints whenever its choice is on, even with a zero
    // figure, and the result tells the caller to print a subtotal rule.
    if (in.choices.chargeService) {
        out << ReceiptValueLine(in.serviceCaption, Amount(ask.figures.service));
        *total += ask.figures.service;
    }
    if (in.choices.chargeCover) {
        out << ReceiptValueLine(in.coverCaption, Amount(ask.figures.cover));
        *total += ask.figures.cover;
    }
    return in.choices.chargeService || in.choices.chargeCover;
}

} // namespace

QString CentredLine(const QString &text, bool trimmedText) {
    const QString trimmed = text.trimmed();
    // Takes half the trimmed length, rounded up, from 18: a 10-character text gets 13 blanks, an
    // 11-character one 12, and 35 characters or more get none.
    const int pad = 18 - int((trimmed.size() + 1) / 2);
    // The pad is always measured on the trimmed text; with trimmedText false, the untrimmed text
    // follows it, leading blanks included.
    return QString(std::max(pad, 0), u' ') + (trimmedText ? trimmed : text);
}

QStringList ComposePreBill(const PreBillInput &in) {
    const PreBillChoices &ch = in.choices;
    QStringList out;
    out << QStringLiteral("      PRE \u2013 FECHAMENTO DA CONTA") << QStringLiteral("           Seja Bem Vindo")
        << CentredLine(in.companyName, false);
    if (Has(in.optionMaskA, prebill::kCompanyAddress)) {
        out << CentredLine(in.companyAddress, false)
            << CentredLine(in.companyCity + u' ' + in.companyState, false);
        if (Has(in.optionMaskA, prebill::kCnpjLine))
            out << CentredLine(QStringLiteral("CNPJ: ") + in.cnpj, true);
    }
    out << CentredLine(QStringLiteral("Telefone : ") + in.phone, true) << kDashes
        << in.tabWord + QStringLiteral(".:") + in.label;

    const QString today = DateToStr(in.now.date());
    const QString nowTime = TimeToStr(in.now.time());
    // Dine-in tabs show the waiter, the opening and the current time as closing. Delivery tabs
    // show the courier, control number, today's date with the opening time, and the customer
    // block.
    if (!ch.delivery) {
        out << QStringLiteral("Garcom....:") + in.waiterName
            << QStringLiteral("Abertura  :") + in.openedDate + QStringLiteral("   ") + in.openedTime
            << QStringLiteral("Fechamento:") + today + QStringLiteral("   ") + nowTime;
    } else {
        out << QStringLiteral("Entrega.:") + ch.courierText << QStringLiteral("Controle N.:") + ch.controlNumber
            << QStringLiteral("Data/Hora da Entrega.:") + today + u' ' + in.openedTime
            << QStringLiteral("Cliente.:") + in.customerName << u':' + in.customerAddress
            << u':' + in.customerDistrict << u':' + in.customerCity + QStringLiteral(" - ") + in.customerState
            << u':' + in.customerPhone << QStringLiteral("Referenc:") + in.customerReference
            << QStringLiteral("Observacao:");
        // Every non-blank observation is printed here, unlike the three printed after the change
        // below.
        for (const QString &obs : ch.observations)
            if (!obs.trimmed().isEmpty())
                out << obs;
    }

    const bool withCode = Has(in.optionMaskA, prebill::kProductCode);
    const bool withoutUnitPrice = Has(in.optionMaskB, prebill::kNoUnitPrice);
    out << kEquals;
    // The column heading follows the same two options that shape each item line.
    if (withoutUnitPrice)
        out << (withCode ? QStringLiteral("COD   DESCRICAO          QTD   TOTAL")
                         : QStringLiteral("DESCRICAO                QTD   TOTAL"));
    else
        out << (withCode ? QStringLiteral("COD   DESCRICAO    QTD  VALOR  TOTAL")
                         : QStringLiteral("DESCRICAO          QTD  VALOR  TOTAL"));
    out << kEquals;

    // From here on, total is the running printed figure: each step adds or subtracts exactly what
    // it prints.
    Money total;
    ItemLines(in, out, &total);
    out << kEquals << ReceiptValueLine(QStringLiteral("Total"), Amount(total));

    // The figures the payment window asks for this tab, to the centavo: the
    // ticket prints them as they are (the payment's arithmetic is the one
    // that is stored).
    const TabAsk ask = PaymentAsk(in, total);
    // A non-zero amount tendered selects the change layout, which has no discount, no Total rule
    // and no per-person share.
    if (!in.amountTendered.isZero()) {
        // A delivery whose customer said what he pays with: the change is
        // figured against what the payment will ask.
        if (!ask.figures.topUp.isZero()) {
            out << ReceiptValueLine(QStringLiteral("Consumacao"), Amount(ask.figures.topUp));
            total += ask.figures.topUp;
        }
        // The fee line is skipped only when the tab's fee is exactly one centavo; otherwise
        // ask.fee is printed, even if it is zero.
        if (in.deliveryFee != Money::fromCents(1)) {
            out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), Amount(ask.fee));
            total += ask.fee;
        }
        // The return value is not needed here, since no Total rule follows in this layout.
        ChargeLines(in, ask, out, &total);
        // Advances are subtracted before Sub-Total, so the change is figured against what is still
        // due.
        for (const PreBillAdvance &advance : in.advances) {
            out << ReceiptValueLine(advance.payer, Amount(advance.value));
            total -= advance.value;
        }
        out << ReceiptValueLine(QStringLiteral("Sub-Total"), Amount(total))
            << ReceiptValueLine(in.paymentForm, Amount(in.amountTendered))
            << ReceiptValueLine(QStringLiteral("Troco"), Amount(in.amountTendered - total));
        for (int i = 0; i < 3 && i < ch.observations.size(); ++i)
            if (!ch.observations[i].trimmed().isEmpty())
                out << ch.observations[i];
    } else {
        // The discount is an amount off the items, as the cashier types it
        // in the payment: the minimum and the service are figured on the
        // items before it.
        if (ask.discountPercent > 0) {
            // The label repeats the discount text as typed, followed by a percent sign.
            out << ReceiptValueLine(QStringLiteral("Desconto ") + ch.discountText + u'%', Amount(ask.discount));
            total -= ask.discount;
        }
        if (!ask.figures.topUp.isZero()) {
            out << ReceiptValueLine(QStringLiteral("Consumacao"), Amount(ask.figures.topUp));
            total += ask.figures.topUp;
            // An intermediate Total is printed only when a top-up was added.
            out << ReceiptValueLine(QStringLiteral("Total"), Amount(total));
        }
        bool charges = false;
        if (!ask.fee.isZero()) {
            out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), Amount(ask.fee));
            total += ask.fee;
            charges = true;
        }
        // ChargeLines is called before the OR, so its lines print even when the fee already set
        // charges.
        charges = ChargeLines(in, ask, out, &total) || charges;
        if (charges)
            out << ReceiptValueLine(QStringLiteral(" "), QStringLiteral("-------------"))
                << ReceiptValueLine(QStringLiteral("Total"), Amount(total));
        out << QString();
        for (const PreBillAdvance &advance : in.advances) {
            out << ReceiptValueLine(advance.payer, Amount(advance.value));
            total -= advance.value;
        }
        // The amount due after discount, top-up, fee, service, cover and advances.
        out << QStringLiteral(" ") << ReceiptValueLine(QStringLiteral("A Receber"), Amount(total));
        Money share;
        // The share divides the amount due after advances by the head count as typed, not by the
        // cover's minimum of one.
        if (!Has(in.optionMaskA, prebill::kNoSplitPerPerson) && PerPerson(total, ch.people, &share))
            out << QStringLiteral("Desp p/Pessoas [") + QString::number(ch.people) + QStringLiteral("] ")
                    + Amount(share);
    }

    out << kDashes;
    // Blank message lines are skipped, so fewer than five may print.
    for (int i = 0; i < kClosingMessageLines && i < in.closingMessage.size(); ++i)
        if (!in.closingMessage[i].trimmed().isEmpty())
            out << in.closingMessage[i];
    out << kDashes;
    for (int i = 0; i < kFeedLines; ++i)
        out << QString();
    return out;
}

PreBillInput ReadPreBill(fb::Attachment &att, fb::Transaction &tra, const QString &label,
                         const PreBillChoices &choices, const PreBillContext &context) {
    PreBillInput in;
    in.choices = choices;
    in.label = label;
    in.companyName = context.companyName;
    in.companyAddress = context.companyAddress;
    in.companyCity = context.companyCity;
    in.companyState = context.companyState;
    in.optionMaskA = context.optionMaskA;
    in.optionMaskB = context.optionMaskB;
    // The closing time printed is taken here, so composing the same input again repeats the same
    // moment.
    in.now = QDateTime::currentDateTime();

    // Each lambda converts through a nameless TField, so raw query values get the same typed
    // conversions as field reads.
    const auto text = [](const QVariant &v) { return TField(QString(), v).AsString(); };
    const auto money = [](const QVariant &v) { return TField(QString(), v).AsMoney(); };
    const auto whole = [](const QVariant &v) { return TField(QString(), v).AsInteger(); };

    // Only the first EMPRESA row is used; without one, the CNPJ, phone and tab word stay empty.
    const fb::Result company = att.execute(QStringLiteral("select cnpj, fax, titulo from empresa"), {}, &tra);
    if (!company.rows.isEmpty()) {
        in.cnpj = text(company.rows[0][0]);
        in.phone = text(company.rows[0][1]);
        in.tabWord = text(company.rows[0][2]);
    }

    // The subquery brings the customer's name with the header. Without a header row, tabId, waiter
    // and customer stay 0 and the later queries run with those values.
    const fb::Result head = att.execute(
        QStringLiteral("select me.*, (select first 1 cl.nome from clientes cl where cl.codigo = me.cliente) "
                       "as nomecliente from cabmesa me where me.mesa = ?"),
        {label}, &tra);
    int tabId = 0;
    qint64 waiter = 0;
    qint64 customer = 0;
    if (!head.rows.isEmpty()) {
        const QVector<QVariant> &row = head.rows[0];
        // Looks a column up by name in the me.* result; a column the table lacks reads as a null
        // variant.
        const auto at = [&](const char *name) {
            const int i = head.columnIndex(QLatin1String(name));
            return i < 0 ? QVariant() : row[i];
        };
        tabId = int(whole(at("ID")));
        waiter = whole(at("VENDEDOR"));
        customer = whole(at("CLIENTE"));
        in.openedDate = text(at("DATA"));
        in.openedTime = text(at("HORA"));
        in.deliveryFee = money(at("DELIVERY"));
        in.amountTendered = money(at("VALORDELIVERY"));
        in.paymentForm = text(at("PAGADELIVARY"));
        in.customerName = text(at("NOMECLIENTE"));
    }

    // The lines, every one read before the complements' statements.
    const fb::Result lines = att.execute(
        QStringLiteral("select id, codigo, nomep, quant, valor, vend from mesa where mesa = ? order by id"), {label},
        &tra);
    for (const QVector<QVariant> &r : lines.rows) {
        PreBillItem item;
        item.id = int(whole(r[0]));
        item.code = text(r[1]);
        item.name = text(r[2]);
        item.quantity = TField(QString(), r[3]).AsFloat();
        item.price = money(r[4]);
        const qint64 vend = whole(r[5]);
        // With no waiter on the header, the first item line with a non-zero seller supplies one.
        if (waiter == 0 && vend != 0)
            waiter = vend;
        in.items << item;
    }
    // Complements and the customer address are read only for delivery tabs, with one query per
    // item.
    if (choices.delivery) {
        for (PreBillItem &item : in.items) {
            const fb::Result complements = att.execute(
                QStringLiteral("select produto from acompmesa where codigo = ?"), {QString::number(item.id)}, &tra);
            for (const QVector<QVariant> &r : complements.rows)
                item.complements << text(r[0]);
        }
        const fb::Result who = att.execute(
            QStringLiteral("select endereco, cendereco, cidade, estado, fax, ref from clientes where codigo = ?"),
            {customer}, &tra);
        if (!who.rows.isEmpty()) {
            const QVector<QVariant> &r = who.rows[0];
            in.customerAddress = text(r[0]);
            in.customerDistrict = text(r[1]);
            in.customerCity = text(r[2]);
            in.customerState = text(r[3]);
            in.customerPhone = text(r[4]);
            in.customerReference = text(r[5]);
        }
    }

    // A waiter of 0 is still queried; no row leaves the name empty.
    const fb::Result name = att.execute(QStringLiteral("select nome from vendedor where codigo = ?"), {waiter}, &tra);
    if (!name.rows.isEmpty())
        in.waiterName = text(name.rows[0][0]);

    const fb::Result advances = att.execute(
        QStringLiteral("select cliente, valor from antecipado where idmesa = ? order by id"), {tabId}, &tra);
    for (const QVector<QVariant> &r : advances.rows)
        in.advances << PreBillAdvance{text(r[0]), money(r[1])};

    in.serviceCaption = SetupLine(setupini::ServiceCaption);
    in.servicePercent = SetupLine(setupini::ServicePercent);
    in.coverPerPerson = SetupLine(setupini::CoverPerPerson);
    in.coverCaption = SetupLine(setupini::CoverCaption);
    in.minimumConsumption = MinimumConsumption();
    // At most kPrintedLines lines of the message file are kept, and ComposePreBill prints at most
    // five of them.
    in.closingMessage = settings::ReadLines(mensagemcupomini::Path()).mid(0, mensagemcupomini::kPrintedLines);
    return in;
}

} // namespace closing
