#pragma once
// ".: Cadastro Taxa Entrega :.": the delivery fee of each district (ENTREGA),
// listed by district. Moving in the list shows the district and its fee;
// "Confirmar / Salvar" updates the district of that name (by its ID) or adds
// it; "Excluir" deletes the current row after a question.
#include "delivery/DeskRegister.h"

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
};
