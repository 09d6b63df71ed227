// The selection-window frame: the picker buttons beside the cash period
// fields (first five characters of the pick, "0" when nothing was picked),
// the "Imprimir" hint, and the progress figure of a row.
#include "finance/UnitVerCaixa.h"
#include "reports/ReportFrame.h"
#include "reports/ReportText.h"
#include "reports/UnitComGar.h"
#include "ReportFixture.h"
#include "support/WindowDriver.h"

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
