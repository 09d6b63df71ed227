/*
 * Sales chart dialog: the control bar picks a chart kind, a range of cash periods and, for the
 * product and waiter kinds, a code, and the chart area below draws one bar per cash period. On
 * first show the dialog themes itself, configures the chart once, fills the range with the ten
 * periods up to the last one with sales and loads it. CarregaGrafico validates the inputs, reads
 * ChartBars inside a guarded call and always hands a ChartModel to Draw, which rebuilds the bar
 * set, both axes and the text items for value marks and cash period numbers. PlaceMarks positions
 * those items from the plot area and runs again whenever the plot area changes.
 */
#include "reports/UnitGraficos.h"

#include "reportkit/ReportFrame.h"
#include "platform/FbClient.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/UnitBuscaVendedor.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace reports;

namespace {

// Height of the control bar; the chart area takes the rest of the inner rectangle below it.
constexpr int kBarHeight = 64;

// The chart's typeface (the window's Segoe UI stand-in) at a point size.
QFont ChartFont(int points, bool bold = false) {
    // The pixel size only picks the face and weight; setPointSize then replaces the size, so
    // ChartFont(9) is 9 points whatever the 12 here.
    QFont f = PixelFont(12, bold, Face::SegoeUI);
    f.setPointSize(points);
    return f;
}

const QColor kTitleColour(45, 55, 72);
const QColor kGridColour(225, 230, 236);
const QColor kBarColour(33, 150, 243);
const QColor kAxisLabelColour(64, 64, 64);

// The hourglass while the chart is read.
struct WaitCursor {
    // The cursor is set in the constructor and restored in the destructor, so it comes back on
    // every way out of the scope, returns and exceptions alike.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The step is the bar count divided by half the limit, rounded up. 40 bars give step 1 and every
// bar; 41 give (41+19)/20 = 3, bars 0, 3, ..., 39; 100 give 119/20 = 5, bars 0, 5, ..., 95. Past
// the limit at most 20 bars are numbered, starting at bar 0, and zero or fewer bars give an empty
// list.
QVector<int> NumberedBars(int bars) {
    QVector<int> out;
    const int step = bars <= kMaxLabelledCategories
                         ? 1
                         : (bars + kMaxLabelledCategories / 2 - 1) / (kMaxLabelledCategories / 2);
    for (int i = 0; i < bars; i += step)
        out << i;
    return out;
}

TFormGraficos::TFormGraficos(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormGraficos"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Graficos de vendas"));
    setFixedSize(1000, 620);

    // Panel2 covers the whole fixed-size window; the control bar and the chart area sit inside it,
    // inset by the theme border.
    Panel2 = FilledPanel(this, "Panel2", rect());
    const QRect inner = rect().adjusted(kThemeBorder, kThemeBorder, -kThemeBorder, -kThemeBorder);
    Panel5 = FilledPanel(Panel2, "Panel5", QRect(inner.x(), inner.y(), inner.width(), kBarHeight));
    Panel4 = FilledPanel(Panel2, "Panel4",
                         QRect(inner.x(), inner.y() + kBarHeight, inner.width(), inner.height() - kBarHeight));

    const QFont labelFont = PixelFont(13, true);
    const int y = 18, h = 28;
    ComboBox1 = Child<QComboBox>(Panel5, "ComboBox1", QRect(10, y, 170, h));
    ComboBox1->addItems({QStringLiteral("Grafico Vendas"), QStringLiteral("Gráfico por produto"),
                         QStringLiteral("Gráfico por Garçom")});
    ComboBox1->setCurrentIndex(0);

    MakeLabel(Panel5, "Label2", QStringLiteral("Intervalo de caixas"), QRect(190, y, 140, h))->setFont(labelFont);
    Edit1 = Child<QLineEdit>(Panel5, "Edit1", QRect(332, y, 64, h));
    SpeedButton1 = MakeButton<QToolButton>(Panel5, "SpeedButton1", QString(), QRect(398, y, h, h), "edit-find");
    SpeedButton1->setToolTip(QStringLiteral("Selecionar caixa inicial"));
    MakeLabel(Panel5, "Label3", QStringLiteral("até"), QRect(432, y, 28, h))->setFont(labelFont);
    Edit2 = Child<QLineEdit>(Panel5, "Edit2", QRect(462, y, 64, h));
    SpeedButton2 = MakeButton<QToolButton>(Panel5, "SpeedButton2", QString(), QRect(528, y, h, h), "edit-find");
    SpeedButton2->setToolTip(QStringLiteral("Selecionar caixa final"));
    // The cash period finders are enabled only when HasCashPeriodPicker answers true; otherwise
    // the range must be typed.
    SpeedButton1->setEnabled(HasCashPeriodPicker());
    SpeedButton2->setEnabled(HasCashPeriodPicker());

    Label1 = MakeLabel(Panel5, "Label1", QStringLiteral("Cód. produto"), QRect(566, y, 92, h));
    Label1->setFont(labelFont);
    Edit3 = Child<QLineEdit>(Panel5, "Edit3", QRect(660, y, 80, h));
    SpeedButton3 = MakeButton<QToolButton>(Panel5, "SpeedButton3", QString(), QRect(742, y, h, h), "edit-find");
    SpeedButton3->setToolTip(QStringLiteral("Localizar produto ou garçom"));
    // The pickers are worked by the mouse: Tab and Enter pass them by.
    for (QToolButton *picker : {SpeedButton1, SpeedButton2, SpeedButton3})
        picker->setFocusPolicy(Qt::NoFocus);
    // Sits just under the code field and holds the name read for the typed code.
    Label4 = MakeLabel(Panel5, "Label4", QString(), QRect(566, y + h + 2, 220, 16));

    BitBtn4 = MakeButton<QPushButton>(Panel5, "BitBtn4", QStringLiteral("&Atualizar gráfico"),
                                      QRect(786, y - 4, 140, 36), "view-refresh");
    SpeedButton4 = MakeButton<QToolButton>(Panel5, "SpeedButton4", QString(),
                                           QRect(Panel5->width() - 44, y - 4, 36, 36), "window-close");
    SpeedButton4->setToolTip(QStringLiteral("Fechar"));
    SpeedButton4->setAutoRaise(true);

    // The series is added to the chart before the axes are attached to it. Draw later clears and
    // refills this same series and these axes rather than making new ones.
    chart_ = new QChart();
    series_ = new QBarSeries();
    chart_->addSeries(series_);
    cashAxis_ = new QBarCategoryAxis();
    valueAxis_ = new QCategoryAxis();
    chart_->addAxis(cashAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    series_->attachAxis(cashAxis_);
    series_->attachAxis(valueAxis_);
    DBChart1 = new QChartView(chart_, Panel4);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setGeometry(Panel4->rect());
    DBChart1->setRenderHint(QPainter::Antialiasing);
    // Keeps the value marks and bar numbers over their bars when the chart is resized or its axes
    // change.
    connect(chart_, &QChart::plotAreaChanged, this, [this] { PlaceMarks(); });

    // Enter moves on to the next field shown, as Tab does, passing over the
    // picker buttons (they take no focus); from the last field it goes to
    // "Atualizar gráfico".
    const QList<QWidget *> fields{ComboBox1, Edit1, Edit2, Edit3};
    // The fields list is captured by value along with the index, so each Enter handler looks only
    // at the fields after its own. A hidden Edit3 (the Sales kind) is skipped, and Enter from
    // Edit2 then lands on the button.
    for (int i = 0; i < fields.size(); ++i)
        OnEnter(fields[i], [this, fields, i] {
            for (int j = i + 1; j < fields.size(); ++j)
                if (fields[j]->isVisible() && fields[j]->isEnabled()) {
                    fields[j]->setFocus(Qt::TabFocusReason);
                    return;
                }
            BitBtn4->setFocus(Qt::TabFocusReason);
        });

    // activated fires only on a choice made by the user, so setCurrentIndex called from code does
    // not clear the bars.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SelecionaCaixa(Edit1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SelecionaCaixa(Edit2); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // A code typed without the search shows its name as well.
    OnFieldExit(Edit3, this, [this] {
        Label4->clear();
        ReadName();
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { CarregaGrafico(); });
    connect(SpeedButton4, &QToolButton::clicked, this, &QDialog::close);
    // Sets the code row's visibility and caption for the kind the combo box starts on.
    AtualizaFiltros();
}

ChartKind TFormGraficos::Kind() const {
    // An empty selection (index -1) is read as index 0, so Kind never casts a negative value.
    return static_cast<ChartKind>(std::max(0, ComboBox1->currentIndex()));
}

void TFormGraficos::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only the first show themes the panels, configures the chart and sets the range; showing the
    // dialog again keeps what the user typed and the chart already drawn.
    if (shown_)
        return;
    shown_ = true;
    ApplyTheme(Panel2, {}, Panel5);
    SetControlColor(Panel4, 0xFFFFFF);
    ConfiguraGrafico();
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setCurrentIndex(0);
    AtualizaFiltros();
    // last starts at 0 and keeps that value when the guarded read does not complete.
    int last = 0;
    msg::Guarded(this, [&] { last = LastCashWithSales(Logon()->Connection()); });
    Edit2->setText(QString::number(last));
    // The range goes ten periods back from the last one, never below 0: last 25 gives 15 to 25,
    // last 10 gives 0 to 10, and last 0 gives 0 to 0.
    Edit1->setText(last > 10 ? QString::number(last - 10) : QStringLiteral("0"));
    CarregaGrafico();
}

void TFormGraficos::AtualizaFiltros() {
    const ChartKind kind = Kind();
    // Every kind but Sales needs a code, so the label, field, finder and name label are shown or
    // hidden together. The name is cleared because it belonged to the previous code.
    const bool coded = kind != ChartKind::Sales;
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Edit3),
                       static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(Label4)})
        w->setVisible(coded);
    Label4->clear();
    Label1->setText(kind == ChartKind::Waiter ? QStringLiteral("Cód. garçom") : QStringLiteral("Cód. produto"));
}

void TFormGraficos::ComboBox1Change() {
    // The reading of the other kind is let go: its bars are not this kind's.
    ClearBars();
    // The code and name of the previous kind are dropped before the row is set up for the new one.
    Edit3->clear();
    AtualizaFiltros();
    // Focus goes to the code field only when the new kind shows it.
    if (Edit3->isVisible())
        Edit3->setFocus();
}

bool TFormGraficos::ValidaFiltros(ChartFilter *filter) {
    const std::optional<ChartRefusal> refusal =
        ValidateChart(Kind(), Edit1->text(), Edit2->text(), Edit3->text(), filter);
    if (!refusal)
        return true;
    msg::Warn(refusal->message);
    // A refusal names its field: First selects Edit1, Last selects Edit2, and any other value
    // selects the code field Edit3.
    QLineEdit *focus = refusal->field == ChartField::First ? Edit1 : refusal->field == ChartField::Last ? Edit2 : Edit3;
    focus->setFocus();
    return false;
}

bool TFormGraficos::CarregaGrafico() {
    ChartFilter filter;
    if (!ValidaFiltros(&filter))
        return false;
    // Held until the function returns, so it covers both the read and the drawing.
    WaitCursor wait;
    QVector<ChartBar> bars;
    // The window's own sentence over the reason, on its own line.
    const bool read = msg::GuardedWrite(this, QStringLiteral("Não foi possível carregar o gráfico."),
                                        [&] { bars = ChartBars(Logon()->Connection(), filter); },
                                        QStringLiteral("\r\n"));
    // A failed reading shows an empty chart.
    Draw(MakeChartModel(filter.kind, Label4->text(), bars));
    // True only when the guarded read completed; the chart was redrawn either way.
    return read;
}

// Called once, from the first showEvent. Draw relies on these settings and, of them, changes only
// the labels brush of the cash axis.
void TFormGraficos::ConfiguraGrafico() {
    chart_->setBackgroundVisible(true);
    chart_->setBackgroundBrush(Qt::white);
    chart_->setBackgroundPen(Qt::NoPen);
    chart_->setDropShadowEnabled(false);
    chart_->legend()->hide();
    chart_->setTitleFont(ChartFont(14, true));
    chart_->setTitleBrush(kTitleColour);
    chart_->setAnimationOptions(QChart::NoAnimation);

    cashAxis_->setTitleText(QStringLiteral("Caixa"));
    cashAxis_->setTitleFont(ChartFont(9, true));
    cashAxis_->setLabelsFont(ChartFont(9));
    cashAxis_->setLabelsBrush(kAxisLabelColour);
    cashAxis_->setGridLineVisible(false);

    valueAxis_->setTitleFont(ChartFont(9, true));
    valueAxis_->setLabelsFont(ChartFont(9));
    valueAxis_->setLabelsBrush(kAxisLabelColour);
    valueAxis_->setGridLineVisible(true);
    QPen grid(kGridColour);
    grid.setStyle(Qt::DotLine);
    valueAxis_->setGridLinePen(grid);
    // Tick labels are drawn at each category's end value, so a tick appended at value v is
    // labelled at v.
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);

    series_->setBarWidth(0.6);
}

// The model is kept in model_ for PlaceMarks, ClearBars and Model(). A fresh QBarSet takes the
// place of the one series_->clear() takes away.
void TFormGraficos::Draw(const ChartModel &model) {
    model_ = model;
    series_->clear();
    auto *set = new QBarSet(QStringLiteral("Caixa"));
    set->setColor(kBarColour);
    set->setBorderColor(Qt::transparent);
    set->setPen(Qt::NoPen);
    for (double v : model.values)
        set->append(v);
    series_->append(set);

    cashAxis_->clear();
    if (!model.categories.isEmpty())
        cashAxis_->append(model.categories);

    // The loop runs over a returned list, so removing each label from the axis does not disturb
    // it; afterwards no ticks from the previous chart remain.
    for (const QString &label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    // Labels sit on their values; the first one ends at 0, just above the start.
    valueAxis_->setStartValue(-model.axisTop() * 1e-9);
    // tickLabels is indexed by position in ticks, so the model must give at least as many labels
    // as ticks.
    for (int i = 0; i < model.ticks.size(); ++i)
        valueAxis_->append(model.tickLabels[i], model.ticks[i]);
    valueAxis_->setRange(0, model.axisTop());
    valueAxis_->setTitleText(model.valueAxisTitle);
    chart_->setTitle(model.title);

    // The text items are children of chart_, so deleting them removes them from the scene.
    // barNumberAt_ is emptied with barNumbers_ so the two lists stay parallel.
    qDeleteAll(marks_);
    marks_.clear();
    qDeleteAll(barNumbers_);
    barNumbers_.clear();
    barNumberAt_.clear();
    // Too narrow for their numbers, the axis's own labels keep their row but
    // draw nothing, and the numbers of NumberedBars are written over it.
    const bool dense = model.categories.size() > kMaxLabelledCategories;
    cashAxis_->setLabelsBrush(dense ? QBrush(Qt::transparent) : QBrush(kAxisLabelColour));
    if (dense) {
        // Each numbered bar gets a text item holding its category. barNumberAt_ records that bar's
        // index at the same position so PlaceMarks can find its x.
        for (int i : NumberedBars(int(model.categories.size()))) {
            auto *item = new QGraphicsSimpleTextItem(model.categories[i], chart_);
            item->setFont(ChartFont(9));
            item->setBrush(kAxisLabelColour);
            barNumbers_.append(item);
            barNumberAt_.append(i);
        }
    }
    // One text item per mark, in order; PlaceMarks pairs mark i with bar i.
    for (const QString &mark : model.marks) {
        auto *item = new QGraphicsSimpleTextItem(mark, chart_);
        item->setFont(ChartFont(8));
        item->setBrush(kTitleColour);
        marks_.append(item);
    }
    // The items are placed now as well, because plotAreaChanged fires only when the plot area
    // moves.
    PlaceMarks();
    chart_->update();
}

void TFormGraficos::ClearBars() {
    // Works on a copy of the drawn model, so the title, axis ticks and axis title stay and only
    // the bars, categories and marks go.
    ChartModel empty = model_;
    empty.categories.clear();
    empty.values.clear();
    empty.marks.clear();
    Draw(empty);
}

void TFormGraficos::PlaceMarks() {
    // Bar numbers sit 6 pixels under the plot area, in the row the hidden axis labels keep, each
    // centred on the x of its bar.
    const double below = chart_->plotArea().bottom() + 6;
    for (int k = 0; k < barNumbers_.size(); ++k) {
        const QPointF at = chart_->mapToPosition(QPointF(barNumberAt_[k], 0), series_);
        barNumbers_[k]->setPos(at.x() - barNumbers_[k]->boundingRect().width() / 2, below);
    }
    // Each mark is centred over the top of its bar, 2 pixels above it; marks beyond the number of
    // values are not moved.
    for (int i = 0; i < marks_.size() && i < model_.values.size(); ++i) {
        const QPointF top = chart_->mapToPosition(QPointF(i, model_.values[i]), series_);
        const QRectF r = marks_[i]->boundingRect();
        marks_[i]->setPos(top.x() - r.width() / 2, top.y() - r.height() - 2);
    }
}

QStringList TFormGraficos::DrawnBarNumbers() const {
    QStringList out;
    for (const QGraphicsSimpleTextItem *m : barNumbers_)
        out << m->text();
    return out;
}

// Only visible items are listed; every item made in Draw starts visible.
QStringList TFormGraficos::DrawnMarks() const {
    QStringList out;
    for (const QGraphicsSimpleTextItem *m : marks_)
        if (m->isVisible())
            out << m->text();
    return out;
}

void TFormGraficos::SelecionaCaixa(QLineEdit *field) {
    // The picked text is kept only when it parses as a whole number, so an empty or non-numeric
    // answer leaves the field as it was.
    const QString picked = reports::PickCashPeriodNumber(this).trimmed();
    bool ok = false;
    picked.toLongLong(&ok);
    if (ok)
        field->setText(picked);
}

void TFormGraficos::SpeedButton3Click() {
    // Cleared first, so when no finder writes it, or the kind is Sales, Edit3 ends up empty
    // instead of keeping an older choice.
    SelectedCode.clear();
    const ChartKind kind = Kind();
    if (kind == ChartKind::Product) {
        pick::Product(this);
    } else if (kind == ChartKind::Waiter) {
        TFormBuscaVendedor search(this);
        search.exec();
    }
    // The name is read again for the new code, and focus returns to the field so Enter can move on
    // from there.
    Edit3->setText(SelectedCode.trimmed());
    Label4->clear();
    ReadName();
    Edit3->setFocus();
}

void TFormGraficos::ReadName() {
    // An empty code is not looked up and leaves Label4 as the caller left it; both callers have
    // just cleared it.
    if (Edit3->text().isEmpty())
        return;
    msg::Guarded(this, [&] { Label4->setText(ChartSubjectName(Logon()->Connection(), Kind(), Edit3->text())); });
}
