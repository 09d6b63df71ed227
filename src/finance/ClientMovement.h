#pragma once
// "Produtos por Clientes": what one customer took over a range of cash
// periods, from the stock ledger (ESTFIC rows of the customer's sales): line
// by line (analytic) or summed per product (synthetic, each product at the
// place, cash period, date and price of its latest sale), optionally only the
// current-account sales (history beginning "*C").
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <vector>

namespace finance {

struct ClientMovementLine {
    QString classe;     // the product code, or the history for a line without one
    QString nome;
    int caixa = 0;
    QDate data;
    Money custo;        // unit value
    double sai = 0;     // quantity
    Money amount;       // custo x sai
};

struct ClientMovementFilter {
    int customer = 0;
    int fromCash = 0;
    int toCash = 0;
    bool synthetic = true;
    bool accountOnly = false;
};
// `progress` follows the ledger rows as they are copied.
std::vector<ClientMovementLine> ClientMovementLines(fb::Attachment &att, const ClientMovementFilter &filter,
                                                    const reports::ProgressFn &progress = {});

report::Form<ClientMovementLine> ClientMovementPages(const report::Company &company, const QString &customerLabel);

} // namespace finance

class TFormFicCli : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormFicCli(QWidget *parent = nullptr);
    QLineEdit *Edit3;           // "Codigo do Cliente"
    QLabel *Label1;             // the customer's name
    QToolButton *SpeedButton1;  // the customer search
    reports::CashRange cash;    // Edit1, Edit2
    QComboBox *ComboBox1;       // "Analítico", "Sintético"
    reports::OutputOption RadioGroup1;  // "Todas Vendas", "Somente C/Corrente"
    bool Edit3Exit();
    void Build() override;
};
