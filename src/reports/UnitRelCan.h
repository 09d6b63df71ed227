#pragma once
// "Relatório de Cancelamentos de Comandas/ Itens": for one cash period, every
// cancellation event of LOG followed by the item lines of ITEMDELETE that
// belong to it; as roll text in the preview or as a page report. The window
// closes once the report is out.
#include "platform/FbClient.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"
#include "shell/TicketBuffer.h"

#include <QString>
#include <vector>

namespace reports {

// One row of the combined query: an event ("L") or one of its items ("I").
struct CancellationRow {
    QString tipoLinha;
    QVariant caixa;     // null on item rows
    QString hora;
    QString operador;
    QString motivo;
    QString acao;
};

// The events of the cash period, each followed by its items. Database
// errors reach the caller.
std::vector<CancellationRow> CancellationRows(fb::Attachment &att, int cashNumber);

void ComposeCancellations(TicketBuffer &text, const std::vector<CancellationRow> &rows);

// The page report (columns CAIXA, HORA, OPERADOR, MOTIVO, ACAO).
report::Form<CancellationRow> CancellationPages(const report::Company &company);

} // namespace reports

class TFormRelCan : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormRelCan(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // the cash period number
    QToolButton *SpeedButton1;  // its picker
    reports::OutputOption RadioGroup2;

    // The number the report runs for: Edit1 trimmed as a whole number, 0
    // when it is not one.
    int CashNumber() const;
    void Build() override;
};
