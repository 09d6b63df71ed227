#pragma once
// "Relatório por Produtos": one customer's titles of a period with the items
// of each sale, sale by sale in sale-number order, a total per sale, a grand
// total and the totals per payment form. A sale paid with several forms is
// listed once; each form's total takes the amounts of that form's titles of
// the listed sales. Totals are worked out in memory.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QString>
#include <vector>

namespace finance {

struct ClientItemLine {
    int venda = 0;          // the sale number (the group)
    QString cabecalho;      // "Cupom :<n> Emissao:<dd/mm/yy> Cliente:<name>"
    QDate emissao;
    int forma = 0;          // the payment form of the sale's first title
    QString codProd;
    QString nomProd;
    double quan = 0;
    Money valor;            // unit price
    Money total;            // price x quantity, in centavos
};

struct ClientAccount {
    std::vector<ClientItemLine> items;
    QString formsLine;      // the per-form totals on one line
    Money total;
};

// form 0: every form; else only titles whose DUPLICATA starts with the code
// written with two digits. `progress` follows the sales as their items are read.
ClientAccount ClientAccountLines(fb::Attachment &att, int customer, const QDate &from, const QDate &to, int form,
                                 const reports::ProgressFn &progress = {});

report::Form<ClientItemLine> ClientAccountPages(const QString &companyName, const QString &period,
                                                const QString &customerLine, const QString &formsLine);

} // namespace finance

class TFormDeb : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormDeb(QWidget *parent = nullptr);
    QLineEdit *Edit1;            // "Codigo do Cliente"
    QLabel *Label2;              // the customer's name
    QToolButton *SpeedButton2;   // the customer search
    reports::DateRange dates;    // MaskEdit1, MaskEdit2
    reports::FilterList ComboBox1;  // "Selecione o tipo"
    // Leaving "Codigo do Cliente": a blank code closes the window; another
    // shows the customer's name, or "Não Localizado" when none has it.
    bool Edit1Exit();
    void Build() override;
};
