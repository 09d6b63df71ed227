#pragma once
// "Dados do Cliente": the delivery customer's name and address, confirmed or
// corrected when the desk opens an order for the phone, with an observation
// for this order (empty each time). "Confirme" writes the fields changed
// (texts in capitals, cut to what each column keeps) and the observation
// when one was typed, then closes; the close box writes nothing. A customer
// another workstation changed since the window showed it is not written
// over: the window says so and shows it as it is now, the observation typed
// kept; one deleted there is told and the window closes. A database failure
// is told and the window stays open.
#include "delivery/DeliveryStore.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TFormVerCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFormVerCliente(QWidget *parent = nullptr);

    // Fills the fields from the customer (the observation stays empty).
    void ShowCustomer(const delivery::Customer &customer);

    QFrame *Panel1;
    QLabel *Panel2;       // "CLIENTE DELIVERY"
    QLabel *Label2;       // the phone (the customer's code)
    QLineEdit *Edit29;    // "Nome"
    QLineEdit *Edit30;    // "Endereco"
    QLineEdit *Edit31;    // "Bairro"
    QLineEdit *Edit32;    // "Cidade"
    QLineEdit *Edit47;    // "Estado"
    QLineEdit *Edit1;     // "P. Referencia"
    QLineEdit *Edit2;     // "Observação"
    QPushButton *BitBtn1; // "Confirme"
    QToolButton *SpeedButton2;  // close box

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFrame *Panel3;
    delivery::Customer read_;  // the customer shown, as read (its phone is in Label2)
};
