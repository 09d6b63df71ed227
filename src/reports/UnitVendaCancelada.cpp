/*
 * Lists cancelled sales from EXCLUIDOS as fixed-width text. CancelledSaleLines reads either the 80
 * newest rows or all of them. ComposeCancelledSales lays them into a table 67 characters wide, and
 * Build joins the two in a ReportJob. The dialog closes after a build. A separate button opens the
 * removed-items log as its own modal dialog.
 */
#include "reports/UnitVendaCancelada.h"
#include "platform/Rows.h"

#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "reports/UnitItensExcluidos.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/UnitBiblioteca.h"

#include <QFrame>
#include <QPushButton>

namespace reports {

std::vector<CancelledSaleLine> CancelledSaleLines(fb::Attachment &att, bool all) {
    const fb::Result r = ReadRows(
        att, all ? QStringLiteral("select data, usuario, cupom, valor from excluidos order by data, id")
                 : QStringLiteral("select first 80 data, usuario, cupom, valor from excluidos "
                                  "order by data desc, id desc"));
    std::vector<CancelledSaleLine> out;
    out.reserve(std::size_t(r.rows.size()));
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toDate(), row.value(1).toString(), row.value(2).toString(),
                       fb::MoneyOf(row.value(3))});
    return out;
}

void ComposeCancelledSales(TicketBuffer &text, const std::vector<CancelledSaleLine> &lines) {
    const QString rule(67, u'=');
    const QString indent(17, u' ');
    text.add(indent + QStringLiteral("Relatório Vendas Cancelamento"));
    // The 29 '=' signs match the length of the title above.
    text.add(indent + QString(29, u'='));
    text.add(CompanyName);
    text.add(CompanyAddress);
    text.add(CompanyCity + QStringLiteral(" Estado.:") + CompanyState);
    text.add(rule);
    text.add(QStringLiteral("  Data     Operador        Cupom/Caixa/Comanda/Hora      Valor"));
    text.add(rule);
    for (const CancelledSaleLine &l : lines)
        text.add(PadRight(DateToStr(l.data).left(15), 10) + QLatin1Char(' ') + PadRight(l.usuario.left(15), 15) +
                 QLatin1Char(' ') + PadRight(l.cupom.left(25), 25) + QLatin1Char(' ') +
                 PadLeftNumber(QStringLiteral("0.00"), 12, l.valor.toDouble()));
    text.add(rule);
}

} // namespace reports

using namespace reports;

TFormVendaCancelada::TFormVendaCancelada(QWidget *parent)
    : ReportFrame(parent, "FormVendaCancelada", QStringLiteral("Relatório Vendas Cancelamento"),
                  QStringLiteral("Relatório Vendas Cancelamento"), QSize(520, 260)) {
    RadioGroup2 = AddOutputOption(20, QStringLiteral("80 ultimos cancelados"), QStringLiteral("Todos"));
    BitBtnItens = MakeButton<QPushButton>(Panel1, "BitBtnItens", QStringLiteral("Itens Excluídos"),
                                          QRect(Panel1->width() - 150, 90, 140, 30), "edit-delete");
    connect(BitBtnItens, &QPushButton::clicked, this, [this] {
        // The removed-items log is modal and independent of this report's options.
        TFormItemExcluidos log(this);
        log.exec();
    });
    BitBtn2->setText(QStringLiteral("&Confirmar"));
    BitBtn3->setText(QStringLiteral("&Retornar"));
    // The dialog closes after a build instead of staying open for another run.
    closeAfterBuild = true;
}

void TFormVendaCancelada::Build() {
    const bool all = RadioGroup2.itemIndex() == 1;
    ReportJob<CancelledSaleLine> job;
    job.read = [all](fb::Attachment &att, const ProgressFn &) { return CancelledSaleLines(att, all); };
    job.text = [](TicketBuffer &text, const std::vector<CancelledSaleLine> &lines) {
        ComposeCancelledSales(text, lines);
    };
    Run(job);
}
