#pragma once
// ".: Cadastro Taxa Entrega :.": the delivery fee of each district (ENTREGA),
// listed by district. Moving in the list shows the district and its fee;
// "Confirmar / Salvar" gives the district of that name (by its ID) the fee
// typed, or adds it. The district shown is written only where its fee
// changed and only while it is still as read; a name the list did not hold
// is a new district, refused when another workstation added it meanwhile;
// either refusal shows the district as it is now. "Novo" over what was
// typed asks before dropping it; "Excluir" deletes the current row after a
// question.
#include "delivery/DeskRegister.h"
#include "shell/RowCheck.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class TFormTaxaEnt : public delivery::DeskRegisterWindow {
    Q_OBJECT
public:
    explicit TFormTaxaEnt(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;   // "| Cadastrar bairros / taxa entrega |"
    QLabel *Label3;         // "Selecione o bairro e tecle Enter"
    QLineEdit *Edit1;       // "Bairro" (20)
    QLineEdit *Edit2;       // "taxa"; "." typed becomes ","
    QPushButton *BitBtn2;   // "Confirmar / Salvar" (the frame's save button)

    void SpeedButton1Click();  // "Novo"
    void SpeedButton3Click();  // "Excluir"
    void BitBtn2Click();       // "Confirmar / Salvar"

protected:
    void ShowRow(int row) override;

private:
    // The list's row of the district named so (trimmed, in capitals); -1
    // when none.
    int ListRowNamed(const QString &name) const;
    int shownId_ = 0;          // the district shown (0: none)
    QString shownName_;        // its name as shown
    rowcheck::ReadRow shown_;  // its BAIRRO and TAXA as the list read them
};
