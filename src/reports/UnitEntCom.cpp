/*
 * Builds the courier commission report. The constructor fills the courier list and two lists of
 * recent cash periods. Build turns the current choices into a ReportJob: its read step fetches the
 * courier's sales with CourierSales, its text step lays them out as a fixed-width roll ticket, and
 * its page step defines the column report. The first radio group picks between the two layouts;
 * for text, the second picks preview or print. The rows Run returns are kept in TabComissao.
 */
#include "reports/UnitEntCom.h"

#include "platform/NumberText.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace reports {

namespace {
// The separator line of the roll ticket, 37 equals signs wide, drawn above and below the column
// heading and above the total.
const QString kRule = QString(37, u'=');
// A null column, such as a sale with no delivery fee stored, becomes the default Money, so the
// sale still appears and adds to the total.
Money MoneyOf(const QVariant &v) { return v.isNull() ? Money() : Money::fromDouble(v.toDouble()); }
} // namespace

QString DeliveryCentred(const QString &text) {
    // The integer division rounds half a character up. For "ABC", the trimmed size 3 gives (3+1)/2
    // = 2 and 16 blanks. A 40-character name gives 18 - 20 = -2, which is clamped to no blanks.
    const int pad = 18 - int((text.trimmed().size() + 1) / 2);
    return QString(std::max(pad, 0), u' ') + text;
}

std::vector<CashEntry> RecentCashPeriods(fb::Attachment &att) {
    std::vector<CashEntry> out;
    for (const auto &r :
         ReadRows(att, QStringLiteral("select first 100 CAIXA, DATA from CONTDATA order by CAIXA desc")).rows)
        out.push_back({r[0].toInt(), QString::number(r[0].toInt()) + QStringLiteral(" - ") + DateToStr(r[1].toDate())});
    return out;
}

std::vector<CourierKey> CourierKeys(fb::Attachment &att) {
    std::vector<CourierKey> out;
    // One row per courier, ordered by code then ID. The constructor adds them to the combo in this
    // same order, so a combo index is also an index into couriers_.
    for (const auto &r : ReadRows(att, QStringLiteral("select ID, CODIGO, NOME from DELICAD order by CODIGO, ID")).rows)
        out.push_back({r[0].toInt(), r[1].toLongLong(), r[2].toString()});
    return out;
}

std::vector<CourierSale> CourierSales(fb::Attachment &att, const CourierKey &courier, int from, int to) {
    // The parameters bind courier.id to the DELIVERY = 'S' branch and courier.codigo to the other
    // branch. A null DELIVERY counts as not 'S' through coalesce. Both cash bounds are inclusive.
    const fb::Result r = ReadRows(
        att,
        QStringLiteral("select DELYENTREGA, NOTA, DATA, CAIXA, DELYTAXA from FATURA "
                       "where ((DELIVERY = 'S' and DELYENTREGA = ?) "
                       "or (coalesce(DELIVERY, '') <> 'S' and DELYENTREGA = ?)) "
                       "and CAIXA between ? and ? order by NOTA"),
        {courier.id, courier.codigo, from, to});
    std::vector<CourierSale> out;
    for (const auto &row : r.rows)
        out.push_back({row[0].toInt(), row[1].toString(), row[2].toDate(), row[3].toInt(), MoneyOf(row[4])});
    return out;
}

void ComposeCourierCommission(TicketBuffer &text, const std::vector<CourierSale> &sales, const QString &courierName) {
    text.add(QStringLiteral("  Relatorio de Comissão de Entrega"));
    text.add(QStringLiteral("           Delivery"));
    text.add(DeliveryCentred(CompanyName));
    text.add(DeliveryCentred(CompanyAddress));
    text.add(DeliveryCentred(CompanyCity + u' ' + CompanyState));
    text.add(QStringLiteral("Entregador:") + courierName);
    text.add(kRule);
    text.add(QStringLiteral("DATA      NOTA      CAIXA     VALOR"));
    text.add(kRule);
    Money total;
    for (const CourierSale &s : sales) {
        // Column layout: the date padded to 10, a blank, the sale number to 8, three blanks, the
        // cash period to 8, two blanks, and the fee as 0.00 to 8.
        text.add(PadRight(DateToStr(s.data), 10) + u' ' + PadRight(s.nota, 8) + QStringLiteral("   ")
                 + PadRight(QString::number(s.caixa), 8) + QStringLiteral("  ")
                 + PadRight(FormatFloat(QStringLiteral("0.00"), s.valor.toDouble()), 8));
        total += s.valor;
    }
    text.add(kRule);
    // The total is summed in Money rather than from the rounded text. It is printed right-aligned
    // in 12 places after the label.
    text.add(ReceiptValueLine(QStringLiteral("Total"), PadLeftNumber(QStringLiteral("######0.00"), 12, total.toDouble())));
    for (int i = 0; i < 4; ++i)
        text.add(QString());
}

report::Form<CourierSale> CourierCommissionPages(const report::Company &company, int from, int to,
                                                 const CourierKey &courier) {
    using namespace report;
    Form<CourierSale> f;
    Columns<CourierSale> &c = f.columns;
    // Each column takes a caption, a field name, a width and the CourierSale member it shows. The
    // date and money columns also take a display format.
    c.add(QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 25, &CourierSale::codigo).align(Align::Left);
    c.add(QStringLiteral("Nota"), QStringLiteral("Nota"), 30, &CourierSale::nota);
    c.add(QStringLiteral("data"), QStringLiteral("DATA"), 30, &CourierSale::data, QStringLiteral("dd/MM/yyyy"));
    c.add(QStringLiteral("Caixa"), QStringLiteral("Caixa"), 25, &CourierSale::caixa).align(Align::Left);
    c.add(QStringLiteral("Valor"), QStringLiteral("Total Comissão"), 35, &CourierSale::valor, QStringLiteral("#0.00"));
    Definition &d = f.definition;
    d.title = QStringLiteral("Relatorio de Comissão de Entrega");
    d.pageHeader = CompanyHeader(d, company,
                                 QStringLiteral("PERIODO DE") + QString::number(from) + QStringLiteral(" A ")
                                     + QString::number(to));
    Font bold;
    bold.bold = true;
    // The courier line is placed at the header's current height, below the company heading. The
    // height then grows by 6 to cover its 5 plus a gap.
    d.pageHeader.items.append(Text({0, d.pageHeader.heightMm, d.bodyWidthMm(), 5},
                                   QStringLiteral("Codigo/Nome ") + QString::number(courier.id) + u' ' + courier.nome,
                                   Align::Left, bold));
    d.pageHeader.heightMm += 6;
    c.apply(d);
    // The report-level total sums only the Valor column.
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("Valor")}, 10);
    return f;
}

} // namespace reports

using namespace reports;

TFormEntCom::TFormEntCom(QWidget *parent)
    : ReportFrame(parent, "FormEntCom", QStringLiteral("Relatorio de Comissão por Entrega"),
                  QStringLiteral("Relatório Comissão de Entrega"), QSize(560, 400)) {
    const int width = Panel1->width();
    MakeLabel(Panel1, "Label1", QStringLiteral("Informe o entregador"), QRect(12, 12, 170, 20));
    DBLookupComboBox1 = Child<QComboBox>(Panel1, "DBLookupComboBox1", QRect(184, 10, width - 196, 26));
    MakeLabel(Panel1, "Label2", QStringLiteral("Periodo"), QRect(12, 50, 170, 20));
    DBLookupComboBox2 = Child<QComboBox>(Panel1, "DBLookupComboBox2", QRect(184, 48, 150, 26));
    MakeLabel(Panel1, "Label3", QStringLiteral("a"), QRect(342, 50, 16, 20));
    DBLookupComboBox3 = Child<QComboBox>(Panel1, "DBLookupComboBox3", QRect(362, 48, 150, 26));
    RadioGroup1 = AddOutputOption(90, QStringLiteral("Impressora Bobina"), QStringLiteral("Impressora A4"));
    RadioGroup1.group->setTitle(QStringLiteral("Tipo Impressora"));
    RadioGroup2 = AddOutputOption(150, QStringLiteral("Visualizar"), QStringLiteral("Imprimir"));
    RadioGroup2.group->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2.group->setTitle(QStringLiteral("Relatório"));
    BitBtn2->setText(QStringLiteral("&Confirmar"));
    BitBtn3->setText(QStringLiteral("&Retornar"));
    ChainEnter({DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3});

    try {
        fb::Attachment &att = Logon()->Connection();
        // couriers_ is filled before the combo, so if reading the cash periods fails afterwards,
        // the couriers still show while both period lists stay empty.
        couriers_ = CourierKeys(att);
        for (const CourierKey &c : couriers_)
            DBLookupComboBox1->addItem(c.nome, c.id);
        for (const CashEntry &e : RecentCashPeriods(att)) {
            DBLookupComboBox2->addItem(e.text, e.caixa);
            DBLookupComboBox3->addItem(e.text, e.caixa);
        }
    } catch (const fb::Error &) {
        // Empty lists: the report then finds nothing.
    }
}

void TFormEntCom::Build() {
    const int pick = DBLookupComboBox1->currentIndex();
    // With no courier chosen the index is -1, and a default CourierKey with ID and code 0 is used.
    // Empty period lists likewise give 0 for both bounds.
    const CourierKey courier = pick >= 0 && pick < int(couriers_.size()) ? couriers_[std::size_t(pick)] : CourierKey{};
    const int from = DBLookupComboBox2->currentData().toInt();
    const int to = DBLookupComboBox3->currentData().toInt();
    ReportJob<CourierSale> job;
    // Each step captures the choices by value, so the job no longer reads the widgets. The text
    // step takes the courier name as shown when Build ran.
    job.read = [courier, from, to](fb::Attachment &att, const ProgressFn &) { return CourierSales(att, courier, from, to); };
    job.pages = [from, to, courier](const report::Company &company) {
        return CourierCommissionPages(company, from, to, courier);
    };
    job.text = [name = DBLookupComboBox1->currentText()](TicketBuffer &text, const std::vector<CourierSale> &sales) {
        ComposeCourierCommission(text, sales, name);
    };
    // The second printer option selects the page report. The second report option sends the text
    // to printing instead of the preview.
    job.usePages = RadioGroup1.itemIndex() == 1;
    job.route = RadioGroup2.itemIndex() == 0 ? TextRoute::Preview : TextRoute::PreBill;
    TabComissao = Run(job);
}

void CourierCommissionCommand(QWidget *parent) {
    // The window lives only for the duration of the exec call.
    TFormEntCom form(parent);
    form.exec();
}
