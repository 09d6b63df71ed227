#pragma once
// The charges collected per sale over a range of cash periods (SERVICO), each
// as roll text in the preview or as a Letter page report; the window closes
// once it is out:
//   TFormComissao  "Relatorio de taxa de serviço": the service charge (type
//                  1) per sale and waiter, for all waiters or one, the text
//                  grouped by date with a total per date;
//   TFormRelCou    "Relatorio Couver / Show": the cover charge (type 2) per
//                  sale, in the order it was recorded.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

namespace reports {

struct ChargeLine {
    int controle = 0;   // the sale number
    QDate data;
    int codigo = 0;     // the waiter of a service charge
    int caixa = 0;
    Money valor;
};

// Service charge per cash period, sale, waiter and date; waiter 0 = all.
std::vector<ChargeLine> ServiceChargeLines(fb::Attachment &att, const QString &from, const QString &to, int waiter);
void ComposeServiceCharge(TicketBuffer &text, const std::vector<ChargeLine> &lines, const QString &waiterText);
report::Form<ChargeLine> ServiceChargePages(const report::Company &company, const QString &from, const QString &to,
                                            const QString &waiterText);

// Cover charge lines of the cash periods, in the order recorded.
std::vector<ChargeLine> CoverChargeLines(fb::Attachment &att, const QString &from, const QString &to);
void ComposeCoverCharge(TicketBuffer &text, const std::vector<ChargeLine> &lines);
report::Form<ChargeLine> CoverChargePages(const report::Company &company, const QString &from, const QString &to);

} // namespace reports

class TFormComissao : public reports::CashRangeReport {
    Q_OBJECT
public:
    explicit TFormComissao(QWidget *parent = nullptr);
    QLabel *Label3;                  // "Relatorio Comissão"
    reports::FilterList ComboBox1;   // "Garçon"
    void Build() override;
};

class TFormRelCou : public reports::CashRangeReport {
    Q_OBJECT
public:
    explicit TFormRelCou(QWidget *parent = nullptr);
    void Build() override;
};
