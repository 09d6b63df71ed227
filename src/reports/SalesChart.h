#pragma once
// The sales charts: one bar per cash period over a range of cash periods,
// holding the sales value of each period, the quantity of one product sold
// in each, or the sales value of one waiter in each. The window
// (UnitGraficos.h) checks what was typed through ValidateChart, reads the
// bars through ChartBars and draws the ChartModel made of them.
#include "platform/FbClient.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace reports {

enum class ChartKind { Sales = 0, Product = 1, Waiter = 2 };

// What a chart is drawn for, once the typed inputs passed ValidateChart.
struct ChartFilter {
    ChartKind kind = ChartKind::Sales;
    int first = 0;   // cash periods, first <= last
    int last = 0;
    QString code;    // product code (text) or waiter code (whole number above 0)
};

// Which input a refusal points at: the focus goes there.
enum class ChartField { First, Last, Code };
struct ChartRefusal {
    ChartField field;
    QString message;
};

// Checks the typed cash periods and code in the order the user reads them;
// on success fills *filter (the code trimmed).
std::optional<ChartRefusal> ValidateChart(ChartKind kind, const QString &first, const QString &last,
                                          const QString &code, ChartFilter *filter);

// One bar: the cash period and its value (reais for sales, a quantity for a
// product).
struct ChartBar {
    int caixa = 0;
    double value = 0;
};

// The bars of the filter, by cash period, read in one read-only transaction.
// Database errors reach the caller as fb::Error.
QVector<ChartBar> ChartBars(fb::Attachment &att, const ChartFilter &filter);

// The highest cash period with a sale; 0 when there is none.
int LastCashWithSales(fb::Attachment &att);

// The name shown beside the code: the product's (code as text) or the
// waiter's (code as a whole number, 0 when it is none); empty when not found.
QString ChartSubjectName(fb::Attachment &att, ChartKind kind, const QString &code);

// Value marks are shown over the bars only for 1 to 15 bars.
constexpr int kMaxMarkedBars = 15;

// Everything the chart shows, ready to draw.
struct ChartModel {
    QString title;
    QString valueAxisTitle;
    QString valueMask;          // "R$ #,##0.00" or "#,##0.###"
    QStringList categories;     // the cash periods, left to right
    QVector<double> values;     // the bar heights
    QStringList marks;          // the value marks, one per bar; empty when not shown
    QVector<double> ticks;      // the value axis's ticks, from 0 up to its top
    QStringList tickLabels;     // their texts under the value mask
    double axisTop() const { return ticks.isEmpty() ? 1.0 : ticks.last(); }
};

// `name` is the product's or waiter's name shown beside the code.
ChartModel MakeChartModel(ChartKind kind, const QString &name, const QVector<ChartBar> &bars);

} // namespace reports
