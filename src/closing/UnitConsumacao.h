#pragma once
// ":: Consumação Minima ::": the minimum consumption per tab of this
// workstation (line 0 of Consumacao.INI; 0 = none). The order screen opens it
// after a master user's authorisation:
//
//     TFormConsumacao form(this);
//     form.exec();
//
// Creating it shows the value stored ("0" when there is none or it is not a
// number). "&Confirmar" stores the value as typed ("0" when it is not a
// number) and closes; when the file cannot be written the window says why
// and stays open, the old file left whole.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormConsumacao : public QDialog {
    Q_OBJECT
public:
    explicit TFormConsumacao(QWidget *parent = nullptr);

    QFrame *Panel1;        // the frame
    QLabel *Panel2;        // title "Consumo Minimo"
    QFrame *Panel3;        // the body
    QLabel *Label1;        // "Informar Valor da Consumação Minima"
    QLabel *Label2;        // "Valor"
    QLineEdit *Edit1;      // the value, decimal comma
    QLabel *Label3;        // "Deixe o valor 0 (zero) para não cobrar consumação"
    QPushButton *BitBtn1;  // "&Confirmar"

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
