#include "reports/WaiterSales.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/UnitBiblioteca.h"

#include <QHash>

namespace reports {

namespace {
using fb::MoneyOf;
const QString kDashes = QString(36, u'-');
} // namespace

QVector<WaiterSaleRow> WaiterSaleRows(fb::Attachment &att, int waiter, int firstCash, int lastCash, int group) {
    // Summed on the bare columns; a group filter needs the product before.
    // Once the index statistics know the ledger (they are recomputed after
    // each cash period is closed, shell/IndexStatistics.h), the database
    // walks the waiter's rows of the cash periods through the ledger's
    // (VENDEDOR, CAIXA, DATA, CODIGO, VALOR) index, in the order of the
    // grouping: a year of rows is summed as it is read, with no sort. (With
    // the figures of an empty table it reads the cash periods' rows of every
    // waiter and sorts them.) The names are read once, not joined to every
    // row.
    QString sql = QStringLiteral("select e.codigo, e.data, e.caixa, sum(e.saida), e.valor from estfic e");
    QVariantList params;
    if (group != 0) {
        sql += QStringLiteral(" join produtos g on g.codigo = e.codigo and g.classe = ?");
        params << group;
    }
    sql += QStringLiteral(" where e.vendedor = ? and e.caixa between ? and ? group by e.caixa, e.data, e.codigo, "
                          "e.valor order by e.caixa, e.data, e.codigo, e.valor");
    params << waiter << firstCash << lastCash;
    fb::SnapshotTransaction tra(att);
    const fb::Result r = att.execute(sql, params, &tra);
    // A line per product of its code, as a join would give: none found, an
    // empty name; a code registered twice, two lines. Codes compare as the
    // database compares them, trailing blanks aside.
    QHash<QString, QStringList> names;
    const fb::Result products = att.execute(
        QStringLiteral("select codigo, nome from produtos where codigo is not null order by id"), {}, &tra);
    tra.commit();
    const auto key = [](const QString &code) {
        qsizetype n = code.size();
        while (n > 0 && code.at(n - 1) == u' ')
            --n;
        return code.left(n);
    };
    for (const auto &row : products.rows)
        names[key(row.value(0).toString())].append(row.value(1).toString());
    QVector<WaiterSaleRow> out;
    out.reserve(r.rows.size());
    const QStringList none{QString()};
    for (const auto &row : r.rows) {
        const auto found = row.value(0).isNull() ? names.constEnd() : names.constFind(key(row.value(0).toString()));
        for (const QString &nome : found == names.constEnd() ? none : *found)
            out.append({row.value(0).toString(), row.value(1).toDate(), row.value(2).toInt(), row.value(3).toDouble(),
                        MoneyOf(row.value(4)), nome});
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
    QString sql = QStringLiteral(
        "select produtos.codigo, produtos.nome, sum(estfic.saida), estfic.valor from produtos "
        "join estfic on produtos.codigo = estfic.codigo where estfic.caixa between ? and ?");
    QVariantList params{firstCash, lastCash};
    if (waiter != 0) {
        sql += QStringLiteral(" and estfic.vendedor = ?");
        params << waiter;
    }
    if (group != 0) {
        sql += QStringLiteral(" and produtos.classe = ?");
        params << group;
    }
    sql += QStringLiteral(" group by produtos.codigo, produtos.nome, estfic.valor order by produtos.codigo, estfic.valor");
    const fb::Result r = ReadRows(att, sql, params);
    QVector<WaiterProductRow> out;
    out.reserve(r.rows.size());
    for (const auto &row : r.rows)
        out.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toDouble(), MoneyOf(row.value(3))});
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
