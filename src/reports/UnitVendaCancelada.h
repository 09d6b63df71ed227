#pragma once
// "Relatório Vendas Cancelamento": the audit rows of the cancelled sales
// (EXCLUIDOS) as a 67-column text in the preview: the 80 most recent, newest
// first, or all of them in date order. A button beside the options opens the
// log of the items and tabs removed (TFormItemExcluidos).
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

class QPushButton;

namespace reports {

struct CancelledSaleLine {
    QDate data;
    QString usuario;
    QString cupom;
    Money valor;
};

// The 80 most recent cancellations newest first, or (all) every one in date
// order. Database errors reach the caller.
std::vector<CancelledSaleLine> CancelledSaleLines(fb::Attachment &att, bool all);

void ComposeCancelledSales(TicketBuffer &text, const std::vector<CancelledSaleLine> &lines);

} // namespace reports

class TFormVendaCancelada : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormVendaCancelada(QWidget *parent = nullptr);

    reports::OutputOption RadioGroup2;  // "80 ultimos cancelados" / "Todos"
    QPushButton *BitBtnItens;           // "Itens Excluídos": the removed-items log

    void Build() override;
};
