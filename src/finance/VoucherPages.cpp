/*
 * Builds the report definitions and row sets for a voucher receipt and for an employee statement;
 * each Definition goes with a Rows function that fills the columns it names. The receipt is a
 * single detail band that reads VALOR, HISTORICO, DATA and NOME from one row. The statement's
 * columns are defined once in StatementColumns, which both lays out the page and turns
 * StatementLine values into rows, so the layout and the data use the same column set.
 * StatementPageRows works out the running balance, while the summary prints
 * statement.finalBalance().
 */
#include "finance/VoucherPages.h"
#include "platform/AnsiText.h"

#include "platform/NumberText.h"
#include "reportkit/engine/Columns.h"

#include <vector>

namespace finance {

using namespace report;

Definition VoucherReceiptPage(const Company &company, const QString &city, const QString &state) {
    Definition d;
    d.title = QStringLiteral("R E C I B O");
    d.paper = Paper::A4;
    // The cell order of VoucherReceiptPageRows follows this column order: amount, history, date,
    // name.
    d.columns = {{QStringLiteral("VALOR"), ColumnType::Money, QStringLiteral("0.00")},
                 {QStringLiteral("HISTORICO")},
                 {QStringLiteral("DATA"), ColumnType::Date, QStringLiteral("dd/MM/yy")},
                 {QStringLiteral("NOME")}};
    // Positions are millimetres within the body width, so the right-aligned boxes start at w minus
    // their width.
    const double w = d.bodyWidthMm();
    const Font big{QStringLiteral("Arial"), 16, true};
    const Font caption{QStringLiteral("Arial"), 11, true};
    const Font value{QStringLiteral("Arial"), 11};
    // With city "X" and state "SP", the line reads "X-SP " followed by the voucher date,
    // right-aligned.
    const QString place = city + QStringLiteral("-") + state + u' ';
    // The amount sits in a 60 mm box in the top right corner, prefixed with "R$ " and shown with
    // two decimals.
    Item amount = Computed({w - 60, 4, 60, 8}, [](const Scope &s) {
        return QStringLiteral("R$ ") + FormatFloat(QStringLiteral("0.00"), s.cell(QStringLiteral("VALOR")).value<Money>().toDouble());
    }, Align::Right, big);
    Item where = Computed({0, 70, w, 6}, [place](const Scope &s) {
        return place + DateToStr(s.cell(QStringLiteral("DATA")).toDate());
    }, Align::Right, value);
    // The 140 mm detail band ends with a centred 100 mm rule at 110 mm and the NOME value centred
    // just below it.
    d.detail = {140,
                {Text({0, 4, w, 8}, QStringLiteral("R E C I B O"), Align::Center, big), amount,
                 Text({0, 30, 40, 6}, QStringLiteral("Recebemos da"), Align::Left, caption),
                 Text({42, 30, w - 42, 6}, company.empresa, Align::Left, value),
                 Text({0, 44, 40, 6}, QStringLiteral("Referente a"), Align::Left, caption),
                 Field({42, 44, w - 42, 6}, QStringLiteral("HISTORICO"), Align::Left, value), where,
                 HLine(w / 2 - 50, 110, 100),
                 Field({w / 2 - 50, 112, 100, 6}, QStringLiteral("NOME"), Align::Center, value)}};
    return d;
}

Rows VoucherReceiptPageRows(const Voucher &v, const QString &employee) {
    // A receipt has exactly one row; the history is upper-cased and the employee name fills NOME.
    return {{MoneyCell(v.amount), ansi::Upper(v.historico), v.date, employee}};
}

namespace {

// A row of the statement: the voucher's figures and the balance after it.
struct StatementLine {
    QDate date;
    QString hist;
    Money debito, credito, saldo;
};

// Column widths add up to 24 + 72 + 3 × 28 = 180 mm.
Columns<StatementLine> StatementColumns() {
    Columns<StatementLine> c;
    c.font = Font(QStringLiteral("Arial"), 8);
    c.headerRules = false;
    c.headerHeightMm = 7;
    c.captionTopMm = 1;
    c.add(QStringLiteral("DATA"), QStringLiteral("Data"), 24, &StatementLine::date, QStringLiteral("dd/MM/yyyy"));
    c.add(QStringLiteral("HIST"), QStringLiteral("Historico"), 72, &StatementLine::hist);
    c.add(QStringLiteral("DEBITO"), QStringLiteral("Débito"), 28, &StatementLine::debito, QStringLiteral("##0.00"));
    c.add(QStringLiteral("CREDITO"), QStringLiteral("Crédito"), 28, &StatementLine::credito, QStringLiteral("##0.00"));
    c.add(QStringLiteral("SALDO"), QStringLiteral("Saldo"), 28, &StatementLine::saldo, QStringLiteral("##0.00"));
    return c;
}

} // namespace

Definition StatementPage(const Company &company, const QString &employee, const Statement &statement) {
    Definition d;
    d.title = QStringLiteral("Ficha de Controle de Funcionário");
    // The statement prints on Letter paper, while the receipt uses A4.
    d.paper = Paper::Letter;
    const double w = d.bodyWidthMm();
    const Font titleFont{QStringLiteral("Arial"), 12, true};
    const Font caption{QStringLiteral("Arial"), 8, true};
    const Font value{QStringLiteral("Arial"), 8};
    // The header band is 26 mm high, with a full-width rule at 24 mm under the company and
    // employee lines.
    d.pageHeader = {26,
                    {Text({0, 0, w, 6}, d.title, Align::Center, titleFont),
                     Text({0, 8, 24, 4}, QStringLiteral("EMPRESA"), Align::Left, caption),
                     Text({26, 8, 110, 4}, company.empresa, Align::Left, value),
                     Text({w - 60, 8, 14, 4}, QStringLiteral("DATA"), Align::Left, caption),
                     PrintedAt({w - 44, 8, 44, 4}, QString(), Align::Right, value),
                     Text({0, 14, 24, 4}, QStringLiteral("Funcionario"), Align::Left, caption),
                     Text({26, 14, 140, 4}, employee, Align::Left, value),
                     PageNumber({w - 40, 14, 40, 4}, QStringLiteral("Pagina "), Align::Right, value),
                     HLine(0, 24, w)}};
    const Columns<StatementLine> columns = StatementColumns();
    // The columns are laid into d first, so the rule appended next goes after their captions, at 6
    // mm in the 7 mm column header.
    columns.apply(d);
    d.columnHeader.items << HLine(0, 6, w);
    // The final balance: the previous one when no voucher is listed.
    d.summary = {8,
                 {HLine(0, 0.5, w), Text(columns.box(QStringLiteral("CREDITO")), QStringLiteral("Total"), Align::Right, caption),
                  Text(columns.box(QStringLiteral("SALDO")),
                       FormatFloat(QStringLiteral("#0.00"), statement.finalBalance().toDouble()), Align::Right, caption)}};
    return d;
}

Rows StatementPageRows(const Statement &s) {
    std::vector<StatementLine> lines;
    lines.reserve(std::size_t(s.rows.size()));
    // The balance starts from the previous one and each row adds debit minus credit: previous 100,
    // debit 50 gives 150; then credit 30 gives 120.
    Money running = s.previous;
    for (const StatementRow &r : s.rows) {
        running += r.debito - r.credito;
        lines.push_back({r.date, r.hist, r.debito, r.credito, running});
    }
    // The same column set that laid out the page turns the lines into rows, so every column the
    // page expects gets a value.
    return StatementColumns().rows(lines);
}

} // namespace finance
