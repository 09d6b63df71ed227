#include "closing/PreBillText.h"

#include "closing/ClosingRules.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <algorithm>
#include <cmath>

namespace closing {

namespace {

const QString kDashes = QString(37, u'-');
const QString kEquals = QString(37, u'=');
constexpr int kPizzaParts = 4;
constexpr int kClosingMessageLines = 5;
constexpr int kFeedLines = 8;

bool Has(int mask, int bit) { return (mask & bit) != 0; }

// An amount on a value line: two decimals, decimal comma.
QString Amount(Money m) { return m.text(); }

// A number typed or stored as text; 0 when it does not read as one.
double NumberOr0(const QString &text) {
    double v = 0;
    return TryStrToFloat(text.trimmed(), &v) ? v : 0;
}

// Whole quantities merge; a fraction never does.
bool WholeQuantity(double q) {
    return FormatFloat(QStringLiteral("0.000"), q) == FormatFloat(QStringLiteral("0.000"), std::round(q));
}

// The lines of the items, their running total added to *total.
void ItemLines(const PreBillInput &in, QStringList &out, Money *total) {
    struct Joined {
        QString key;
        PreBillItem item;
    };
    QVector<Joined> joined;
    const bool merge = !in.choices.delivery && Has(in.optionMaskA, prebill::kMergeLines);
    for (const PreBillItem &item : in.items) {
        const QString flag = merge && WholeQuantity(item.quantity) ? QStringLiteral("S") : QStringLiteral("N");
        const QString key = flag + item.code.trimmed() + u' ' + item.name.trimmed() + u' '
            + FormatFloat(QStringLiteral("0.00"), item.price.toDouble());
        auto same = std::find_if(joined.begin(), joined.end(), [&](const Joined &j) { return j.key == key; });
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
        if (code.startsWith(u'/')) {
            // A pizza of fractions: each flavour on its own line.
            const int marks = std::min<int>(int(item.name.count(QStringLiteral("##"))), kPizzaParts);
            if (marks == 0) {
                name = item.name;
            } else {
                const QString prefix = marks == 2 ? QStringLiteral("1/2 ")
                    : marks == 3                  ? QStringLiteral("1/3 ")
                    : marks == 4                  ? QStringLiteral("1/4 ")
                                                  : QString();
                QString rest = item.name;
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
        const Money lineTotal = item.price.times(item.quantity);
        const QString quantity = FormatFloat(QStringLiteral("0.###"), item.quantity);
        const QString price = PadLeftNumber(QStringLiteral("####0.00"), 8, item.price.toDouble());
        const QString sum = PadLeftNumber(QStringLiteral("####0.00"), 9, lineTotal.toDouble());
        out << (withoutUnitPrice ? ReceiptItemTotalLine(name, quantity, price, sum)
                                 : ReceiptItemLine(name, quantity, price, sum));
        *total += lineTotal;
        if (in.choices.delivery)
            for (const QString &complement : item.complements)
                out << QStringLiteral("  ") + FormatFloat(QStringLiteral("0"), item.quantity) + QStringLiteral("x ")
                        + complement.toUpper().left(20);
    }
}

// The amount each person pays, rounded half away from zero; false for nobody.
bool PerPerson(Money total, int people, Money *share) {
    if (people == 0)
        return false;
    const std::int64_t c = total.cents();
    const std::int64_t twice = 2 * c + ((c >= 0) == (people > 0) ? people : -people);
    *share = Money::fromCents(twice / (2 * std::int64_t(people)));
    return true;
}

} // namespace

QString CentredLine(const QString &text, bool trimmedText) {
    const QString trimmed = text.trimmed();
    const int pad = 18 - int((trimmed.size() + 1) / 2);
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
        for (const QString &obs : ch.observations)
            if (!obs.trimmed().isEmpty())
                out << obs;
    }

    const bool withCode = Has(in.optionMaskA, prebill::kProductCode);
    const bool withoutUnitPrice = Has(in.optionMaskB, prebill::kNoUnitPrice);
    out << kEquals;
    if (withoutUnitPrice)
        out << (withCode ? QStringLiteral("COD   DESCRICAO          QTD   TOTAL")
                         : QStringLiteral("DESCRICAO                QTD   TOTAL"));
    else
        out << (withCode ? QStringLiteral("COD   DESCRICAO    QTD  VALOR  TOTAL")
                         : QStringLiteral("DESCRICAO          QTD  VALOR  TOTAL"));
    out << kEquals;

    Money total;
    ItemLines(in, out, &total);
    out << kEquals << ReceiptValueLine(QStringLiteral("Total"), Amount(total));

    if (!in.amountTendered.isZero()) {
        // A delivery whose customer said what he pays with.
        if (in.deliveryFee != Money::fromCents(1)) {
            out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), Amount(in.deliveryFee));
            total += in.deliveryFee;
        }
        out << ReceiptValueLine(QStringLiteral("Sub-Total"), Amount(total))
            << ReceiptValueLine(in.paymentForm, Amount(in.amountTendered))
            << ReceiptValueLine(QStringLiteral("Troco"), Amount(in.amountTendered - total));
        for (int i = 0; i < 3 && i < ch.observations.size(); ++i)
            if (!ch.observations[i].trimmed().isEmpty())
                out << ch.observations[i];
    } else {
        const double discount = NumberOr0(ch.discountText);
        if (discount > 0) {
            const Money d = total.percent(discount);
            out << ReceiptValueLine(QStringLiteral("Desconto ") + ch.discountText + u'%', Amount(d));
            total -= d;
        }
        const Money minimum = in.minimumConsumption;
        if (minimum > Money() && minimum > total) {
            out << ReceiptValueLine(QStringLiteral("Consumacao"), Amount(minimum - total));
            total = minimum;
            out << ReceiptValueLine(QStringLiteral("Total"), Amount(minimum));
        }
        bool charges = false;
        bool feePrinted = false;
        if (in.deliveryFee > Money::fromCents(1)) {
            out << ReceiptValueLine(QStringLiteral("Tx de Entrega"), Amount(in.deliveryFee));
            total += in.deliveryFee;
            feePrinted = charges = true;
        }
        if (!feePrinted) {
            if (ch.chargeService) {
                const Money s = total.percent(NumberOr0(in.servicePercent));
                out << ReceiptValueLine(in.serviceCaption, Amount(s));
                total += s;
                charges = true;
            }
            if (ch.chargeCover) {
                const Money c = Money::fromDouble(NumberOr0(in.coverPerPerson)).times(ch.people);
                out << ReceiptValueLine(in.coverCaption, Amount(c));
                total += c;
                charges = true;
            }
        }
        if (charges)
            out << ReceiptValueLine(QStringLiteral(" "), QStringLiteral("-------------"))
                << ReceiptValueLine(QStringLiteral("Total"), Amount(total));
        out << QString();
        for (const PreBillAdvance &advance : in.advances) {
            out << ReceiptValueLine(advance.payer, Amount(advance.value));
            total -= advance.value;
        }
        out << QStringLiteral(" ") << ReceiptValueLine(QStringLiteral("A Receber"), Amount(total));
        Money share;
        if (!Has(in.optionMaskA, prebill::kNoSplitPerPerson) && PerPerson(total, ch.people, &share))
            out << QStringLiteral("Desp p/Pessoas [") + QString::number(ch.people) + QStringLiteral("] ")
                    + Amount(share);
    }

    out << kDashes;
    for (int i = 0; i < kClosingMessageLines && i < in.closingMessage.size(); ++i)
        if (!in.closingMessage[i].trimmed().isEmpty())
            out << in.closingMessage[i];
    out << kDashes;
    for (int i = 0; i < kFeedLines; ++i)
        out << QString();
    return out;
}

PreBillInput ReadPreBill(const QString &label, const PreBillChoices &choices) {
    PreBillInput in;
    in.choices = choices;
    in.label = label;
    in.companyName = CompanyName;
    in.companyAddress = CompanyAddress;
    in.companyCity = CompanyCity;
    in.companyState = CompanyState;
    in.optionMaskA = OptionMaskA;
    in.optionMaskB = OptionMaskB;
    in.now = QDateTime::currentDateTime();

    TLogon *logon = Logon();
    const TQuery &q2 = *logon->Atualiza2;
    RunSql(QStringLiteral("atualiza2"), QStringLiteral("select cnpj, fax, titulo from empresa"),
           QStringLiteral("open"));
    if (!q2.IsEmpty()) {
        in.cnpj = q2.FieldByName(QStringLiteral("CNPJ")).AsString();
        in.phone = q2.FieldByName(QStringLiteral("FAX")).AsString();
        in.tabWord = q2.FieldByName(QStringLiteral("TITULO")).AsString();
    }

    // The tab header, on the shared CabMesa the order screen reads after.
    RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"),
           QStringLiteral("open"), {label});
    const TQuery &head = *logon->CabMesa;
    int tabId = 0;
    qint64 waiter = 0;
    qint64 customer = 0;
    if (!head.IsEmpty()) {
        tabId = int(head.FieldByName(QStringLiteral("ID")).AsInteger());
        waiter = head.FieldByName(QStringLiteral("VENDEDOR")).AsInteger();
        customer = head.FieldByName(QStringLiteral("CLIENTE")).AsInteger();
        in.openedDate = head.FieldByName(QStringLiteral("DATA")).AsString();
        in.openedTime = head.FieldByName(QStringLiteral("HORA")).AsString();
        in.deliveryFee = head.FieldByName(QStringLiteral("DELIVERY")).AsMoney();
        in.amountTendered = head.FieldByName(QStringLiteral("VALORDELIVERY")).AsMoney();
        in.paymentForm = head.FieldByName(QStringLiteral("PAGADELIVARY")).AsString();
        if (head.HasField(QStringLiteral("NomeCliente")))
            in.customerName = head.FieldByName(QStringLiteral("NomeCliente")).AsString();
    }

    // The lines, every one read before the complements' statements.
    RunSql(QStringLiteral("mesa"), QStringLiteral("select * from mesa where mesa = ? order by id"),
           QStringLiteral("open"), {label});
    const TQuery &lines = *logon->Mesa;
    for (int r = 0; r < lines.RecordCount(); ++r) {
        PreBillItem item;
        item.id = lines.Value(r, QStringLiteral("ID")).toInt();
        item.code = TField(QString(), lines.Value(r, QStringLiteral("CODIGO"))).AsString();
        item.name = TField(QString(), lines.Value(r, QStringLiteral("NOMEP"))).AsString();
        item.quantity = TField(QString(), lines.Value(r, QStringLiteral("QUANT"))).AsFloat();
        item.price = TField(QString(), lines.Value(r, QStringLiteral("VALOR"))).AsMoney();
        const qint64 vend = TField(QString(), lines.Value(r, QStringLiteral("VEND"))).AsInteger();
        if (waiter == 0 && vend != 0)
            waiter = vend;
        in.items << item;
    }
    if (choices.delivery) {
        for (PreBillItem &item : in.items) {
            RunSql(QStringLiteral("atualiza2"), QStringLiteral("select produto from acompmesa where codigo = ?"),
                   QStringLiteral("open"), {QString::number(item.id)});
            for (int r = 0; r < q2.RecordCount(); ++r)
                item.complements << TField(QString(), q2.Value(r, QStringLiteral("PRODUTO"))).AsString();
        }
        RunSql(QStringLiteral("atualiza2"),
               QStringLiteral("select endereco, cendereco, cidade, estado, fax, ref from clientes where codigo = ?"),
               QStringLiteral("open"), {customer});
        if (!q2.IsEmpty()) {
            in.customerAddress = q2.FieldByName(QStringLiteral("ENDERECO")).AsString();
            in.customerDistrict = q2.FieldByName(QStringLiteral("CENDERECO")).AsString();
            in.customerCity = q2.FieldByName(QStringLiteral("CIDADE")).AsString();
            in.customerState = q2.FieldByName(QStringLiteral("ESTADO")).AsString();
            in.customerPhone = q2.FieldByName(QStringLiteral("FAX")).AsString();
            in.customerReference = q2.FieldByName(QStringLiteral("REF")).AsString();
        }
    }

    RunSql(QStringLiteral("atualiza2"), QStringLiteral("select nome from vendedor where codigo = ?"),
           QStringLiteral("open"), {waiter});
    if (!q2.IsEmpty())
        in.waiterName = q2.FieldByName(QStringLiteral("NOME")).AsString();

    RunSql(QStringLiteral("atualiza2"), QStringLiteral("select cliente, valor from antecipado where idmesa = ? order by id"),
           QStringLiteral("open"), {tabId});
    for (int r = 0; r < q2.RecordCount(); ++r)
        in.advances << PreBillAdvance{TField(QString(), q2.Value(r, QStringLiteral("CLIENTE"))).AsString(),
                                      TField(QString(), q2.Value(r, QStringLiteral("VALOR"))).AsMoney()};

    in.serviceCaption = SetupLine(setupini::ServiceCaption);
    in.servicePercent = SetupLine(setupini::ServicePercent);
    in.coverPerPerson = SetupLine(setupini::CoverPerPerson);
    in.coverCaption = SetupLine(setupini::CoverCaption);
    in.minimumConsumption = MinimumConsumption();
    in.closingMessage = settings::ReadLines(mensagemcupomini::Path()).mid(0, mensagemcupomini::kPrintedLines);
    return in;
}

} // namespace closing
