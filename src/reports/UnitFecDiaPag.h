#pragma once
// "Fechamento por tipo de Pagamento": the sales of one cash period paid with
// one payment form, with their items; to the preview, or through the legacy
// printer selector of setup.INI line 15.
#include "reportkit/ReportFrame.h"
#include "shell/TicketBuffer.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

class TFormFecDiaPag : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormFecDiaPag(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // "Caixa Numero de"
    QToolButton *SpeedButton1;  // its picker
    QComboBox *ComboBox1;       // "Tipo Pagamento": "01 DINHEIRO", ...
    QCheckBox *CheckBox2;       // "Visualizar o relatório"

    void Build() override;
};
