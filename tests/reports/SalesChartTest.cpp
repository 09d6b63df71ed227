// The sales charts: the bars, categories and value marks the chart draws,
// the refusals of what was typed, and the three kinds' statements.
#include "ReportFixture.h"
#include "reports/SalesChart.h"
#include "reports/UnitGraficos.h"
#include "support/WindowDriver.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace reports;

class SalesChartTest : public reporttest::ReportTest {
protected:
    void Invoice(int caixa, double valor, int vendedor) {
        db.exec("insert into fatura (caixa, valor, vendedor, data) values (?, ?, ?, ?)",
                {caixa, valor, vendedor, QDate(2026, 3, 1)});
    }
    // Cash periods 1 .. n, period k selling k * 1000,50 in two invoices.
    void Periods(int n) {
        for (int k = 1; k <= n; ++k) {
            Invoice(k, k * 1000.0, 1);
            Invoice(k, 0.50, 2);
        }
    }
    static QStringList Categories(const TFormGraficos &form) {
        const auto axes = form.Chart()->axes(Qt::Horizontal);
        return static_cast<QBarCategoryAxis *>(axes.at(0))->categories();
    }
    static QVector<double> Bars(const TFormGraficos &form) {
        QVector<double> out;
        const auto *series = static_cast<QBarSeries *>(form.Chart()->series().at(0));
        const QBarSet *set = series->barSets().at(0);
        for (int i = 0; i < set->count(); ++i)
            out << set->at(i);
        return out;
    }
};

// On showing, the last eleven cash periods are drawn; 15 bars carry their
// marks in Brazilian figures, 16 do not.
TEST_F(SalesChartTest, MarksOnlyUpToFifteenBars) {
    Periods(16);
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.Edit1->text(), "6");
    EXPECT_EQ(form.Edit2->text(), "16");
    EXPECT_EQ(Categories(form).size(), 11);
    EXPECT_EQ(form.Chart()->title(), "Vendas por caixa (R$)");

    form.Edit1->setText(" 2 ");
    ASSERT_TRUE(form.CarregaGrafico());
    QStringList cats;
    for (int k = 2; k <= 16; ++k)
        cats << QString::number(k);
    EXPECT_EQ(Categories(form), cats);
    const QVector<double> bars = Bars(form);
    ASSERT_EQ(bars.size(), 15);
    EXPECT_DOUBLE_EQ(bars[0], 2000.50);
    EXPECT_DOUBLE_EQ(bars[14], 16000.50);
    const QStringList marks = form.DrawnMarks();
    ASSERT_EQ(marks.size(), 15);
    EXPECT_EQ(marks[0], "R$ 2.000,50");
    EXPECT_EQ(marks[14], "R$ 16.000,50");
    // The value axis reads Brazilian money too and reaches above the highest bar.
    EXPECT_EQ(form.Model().tickLabels.first(), "R$ 0,00");
    EXPECT_GE(form.Model().axisTop(), 16000.50);
    auto *valueAxis = static_cast<QCategoryAxis *>(form.Chart()->axes(Qt::Vertical).at(0));
    EXPECT_EQ(valueAxis->titleText(), "Valor vendido (R$)");
    EXPECT_TRUE(valueAxis->categoriesLabels().contains(form.Model().tickLabels.last()));

    form.Edit1->setText("1");
    ASSERT_TRUE(form.CarregaGrafico());
    EXPECT_EQ(Bars(form).size(), 16);
    EXPECT_TRUE(form.DrawnMarks().isEmpty());
    EXPECT_TRUE(form.Model().marks.isEmpty());
}

// Over forty bars the axis keeps about twenty numbers, evenly spaced, so a
// year of cash periods stays legible; every bar is still drawn.
TEST_F(SalesChartTest, ManyBarsKeepSomeNumbers) {
    EXPECT_EQ(NumberedBars(40).size(), 40);
    const QVector<int> year = NumberedBars(365);
    EXPECT_EQ(year.size(), 20);
    EXPECT_EQ(year[1], 19);
    EXPECT_EQ(year.last(), 361);

    Periods(100);
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("1");
    ASSERT_TRUE(form.CarregaGrafico());
    EXPECT_EQ(Bars(form).size(), 100);
    EXPECT_EQ(Categories(form).size(), 100);
    QStringList numbers;
    for (int i : NumberedBars(100))
        numbers << QString::number(i + 1);
    EXPECT_EQ(form.DrawnBarNumbers(), numbers);
    EXPECT_EQ(numbers.mid(0, 3), (QStringList{"1", "6", "11"}));
    EXPECT_TRUE(form.DrawnMarks().isEmpty());
}

// No sales at all: the range is 0 to 0 and the chart is empty, without marks.
TEST_F(SalesChartTest, NoSalesDrawsAnEmptyChart) {
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    EXPECT_EQ(form.Edit1->text(), "0");
    EXPECT_EQ(form.Edit2->text(), "0");
    EXPECT_TRUE(Bars(form).isEmpty());
    EXPECT_TRUE(Categories(form).isEmpty());
    EXPECT_TRUE(form.DrawnMarks().isEmpty());
}

// A reading the database refuses is told as a database error under the
// window's own sentence, and the chart shows no bars rather than those of
// the last reading.
TEST_F(SalesChartTest, ADatabaseFailureIsToldAndLeavesAnEmptyChart) {
    Periods(3);
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    ASSERT_FALSE(Bars(form).isEmpty());
    db.exec("alter table fatura alter column valor to valor_antigo");
    support::MessageRecorder messages;
    EXPECT_FALSE(form.CarregaGrafico());
    EXPECT_EQ(messages.titles(), QStringList({"Banco de Dados"}));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Não foi possível carregar o gráfico.\r\n")))
        << messages.texts()[0].toStdString();
    EXPECT_GT(messages.texts()[0].size(), QStringLiteral("Não foi possível carregar o gráfico.\r\n").size());
    EXPECT_TRUE(Bars(form).isEmpty());
    EXPECT_TRUE(form.isVisible());
}

// Another kind chosen from the list: the bars drawn for the kind before go,
// with their marks, until "&Atualizar gráfico" draws the new kind's.
TEST_F(SalesChartTest, ChangingTheKindTakesTheBarsAway) {
    Periods(3);
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    ASSERT_EQ(Bars(form).size(), 3);
    ASSERT_EQ(form.DrawnMarks().size(), 3);
    form.ComboBox1->setFocus();
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    ASSERT_EQ(form.ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(Bars(form).isEmpty());
    EXPECT_TRUE(Categories(form).isEmpty());
    EXPECT_TRUE(form.DrawnMarks().isEmpty());
    EXPECT_TRUE(form.Edit3->isVisible());
}

// What was typed is refused in the order it is read, each with its message
// and the focus on the field to mend; nothing is drawn then.
TEST_F(SalesChartTest, RefusesBadInputsInOrder) {
    const struct {
        int kind;
        const char *first, *last, *code;
        const char *message;
        ChartField field;
    } cases[] = {
        {0, "x", "5", "", "Informe um caixa inicial válido.", ChartField::First},
        {0, "-1", "5", "", "Informe um caixa inicial válido.", ChartField::First},
        {0, "", "5", "", "Informe um caixa inicial válido.", ChartField::First},
        {0, "1", "5,5", "", "Informe um caixa final válido.", ChartField::Last},
        {0, "6", "5", "", "O caixa inicial não pode ser maior que o caixa final.", ChartField::First},
        {1, "1", "5", "  ", "Selecione o produto ou o garçom para gerar o gráfico.", ChartField::Code},
        {2, "1", "5", "", "Selecione o produto ou o garçom para gerar o gráfico.", ChartField::Code},
        {2, "1", "5", "0", "Informe um código de garçom válido.", ChartField::Code},
        {2, "1", "5", "A1", "Informe um código de garçom válido.", ChartField::Code},
    };
    for (const auto &c : cases) {
        const auto refusal = ValidateChart(ChartKind(c.kind), c.first, c.last, c.code, nullptr);
        ASSERT_TRUE(refusal.has_value()) << c.message;
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->field, c.field) << c.message;
    }
    ChartFilter filter;
    EXPECT_FALSE(ValidateChart(ChartKind::Product, " 3", "3 ", " 0042 ", &filter).has_value());
    EXPECT_EQ(filter.first, 3);
    EXPECT_EQ(filter.code, "0042");

    // The window shows the refusal, moves the focus and keeps the chart.
    Periods(3);
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    ASSERT_EQ(Bars(form).size(), 3);
    form.Edit2->setText("abc");
    support::MessageRecorder messages;
    EXPECT_FALSE(form.CarregaGrafico());
    EXPECT_EQ(messages.texts(), QStringList{"Informe um caixa final válido."});
    EXPECT_EQ(form.focusWidget(), form.Edit2);
    EXPECT_EQ(Bars(form).size(), 3);
}

// A product's chart counts only what left the stock in each cash period; a
// waiter's chart only his invoices. Titles carry the name shown.
TEST_F(SalesChartTest, ProductAndWaiterCharts) {
    Periods(2);
    db.exec("insert into vendedor (codigo, nome) values (2, 'JOANA')");
    db.exec("insert into produtos (id, codigo, nome) values (gen_id(produtos, 1), '0042', 'SUCO DE UVA')");
    Sale(1, QDate(2026, 3, 1), "0042", 2.5, 8.0, 1);
    Sale(1, QDate(2026, 3, 1), "0042", 1.25, 8.0, 2);
    Sale(2, QDate(2026, 3, 2), "0042", 1, 8.0, 1);
    db.exec("insert into estfic (codigo, data, entrada, saida, caixa) values ('0042', ?, 30, 0, 2)", {QDate(2026, 3, 2)});
    Sale(2, QDate(2026, 3, 2), "0043", 9, 8.0, 1);

    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.ComboBox1->setCurrentIndex(1);
    form.ComboBox1Change();
    EXPECT_TRUE(form.Edit3->isVisible());
    EXPECT_EQ(form.Label1->text(), "Cód. produto");
    support::Retype(form.Edit3, QStringLiteral("0042"));
    QTest::keyClick(form.Edit3, Qt::Key_Tab);
    ASSERT_TRUE(form.CarregaGrafico());
    EXPECT_EQ(Bars(form), (QVector<double>{3.75, 1}));
    EXPECT_EQ(form.DrawnMarks(), (QStringList{"3,75", "1"}));
    EXPECT_EQ(form.Chart()->title(), "Quantidade vendida por caixa - SUCO DE UVA");

    form.ComboBox1->setCurrentIndex(2);
    form.ComboBox1Change();
    EXPECT_TRUE(form.Edit3->text().isEmpty());
    EXPECT_EQ(form.Label1->text(), "Cód. garçom");
    support::Retype(form.Edit3, QStringLiteral("2"));
    QTest::keyClick(form.Edit3, Qt::Key_Tab);
    ASSERT_TRUE(form.CarregaGrafico());
    EXPECT_EQ(Categories(form), (QStringList{"1", "2"}));
    EXPECT_EQ(form.DrawnMarks(), (QStringList{"R$ 0,50", "R$ 0,50"}));
    EXPECT_EQ(form.Chart()->title(), "Vendas do garçom por caixa - JOANA");

    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Change();
    EXPECT_FALSE(form.Edit3->isVisible());
}

} // namespace

namespace {

// Enter walks the fields shown as Tab does, passing over the pickers (they
// take no focus), and from the last field reaches "Atualizar gráfico".
TEST_F(SalesChartTest, EnterWalksTheFieldsToUpdateAsTabDoes) {
    Periods(2);
    TFormGraficos form;
    ASSERT_TRUE(support::ShowActive(&form));
    support::MessageRecorder messages;
    const struct {
        int kind;
        QStringList walk;
    } cases[] = {
        {0, {"ComboBox1", "Edit1", "Edit2", "BitBtn4"}},
        {2, {"ComboBox1", "Edit1", "Edit2", "Edit3", "BitBtn4"}},
    };
    for (const auto &c : cases) {
        form.ComboBox1->setCurrentIndex(c.kind);
        emit form.ComboBox1->activated(c.kind);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.kind).arg(key == Qt::Key_Tab ? "Tab" : "Enter").toStdString());
            QWidget *at = form.ComboBox1;
            at->setFocus();
            QStringList walked{at->objectName()};
            while (at != form.BitBtn4 && walked.size() <= c.walk.size()) {
                QTest::keyClick(at, key);
                at = form.focusWidget();
                walked << (at ? at->objectName() : QStringLiteral("(nenhum)"));
            }
            EXPECT_EQ(walked, c.walk);
        }
    }
    EXPECT_TRUE(form.isVisible());
}

} // namespace
