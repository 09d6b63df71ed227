#pragma once
// "Apura Resultado": the result report of ResultReport.h over a range of
// cash periods, optionally of one waiter, as an A4 page report. Cash period
// fields that are not whole numbers stop the command without a word; any
// failure while the rows are read or the report is built is told as
// "|     Erro no relatório, verifique as datas     |" and the window stays;
// it closes once the report is out.
#include "reportkit/ReportFrame.h"
#include "reports/ResultReport.h"

class QComboBox;
class QLineEdit;

class TFormApura : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormApura(QWidget *parent = nullptr);

    reports::CashRange cash;    // "Caixa de numeros " ... "a"
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QComboBox *ComboBox1;       // "Garçom": "00000 TODOS", then code and name, the code in the item data

    int WaiterCode() const;
    void Build() override;

private:
    void BuildReport();
};
