// The expenses report: its text lines in cash period then cost centre order,
// the page report's groups (a new one whenever the cost centre or the cash
// period changes from the row before) with their totals, and the window: the text in the
// preview, then the window closes; a cash period that is no number is the
// database's refusal, shown, and the window stays usable.
#include "reports/UnitRelDesp.h"
#include "ReportFixture.h"
#include "reportkit/ReportPages.h"
#include "reportkit/engine/Report.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>

using namespace reports;

namespace {

class ExpensesReportTest : public reporttest::ReportTest {
protected:
    ExpensesReportTest() {
        CostCentre(1, "COZINHA");
        CostCentre(2, "LIMPEZA");
        Expense(5, QDate(2026, 4, 1), "DETERGENTE", 12.90, 2);
        Expense(5, QDate(2026, 4, 1), "GAS DE COZINHA 13 KG", 110.00, 1);
        Expense(6, QDate(2026, 4, 2), "VASSOURA", 25.00, 2);
        Expense(6, QDate(2026, 4, 2), "GELO", 1000.10, QVariant());
        Expense(9, QDate(2026, 4, 5), "FORA DO PERIODO", 3.00, 1);
    }
};

TEST_F(ExpensesReportTest, TextLines) {
    TicketBuffer t;
    ComposeExpenses(t, ExpenseLines(db.conn(), "5", "6"));
    const QString rule(38, u'=');
    QStringList expected = {QStringLiteral("RELATORIO DESPESAS"), QString(27, u'=')};
    expected += CompanyLines();
    // The date and the cash period whole under their headers, the history
    // in 17, a blank, the value in 11; the total after 24 + 1 blanks in 11.
    expected += {rule, QStringLiteral("Data    Caixa  Historico      Valor"), rule,
                 QStringLiteral("01/04/26  5    GAS DE COZINHA 13      110,00"),
                 QStringLiteral("01/04/26  5    DETERGENTE              12,90"),
                 QStringLiteral("02/04/26  6    GELO                  1000,10"),
                 QStringLiteral("02/04/26  6    VASSOURA                25,00"), rule,
                 QStringLiteral("                            1.148,00")};
    EXPECT_EQ(t.lines(), expected);

    // A cash period of four digits still stands whole, a blank before the history.
    Expense(1234, QDate(2026, 4, 9), "GAS", 3.00, QVariant());
    TicketBuffer wide;
    ComposeExpenses(wide, ExpenseLines(db.conn(), "1234", "1234"));
    EXPECT_TRUE(wide.lines().contains(QStringLiteral("09/04/26  1234 GAS                      3,00")))
        << wide.lines().join('\n').toStdString();
}

// Cost centres 1, 2 in cash period 5 and 2 in cash period 6 make three
// groups, each with its own total: the two of cost centre 2 stay apart,
// with an expense without a cost centre between them or not; expenses
// without a cost centre come first in their cash period with an empty name.
TEST_F(ExpensesReportTest, PageGroupsFollowCostCentreAndCashPeriod) {
    auto groups = [&] {
        const report::Layout layout =
            ExpensePages(report::ReadCompany(db.conn()), "5", "6").layout(ExpenseLines(db.conn(), "5", "6"));
        EXPECT_TRUE(layout.texts().contains(QStringLiteral("Caixas de N. 5 a 6")));
        QStringList seen;
        for (const report::PlacedBand &band : layout.pages[0].bands) {
            QStringList texts;
            for (const report::Placed &p : band.items)
                if (p.kind == report::Item::Kind::Text)
                    texts << p.text;
            if (band.kind == report::BandKind::GroupHeader)
                seen << "H " + texts.join(u'|');
            if (band.kind == report::BandKind::GroupFooter)
                seen << "F " + texts.join(u'|');
            if (band.kind == report::BandKind::Summary)
                seen << "S " + texts.join(u'|');
        }
        return seen;
    };
    EXPECT_EQ(groups(), QStringList({"H Centro de Custo|COZINHA", "F TOTAL CENTRO DE CUSTO|110,00",
                                     "H Centro de Custo|LIMPEZA", "F TOTAL CENTRO DE CUSTO|12,90",
                                     "H Centro de Custo|", "F TOTAL CENTRO DE CUSTO|1.000,10",
                                     "H Centro de Custo|LIMPEZA", "F TOTAL CENTRO DE CUSTO|25,00",
                                     "S TOTAL GERAL|1.148,00"}));
    db.exec("delete from desploja where ccusto is null");
    EXPECT_EQ(groups(), QStringList({"H Centro de Custo|COZINHA", "F TOTAL CENTRO DE CUSTO|110,00",
                                     "H Centro de Custo|LIMPEZA", "F TOTAL CENTRO DE CUSTO|12,90",
                                     "H Centro de Custo|LIMPEZA", "F TOTAL CENTRO DE CUSTO|25,00",
                                     "S TOTAL GERAL|147,90"}));
}

TEST_F(ExpensesReportTest, WindowPreviewsTextThenCloses) {
    TFormRelDesp form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("6");
    form.Edit2->setText("6");
    QStringList shown;
    auto preview = ReadPreview(&shown);
    ASSERT_TRUE(form.BitBtn2Click());
    EXPECT_TRUE(preview->handled);
    EXPECT_EQ(shown, form.implomva.lines());
    EXPECT_EQ(shown.size(), 12);
    EXPECT_FALSE(form.isVisible());
}

// Letters in a cash period field: the database refuses the statement, the
// refusal is shown, and the window stays usable ("Imprimir" enabled, the
// waiting panel out of view).
TEST_F(ExpensesReportTest, BadCashNumberLeavesWindowUsable) {
    TFormRelDesp form;
    ASSERT_TRUE(support::ShowActive(&form));
    form.Edit1->setText("5x");
    support::MessageRecorder messages;
    EXPECT_FALSE(form.BitBtn2Click());
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(form.BitBtn2->isEnabled());
    EXPECT_FALSE(form.aguarde->isVisible());
    EXPECT_TRUE(form.isVisible());

    form.Edit1->setText("5");
    form.Edit2->setText("5");
    QStringList shown;
    auto preview = ReadPreview(&shown);
    EXPECT_TRUE(form.BitBtn2Click());
    EXPECT_EQ(shown.size(), 12);
}

} // namespace
