#pragma once
// "Fechamento Movimento do Caixa": the closing report of one cash period at
// one workstation, summary or complete, sent where setup.INI line 15 says
// (or always to the preview with "Forçar Visualizar").
#include "reports/CashClosing.h"
#include "reportkit/ReportFrame.h"
#include "shell/TicketBuffer.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TFormFecha : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormFecha(QWidget *parent = nullptr);

    QLineEdit *Edit1;           // "Numero do caixa"
    QToolButton *SpeedButton1;  // its picker
    QLineEdit *Edit17;          // "Terminal"
    QGroupBox *RadioGroup2;     // "Tipo de Relatório"
    QRadioButton *Resumido;
    QRadioButton *Completo;
    QCheckBox *CheckBox1;       // "Forçar Visualizar"
    QCheckBox *CheckBox2;       // "Incluir Cod/Vlr Unitário (2 lin p/prod)"
    QCheckBox *CheckBox3;       // "Incaluir listagem Cancelamento"
    QLineEdit *Edit6;           // mode: anything but "S" or "N" keeps the open cash period

    // The inputs as the report reads them. The terminal falls back to this
    // workstation's number when the field holds no whole number (the field
    // is set to it); a cash period that is no whole number is refused with a
    // ConversionError.
    cashclosing::ClosingRequest Request();
    cashclosing::ClosingLayout Layout() const;

    void Build() override;

protected:
    void showEvent(QShowEvent *event) override;
};
