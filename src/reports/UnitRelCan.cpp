/*
 * Lists the cancellations of one cash period. CancellationRows runs a single query that unions the
 * LOG events with their ITEMDELETE items and maps each row to a CancellationRow.
 * ComposeCancellations then writes the rows as roll text, or CancellationPages lays them out as a
 * page report. TFormRelCan reads the cash number from its one field when the report runs, hands
 * the three steps to Run in a ReportJob, and picks pages or text from its output option.
 */
#include "reports/UnitRelCan.h"

#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace reports {

namespace {
// Item quantities and prices are written as text by the database. Their
// columns are floating point, which the database writes with seven or more
// decimals ("2.0000000", too long for the line and for a short text); as
// decimals of three and two places they read "2.000" and "45.50".
const char *const kCancellationsSql =
    "select L.ID as LOGID, 0 as ORDEM, 0 as ITEMID, cast('L' as varchar(1)) as TIPOLINHA, L.CAIXA, L.HORA, "
    "L.OPERADOR, L.MOTIVO, L.ACAO from LOG L where L.CAIXA = ? "
    "union all "
    "select I.IDLOG as LOGID, 1 as ORDEM, I.ID as ITEMID, cast('I' as varchar(1)) as TIPOLINHA, "
    "cast(null as integer) as CAIXA, cast('' as varchar(20)) as HORA, "
    "cast('C:' || substring(coalesce(I.COMANDA, '') from 1 for 13) as varchar(15)) as OPERADOR, "
    "cast('Q:' || trim(cast(cast(I.QUANT as numeric(15,3)) as varchar(20))) || ' V:' || trim(cast(cast(I.VALOR as numeric(15,2)) as varchar(20))) "
    "as varchar(50)) as MOTIVO, "
    "cast('  > ' || substring(coalesce(I.NOMEPRODUTO, '') from 1 for 36) as varchar(40)) as ACAO "
    "from ITEMDELETE I inner join LOG L on L.ID = I.IDLOG where L.CAIXA = ? order by 1, 2, 3";
} // namespace

// Both branches of the union filter on L.CAIXA, so the cash number is bound twice. Sorting by
// LOGID, ORDEM, ITEMID puts each event (ORDEM 0) right before its items (ORDEM 1), in item order.
// Columns are found by name, so the order of the select list does not matter here.
std::vector<CancellationRow> CancellationRows(fb::Attachment &att, int cashNumber) {
    const fb::Result r = ReadRows(att, QString::fromLatin1(kCancellationsSql), {cashNumber, cashNumber});
    const int cTipo = r.columnIndex(QStringLiteral("TIPOLINHA"));
    const int cCaixa = r.columnIndex(QStringLiteral("CAIXA"));
    const int cHora = r.columnIndex(QStringLiteral("HORA"));
    const int cOper = r.columnIndex(QStringLiteral("OPERADOR"));
    const int cMotivo = r.columnIndex(QStringLiteral("MOTIVO"));
    const int cAcao = r.columnIndex(QStringLiteral("ACAO"));
    std::vector<CancellationRow> out;
    for (const auto &row : r.rows) {
        QString motivo = row.value(cMotivo).toString();
        // An item's "Q:1.000 V:6.00" is read with the decimal comma.
        if (row.value(cTipo).toString() == QLatin1String("I"))
            motivo.replace(QLatin1Char('.'), QLatin1Char(','));
        // caixa stays a QVariant, so the null of item rows reaches both outputs as null rather
        // than 0.
        out.push_back({row.value(cTipo).toString(), row.value(cCaixa), row.value(cHora).toString(),
                       row.value(cOper).toString(), motivo, row.value(cAcao).toString()});
    }
    return out;
}

// Each event gives a line with the cash number, the first 14 characters of its time padded to 17,
// and operator/reason padded to 22. Each item gives an indented line of its "C:" and "Q:... V:..."
// text. Both are followed by their ACAO line, and a blank line goes before every event but the
// first.
void ComposeCancellations(TicketBuffer &text, const std::vector<CancellationRow> &rows) {
    const QString rule(38, u'=');
    AddTitleAndCompany(text, QStringLiteral("Relatório de Itens Cancelados"), 29);
    text.add(rule);
    text.add(QStringLiteral("Caixa/Data     Operador/Mesa/Motivo"));
    text.add(rule);
    bool first = true;
    for (const CancellationRow &r : rows) {
        if (r.tipoLinha == QStringLiteral("L")) {
            if (!first)
                text.add(QString());
            first = false;
            // A null number prints as an empty text, not as "0".
            const QString caixa = r.caixa.isNull() ? QString() : QString::number(r.caixa.toLongLong());
            text.add(PadRight(caixa + QStringLiteral(" ") + r.hora.left(14), 17) +
                     PadRight(r.operador + QStringLiteral("/") + r.motivo, 22));
        } else {
            text.add(QStringLiteral("  ") + r.operador + QStringLiteral(" ") + r.motivo);
        }
        text.add(r.acao);
    }
    text.add(rule);
}

// Each column ends two units before the next starts: HORA at 18 with width 36 ends at 54, OPERADOR
// runs from 56 to 90, MOTIVO from 92 to 132, and ACAO starts at 134. The headers read DATA for
// HORA and OCORRÊNCIA for ACAO.
report::Form<CancellationRow> CancellationPages(const report::Company &company) {
    using namespace report;
    Form<CancellationRow> f;
    Columns<CancellationRow> &c = f.columns;
    // The cash column comes from a lambda returning the QVariant itself, so item rows hand the
    // engine a null value.
    c.add(QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 16, ColumnType::Integer,
          [](const CancellationRow &r) { return r.caixa; })
        .align(Align::Left);
    c.add(QStringLiteral("HORA"), QStringLiteral("DATA"), 36, &CancellationRow::hora).at(18);
    c.add(QStringLiteral("OPERADOR"), QStringLiteral("OPERADOR"), 34, &CancellationRow::operador).at(56);
    c.add(QStringLiteral("MOTIVO"), QStringLiteral("MOTIVO"), 40, &CancellationRow::motivo).at(92);
    c.add(QStringLiteral("ACAO"), QStringLiteral("OCORRÊNCIA"), 62, &CancellationRow::acao).at(134);
    f.definition.title = QStringLiteral("Relatório de Itens Cancelados");
    f.definition.pageHeader = CompanyHeader(f.definition, company, QString());
    c.apply(f.definition);
    return f;
}

} // namespace reports

using namespace reports;

// Only the "from" side of AddCashRange is used: no second field or picker is made.
TFormRelCan::TFormRelCan(QWidget *parent)
    : ReportFrame(parent, "FormRelCan", QStringLiteral("Relatório de Cancelamentos de Comandas/ Itens"),
                  QStringLiteral("Relatório Cancelamento"), QSize(560, 320)) {
    QLabel *heading = MakeLabel(Panel1, "Label2", QStringLiteral("Ralatório dos cancelamentos efetuados no sistema"),
                                QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(14, true));
    // Any text may be typed: one that is no number runs the report for 0.
    const CashRange cash = AddCashRange(QStringLiteral("caixa Numero"), 44, "Edit1", nullptr, "SpeedButton1",
                                        nullptr, false);
    Edit1 = cash.from;
    SpeedButton1 = cash.pickFrom;
    RadioGroup2 = AddOutputOption(92, QStringLiteral("Mini Impressora"), QStringLiteral("Normal Papel A4"));
    BitBtn2->setText(QStringLiteral("&Confirmar"));
    ChainEnter({Edit1});
    closeAfterBuild = true;
}

// For example " 15 " gives 15, while "" or "15a" give 0.
int TFormRelCan::CashNumber() const {
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The cash number is read once here and captured by value, so the job keeps it whatever the field
// holds afterwards. Option index 1 ("Normal Papel A4") selects the page report; index 0 selects
// the roll text.
void TFormRelCan::Build() {
    const int cashNumber = CashNumber();
    ReportJob<CancellationRow> job;
    job.read = [cashNumber](fb::Attachment &att, const ProgressFn &) { return CancellationRows(att, cashNumber); };
    job.pages = [](const report::Company &company) { return CancellationPages(company); };
    job.text = [](TicketBuffer &text, const std::vector<CancellationRow> &rows) { ComposeCancellations(text, rows); };
    job.usePages = RadioGroup2.itemIndex() == 1;
    Run(job);
}
