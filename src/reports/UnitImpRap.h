#pragma once
// ".: Estoque Atual - Impressão Rapida :.": the current stock of every
// product, or of one product group, valued at cost or at sale price, grouped
// by group with a total per group and a grand total; printed at once on the
// default printer ("Impressora") or shown in the preview. The stock is the
// ledger's, read when the report runs; printing writes nothing. The window
// closes once the report is out.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <QString>
#include <functional>
#include <vector>

class QGroupBox;
class QRadioButton;

namespace reports {

struct StockPrintOptions {
    int group = 0;             // 0: every group
    bool saleValue = true;     // "Valor de venda"; false: "Valor de custo"
    bool onlyInStock = true;   // "Somente com estoque": stock other than 0, negative included
};

struct StockPrintLine {
    QString codigo;
    QString nome;
    int classe = 0;
    QString grupo;             // the group's name
    int fornecedor = 0;
    double estoque = 0;
    Money preco;               // the price as printed: cost or sale price to the centavo
    Money total;               // estoque x preco
};

// The products in group then name order (code on a tie), each with its
// stock, read once in a read-only transaction. Database errors reach the
// caller.
std::vector<StockPrintLine> StockPrintLines(fb::Attachment &att, const StockPrintOptions &options);

// The page report: its price column reads "VENDA" or "CUSTO".
// Grouped by product group with a total per group and a grand total; 20 mm
// left free at the foot of each page.
report::Form<StockPrintLine> StockPrintPages(const report::Company &company, bool saleValue);
report::Rows StockPrintRows(const std::vector<StockPrintLine> &lines);   // the lines as the report reads them

} // namespace reports

class TFormImpRap : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormImpRap(QWidget *parent = nullptr);

    QComboBox *ComboBox1;      // "0000 - Todos" and the groups
    QGroupBox *RadioGroup1;    // "| Opção |"
    QRadioButton *Impressora, *VideoImpressora;
    QGroupBox *RadioGroup3;    // "| Usar valores |"
    QRadioButton *ValorCusto, *ValorVenda;
    QGroupBox *RadioGroup4;    // "| Tipo de Relatório |"
    QRadioButton *TodosProdutos, *SomenteEstoque;
    // The products of the last report.
    std::vector<reports::StockPrintLine> Produtos;

    // How "Impressora" prints the pages: at once on the default printer.
    std::function<void(QWidget *, report::Definition, report::Rows)> printNow;

    void Build() override;

private:
    reports::FilterList groups_;
};

// The main window's "Imprimir Estoque".
void StockPrintCommand(QWidget *parent);
