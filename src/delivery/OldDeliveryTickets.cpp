/*
 * Reads an older delivery order with everything its tickets need, then composes and sends the
 * kitchen, delivery and closing tickets. ReadOldTicketData collects the DELIPED header, the MESA
 * items with their ACOMPMESA complements, the customer, courier, fee, payment form names and
 * company data into one OldTicketData, optionally inside a caller's transaction. The Compose
 * functions turn that data into short text lines. The Print and Send functions put the lines in a
 * TicketBuffer and route it with the routine's own message display turned off, answering the
 * outcome. The kitchen and delivery prints set the order status afterwards.
 */
#include "delivery/OldDeliveryTickets.h"
#include "platform/AnsiText.h"

#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/HeaderLock.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "platform/LineFile.h"
#include "platform/Rows.h"

#include <cmath>

namespace delivery {

namespace {

// kRule separates sections; kDouble frames the item column headings and closes the item list.
const QString kRule = QStringLiteral("-------------------------------------");
const QString kDouble = QStringLiteral("=====================================");

QString Str(const QVariant &v) { return fb::TextOf(v).trimmed(); }
using fb::MoneyOf;

// Has the same form as the MESA and COZINHA2 label the settlement uses: "D" followed by the order
// number.
QString Label(int orderId) { return QStringLiteral("D") + QString::number(orderId); }

// Formats the amount with the mask and pads it on the left to the given width.
QString Amount(const QString &mask, int width, Money m) { return PadLeftNumber(mask, width, m.toDouble()); }

// The observation word-wrapped as the narrow memo does: lines of at most 37
// characters, broken at blanks, a longer word cut.
QStringList Wrap(const QString &text) {
    // The loop below traces as follows: a 40-character word becomes a 37-character line, and its
    // last 3 characters start the next line. Words are then joined with one blank while they fit.
    // An empty text gives no lines.
    constexpr int kWidth = 37;
    QStringList out;
    QString line;
    for (QString word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        while (word.size() > kWidth) {
            // Any line being built is flushed before a cut piece, so the cut pieces stand on lines
            // of their own.
            if (!line.isEmpty())
                out << line, line.clear();
            out << word.left(kWidth);
            word = word.mid(kWidth);
        }
        if (line.isEmpty())
            line = word;
        else if (line.size() + 1 + word.size() <= kWidth)
            line += u' ' + word;
        else
            out << line, line = word;
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

// The name is always centred. The address and city lines appear only with bit 512 of optionMaskA,
// and the CNPJ line needs bit 128 as well.
void Heading(QStringList &out, const OldTicketCompany &c) {
    out << OldCentred(c.name);
    if (c.optionMaskA & 512) {
        out << OldCentred(c.address) << OldCentred(c.city + u' ' + c.state);
        if (c.optionMaskA & 128)
            out << OldCentred((QStringLiteral("CNPJ: ") + c.cnpj).trimmed());
    }
}

// For each item, the name lines come first, then one line with the quantity, the unit price padded
// to 8 and the line total padded to 9.
void ItemLines(QStringList &out, const OldTicketData &d) {
    for (const OldOrderItem &i : d.order.items) {
        out << OldNameLines(i.name);
        out << ReceiptItemLine(QString(), FormatFloat(QStringLiteral("0.###"), i.quantity),
                               Amount(QStringLiteral("####0.00"), 8, i.price),
                               Amount(QStringLiteral("####0.00"), 9, i.total()));
    }
    out << kDouble;
}

// Lists each nonzero amount whose form was found, then the received sum. For example, a total of
// 40,00 with 50,00 received prints Recebido 50,00 and Troco 10,00. When nothing was received,
// Recebido shows the total.
void PaymentLines(QStringList &out, const OldTicketData &d) {
    for (const OldTicketPayment &p : d.payments)
        if (!p.amount.isZero() && p.formFound)
            out << ReceiptValueLine(p.formName, Amount(QStringLiteral("0.00"), 12, p.amount));
    const Money sum = d.received();
    if (!sum.isZero()) {
        out << ReceiptValueLine(QStringLiteral("Recebido"), Amount(QStringLiteral("######0.00"), 12, sum));
        if (sum > d.total())
            out << ReceiptValueLine(QStringLiteral("Troco"), Amount(QStringLiteral("######0.00"), 12, sum - d.total()));
    } else {
        out << ReceiptValueLine(QStringLiteral("Recebido"), Amount(QStringLiteral("######0.00"), 12, d.total()));
    }
}

void Dots(QStringList &out, int count) {
    for (int i = 0; i < count; ++i)
        out << QStringLiteral(".");
}

// Uses 7 when the setup line is empty or not a whole number.
int FeedLines() {
    bool ok = false;
    const int n = SetupLine(setupini::FeedLines).trimmed().toInt(&ok);
    return ok ? n : 7;
}

} // namespace

OldDeliveryRefused::OldDeliveryRefused(const QString &message)
    : Refusal(message) {}

// Adds up unit price times quantity for each item; the complement prices are already in each unit
// price.
Money OldTicketData::itemsTotal() const {
    Money sum;
    for (const OldOrderItem &i : order.items)
        sum += i.total();
    return sum;
}

Money OldTicketData::received() const {
    Money sum;
    for (const OldTicketPayment &p : payments)
        sum += p.amount;
    return sum;
}

// The settlement passes its transaction so the data reflects the locked order; the print functions
// call this without one. The function answers nothing only when no DELIPED row exists. A missing
// customer, courier, fee or form leaves defaults and false found flags.
std::optional<OldTicketData> ReadOldTicketData(fb::Attachment &att, int orderId, fb::Transaction *tra) {
    const fb::Result h = att.execute(
        QStringLiteral("select mesa, nome, vendedor, taxa, valor, status, hora, obs, recebido, recebido2, recebido3, "
                       "fp1, fp2, fp3 from deliped where id = ?"),
        {orderId}, tra);
    if (h.rows.isEmpty())
        return std::nullopt;
    const auto &r = h.rows[0];
    OldTicketData d;
    OldOrder &o = d.order;
    o.id = orderId;
    o.phone = Str(r[0]);
    o.nome = Str(r[1]);
    o.courier = r[2].toInt();
    o.feeRow = r[3].toInt();
    o.valor = MoneyOf(r[4]);
    o.status = Str(r[5]);
    o.hora = r[6].toTime();
    // OBS is kept untrimmed, unlike the other text fields; the delivery ticket trims and wraps it.
    o.obs = r[7].isNull() ? QString() : r[7].toString();
    // Columns 8 to 10 are the received amounts and 11 to 13 the forms, in the order of the select.
    for (int k = 0; k < 3; ++k) {
        o.received[k] = MoneyOf(r[8 + k]);
        o.forms[k] = r[11 + k].toInt();
    }

    const fb::Result items = att.execute(
        QStringLiteral("select id, codigo, nomep, quant, valor, cozinha from mesa where mesa = ? order by id"),
        {Label(orderId)}, tra);
    for (const auto &row : items.rows) {
        OldOrderItem i;
        i.id = row[0].toInt();
        i.code = Str(row[1]);
        i.name = Str(row[2]);
        // A null QUANT reads as 0.
        i.quantity = row[3].isNull() ? 0.0 : row[3].toDouble();
        i.price = MoneyOf(row[4]);
        i.kitchen = Str(row[5]);
        // Complements are filed under the item's MESA ID as CODIGO, one query per item.
        const fb::Result c = att.execute(
            QStringLiteral("select produtos2, quant from acompmesa where codigo = ? order by id"), {i.id}, tra);
        for (const auto &cr : c.rows)
            i.complements.append({Str(cr[0]), MoneyOf(cr[1])});
        o.items.append(i);
    }

    // The customer is looked up only for a phone that is a whole number. CODIGO is compared as a
    // number, so "000123" matches 123.
    bool numeric = false;
    const qlonglong phone = o.phone.toLongLong(&numeric);
    if (numeric) {
        const fb::Result c = att.execute(
            QStringLiteral("select first 1 nome, endereco, cendereco, cidade, estado, ref from clientes where codigo = ?"),
            {phone}, tra);
        if (!c.rows.isEmpty()) {
            const auto &cr = c.rows[0];
            d.customerName = Str(cr[0]);
            d.address = Str(cr[1]);
            d.district = Str(cr[2]);
            d.city = Str(cr[3]);
            d.state = Str(cr[4]);
            d.ref = Str(cr[5]);
        }
    }
    const fb::Result courier =
        att.execute(QStringLiteral("select first 1 nome from delicad where codigo = ?"), {o.courier}, tra);
    if (!courier.rows.isEmpty())
        d.courierName = Str(courier.rows[0][0]);
    const fb::Result fee = att.execute(QStringLiteral("select taxa from entrega where id = ?"), {o.feeRow}, tra);
    // feeFound decides whether the tickets print the fee lines.
    if (!fee.rows.isEmpty()) {
        d.feeFound = true;
        d.fee = MoneyOf(fee.rows[0][0]);
    }
    for (int k = 0; k < 3; ++k) {
        d.payments[k].amount = o.received[k];
        const fb::Result f =
            att.execute(QStringLiteral("select first 1 nome from formapaga where cd = ?"), {o.forms[k]}, tra);
        if (!f.rows.isEmpty()) {
            d.payments[k].formFound = true;
            d.payments[k].formName = Str(f.rows[0][0]);
        }
    }
    // Company name, address, city, state and option bits come from globals. The CNPJ, and FAX
    // printed as the company telephone, come from the first EMPRESA row.
    d.company.name = CompanyName;
    d.company.address = CompanyAddress;
    d.company.city = CompanyCity;
    d.company.state = CompanyState;
    d.company.optionMaskA = OptionMaskA;
    const fb::Result e = att.execute(QStringLiteral("select first 1 cnpj, fax from empresa"), {}, tra);
    if (!e.rows.isEmpty()) {
        d.company.cnpj = Str(e.rows[0][0]);
        d.company.phone = Str(e.rows[0][1]);
    }
    // Uses the clock; the settlement overwrites this with its own moment.
    d.now = QDateTime::currentDateTime();
    d.feedLines = FeedLines();
    return d;
}

// Pads with 18 blanks less half the trimmed length, rounded. For example, an 8-character name gets
// 14 blanks, and 36 or more characters get none.
QString OldCentred(const QString &text) {
    const int half = int(std::lround(text.trimmed().size() / 2.0));
    return QString(std::max(0, 18 - half), u' ') + text;
}

// Splits the name into up to three lines of 37 characters. An 80-character name gives 37, 37 and
// 6, and anything past 111 characters is dropped.
QStringList OldNameLines(const QString &name) {
    if (name.size() <= 37)
        return {name};
    QStringList out{name.left(37), name.mid(37, 37)};
    if (name.size() > 74)
        out << name.mid(74, 37);
    return out;
}

QStringList ComposeOldKitchenTicket(const OldTicketData &d) {
    QStringList out;
    out << QStringLiteral("*******  Controle Cozinha  ********") << OldCentred(d.company.name) << kRule
        << QStringLiteral("PEDIDO       :") + QString::number(d.order.id)
        << QStringLiteral("Telefone    .:") + d.order.phone << d.order.nome
        << DateToStr(d.now.date()) + QStringLiteral("  -  ") + TimeToStr(d.now.time())
        << QStringLiteral("                    D E L I V E R Y") << kDouble << QStringLiteral("QTD  COD  DESCRICAO   ")
        << kDouble;
    for (const OldOrderItem &i : d.order.items) {
        // For example, a whole quantity 2 prints as "002", and 0.5 prints as "0.500Kg". The
        // tolerance absorbs small floating point differences.
        const bool whole = std::fabs(i.quantity - std::round(i.quantity)) < 1e-9;
        const QString q = whole ? FormatFloat(QStringLiteral("000"), i.quantity)
                                : FormatFloat(QStringLiteral("0.000"), i.quantity) + QStringLiteral("Kg");
        out << (q + u' ' + i.code).left(37);
        out << OldNameLines(i.name);
        for (const OldItemComplement &c : i.complements)
            out << QStringLiteral(" +") + ansi::Upper(c.text.left(37));
        out << QStringLiteral("- - - - - - - - - - - - - - - - - - -");
    }
    Dots(out, d.feedLines);
    return out;
}

// The fee and Sub-Total lines appear only when the fee row was found. The ticket ends with a
// signature line, the courier's name and four blank lines instead of feed dots.
QStringList ComposeOldDeliveryTicket(const OldTicketData &d) {
    QStringList out;
    out << QStringLiteral("    SIMPLES CONFERENCIA DA CONTA") << QStringLiteral("           Delivery");
    Heading(out, d.company);
    out << OldCentred((QStringLiteral("Telefone : ") + d.company.phone).trimmed()) << kRule
        << QStringLiteral("Pedido..: ") + QString::number(d.order.id)
        << QStringLiteral("Entrega.: ") + d.deliveryWhen << QStringLiteral("Telefone: ") + d.order.phone
        << QStringLiteral("Entrega.: ") + DateToStr(d.now.date()) + QStringLiteral(" Pedido: ") + TimeToStr(d.order.hora)
        << QStringLiteral("Cliente.: ") + d.customerName << QStringLiteral("Endereco: ") + d.address
        << QStringLiteral("Bairro..: ") + d.district
        << QStringLiteral("Cidade..: ") + d.city + QStringLiteral(" - ") + d.state << QStringLiteral("Referenc:")
        << QStringLiteral("  ") + d.ref << QStringLiteral("Observacao:");
    out << Wrap(d.order.obs.trimmed());
    out << kDouble << QStringLiteral("DESCRICAO          QTD  VALOR  TOTAL") << kDouble;
    ItemLines(out, d);
    out << ReceiptValueLine(QStringLiteral("Total"), Amount(QStringLiteral("#0.00"), 11, d.itemsTotal()));
    if (d.feeFound)
        out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), Amount(QStringLiteral("0.00"), 12, d.fee))
            << ReceiptValueLine(QStringLiteral("Sub-Total"), Amount(QStringLiteral("0.00"), 12, d.total()));
    PaymentLines(out, d);
    out << kRule << QString() << QString() << QStringLiteral(" ----------------------------")
        << QStringLiteral(" ") + d.customerName << QString() << QStringLiteral("Entrega:") + d.courierName;
    for (int i = 0; i < 4; ++i)
        out << QString();
    return out;
}

// Prints the sale number with six digits. It shows the fee line without a Sub-Total and ends with
// the configured number of feed dots.
QStringList ComposeOldClosingTicket(const OldTicketData &d, int saleNumber) {
    QStringList out;
    out << QStringLiteral("        FECHAMENTO DA CONTA") << QStringLiteral("******* Documento nao fiscal ********")
        << QStringLiteral("           Seja Bem Vindo");
    Heading(out, d.company);
    out << kRule
        << QStringLiteral("Pedido:") + QString::number(d.order.id) + QStringLiteral("  Fone:") + d.order.phone +
               QStringLiteral(" Cupom:") + FormatFloat(QStringLiteral("000000"), saleNumber)
        << QStringLiteral("Cliente:") + d.customerName
        << DateToStr(d.now.date()) + QStringLiteral("  -  ") + TimeToStr(d.now.time())
        << QStringLiteral("                     D E L I V E R Y") << QStringLiteral("DESCRICAO          QTD  VALOR  TOTAL")
        << kDouble;
    ItemLines(out, d);
    out << ReceiptValueLine(QStringLiteral("Total"), Amount(QStringLiteral("####0.00"), 9, d.itemsTotal()));
    if (d.feeFound)
        out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), Amount(QStringLiteral("0.00"), 12, d.fee));
    PaymentLines(out, d);
    out << kRule;
    Dots(out, d.feedLines);
    return out;
}

// Refuses only when something was received and it is less than the total. For example, a total of
// 40,00 with 30,00 received gives the message, while nothing received gives an empty text.
QString OldShortfallMessage(const OldTicketData &d) {
    const Money sum = d.received();
    if (!sum.isZero() && d.total() > sum)
        return QStringLiteral("     Valor informado inferior a conta   ");
    return QString();
}

namespace {

// Works on a copy of the options with showMessage off, so the caller reports the failure from the
// error captured in the outcome.
OldTicketOutcome Route(const TicketBuffer &buffer, const QString &destination, const RouteOptions &options) {
    OldTicketOutcome out;
    RouteOptions o = options;
    o.showMessage = false;
    out.printed = RouteTicket(buffer, destination, o, &out.error);
    return out;
}

} // namespace

// Prints only when the order exists and has items. The status update to MONTANDO runs whether or
// not anything was sent.
OldTicketOutcome PrintOldKitchenTicket(fb::Attachment &att, int orderId, bool cashPrinter, QWidget *parent) {
    OldTicketOutcome outcome;
    std::optional<OldTicketData> d = ReadOldTicketData(att, orderId);
    if (d && !d->order.items.isEmpty()) {
        QString why;
        // Writes the number after this order to the pedido settings file before the ticket is
        // built.
        settings::WriteLines(pedidoini::Path(), {QString::number(orderId + 1)}, &why);
        TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
        for (const QString &line : ComposeOldKitchenTicket(*d))
            buffer.add(line);
        const QString destination =
            SetupLine(cashPrinter ? setupini::PreBillDestination : setupini::Kitchen1Destination);
        // For a kitchen monitor, each item becomes a COZINHA2 row in a transaction of its own
        // instead of a printed ticket, and the outcome keeps its default.
        if (ClassifyDestination(destination, true) == DestinationKind::KitchenMonitor) {
            fb::Transaction tra(att);
            // The time text is cut to 20 characters. Complements are joined as
            // "(BORDA/CATUPIRY/)", and both the name and that text are cut to 28 characters.
            const QString when = (DateToStr(d->now.date()) + u' ' + TimeToStr(d->now.time())).left(20);
            for (const OldOrderItem &i : d->order.items) {
                QString extras;
                if (!i.complements.isEmpty()) {
                    extras = QStringLiteral("(");
                    for (const OldItemComplement &c : i.complements)
                        extras += ansi::Upper(c.text) + u'/';
                    extras += u')';
                }
                att.execute(QStringLiteral("insert into cozinha2 (id,hora,mesa,garcom,caixa,produto,quant,compl) "
                                           "values (GEN_ID(COZINHA2,1),?,?,?,?,?,?,?)"),
                            {when, Label(orderId), QString::number(d->order.courier), OpenCashNumber, i.name.left(28),
                             i.quantity, extras.left(28)},
                            &tra);
            }
            tra.commit();
        } else {
            RouteOptions options;
            options.portasLine = portasini::Kitchen1;
            options.pitch = PitchBytes(SetupLine(setupini::Pitch));
            options.kitchen = true;
            options.parent = parent;
            outcome = Route(buffer, destination, options);
        }
    }
    locks::OnHeader(att, nullptr, QStringLiteral("update deliped set status = ? where id = ?"),
                    {QStringLiteral("MONTANDO"), orderId});
    return outcome;
}

OldTicketOutcome PrintOldDeliveryTicket(fb::Attachment &att, int orderId, const QString &deliveryWhen,
                                        QWidget *parent) {
    // A missing order or a shortfall is refused before anything is sent. The status becomes SAIU
    // P/ENTREGA after routing, whether or not the ticket printed.
    std::optional<OldTicketData> d = ReadOldTicketData(att, orderId);
    if (!d)
        throw OldDeliveryRefused(QStringLiteral("Este pedido não existe mais."));
    if (const QString why = OldShortfallMessage(*d); !why.isEmpty())
        throw OldDeliveryRefused(why);
    d->deliveryWhen = deliveryWhen;
    TicketBuffer buffer(TicketBuffer::Kind::Receipt);
    for (const QString &line : ComposeOldDeliveryTicket(*d))
        buffer.add(line);
    RouteOptions options;
    options.portasLine = portasini::PreBill;
    options.parent = parent;
    const OldTicketOutcome outcome = Route(buffer, SetupLine(setupini::PreBillDestination), options);
    locks::OnHeader(att, nullptr, QStringLiteral("update deliped set status = ? where id = ?"),
                    {QStringLiteral("SAIU P/ENTREGA"), orderId});
    return outcome;
}

// Sends already composed lines, so it can be called again for a reprint without reading the order.
OldTicketOutcome SendOldClosingTicket(const QStringList &lines, QWidget *parent) {
    TicketBuffer buffer(TicketBuffer::Kind::Receipt);
    for (const QString &line : lines)
        buffer.add(line);
    const QString destination = SetupLine(setupini::ReceiptDestination).trimmed();
    const DestinationKind kind = ClassifyDestination(destination);
    // Only port and printer destinations get the fixed control sequence appended after the lines.
    if (kind == DestinationKind::Port || kind == DestinationKind::Printer)
        buffer.addBytes(QByteArray("\x1bvd"));
    RouteOptions options;
    options.portasLine = portasini::Receipt;
    options.parent = parent;
    return Route(buffer, destination, options);
}

} // namespace delivery
