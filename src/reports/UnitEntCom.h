#pragma once
// "Relatorio de Comissão por Entrega": for one courier and a range of cash
// periods, every sale the courier delivered with its delivery fee as the
// courier's commission, and their total; as roll text (previewed, or sent
// to the destination of setup.INI line 12) or as a page report.
//
// A sale is credited to the courier by the key its writer stored in
// FATURA.DELYENTREGA: the delivery desk's quick sale (DELIVERY "S") stores
// the courier's DELICAD.ID, a tab paid after its delivery details stores the
// courier's DELICAD.CODIGO. Matching each sale by its own key credits every
// delivery to the courier who made it, also when a courier's code and ID
// differ.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Report.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

class QButtonGroup;

namespace reports {

// A heading line of the delivery reports: the text, untrimmed, after
// 18 - ceil(len(trimmed)/2) blanks (none when that is not positive).
QString DeliveryCentred(const QString &text);

// The 100 most recent cash periods, newest first, as (CAIXA, "CAIXA - date").
struct CashEntry {
    int caixa = 0;
    QString text;
};
std::vector<CashEntry> RecentCashPeriods(fb::Attachment &att);

struct CourierKey {
    int id = 0;        // DELICAD.ID
    qint64 codigo = 0; // DELICAD.CODIGO
    QString nome;
};
std::vector<CourierKey> CourierKeys(fb::Attachment &att);

struct CourierSale {
    int codigo = 0;   // FATURA.DELYENTREGA
    QString nota;
    QDate data;
    int caixa = 0;
    Money valor;      // FATURA.DELYTAXA
};

// The courier's sales of cash periods from..to, by sale number.
std::vector<CourierSale> CourierSales(fb::Attachment &att, const CourierKey &courier, int from, int to);

void ComposeCourierCommission(TicketBuffer &text, const std::vector<CourierSale> &sales, const QString &courierName);

// The page report (columns Codigo, Nota, data, Caixa, Valor).
report::Form<CourierSale> CourierCommissionPages(const report::Company &company, int from, int to,
                                                 const CourierKey &courier);

} // namespace reports

class TFormEntCom : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormEntCom(QWidget *parent = nullptr);

    QComboBox *DBLookupComboBox1;  // "Informe o entregador"
    QComboBox *DBLookupComboBox2;  // "Periodo": first cash period
    QComboBox *DBLookupComboBox3;  // "a": last cash period
    reports::OutputOption RadioGroup1;  // "Impressora Bobina" / "Impressora A4"
    reports::OutputOption RadioGroup2;  // "Visualizar" / "Imprimir" (roll text only)
    std::vector<reports::CourierSale> TabComissao;

    void Build() override;

private:
    std::vector<reports::CourierKey> couriers_;
};

// The delivery desk's "Comissão Entregadores".
void CourierCommissionCommand(QWidget *parent);
