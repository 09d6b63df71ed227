/*
 * Gathers and composes two text reports over the RECARQ payment lines. SalesOfForm and
 * GatherTakings each open a snapshot transaction, run all their reads in it, commit and hand back
 * plain structs. ComposeSalesOfForm and ComposeTakings then turn those structs into lines of a
 * TicketBuffer, using the shell's company globals and padding helpers. Both gatherers get cash
 * period dates from CashDates. None of the statements has an order by, so every ordering the
 * reports rely on is done here after reading.
 */
#include "reports/PaymentReports.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/Globals.h"
#include "shell/UnitBiblioteca.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace payreports {

namespace {

// The statements are plain ASCII, so the Latin-1 conversion keeps them unchanged.
QString Sql(const char *text) { return QString::fromLatin1(text); }
using fb::MoneyOf;

// Bound to one cash number. Its rows come unordered, and SalesOfForm sorts them by ID.
const char *const kPaymentLinesSql = "select ID, NFISCAL, DUPLICATA, VALOR from RECARQ where CAIXA = ?";
// Passing the same number as both bounds reads a single cash period.
const char *const kCashDaySql = "select ID, CAIXA, DATA from CONTDATA where CAIXA between ? and ?";
// The items of every sale paid in the cash period, in one statement: the
// period's sale numbers through the cash period index, their ledger rows
// through the sale-number index.
const char *const kItemsSql =
    "select E.ID, E.NFISCAL, E.SAIDA, E.VALOR, P.NOME "
    "from (select distinct NFISCAL from RECARQ where CAIXA = ?) S "
    "join ESTFIC E on E.NFISCAL = S.NFISCAL "
    "left join PRODUTOS P on P.CODIGO = E.CODIGO";
// Grouped in the order of the report; the few result rows are put in that
// order here rather than by a second sort in the database.
const char *const kTakingsAllSql =
    "SELECT caixa, emissao, SUBSTRING(duplicata FROM 1 FOR 2) AS filtro, COUNT(*) AS Contagem, "
    "SUM(valor) as Recebido FROM recarq WHERE caixa BETWEEN ? AND ? "
    "GROUP BY SUBSTRING(duplicata FROM 1 FOR 2), caixa, emissao";
// Same as kTakingsAllSql, with the two-character code bound as a third parameter.
const char *const kTakingsOneSql =
    "SELECT caixa, emissao, SUBSTRING(duplicata FROM 1 FOR 2) AS filtro, COUNT(*) AS Contagem, "
    "SUM(valor) as Recebido FROM recarq WHERE caixa BETWEEN ? AND ? "
    "AND SUBSTRING(duplicata FROM 1 FOR 2) = ? "
    "GROUP BY SUBSTRING(duplicata FROM 1 FOR 2), caixa, emissao";
const char *const kFormsSql = "select ID, CD, NOME from FORMAPAGA";

// The date of each cash period of the range: its first CONTDATA row's.
QHash<int, QString> CashDates(fb::Attachment &att, fb::Transaction &tra, int from, int to) {
    // Sorting by ID means that, when a cash period has several rows, the contains check below
    // keeps the lowest ID's date. Cash periods with no row are absent from the map.
    fb::Result r = att.execute(Sql(kCashDaySql), {from, to}, &tra);
    std::sort(r.rows.begin(), r.rows.end(),
              [](const auto &a, const auto &b) { return a.value(0).toLongLong() < b.value(0).toLongLong(); });
    QHash<int, QString> dates;
    for (const auto &row : r.rows) {
        const int cash = row.value(1).toInt();
        if (!dates.contains(cash))
            dates.insert(cash, DateToStr(row.value(2).toDate()));
    }
    return dates;
}

} // namespace

Money SaleOfForm::itemsTotal() const {
    Money t;
    for (const SoldItem &i : items)
        t += i.unitPrice.times(i.quantity);
    return t;
}

std::vector<SaleOfForm> SalesOfForm(fb::Attachment &att, int cashNumber, const QString &formCode) {
    // Every read below runs in this one snapshot, so the payment lines, dates and items agree. The
    // commit comes after the last read.
    fb::SnapshotTransaction tra(att);
    fb::Result lines = att.execute(Sql(kPaymentLinesSql), {cashNumber}, &tra);
    // Sorting by ID makes the first line of a sale the one with the lowest ID, which is what
    // try_emplace below records.
    std::sort(lines.rows.begin(), lines.rows.end(),
              [](const auto &a, const auto &b) { return a.value(0).toLongLong() < b.value(0).toLongLong(); });
    struct Paid {
        QString firstCode;
        Money sum;
    };
    std::map<std::int64_t, Paid> bySale;
    for (const auto &row : lines.rows) {
        if (row.value(1).isNull())
            continue;  // an account entry, not a sale's payment
        // Example: sale 120 has lines ID 5 starting "01" for 10.00 and ID 7 starting "03" for
        // 5.00. It gets firstCode "01" and sum 15.00, so it is listed whole under "01" and never
        // under "03".
        const auto [it, added] = bySale.try_emplace(row.value(1).toLongLong());
        if (added)
            it->second.firstCode = row.value(2).toString().trimmed().left(2);
        it->second.sum += MoneyOf(row.value(3));
    }
    // A cash period without a CONTDATA row gives an empty date, the default of value.
    const QString date = CashDates(att, tra, cashNumber, cashNumber).value(cashNumber);

    std::vector<SaleOfForm> sales;
    QHash<std::int64_t, std::size_t> index;
    // The map iterates by ascending sale number, which becomes the output order. index records
    // each kept sale's position so the items can be attached to it.
    for (const auto &[sale, paid] : bySale) {
        // Only the first two characters of the chosen code are compared, so "01 DINHEIRO" and "01"
        // select the same sales.
        if (paid.firstCode != formCode.left(2) || paid.sum.isZero())
            continue;
        index.insert(sale, sales.size());
        sales.push_back({sale, date, paid.sum, {}});
    }
    // The items query runs only when at least one sale is kept.
    if (!sales.empty()) {
        const fb::Result items = att.execute(Sql(kItemsSql), {cashNumber}, &tra);
        // Only the chosen form's sales, each sale's items in the order written.
        std::vector<std::pair<qint64, qsizetype>> kept;
        for (qsizetype i = 0; i < items.rows.size(); ++i)
            if (index.contains(items.rows[i].value(1).toLongLong()))
                kept.push_back({items.rows[i].value(0).toLongLong(), i});
        // Pairs sort by ESTFIC ID and then by row position, so each sale receives its items in ID
        // order.
        std::sort(kept.begin(), kept.end());
        for (const auto &[id, i] : kept) {
            const auto &row = items.rows[i];
            // Column 4 is the product name, 2 the quantity (SAIDA) and 3 the unit value. An item
            // whose code matches no product gets a null name from the left join, which is read as
            // empty text.
            sales[index.value(row.value(1).toLongLong())].items.push_back(
                {row.value(4).toString(), row.value(2).toDouble(), MoneyOf(row.value(3))});
        }
    }
    tra.commit();
    return sales;
}

void ComposeSalesOfForm(TicketBuffer &text, const QString &cashText, const QString &formText,
                        const std::vector<SaleOfForm> &sales) {
    // A full line is 38 characters wide.
    const QString equals(38, u'=');
    text.add(QStringLiteral("FATURAMENTO POR PERIODO"));
    text.add(CompanyName);
    text.add(CompanyAddress);
    text.add(CompanyCity + QStringLiteral("  -  ") + CompanyState);
    text.add(QStringLiteral("Caixas de :") + cashText.trimmed());
    text.add(equals);
    // mid(3, 14) drops the two-digit code and the blank after it, so "01 DINHEIRO" gives
    // "DINHEIRO".
    text.add(QStringLiteral("Caixa  Data  ") + PadRight(formText.mid(3, 14), 10) + QStringLiteral("   Total "));
    text.add(equals);
    for (const SaleOfForm &s : sales) {
        // A sale's line gives its number and the cash date; only change
        // given back shows its sum.
        const QString number = PadRight(QString::number(s.sale), 8) + QStringLiteral(" ");
        // A sale whose lines sum below zero prints "TROCO" and that sum in place of the date. Zero
        // sums were already left out by SalesOfForm.
        if (s.sum < Money())
            text.add(number + PadRight(QStringLiteral("TROCO"), 12) + QStringLiteral("  ") +
                     PadLeftNumber(QStringLiteral("0.00"), 12, s.sum.toDouble()));
        else
            text.add(number + PadRight(s.cashDate, 12));
        text.add(QString(38, u'-'));
        for (const SoldItem &i : s.items)
            text.add(QStringLiteral("  ") + PadRight(i.name, 14) + QStringLiteral(" ") +
                     PadLeftNumber(QStringLiteral("0.#"), 8, i.quantity) + QStringLiteral("  ") +
                     PadLeftNumber(QStringLiteral("0.00"), 8, i.unitPrice.toDouble()));
        // The dashes under the items start after 28 blanks, and the total is right-aligned in 8
        // characters after 27 blanks.
        text.add(QString(28, u' ') + QStringLiteral("----------"));
        text.add(QString(27, u' ') + PadLeftNumber(QStringLiteral("0.00"), 8, s.itemsTotal().toDouble()));
        text.add(QString());
        text.add(QString());
    }
    text.add(equals);
    for (int i = 0; i < 8; ++i)
        text.add(QString());
}

SelectorRoad RoadOf(const QString &printerCode) {
    // Checked in this order and case-sensitively. Any text starting with J or S takes those roads,
    // only the exact text "VI" previews, and anything else, empty included, gives Nothing.
    if (printerCode.startsWith(u'J'))
        return SelectorRoad::Printer;
    if (printerCode.startsWith(u'S'))
        return SelectorRoad::Port;
    if (printerCode == QStringLiteral("VI"))
        return SelectorRoad::Preview;
    return SelectorRoad::Nothing;
}

QString Takings::label(const QString &code) const {
    bool number = false;
    // A code that is no number is looked up in no map and also gets " Não Localizado". The
    // returned text keeps the code as given, untrimmed.
    const int cd = code.trimmed().toInt(&number);
    const auto found = number ? formNames.constFind(cd) : formNames.constEnd();
    if (found == formNames.constEnd())
        return code + QStringLiteral(" Não Localizado");
    return code + QStringLiteral(" ") + *found;
}

Takings GatherTakings(fb::Attachment &att, int fromCash, int toCash, const QString &formCode) {
    Takings t;
    fb::SnapshotTransaction tra(att);
    // An empty code, or one beginning "00", reads every form. Otherwise only lines whose number
    // starts with the code's first two characters are read.
    const bool all = formCode.isEmpty() || formCode.left(2) == QStringLiteral("00");
    const fb::Result r = all ? att.execute(Sql(kTakingsAllSql), {fromCash, toCash}, &tra)
                             : att.execute(Sql(kTakingsOneSql), {fromCash, toCash, formCode.left(2)}, &tra);
    const QHash<int, QString> dates = CashDates(att, tra, fromCash, toCash);
    fb::Result forms = att.execute(Sql(kFormsSql), {}, &tra);
    // Sorted by ID, so when two FORMAPAGA rows share a CD the lower ID's name is kept. Rows
    // without a CD are skipped.
    std::sort(forms.rows.begin(), forms.rows.end(),
              [](const auto &a, const auto &b) { return a.value(0).toLongLong() < b.value(0).toLongLong(); });
    for (const auto &row : forms.rows)
        if (!row.value(1).isNull() && !t.formNames.contains(row.value(1).toInt()))
            t.formNames.insert(row.value(1).toInt(), row.value(2).toString());
    tra.commit();

    // Unquoted aliases come back upper-cased from Firebird, so the columns are looked up by their
    // upper-case names.
    const int cEmissao = r.columnIndex(QStringLiteral("EMISSAO"));
    const int cCash = r.columnIndex(QStringLiteral("CAIXA"));
    const int cCode = r.columnIndex(QStringLiteral("FILTRO"));
    const int cSum = r.columnIndex(QStringLiteral("RECEBIDO"));
    // Pointers into r.rows are sorted instead of the rows themselves. r lives until the function
    // returns, so the pointers stay valid.
    QVector<const QVector<QVariant> *> ordered;
    for (const auto &row : r.rows)
        ordered.append(&row);
    // Rows are ordered by code text, then cash number, then issue date. stable_sort keeps the
    // database order among rows with equal keys.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto *a, const auto *b) {
        const QString ca = a->value(cCode).toString(), cb = b->value(cCode).toString();
        if (ca != cb)
            return ca < cb;
        if (a->value(cCash).toInt() != b->value(cCash).toInt())
            return a->value(cCash).toInt() < b->value(cCash).toInt();
        return a->value(cEmissao).toDate() < b->value(cEmissao).toDate();
    });
    for (const auto *rowp : ordered) {
        const auto &row = *rowp;
        const int cash = row.value(cCash).toInt();
        // The date shown is the cash period's date from CONTDATA, not EMISSAO. A cash period with
        // several issue dates therefore prints several rows with the same date.
        t.rows.push_back({cash, row.value(cCode).toString(), dates.value(cash, QStringLiteral("  /  /  ")),
                          MoneyOf(row.value(cSum))});
    }
    return t;
}

void ComposeTakings(TicketBuffer &text, const QString &fromText, const QString &toText, const Takings &t) {
    // dashed is 18 dashes after 20 blanks; the rule is a full 38-character line.
    const QString dashed = QString(20, u' ') + QString(18, u'-');
    const QString rule(38, u'-');
    auto total = [&](const QString &label, Money m) {
        // The label is padded to 21 characters, then two blanks, then the amount right-aligned in
        // 12.
        text.add(PadRight(label, 21) + QStringLiteral("  ") + PadLeftNumber(QStringLiteral("0.00"), 12, m.toDouble()));
    };
    text.add(QStringLiteral("FATURAMENTO POR PERIODO"));
    text.add(CompanyName);
    text.add(CompanyAddress);
    text.add(CompanyCity + QStringLiteral("  -  ") + CompanyState);
    text.add(QStringLiteral("Caixas de :") + fromText.trimmed() + QStringLiteral(" a ") + toText.trimmed());
    Money running;
    Money grand;
    QString code;
    bool first = true;
    for (const TakingsRow &row : t.rows) {
        // first forces a header even when the first row's code is empty and so equals code's
        // initial value.
        if (first || row.code != code) {
            // A group whose lines sum to zero prints no total line and no blank line before the
            // next header.
            if (!running.isZero()) {
                text.add(dashed);
                total(QStringLiteral("Total ") + t.label(code), running);
                text.add(QString());
            }
            running = Money();
            text.add(rule);
            text.add(QStringLiteral("Caixa  Data       Total"));
            text.add(rule);
            text.add(QStringLiteral("Filtro.: ") + t.label(row.code));
        }
        first = false;
        code = row.code;
        // Example: rows "01" 10.00, "01" 5.00 and "03" 7.00 give one "01" header with two lines
        // and a total of 15.00. Then come a "03" header and one line, its total of 7.00 printed
        // after the loop, and "Total Geral" 22.00.
        text.add(FormatFloat(QStringLiteral("000000"), row.cash) + QStringLiteral("  ") + row.cashDate +
                 QStringLiteral("     ") + PadLeftNumber(QStringLiteral("0.00"), 14, row.received.toDouble()));
        running += row.received;
        grand += row.received;
    }
    // The last group's total is printed here, because no later change of code triggers it.
    if (!running.isZero()) {
        text.add(dashed);
        total(QStringLiteral("Total ") + t.label(code), running);
    }
    // The grand total is left out when everything sums to zero, including an empty range.
    if (!grand.isZero()) {
        text.add(QString());
        text.add(dashed);
        total(QStringLiteral("Total Geral "), grand);
    }
    for (int i = 0; i < 5; ++i)
        text.add(QString());
}

} // namespace payreports
