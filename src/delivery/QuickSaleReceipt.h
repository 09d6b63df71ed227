#pragma once
// The two tickets of the quick-sale screen: the receipt of an invoiced quick
// sale (39 columns) and the delivery note the courier takes with the order
// (37 columns). Each is composed from plain values into text lines, then
// sent to the destination of setup.INI line 12 as the desk's other tickets
// are ("Visualizar", "Nao Imprimir", "Informa porta" = the device of line 14
// followed by a separate drawer job ESC "v" 140, or a printer with the pitch
// byte of line 8). A destination that fails shows " Impressora nao
// localizada  " and the preview, so the text is never lost.
#include "platform/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace fb {
class Attachment;
}

namespace delivery {

struct QuickSaleLine;

// The company header (the shared globals read at login).
struct CompanyHeader {
    QString name, address, city, state, cnpj;
    static CompanyHeader FromGlobals();
};

// The customer of a desk order as the tickets print it: the customer of the
// order's phone (PhoneCustomer, DeliveryStore.h), the one the desk showed;
// empty values when there is none.
struct TicketCustomer {
    qint64 codigo = 0;
    QString nome, endereco, cendereco, cidade, estado, fone, fax, ref, obs;
};
TicketCustomer ReadTicketCustomer(fb::Attachment &att, const QString &phone);

// One payment row printed: its label as shown and the amount typed.
struct PrintedPayment {
    QString label;
    Money amount;
};

struct QuickReceiptData {
    CompanyHeader company;
    TicketCustomer customer;
    int terminal = 1;
    int cash = 0;
    int number = 0;
    QDateTime now;
    QString observation;                // the complementary message line
    QVector<QuickSaleLine> lines;       // the fee line is passed over
    Money discount, fee, change;
    QVector<PrintedPayment> payments;   // rows with an amount, in row order
    bool receivable = false;            // a signature line for the customer
    QString operatorName;
};
QStringList ComposeQuickSaleReceipt(const QuickReceiptData &d);

struct NoteItem {
    QString codigo, nome, obs;
    double quant = 0.0;
    Money valor;
    QStringList complements;
};
// The order's items as the desk lists them, with their complements.
QVector<NoteItem> ReadNoteItems(fb::Attachment &att, int orderId);

struct DeliveryNoteData {
    CompanyHeader company;
    QString order;                      // the order number
    TicketCustomer customer;
    QDateTime now;
    QVector<NoteItem> items;
    Money fee, change;
    QVector<PrintedPayment> payments;
    QString courier;
};
QStringList ComposeDeliveryNote(const DeliveryNoteData &d);

// The payment form's name in a row label ("   01S - DINHEIRO" -> "DINHEIRO").
QString FormNameOfLabel(const QString &label);

// Sends a ticket of the desk. False when it did not reach its destination
// (the message and the preview have been shown).
bool SendDeskTicket(const QStringList &lines, QWidget *parent = nullptr);

} // namespace delivery
