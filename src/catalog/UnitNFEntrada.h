#pragma once
// ".: Entrada N. Fiscais :.": the goods of one supplier invoice entered into
// stock in one go. The user types the header, adds lines one by one or
// imports a purchase order's lines, checks the list and its cost total, and
// processes the invoice through catalog::SupplierInvoicePosting, which
// writes every ledger row, every product's costs and the received order's
// removal in one transaction. Nothing but the markup percent reaches the
// database before that; a refused or failed posting keeps the list and the
// header as typed.
#include "catalog/SupplierInvoice.h"
#include "finance/Payables.h"
#include "shell/DateField.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;
class RowsModel;

class TFormNFEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TFormNFEntrada(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Entrada de Notas Fiscais"
    QFrame *Panel3;          // the body
    QLineEdit *Edit7;        // "Nota Fiscal N."
    DateField *MaskEdit1;    // "Data"
    QLineEdit *Edit2;        // "Pedido/Obs"
    QLineEdit *Edit6;        // "Fornecedor" code
    QToolButton *SpeedButton2;  // supplier search
    QLabel *Label18;         // supplier name
    QLineEdit *Edit8;        // "Pedido Numero"
    QLineEdit *Edit1;        // "Produto"
    QToolButton *SpeedButton1;  // product search
    QLabel *Label2;          // product name
    QLineEdit *Edit3;        // "Quantidade"
    QLineEdit *Edit9;        // "Calcular Preço Venda" markup percent
    QLineEdit *Edit5;        // "Custo"
    QLineEdit *Edit4;        // "Venda"
    QLineEdit *Edit10;       // "Contabil"
    QTableView *DBGrid1;     // the invoice lines
    QLabel *Label14;         // "Total Custo" figure
    QPushButton *BitBtn1;    // "&Confirme"
    QPushButton *BitBtn4;    // "&Estornar"
    QPushButton *BitBtn6;    // "Ver Pedidos"
    QPushButton *BitBtn5;    // "Importar Pedido"
    QPushButton *BitBtn3;    // "&Processar entrada"
    QPushButton *BitBtn2;    // "&Retornar"
    QPushButton *BitBtn7;    // "Duplicatas": the payable titles of the invoice
                             // last posted here (enabled once one is posted)

    const QVector<catalog::InvoiceLine> &Lines() const { return lines_; }

    void FormShow();
    void Edit7Enter();
    void Edit9Exit();
    void Edit6Exit();
    void Edit1Enter();
    void Edit1Exit();
    void Edit5Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Each answers whether it changed the list (or, for BitBtn3, posted it).
    bool BitBtn1Click();
    bool BitBtn4Click();
    void BitBtn6Click();
    bool BitBtn5Click();
    bool BitBtn3Click();
    void BitBtn7Click();
    // The invoice the titles window takes.
    const finance::InvoiceForTitles &PostedInvoice() const { return posted_; }

    // The payable titles window (finance) that "Duplicatas" opens, modal, for
    // the invoice posted here: the application layer hands it. Without one
    // the button stays disabled. Answers the opener installed before.
    using TitlesOpener = std::function<void(const finance::InvoiceForTitles &invoice, QWidget *parent)>;
    static TitlesOpener SetTitlesOpener(TitlesOpener opener);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowLines();
    RowsModel *model_;
    QVector<catalog::InvoiceLine> lines_;
    int importedOrder_ = 0;  // the purchase order whose lines are in the list
    bool shown_ = false;
    finance::InvoiceForTitles posted_;
};
