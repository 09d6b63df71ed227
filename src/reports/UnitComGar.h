#pragma once
// "Relatorio de Comissão": the sales of one waiter (or of all) over a range
// of cash periods, one line per cash period, and the commission as a
// percentage of their total; printed as a receipt with a signature line on
// the roll printer (routed by setup.INI line 15) or as a page report.
//
// Sale rows are ESTFIC rows with NFISCAL > 0; a cash period's value is the
// sum of SAIDA x VALOR of its rows (each product rounded to the centavo)
// that pass the waiter and group filters, dated with the latest of them.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace reports {

struct CommissionRow {
    QDate data;
    int caixa = 0;
    Money valor;
};

struct CommissionFilter {
    QString from = QStringLiteral("0");  // cash period numbers as typed
    QString to = QStringLiteral("0");
    int waiter = 0;                      // 0: every waiter
    int group = 0;                       // 0: every product group
};

// The rows by cash period, in cash period order. `progress(row, rows)` is
// called after each sale row. Database errors reach the caller.
std::vector<CommissionRow> CommissionRows(fb::Attachment &att, const CommissionFilter &filter,
                                          const std::function<void(int, int)> &progress = {});

// The percentage typed ("," decimal); nullopt-like false when it is no number.
bool ReadPercent(const QString &typed, double *percent);

// The receipt: waiterText is the waiter list's whole entry, percentText the
// percentage as typed (a text that is no number gives a commission of 0,00).
void ComposeCommission(TicketBuffer &text, const std::vector<CommissionRow> &rows, const QString &waiterText,
                       const QString &percentText);

// The page report over the rows (columns CAIXA, DATA, VALOR).
report::Form<CommissionRow> CommissionPages(const report::Company &company, const QString &from, const QString &to,
                                            double percent);

} // namespace reports

class TFormComGar : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormComGar(QWidget *parent = nullptr);

    QLineEdit *Edit2;            // cash period from
    QLineEdit *Edit3;            // cash period to
    QToolButton *SpeedButton1;   // picker for Edit2
    QToolButton *SpeedButton2;   // picker for Edit3
    QLineEdit *Edit1;            // the percentage
    QComboBox *ComboBox1;        // "00000  Todos" and the waiters
    QComboBox *ComboBox2;        // "000000-Todos" and the groups
    reports::OutputOption RadioGroup1;
    // The cash periods of the last report.
    std::vector<reports::CommissionRow> TabComissao;

    void Build() override;

private:
    reports::CashRange cash_;
    reports::FilterList waiters_;
    reports::FilterList groups_;
};

// The main window's "Comissão por vendas" and the order screen's "Comissao
// por venda" (the latter lets only a master operator, "S" or "C", through).
void CommissionCommand(QWidget *parent);
void OrderScreenCommissionCommand(QWidget *parent);
