/*
 * Reports the delivery sales of one cash period, either as roll text or as a page report. The
 * dialog lists recent cash periods. Build copies the chosen one into the hidden Edit1 and reads it
 * back as the cash number. It then gives one ReportJob the reader, the page layout and the roll
 * composer. RadioGroup1 chooses pages or text, and RadioGroup2 chooses the text's route.
 * DeliverySalesCommand opens the dialog modally.
 */
#include "reports/UnitVenDiaDely.h"

#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "reports/UnitEntCom.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace reports {

namespace {
const QString kRule = QString(37, u'=');
using fb::MoneyOf;
// Amounts are given two decimals and padded on the left to 8 characters.
QString Amount8(Money m) { return PadLeftNumber(QStringLiteral("0.00"), 8, m.toDouble()); }
} // namespace

std::vector<DeliverySale> DeliverySales(fb::Attachment &att, int caixa) {
    // The subquery takes one courier name, the lowest DELICAD.ID that matches. A quick sale
    // matches by ID and any other sale by CODIGO. coalesce makes a null DELIVERY count as not "S".
    const fb::Result r = ReadRows(
        att,
        QStringLiteral("select f.NOTA, f.DATA, f.CLIENTE, f.VALOR, f.DELYTAXA, "
                       "(select first 1 c.NOME from DELICAD c where "
                       "  (f.DELIVERY = 'S' and c.ID = f.DELYENTREGA) "
                       "  or (coalesce(f.DELIVERY, '') <> 'S' and c.CODIGO = f.DELYENTREGA) order by c.ID) "
                       "from FATURA f where (f.DELYENTREGA > 0 or f.DELIVERY = 'S') and f.CAIXA = ? "
                       "order by f.NOTA"),
        {caixa});
    std::vector<DeliverySale> out;
    for (const auto &row : r.rows)
        out.push_back({row[0].toInt(), row[1].toDate(), row[2].toString(), row[5].toString().left(15),
                       MoneyOf(row[3]), MoneyOf(row[4])});
    return out;
}

QDate CashPeriodDate(fb::Attachment &att, int caixa) {
    const fb::Result r = ReadRows(att, QStringLiteral("select first 1 DATA from CONTDATA where CAIXA = ?"), {caixa});
    return r.rows.isEmpty() ? QDate() : r.rows[0][0].toDate();
}

void ComposeDeliverySales(TicketBuffer &text, const std::vector<DeliverySale> &sales, int caixa,
                          const QDate &cashDate) {
    text.add(QStringLiteral("  RELATÓRIO DE VENDA  - DELIVERY"));
    text.add(DeliveryCentred(CompanyName));
    text.add(DeliveryCentred(CompanyAddress));
    text.add(DeliveryCentred(CompanyCity + u' ' + CompanyState));
    // The heading joins the cash number with the date that CashPeriodDate gave.
    text.add(QStringLiteral("Caixa n.") + QString::number(caixa) + QStringLiteral("  ") + DateToStr(cashDate));
    text.add(kRule);
    text.add(QStringLiteral("NOTA   CLIENTES              VALOR"));
    text.add(kRule);
    Money goods, fees;
    for (const DeliverySale &s : sales) {
        // Each line is the sale number zero-filled to 6 digits, a space and the trimmed client,
        // padded to 27, then a space and the 8-character amount. For example, nota 42 gives
        // "000042 Ana…".
        text.add(PadRight(PadLeftNumber(QStringLiteral("0"), 6, s.nota) + u' ' + s.cliente.trimmed(), 27) + u' '
                 + Amount8(s.valor));
        goods += s.valor;
        // Fees are summed but not printed per sale; they appear only in the totals.
        fees += s.taxa;
    }
    text.add(kRule);
    text.add(PadRight(QStringLiteral("SUB-TOTAL"), 27) + u' ' + Amount8(goods));
    text.add(PadRight(QStringLiteral("VALOR ENTREGAS"), 27) + u' ' + Amount8(fees));
    // For example, goods of 50.00 and fees of 5.00 give a TOTAL of 55.00.
    text.add(PadRight(QStringLiteral("TOTAL"), 27) + u' ' + Amount8(goods + fees));
    // Eight blank lines end the roll text.
    for (int i = 0; i < 8; ++i)
        text.add(QString());
}

report::Form<DeliverySale> DeliverySalesPages(const report::Company &company, int caixa) {
    using namespace report;
    Form<DeliverySale> f;
    Columns<DeliverySale> &c = f.columns;
    c.add(QStringLiteral("Nota"), QStringLiteral("NOTA"), 18, &DeliverySale::nota).align(Align::Left);
    c.add(QStringLiteral("Data"), QStringLiteral("DATA"), 22, &DeliverySale::data, QStringLiteral("dd/MM/yyyy"));
    c.add(QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"), 60, &DeliverySale::cliente);
    c.add(QStringLiteral("ENTREGADOR"), QStringLiteral("ENTREGADOR"), 35, &DeliverySale::courier);
    c.add(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 25, &DeliverySale::valor, QStringLiteral("0.00"));
    c.add(QStringLiteral("TAXA"), QStringLiteral("TAXA"), 25, &DeliverySale::taxa, QStringLiteral("0.00"));
    Definition &d = f.definition;
    d.title = QStringLiteral("RELATÓRIO DE VENDA  - DELIVERY");
    d.pageHeader = CompanyHeader(d, company, QStringLiteral("Caixa de Numero.:") + QString::number(caixa));
    c.apply(d);
    // Both VALOR and TAXA are totalled over the whole report.
    d.summary = c.totals(Total::Report, QStringLiteral("Total"), {QStringLiteral("VALOR"), QStringLiteral("TAXA")}, 10);
    return f;
}

} // namespace reports

using namespace reports;

TFormVenDiaDely::TFormVenDiaDely(QWidget *parent)
    : ReportFrame(parent, "FormVenDiaDely", QStringLiteral("Relatorio de venda por nota"),
                  QStringLiteral("Relação Venda Delivery"), QSize(560, 360)) {
    MakeLabel(Panel1, "Label1", QStringLiteral("Caixa Numero"), QRect(12, 12, 170, 20));
    DBLookupComboBox1 = Child<QComboBox>(Panel1, "DBLookupComboBox1", QRect(184, 10, 200, 26));
    Edit1 = Child<QLineEdit>(Panel1, "Edit1", QRect(392, 10, 80, 26));
    // Edit1 accepts digits only. It is hidden, so only Build sets it.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    Edit1->hide();
    RadioGroup1 = AddOutputOption(50, QStringLiteral("Impressora Bobina"), QStringLiteral("Impressora A4"));
    RadioGroup1.group->setTitle(QStringLiteral("Tipo Impressora"));
    RadioGroup2 = AddOutputOption(110, QStringLiteral("Visualizar"), QStringLiteral("Imprimir"));
    RadioGroup2.group->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2.group->setTitle(QStringLiteral("Relatório"));
    BitBtn2->setText(QStringLiteral("Imprimir"));
    BitBtn2->setToolTip(PrintHint());
    BitBtn3->setText(QStringLiteral("Retornar"));
    ChainEnter({Edit1});
    // A database failure here leaves the list empty. Any other exception is not caught.
    try {
        for (const CashEntry &e : RecentCashPeriods(Logon()->Connection()))
            DBLookupComboBox1->addItem(e.text, e.caixa);
    } catch (const fb::Error &) {
        // An empty list: the report then finds nothing.
    }
}

void TFormVenDiaDely::Build() {
    // With an empty list, currentData is invalid and converts to 0, so the report runs for cash
    // period 0.
    Edit1->setText(QString::number(DBLookupComboBox1->currentData().toInt()));
    const int caixa = Edit1->text().toInt();
    // The read fills date, and the text composer uses it later. Both lambdas capture it by
    // reference, which holds only while Run works within this call.
    QDate date;
    ReportJob<DeliverySale> job;
    job.read = [caixa, &date](fb::Attachment &att, const ProgressFn &) {
        date = CashPeriodDate(att, caixa);
        return DeliverySales(att, caixa);
    };
    job.pages = [caixa](const report::Company &company) { return DeliverySalesPages(company, caixa); };
    job.text = [caixa, &date](TicketBuffer &text, const std::vector<DeliverySale> &sales) {
        ComposeDeliverySales(text, sales, caixa, date);
    };
    // Index 1 ("Impressora A4") selects the page report.
    job.usePages = RadioGroup1.itemIndex() == 1;
    // "Visualizar" sends the text to the preview, "Imprimir" to the PreBill route. The page report
    // ignores this choice.
    job.route = RadioGroup2.itemIndex() == 0 ? TextRoute::Preview : TextRoute::PreBill;
    Run(job);
}

void DeliverySalesCommand(QWidget *parent) {
    // The dialog lives on the stack for the length of the modal exec.
    TFormVenDiaDely form(parent);
    form.exec();
}
