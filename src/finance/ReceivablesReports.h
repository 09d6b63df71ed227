#pragma once
// The receivables listings: the customers in debt with their balance, and one
// customer's statement (80 or 40 columns). The statement takes its lines from
// finance::AccountLines, so it prints what the account window shows. Totals
// are worked out in memory; nothing is written.
#include "finance/CustomerAccount.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"

#include <vector>

namespace finance {

struct DebtLine {
    int codigo = 0;
    QString nome;      // empty when no customer has the code
    Money saldo;
};
// Every customer code whose debits minus credits (the account's line rule)
// are not zero, by code; code 0 and rows without a code are left out.
std::vector<DebtLine> DebtLines(fb::Attachment &att);

report::Form<DebtLine> DebtListingPages(const QString &companyName);

// A statement line as printed: figures as plain numbers, empty when the line
// has none.
struct StatementLine {
    QDate data;
    QString historico;
    QDate vencimento;
    QString debito;
    QString credito;
    QString saldo;
};
std::vector<StatementLine> StatementLines(const QVector<AccountLine> &lines);
// A plain decimal with the regional separator and no fixed decimals ("85,5", "30").
QString PlainFigure(const Money &m);

enum class StatementWidth { Columns80, Columns40 };
report::Form<StatementLine> StatementPages(StatementWidth width, const QString &companyName,
                                           const QString &customerLabel);

} // namespace finance

// ".: Listagem de Débito :.".
class TFormRelBaixa : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelBaixa(QWidget *parent = nullptr);
    reports::OutputOption RadioGroup1;  // "Opção": "Impressora", "Video/Impressora"
    void Build() override;
};

// ".: Relatório por cliente :.".
class TFormRelEmi : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelEmi(QWidget *parent = nullptr);
    QLineEdit *Edit1;                   // "Codigo do Cliente"
    QLabel *Label2;                     // "Cliente" or the name
    QToolButton *SpeedButton2;          // the customer search
    reports::OutputOption RadioGroup2;  // "| Tipo Relatório |": "40 colunas", "80 colunas"
    reports::OutputOption RadioGroup1;  // "Opção": "Impressora", "Video/Impressora"
    // Reads the customer of the code into the label; false (with the message) when none.
    bool Edit1Exit();
    void Build() override;
};
