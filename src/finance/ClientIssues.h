#pragma once
// "Relatório por cliente ": every stock issue charged to one customer between
// two dates, day by day, valued at the product's cost, sale price or average
// cost, with totals per day and for the period (worked out in memory).
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;

namespace finance {

enum class IssueValue { Cost, Price, AverageCost };

struct ClientIssueLine {
    QString codigo;
    QDate data;
    QString nome;       // empty when the product no longer exists
    double saida = 0;
    Money custo;        // the chosen value; 0 without a product
    Money amount;       // saida x custo
    QString historico;
    QString unidade;
    QString locacao;
};

// The customer's issues dated from..to (both included), by date;
// `progress` follows them as they are copied.
std::vector<ClientIssueLine> ClientIssueLines(fb::Attachment &att, int customer, const QDate &from, const QDate &to,
                                              IssueValue value, const reports::ProgressFn &progress = {});

report::Form<ClientIssueLine> ClientIssuePages(const report::Company &company, IssueValue value,
                                               const QString &customerLabel, const QString &periodLabel);

} // namespace finance

class TFormBalCli : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormBalCli(QWidget *parent = nullptr);
    QComboBox *ComboBox1;       // "Clientes"
    reports::DateRange dates;   // MaskEdit1, MaskEdit2
    QButtonGroup *RadioGroup1;  // "| Selecione |": "Valor Custo" (0), "Valor Venda" (1), "Valor C Medio" (2)
    QGroupBox *GroupBox1;       // "Progresso", around the progress bar
    void Build() override;
};
