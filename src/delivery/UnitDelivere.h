#pragma once
// "Deliverey": the delivery details of a tab being pre-billed as a delivery.
// The pre-bill fills Edit7 (the tab label), Label3 (a customer caption),
// Label5 and Edit8 (the items total, "12,50"), shows the window modally and
// then reads Edit2..Edit6 (observation lines), Label8 (the control number),
// DeliveryWhenText (the courier entry chosen, empty unless confirmed) and
// Details (what was confirmed).
//
// The window writes nothing but the customer: it is part of the pre-bill's
// one command. "Clientes" writes the customer picked as the tab's at once
// (delivery::RecordTabCustomer), whatever follows; the caption keeps the
// customer shown before. "&Confirmar" checks the details
// (delivery::CheckTabDelivery) and fills Details: the courier, the district
// and its fee, the payment form, the amount, the time, the caption and the
// observation. The pre-bill writes them in its own transaction
// (delivery::RecordTabDelivery) and, once committed, keeps the fee in
// Entregador.INI and the control number in contdeli.INI. An amount below
// the items total is refused there as the amount field refuses it (its
// message, the focus back in it), whatever road reached the button; an
// amount above the largest the program takes is told so, alike. Closing
// the window otherwise confirms nothing and issues no control number; a
// customer chosen with "Clientes" is the tab's customer all the same (its
// ticket carries that customer).
#include "delivery/TabDelivery.h"
#include "platform/Money.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TFormDelivere : public QDialog {
    Q_OBJECT
public:
    explicit TFormDelivere(QWidget *parent = nullptr);

    QLabel *Panel1;          // header "Informações Delivery"
    QComboBox *ComboBox1;    // "Selecione o entregador"
    QComboBox *ComboBox2;    // "Tipo Entrega/Bairro"
    QComboBox *ComboBox3;    // "Forma Pagto"
    QLineEdit *Edit1;        // hidden: fee of the chosen district
    QLabel *Label3;          // customer caption
    QLabel *Label5;          // items total
    QLabel *Label8;          // control number
    QLabel *Label10;         // "Troco"
    QLabel *Label12;         // "Trotal com entrega"
    QLineEdit *Edit8;        // amount the customer pays with
    QLineEdit *MaskEdit2;    // "Hora para Entrega", hh:mm
    QLineEdit *Edit2;        // observation lines, upper case
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;        // hidden, always empty
    QLineEdit *Edit6;        // hidden, always empty
    QLineEdit *Edit7;        // hidden: the tab label
    QToolButton *SpeedButton4;  // "Clientes"
    QPushButton *BitBtn1;    // "&Confirmar"
    // The courier entry chosen, set on a successful Confirm.
    QString DeliveryWhenText;
    // What a successful Confirm took, for the pre-bill to write.
    delivery::TabDeliveryInput Details;

    void FormCreate();
    void FormShow();
    void ComboBox2Exit();
    // Answers false (and keeps the focus) for an amount below the items
    // total, or above the largest the program takes.
    bool Edit8Exit();
    void SpeedButton4Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Tells an amount above the largest the program takes (naming the
    // field and that largest), the focus put back in it, and answers true;
    // the text is kept.
    bool AmountTooLarge();
    Money ItemsTotal() const;
    void TakeFee();
    bool shown_ = false;
};

namespace delivery {

// What the window leaves for the delivery pre-bill.
struct TabDeliveryDetails {
    bool confirmed = false;
    QString courierText;      // "00003 - JOAO"; empty when not confirmed
    QString controlNumber;    // Label8
    QStringList observations; // Edit2..Edit6
    TabDeliveryInput input;   // what was confirmed, for RecordTabDelivery
    QString feeText;          // the fee as the window keeps it, for Entregador.INI
};

// Shows the window for the tab `label` with its items total and the
// caption the pre-bill shows, and answers what it left.
TabDeliveryDetails AskTabDeliveryDetails(QWidget *parent, const QString &label, const QString &caption,
                                         Money itemsTotal);

} // namespace delivery
