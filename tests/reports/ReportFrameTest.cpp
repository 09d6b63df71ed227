// The selection-window frame: the picker buttons beside the cash period
// fields (first five characters of the pick, "0" when nothing was picked),
// the "Imprimir" hint, and the progress figure of a row.
#include "finance/UnitVerCaixa.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/ReportText.h"
#include "reports/UnitComGar.h"
#include "ReportFixture.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace reports;

namespace {

using FrameTest = reporttest::ReportTest;

TEST_F(FrameTest, PickerPutsFirstFiveDigitsOrZero) {
    db.exec("insert into contdata (id, caixa, data) values (1, 123456, ?)", {QDate(2026, 5, 1)});
    db.exec("insert into contdata (id, caixa, data) values (2, 41, ?)", {QDate(2026, 5, 2)});
    TFormComGar form;
    ASSERT_TRUE(support::ShowActive(&form));

    // The list opens on the newest period: a key in the list picks it.
    auto pick = support::WhenShown<TFormVerCaixa>([](TFormVerCaixa *list) {
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    form.SpeedButton1->click();
    EXPECT_TRUE(pick->handled);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("12345"));

    pick = support::WhenShown<TFormVerCaixa>([](TFormVerCaixa *list) {
        QTest::keyClick(list->DBGrid1, Qt::Key_Down);
        QTest::keyClick(list->DBGrid1, Qt::Key_Escape);
    });
    form.SpeedButton2->click();
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("41"));

    // Nothing listed, nothing picked: the field reads "0".
    db.exec("delete from contdata");
    form.Edit3->setText("77");
    pick = support::WhenShown<TFormVerCaixa>([](TFormVerCaixa *list) {
        QTest::keyClick(list->DBGrid1, Qt::Key_Escape);
    });
    form.SpeedButton2->click();
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("0"));
}

TEST(ReportFrame, PrintHintHasFourLines) {
    const QStringList lines = ReportFrame::PrintHint().split(u'\r');
    EXPECT_EQ(lines, QStringList({"Imprimir Relatorio", "Caso haja problema com a impressão",
                                  "talves seja necessario configurar a impressora",
                                  "no menu \"Configuração da impressora\""}));
}

// row * 10000 div ((rows - 1) * 100); one row (or none) cannot be computed.
TEST(ReportFrame, ProgressPercent) {
    const struct {
        int row, rows, percent;
    } cases[] = {{0, 1, -1}, {0, 0, -1}, {0, 2, 0}, {1, 2, 100}, {1, 4, 33}, {2, 4, 66}, {3, 4, 100}, {7, 201, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(ProgressPercent(c.row, c.rows), c.percent) << c.row << " of " << c.rows;
}

} // namespace

namespace {

// A member with every kind of input: what its report saw while it ran.
class SampleReport : public reports::ReportFrame {
public:
    SampleReport() : ReportFrame(nullptr, "SampleReport", "Amostra", "Amostra", QSize(560, 400)) {
        fields = AddDateFields("Periodo", 12, "MaskEdit1", "MaskEdit2");
        calendars = AddDateCalendars("Datas", 50, "DateTimePicker1", "DateTimePicker2");
        groups = AddFilterList("Grupo", 88, "ComboBox1",
                               {"select * from tipos order by codigo", "CODIGO", "NOME", "000000-Todos", 6, "-"});
    }
    void Build() override {
        ++builds;
        enabledWhileBuilding = BitBtn2->isEnabled();
        waitingShown = aguarde->isVisible();
        from = fields.from();
        group = groups.code();
        if (fail)
            throw fb::Error("lost connection", fb::Error::Kind::ConnectionLost);
    }
    reports::DateRange fields, calendars;
    reports::FilterList groups;
    int builds = 0;
    bool enabledWhileBuilding = true, waitingShown = false, fail = false;
    QDate from;
    int group = -1;
};

TEST_F(FrameTest, DatesListsAndTheBuildState) {
    db.exec("insert into tipos (id, codigo, nome) values (1, 4, 'SUCOS')");
    SampleReport form;
    ASSERT_TRUE(support::ShowActive(&form));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.calendars.from(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(form.calendars.to(), today);
    EXPECT_FALSE(form.fields.from().isValid());

    form.fields.fromField->setFocus();
    QTest::keyClicks(form.fields.fromField, "050326");
    form.groups.combo->setCurrentIndex(1);
    EXPECT_EQ(form.groups.combo->currentText(), QStringLiteral("000004-SUCOS"));
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_FALSE(form.enabledWhileBuilding);
    EXPECT_TRUE(form.waitingShown);
    EXPECT_EQ(form.from, QDate(2026, 3, 5));
    EXPECT_EQ(form.group, 4);

    // A database failure is shown; the window is usable again at once.
    form.fail = true;
    support::MessageRecorder messages;
    EXPECT_FALSE(form.BitBtn2Click());
    EXPECT_EQ(messages.titles(), QStringList({"Banco de Dados"}));
    EXPECT_TRUE(form.BitBtn2->isEnabled());
    EXPECT_FALSE(form.aguarde->isVisible());
    form.fail = false;
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_EQ(form.builds, 3);
}

// The calendar pickers a member requires: one that holds no date is told
// naming it, gets the focus, and nothing is built; a date typed over it
// (Ctrl+A, then the date) is what the report reads.
TEST_F(FrameTest, ARequiredCalendarWithoutADateIsToldByName) {
    SampleReport form;
    form.RequireDate(form.calendars);
    ASSERT_TRUE(support::ShowActive(&form));
    DateField *to = form.calendars.toField;
    EXPECT_TRUE(to->calendarPopup());
    to->setFocus();
    QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(to, "31/02/26");
    {
        support::MessageRecorder messages;
        EXPECT_FALSE(form.BitBtn2Click());
        EXPECT_EQ(messages.texts(), QStringList{BadDateMessage(QStringLiteral("Datas (fim)"))});
        EXPECT_TRUE(messages.texts().value(0).contains(QStringLiteral("\"Datas (fim)\"")));
    }
    EXPECT_EQ(form.builds, 0);
    EXPECT_EQ(form.focusWidget(), to);
    EXPECT_TRUE(form.BitBtn2->isEnabled());

    QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(to, "14/12/2026");
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_EQ(form.builds, 1);
    EXPECT_EQ(form.calendars.to(), QDate(2026, 12, 14));
    // A hidden one is not asked for.
    to->clear();
    to->hide();
    EXPECT_TRUE(form.BitBtn2Click());
}

} // namespace
