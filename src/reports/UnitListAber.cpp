/*
 * Supplies the data, roll text and A4 layout for two cash-range listings, and binds each to its
 * window. Each listing has three parts that RunRange receives together. A reader queries the cash
 * numbers between the two range texts, a composer writes fixed-width roll lines into a
 * TicketBuffer, and a page form defines columns, header and report total. The opening parts read
 * CONTDATA's opening amounts. The drawer parts read SANGRIA, where DC puts each amount in either
 * the withdrawal or the reinforcement column. The two windows differ only in title, the parts they
 * pass and Enter chaining in the drawer listing.
 */
#include "reports/UnitListAber.h"

#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/UnitBiblioteca.h"

#include <QLineEdit>
#include <QPushButton>

namespace reports {

namespace {
using fb::MoneyOf;
// The 38-character rule drawn around each header and above the totals. Every roll line below is
// laid out to end at this width.
const QString kRule(38, u'=');

// The first column: date, two blanks and the cash period, padded to the
// width and never cut (a long cash number pushes the line on).
QString FirstColumn(const QDate &d, int caixa, int width) {
    // leftJustified without truncation only pads: a shorter text gets blanks up to width, while a
    // longer one is kept whole.
    return (DateToStr(d) + QStringLiteral("  ") + QString::number(caixa)).leftJustified(width, u' ');
}
} // namespace

std::vector<OpeningLine> OpeningLines(fb::Attachment &att, const QString &from, const QString &to) {
    // The two range texts are bound as typed. Ordering by id after date and cash keeps several
    // openings of one period in entry order.
    const fb::Result r = ReadRows(att,
                                  QStringLiteral("select data, caixa, abertura from contdata "
                                                 "where caixa between ? and ? order by data, caixa, id"),
                                  {from, to});
    std::vector<OpeningLine> out;
    out.reserve(std::size_t(r.rows.size()));
    // Columns are read by position: 0 is the date, 1 the cash number and 2 the opening amount,
    // turned into Money by MoneyOf.
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toDate(), row.value(1).toInt(), MoneyOf(row.value(2))});
    return out;
}

void ComposeOpenings(TicketBuffer &text, const std::vector<OpeningLine> &lines) {
    AddTitleAndCompany(text, QStringLiteral("RELATORIO ABERTURA DE CAIXA"), 27);
    text.add(kRule);
    text.add(QStringLiteral("Data       Caixa               Valor"));
    text.add(kRule);
    Money total;
    for (const OpeningLine &l : lines) {
        // The first column is 19 wide, followed by 10 blanks and the amount right-aligned in 9, so
        // 19 + 10 + 9 = 38 ends the amount at the rule's edge. That holds only when the first
        // column does not overflow.
        text.add(FirstColumn(l.data, l.caixa, 19) + QString(10, u' ') +
                 PadLeftNumber(QStringLiteral("0.00"), 9, l.abertura.toDouble()));
        total += l.abertura;
    }
    text.add(kRule);
    // 27 blanks plus an 11-wide total also end at 38. The total's mask adds thousands separators,
    // which the line amounts do not have.
    text.add(QString(27, u' ') + PadLeftNumber(QStringLiteral("#,##0.00"), 11, total.toDouble()));
}

report::Form<OpeningLine> OpeningPages(const report::Company &company, const QString &from, const QString &to) {
    using namespace report;
    Form<OpeningLine> f;
    Columns<OpeningLine> &c = f.columns;
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 30, &OpeningLine::data, QStringLiteral("dd/MM/yyyy"))
        .align(Align::Left);
    c.add(QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 25, &OpeningLine::caixa).at(40);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 40, &OpeningLine::abertura, QStringLiteral("0.00")).at(80);
    Definition &d = f.definition;
    d.title = QStringLiteral("Listagem de Valores Abertura do Caixa");
    d.paper = Paper::A4;
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Caixas de numeros ") + from + QStringLiteral(" a ") + to);
    c.apply(d);
    // The report summary totals only VALOR, over the whole report, under the caption TOTAL.
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL"), {QStringLiteral("VALOR")});
    return f;
}

std::vector<DrawerMoveLine> DrawerMoveLines(fb::Attachment &att, const QString &from, const QString &to) {
    // The subquery takes the date of the lowest-id CONTDATA row of each cash period. A period
    // without one yields null, which toDate turns into an invalid QDate.
    const fb::Result r = ReadRows(
        att,
        QStringLiteral("select s.caixa, (select first 1 c.data from contdata c where c.caixa = s.caixa order by c.id), "
                       "s.terminal, s.historico, s.dc, s.valor from sangria s where s.caixa between ? and ? "
                       "order by s.caixa, s.id"),
        {from, to});
    std::vector<DrawerMoveLine> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows) {
        DrawerMoveLine l;
        l.caixa = row.value(0).toInt();
        l.data = row.value(1).toDate();
        l.terminal = row.value(2).toInt();
        l.historico = row.value(3).toString().trimmed();
        // DC is compared as text with "1". Any other value, null included, makes the entry a
        // reinforcement.
        l.withdrawal = row.value(4).toString() == QLatin1String("1");
        l.valor = MoneyOf(row.value(5));
        out.push_back(l);
    }
    return out;
}

void ComposeDrawerMoves(TicketBuffer &text, const std::vector<DrawerMoveLine> &lines) {
    AddTitleAndCompany(text, QStringLiteral("RELATORIO SANGRIA/REFORÇO"), 27);
    text.add(kRule);
    text.add(QStringLiteral("Data       Caixa     Sangria  Reforco"));
    text.add(kRule);
    Money out, in;
    for (const DrawerMoveLine &l : lines) {
        // 15 + 11 + 1 + 11 = 38 characters. Each entry fills one money column, and the other gets
        // the default Money from sangria() or reforco(). The trimmed history follows on a line of
        // its own.
        text.add(FirstColumn(l.data, l.caixa, 15) + PadLeftNumber(QStringLiteral("0.00"), 11, l.sangria().toDouble()) +
                 QLatin1Char(' ') + PadLeftNumber(QStringLiteral("0.00"), 11, l.reforco().toDouble()));
        text.add(l.historico);
        out += l.sangria();
        in += l.reforco();
    }
    text.add(kRule);
    // Both totals with the same mask.
    text.add(QString(15, u' ') + PadLeftNumber(QStringLiteral("#,##0.00"), 11, out.toDouble()) + QLatin1Char(' ') +
             PadLeftNumber(QStringLiteral("#,##0.00"), 11, in.toDouble()));
}

report::Form<DrawerMoveLine> DrawerMovePages(const report::Company &company, const QString &from, const QString &to) {
    using namespace report;
    Form<DrawerMoveLine> f;
    Columns<DrawerMoveLine> &c = f.columns;
    c.add(QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 18, &DrawerMoveLine::caixa).align(Align::Left);
    c.add(QStringLiteral("DATA"), QStringLiteral("DATA"), 24, &DrawerMoveLine::data, QStringLiteral("dd/MM/yyyy"));
    c.add(QStringLiteral("TERMINAL"), QStringLiteral("TERMINAL"), 18, &DrawerMoveLine::terminal).align(Align::Left);
    c.add(QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), 60, &DrawerMoveLine::historico);
    // Unlike the roll text, the page report leaves the other kind's cell null, so only one of
    // SANGRIA and REFORCO holds a value per row.
    c.add(QStringLiteral("SANGRIA"), QStringLiteral("SANGRIA"), 30, ColumnType::Money,
          [](const DrawerMoveLine &l) { return l.withdrawal ? MoneyCell(l.valor) : QVariant(); }, QStringLiteral("0.00"));
    c.add(QStringLiteral("REFORCO"), QStringLiteral("REFORÇO"), 30, ColumnType::Money,
          [](const DrawerMoveLine &l) { return l.withdrawal ? QVariant() : MoneyCell(l.valor); }, QStringLiteral("0.00"));
    Definition &d = f.definition;
    d.title = QStringLiteral("Listagem de Sangrias e Reforço de Caixa");
    d.paper = Paper::A4;
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Caixas de numeros ") + from + QStringLiteral(" a ") + to);
    c.apply(d);
    // Both money columns are summed across the whole report.
    d.summary = c.totals(Total::Report, QStringLiteral("TOTAL"), {QStringLiteral("SANGRIA"), QStringLiteral("REFORCO")});
    return f;
}

} // namespace reports

using namespace reports;

TFormListAber::TFormListAber(QWidget *parent)
    : CashRangeReport(parent, "FormListAber", QStringLiteral(": Listagem Abertura de Caixa :"),
                      QStringLiteral("Lista de abertura caixa"), QSize(520, 280), QStringLiteral("Caixa de numeros ")) {
    AddReceiptOrA4(80);
    BitBtn2->setText(QStringLiteral("&Imprimir"));
    BitBtn3->setText(QStringLiteral("&Retornar"));
}

// Build hands RunRange the opening listing's reader, page form and roll composer.
void TFormListAber::Build() { RunRange(OpeningLines, OpeningPages, ComposeOpenings); }

TFormListSang::TFormListSang(QWidget *parent)
    : CashRangeReport(parent, "FormListSang", QStringLiteral(":: Listagem de Sangrias / Reforços ::"),
                      QStringLiteral("Listagem Sangria"), QSize(520, 280), QStringLiteral("Caixa de numeros ")) {
    // Only the drawer listing chains Enter from the first range field to the second.
    ChainEnter({Edit1, Edit2});
    AddReceiptOrA4(80);
    BitBtn2->setText(QStringLiteral("&Imprimir"));
    BitBtn3->setText(QStringLiteral("&Retornar"));
}

void TFormListSang::Build() { RunRange(DrawerMoveLines, DrawerMovePages, ComposeDrawerMoves); }
