#pragma once
// "Relatorio de venda por nota": the delivery sales of one cash period, sale
// by sale, with the value of the goods, the delivery fee and the totals; as
// roll text (previewed, or sent to the destination of setup.INI line 12) or
// as a page report naming each sale's courier.
//
// A delivery sale is a FATURA row with a courier (DELYENTREGA above 0, a tab
// paid after its delivery details) or the delivery mark DELIVERY "S" (the
// delivery desk's quick sale).
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

namespace reports {

struct DeliverySale {
    int nota = 0;
    QDate data;
    QString cliente;
    QString courier;   // the courier's name, at most 15 characters; empty when none
    Money valor;
    Money taxa;        // DELYTAXA
};

// The delivery sales of the cash period, by sale number. The courier is
// found by the key the sale's writer stored: DELICAD.ID for the quick sale,
// DELICAD.CODIGO for a tab.
std::vector<DeliverySale> DeliverySales(fb::Attachment &att, int caixa);

// The roll text; `cashDate` is the period's CONTDATA.DATA (invalid: none).
void ComposeDeliverySales(TicketBuffer &text, const std::vector<DeliverySale> &sales, int caixa,
                          const QDate &cashDate);
// CONTDATA.DATA of the cash period; invalid when it has no row.
QDate CashPeriodDate(fb::Attachment &att, int caixa);

// The page report (columns Nota, Data, CLIENTE, ENTREGADOR, VALOR, TAXA).
report::Form<DeliverySale> DeliverySalesPages(const report::Company &company, int caixa);

} // namespace reports

class TFormVenDiaDely : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormVenDiaDely(QWidget *parent = nullptr);

    QComboBox *DBLookupComboBox1;  // "Caixa Numero"
    QLineEdit *Edit1;              // hidden: the cash period as text
    reports::OutputOption RadioGroup1;  // "Impressora Bobina" / "Impressora A4"
    reports::OutputOption RadioGroup2;  // "Visualizar" / "Imprimir" (roll text only)

    void Build() override;
};

// The delivery desk's "Relação Venda Delivery".
void DeliverySalesCommand(QWidget *parent);
