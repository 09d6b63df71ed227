/*
 * Reads closed sales back from the sale tables and turns them into list rows and plain-text
 * reprints. LatestClosedSales takes the newest FATURA rows and sums their RECARQ payment lines
 * with a single range query. ClosedSaleReprint and ReceiptReprint each open a read transaction,
 * build a header from the shell's company globals, then item lines from ESTFIC, looking each
 * product name up once per call through a cache they pass to ProductName. ClosedSaleReprint checks
 * the typed number and date and throws ReprintRefused before it opens any transaction.
 * ListSaleRecords supplies the SaleRecord rows that ReceiptReprint takes.
 */
#include "closing/ClosedSales.h"

#include "platform/FbReads.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/Globals.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitBiblioteca.h"

#include <QHash>
#include <cmath>

namespace closing {

namespace {

const QString kNoNumber = QStringLiteral(" Selecione primeiro um cupom..  ");
const QString kNotFound = QStringLiteral("  Nota não Localizada   ");

// Rounds to the nearest whole number, halves away from zero, so 12.5 gives 13; null gives 0.
int IntOf(const QVariant &v) { return v.isNull() ? 0 : int(std::llround(v.toDouble())); }
Money MoneyOf(const QVariant &v) { return v.isNull() ? Money() : Money::fromDouble(v.toDouble()); }
// Keeps three decimals: 1.23456 becomes 1234.56, rounds to 1235, and gives 1.235.
double Qty(const QVariant &v) { return v.isNull() ? 0.0 : std::round(v.toDouble() * 1000.0) / 1000.0; }

// The product's name by code; empty when there is none.
QString ProductName(fb::Attachment &att, fb::Transaction &tra, QHash<QString, QString> &known, const QString &code) {
    // Empty names are cached too, so a code with no product is queried only once per reprint.
    const auto it = known.constFind(code);
    if (it != known.constEnd())
        return *it;
    const fb::Result r =
        att.execute(QStringLiteral("select first 1 nome from produtos where codigo = ?"), {code.left(14)}, &tra);
    const QString name = r.rows.isEmpty() ? QString() : r.rows[0][0].toString();
    known.insert(code, name);
    return name;
}

// "code name" in 30 columns, then price x quantity = total.
QString ItemLine(const QString &name, Money price, double quantity, Money total) {
    // Padding with 21 blanks before cutting at 30 leaves names under 9 characters shorter than 30;
    // a 2-character name becomes 23 columns.
    const QString n = (name.trimmed() + QString(21, u' ')).left(30);
    // Price and total are trimmed after formatting, so only their digits count toward the tail's
    // length.
    const QString tail = PadLeftNumber(QStringLiteral("####0.00"), 8, price.toDouble()).trimmed() + u'x' +
                         FormatFloat(QStringLiteral("0.###"), quantity) + u'=' +
                         PadLeftNumber(QStringLiteral("####0.00"), 9, total.toDouble()).trimmed();
    // The name column shrinks as the tail grows: "12,99x2=25,98" has 13 characters and leaves 23
    // columns before the two blanks.
    return PadRight(n, 36 - int(tail.size())) + QStringLiteral("  ") + tail;
}

// Every settings file here is read from one fixed folder, passed through paths::MapPath.
QString Zapleo(const QString &file) { return paths::MapPath(QStringLiteral("c:\\Quorvel\\Zapleo\\") + file); }

} // namespace

QVector<ClosedSale> LatestClosedSales(fb::Attachment &att, int count) {
    fb::Transaction tra(att, true);
    const fb::Result sales = att.execute(
        QStringLiteral("select first %1 id, nota, data, caixa, comanda from fatura order by id desc").arg(count), {},
        &tra);
    QVector<ClosedSale> out;
    if (sales.rows.isEmpty())
        return out;
    // The lowest and highest sale numbers bound one RECARQ query, so payment lines for all listed
    // sales are read at once. Lines for numbers inside the range that are not listed are summed
    // but never looked up.
    int low = IntOf(sales.rows[0][1]), high = low;
    for (const auto &r : sales.rows) {
        low = std::min(low, IntOf(r[1]));
        high = std::max(high, IntOf(r[1]));
    }
    QHash<int, Money> paid;
    const fb::Result lines = att.execute(
        QStringLiteral("select nfiscal, valor from recarq where nfiscal between ? and ?"), {low, high}, &tra);
    for (const auto &r : lines.rows)
        paid[IntOf(r[0])] += MoneyOf(r[1]);
    for (const auto &r : sales.rows) {
        ClosedSale s;
        s.id = IntOf(r[0]);
        s.nota = IntOf(r[1]);
        s.data = r[2].toDate();
        s.caixa = IntOf(r[3]);
        s.comanda = IntOf(r[4]);
        // A sale with no payment line keeps valor empty rather than zero, so the list can tell "no
        // payments" apart from "paid nothing".
        if (paid.contains(s.nota))
            s.valor = paid.value(s.nota);
        out.append(s);
    }
    return out;
}

QStringList ClosedSaleReprint(fb::Attachment &att, const QString &number, const QString &dateText) {
    // The order of the checks decides the message: a blank number comes first, then a number that
    // is not whole, which gets the same text as a missing sale, then the date.
    if (number.trimmed().isEmpty())
        throw ReprintRefused(kNoNumber);
    bool ok = false;
    const int nota = number.trimmed().toInt(&ok);
    if (!ok)
        throw ReprintRefused(kNotFound);
    QDate date;
    if (!TryStrToDate(dateText.trimmed(), &date))
        throw ReprintRefused(QStringLiteral("Data inválida. Informe a data da venda como dd/mm/aa."));

    fb::Transaction tra(att, true);
    // The sale of that number and day; a number used once only needs no day.
    fb::Result sale = att.execute(
        QStringLiteral("select first 1 comanda, nota from fatura where nota = ? order by "
                       "case when data = ? then 0 else 1 end, id desc"),
        {nota, date}, &tra);
    // This refuses only when no sale has the number at all. A date that matches no sale still
    // reprints the newest sale of that number.
    if (sale.rows.isEmpty())
        throw ReprintRefused(kNotFound);
    // Only comanda is used from the row; the number printed is the typed one after parsing.
    const int comanda = IntOf(sale.rows[0][0]);

    QStringList t;
    t << CompanyName << CompanyAddress << CompanyCity + QStringLiteral("  -  ") + CompanyState;
    const fb::Result company = att.execute(QStringLiteral("select first 1 cnpj, iestadual from empresa"), {}, &tra);
    const QString cnpj = company.rows.isEmpty() ? QString() : company.rows[0][0].toString();
    const QString ie = company.rows.isEmpty() ? QString() : company.rows[0][1].toString();
    // The CNPJ and IE come from the first EMPRESA row; each line is left out when its value is
    // blank.
    if (!cnpj.trimmed().isEmpty())
        t << QStringLiteral("CNPJ.:") + cnpj;
    if (!ie.trimmed().isEmpty())
        t << QStringLiteral("I Est:") + ie;
    if (!CompanyPhone.trimmed().isEmpty())
        t << QStringLiteral("Fone.:") + CompanyPhone;
    t << QStringLiteral("Comanda:") + QString::number(comanda) << QStringLiteral("Cupom:") + QString::number(nota);
    const QString rule = QString(39, u'=');
    t << rule << QStringLiteral("Descricao             Valor  Qdes Total") << rule;

    QHash<QString, QString> names;
    Money total;
    // Lines are matched by number and the typed date, not the chosen sale's own date. A sale taken
    // from another day therefore lists no items, and its total prints 0.00.
    const fb::Result lines = att.execute(
        QStringLiteral("select codigo, historico, saida, valor from estfic where nfiscal = ? and data = ? order by id"),
        {nota, date}, &tra);
    for (const auto &r : lines.rows) {
        const QString code = r[0].toString().trimmed();
        // A line with no product code prints its historico text in place of a looked-up name.
        const QString name = code.isEmpty() ? r[1].toString() : ProductName(att, tra, names, code);
        const double quantity = Qty(r[2]);
        const Money price = MoneyOf(r[3]);
        // The line total is the price times the rounded quantity, e.g. 12,99 times 2 gives 25,98;
        // the printed total is the sum of these.
        const Money lineTotal = price.times(quantity);
        total += lineTotal;
        t << ItemLine(code + QLatin1Char(' ') + name, price, quantity, lineTotal);
    }
    t << rule << PadRight(QStringLiteral("Total"), 27) + PadLeftNumber(QStringLiteral("0.00"), 11, total.toDouble());

    // The subquery matches the first two characters of the duplicata against the form code padded
    // to two digits, so code 3 matches "03". Among matching forms, the lowest FORMAPAGA.ID gives
    // the name. Payment lines are selected by number only.
    const fb::Result payments = att.execute(
        QStringLiteral("select dup.valor, (select first 1 fm.nome from formapaga fm "
                       "where lpad(cast(fm.cd as varchar(11)), 2, '0') = substring(dup.duplicata from 1 for 2) "
                       "order by fm.id) from recarq dup where dup.nfiscal = ? order by dup.id"),
        {nota}, &tra);
    for (const auto &r : payments.rows) {
        const Money v = MoneyOf(r[0]);
        // A negative line prints as TROCO with its sign flipped, so -5,00 prints 5,00.
        if (v < Money())
            t << PadRight(QStringLiteral("TROCO"), 27) + PadLeftNumber(QStringLiteral("0.00"), 11, (-v).toDouble());
        else
            t << PadRight(r[1].toString(), 27) + PadLeftNumber(QStringLiteral("0.00"), 11, v.toDouble());
    }
    const QString dashes = QString(39, u'-');
    t << QString() << dashes;
    for (int k : {10, 11})
        if (!SetupLine(k).trimmed().isEmpty())
            t << SetupLine(k);
    t << dashes;
    bool dotsOk = false;
    int dots = SetupLine(9).trimmed().toInt(&dotsOk);
    if (!dotsOk)
        dots = 7;
    for (int i = 0; i < dots; ++i)
        t << QStringLiteral(".");
    return t;
}

QVector<SaleRecord> ListSaleRecords(fb::Attachment &att, bool all) {
    const QString sql = all ? QStringLiteral("select id, nota, terminal, caixa, data, cliente, valor from fatura "
                                             "order by id desc")
                            : QStringLiteral("select first 50 id, nota, terminal, caixa, data, cliente, valor "
                                             "from fatura order by id desc");
    QVector<SaleRecord> out;
    // The brace order follows SaleRecord's fields: id, nota, terminal, caixa, data, cliente,
    // valor.
    for (const auto &r : fb::Read(att, sql).rows)
        out.append({IntOf(r[0]), IntOf(r[1]), IntOf(r[2]), IntOf(r[3]), r[4].toDate(), r[5].toString(),
                    MoneyOf(r[6])});
    return out;
}

int ReceiptReprintFontSize() {
    bool ok = false;
    const int size = settings::Line(Zapleo(QStringLiteral("Cupom.INI")), 10).trimmed().toInt(&ok);
    // Zero, a negative size or unreadable text all give 7.
    return ok && size > 0 ? size : 7;
}

QStringList ReceiptReprint(fb::Attachment &att, const SaleRecord &sale) {
    fb::Transaction tra(att, true);
    QStringList t;
    t << CompanyName.trimmed().left(38) << CompanyAddress.trimmed()
      << (CompanyCity + QStringLiteral("  -  ") + CompanyState).trimmed() << QStringLiteral("CNPJ ") + CompanyCnpj
      << sale.cliente.left(36) << QStringLiteral("Term:") + QString::number(sale.terminal) + u' ' + QString::number(sale.nota)
      << DateToStr(sale.data);
    const QString rule = QString(33, u'=');
    t << rule << QStringLiteral("Descricao") << QStringLiteral(" Vend    Qtdes   Valor     Total") << rule;

    QHash<QString, QString> names;
    Money sum;
    // Lines are matched by workstation, cash period and number, with no date condition.
    const fb::Result lines = att.execute(
        QStringLiteral("select codigo, vendedor, saida, valor from estfic where terminal = ? and caixa = ? "
                       "and nfiscal = ? order by id"),
        {sale.terminal, sale.caixa, sale.nota}, &tra);
    for (const auto &r : lines.rows) {
        const QString code = r[0].toString().trimmed();
        const double quantity = Qty(r[2]);
        const Money price = MoneyOf(r[3]);
        const Money lineTotal = price.times(quantity);
        sum += lineTotal;
        // Each item takes two lines: the name cut to 32 characters (empty when there is no code),
        // then the seller code as three digits, quantity, price and total.
        t << (code.isEmpty() ? QString() : ProductName(att, tra, names, code)).left(32);
        t << PadLeftNumber(QStringLiteral("000"), 3, IntOf(r[1])) + QStringLiteral("  ") +
                 PadLeftNumber(QStringLiteral("####0.###"), 6, quantity) + QStringLiteral("x ") +
                 PadLeftNumber(QStringLiteral("0.00"), 7, price.toDouble()) + QStringLiteral("= ") +
                 PadLeftNumber(QStringLiteral("####0.00"), 11, lineTotal.toDouble());
    }
    const QString dashes = QString(33, u'-');
    const auto amount = [](const QString &label, Money m) {
        return PadRight(label, 21) + PadLeftNumber(QStringLiteral("###0.00"), 12, m.toDouble());
    };
    // Servico/Couver is the sale amount less the line sum: 110,00 against lines of 100,00 prints
    // 10,00. It prints negative when the lines exceed the sale.
    t << dashes << amount(QStringLiteral("Total"), sum)
      << amount(QStringLiteral("Servico/Couver"), sale.valor - sum) << amount(QStringLiteral("Total"), sale.valor);
    t << dashes << QString();
    const QString footer = Zapleo(QStringLiteral("Comanda.INI"));
    for (int k = 0; k <= 3; ++k) {
        const QString line = settings::Line(footer, k);
        if (!line.trimmed().isEmpty())
            t << line;
    }
    t << QString() << dashes;
    // The receipt ends with eight blank lines after the closing dashes.
    for (int i = 0; i < 8; ++i)
        t << QString();
    return t;
}

} // namespace closing
