/*
 * Builds the daily analytic cash report. AnalyticSales reads the sales, their items and their
 * payment lines for one cash period and one workstation in three statements inside one read-only
 * transaction, then attaches items and payments to sales by sale number. ComposeAnalytic writes
 * the result as roll text into a TicketBuffer. The form parses its two fields in Build before
 * anything is read, then hands Run a ReportJob whose read step calls AnalyticSales and whose text
 * step calls ComposeAnalytic.
 */
#include "reports/UnitFecAnalitico.h"

#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"
#include "shell/Globals.h"
#include "shell/UnitBiblioteca.h"

#include <QHash>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <stdexcept>

namespace reports {

namespace {
using fb::MoneyOf;
} // namespace

std::vector<AnalyticSale> AnalyticSales(fb::Attachment &att, int cash, int terminal) {
    // All three statements run in this one transaction, so the items and payments belong to the
    // same state of the data as the sales they are joined to.
    fb::Transaction read(att, true);
    const fb::Result sales = att.execute(
        QStringLiteral("select data, nota, valor from fatura where caixa = ? and terminal = ? order by nota, id"),
        {cash, terminal}, &read);
    // Only item rows with a sale number and no vend value are taken. The product name comes from a
    // correlated subquery, which yields null when no product has the code; toString().trimmed()
    // then gives an empty name.
    const fb::Result items = att.execute(
        QStringLiteral("select e.nfiscal, e.saida, e.valor, "
                       "(select first 1 p.nome from produtos p where p.codigo = e.codigo) "
                       "from estfic e where e.caixa = ? and e.terminal = ? and e.nfiscal is not null "
                       "and e.vend is null order by e.id"),
        {cash, terminal}, &read);
    // The payment form code is the first two characters of the duplicata when both are digits:
    // "03/1" gives form 3. Otherwise the case yields null, no form matches and the name is empty.
    const fb::Result payments = att.execute(
        QStringLiteral("select r.nfiscal, r.duplicata, r.valor, "
                       "(select first 1 f.nome from formapaga f where f.cd = "
                       "case when substring(r.duplicata from 1 for 2) similar to '[0-9]+' "
                       "then cast(substring(r.duplicata from 1 for 2) as integer) end order by f.id) "
                       "from recarq r where r.caixa = ? and r.terminal = ? and r.nfiscal is not null order by r.id"),
        {cash, terminal}, &read);

    std::vector<AnalyticSale> out;
    out.reserve(std::size_t(sales.rows.size()));
    // Maps a sale number to every position in `out` holding that number. If fatura has two sales
    // with the same nota, each of them receives every item and payment carrying that number.
    QHash<int, std::vector<std::size_t>> byNumber;
    for (const auto &row : sales.rows) {
        AnalyticSale s;
        s.data = row.value(0).toDate();
        s.nota = row.value(1).toInt();
        s.valor = MoneyOf(row.value(2));
        // The index is recorded before push_back, so it equals the position the sale takes in
        // `out`.
        byNumber[s.nota].push_back(out.size());
        out.push_back(std::move(s));
    }
    for (const auto &row : items.rows) {
        // Items whose sale number matches no sale of this period and terminal are dropped.
        const auto it = byNumber.constFind(row.value(0).toInt());
        if (it == byNumber.constEnd())
            continue;
        for (std::size_t i : *it)
            out[i].items.push_back({row.value(3).toString().trimmed(),
                                    row.value(1).isNull() ? 0.0 : row.value(1).toDouble(), MoneyOf(row.value(2))});
    }
    for (const auto &row : payments.rows) {
        // As with items, payments whose number matches no sale are dropped.
        const auto it = byNumber.constFind(row.value(0).toInt());
        if (it == byNumber.constEnd())
            continue;
        for (std::size_t i : *it)
            out[i].payments.push_back({row.value(3).toString().trimmed(), row.value(1).toString().trimmed(),
                                       MoneyOf(row.value(2))});
    }
    return out;
}

// Output per sale: a header line with date, number and value, then its item lines, then its
// payment lines, then a separator and a blank line.
void ComposeAnalytic(TicketBuffer &text, const std::vector<AnalyticSale> &sales, int cash,
                     const QString &terminalText) {
    text.add(QStringLiteral("MOVIMENTO DO CAIXA"));
    text.add(QString(32, u'='));
    text.add(CompanyName);
    text.add(CompanyAddress);
    text.add(CompanyCity + QStringLiteral(" Estado.:") + CompanyState + QStringLiteral("  term:") + terminalText);
    // The cash number is padded to seven digits: 42 prints as "0000042".
    text.add(QStringLiteral("Cx.:") + FormatFloat(QStringLiteral("0000000"), cash));
    text.add(QString(36, u'-'));
    text.add(QStringLiteral("Qtd   Produto           Valor Total"));
    text.add(QString(36, u'-'));
    for (const AnalyticSale &s : sales) {
        text.add(QStringLiteral("Data:") + DateToStr(s.data) + QStringLiteral(" Nota :") + QString::number(s.nota) +
                 QStringLiteral(" R$ ") + FormatFloat(QStringLiteral("0.00"), s.valor.toDouble()));
        for (const AnalyticItem &i : s.items) {
            // The line total is computed here rather than read: price 2.50 times quantity 3 gives
            // 7.50.
            const double total = i.price.toDouble() * i.quantity;
            text.add(AnalyticItemLine(i.name, FormatFloat(QStringLiteral("0.###"), i.quantity),
                                      PadLeftNumber(QStringLiteral("####0.00"), 8, i.price.toDouble()),
                                      PadLeftNumber(QStringLiteral("####0.00"), 9, total)));
        }
        for (const AnalyticPayment &p : s.payments)
            text.add(p.formName + QLatin1Char(' ') + p.duplicata + QStringLiteral("    R$ ") +
                     FormatFloat(QStringLiteral("0.00"), p.valor.toDouble()));
        text.add(QStringLiteral("- - - - - - - - - - - - - - - - - - -"));
        text.add(QString());
    }
    text.add(QString());
}

} // namespace reports

using namespace reports;

namespace {
// Trims the text and accepts only a whole number. Anything else, such as "12a", throws
// runtime_error with a Portuguese message that names the field through `what`.
int WholeNumber(const QString &text, const QString &what) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error((what + QStringLiteral(" não é um número: \"") + text.trimmed() +
                                  QStringLiteral("\".")).toStdString());
    return n;
}
} // namespace

// The cash period has only a "from" field. The terminal starts as this workstation's number and
// the cash field as the suggested period.
TFormFecAnalitico::TFormFecAnalitico(QWidget *parent)
    : ReportFrame(parent, "FormFecAnalitico", QStringLiteral("Relatório Analitico Diario"),
                  QStringLiteral("Relatório analítico"), QSize(460, 240)) {
    const CashRange cash = AddCashRange(QStringLiteral("Numero do caixa"), 20, "Edit1", nullptr, "SpeedButton1",
                                        nullptr, false);
    Edit1 = cash.from;
    SpeedButton1 = cash.pickFrom;
    Edit2 = AddField(QStringLiteral("Terminal"), 64, "Edit2", 60);
    Edit2->setText(TerminalNumber);
    Edit1->setText(QString::number(SuggestedCashPeriod()));
}

void TFormFecAnalitico::Build() {
    const int cash = WholeNumber(Edit1->text(), QStringLiteral("O número do caixa"));
    const int terminal = WholeNumber(Edit2->text(), QStringLiteral("O terminal"));
    // The terminal is kept as typed, untrimmed, for the report header, while `terminal` is the
    // parsed number used in the queries.
    const QString terminalText = Edit2->text();
    ReportJob<AnalyticSale> job;
    // The lambdas capture the parsed values rather than the fields, so the job uses the inputs as
    // they were when Build ran.
    job.read = [cash, terminal](fb::Attachment &att, const ProgressFn &) { return AnalyticSales(att, cash, terminal); };
    job.text = [cash, terminalText](TicketBuffer &text, const std::vector<AnalyticSale> &sales) {
        ComposeAnalytic(text, sales, cash, terminalText);
    };
    Run(job);
}
