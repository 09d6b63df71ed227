/*
 * Composes the two desk tickets as lists of text lines, the quick-sale receipt on 39 columns and
 * the delivery note on 37, reads the customer and order items they print, and sends a finished
 * ticket to its destination. ReadTicketCustomer and ReadNoteItems fill the data structs from the
 * database, and the Compose functions only format them. Both tickets end with the same fee,
 * payments and change block built by AddPayments. SendDeskTicket writes raw bytes to a device or
 * routes a TicketBuffer, and on any failure it warns and shows the preview instead.
 */
#include "delivery/QuickSaleReceipt.h"
#include "platform/FbReads.h"

#include "delivery/DeliveryStore.h"
#include "delivery/ProductionTickets.h"
#include "delivery/QuickSale.h"
#include "platform/AnsiText.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "platform/RawPort.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitVisao.h"

#include <QFile>
#include <QHash>
#include <cmath>

namespace delivery {

namespace {

// Line numbers of setup.INI, read through SetupLine on every call to SendDeskTicket.
constexpr int kDestinationLine = 12;    // setup.INI: where the desk's tickets go
constexpr int kDeviceLine = 14;         // setup.INI: the device for "Informa porta"
constexpr int kPitchLine = 8;           // setup.INI: the printer's pitch byte

// Centred on 39 columns: 20 minus half the length (rounded up) blanks.
QString Centred(const QString &text) {
    // A text of 8 characters gets 20 - 4 = 16 blanks and one of 9 gets 20 - 5 = 15. The max keeps
    // a text longer than 40 characters from getting a negative count; such a text is not cut.
    const int blanks = 20 - int((text.size() + 1) / 2);
    return QString(std::max(0, blanks), QLatin1Char(' ')) + text;
}

// The amount is right-aligned in 12 columns with thousands separators. ValueLine pads the label to
// 26 columns before it, so the two line up across the whole ticket.
QString Amount12(Money m) { return PadLeftNumber(QStringLiteral("#,##0.00"), 12, m.toDouble()); }
QString ValueLine(const QString &label, Money m) { return PadRight(label, 26) + Amount12(m); }

QString QuantityText(double q) {
    // Decides by the rounded thousandths, so floating error such as 0.1 * 3 still reads as whole.
    // 1.5 gives 1500 % 1000 = 500, so the format is "0.###" and the text is "1.5"; 2.0 gives "2".
    const bool fraction = std::llround(q * 1000.0) % 1000 != 0;
    return FormatFloat(fraction ? QStringLiteral("0.###") : QStringLiteral("0"), q);
}

// Fee, payments and change: the closing lines both tickets share.
void AddPayments(QStringList &out, Money fee, const QVector<PrintedPayment> &payments, Money change) {
    // Each part is printed only when it carries something: a fee that is not zero, payment rows
    // with an amount, and change only when positive, so an amount still missing never prints as
    // change.
    if (!fee.isZero())
        out << ValueLine(QStringLiteral("TAXA DE ENTREGA"), fee);
    for (const PrintedPayment &p : payments)
        if (!p.amount.isZero())
            out << ValueLine(p.label, p.amount);
    if (change > Money())
        out << ValueLine(QStringLiteral("TROCO"), change);
}


} // namespace

CompanyHeader CompanyHeader::FromGlobals() {
    return {CompanyName, CompanyAddress, CompanyCity, CompanyState, CompanyCnpj};
}

// The phone lookup and the customer read share one transaction. When either finds nothing, the
// default value comes back, with code 0 and empty texts.
TicketCustomer ReadTicketCustomer(fb::Attachment &att, const QString &phone) {
    TicketCustomer c;
    fb::Transaction read(att, true);
    const Customer owner = PhoneCustomer(att, TelefoneCurto(phone), &read);
    if (!owner.found)
        return c;
    // When several customers share the code, "first 1 ... order by id" keeps the one with the
    // lowest id.
    const fb::Result r = fb::Read(att,
        QStringLiteral("select first 1 codigo, nome, endereco, cendereco, cidade, estado, fone, fax, ref, obs "
                       "from clientes where codigo = ? order by id"),
        {owner.code}, &read);
    read.commit();
    if (r.rows.isEmpty())
        return c;
    const auto &row = r.rows[0];
    // Null columns become empty strings and a null code becomes 0, which the delivery note prints
    // as a blank phone.
    const auto text = [&](int i) { return row[i].isNull() ? QString() : row[i].toString(); };
    c.codigo = row[0].isNull() ? 0 : row[0].toLongLong();
    c.nome = text(1);
    c.endereco = text(2);
    c.cendereco = text(3);
    c.cidade = text(4);
    c.estado = text(5);
    c.fone = text(6);
    c.fax = text(7);
    c.ref = text(8);
    c.obs = text(9);
    return c;
}

QStringList ComposeQuickSaleReceipt(const QuickReceiptData &d) {
    QStringList out;
    const QString eq(39, QLatin1Char('=')), dash(39, QLatin1Char('-'));
    out << Centred(d.company.name.trimmed()) << Centred(d.company.address.trimmed())
        << Centred((d.company.city.trimmed() + QStringLiteral("  ") + d.company.state).trimmed())
        << Centred(QStringLiteral("CNPJ ") + d.company.cnpj);
    const TicketCustomer &c = d.customer;
    out << QStringLiteral("Codigo :") + FormatFloat(QStringLiteral("0000"), double(c.codigo))
        << QStringLiteral("Cliente:") + c.nome << QStringLiteral("Enderec:") + c.endereco
        << QStringLiteral("Bairro :") + c.cendereco
        << QStringLiteral("Cidade :") + c.cidade + QStringLiteral(" - ") + c.estado
        << QStringLiteral("Fone   :") + c.fone;
    out << QStringLiteral("Term:") + QString::number(d.terminal).rightJustified(3) + QStringLiteral(" Cx:") +
               FormatFloat(QStringLiteral("#00"), d.cash) + QStringLiteral(" Num:") +
               FormatFloat(QStringLiteral("#00000"), d.number);
    out << d.now.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" - ") + d.now.toString(QStringLiteral("hh:mm:ss"));
    if (!d.observation.trimmed().isEmpty())
        out << QStringLiteral("Observacao:") << d.observation;
    out << eq << QStringLiteral("Descricao") << QStringLiteral(" Qtdes         Valor           Total") << eq;
    Money total;
    double count = 0;
    for (const QuickSaleLine &l : d.lines) {
        // The fee line is matched by name and skipped, so Total and Itens count only the goods.
        // The fee is printed after them from d.fee.
        if (l.nome == FeeLineName())
            continue;
        // A code starting with "DEV#" gets a return banner above its line.
        if (l.codigo.startsWith(QLatin1String("DEV#")))
            out << QStringLiteral("*** Devolução de Mercadoria ***");
        out << (l.codigo.trimmed() + QLatin1Char(' ') + l.nome).left(38);
        // The line total is the unit price times the quantity. The item count adds up quantities,
        // not lines.
        const Money sum = l.valor.times(l.quant);
        out << PadLeftNumber(QStringLiteral("####0.0##"), 11, l.quant) + QStringLiteral("x ") +
                   PadLeftNumber(QStringLiteral("0.00#"), 11, l.valor.toDouble()) + QStringLiteral("= ") +
                   PadLeftNumber(QStringLiteral("##,##0.00"), 12, sum.toDouble());
        total += sum;
        count += l.quant;
    }
    out << dash << ValueLine(QStringLiteral("Total"), total)
        << QStringLiteral("Itens.:") + FormatFloat(QStringLiteral("###0"), count).trimmed();
    if (!d.discount.isZero())
        out << ValueLine(QStringLiteral("DESCONTO"), d.discount);
    AddPayments(out, d.fee, d.payments, d.change);
    // A receivable sale gets blank lines and a 31-dash signature rule, with the customer's name
    // under it.
    if (d.receivable)
        out << QString() << QString() << QString(31, QLatin1Char('-')) << c.nome << QString();
    out << QStringLiteral("Op.: ") + d.operatorName << dash << dash;
    return out;
}

// Items come in printer order, then by id. Complements are fetched in a single query for the whole
// order.
QVector<NoteItem> ReadNoteItems(fb::Attachment &att, int orderId) {
    const QString order = QString::number(orderId);
    const fb::Result r = fb::Read(att, QStringLiteral("select id, codigo, nome, obs, quant, valor from deliitem "
                                                    "where pedido = ? order by impressora, id"),
                                     {order});
    // The complements of all the order's items in one reading.
    QHash<QString, QStringList> complements;
    // ACOMPDELI.CODIGO holds the item id as text, so the subquery casts DELIITEM.ID to varchar.
    // The keys are trimmed so that they match the lookup below.
    const fb::Result c = fb::Read(att, QStringLiteral("select codigo, produto from acompdeli where codigo in "
                                                    "(select cast(id as varchar(16)) from deliitem where pedido = ?) "
                                                    "order by id"),
                                     {order});
    for (const auto &row : c.rows)
        complements[row[0].toString().trimmed()] << (row[1].isNull() ? QString() : row[1].toString());
    QVector<NoteItem> items;
    for (const auto &row : r.rows) {
        NoteItem it;
        it.codigo = row[1].toString();
        it.nome = row[2].toString();
        it.obs = row[3].isNull() ? QString() : row[3].toString();
        it.quant = row[4].isNull() ? 0.0 : row[4].toDouble();
        it.valor = row[5].isNull() ? Money() : Money::fromDouble(row[5].toDouble());
        // An item with no complements gets an empty list.
        it.complements = complements.value(row[0].toString());
        items.append(it);
    }
    return items;
}

QStringList ComposeDeliveryNote(const DeliveryNoteData &d) {
    QStringList out;
    const QString eq(37, QLatin1Char('=')), dash(37, QLatin1Char('-'));
    out << QStringLiteral("          NOTA DE ENTREGA ") << d.company.name << d.company.address
        << d.company.city + QLatin1Char(' ') + d.company.state << dash << QStringLiteral("Pedido..:") + d.order;
    out << QStringLiteral("Data/Hora :") + d.now.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') +
               d.now.toString(QStringLiteral("hh:mm:ss"));
    const TicketCustomer &c = d.customer;
    out << QStringLiteral("Cliente.:") + c.nome
        << QStringLiteral("Telefone:") + (c.codigo ? QString::number(c.codigo) : QString())
        << QStringLiteral(":") + c.endereco << QStringLiteral(":") + c.cendereco
        << QStringLiteral(":") + c.cidade + QStringLiteral(" - ") + c.estado << QStringLiteral(":") + c.fax << c.ref
        << c.obs;
    out << eq << QStringLiteral("PRODUTO") << QStringLiteral("CODIGO            QTD  VALOR  TOTAL") << eq;
    Money total;
    for (const NoteItem &it : d.items) {
        out << it.nome.left(37);
        // A long name continues on lines of 32 characters indented by five, starting at 37, 69 and
        // 101, so at most three continuation lines appear. An 80-character name prints 0..36,
        // 37..68 and 69..79; anything past 133 characters is not printed.
        for (int from = 37; from < 133 && from < it.nome.size(); from += 32)
            out << QStringLiteral("     ") + it.nome.mid(from, 32);
        if (!it.obs.trimmed().isEmpty())
            out << it.obs.left(37);
        const Money sum = it.valor.times(it.quant);
        out << ReceiptItemLine(it.codigo, QuantityText(it.quant), it.valor.text(), sum.text());
        for (const QString &comp : it.complements)
            out << QStringLiteral("   ") + comp.left(37);
        total += sum;
    }
    // The total excludes the fee, which AddPayments prints below it.
    out << eq << ReceiptValueLine(QStringLiteral("Total"), PadLeftNumber(QStringLiteral("#0.00"), 11, total.toDouble()));
    AddPayments(out, d.fee, d.payments, d.change);
    out << QStringLiteral("Entrega:") + d.courier << QString() << dash << QString() << dash << QString();
    return out;
}

// After trimming, "01S - DINHEIRO" has "01S - " in its first six characters, so mid(6, 20) keeps
// the name, up to 20 characters.
QString FormNameOfLabel(const QString &label) { return label.trimmed().mid(6, 20).trimmed(); }

bool SendDeskTicket(const QStringList &lines, QWidget *parent) {
    const QString destination = SetupLine(kDestinationLine);
    QString why;
    bool ok = false;
    // A port destination sends the lines as encoded bytes ending in CRLF. An empty device line
    // fails with its own reason instead of writing anything.
    if (ClassifyDestination(destination) == DestinationKind::Port) {
        const QString device = SetupLine(kDeviceLine).trimmed();
        if (device.isEmpty()) {
            why = QStringLiteral("nenhum dispositivo informado no setup.INI para \"Informa porta\"");
        } else {
            QByteArray bytes;
            for (const QString &line : lines)
                bytes += ansi::Encode(ansi::TicketLine(line)) + QByteArrayLiteral("\r\n");
            // The drawer opens in a job of its own, after the ticket.
            ok = WriteTicketJob(device, bytes, &why) &&
                 WriteTicketJob(device, QByteArrayLiteral("\x1B\x76\x8C\r\n"), &why);
        }
    } else {
        TicketBuffer buffer(TicketBuffer::Kind::Receipt);
        for (const QString &line : lines)
            buffer.add(line);
        RouteOptions options;
        options.pitch = PitchBytes(SetupLine(kPitchLine));
        options.parent = parent;
        // The routed path shows no message of its own, so the warning below is the only one the
        // user sees.
        options.showMessage = false;
        ok = RouteTicket(buffer, destination, options, &why);
    }
    if (ok)
        return true;
    // The reason, when there is one, follows a carriage return. The preview keeps the ticket's
    // text on screen after the failure.
    msg::Warn(QStringLiteral(" Impressora nao localizada  ") + (why.isEmpty() ? QString() : QLatin1Char('\r') + why));
    ShowPreview(lines.join(QLatin1Char('\n')), parent);
    return false;
}

} // namespace delivery
