#pragma once
// ".: Cadastro do Cliente :.": the current customer's name and address,
// read-only, from the current row of the data module's Clientes query when
// the window is made. "&Retornar" closes it.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

class TFormVerEndCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerEndCliente(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *Panel2;
    QLabel *Label7;   // NOME
    QLabel *Label8;   // ENDERECO
    QLabel *Label9;   // CIDADE
    QLabel *Label10;  // ESTADO
    QLabel *Label11;  // FAX, shown as the phone
    QLabel *Label12;  // REF
    QPushButton *BitBtn1;  // "&Retornar"

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFrame *Panel3;
};
