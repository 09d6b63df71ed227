#pragma once
// "Faturamento por Periodo": the payment lines of a range of cash periods per
// payment form and cash period, always in the preview.
#include "reportkit/ReportFrame.h"
#include "shell/TicketBuffer.h"

class QComboBox;
class QLineEdit;
class QToolButton;

class TFormFecMes : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormFecMes(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // first cash period
    QLineEdit *Edit2;           // last cash period
    QToolButton *SpeedButton1;  // picker of Edit1
    QToolButton *SpeedButton2;  // picker of Edit2
    QComboBox *ComboBox1;       // "00  Todos", then "01 DINHEIRO", ...

    void Build() override;
};
