#pragma once
// The payment receipt "FECHAMENTO DA CONTA": the non-fiscal ticket of a paid
// tab. It is composed from the committed sale (PaidSale::receipt), so it is
// printed after the sale is recorded and can be printed again from the same
// data when the first attempt fails.
//
//     const QStringList lines = closing::ComposePaymentReceipt(sale.receipt, settings);
//     closing::PrintPaymentReceipt(sale.receipt, parent, &error);
//
// The text is 36 columns wide with rules of 37. Sent to paper (a port or a
// printer) it ends with the cash drawer pulse ESC "v" "d".
#include "closing/TabPayment.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;
class TicketBuffer;
struct StoredCommandTicket;

namespace closing {

// Settings and company values the receipt reads, gathered at print time.
struct ReceiptSettings {
    QString companyName, companyAddress, companyCity, companyState;
    int optionMaskA = 0;            // EMPRESA.SCC5 as loaded
    int optionMaskB = 0;            // EMPRESA.SCC4 as loaded
    QString serviceCaption;         // setup.INI line 0
    QString coverCaption;           // setup.INI line 22
    int feedLines = 7;              // setup.INI line 9
    QStringList closingMessage;     // MensagemCupom.INI lines 0..4 (empty when no file)
    bool hasClosingMessage = false; // MensagemCupom.INI exists
};

// Reads the settings files and the globals.
ReceiptSettings ReadReceiptSettings();

// Reads the product names of the item codes (PRODUTOS.NOME; "" when not
// found). Database errors reach the caller.
using ProductNames = QMap<QString, QString>;
ProductNames ReadProductNames(const SaleReceiptData &sale);

// The receipt's lines (no drawer pulse).
QStringList ComposePaymentReceipt(const SaleReceiptData &sale, const ReceiptSettings &settings,
                                  const ProductNames &names);

// Composes and sends the receipt when receipts are switched on (setup.INI
// line 6 "S") to setup.INI line 15 ("Informa porta": portas.INI line 1),
// followed by the drawer pulse on a port or printer. Answers false when it
// was not printed (no print settings, a destination it did not reach);
// *error then holds the message saying why, that the payment is stored and
// where printing is set (the caller offers to print again). With
// showMessage the message is also shown.
bool PrintPaymentReceipt(const SaleReceiptData &sale, QWidget *parent = nullptr, QString *error = nullptr,
                         bool showMessage = true);

// Sends a cash slip (an advance payment receipt, a withdrawal or top-up)
// where the payment receipt goes: setup.INI line 15 ("Informa porta":
// portas.INI line 1), with the pitch of setup.INI line 8 first on a printer.
// A slip not printed (no print settings, a destination it did not reach) is
// told to the user with `command`'s sentences and answers false.
bool RouteCashSlip(const TicketBuffer &buffer, const StoredCommandTicket &command, QWidget *parent);

} // namespace closing
