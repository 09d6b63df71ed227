/*
 * Builds the counter sale's receipt and kitchen tickets line by line into a TicketBuffer, then
 * routes them to destinations read from setup.INI. Both compose functions clear the buffer first,
 * so each call replaces any earlier content. The print functions compose into a fresh buffer and
 * hand it to the routing calls with messages turned off, returning the failure text instead. Local
 * helpers centre headings, split long texts, format quantities and append the feed dots.
 */
#include "closing/CounterReceipt.h"
#include "platform/AnsiText.h"

#include "platform/NumberText.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"

#include <cmath>

namespace closing {

namespace {

// OptionMaskA (EMPRESA.SCC5)
constexpr int kCodeColumn = 256;
// These are bits of optionMaskA: 256 adds the code before each item name, and 512 adds the address
// and city lines.
constexpr int kAddressLines = 512;

// The text centred on 36 columns: 18 less half its trimmed length (halves
// away from zero) blanks, then the text.
QString Centred(const QString &text) {
    // A 3-character text gives h = 2 and 16 leading blanks. The text itself is not trimmed, so its
    // own leading blanks shift it further.
    const int h = int((text.trimmed().size() + 1) / 2);
    return RepeatChar(QStringLiteral(" "), 18 - h) + text;
}

// A long text in pieces of 37 characters, at most three.
void Pieces(TicketBuffer &b, const QString &text) {
    // Text beyond 111 characters is not printed.
    b.add(text.left(37));
    if (text.size() > 37)
        b.add(text.mid(37, 37));
    if (text.size() > 74)
        b.add(text.mid(74, 37));
}

void Feed(TicketBuffer &b) {
    bool ok = false;
    const int n = SetupLine(setupini::FeedLines).trimmed().toInt(&ok);
    // An unreadable feed line gives 7 dots; a negative number gives none.
    for (int i = 0; i < (ok ? n : 7); ++i)
        b.add(QStringLiteral("."));
}

QString Amount(const QString &mask, Money m) { return PadLeftNumber(mask, 12, m.toDouble()); }

QString QuantityText(double q) {
    // A quantity of 2.0 prints "2", 1.5 keeps its decimals, and 0.0004 rounds to no fraction.
    const bool fraction = std::llround(q * 1000.0) % 1000 != 0;
    return FormatFloat(fraction ? QStringLiteral("0.###") : QStringLiteral("0"), q);
}

QString Now(const QDate &d, const QTime &t) { return DateToStr(d) + QStringLiteral("  -  ") + TimeToStr(t); }

} // namespace

void ComposeCounterReceipt(TicketBuffer &b, const CounterReceiptData &r) {
    b.clear();
    b.add(QStringLiteral("        FECHAMENTO DA CONTA"));
    b.add(QStringLiteral("******* Documento nao fiscal ********"));
    b.add(QStringLiteral("           Seja Bem Vindo"));
    b.add(Centred(r.companyName));
    if (r.optionMaskA & kAddressLines) {
        b.add(Centred(r.companyAddress));
        b.add(Centred(r.companyCity + QLatin1Char(' ') + r.companyState));
    }
    if (!r.customerText.trimmed().isEmpty())
        b.add(QLatin1Char(' ') + ansi::Upper(r.customerText));
    b.add(QStringLiteral(" Cupom:") + r.s6 +
          (r.ticket != 0 ? QStringLiteral("   Senha..:") + QString::number(r.ticket) : QString()));
    b.add(Now(r.date, r.time));
    b.add(QString(37, QLatin1Char('=')));
    const bool withCode = (r.optionMaskA & kCodeColumn) != 0;
    b.add(withCode ? QStringLiteral("COD   DESCRICAO    QTD  VALOR  TOTAL")
                   : QStringLiteral("DESCRICAO          QTD  VALOR  TOTAL"));
    b.add(QString(37, QLatin1Char('=')));
    Money u;
    for (const CounterSaleItem &i : r.items) {
        const Money line = i.valor.times(i.quant);
        u += line;
        const QString price = PadLeftNumber(QStringLiteral("####0.00"), 8, i.valor.toDouble());
        const QString total = PadLeftNumber(QStringLiteral("####0.00"), 9, line.toDouble());
        // Codes starting with "/" print their name in pieces, followed by an item line with no
        // name.
        if (i.codigo.startsWith(QLatin1Char('/'))) {
            Pieces(b, i.nomep);
            b.add(ReceiptItemLine(QString(), QuantityText(i.quant), price, total));
            continue;
        }
        const QString name =
            withCode ? i.codigo.trimmed() + QLatin1Char(' ') + i.nomep.trimmed() : i.nomep.trimmed();
        b.add(ReceiptItemLine(name, QuantityText(i.quant), price, total));
    }
    b.add(QString(36, QLatin1Char('=')));
    b.add(PadRight(QStringLiteral("Total"), 24) + Amount(QStringLiteral("0.00"), u));
    // Discount lines appear only when a discount exists; the second total is the items total less
    // the discount.
    if (!r.discount.isZero()) {
        b.add(ReceiptValueLine(QStringLiteral("Descontos"), Amount(QStringLiteral("######0.00"), r.discount)));
        b.add(PadRight(QStringLiteral(" "), 24) + QStringLiteral("------------"));
        b.add(PadRight(QStringLiteral("Total"), 24) + Amount(QStringLiteral("######0.00"), u - r.discount));
    }
    // Only positive payment lines print; zero and negative lines are skipped.
    for (const PaymentLine &l : r.lines)
        if (l.valor > Money())
            b.add(PadRight(l.tipo, 24) + Amount(QStringLiteral("######0.00"), l.valor));
    if (!r.change.isZero())
        b.add(PadRight(r.changeLabel, 24) + Amount(QStringLiteral("######0.00"), r.change));
    b.add(QString());
    b.add(QString(36, QLatin1Char('-')));
    for (const int k : {int(setupini::Thanks), int(setupini::ComeBack)}) {
        const QString footer = SetupLine(k);
        if (!footer.trimmed().isEmpty())
            b.add(footer);
    }
    b.add(QString(36, QLatin1Char('-')));
    Feed(b);
}

bool PrintCounterReceipt(const CounterReceiptData &data, QWidget *parent, QString *error) {
    // The value must be exactly "S" with no trimming; any other value counts as success and prints
    // nothing.
    if (SetupLine(setupini::PrintReceipt) != QLatin1String("S"))
        return true;
    TicketBuffer buffer(TicketBuffer::Kind::Receipt);
    ComposeCounterReceipt(buffer, data);
    RouteOptions options;
    options.portasLine = portasini::Receipt;
    options.pitch = PitchBytes(SetupLine(setupini::Pitch));
    options.parent = parent;
    options.showMessage = false;
    QString reason;
    if (RouteTicket(buffer, SetupLine(setupini::ReceiptDestination), options, &reason))
        return true;
    if (error)
        *error = QStringLiteral("Recibo da venda: ") + reason;
    return false;
}

void ComposeCounterKitchenTicket(TicketBuffer &b, const CounterKitchenData &data, int printer) {
    b.clear();
    const QString p = QString::number(printer);
    bool any = false;
    // The printer field is trimmed before comparing, so " 2" belongs to printer 2.
    for (const CounterKitchenLine &l : data.lines)
        any = any || l.printer.trimmed() == p;
    // An empty buffer tells the caller there is nothing to send for this printer.
    if (!any)
        return;
    b.add(Centred(QStringLiteral("BALCAO - SENHA.:") + data.ticketText));
    b.add(QString(36, QLatin1Char('-')));
    b.add(data.title + QStringLiteral(".: BALCAO"));
    if (!data.customerText.trimmed().isEmpty())
        b.add((QStringLiteral("CLIENTE: ") + data.customerText).left(35));
    b.add(Now(data.date, data.time));
    b.add(QString(36, QLatin1Char('=')));
    b.add(QStringLiteral("QTD   DESCRICAO   "));
    b.add(QString(36, QLatin1Char('=')));
    for (const CounterKitchenLine &l : data.lines) {
        if (l.printer.trimmed() != p)
            continue;
        Pieces(b, l.produto);
        QString obs = l.obs;
        // Observations print in 30-character pieces. Each remainder is trimmed, so leading blanks
        // of later pieces drop out.
        while (!obs.trimmed().isEmpty()) {
            b.add(QStringLiteral(" > ") + obs.left(30));
            obs = obs.mid(30).trimmed();
        }
        b.add(QString());
    }
    b.add(QString(36, QLatin1Char('-')));
    Feed(b);
}

QString CounterKitchenDestination(int printer, bool secondPass) {
    switch (printer) {
    case 1: return SetupLine(setupini::Kitchen1Destination);
    case 2: return SetupLine(setupini::Kitchen2Destination);
    case 3: return SetupLine(setupini::Kitchen3Destination);
    case 4: return SetupLine(setupini::Kitchen4Destination);
    // Printer 5 uses printer 1's destination first and printer 2's on the second pass; any other
    // number gives an empty destination.
    case 5: return SetupLine(secondPass ? setupini::Kitchen2Destination : setupini::Kitchen1Destination);
    }
    return QString();
}

QStringList PrintCounterKitchenTickets(const CounterKitchenData &data, QWidget *parent) {
    QStringList failures;
    // A workstation with no setup.INI sends nothing (printer 5's empty
    // second destination would be the default printer): it is told so.
    const auto send = [&](const TicketBuffer &b, int printer, const QString &destination, int portasLine) {
        RouteOptions options;
        options.portasLine = portasLine;
        options.kitchen = true;
        options.parent = parent;
        options.showMessage = false;
        QString reason;
        if (RouteWhereSet(b, destination, options, &reason))
            return true;
        failures << QStringLiteral("Cozinha N.%1: ").arg(printer) + reason;
        return false;
    };
    for (int p = 1; p <= 5; ++p) {
        TicketBuffer b(TicketBuffer::Kind::Receipt);  // the receipt's font size
        ComposeCounterKitchenTicket(b, data, p);
        if (b.lines().isEmpty())
            continue;
        const QString first = CounterKitchenDestination(p);
        // An empty or "0" destination prints nothing.
        if (first.trimmed().compare(QLatin1String("0")) > 0)
            send(b, p, first, p == 5 ? int(portasini::Kitchen1) : int(portasini::Kitchen1) + p - 1);
        if (p != 5)
            continue;
        // Printer 5 also goes to printer 2's destination, where an empty one
        // means the default printer; a printer then opens the drawer.
        const QString second = CounterKitchenDestination(p, true);
        // The second send happens whether or not the first one succeeded. The extra bytes are sent
        // only after this send succeeds and the destination is classed as a printer.
        if (send(b, p, second, portasini::Kitchen2) &&
            ClassifyDestination(second, true) == DestinationKind::Printer) {
            TicketBuffer pulse(TicketBuffer::Kind::Receipt);
            pulse.addBytes(QByteArray("\x1b" "vd"));
            send(pulse, p, second, portasini::Kitchen2);
        }
    }
    // Holds one entry per failed send, including a failed send of the extra bytes.
    return failures;
}

} // namespace closing
