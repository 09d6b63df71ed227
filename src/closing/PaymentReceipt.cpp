/*
 * Builds and prints the non-fiscal closing receipt of a paid tab. ReadReceiptSettings gathers the
 * company globals and settings-file lines. ReadProductNames fetches each plain item code's name
 * once from the database. ComposePaymentReceipt turns these and the sale into text lines without
 * touching files or the database. PrintPaymentReceipt ties the three together when receipts are
 * switched on, appends the drawer bytes for a port or printer, and hands the buffer to
 * RouteStoredCommandTicket; RouteCashSlip reuses the same destination and portas.INI line for
 * other slips.
 */
#include "closing/PaymentReceipt.h"
#include "shell/Messages.h"

#include "platform/FbReads.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QVector>
#include <cmath>

namespace closing {

namespace {

// setup.INI lines: the payment printer and its pitch; "Informa porta" sends
// to the device of portas.INI line 1.
constexpr int kDestinationLine = setupini::ReceiptDestination;
constexpr int kPitchLine = setupini::Pitch;
constexpr int kPortasLine = portasini::Receipt;
// OptionMaskA (EMPRESA.SCC5)
constexpr int kCnpjLine = 128;
constexpr int kProductCode = 256;
constexpr int kCompanyAddress = 512;
constexpr int kMergeLines = 2048;
constexpr int kNoSplitPerPerson = 4096;
// OptionMaskB (EMPRESA.SCC4)
constexpr int kNoUnitPrice = 512;

const QString kRule = QString(37, QLatin1Char('-'));
const QString kDoubleRule = QString(37, QLatin1Char('='));

bool Bit(int mask, int bit) { return (mask & bit) != 0; }

// The text centred on the 36 columns: blanks for 18 less half its measured
// length (halves away from zero), then the text as given.
QString Centred(const QString &measured, const QString &printed) {
    // Integer division after adding 1 rounds half lengths up: a 5-character text gives h = 3 and
    // 15 leading blanks. Only `measured` decides the padding, so callers pass the trimmed text
    // while printing the untrimmed one.
    const int h = int((measured.size() + 1) / 2);
    return RepeatChar(QStringLiteral(" "), 18 - h) + printed;
}

QString QuantityOf(double q) { return FormatFloat(QStringLiteral("0.000"), q); }

// One receipt line, holding either a single sale item or several merged ones; `key` identifies the
// merge group and `id` the position used for sorting.
struct Entry {
    QString key;
    QString codigo, nomep;
    Money valor;
    double quant = 0;
    int id = 0;
};

} // namespace

ReceiptSettings ReadReceiptSettings() {
    ReceiptSettings s;
    s.companyName = CompanyName;
    s.companyAddress = CompanyAddress;
    s.companyCity = CompanyCity;
    s.companyState = CompanyState;
    s.optionMaskA = OptionMaskA;
    s.optionMaskB = OptionMaskB;
    s.serviceCaption = SetupLine(setupini::ServiceCaption);
    s.coverCaption = SetupLine(setupini::CoverCaption);
    bool ok = false;
    const int feed = SetupLine(setupini::FeedLines).trimmed().toInt(&ok);
    // A missing or non-numeric feed-lines setting falls back to 7.
    s.feedLines = ok ? feed : 7;
    const QString message = mensagemcupomini::Path();
    s.hasClosingMessage = settings::Exists(message);
    if (s.hasClosingMessage)
        s.closingMessage = settings::ReadLines(message).mid(0, mensagemcupomini::kPrintedLines);
    return s;
}

ProductNames ReadProductNames(const SaleReceiptData &sale) {
    ProductNames names;
    TLogon *logon = Logon();
    for (const ReceiptItem &item : sale.items) {
        const QString code = item.codigo;
        // Codes starting with '/' or '*' are printed from the item's own text, and a repeated code
        // is looked up only once.
        if (code.startsWith(QLatin1Char('/')) || code.startsWith(QLatin1Char('*')) || names.contains(code))
            continue;
        const fb::Result r = fb::Read(logon->Connection(),
                                      QStringLiteral("select first 1 nome from produtos where codigo = ?"), {code},
                                      logon->CurrentTransaction());
        // A code with no product row maps to an empty name, so its line prints with no
        // description.
        names.insert(code, r.rows.isEmpty() ? QString() : r.rows[0][0].toString());
    }
    return names;
}

QStringList ComposePaymentReceipt(const SaleReceiptData &sale, const ReceiptSettings &st,
                                  const ProductNames &names) {
    QStringList out;
    const int a = st.optionMaskA, b = st.optionMaskB;
    const bool unitPrice = !Bit(b, kNoUnitPrice);
    const bool withCode = Bit(a, kProductCode);

    out << QStringLiteral("        FECHAMENTO DA CONTA") << QStringLiteral("******* Documento nao fiscal ********")
        << QStringLiteral("           Seja Bem Vindo");
    out << Centred(st.companyName.trimmed(), st.companyName);
    if (Bit(a, kCompanyAddress)) {
        out << Centred(st.companyAddress.trimmed(), st.companyAddress);
        const QString city = st.companyCity + QLatin1Char(' ') + st.companyState;
        out << Centred(city.trimmed(), city);
        // The CNPJ line is printed only when the address option is also on.
        if (Bit(a, kCnpjLine)) {
            const QString cnpj = (QStringLiteral("CNPJ: ") + sale.empresaCnpj).trimmed();
            out << Centred(cnpj, cnpj);
        }
    }
    const QString phone = (QStringLiteral("Telefone : ") + sale.empresaFax).trimmed();
    out << Centred(phone, phone);
    out << kRule;
    const QString title = sale.empresaTitulo.trimmed().isEmpty() ? QStringLiteral("MESA") : sale.empresaTitulo;
    out << title + QStringLiteral(".:") + sale.tabKey + QStringLiteral(" Cupom:") + sale.s6;
    for (const QString &joined : sale.joinedTabs)
        out << QStringLiteral("Com/Mesa..:") + joined;
    if (sale.ticketMode != QLatin1String("S"))
        out << QStringLiteral("Garcom....:") + sale.waiterName;
    if (!sale.ticketNumber.isEmpty())
        out << QStringLiteral("Senha.....:") + sale.ticketNumber;
    out << QStringLiteral("Cliente...:") + sale.customerName;
    out << QStringLiteral("Abertura  :") + sale.tabDate + QStringLiteral("   ") + sale.tabTime;
    out << QStringLiteral("Pagamento :") + DateToStr(sale.paidDate) + QStringLiteral("   ") + TimeToStr(sale.paidTime);
    bool numeric = false;
    // A tab key that parses as an integer above 1000000 prints the delivery banner: "1000005"
    // does, "000012" does not.
    const qlonglong tabNumber = sale.tabKey.trimmed().toLongLong(&numeric);
    if (numeric && tabNumber > 1000000)
        out << QStringLiteral("                       D E L I V E R Y");
    if (!sale.taxNumber.trimmed().isEmpty())
        out << QStringLiteral("CPF.:") + sale.taxNumber;

    out << kDoubleRule;
    if (unitPrice)
        out << (withCode ? QStringLiteral("COD   DESCRICAO    QTD  VALOR  TOTAL")
                         : QStringLiteral("DESCRICAO          QTD  VALOR  TOTAL"));
    else
        out << (withCode ? QStringLiteral("COD   DESCRICAO          QTD   TOTAL")
                         : QStringLiteral("DESCRICAO                QTD   TOTAL"));
    out << kDoubleRule;

    // Items, merged when the option asks for it (whole quantities only).
    QVector<Entry> entries;
    for (const ReceiptItem &item : sale.items) {
        // A quantity is whole when, rounded to thousandths, it equals its rounded integer times
        // 1000: 2.000 gives 2000 == 2000, while 1.5 gives 1500 against 2000 and is never merged.
        const bool whole = std::llround(item.quant * 1000.0) == std::llround(item.quant) * 1000;
        const bool merge = Bit(a, kMergeLines) && whole;
        // The "S"/"N" prefix keeps merged and unmerged lines under different keys; merging also
        // needs the same trimmed code, the same trimmed name and the same price text.
        const QString key = (merge ? QStringLiteral("S") : QStringLiteral("N")) + item.codigo.trimmed()
            + QLatin1Char(' ') + item.nomep.trimmed() + QLatin1Char(' ') + item.valor.text();
        if (merge) {
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.key == key; });
            if (it != entries.end()) {
                // The merged entry keeps the first item's id, price and name; only its quantity
                // grows.
                it->quant += item.quant;
                continue;
            }
        }
        entries.append({key, item.codigo, item.nomep, item.valor, item.quant, item.id});
    }
    // Stable, so entries with equal ids keep their insertion order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &x, const Entry &y) { return x.id < y.id; });

    const auto itemLine = [&](const QString &name, const Entry &e) {
        const Money total = e.valor.times(e.quant);
        return unitPrice ? ReceiptItemLine(name, QuantityOf(e.quant), e.valor.text(), total.text())
                         : ReceiptItemTotalLine(name, QuantityOf(e.quant), e.valor.text(), total.text());
    };
    Money items;
    for (const Entry &e : entries) {
        // The total adds every entry, including '/' entries that may print as several lines.
        items += e.valor.times(e.quant);
        if (!e.codigo.startsWith(QLatin1Char('/'))) {
            QString name;
            if (e.codigo.startsWith(QLatin1Char('*')))
                name = e.codigo + QLatin1Char(' ') + e.nomep;
            else
                name = (withCode ? e.codigo + QLatin1Char(' ') : QString()) + names.value(e.codigo);
            out << itemLine(name, e);
            continue;
        }
        const QString hashes = QStringLiteral("##");
        if (!e.nomep.contains(hashes)) {
            out << itemLine(e.nomep, e);
            continue;
        }
        // Example: "Calabresa##Mussarela##" splits into three parts, and the empty last one is
        // dropped. The lines "1/2 Calabresa" and "1/2 Mussarela" then precede an item line with an
        // empty name. A single part gets no prefix, and parts beyond four are dropped.
        QStringList parts = e.nomep.split(hashes);
        parts.removeLast();  // the text after the last "##" is not printed
        while (parts.size() > 4)
            parts.removeLast();
        const QString prefix = parts.size() == 2   ? QStringLiteral("1/2 ")
                               : parts.size() == 3 ? QStringLiteral("1/3 ")
                               : parts.size() == 4 ? QStringLiteral("1/4 ")
                                                   : QString();
        for (const QString &part : parts)
            out << prefix + part;
        out << itemLine(QString(), e);
    }

    out << kDoubleRule << ReceiptValueLine(QStringLiteral("Total"), items.text());
    Money g = items;
    const Money m = sale.minimumConsumption;
    // Minimum consumption applies only when it is positive and above the items total. With items
    // at 30.00 and a minimum of 50.00, it prints 20.00 and a total of 50.00, and g becomes 50.00.
    if (m > Money() && m > items) {
        out << ReceiptValueLine(QStringLiteral("Consumacao"), (m - items).text())
            << ReceiptValueLine(QStringLiteral("Total"), m.text());
        g = m;
    }
    bool charged = false;
    const std::int64_t delivery = sale.tabDelivery.cents();
    // Fees of 1 cent or of exactly 100 cents are neither printed nor added to g.
    if (delivery > 1 && delivery != 100) {
        out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), sale.tabDelivery.text());
        g += sale.tabDelivery;
        charged = true;
    }
    if (!sale.service.isZero()) {
        out << ReceiptValueLine(st.serviceCaption, sale.service.text());
        g += sale.service;
        charged = true;
    }
    if (!sale.cover.isZero()) {
        out << ReceiptValueLine(st.coverCaption, sale.cover.text());
        g += sale.cover;
        charged = true;
    }
    if (!sale.discount.isZero()) {
        out << ReceiptValueLine(QStringLiteral("Descontos"), sale.discount.text());
        g -= sale.discount;
        charged = true;
    }
    // The subtotal rule and the second total appear only when at least one charge or discount
    // changed g.
    if (charged)
        out << ReceiptValueLine(QStringLiteral(" "), QStringLiteral("------------"))
            << ReceiptValueLine(QStringLiteral("Total"), g.text());
    out << QStringLiteral(" ");
    for (const ReceiptAdvance &adv : sale.advances)
        out << ReceiptValueLine(adv.cliente, adv.valor.text());
    out << QStringLiteral(" ");

    bool ok = false;
    const double people = sale.people.trimmed().toDouble(&ok);
    double pp = g.toDouble();
    // With g = 100.00, advances of 20.00 and people "4", each person owes 20.00. A blank,
    // non-numeric or zero people count leaves pp at the whole of g, with the advances not
    // subtracted.
    if (ok && people != 0.0)
        pp = (g - sale.advancesTotal).toDouble() / people;
    // Only positive payment lines print; the missing-value line below prints in every case.
    for (const PaymentLine &l : sale.lines)
        if (l.valor > Money())
            out << ReceiptValueLine(l.tipo, l.valor.text());
    out << ReceiptValueLine(sale.missingLabel, sale.missingValue.text());
    out << QString();
    if (!Bit(a, kNoSplitPerPerson))
        out << ReceiptValueLine(QStringLiteral("Desp p/Pessoas [") + sale.people + QLatin1Char(']'),
                                FormatFloat(QStringLiteral("0.00"), pp));
    out << QString();
    out << kRule;
    if (st.hasClosingMessage) {
        // At most five message lines print, blank ones skipped; the rule follows even when all of
        // them are blank.
        for (int i = 0; i < std::min<int>(5, int(st.closingMessage.size())); ++i)
            if (!st.closingMessage[i].trimmed().isEmpty())
                out << st.closingMessage[i];
        out << kRule;
    }
    // Dot lines feed the paper; a zero or negative feedLines adds none.
    for (int i = 0; i < st.feedLines; ++i)
        out << QStringLiteral(".");
    return out;
}

bool PrintPaymentReceipt(const SaleReceiptData &sale, QWidget *parent, QString *error, bool showMessage) {
    // A receipt is printed only where the settings ask for one: none without
    // setup.INI.
    if (SetupLine(setupini::PrintReceipt).trimmed() != QLatin1String("S"))
        return true;
    const QString destination = SetupLine(kDestinationLine);
    const DestinationKind kind = ClassifyDestination(destination);
    // Returning true here, as in the switched-off case above, means nothing failed, not that a
    // receipt was printed.
    if (kind == DestinationKind::Discard)
        return true;
    TicketBuffer buffer(TicketBuffer::Kind::Receipt);
    for (const QString &line : ComposePaymentReceipt(sale, ReadReceiptSettings(), ReadProductNames(sale)))
        buffer.add(line);
    // The drawer bytes follow the text only for a port or a printer; other destinations get the
    // text alone.
    if (kind == DestinationKind::Port || kind == DestinationKind::Printer)
        buffer.addBytes(QByteArray("\x1b" "vd"));  // the cash drawer pulse of 100
    // Static, so the two sentences are built once and shared by every call.
    static const StoredCommandTicket command{QStringLiteral("O recibo do pagamento não foi impresso."),
                                             QStringLiteral("O pagamento foi gravado.")};
    RouteOptions options;
    options.portasLine = kPortasLine;
    options.parent = parent;
    options.showMessage = showMessage;
    // Unlike RouteCashSlip, this call sets no pitch.
    return RouteStoredCommandTicket(buffer, destination, command, options, error);
}

bool RouteCashSlip(const TicketBuffer &buffer, const StoredCommandTicket &command, QWidget *parent) {
    RouteOptions options;
    options.portasLine = kPortasLine;
    options.pitch = PitchBytes(SetupLine(kPitchLine));
    options.parent = parent;
    return RouteStoredCommandTicket(buffer, SetupLine(kDestinationLine), command, options);
}

} // namespace closing
