#pragma once
// "CUPOM PARA ENTREGA": the delivery note of a desk order (F6 on the delivery
// desk). The payment screen of the quick sale without the discount: the
// operator says how the customer will pay and with how much; F3 records the
// payment form (the last row used) and the change on the order, then prints
// the note for the courier: company, order number, customer with address
// and notes, the items with their observations and complements, the total,
// the fee, the payments, the change and the courier. No sale is written;
// the order stays on the desk for invoicing.
//
//     TFormVenRapidaPre w(this);
//     w.SetOrder(order);          // the order's number and courier included
//     w.exec();
#include "delivery/UnitVenRapida.h"

class TFormVenRapidaPre : public TQuickPaymentScreen {
    Q_OBJECT
public:
    explicit TFormVenRapidaPre(QWidget *parent = nullptr);
    // The note as composed by the last F3.
    const QStringList &Note() const { return note_; }

protected:
    void Confirm() override;

private:
    QStringList note_;
};
