#pragma once
// The stock and catalogue reports of the back office, each a selection
// window and a page report (the expiry report also a roll text):
//   TFormBalMen    "Balancete Mensal": every product of a group (or all) with
//                  a closing stock other than 0, its stock before the
//                  period, entries, exits, closing stock and value at cost
//   TFormEstMin    "Estoque Minimo": products whose ledger stock is below
//                  their minimum, with the quantity to buy
//   TFormEntrada   "Listagem de Entrada no Estoque": the ledger's entries of
//                  a period (optionally of one invoice) with their value
//   TFormRelSai    "Relatório de Saida do Estoque": the ledger's exits of a
//                  period (optionally of one invoice or one product)
//   TFormVenda     "Tabela de Venda": the sale price list by group
//   TFormListGeral "Listagem de Produtos": the product list by group
//   TFormDatValid  "Produtos por validade": products past their expiry
//                  date that still have stock on the chosen date
//   TFormEstFor    "Relatório por Fornecedor": entries and exits of the
//                  products of one supplier, valued at cost; it also opens
//   TFormBalCen    "Relatorio por Centro de Custo (Saida)": exits per
//                  product of one cost centre, valued at cost.
// Every stock figure comes from the stock ledger module; each report reads
// in one read-only snapshot transaction with bound parameters.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

class QLineEdit;
class QPushButton;

namespace reports {

// ---- what the stock reports read alike ----------------------------------------
// A stock quantity in thousandths, the ledger's precision.
qint64 Milli(double v);
// Group (TIPOS) names by code, read inside `tra`; where two rows share a
// code, the one entered first names it.
QHash<int, QString> GroupNames(fb::Attachment &att, fb::Transaction &tra);
// The products of one group (0 = all) with the columns asked for, in `order`.
fb::Result Products(fb::Attachment &att, fb::Transaction &tra, const QString &columns, int group,
                    const QString &order);

// ---- monthly stock balance -------------------------------------------------
struct BalanceLine {
    QString codigo;
    QString nome;
    int classe = 0;
    QString grupo;          // TIPOS.NOME of the group
    int fornecedor = 0;
    double anterior = 0.0;  // stock before the period
    double entrada = 0.0;
    double saida = 0.0;
    double atual = 0.0;     // closing stock
    bool composite = false; // listed without cost or value, adds to no total
    Money custo;
    Money total;            // closing stock x cost, to the centavo
};
// group 0 = all groups. Ordered by group, then name.
std::vector<BalanceLine> BalanceLines(fb::Attachment &att, int group, const QDate &from, const QDate &to);
report::Form<BalanceLine> BalancePages(const report::Company &company);

// ---- minimum stock -----------------------------------------------------------
struct MinimumLine {
    QString codigo;
    QString nome;
    int classe = 0;
    int fornecedor = 0;
    QString unidade;
    double atual = 0.0;     // the ledger stock
    double minimo = 0.0;
    double sugestao = 0.0;  // minimo - atual
    Money custo;
};
std::vector<MinimumLine> MinimumLines(fb::Attachment &att, int group);
report::Form<MinimumLine> MinimumPages(const report::Company &company);

// ---- entries and exits listings ----------------------------------------------
struct LedgerLine {
    QString codigo;
    QString nome;           // the product's name, cut to 25
    QDate data;
    QString historico;
    double quantidade = 0.0; // ENTRADA in the entries listing, SAIDA in the exits listing
    Money valor;             // unit value (entries)
    Money total;             // quantity x unit value (entries)
    int nfiscal = 0;
};
// invoice 0 = all invoices; product empty = all products (compared letter
// for letter; a code longer than any product's lists nothing). Ordered by
// code, then date.
std::vector<LedgerLine> EntryLines(fb::Attachment &att, const QDate &from, const QDate &to, int invoice);
std::vector<LedgerLine> ExitLines(fb::Attachment &att, const QDate &from, const QDate &to, int invoice,
                                  const QString &product);
report::Form<LedgerLine> EntryPages(const report::Company &company, const QDate &from, const QDate &to, int invoice);
report::Form<LedgerLine> ExitPages(const report::Company &company, const QDate &from, const QDate &to);

// ---- sale price list and product list ----------------------------------------
struct CatalogLine {
    QString codigo;
    QString nome;
    QString unidade;
    int classe = 0;
    QString grupo;   // empty when the group has no TIPOS row
    Money valor;
};
// group 0 = all. Price list ordered by group and code, product list by group and name.
std::vector<CatalogLine> PriceLines(fb::Attachment &att, int group);
std::vector<CatalogLine> ProductListLines(fb::Attachment &att, int group);
report::Form<CatalogLine> PricePages(const report::Company &company);
report::Form<CatalogLine> ProductListPages(const report::Company &company);

// ---- expiry report -----------------------------------------------------------
struct ExpiryLine {
    QString codigo;
    QString nome;
    QString classe;      // "   1-BEBIDAS"
    QString fornecedor;  // "#000" of the supplier's code, "000" when not registered
    QString unidade;
    QDate validade;
    double estoque = 0.0; // stock on the chosen date
};
// A product without an expiry date (empty, or the old zero date 30/12/1899)
// is never listed. Ordered by code.
// `progress` follows the products as they are copied.
std::vector<ExpiryLine> ExpiryLines(fb::Attachment &att, const QDate &date, const ProgressFn &progress = {});
void ComposeExpiry(TicketBuffer &text, const std::vector<ExpiryLine> &lines);
report::Form<ExpiryLine> ExpiryPages(const report::Company &company);

// ---- issues by supplier and by cost centre -----------------------------------
struct SupplierLine {
    QString codigo;
    QString fornecedor;
    QString nome;
    QString unidade;
    double entrada = 0.0;
    double saida = 0.0;
    Money custo;
    Money total;   // entries x cost
};
// `progress` follows the products as they are copied.
std::vector<SupplierLine> SupplierLines(fb::Attachment &att, int supplier, const QDate &from, const QDate &to,
                                        const ProgressFn &progress = {});
report::Form<SupplierLine> SupplierPages(const report::Company &company, const QString &supplier,
                                         const QDate &from, const QDate &to);

struct CostCentreLine {
    QString codigo;
    QString nome;
    double saida = 0.0;
    Money custo;
    Money total;   // exits x cost
    int classe = 0;
};
struct CostCentreReport {
    std::vector<CostCentreLine> lines;
    // Ledger rows of the period that carry a cost centre at all: the
    // program's own writers leave ESTFIC.CCUSTO empty.
    int rowsWithCentre = 0;
};
// centre: empty = all cost centres.
CostCentreReport CostCentreLines(fb::Attachment &att, const QDate &from, const QDate &to, const QString &centre);
// The note the page shows when the exits carry no cost centre ("" when they do).
QString CostCentreNote(const CostCentreReport &report, const QString &centre);
report::Form<CostCentreLine> CostCentrePages(const report::Company &company, const QString &period,
                                             const QString &centre, const QString &note);

} // namespace reports

class TFormBalMen : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormBalMen(QWidget *parent = nullptr);
    reports::FilterList ComboBox1;
    reports::DateRange Periodo;
    reports::OutputOption RadioGroup1;  // item 0 "Impressora", item 1 "Video/Impressora"
    void Build() override;
};

class TFormEstMin : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormEstMin(QWidget *parent = nullptr);
    reports::FilterList ComboBox1;
    DateField *DateTimePicker1;  // "Data": today; the listing does not read it
    void Build() override;
};

class TFormEntrada : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormEntrada(QWidget *parent = nullptr);
    QLineEdit *Edit1;   // invoice number
    reports::DateRange Periodo;
    void Build() override;
};

class TFormRelSai : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelSai(QWidget *parent = nullptr);
    QLineEdit *Edit1;   // invoice number
    QLineEdit *Edit2;   // product code
    reports::DateRange Periodo;
    void Build() override;
};

class TFormVenda : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormVenda(QWidget *parent = nullptr);
    reports::FilterList ComboBox1;
    void Build() override;
};

class TFormListGeral : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormListGeral(QWidget *parent = nullptr);
    reports::FilterList ComboBox1;
    void Build() override;
};

class TFormDatValid : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormDatValid(QWidget *parent = nullptr);
    reports::DateRange MaskEdit1;       // the date (its "from" calendar)
    reports::OutputOption RadioGroup2;  // "Mini Impressora" / "Normal Papel A4"
    void Build() override;
};

class TFormEstFor : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormEstFor(QWidget *parent = nullptr);
    reports::DateRange Periodo;
    reports::FilterList ComboBox1;
    QPushButton *CentroCusto;  // opens the issues by cost centre
    void Build() override;
};

class TFormBalCen : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormBalCen(QWidget *parent = nullptr);
    reports::DateRange Periodo;
    reports::FilterList ComboBox1;
    void Build() override;
};
