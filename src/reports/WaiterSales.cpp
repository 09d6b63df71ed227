#include "reports/WaiterSales.h"

#include "closing/SaleWriter.h"
#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/UnitBiblioteca.h"

#include <QHash>
#include <QMap>

namespace reports {

namespace {
using fb::MoneyOf;
const QString kDashes = QString(36, u'-');

// A product code as the database compares it: trailing blanks aside.
QString CodeKey(const QString &code) {
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == u' ')
        --n;
    return code.left(n);
}

// One row of the product register.
struct Registered {
    QString codigo, nome;
    QVariant classe;
};

// The register by code, each code's rows in the order of their IDs: a line
// per product of its code, as a join would give (a code registered twice,
// two lines).
QHash<QString, QVector<Registered>> RegisterByCode(fb::Attachment &att, fb::Transaction &tra) {
    const fb::Result products = att.execute(
        QStringLiteral("select codigo, nome, classe from produtos where codigo is not null order by id"), {}, &tra);
    QHash<QString, QVector<Registered>> out;
    for (const auto &row : products.rows)
        out[CodeKey(row.value(0).toString())].append({row.value(0).toString(), row.value(1).toString(), row.value(2)});
    return out;
}

bool InGroup(const Registered &p, int group) {
    return group == 0 || (!p.classe.isNull() && p.classe.toInt() == group);
}

// What a sale row sold, product by product. Only the row of each item that
// carries the sale number counts (the kit's parts and the pizza's flavours
// are written beside it for the stock, each at the whole item's value): a
// pizza of flavours ("/a/b/") is its flavours, each its share of the
// quantity at the pizza's price, as the stock issue shares them out; any
// other item is itself.
template <class Each> void EachProductSold(const QString &codigo, double quantity, Each &&each) {
    if (codigo.startsWith(u'/')) {
        const QStringList flavours = closing::SaleWriter::PartCodes(codigo);
        if (!flavours.isEmpty()) {
            const QVector<double> shares = closing::SaleWriter::FractionShares(quantity, int(flavours.size()));
            for (qsizetype i = 0; i < flavours.size(); ++i)
                each(flavours[i], shares[i]);
            return;
        }
    }
    each(codigo, quantity);
}

// The sale rows only (NFISCAL above 0). "+ 0" keeps the sale-number index out
// of the plan: that index would be walked over every sale of every year
// before the waiter's few rows are read.
const char *const kSaleRowsOnly = " and e.nfiscal + 0 > 0";

// A product sold at one price; ordered by code, then price.
using SoldKey = std::pair<QString, qint64>;
} // namespace

QVector<WaiterSaleRow> WaiterSaleRows(fb::Attachment &att, int waiter, int firstCash, int lastCash, int group) {
    // Summed on the bare columns. Once the index statistics know the ledger
    // (they are recomputed after each cash period is closed,
    // shell/IndexStatistics.h), the database walks the waiter's sale rows of
    // the cash periods through the ledger's (VENDEDOR, CAIXA, DATA, CODIGO,
    // VALOR) index, in the order of the grouping: a year of rows is summed
    // as it is read, with no sort. (With the figures of an empty table it
    // reads the cash periods' rows of every waiter and sorts them.) The
    // register is read once, not joined to every row; the group is the
    // product's, and a pizza's flavours are in their own groups.
    const QString sql = QStringLiteral("select e.codigo, e.data, e.caixa, sum(e.saida), e.valor from estfic e "
                                       "where e.vendedor = ? and e.caixa between ? and ?") +
                        QLatin1String(kSaleRowsOnly) +
                        QStringLiteral(" group by e.caixa, e.data, e.codigo, e.valor "
                                       "order by e.caixa, e.data, e.codigo, e.valor");
    fb::SnapshotTransaction tra(att);
    const fb::Result r = att.execute(sql, {waiter, firstCash, lastCash}, &tra);
    const QHash<QString, QVector<Registered>> products = RegisterByCode(att, tra);
    tra.commit();

    QVector<WaiterSaleRow> out;
    out.reserve(r.rows.size());
    const auto line = [&](const QString &codigo, const QDate &data, int caixa, double quantity, const Money &valor) {
        const auto found = codigo.isNull() ? products.constEnd() : products.constFind(CodeKey(codigo));
        if (found == products.constEnd()) {
            if (group == 0)
                out.append({codigo, data, caixa, quantity, valor, QString()});
            return;
        }
        for (const Registered &p : *found)
            if (InGroup(p, group))
                out.append({codigo, data, caixa, quantity, valor, p.nome});
    };
    // The rows come by cash period and date, then code and price. A day that
    // sold a pizza of flavours is put in that order again, the flavours
    // among the other products; any other day is taken as it comes.
    const auto code = [&r](qsizetype i) { return r.rows[i].value(0).toString(); };
    const auto quantity = [&r](qsizetype i) { return r.rows[i].value(3).toDouble(); };
    const auto price = [&r](qsizetype i) { return MoneyOf(r.rows[i].value(4)); };
    for (qsizetype from = 0, to = 0; from < r.rows.size(); from = to) {
        const QDate data = r.rows[from].value(1).toDate();
        const int caixa = r.rows[from].value(2).toInt();
        bool flavours = false;
        for (to = from; to < r.rows.size() && r.rows[to].value(1).toDate() == data &&
                        r.rows[to].value(2).toInt() == caixa;
             ++to)
            flavours = flavours || code(to).startsWith(u'/');
        if (!flavours) {
            for (qsizetype i = from; i < to; ++i)
                line(code(i), data, caixa, quantity(i), price(i));
            continue;
        }
        QMap<SoldKey, std::pair<QString, double>> day;  // code and quantity by code and price
        for (qsizetype i = from; i < to; ++i) {
            const qint64 cents = price(i).cents();
            EachProductSold(code(i), quantity(i), [&](const QString &c, double q) {
                auto &sold = day[{CodeKey(c), cents}];
                sold.first = c;
                sold.second += q;
            });
        }
        for (auto it = day.cbegin(); it != day.cend(); ++it)
            line(it->first, data, caixa, it->second, Money::fromCents(it.key().second));
    }
    return out;
}

QStringList WaiterSalesLines(const QString &company, int firstCash, int lastCash, const QDate &today,
                             const QVector<WaiterSaleRow> &rows) {
    QStringList t;
    t.reserve(8 + 3 * rows.size() + 3);
    t << QStringLiteral("       Vendas Por Garcom") << QString(32, u'=') << company
      << QStringLiteral("Caixas de ") + QString::number(firstCash) + QStringLiteral(" a ") + QString::number(lastCash)
      << QStringLiteral("Emitido em :") + DateToStr(today) << kDashes
      << QStringLiteral("Produtos               Qtd   Total") << kDashes;
    // A year of rows repeats itself: the start of the first line is made once
    // per cash period and date (the rows come in that order), and each
    // quantity or amount is written once per value. Each line is one string
    // made at its final size.
    QDate dayDate;
    int dayCash = 0;
    QString day;  // "Cx:" date " / " cash period " Cod:"
    QHash<double, QString> quantities, amounts;
    const auto padded = [](QHash<double, QString> &made, const QString &mask, double value) -> QString {
        if (value != value)  // NaN: never equal to itself, never found again
            return PadLeftNumber(mask, 8, value);
        auto it = made.constFind(value);
        if (it == made.constEnd())
            it = made.insert(value, PadLeftNumber(mask, 8, value));
        return *it;
    };
    const QString gap = QStringLiteral("  ");
    const QString quantityMask = QStringLiteral("0.0##"), amountMask = QStringLiteral("0.00");
    Money total;
    for (const WaiterSaleRow &r : rows) {
        const Money amount = r.valor.times(r.quantity);
        if (day.isEmpty() || r.data != dayDate || r.caixa != dayCash) {
            dayDate = r.data;
            dayCash = r.caixa;
            day = QStringLiteral("Cx:") + DateToStr(r.data) + QStringLiteral(" / ") + QString::number(r.caixa) +
                  QStringLiteral(" Cod:");
        }
        t << day + r.codigo;
        const QString quantity = padded(quantities, quantityMask, r.quantity);
        const QString value = padded(amounts, amountMask, amount.toDouble());
        QString line;
        line.reserve(18 + quantity.size() + value.size());
        line += QStringView(r.nome).left(18);  // the name cut or filled to 18
        line.resize(18, u' ');
        line += quantity;
        line += value;
        t << line;
        t << gap;
        total += amount;
    }
    t << kDashes << PadRight(QStringLiteral("Total"), 25) + PadLeftNumber(QStringLiteral("#,##0.00"), 9, total.toDouble())
      << QString();
    return t;
}

QVector<WaiterProductRow> WaiterProductRows(fb::Attachment &att, int waiter, int group, int firstCash,
                                            int lastCash) {
    QString sql = QStringLiteral("select e.codigo, sum(e.saida), e.valor from estfic e where e.caixa between ? and ?");
    QVariantList params{firstCash, lastCash};
    if (waiter != 0) {
        sql += QStringLiteral(" and e.vendedor = ?");
        params << waiter;
    }
    sql += QLatin1String(kSaleRowsOnly) + QStringLiteral(" group by e.codigo, e.valor");
    fb::SnapshotTransaction tra(att);
    const fb::Result r = att.execute(sql, params, &tra);
    const QHash<QString, QVector<Registered>> products = RegisterByCode(att, tra);
    tra.commit();

    // The products sold, registered ones only, by code and price.
    QMap<SoldKey, double> sold;
    for (const auto &row : r.rows) {
        const qint64 cents = MoneyOf(row.value(2)).cents();
        if (row.value(0).isNull())
            continue;
        EachProductSold(row.value(0).toString(), row.value(1).toDouble(),
                        [&](const QString &c, double q) { sold[{CodeKey(c), cents}] += q; });
    }
    QVector<WaiterProductRow> out;
    out.reserve(sold.size());
    for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
        const auto found = products.constFind(it.key().first);
        if (found == products.constEnd())
            continue;
        for (const Registered &p : *found)
            if (InGroup(p, group))
                out.append({p.codigo, p.nome, it.value(), Money::fromCents(it.key().second)});
    }
    return out;
}

QString Centred36(const QString &text) {
    const int len = int(text.trimmed().size());
    const int blanks = 18 - (len + 1) / 2;
    return (blanks >= 1 ? QString(blanks, u' ') : QString()) + text;
}

QStringList WaiterProductLines(const WaiterProductHeader &h, const QVector<WaiterProductRow> &rows) {
    QStringList t;
    t << QStringLiteral("Venda de Produto (Garcom/Categoria)") << Centred36(h.company) << Centred36(h.address)
      << Centred36(h.cityState) << QStringLiteral("Periodo de ") + h.firstDate + QStringLiteral(" a ") + h.lastDate
      << QStringLiteral("Garcom : ") + h.waiterName + QStringLiteral("   ") + h.groupName << kDashes
      << QStringLiteral("Produto                  Qtd/Total") << kDashes;
    Money total;
    for (const WaiterProductRow &r : rows) {
        const Money amount = r.valor.times(r.quantity);
        const QString q = FormatFloat(QStringLiteral("0.###"), r.quantity) + QStringLiteral("  ") +
                          PadLeftNumber(QStringLiteral("0.00"), 10, amount.toDouble());
        t << r.nome.left(34 - int(q.size())).leftJustified(34 - int(q.size())) + QStringLiteral("  ") + q;
        total += amount;
    }
    t << kDashes;
    const QString tt = QStringLiteral("   ") + FormatFloat(QStringLiteral("0.00"), total.toDouble());
    t << QStringLiteral("Total").leftJustified(34 - int(tt.size())) + QStringLiteral("  ") + tt;
    for (int i = 0; i < 5; ++i)
        t << QString();
    return t;
}

} // namespace reports
