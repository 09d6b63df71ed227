/*
 * Checks the typed chart inputs, reads one summed value per cash period, and turns the bars into a
 * ChartModel with titles, value marks and a rounded value axis. ValidateChart produces the
 * ChartFilter that ChartBars takes. ChartBars picks one of three queries by chart kind.
 * MakeChartModel needs only the bars and the subject name that ChartSubjectName reads.
 */
#include "reports/SalesChart.h"

#include "platform/Money.h"
#include "platform/NumberText.h"
#include "reportkit/ReportText.h"

#include <cmath>

namespace reports {

namespace {

// A whole number from 0 up, read from the trimmed text.
std::optional<int> CashNumber(const QString &text) {
    bool ok = false;
    // toInt fails on empty or non-numeric text, so both "" and "12a" are refused. A parsed
    // negative number is refused by the check below.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// The sales and waiter queries sum FATURA values, and the product query sums ESTFIC quantities
// with Saida above 0. Each query groups and orders by Caixa, so bars run left to right, and a cash
// period with no rows gets no bar.
const char *const kSalesSql =
    "SELECT Caixa, SUM(COALESCE(Valor, 0)) AS TotalCaixa FROM Fatura "
    "WHERE Caixa BETWEEN ? AND ? GROUP BY Caixa ORDER BY Caixa";
const char *const kProductSql =
    "SELECT Caixa, SUM(COALESCE(Saida, 0)) AS TotalCaixa FROM EstFic "
    "WHERE Caixa BETWEEN ? AND ? AND Codigo = ? AND Saida > 0 GROUP BY Caixa ORDER BY Caixa";
const char *const kWaiterSql =
    "SELECT Caixa, SUM(COALESCE(Valor, 0)) AS TotalCaixa FROM Fatura "
    "WHERE Caixa BETWEEN ? AND ? AND Vendedor = ? GROUP BY Caixa ORDER BY Caixa";

// A step of 1, 2, 2.5 or 5 times a power of ten giving about five intervals.
double NiceStep(double top) {
    // Example: top 108 gives raw 21.6, magnitude 10, n 2.16, f 2.5 and a step of 25. top must be
    // above 0 for log10, and MakeChartModel always passes at least 1.0.
    const double raw = top / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double n = raw / magnitude;
    const double f = n <= 1 ? 1 : n <= 2 ? 2 : n <= 2.5 ? 2.5 : n <= 5 ? 5 : 10;
    return f * magnitude;
}

} // namespace

std::optional<ChartRefusal> ValidateChart(ChartKind kind, const QString &first, const QString &last,
                                          const QString &code, ChartFilter *filter) {
    const std::optional<int> from = CashNumber(first);
    if (!from)
        return ChartRefusal{ChartField::First, QStringLiteral("Informe um caixa inicial válido.")};
    const std::optional<int> to = CashNumber(last);
    if (!to)
        return ChartRefusal{ChartField::Last, QStringLiteral("Informe um caixa final válido.")};
    // Equal first and last numbers are accepted and give a single cash period.
    if (*to < *from)
        return ChartRefusal{ChartField::First,
                            QStringLiteral("O caixa inicial não pode ser maior que o caixa final.")};
    const QString trimmed = code.trimmed();
    // The sales chart ignores the code; the product and waiter charts need one.
    if (kind != ChartKind::Sales && trimmed.isEmpty())
        return ChartRefusal{ChartField::Code,
                            QStringLiteral("Selecione o produto ou o garçom para gerar o gráfico.")};
    if (kind == ChartKind::Waiter) {
        bool ok = false;
        const int waiter = trimmed.toInt(&ok);
        if (!ok || waiter <= 0)
            return ChartRefusal{ChartField::Code, QStringLiteral("Informe um código de garçom válido.")};
    }
    // The filter is written only after every check has passed. A null filter lets a caller
    // validate without keeping the result.
    if (filter)
        *filter = {kind, *from, *to, trimmed};
    return std::nullopt;
}

QVector<ChartBar> ChartBars(fb::Attachment &att, const ChartFilter &filter) {
    QVariantList params{filter.first, filter.last};
    const char *sql = kSalesSql;
    if (filter.kind == ChartKind::Product) {
        sql = kProductSql;
        params << filter.code;
    } else if (filter.kind == ChartKind::Waiter) {
        sql = kWaiterSql;
        // The waiter code has already passed ValidateChart as a whole number above 0.
        params << filter.code.toInt();
    }
    const fb::Result r = ReadRows(att, QString::fromLatin1(sql), params);
    QVector<ChartBar> bars;
    bars.reserve(r.rows.size());
    for (const auto &row : r.rows) {
        double v = row.value(1).toDouble();
        // Money sums are rounded to whole centavos through Money, so a bar's height and its mark
        // agree. Product quantities are kept as summed.
        if (filter.kind != ChartKind::Product)
            v = Money::fromDouble(v).toDouble();  // whole centavos
        bars.append({row.value(0).toInt(), v});
    }
    return bars;
}

int LastCashWithSales(fb::Attachment &att) {
    const fb::Result r = ReadRows(att, QStringLiteral("SELECT MAX(Caixa) AS UltimoCaixa FROM Fatura"));
    // MAX over no rows gives one row holding null, which toInt reads as 0. A result with no rows
    // also gives 0.
    return r.rows.isEmpty() ? 0 : r.rows[0].value(0).toInt();
}

QString ChartSubjectName(fb::Attachment &att, ChartKind kind, const QString &code) {
    fb::Result r;
    if (kind == ChartKind::Product) {
        r = ReadRows(att, QStringLiteral("SELECT Nome FROM Produtos WHERE Codigo = ?"), {code});
    } else if (kind == ChartKind::Waiter) {
        bool ok = false;
        const int waiter = code.trimmed().toInt(&ok);
        // A waiter code that is no number looks up code 0. For the sales kind, r stays empty and
        // the name is empty.
        r = ReadRows(att, QStringLiteral("SELECT Nome FROM Vendedor WHERE Codigo = ?"), {ok ? waiter : 0});
    }
    return r.rows.isEmpty() ? QString() : r.rows[0].value(0).toString();
}

ChartModel MakeChartModel(ChartKind kind, const QString &name, const QVector<ChartBar> &bars) {
    ChartModel m;
    switch (kind) {
    case ChartKind::Sales:
        m.title = QStringLiteral("Vendas por caixa (R$)");
        m.valueAxisTitle = QStringLiteral("Valor vendido (R$)");
        m.valueMask = QStringLiteral("R$ #,##0.00");
        break;
    case ChartKind::Product:
        m.title = QStringLiteral("Quantidade vendida por caixa - ") + name;
        m.valueAxisTitle = QStringLiteral("Quantidade vendida");
        m.valueMask = QStringLiteral("#,##0.###");
        break;
    case ChartKind::Waiter:
        m.title = QStringLiteral("Vendas do garçom por caixa - ") + name;
        m.valueAxisTitle = QStringLiteral("Valor vendido (R$)");
        m.valueMask = QStringLiteral("R$ #,##0.00");
        break;
    }
    // Marks are made only for 1 to kMaxMarkedBars bars. Otherwise marks stays empty, one entry
    // short of nothing per bar.
    const bool marked = !bars.isEmpty() && bars.size() <= kMaxMarkedBars;
    double top = 0;
    for (const ChartBar &b : bars) {
        m.categories << QString::number(b.caixa);
        m.values << b.value;
        if (marked)
            m.marks << FormatFloat(m.valueMask, b.value);
        top = std::max(top, b.value);
    }
    // Room above the highest bar for its mark.
    const double wanted = top > 0 ? top * 1.08 : 1.0;
    const double step = NiceStep(wanted);
    // The 1e-9 stops a division that should be exact from rising one step through rounding error;
    // for example, wanted 100 with step 20 stays at 5 steps, not 6.
    const int steps = int(std::ceil(wanted / step - 1e-9));
    for (int i = 0; i <= steps; ++i) {
        const double t = step * i;
        m.ticks << t;
        m.tickLabels << FormatFloat(m.valueMask, t);
    }
    return m;
}

} // namespace reports
