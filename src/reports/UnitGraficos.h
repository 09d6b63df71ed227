#pragma once
// "Graficos de vendas": a bar chart with one bar per cash period over a range
// of cash periods: the sales value of each period, the quantity of one
// product sold in each, or the sales value of one waiter in each. It prints
// nothing. The chart is drawn when the window shows and again on
// "&Atualizar gráfico"; changing the kind takes the bars away until then. A
// reading that fails is told under "Não foi possível carregar o gráfico."
// and leaves the chart without bars.
#include "reports/SalesChart.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QFrame;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;
class QChart;
class QChartView;
class QBarSeries;
class QBarCategoryAxis;
class QCategoryAxis;

// The cash period axis names every bar up to this many bars; above it, about
// half as many evenly spaced bars keep their number, so a year stays legible.
constexpr int kMaxLabelledCategories = 40;
// The bars (0-based) whose cash period number is written under the axis.
QVector<int> NumberedBars(int bars);

class TFormGraficos : public QDialog {
    Q_OBJECT
public:
    explicit TFormGraficos(QWidget *parent = nullptr);

    QFrame *Panel2;              // outer panel
    QFrame *Panel5;              // control bar
    QFrame *Panel4;              // chart area
    QComboBox *ComboBox1;        // the chart kind
    QLineEdit *Edit1;            // first cash period
    QLineEdit *Edit2;            // last cash period
    QToolButton *SpeedButton1;   // "Selecionar caixa inicial"
    QToolButton *SpeedButton2;   // "Selecionar caixa final"
    QLabel *Label1;              // "Cód. produto" / "Cód. garçom"
    QLineEdit *Edit3;            // product or waiter code
    QToolButton *SpeedButton3;   // "Localizar produto ou garçom"
    QLabel *Label4;              // the product's or waiter's name
    QPushButton *BitBtn4;        // "&Atualizar gráfico"
    QToolButton *SpeedButton4;   // "Fechar"
    QChartView *DBChart1;

    void AtualizaFiltros();
    // Checks the inputs; on a refusal shows its message, moves the focus and
    // answers false.
    bool ValidaFiltros(reports::ChartFilter *filter);
    // Reads and draws the chart; false when the inputs were refused or the
    // reading failed (the message was shown).
    bool CarregaGrafico();
    void ConfiguraGrafico();
    void SelecionaCaixa(QLineEdit *field);
    void SpeedButton3Click();
    void ComboBox1Change();

    // What the chart shows now, and the value marks drawn over its bars.
    const reports::ChartModel &Model() const { return model_; }
    QStringList DrawnMarks() const;
    // The cash period numbers written under a chart of many bars.
    QStringList DrawnBarNumbers() const;
    QChart *Chart() const { return chart_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    reports::ChartKind Kind() const;
    void Draw(const reports::ChartModel &model);
    // The chart as drawn, without its bars and their marks.
    void ClearBars();
    void PlaceMarks();
    void ReadName();

    QChart *chart_ = nullptr;
    QBarSeries *series_ = nullptr;
    QBarCategoryAxis *cashAxis_ = nullptr;
    QCategoryAxis *valueAxis_ = nullptr;
    QVector<QGraphicsSimpleTextItem *> marks_;
    QVector<QGraphicsSimpleTextItem *> barNumbers_;
    QVector<int> barNumberAt_;
    reports::ChartModel model_;
    bool shown_ = false;
};
