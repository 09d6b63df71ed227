#pragma once
// ".: Relatório de despesas :.": the shop expenses (DESPLOJA) of a range of
// cash periods with their cost centre, in cash period then cost centre
// order; as text in the preview, or as a page report with a group for each
// run of rows of one cost centre in one cash period, a total per group and
// a grand total. The window closes once the report is out.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

namespace reports {

struct ExpenseLine {
    QDate data;
    int caixa = 0;
    QString historico;
    Money valor;
    QVariant ccusto;   // null when the expense has no cost centre
    QString nome;      // the cost centre's name; empty without one
};

// The expenses of cash periods from..to (as typed; text that is no number is
// refused by the database). Database errors reach the caller.
std::vector<ExpenseLine> ExpenseLines(fb::Attachment &att, const QString &from, const QString &to);

// A text row: the date, two blanks and the cash period number, as wide as
// their header "Data    Caixa  " (the whole date and a cash period of up to
// five digits: a range of cash periods is listed by both, and a narrower
// column would cut the cash period or the date); the history in 17; a
// blank; the value in 11. A row is 44 wide, past the 38 of the rules: the
// report always goes to the text preview, which shows it whole.
// The total line: 24 blanks, a blank and the total in 11.
constexpr int kExpenseFirstColumn = 15;
constexpr int kExpenseRuleWidth = 38;
constexpr int kExpenseHistoryWidth = 17;
constexpr int kExpenseValueWidth = 11;
constexpr int kExpenseTotalIndent = 24 + 1;

void ComposeExpenses(TicketBuffer &text, const std::vector<ExpenseLine> &lines);

// The page report: a group (with its total) for each cost centre of each cash
// period, and a grand total.
report::Form<ExpenseLine> ExpensePages(const report::Company &company, const QString &from, const QString &to);

} // namespace reports

class TFormRelDesp : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelDesp(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // cash period from
    QLineEdit *Edit2;           // cash period to
    QToolButton *SpeedButton2;  // picker for Edit1
    QToolButton *SpeedButton1;  // picker for Edit2
    reports::OutputOption RadioGroup1;

    void Build() override;

private:
    reports::CashRange cash_;
};
