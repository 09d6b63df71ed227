/*
 * Commission report over cash periods. CommissionRows asks the database for one summed row per
 * cash period. TFormComGar::Build packs the cash range, waiter and group into a ReportJob.
 * RadioGroup1 then picks the A4 page report (CommissionPages) or the roll receipt
 * (ComposeCommission). The rows of the last run stay in TabComissao. Two commands open the window,
 * and the order screen's one first checks the operator.
 */
#include "reports/UnitComGar.h"
#include "platform/Rows.h"

#include "platform/NumberText.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Messages.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <map>

namespace reports {

namespace {
// 34 characters, the width the receipt title is composed to.
const QString kRule = QString(34, u'=');
} // namespace

// The database adds up each cash period's sale rows (a year is some
// 600,000 of them; only a row per cash period travels): the value of a row
// is SAIDA x VALOR rounded to the centavo, half away from zero, as
// Money::times() rounds it; the date the latest of the period's rows. Each
// sale row counts once, also when two products share its code (the group
// filter asks whether a product of the group has it).
std::vector<CommissionRow> CommissionRows(fb::Attachment &att, const CommissionFilter &filter,
                                          const std::function<void(int, int)> &progress) {
    // sign times round(abs) rounds half away from zero on both sides: -2.345 gives abs 2.345,
    // rounded 2.35, signed -2.35. coalesce turns a period whose sums are all null into 0,00.
    QString sql = QStringLiteral(
        "select estfic.caixa, max(estfic.data), "
        "cast(coalesce(sum(sign(estfic.valor * estfic.saida) * round(abs(estfic.valor * estfic.saida), 2)), 0) "
        "as numeric(18, 2)) "
        "from estfic where (estfic.Caixa between ? and ?)");
    // The bounds go in as the typed strings; the database compares them with CAIXA.
    QVariantList params{filter.from, filter.to};
    if (filter.waiter != 0) {
        sql += QStringLiteral(" and estfic.vendedor = ?");
        params << filter.waiter;
    }
    // "NFISCAL + 0" keeps the sale-number index out: for "> 0" it would walk
    // every sale row of the ledger, whatever the cash periods asked for.
    sql += QStringLiteral(" and estfic.NFISCAL + 0 > 0");
    if (filter.group != 0) {
        sql += QStringLiteral(" and exists (select 1 from produtos where produtos.codigo = estfic.codigo "
                              "and produtos.classe = ?)");
        params << filter.group;
    }
    sql += QStringLiteral(" group by estfic.caixa order by estfic.caixa");
    const fb::Result r = ReadRows(att, sql, params);
    std::vector<CommissionRow> out;
    out.reserve(r.rows.size());
    // progress is called once per returned cash period row, as (0, n) through (n-1, n), not per
    // sale row.
    const int count = int(r.rows.size());
    for (int i = 0; i < count; ++i) {
        const auto &row = r.rows.at(i);
        CommissionRow line;
        line.caixa = row.value(0).toInt();
        line.data = row.value(1).toDate();
        line.valor = fb::MoneyOf(row.value(2));
        out.push_back(line);
        if (progress)
            progress(i, count);
    }
    return out;
}

bool ReadPercent(const QString &typed, double *percent) {
    return TryStrToFloat(typed, percent);
}

void ComposeCommission(TicketBuffer &text, const std::vector<CommissionRow> &rows, const QString &waiterText,
                       const QString &percentText) {
    AddTitleAndCompany(text, QStringLiteral("RECIBO DE COMISSAO"), 34);
    text.add(QStringLiteral("Func.:") + waiterText);
    text.add(kRule);
    text.add(QStringLiteral("Data      Caixa             Valor"));
    text.add(kRule);
    Money total;
    for (const CommissionRow &r : rows) {
        // Date, two blanks and cash period padded to 22, then the value right-aligned in 11: cash
        // 15 worth 123.4 prints "15" after the date and "123.40" at the right edge.
        text.add(PadRight(DateToStr(r.data) + QStringLiteral("  ") + QString::number(r.caixa), 22) +
                 PadLeftNumber(QStringLiteral("0.00"), 11, r.valor.toDouble()));
        total += r.valor;
    }
    text.add(kRule);
    // The grand total sits under the value column with thousands grouping.
    text.add(PadRight(QString(), 22) + PadLeftNumber(QStringLiteral("#,##0.00"), 11, total.toDouble()));
    double percent = 0;
    // A percentage that does not read as a number gives a commission of zero, while the line still
    // shows the text as typed.
    const Money commission = ReadPercent(percentText, &percent) ? total.percent(percent) : Money();
    text.add(PadRight(QStringLiteral("Comissao ") + percentText, 22) +
             PadLeftNumber(QStringLiteral("#,##0.00"), 11, commission.toDouble()));
    // Two blank lines leave room to sign above the dashed line, with the waiter's list entry
    // printed beneath it.
    text.add(QStringLiteral(" "));
    text.add(QStringLiteral(" "));
    text.add(QString(25, u'-'));
    text.add(waiterText);
}

report::Form<CommissionRow> CommissionPages(const report::Company &company, const QString &from, const QString &to,
                                            double percent) {
    using namespace report;
    Form<CommissionRow> f;
    Columns<CommissionRow> &c = f.columns;
    // Widths and x positions are in the page engine's units; DATA starts at 40 and VALOR at 130.
    c.add(QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 30, &CommissionRow::caixa).align(Align::Left);
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 40, &CommissionRow::data, QStringLiteral("dd/MM/yyyy")).at(40);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 40, &CommissionRow::valor, QStringLiteral("0.00")).at(130);
    Definition &d = f.definition;
    d.title = QStringLiteral("RELATÓRIO DE VENDA - COMISSÃO SOBRE VENDAS");
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Caixa do periodo de:") + from + QStringLiteral(" a ") + to);
    c.apply(d);
    Font bold;
    bold.bold = true;
    // The percentage is shown with one decimal in five places: 5 gives "  5.0", 12.5 gives "
    // 12.5".
    const QString percentLabel = PadLeftNumber(QStringLiteral("#0.0"), 5, percent);
    // The total box lies under the VALOR column, 2 down and 4 tall. The commission box is that box
    // moved 6 down, to 8, the row of the "Comissão" text.
    const QRectF total = c.box(QStringLiteral("VALOR"), 2, 4);
    d.summary = {14,
                 {Rule(0.5), Text({90, 2, 30, 4}, QStringLiteral("Total"), Align::Left, bold),
                  Computed(total,
                           [](const Scope &s) { return FormatMoney(QStringLiteral("0.00"), s.reportMoney(QStringLiteral("VALOR"))); },
                           Align::Right, bold),
                  Text({90, 8, 20, 4}, QStringLiteral("Comissão"), Align::Left, bold),
                  Text({110, 8, 12, 4}, percentLabel, Align::Right),
                  Text({122, 8, 6, 4}, QStringLiteral("%")),
                  Computed(total.translated(0, 6),
                           [percent](const Scope &s) {
                               // The commission is taken from the report total of VALOR at render
                               // time, with the percent parsed in Build.
                               return FormatMoney(QStringLiteral("0.00"),
                                                  s.reportMoney(QStringLiteral("VALOR")).percent(percent));
                           },
                           Align::Right, bold)}};
    return f;
}

} // namespace reports

using namespace reports;

TFormComGar::TFormComGar(QWidget *parent)
    : ReportFrame(parent, "FormComGar", QStringLiteral("Relatorio de Comissão"), QStringLiteral("Relatório Comissão"),
                  QSize(560, 400)) {
    cash_ = AddCashRange(QStringLiteral("Caixas de Numero"), 12, "Edit2", "Edit3", "SpeedButton1", "SpeedButton2");
    Edit2 = cash_.from;
    Edit3 = cash_.to;
    SpeedButton1 = cash_.pickFrom;
    SpeedButton2 = cash_.pickTo;
    Edit1 = AddField(QStringLiteral("Comissao"), 50, "Edit1", 80);
    Edit1->setText(QStringLiteral("0"));
    UpperCaseTyping(Edit1);
    // textEdited fires only on typing, not on setText, so the replacement does not recurse.
    // Swapping '.' for ',' keeps the length, so the saved cursor position stays valid.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.contains(u'.')) {
            const int pos = Edit1->cursorPosition();
            Edit1->setText(QString(t).replace(u'.', u','));
            Edit1->setCursorPosition(pos);
        }
    });
    waiters_ = AddFilterList(QStringLiteral("Funcionario"), 88, "ComboBox1",
                             {QStringLiteral("select * from vendedor order by codigo"), QStringLiteral("CODIGO"),
                              QStringLiteral("NOME"), QStringLiteral("00000  Todos"), 5, QStringLiteral(" ")});
    ComboBox1 = waiters_.combo;
    groups_ = AddFilterList(QStringLiteral("Grupo / Família"), 126, "ComboBox2",
                            {QStringLiteral("select * from tipos order by codigo"), QStringLiteral("CODIGO"),
                             QStringLiteral("NOME"), QStringLiteral("000000-Todos"), 6, QStringLiteral("-")});
    ComboBox2 = groups_.combo;
    RadioGroup1 = AddOutputOption(168, QStringLiteral("Impressora Bobina"), QStringLiteral("Impressora Papel A4"));
    BitBtn2->setText(QStringLiteral(" Imprimir"));

    ChainEnter({Edit2, Edit3});
    // Enter in the percentage field replaces a non-number with "0" and moves focus to the print
    // button.
    OnEnter(Edit1, [this] {
        if (IsValidNumber(Edit1->text()) == QStringLiteral("N"))
            Edit1->setText(QStringLiteral("0"));
        BitBtn2->setFocus(Qt::TabFocusReason);
    });
}

void TFormComGar::Build() {
    CommissionFilter filter;
    filter.from = cash_.fromText();
    filter.to = cash_.toText();
    filter.waiter = waiters_.code();
    filter.group = groups_.code();
    ReportJob<CommissionRow> job;
    job.read = [filter](fb::Attachment &att, const ProgressFn &progress) { return CommissionRows(att, filter, progress); };
    // Item 1 is "Impressora Papel A4"; any other choice prints the roll receipt.
    job.usePages = RadioGroup1.itemIndex() == 1;
    if (job.usePages) {
        const double percent = StrToFloat(Edit1->text());  // a text that is no number is refused
        job.pages = [filter, percent](const report::Company &company) {
            return CommissionPages(company, filter.from, filter.to, percent);
        };
    } else {
        // The waiter's whole entry text and the raw typed percentage are captured now, so the
        // receipt shows them exactly as they stood when printing began.
        job.text = [waiter = ComboBox1->currentText(), percent = Edit1->text()](
                       TicketBuffer &text, const std::vector<CommissionRow> &rows) {
            ComposeCommission(text, rows, waiter, percent);
        };
        // The roll receipt is routed and also opens the drawer.
        job.route = TextRoute::RoutedWithDrawer;
    }
    // Run's returned rows replace those of the previous report.
    TabComissao = Run(job);
}

void CommissionCommand(QWidget *parent) {
    TFormComGar form(parent);
    form.exec();
}

void OrderScreenCommissionCommand(QWidget *parent) {
    // Only master levels "S" and "C" pass; any other value, including an empty one, is refused
    // with the warning.
    if (OperatorMaster != QStringLiteral("S") && OperatorMaster != QStringLiteral("C")) {
        msg::Warn(kNotAuthorisedText);
        return;
    }
    CommissionCommand(parent);
}
