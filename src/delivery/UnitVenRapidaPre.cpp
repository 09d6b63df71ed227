/*
 * Implements the delivery note on the shared payment screen, without the discount. Confirm
 * collects the fee, the change and the rows with an amount. Inside one guarded block it reads the
 * customer and the note items and saves the payment form and change. Only when all three steps
 * succeed is the note composed, sent to the desk printer and the window accepted.
 */
#include "delivery/UnitVenRapidaPre.h"

#include "delivery/QuickSaleReceipt.h"
#include "platform/FbClient.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

TFormVenRapidaPre::TFormVenRapidaPre(QWidget *parent)
    : TQuickPaymentScreen(parent, "FormVenRapidaPre", QStringLiteral("CUPOM PARA ENTREGA"), false) {}

void TFormVenRapidaPre::Confirm() {
    delivery::DeliveryNoteData d;
    d.company = delivery::CompanyHeader::FromGlobals();
    // An order id of 0 prints no order number.
    d.order = order_.id ? QString::number(order_.id) : QString();
    d.now = QDateTime::currentDateTime();
    d.fee = FeeAmount();
    d.change = Change();
    d.payments = PrintedRows();
    d.courier = order_.courierText;
    // The payment form the customer will use is the last row with an amount.
    const QString form = d.payments.isEmpty() ? QString() : delivery::FormNameOfLabel(d.payments.last().label);
    // Any failure in these database steps is reported; F3 is enabled again and nothing is printed.
    if (!msg::Guarded(this, [&] {
            fb::Attachment &att = Logon()->Connection();
            d.customer = delivery::ReadTicketCustomer(att, order_.phone);
            d.items = delivery::ReadNoteItems(att, order_.id);
            delivery::SaveDeliveryPayment(att, order_.phone, form, d.change);
        })) {
        BitBtn1->setEnabled(true);
        return;
    }
    // The composed note is kept so Note() can return it after the window closes.
    note_ = delivery::ComposeDeliveryNote(d);
    delivery::SendDeskTicket(note_, this);
    accept();
}
