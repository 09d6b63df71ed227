#include "delivery/ProductionTickets.h"
#include "delivery/DeliveryStore.h"
#include "platform/FbReads.h"

#include "platform/AnsiText.h"
#include "platform/FbClient.h"
#include "platform/FileErrors.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/RawPort.h"
#include "shell/HeaderLock.h"
#include "shell/Messages.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitVisao.h"

#include <QFile>
#include <QMap>

namespace delivery {

namespace {

// Column width of a ticket line; long item texts are sliced at this width.
constexpr int kWidth = 37;
constexpr int kFeedLine = 15;           // fonte.INI: feed lines after each ticket
constexpr int kDefaultFeed = 5;
constexpr int kDestinationLine = 12;    // setup.INI: where the desk's tickets go
constexpr int kDeviceLine = 14;         // setup.INI: the device for "Informa porta"
constexpr int kPitchLine = 8;           // setup.INI: the printer's pitch byte

// Both parameters go as text; ordering by ID keeps items in the order they were stored.
const QString kItems = QStringLiteral(
    "select ID, QUANT, NOME, OBS from DELIITEM where PEDIDO = ? and IMPRESSORA = ? order by ID");

// The order's CODIGO is the phone as a number: a phone that is none has no order.
QVariant PhoneKey(const QString &phone) {
    // Text with spaces or dashes, such as "11 9999", does not parse, so the result is invalid and
    // MarkSentToProduction updates nothing.
    bool ok = false;
    const qlonglong n = phone.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// An empty or non-numeric fonte.INI line gives 5 feed lines; a parsed 0 or negative value gives
// none.
int FeedCount() {
    bool ok = false;
    const int n = settings::Line(fonteini::Path(), kFeedLine).trimmed().toInt(&ok);
    return ok ? n : kDefaultFeed;
}

// Item id -> its complement texts, in the order they were stored.
QMap<int, QStringList> ComplementsOf(fb::Attachment &att, const QVector<int> &ids) {
    QMap<int, QStringList> map;
    // Returning on no ids avoids building an "in ()" statement with no marks.
    if (ids.isEmpty())
        return map;
    QStringList marks;
    QVariantList params;
    for (int id : ids) {
        marks << QStringLiteral("?");
        params << QString::number(id);
    }
    const fb::Result rows = fb::Read(att, QStringLiteral("select CODIGO, PRODUTO from ACOMPDELI where CODIGO in (") +
                                            marks.join(QLatin1Char(',')) + QStringLiteral(") order by ID"),
                                        params);
    for (const auto &r : rows.rows)
        map[r[0].toString().trimmed().toInt()] << r[1].toString();
    return map;
}

// The lines of one item: quantity and name in up to three slices, the
// observation, the complements, a closing "-".
void ItemLines(QStringList &out, double quantity, const QString &name, const QString &obs,
               const QStringList &complements) {
    // With an 80-character text the first line holds characters 0 to 36 and the second holds 37 to
    // 69. Because 80 exceeds 71, a third line starts at 71. Anything past the third slice is not
    // printed.
    const QString text = FormatFloat(QStringLiteral("000.###"), quantity) + QLatin1Char(' ') + name;
    if (text.size() <= kWidth) {
        out << text;
    } else {
        out << text.left(kWidth);
        out << QStringLiteral("    ") + text.mid(kWidth, 33);
        if (text.size() > 71)
            out << QStringLiteral("    ") + text.mid(71, 33);
    }
    // The observation is cut to 31 characters; complements keep up to 37, so their lines may reach
    // 40 with the " > " prefix.
    if (!obs.trimmed().isEmpty())
        out << QStringLiteral(" > ") + obs.left(31);
    for (const QString &c : complements)
        out << QStringLiteral(" > ") + c.left(kWidth);
    // The lone "-" separates one item from the next on the ticket.
    out << QStringLiteral("-");
}

// Printer 3 gives "Produção Imp:03"; this label heads the error text a failed send shows.
QString PrinterName(int printer) { return QStringLiteral("Produção Imp:%1").arg(printer, 2, 10, QLatin1Char('0')); }


bool WriteDevice(const ProductionTicket &ticket, QString *error) {
    // An empty device line refuses before anything is written, so no half job reaches the port.
    const QString device = SetupLine(kDeviceLine).trimmed();
    if (device.isEmpty()) {
        *error = QStringLiteral("nenhum dispositivo informado no setup.INI para \"Informa porta\"");
        return false;
    }
    QByteArray bytes;
    for (const QString &line : ticket.lines)
        bytes += ansi::Encode(ansi::TicketLine(line)) + QByteArrayLiteral("\r\n");
    if (!WriteTicketJob(device, bytes, error))
        return false;
    // The drawer opens in a job of its own, after the ticket.
    return WriteTicketJob(device, QByteArrayLiteral("\x1B\x76\x8C\r\n"), error);
}

} // namespace

QVector<ProductionTicket> ComposeProductionTickets(const QString &order, const QString &phone,
                                                   const QDateTime &now) {
    QVector<ProductionTicket> tickets;
    const QString number = order.trimmed();
    if (number.isEmpty())
        return tickets;
    fb::Attachment &att = DataConnection();
    const int feed = FeedCount();

    // The customer the desk showed for the order's phone, and that phone.
    QString customerName, customerPhone;
    // When no customer has the shortened phone, both name and phone stay empty and the ticket
    // prints blank Cliente and Telefone fields.
    const QString kept = TelefoneCurto(phone);
    if (const Customer c = PhoneCustomer(att, kept); c.found) {
        customerName = c.nome;
        customerPhone = kept;
    }

    // One query per printer code; a code with no rows yields no ticket.
    for (int printer = 1; printer <= 5; ++printer) {
        const fb::Result items = att.execute(kItems, {number, QString::number(printer)});
        if (items.rows.isEmpty())
            continue;
        // Ids are deduplicated so each item's complements are requested once.
        QVector<int> ids;
        for (const auto &r : items.rows)
            if (!ids.contains(r[0].toInt()))
                ids << r[0].toInt();
        const QMap<int, QStringList> complements = ComplementsOf(att, ids);

        ProductionTicket t;
        t.printer = printer;
        QStringList &l = t.lines;
        l << QStringLiteral("***  Controle Producao Imp:%1 ***").arg(printer, 2, 10, QLatin1Char('0'));
        l << QStringLiteral("          PEDIDO   N.:") + number;
        l << QString(kWidth, QLatin1Char('-'));
        l << QStringLiteral("Cliente :") + customerName.left(33);
        l << QStringLiteral("Telefone:") + customerPhone;
        l << now.date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  -  ") +
                 now.time().toString(QStringLiteral("HH:mm:ss"));
        l << QStringLiteral("                    D E L I V E R Y");
        l << QString(kWidth, QLatin1Char('='));
        l << QStringLiteral("QTD PRODUTO");
        l << QString(kWidth, QLatin1Char('='));
        // The total adds quantities, not prices: items of 2 and 1.5 print a Qtd Total of 3.5.
        double total = 0;
        for (const auto &r : items.rows) {
            const double q = r[1].toDouble();
            total += q;
            ItemLines(l, q, r[2].toString(), r[3].toString(), complements.value(r[0].toInt()));
        }
        l << QString(kWidth, QLatin1Char('='));
        l << QStringLiteral("              Qtd Total ") + PadLeftNumber(QStringLiteral("0"), 11, total);
        // Dot lines push the ticket past the cutter; their count comes from FeedCount.
        for (int i = 0; i < feed; ++i)
            l << QStringLiteral(".");
        tickets << t;
    }
    return tickets;
}

void MarkSentToProduction(const QString &phone) {
    const QVariant key = PhoneKey(phone);
    if (!key.isValid())
        return;
    Transaction guard;
    locks::OnHeader(QStringLiteral("update DELIVERE set STATUS = ? where CODIGO = ? and FONE is not null"),
                    {QString::fromLatin1(kProductionStatus), key});
    // The commit is reached only when the update did not throw; fb::Error passes on to the caller.
    guard.commit();
}

bool SendProductionTicket(const ProductionTicket &ticket, QString *error, QWidget *parent) {
    QString why;
    // Read per ticket, so a setup.INI change between tickets affects the next one.
    const QString destination = SetupLine(kDestinationLine);
    bool ok = false;
    if (ClassifyDestination(destination) == DestinationKind::Port) {
        ok = WriteDevice(ticket, &why);
    } else {
        TicketBuffer buffer(TicketBuffer::Kind::Kitchen);
        for (const QString &line : ticket.lines)
            buffer.add(line);
        RouteOptions options;
        options.pitch = PitchBytes(SetupLine(kPitchLine));
        options.parent = parent;
        // The router stays silent; the failure is reported by the caller's "Imprimir novamente?"
        // question instead.
        options.showMessage = false;
        ok = RouteTicket(buffer, destination, options, &why);
    }
    // The reason is filled only when the caller passed a pointer; the result alone still tells
    // failure.
    if (!ok && error)
        *error = PrinterName(ticket.printer) + QStringLiteral(" (") + destination.trimmed() +
                 QStringLiteral("): ") + why;
    return ok;
}

bool WriteTicketJob(const QString &device, const QByteArray &bytes, QString *error) {
    const QString path = rawport::DevicePath(device);
    // Known device names and /dev/ paths are written raw; any other path is opened for append, so
    // successive jobs pile up in the file.
    if (rawport::IsDeviceName(device) || path.startsWith(QLatin1String("/dev/")))
        return rawport::WriteAll(device, bytes, error);
    QFile file(path);
    // A failed open, a short write or a failed flush all count as a failed job.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("Não foi possível escrever no arquivo %1: %2.").arg(path, fileerror::Reason(file));
        return false;
    }
    return true;
}

ProductionOutcome PrintProductionTickets(const QString &order, const QString &phone, QWidget *parent) {
    ProductionOutcome outcome;
    // An empty order leaves the default outcome: not marked, nothing sent or failed.
    if (order.trimmed().isEmpty())
        return outcome;
    QVector<ProductionTicket> tickets;
    // Composing happens before marking, so a database error in either step returns before any
    // ticket is sent.
    try {
        tickets = ComposeProductionTickets(order, phone);
        MarkSentToProduction(phone);
        outcome.marked = true;
    } catch (const fb::Error &e) {
        outcome.error = e.userMessage();
        msg::DatabaseError(outcome.error);
        return outcome;
    }
    for (const ProductionTicket &t : tickets) {
        // Repeats the same ticket until it gets out or the user answers no.
        for (;;) {
            QString error;
            if (SendProductionTicket(t, &error, parent)) {
                outcome.sent << t.printer;
                break;
            }
            if (msg::Ask(QStringLiteral(" Impressora nao localizada  \r") + error +
                         QStringLiteral("\rImprimir novamente?")))
                continue;
            outcome.failed << t.printer;
            // A declined ticket is still shown on screen so its lines are not lost.
            ShowPreview(t.lines.join(QLatin1Char('\n')), parent);
            break;
        }
    }
    return outcome;
}

} // namespace delivery
