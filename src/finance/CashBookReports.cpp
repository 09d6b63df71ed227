/*
 * Builds the two cash book reports. TFormImp prints one account's statement, and TFormMedia prints
 * totals per code over a period. Each window's Build takes the values from its fields and hands a
 * ReportJob to Run. The job's read callback loads the rows through CashBook's builders, and its
 * pages callback lays them out with the Form functions in this file.
 */
#include "finance/CashBookReports.h"

#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace finance {

// Each statement line is copied as it stands. The amount brought forward does not become a row and
// only shows up inside each running balance.
std::vector<CashStatementRow> CashStatementRows(const CashStatement &statement) {
    std::vector<CashStatementRow> out;
    out.reserve(statement.lines.size());
    for (const CashStatementLine &l : statement.lines)
        out.push_back({l.entry.data, l.entry.historico, l.entry.credito, l.entry.debito, l.saldo, l.entry.desp});
    return out;
}

QString CashStatementPeriod(const QDate &from, const QDate &to) {
    return QStringLiteral("PERIODO DE ") + DateToStr(from) + QStringLiteral(" A ") + DateToStr(to);
}

report::Form<CashStatementRow> CashStatementPages(const report::Company &company, const QString &accountItem,
                                          const QDate &from, const QDate &to, Money saldoFinal) {
    using namespace report;
    Form<CashStatementRow> f;
    Columns<CashStatementRow> &c = f.columns;
    c.add(QStringLiteral("DATA"), QStringLiteral("Data"), 20, &CashStatementRow::data, QStringLiteral("dd/MM/yy"))
        .align(Align::Left);
    c.add(QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 62, &CashStatementRow::historico);
    c.add(QStringLiteral("CREDITO"), QStringLiteral("Crédito"), 24, &CashStatementRow::credito, QStringLiteral("0.00"));
    c.add(QStringLiteral("DEBITO"), QStringLiteral("Débito"), 24, &CashStatementRow::debito, QStringLiteral("0.00"));
    c.add(QStringLiteral("SALDO"), QStringLiteral("Saldo"), 26, &CashStatementRow::saldo, QStringLiteral("0.00"));
    c.add(QStringLiteral("DESP"), QStringLiteral("Cod Desp."), 18, &CashStatementRow::desp);

    Definition &d = f.definition;
    d.title = QStringLiteral("Extrato do Caixa");
    d.paper = Paper::A4;
    d.pageHeader = CompanyHeader(d, company,
                                 QStringLiteral("CONTA : ") + accountItem + QStringLiteral("   ") +
                                     CashStatementPeriod(from, to));
    c.apply(d);
    // The summary totals only the credit and debit columns. Adding up running balances would give
    // a meaningless figure, so the SALDO box takes the final balance passed in instead.
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAIS"), {QStringLiteral("CREDITO"), QStringLiteral("DEBITO")});
    d.summary.items.push_back(Computed(c.box(QStringLiteral("SALDO")),
                                       [saldoFinal](const Scope &) { return FormatMoney(QStringLiteral("0.00"), saldoFinal); }));
    return f;
}

report::Form<CodeTotal> CodeTotalPages(const report::Company &company, const QString &accountLine,
                                       const QDate &from, const QDate &to) {
    using namespace report;
    Form<CodeTotal> f;
    Columns<CodeTotal> &c = f.columns;
    c.add(QStringLiteral("CODIGO"), QStringLiteral("codigo"), 20, &CodeTotal::codigo).align(Align::Left);
    c.add(QStringLiteral("NOME"), QStringLiteral("NOME"), 70, &CodeTotal::nome);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALORES"), 35, &CodeTotal::total, QStringLiteral("#,##0.00"));

    Definition &d = f.definition;
    d.title = QStringLiteral("CAIXA/RAZAO - Por Codigo Desp/Créditos");
    d.pageHeader = CompanyHeader(d, company,
                                 accountLine + QStringLiteral("   PERIODO DE  : ") + DateToStr(from) +
                                     QStringLiteral("  A  ") + DateToStr(to));
    c.apply(d);
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL"), {QStringLiteral("VALOR")});
    return f;
}

} // namespace finance

using namespace finance;

namespace {
// Today's month and year with day 1. For example, the 17th of any month gives the 1st of that
// month.
QDate FirstOfMonth() {
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}
} // namespace

TFormImp::TFormImp(QWidget *parent)
    : ReportFrame(parent, "FormImp", QStringLiteral(".: Imprimir Relatório do Caixa :."),
                  QStringLiteral("Imprimir Relatório"), QSize(520, 300)) {
    MakeLabel(Panel1, "Label1", QStringLiteral("Selecione a Conta"), QRect(12, 10, 170, 26));
    // The account number is stored as each item's data, so Build reads the number back from it
    // rather than parsing the item text.
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(186, 10, Panel1->width() - 198, 26));
    // On a failure the list stays empty: "Imprimir" then says there is no account.
    msg::Guarded(this, [&] {
        for (const CashAccount &a : CashAccounts(Connection()))
            ComboBox1->addItem(CashAccountItem(a), a.conta);
    });
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    Periodo = AddDateCalendars(QStringLiteral("Periodo"), 48, "DateTimePicker1", "DateTimePicker2");
    RequireDate(Periodo);
    Periodo.fromField->setDate(FirstOfMonth());
    Periodo.toField->setDate(QDate::currentDate());
    BitBtn2->setText(QStringLiteral("&2-Imprimir"));
    BitBtn3->setText(QStringLiteral("&1-Retornar"));
    closeAfterBuild = true;
}

void TFormImp::Build() {
    if (ComboBox1->currentIndex() < 0)
        throw std::runtime_error(CashNoAccountText().trimmed().toStdString());
    const int conta = ComboBox1->currentData().toInt();
    const QString item = ComboBox1->currentText();
    const QDate from = Periodo.from();
    const QDate to = Periodo.to();
    // The read callback fills the final balance and the pages callback reads it. The shared
    // pointer lets both lambdas reach the same value, so pages shows the right balance only after
    // read has run.
    auto saldo = std::make_shared<Money>();
    reports::ReportJob<CashStatementRow> job;
    job.read = [conta, from, to, saldo](fb::Attachment &att, const reports::ProgressFn &) {
        const CashStatement st = BuildCashStatement(att, conta, from, to);
        *saldo = st.saldoFinal;
        return CashStatementRows(st);
    };
    job.pages = [item, from, to, saldo](const report::Company &company) {
        return CashStatementPages(company, item, from, to, *saldo);
    };
    job.usePages = true;
    Run(job);
}

TFormMedia::TFormMedia(const QString &accountLine, QWidget *parent)
    : ReportFrame(parent, "FormMedia", QStringLiteral(":: Relatório Por Codigos de Desp/Creditos ::"),
                  QStringLiteral("Imprimir Relatório Despesas"), QSize(520, 300)),
      accountLine_(accountLine) {
    // There is no account combo here, so the date range is placed at the top of the panel.
    Periodo = AddDateCalendars(QStringLiteral("Periodo"), 10, "DateTimePicker1", "DateTimePicker2");
    RequireDate(Periodo);
    Periodo.fromField->setDate(FirstOfMonth());
    Periodo.toField->setDate(QDate::currentDate());
    CheckBox1 = Child<QCheckBox>(Panel1, "CheckBox1", QRect(186, 48, 260, 26));
    CheckBox1->setText(QStringLiteral("Somente as com movimento"));
    // The box starts checked, so by default codes whose total is zero are left out.
    CheckBox1->setChecked(true);
    BitBtn2->setText(QStringLiteral("&Gerar"));
    closeAfterBuild = true;
}

void TFormMedia::Build() {
    const QDate from = Periodo.from();
    const QDate to = Periodo.to();
    const bool onlyMoving = CheckBox1->isChecked();
    // The account line is copied into the pages lambda and only labels the header. The totals
    // still cover every account.
    const QString line = accountLine_;
    reports::ReportJob<CodeTotal> job;
    job.read = [from, to, onlyMoving](fb::Attachment &att, const reports::ProgressFn &) {
        return BuildCodeTotals(att, from, to, onlyMoving).rows;
    };
    job.pages = [line, from, to](const report::Company &company) { return CodeTotalPages(company, line, from, to); };
    job.usePages = true;
    Run(job);
}
