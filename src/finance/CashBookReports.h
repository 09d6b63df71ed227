#pragma once
// The cash book's reports: the account statement (A4), with the balance
// brought forward as the start of its running balance, and the totals per
// expense or credit code (Letter). Both are computed in memory from the
// entries; neither writes to the database.
#include "finance/CashBook.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"
#include "reportkit/engine/Report.h"

#include <QDate>

class QCheckBox;
class QComboBox;

namespace finance {

struct CashStatementRow {
    QDate data;
    QString historico;
    Money credito;
    Money debito;
    Money saldo;
    int desp = 0;
};

std::vector<CashStatementRow> CashStatementRows(const CashStatement &statement);
// "PERIODO DE dd/mm/yy A dd/mm/yy"
QString CashStatementPeriod(const QDate &from, const QDate &to);
report::Form<CashStatementRow> CashStatementPages(const report::Company &company, const QString &accountItem,
                                          const QDate &from, const QDate &to, Money saldoFinal);
report::Form<CodeTotal> CodeTotalPages(const report::Company &company, const QString &accountLine,
                                       const QDate &from, const QDate &to);

} // namespace finance

// ".: Imprimir Relatório do Caixa :.": the statement of the chosen account.
class TFormImp : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormImp(QWidget *parent = nullptr);
    QComboBox *ComboBox1;  // "Selecione a Conta", accounts in number order
    reports::DateRange Periodo;
    void Build() override;
};

// ":: Relatório Por Codigos de Desp/Creditos ::": totals per code of every
// account's entries in the period.
class TFormMedia : public reports::ReportFrame {
    Q_OBJECT
public:
    // accountLine: the cash book window's account line, for the header.
    explicit TFormMedia(const QString &accountLine = QString(), QWidget *parent = nullptr);
    reports::DateRange Periodo;
    QCheckBox *CheckBox1;  // "Somente as com movimento"
    void Build() override;

private:
    QString accountLine_;
};
