#pragma once
// The couriers register ".:  Cadastro de Entregador  :.": the DELICAD rows,
// listed by code. Moving in the list shows the courier in the six fields;
// "&Novo" proposes the next code; "Confirmar / Salvar" writes the fields
// changed of the courier shown (refused, and the courier shown as it is
// now, when another workstation changed it meanwhile) or adds a new one
// whose code is its ID (so the desk, the tab delivery details and the
// reports all name the same courier), never at another's code: a proposed
// code taken meanwhile moves to the next free one, and the window says so;
// "&Excluir" deletes the courier of the current row after a question.
#include "delivery/DeliveryStore.h"
#include "delivery/DeskRegister.h"

class QLabel;
class QLineEdit;

class TFormEntregador : public delivery::DeskRegisterWindow {
    Q_OBJECT
public:
    explicit TFormEntregador(QWidget *parent = nullptr);

    QLineEdit *Edit1;  // "Codigo", six digits
    QLineEdit *Edit2;  // "Entregador"
    QLineEdit *Edit3;  // "Endereço"
    QLineEdit *Edit4;  // "Cidade"
    QLineEdit *Edit5;  // "Estado"
    QLineEdit *Edit6;  // "Fone"
    QPushButton *SpeedButton8;  // "Confirmar / Salvar" (the frame's save button)

    void SpeedButton1Click();  // "&Novo"
    void SpeedButton3Click();  // "&Excluir"
    void SpeedButton8Click();  // "Confirmar / Salvar"

protected:
    void ShowRow(int row) override;

private:
    // A name, address, city, state or phone that differs from the courier
    // shown (from empty ones when none is).
    bool HasTypedText() const;
    delivery::Courier shown_;   // the courier shown as read (id 0: none)
    qint64 shownCode_ = 0;
    qint64 proposedCode_ = 0;   // the code "&Novo" proposed (0: none)
};
