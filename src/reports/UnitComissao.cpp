/*
 * Service charge and cover charge reports over a range of cash periods, both read from SERVICO:
 * TIPO 1 holds service charges and TIPO 2 holds covers. Both queries return the same five columns,
 * which Lines turns into ChargeLine values. The roll texts share ChargeRow and TotalRow, and the
 * A4 reports share ChargePages, differing only in title and fourth column. The two windows derive
 * from CashRangeReport and choose roll or A4 with RadioGroup1.
 */
#include "reports/UnitComissao.h"

#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitBiblioteca.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace reports {

namespace {
using fb::MoneyOf;
// 38 characters, the width of a charge row and of a total row.
const QString kRule(38, u'=');

std::vector<ChargeLine> Lines(const fb::Result &r) {
    std::vector<ChargeLine> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toInt(), row.value(1).toDate(), row.value(2).toInt(), row.value(3).toInt(),
                       MoneyOf(row.value(4))});
    return out;
}

// A charge line: date, two blanks and cash period (never cut), the sale
// number of at least five digits, the amount.
QString ChargeRow(const ChargeLine &l) {
    // Sale 42 of cash 15 worth 12.5 gives the date and "  15" padded to 19, "00042" right in 9, a
    // blank, and "12.50" right in 9.
    return (DateToStr(l.data) + QStringLiteral("  ") + QString::number(l.caixa)).leftJustified(19, u' ') +
           PadLeftNumber(QStringLiteral("00000"), 9, l.controle) + QLatin1Char(' ') +
           PadLeftNumber(QStringLiteral("0.00"), 9, l.valor.toDouble());
}

QString TotalRow(Money m) {
    // 27 blanks plus 11 places end at column 38, under the amounts.
    return QString(27, u' ') + PadLeftNumber(QStringLiteral("#,##0.00"), 11, m.toDouble());
}

report::Form<ChargeLine> ChargePages(const QString &title, const report::Company &company, const QString &from,
                                     const QString &to, const QString &fourthCaption, const QString &fourthText) {
    using namespace report;
    Form<ChargeLine> f;
    Columns<ChargeLine> &c = f.columns;
    c.add(QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 20, &ChargeLine::caixa).align(Align::Left);
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 25, &ChargeLine::data, QStringLiteral("dd/MM/yyyy"));
    c.add(QStringLiteral("NOTA"), QStringLiteral("NOTA"), 22, &ChargeLine::controle).align(Align::Left);
    // The fourth column shows the same text on every row: the waiter's list entry for service
    // charges, "COUVER / SHOWS" for covers.
    c.add(QStringLiteral("QUARTA"), fourthCaption, 70, ColumnType::Text,
          [fourthText](const ChargeLine &) { return QVariant(fourthText); });
    c.add(QStringLiteral("TAXA"), QStringLiteral("TAXA"), 30, &ChargeLine::valor, QStringLiteral("0.00"));
    Definition &d = f.definition;
    d.title = title;
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Caixa do periodo de:") + from + QStringLiteral(" a ") + to);
    c.apply(d);
    // The single summary line totals the TAXA column over the whole report.
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("TAXA")});
    return f;
}
} // namespace

std::vector<ChargeLine> ServiceChargeLines(fb::Attachment &att, const QString &from, const QString &to, int waiter) {
    // Grouping by cash period, sale, waiter, type and date sums the service rows of one sale and
    // waiter into one line.
    QString sql = QStringLiteral("select controle, data, codigo, caixa, sum(valor) as tent from servico "
                                 "where caixa between ? and ? and tipo = ?");
    QVariantList params{from, to, 1};
    if (waiter != 0) {
        sql += QStringLiteral(" and codigo = ?");
        params << waiter;
    }
    // Ordered by cash period first, so the lines are not in date order across cash periods.
    sql += QStringLiteral(" group by caixa, controle, codigo, tipo, data order by caixa, controle, codigo, data");
    return Lines(ReadRows(att, sql, params));
}

void ComposeServiceCharge(TicketBuffer &text, const std::vector<ChargeLine> &lines, const QString &waiterText) {
    AddTitleAndCompany(text, QStringLiteral("RELATORIO DE TAXA SERVICO"), 25);
    text.add(QStringLiteral("Func.:") + waiterText);
    text.add(kRule);
    text.add(QStringLiteral("Data       Caixa     Nota      Taxa"));
    text.add(kRule);
    Money group, total;
    // The subtotal line is 25 blanks and 13 dashes, 38 in all, with the subtotal below; the group
    // sum is then reset for the next date.
    const auto closeGroup = [&] {
        text.add(QString(25, u' ') + QString(13, u'-'));
        text.add(TotalRow(group));
        text.add(QStringLiteral(" "));
        group = Money();
    };
    bool first = true;
    QDate current;
    for (const ChargeLine &l : lines) {
        // A group breaks on each change of date between neighbouring lines, so a date that returns
        // after another date opens a second group.
        if (!first && l.data != current)
            closeGroup();
        first = false;
        current = l.data;
        text.add(ChargeRow(l));
        group += l.valor;
        total += l.valor;
    }
    // This also runs when there are no lines, printing one subtotal of zero before the grand
    // total.
    closeGroup();
    text.add(kRule);
    text.add(TotalRow(total));
}

report::Form<ChargeLine> ServiceChargePages(const report::Company &company, const QString &from, const QString &to,
                                            const QString &waiterText) {
    return ChargePages(QStringLiteral("RELATÓRIO DE VENDA - TAXA DE SERVIÇO"), company, from, to,
                       QStringLiteral("GARCON"), waiterText);
}

std::vector<ChargeLine> CoverChargeLines(fb::Attachment &att, const QString &from, const QString &to) {
    // Cover rows are listed one by one, unsummed, in ID order.
    return Lines(ReadRows(att,
                          QStringLiteral("select controle, data, codigo, caixa, valor from servico "
                                         "where caixa >= ? and caixa <= ? and tipo = ? order by id"),
                          {from, to, 2}));
}

void ComposeCoverCharge(TicketBuffer &text, const std::vector<ChargeLine> &lines) {
    AddTitleAndCompany(text, QStringLiteral("RELATORIO DE COUVERT"), 25);
    text.add(kRule);
    text.add(QStringLiteral("Data       Caixa     Nota      Couver"));
    text.add(kRule);
    Money total;
    // Covers print without per-date subtotals, only the grand total.
    for (const ChargeLine &l : lines) {
        text.add(ChargeRow(l));
        total += l.valor;
    }
    text.add(kRule);
    text.add(TotalRow(total));
}

report::Form<ChargeLine> CoverChargePages(const report::Company &company, const QString &from, const QString &to) {
    return ChargePages(QStringLiteral("RELATÓRIO DE VENDA - COUVERT / SHOWS"), company, from, to,
                       QStringLiteral("SERVIÇO"), QStringLiteral("COUVER / SHOWS"));
}

} // namespace reports

using namespace reports;

TFormComissao::TFormComissao(QWidget *parent)
    : CashRangeReport(parent, "FormComissao", QStringLiteral("Relatorio de taxa de serviço"),
                      QStringLiteral("Relatório taxa de servico"), QSize(520, 320), QStringLiteral("Caixa de Numero")) {
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Relatorio Comissão"), QRect(12, 2, Panel1->width() - 24, 24));
    Label3->setFont(PixelFont(14, true));
    // The waiter list gives the code 0 for its "all" entry, which ServiceChargeLines reads as no
    // waiter filter.
    ComboBox1 = AddFilterList(QStringLiteral("Garçon"), 74, "ComboBox1", NamedList::Waiters);
    ChainEnter({Edit1, Edit2});
    ChainEnter({ComboBox1.combo});
    // Adds the roll or A4 choice; item 1 is A4, read in Build.
    AddReceiptOrA4(118);
}

void TFormComissao::Build() {
    const QString from = cash_.fromText(), to = cash_.toText();
    const int waiter = ComboBox1.code();
    const QString waiterText = ComboBox1.combo->currentText();
    ReportJob<ChargeLine> job;
    // The service charge read reports no progress.
    job.read = [from, to, waiter](fb::Attachment &att, const ProgressFn &) {
        return ServiceChargeLines(att, from, to, waiter);
    };
    job.pages = [from, to, waiterText](const report::Company &company) {
        return ServiceChargePages(company, from, to, waiterText);
    };
    job.text = [waiterText](TicketBuffer &t, const std::vector<ChargeLine> &lines) {
        ComposeServiceCharge(t, lines, waiterText);
    };
    job.usePages = RadioGroup1.itemIndex() == 1;
    Run(job);
}

TFormRelCou::TFormRelCou(QWidget *parent)
    : CashRangeReport(parent, "FormRelCou", QStringLiteral("Relatorio Couver / Show"),
                      QStringLiteral("Relatório Couvert"), QSize(520, 280), QStringLiteral("Caixa de Numeros")) {
    ChainEnter({Edit1, Edit2});
    AddReceiptOrA4(80);
}

void TFormRelCou::Build() { RunRange(CoverChargeLines, CoverChargePages, ComposeCoverCharge); }
