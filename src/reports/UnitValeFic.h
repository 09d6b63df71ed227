#pragma once
// ".: Ficha de acompanhamento de débito :.": an employee's voucher statement
// from a start date, with the balance brought forward from before it, on the
// roll (the text preview) or on a Letter page. Both end on the same final
// balance: the balance brought forward plus the debits minus the credits.
#include "finance/EmployeeVouchers.h"
#include "reportkit/ReportFrame.h"

class QComboBox;
class QLineEdit;

class TFormValeFic : public reports::ReportFrame {
    Q_OBJECT
public:
    explicit TFormValeFic(QWidget *parent = nullptr);

    QComboBox *DBLookupComboBox1;   // "Selecione um Funcionario"
    QLineEdit *Edit1;               // "Saldo Devedor"
    DateField *DateTimePicker1;     // "Período a partir de "
    reports::OutputOption RadioGroup1;  // "Na fita cupom" / "No papel A4"

    int EmployeeCode() const;
    void ShowBalance();
    // Nothing happens without an employee.
    void Build() override;
};
