#pragma once
// "Relatório Analitico Diario": for one cash period and one workstation,
// every sale with its items and payment lines, as roll text always shown in
// the preview (item lines by AnalyticItemLine of UnitBiblioteca). Read in one read-only snapshot: the sales, their items and
// their payments in three statements, put together by sale number.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "reportkit/ReportFrame.h"
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QString>
#include <vector>

namespace reports {

struct AnalyticItem {
    QString name;       // empty when the product no longer exists
    double quantity = 0.0;
    Money price;
};

struct AnalyticPayment {
    QString formName;   // empty when no payment form has the code
    QString duplicata;
    Money valor;
};

struct AnalyticSale {
    QDate data;
    int nota = 0;
    Money valor;
    std::vector<AnalyticItem> items;
    std::vector<AnalyticPayment> payments;
};

// The sales of cash period `cash` at workstation `terminal`, by sale number.
// Database errors reach the caller.
std::vector<AnalyticSale> AnalyticSales(fb::Attachment &att, int cash, int terminal);

void ComposeAnalytic(TicketBuffer &text, const std::vector<AnalyticSale> &sales, int cash,
                     const QString &terminalText);

} // namespace reports

class TFormFecAnalitico : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormFecAnalitico(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // "Numero do caixa"
    QToolButton *SpeedButton1;  // the cash period picker
    QLineEdit *Edit2;           // "Terminal"

    void Build() override;
};
