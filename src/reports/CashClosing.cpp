/*
 * Gathers the figures of one cash period at one workstation from the database and writes them as a
 * fixed-width text ticket. GatherClosing reads each table in turn inside one snapshot transaction
 * into a ClosingFigures, sorting most result sets by ID so their rows come in the order they were
 * written. The ClosingFigures methods derive every total from those fields, and ComposeClosing
 * reads only the figures and the layout to append lines to a TicketBuffer. Sale lines are merged
 * per code (or history) and unit price, with quantities kept in thousandths so each line total
 * rounds exactly to the centavo.
 */
#include "reports/CashClosing.h"

#include "platform/AnsiText.h"
#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/Globals.h"
#include "shell/UnitBiblioteca.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace cashclosing {

namespace {

// Sale lines of the cash period at the workstation. "NFISCAL + 0" keeps the
// sale-number index out of the plan: the cash period index alone finds the
// period's rows, where combining it with the sale-number index would walk
// every numbered line of the ledger.
const char *const kSaleLinesSql =
    "select ID, CODIGO, HISTORICO, SAIDA, VALOR from ESTFIC "
    "where CAIXA = ? and NFISCAL + 0 > 0 and TERMINAL = ? and VEND is null";
// Every product is read with no filter: the table is held in memory by code below, both for the
// line's name and for its group.
const char *const kProductsSql = "select ID, CODIGO, NOME, CLASSE from PRODUTOS";
const char *const kGroupsSql = "select ID, CODIGO, NOME from TIPOS";
const char *const kExpensesSql = "select ID, HISTORICO, VALOR from DESPLOJA where CAIXA = ? and TERMINAL = ?";
const char *const kDrawerMovesSql = "select VALOR, DC from SANGRIA where CAIXA = ? and TERMINAL = ?";
const char *const kFormsSql = "select ID, NOME, CD from FORMAPAGA";
// A period may have several CONTDATA rows; only the first one by ID is used.
const char *const kCashDaySql = "select ID, DATA, ABERTURA, OPERADOR from CONTDATA where CAIXA = ?";
// Whether a row of another table the report reads carries the cash period
// (asked only when CONTDATA has none).
const char *const kPeriodKnownSql =
    "select first 1 1 from RDB$DATABASE where "
    "exists (select 1 from CONTCAIXA where CAIXA = ?) or "
    "exists (select 1 from ESTFIC where CAIXA = ?) or exists (select 1 from FATURA where CAIXA = ?) or "
    "exists (select 1 from SANGRIA where CAIXA = ?) or exists (select 1 from DESPLOJA where CAIXA = ?) or "
    "exists (select 1 from SERVICO where CAIXA = ?) or exists (select 1 from RECARQ where CAIXA = ?) or "
    "exists (select 1 from RECARQ where CAIXABAIXA = ?) or exists (select 1 from LOG where CAIXA = ?)";
// Ordering by the expression keeps the ID index out, so the period's rows found by their filter
// are sorted rather than the ledger walked in ID order.
const char *const kFirstLedgerDateSql =
    "select first 1 DATA from ESTFIC where CAIXA = ? and TERMINAL = ? order by ID + 0";
const char *const kDeliveryFeesSql = "select DELYTAXA from FATURA where CAIXA = ? and DELYENTREGA > 0";
const char *const kChargesSql = "select ID, TIPO, CONTROLE, VALOR from SERVICO where CAIXA = ? and TERMINAL = ?";
const char *const kPaymentsSql = "select DUPLICATA, VALOR, JUROS from RECARQ where CAIXA = ? and TERMINAL = ?";
// Rows with a null TIPO form a group of their own, which GatherClosing counts as tab sales.
const char *const kSalesSql =
    "select TIPO, count(*) as TG, sum(VALOR) as TTL from FATURA where CAIXA = ? and TERMINAL = ? group by TIPO";
// Filters on CAIXABAIXA, the period of settlement, not CAIXA, and on no terminal; the customer's
// name comes from the first CLIENTES row carrying that code.
const char *const kSettledSql =
    "select R.ID, R.EMISSAO, R.VALOR, R.VALOR3, R.JUROS, "
    "(select first 1 C.NOME from CLIENTES C where C.CODIGO = R.CODIGO) as NOME "
    "from RECARQ R where R.CAIXABAIXA = ?";
const char *const kCancellationsSql = "select ID, OPERADOR, ACAO from LOG where CAIXA = ?";

// The SQL texts above hold only ASCII characters, so reading them as Latin-1 leaves them
// unchanged.
QString Sql(const char *text) { return QString::fromLatin1(text); }

using fb::MoneyOf;

// Rows in the order they were written.
void SortById(fb::Result &r) {
    // Each row is paired with its position, so the rows can be reordered by moving them once each
    // rather than comparing whole rows.
    const int id = r.columnIndex(QStringLiteral("ID"));
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(std::size_t(r.rows.size()));
    for (qsizetype i = 0; i < r.rows.size(); ++i)
        keys.push_back({r.rows.at(i).at(id).toLongLong(), i});
    // The sort is stable, so rows with equal IDs keep the query's order; a null ID reads as 0 and
    // sorts first. Example: IDs 7, 3, 7 come out as 3, the first 7, then the second 7.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(r.rows.size());
    for (const auto &k : keys)
        sorted.push_back(std::move(r.rows[k.second]));
    r.rows = std::move(sorted);
}

// The product that a code stands for: id is kept to compare duplicates, and group holds CLASSE.
struct Product {
    qint64 id = 0;
    QString name;
    int group = 0;
};

// Pads the label to 25 columns and formats the amount by the mask in 9 more, for the ticket's
// aligned summary lines.
QString Amount(const QString &label, Money m, const char *mask = "#,##0.00") {
    return PadRight(label, 25) + PadLeftNumber(QString::fromLatin1(mask), 9, m.toDouble());
}

} // namespace

QString NoSuchPeriodText(int cashNumber) {
    return QStringLiteral("Número do caixa inválido: nenhum caixa tem o número %1.").arg(cashNumber);
}

// Example: 12.34 (1234 cents) times 1.500 (1500 thousandths) gives 1851000, plus 500 and divided
// by 1000 gives 1851, so 18.51. 12.35 times 0.500 is 617500, which gives 618, so 6.175 becomes
// 6.18; a negative product subtracts 500 so that it rounds the same way.
Money ProductLine::lineTotal() const {
    // Cents times thousandths, rounded half away from zero to the centavo.
    const std::int64_t p = unitPrice.cents() * milli;
    return Money::fromCents((p >= 0 ? p + 500 : p - 500) / 1000);
}

// A code that starts with '/' is replaced by the text up to the next '/' (or to the end),
// zero-padded to six digits when it is a number. Example: "/12/abc" gives "000012", "/ab" gives
// "ab", and "abc" is returned unchanged.
QString GroupCode(const QString &code) {
    if (!code.startsWith(u'/'))
        return code;
    const qsizetype end = code.indexOf(u'/', 1);
    const QString flavour = end < 0 ? code.mid(1) : code.mid(1, end - 1);
    bool number = false;
    const qint64 n = flavour.trimmed().toLongLong(&number);
    return number ? QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')) : flavour;
}

// Sums the rounded line totals, so the figure matches the sum of the totals printed on the lines.
Money ClosingFigures::productTotal() const {
    Money t;
    for (const ProductLine &p : products)
        t += p.lineTotal();
    return t;
}
Money ClosingFigures::chargesTotal() const { return serviceCharge + coverCharge + deliveryFees; }
Money ClosingFigures::grandTotal() const { return productTotal() + chargesTotal(); }
// The first form whose code is 1 counts as cash; with no such form the cash total is zero.
Money ClosingFigures::cashTotal() const {
    for (const PaymentFormTotal &f : forms)
        if (f.code == 1)
            return f.total;
    return Money();
}
// Includes the cash form as well as every other form.
Money ClosingFigures::receivedTotal() const {
    Money t;
    for (const PaymentFormTotal &f : forms)
        t += f.total;
    return t;
}
// The tab sales amount with the service and cover charges taken off, as the ticket shows it.
Money ClosingFigures::tabSalesShown() const { return tabSales.amount - serviceCharge - coverCharge; }
std::int64_t ClosingFigures::salesCount() const {
    return tabSales.count + counterSales.count + deliverySales.count;
}
Money ClosingFigures::salesShown() const { return tabSalesShown() + counterSales.amount + deliverySales.amount; }
// Example: cash 500, expenses 50, reinforcements 100, withdrawals 200 and an opening fund of 100
// give 450.
Money ClosingFigures::drawerTotal() const {
    return cashTotal() - expenseTotal + reinforcementTotal - withdrawalTotal + openingFund;
}
Money ClosingFigures::discountTotal() const {
    Money t;
    for (const DiscountLine &d : discounts)
        t += d.amount;
    return t;
}
Money ClosingFigures::settledTotal() const {
    Money t;
    for (const SettledLine &s : settled)
        t += s.amount;
    return t;
}

ClosingFigures GatherClosing(fb::Attachment &att, const ClosingRequest &request) {
    ClosingFigures f;
    f.cashNumber = request.cashNumber;
    f.terminalText = request.terminalText;
    const int cx = request.cashNumber;
    const int term = request.terminal;

    // Every read below goes through this one snapshot, so all the figures reflect the same
    // database state.
    fb::SnapshotTransaction tra(att);
    auto read = [&](const char *sql, const QVariantList &params) { return att.execute(Sql(sql), params, &tra); };

    // The day of the cash period, its opening fund and who opened it.
    {
        // Only the first row by ID supplies the date, the opening fund and the operator.
        fb::Result r = read(kCashDaySql, {cx});
        SortById(r);
        if (!r.rows.isEmpty()) {
            const auto &row = r.rows.first();
            f.cashDate = DateToStr(row.value(r.columnIndex(QStringLiteral("DATA"))).toDate());
            f.openingFund = MoneyOf(row.value(r.columnIndex(QStringLiteral("ABERTURA"))));
            f.operatorName = row.value(r.columnIndex(QStringLiteral("OPERADOR"))).toString();
        } else {
            // A period no row carries never was: its report would be zeros.
            // Period 0, what the window shows when no period is open,
            // prints as it always has.
            if (cx != 0 && read(kPeriodKnownSql, QVariantList(9, cx)).rows.isEmpty())
                throw ClosingRefused(NoSuchPeriodText(cx));
            // With no CONTDATA row, the date falls back to the first ledger row of the period at
            // this workstation, and the opening fund and operator stay empty.
            const fb::Result d = read(kFirstLedgerDateSql, {cx, term});
            if (!d.rows.isEmpty())
                f.cashDate = DateToStr(d.rows.first().value(0).toDate());
        }
    }
    // Expenses.
    {
        fb::Result r = read(kExpensesSql, {cx, term});
        SortById(r);
        const int h = r.columnIndex(QStringLiteral("HISTORICO"));
        const int v = r.columnIndex(QStringLiteral("VALOR"));
        for (const auto &row : r.rows) {
            const ExpenseLine e{row.value(h).toString(), MoneyOf(row.value(v))};
            f.expenseTotal += e.amount;
            f.expenses.push_back(e);
        }
    }
    // Withdrawals ("1") and reinforcements (anything else).
    {
        const fb::Result r = read(kDrawerMovesSql, {cx, term});
        const int v = r.columnIndex(QStringLiteral("VALOR"));
        const int dc = r.columnIndex(QStringLiteral("DC"));
        for (const auto &row : r.rows) {
            // The DC value is compared as text, so any value but "1", null included, counts as a
            // reinforcement.
            if (row.value(dc).toString() == QStringLiteral("1"))
                f.withdrawalTotal += MoneyOf(row.value(v));
            else
                f.reinforcementTotal += MoneyOf(row.value(v));
        }
    }
    // Payment forms, at zero.
    {
        // The forms are listed in ID order with zero totals; the payments block below adds to
        // them, and this order is the order of the "Recebimentos" lines.
        fb::Result r = read(kFormsSql, {});
        SortById(r);
        const int n = r.columnIndex(QStringLiteral("NOME"));
        const int cd = r.columnIndex(QStringLiteral("CD"));
        for (const auto &row : r.rows)
            f.forms.push_back({row.value(n).toString(), row.value(cd).toInt(), Money()});
    }
    // Product lines.
    {
        QHash<QString, Product> products;
        {
            // Nothing keeps codes unique: a code stands for its first product.
            const fb::Result r = read(kProductsSql, {});
            products.reserve(r.rows.size());
            const int i = r.columnIndex(QStringLiteral("ID"));
            const int c = r.columnIndex(QStringLiteral("CODIGO"));
            const int n = r.columnIndex(QStringLiteral("NOME"));
            const int g = r.columnIndex(QStringLiteral("CLASSE"));
            for (const auto &row : r.rows) {
                // Rows come in no set order, so the lowest ID wins by comparison. Example: IDs 9
                // and then 4 for one code leave the product with ID 4.
                const qint64 id = row.at(i).toLongLong();
                const QString code = row.at(c).toString();
                const auto it = products.find(code);
                if (it == products.end())
                    products.insert(code, {id, row.at(n).toString(), row.at(g).toInt()});
                else if (id < it->id)
                    *it = {id, row.at(n).toString(), row.at(g).toInt()};
            }
        }
        fb::Result r = read(kSaleLinesSql, {cx, term});
        // ID order matters here: the first row of each key sets that line's name, code and group.
        SortById(r);
        const int c = r.columnIndex(QStringLiteral("CODIGO"));
        const int h = r.columnIndex(QStringLiteral("HISTORICO"));
        const int s = r.columnIndex(QStringLiteral("SAIDA"));
        const int v = r.columnIndex(QStringLiteral("VALOR"));
        QHash<QString, std::size_t> byKey;
        std::vector<ProductLine> lines;
        byKey.reserve(r.rows.size());
        lines.reserve(std::size_t(r.rows.size()));
        for (const auto &row : r.rows) {
            const QString code = row.at(c).toString();
            const QString history = row.at(h).toString();
            // A code of blanks counts as no code, and the history text takes its place.
            const bool hasCode = !code.trimmed().isEmpty();
            const QString keyCode = hasCode ? code : history;
            const Money price = MoneyOf(row.at(v));
            const double quantity = row.at(s).toDouble();
            // Quantities are kept as whole thousandths so that merged lines add exactly. Example:
            // 1.25 becomes 1250.
            const auto milli = static_cast<std::int64_t>(std::llround(quantity * 1000.0));
            // The key joins the first 14 characters of the code or history with the price in
            // cents, so one product sold at two prices gives two lines. Example: "ABC" at 12.34
            // gives "CCCCABC1234".
            const QString key = QStringLiteral("CCCC") + keyCode.left(14) + QString::number(price.cents());
            const auto found = byKey.constFind(key);
            if (found != byKey.constEnd()) {
                // A repeated key adds only its quantity; everything else stays as the first row
                // set it.
                lines[*found].milli += milli;
                continue;
            }
            ProductLine line;
            line.key = key;
            line.code = keyCode;
            line.milli = milli;
            line.unitPrice = price;
            line.name = history;
            if (hasCode) {
                const auto p = products.constFind(code);
                // The product's name replaces the history only when it is not blank.
                if (p != products.constEnd() && !p->name.trimmed().isEmpty())
                    line.name = p->name;
                // The group comes from the product named by GroupCode, and is 0 when there is no
                // such product.
                const auto g = products.constFind(GroupCode(code));
                line.group = g != products.constEnd() ? g->group : 0;
            }
            byKey.insert(key, lines.size());
            lines.push_back(std::move(line));
        }
        // A stable sort keeps ID order within each group, and ComposeClosing relies on each
        // group's lines being adjacent for its headings and sub-totals.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const ProductLine &a, const ProductLine &b) { return a.group < b.group; });
        f.products = std::move(lines);

        fb::Result groups = read(kGroupsSql, {});
        SortById(groups);
        const int gc = groups.columnIndex(QStringLiteral("CODIGO"));
        const int gn = groups.columnIndex(QStringLiteral("NOME"));
        for (const auto &row : groups.rows) {
            const int code = row.value(gc).toInt();
            // A null code is skipped because toInt would make it 0; for a repeated code, the first
            // row by ID gives the name.
            if (!row.value(gc).isNull() && !f.groupNames.contains(code))
                f.groupNames.insert(code, row.value(gn).toString());
        }
    }
    // Delivery fees of every workstation.
    {
        const fb::Result r = read(kDeliveryFeesSql, {cx});
        for (const auto &row : r.rows)
            f.deliveryFees += MoneyOf(row.value(0));
    }
    // Service charge (1), cover charge (2) and discounts (6).
    {
        fb::Result r = read(kChargesSql, {cx, term});
        SortById(r);
        const int t = r.columnIndex(QStringLiteral("TIPO"));
        const int c = r.columnIndex(QStringLiteral("CONTROLE"));
        const int v = r.columnIndex(QStringLiteral("VALOR"));
        for (const auto &row : r.rows) {
            const Money value = MoneyOf(row.value(v));
            // Other kinds, such as 3 to 5, add to nothing.
            switch (row.value(t).toInt()) {
            case 1: f.serviceCharge += value; break;
            case 2: f.coverCharge += value; break;
            case 6: f.discounts.push_back({row.value(c).toLongLong(), value}); break;
            default: break;
            }
        }
    }
    // Payment lines per form: the code is the first two characters of the
    // line's number; a code no form has is not counted.
    {
        const fb::Result r = read(kPaymentsSql, {cx, term});
        const int d = r.columnIndex(QStringLiteral("DUPLICATA"));
        const int v = r.columnIndex(QStringLiteral("VALOR"));
        const int j = r.columnIndex(QStringLiteral("JUROS"));
        for (const auto &row : r.rows) {
            bool number = false;
            // Example: "03/1234" gives code 3; a number whose first two characters are not digits
            // is skipped. The value plus interest goes to the first form with that code.
            const int code = row.value(d).toString().left(2).trimmed().toInt(&number);
            if (!number)
                continue;
            for (PaymentFormTotal &form : f.forms) {
                if (form.code == code) {
                    form.total += MoneyOf(row.value(v)) + MoneyOf(row.value(j));
                    break;
                }
            }
        }
    }
    // Sales per kind: a null kind is a tab sale.
    {
        const fb::Result r = read(kSalesSql, {cx, term});
        const int t = r.columnIndex(QStringLiteral("TIPO"));
        const int n = r.columnIndex(QStringLiteral("TG"));
        const int v = r.columnIndex(QStringLiteral("TTL"));
        for (const auto &row : r.rows) {
            SalesOfKind *kind = nullptr;
            // A null TIPO and a TIPO of 1 can arrive as separate groups, and both add to the tab
            // sales; kinds other than 1 to 3 are dropped.
            const int tipo = row.value(t).isNull() ? 1 : row.value(t).toInt();
            if (tipo == 1)
                kind = &f.tabSales;
            else if (tipo == 2)
                kind = &f.counterSales;
            else if (tipo == 3)
                kind = &f.deliverySales;
            if (!kind)
                continue;
            kind->count += row.value(n).toLongLong();
            kind->amount += MoneyOf(row.value(v));
        }
    }
    // Receivables settled in this cash period, at every workstation.
    {
        fb::Result r = read(kSettledSql, {cx});
        SortById(r);
        const int n = r.columnIndex(QStringLiteral("NOME"));
        const int e = r.columnIndex(QStringLiteral("EMISSAO"));
        const int v = r.columnIndex(QStringLiteral("VALOR"));
        const int v3 = r.columnIndex(QStringLiteral("VALOR3"));
        const int j = r.columnIndex(QStringLiteral("JUROS"));
        for (const auto &row : r.rows) {
            const Money valor3 = MoneyOf(row.value(v3));
            // Example: VALOR 100, VALOR3 0 and JUROS 5 give 105; with VALOR3 at 90 the result is
            // 95.
            const Money amount = (valor3.isZero() ? MoneyOf(row.value(v)) : valor3) + MoneyOf(row.value(j));
            f.settled.push_back({row.value(n).toString(), row.value(e).toDate(), amount});
        }
    }
    // Read only on request, and for every workstation, since LOG is filtered by period alone.
    if (request.cancellations) {
        fb::Result r = read(kCancellationsSql, {cx});
        SortById(r);
        const int o = r.columnIndex(QStringLiteral("OPERADOR"));
        const int a = r.columnIndex(QStringLiteral("ACAO"));
        for (const auto &row : r.rows)
            f.cancellations.push_back({row.value(o).toString(), row.value(a).toString()});
    }
    // Reached only after every read has succeeded; a ClosingRefused or a failed read leaves the
    // function before this point.
    tra.commit();
    return f;
}

// Writes the ticket in a fixed order, 36 columns wide; the pitchPrefix bytes are encoded and
// placed before the heading.
void ComposeClosing(TicketBuffer &text, const ClosingFigures &f, const ClosingLayout &layout,
                    const QString &pitchPrefix) {
    const QString dashes(36, u'-');
    const QString equals(36, u'=');
    const QString underline = QString(24, u' ') + QStringLiteral("------------");
    // Only the Complete kind prints a heading and lines per product. Otherwise subTotal collects
    // every line, and the one call after the loop prints a single sub-total line.
    const bool complete = layout.kind == ClosingKind::Complete;

    text.addAfterBytes(ansi::Encode(pitchPrefix), QStringLiteral("MOVIMENTO DO CAIXA"));
    text.add(QString(32, u'='));
    text.add(CompanyName);
    text.add(CompanyAddress);
    text.add(CompanyCity + QStringLiteral(" Estado.:") + CompanyState + QStringLiteral("  term:") + f.terminalText);
    text.add(QStringLiteral("Cx.:") + PadLeftNumber(QStringLiteral("0000000"), 7, f.cashNumber) +
             QStringLiteral(" Data..:") + f.cashDate);
    text.add(QStringLiteral("Operador:") + f.operatorName);
    text.add(dashes);
    if (layout.codeAndUnitPrice) {
        text.add(QStringLiteral("Codigo/Produtos                   "));
        text.add(QStringLiteral("        Qtd      Valor       Total"));
    } else {
        text.add(QStringLiteral("Produtos               Qtd   Total"));
    }
    text.add(dashes);

    // Product section.
    Money subTotal;
    auto closeSubTotal = [&] {
        // A group whose lines sum to zero gets no sub-total line.
        if (subTotal.isZero())
            return;
        text.add(QString(15, u' ') + QStringLiteral("sub-total  ") +
                 PadLeftNumber(QStringLiteral("0.00"), 8, subTotal.toDouble()));
        text.add(QStringLiteral(" "));
    };
    bool first = true;
    int group = 0;
    for (const ProductLine &p : f.products) {
        const Money total = p.lineTotal();
        if (complete) {
            // A heading is written whenever the group changes, which works only because the
            // products are sorted by group; a group with no name prints "Grupo nao informado".
            if (first || p.group != group) {
                closeSubTotal();
                subTotal = Money();
                const auto name = f.groupNames.constFind(p.group);
                text.add(name != f.groupNames.constEnd() ? *name : QStringLiteral("Grupo nao informado"));
            }
            if (layout.codeAndUnitPrice) {
                QString item = (p.code + QStringLiteral(" ") + p.name).trimmed();
                // Whatever follows a '#' that is not in the first position is dropped from the
                // printed text.
                const qsizetype hash = item.indexOf(u'#');
                if (hash > 0)
                    item = item.left(hash);
                // Example: a 40-character item prints characters 0 to 35 and then 36 to 39; a
                // third line starting at character 72 is printed only when the item is longer than
                // 75 characters.
                text.add(item.left(36));
                if (item.size() > 38)
                    text.add(item.mid(36, 36));
                if (item.size() > 75)
                    text.add(item.mid(72, 36));
                text.add(QStringLiteral("    ") + PadLeftNumber(QStringLiteral("0.0##"), 8, p.quantity()) +
                         QStringLiteral(" x ") + PadLeftNumber(QStringLiteral("0.00"), 8, p.unitPrice.toDouble()) +
                         QStringLiteral(" x ") + PadLeftNumber(QStringLiteral("0.00"), 8, total.toDouble()));
                text.add(QStringLiteral(" "));
            } else {
                text.add(PadRight(p.name, 18) + PadLeftNumber(QStringLiteral("0.0##"), 8, p.quantity()) +
                         PadLeftNumber(QStringLiteral("0.00"), 8, total.toDouble()));
            }
        }
        first = false;
        group = p.group;
        subTotal += total;
    }
    closeSubTotal();

    if (complete)
        text.add(dashes);
    text.add(Amount(QStringLiteral("Total"), f.productTotal()));
    text.add(QString());
    text.add(Amount(QStringLiteral("Ttl Taxa Entrega "), f.deliveryFees));
    text.add(Amount(QStringLiteral("Ttl Taxa Servico "), f.serviceCharge));
    text.add(Amount(QStringLiteral("Ttl Couver/Show  "), f.coverCharge));
    text.add(underline);
    text.add(Amount(QStringLiteral("Total taxas"), f.chargesTotal()));
    text.add(Amount(QStringLiteral("Total geral"), f.grandTotal()));
    text.add(QString());

    text.add(QStringLiteral("Recebimentos"));
    text.add(dashes);
    // The cash form (code 1) is left out here and printed as "Dinheiro" below; forms whose totals
    // are zero or negative are skipped.
    for (const PaymentFormTotal &form : f.forms)
        if (form.code != 1 && form.total > Money())
            text.add(Amount(form.name, form.total));
    text.add(Amount(QStringLiteral("Dinheiro "), f.cashTotal()));
    text.add(underline);
    text.add(Amount(QStringLiteral("Total"), f.receivedTotal()));

    text.add(QStringLiteral("Informações de Atendimento"));
    text.add(dashes);
    auto salesLine = [&](const QString &label, std::int64_t count, Money amount) {
        text.add(PadRight(label, 15) + PadLeftNumber(QStringLiteral("0"), 7, double(count)) + QStringLiteral("   ") +
                 PadLeftNumber(QStringLiteral("#,##0.00"), 9, amount.toDouble()));
    };
    // The tab line shows the amount net of the charges, and the "Totais" line sums that same net
    // figure.
    salesLine(QStringLiteral("Comandas"), f.tabSales.count, f.tabSalesShown());
    salesLine(QStringLiteral("Balcão"), f.counterSales.count, f.counterSales.amount);
    salesLine(QStringLiteral("Delivery"), f.deliverySales.count, f.deliverySales.amount);
    text.add(dashes);
    salesLine(QStringLiteral("Totais"), f.salesCount(), f.salesShown());
    text.add(QStringLiteral(" "));
    text.add(QString());

    text.add(QStringLiteral("Fechamento do Caixa"));
    text.add(Amount(QStringLiteral("Rec vendas dinheiro"), f.cashTotal()));
    // These three lines are printed only when their totals are positive; the opening fund and
    // "Total c/Reserva" are always printed.
    if (f.reinforcementTotal > Money())
        text.add(Amount(QStringLiteral("Reforço Caixa(+)"), f.reinforcementTotal));
    if (f.expenseTotal > Money())
        text.add(Amount(QStringLiteral("Despesas(-)"), f.expenseTotal));
    if (f.withdrawalTotal > Money())
        text.add(Amount(QStringLiteral("Sangria Caixa(-)"), f.withdrawalTotal));
    text.add(Amount(QStringLiteral("Fundo de Caixa(+) "), f.openingFund));
    text.add(Amount(QStringLiteral("Total c/Reserva"), f.drawerTotal()));
    text.add(QString());
    text.add(QString());

    text.add(PadRight(QStringLiteral("Descontos"), 25));
    text.add(equals);
    text.add(PadRight(QStringLiteral("notas"), 25) + QStringLiteral("Valor"));
    text.add(equals);
    // Each discount is labelled by its sale number (CONTROLE).
    for (const DiscountLine &d : f.discounts)
        text.add(Amount(QString::number(d.sale), d.amount, "##,##0.00"));
    text.add(equals);
    text.add(Amount(QStringLiteral("Total"), f.discountTotal(), "##,##0.00"));
    text.add(QString());

    text.add(PadRight(QStringLiteral("Desp Gerais"), 25));
    text.add(equals);
    text.add(PadRight(QStringLiteral("Historico"), 25) + QStringLiteral("Valor"));
    text.add(equals);
    for (const ExpenseLine &e : f.expenses)
        text.add(Amount(e.text, e.amount, "##,##0.00"));
    text.add(equals);
    text.add(Amount(QStringLiteral("Ttl das Despesas"), f.expenseTotal, "##,##0.00"));
    text.add(QString());

    text.add(QStringLiteral("Duplicata      Vencim       Valor"));
    text.add(equals);
    for (const SettledLine &s : f.settled)
        text.add(PadRight(s.customer, 12) + QStringLiteral(" - ") + DateToStr(s.issued) +
                 PadLeftNumber(QStringLiteral("#,##0.00"), 11, s.amount.toDouble()));
    text.add(equals);
    text.add(QString(25, u' ') + PadLeftNumber(QStringLiteral("#,##0.00"), 9, f.settledTotal().toDouble()));

    // Cancellation lines print only when the layout asks for them and rows were read, which also
    // needs request.cancellations to have been set when the figures were gathered.
    if (layout.cancellations && !f.cancellations.empty()) {
        text.add(QStringLiteral(" "));
        text.add(QStringLiteral("Cancelamentos "));
        text.add(equals);
        for (const CancellationLine &c : f.cancellations) {
            text.add(c.operatorName);
            text.add(c.action.left(36));
        }
        text.add(equals);
    }
}

} // namespace cashclosing
