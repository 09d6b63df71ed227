#pragma once
// "Relatorio de venda por nota": the sales (FATURA rows) of one cash period,
// every kind and every workstation, one line per sale in sale number order,
// on a Letter page report shown whole in the report preview.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"
#include "reportkit/engine/Report.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

class QLineEdit;
class QToolButton;

namespace reports {

struct NoteSale {
    qint64 nota = 0;
    QDate data;
    QString cliente;
    QVariant vendedor;  // the waiter's code; null when none
    Money valor;
};

// The sales of the cash period by sale number; read-only.
std::vector<NoteSale> SalesByNote(fb::Attachment &att, int caixa);

} // namespace reports

// The page report: "RELATÓRIO DE VENDA", the company block, the period label,
// the columns NOTA, DATA, CLIENTE, VENDEDOR, VALOR and the total.
class TFormVenDiaQui {
public:
    static report::Form<reports::NoteSale> Layout(const report::Company &company, const QString &periodLabel);
};

class TFormVenDia : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormVenDia(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // "Caixa Numero"
    QToolButton *SpeedButton1;  // its picker

    void Build() override;
};
