#pragma once
// Production tickets of a delivery order ("F5-Imp Produção" on the desk):
// one ticket per kitchen printer code 1 to 5 that has items in the order,
// each listing those items with their observations and complements. Every
// ticket goes to the destination of setup.INI line 12 ("Visualizar",
// "Nao Imprimir", "Informa porta" = the device on setup.INI line 14, or a
// printer name). On a device each ticket is followed by a separate job that
// opens the cash drawer (ESC "v" 140).
//
// The order is marked as sent to production (DELIVERE.STATUS "PRUDUCAO")
// and committed before any ticket goes out, so a printer that fails never
// leaves the order unmarked. A ticket that fails names its printer and can
// be sent again; F5 may be pressed again at any time and prints all items
// again.
//
// The desk calls one routine:
//
//     const auto outcome = delivery::PrintProductionTickets(Label10->text(), Label3->text(), this);
//     SpeedButton13Click();   // the labels show the new status
#include <QDateTime>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace delivery {

// The status an order gets once its tickets were sent.
inline constexpr const char *kProductionStatus = "PRUDUCAO";

// One composed production ticket.
struct ProductionTicket {
    int printer = 0;      // kitchen printer code 1..5
    QStringList lines;    // the ticket's text lines, feed included
};

// The tickets of an order as they print at `now`: `order` is DELIVERE.ID as
// text (DELIITEM.PEDIDO), `phone` the order's FONE (the customer's CODIGO).
// Printer codes without items give no ticket; an empty order number gives
// none. Reads fonte.INI line 15 for the feed (5 by default). Database
// errors reach the caller as fb::Error.
QVector<ProductionTicket> ComposeProductionTickets(const QString &order, const QString &phone,
                                                   const QDateTime &now = QDateTime::currentDateTime());

// Marks the order of the phone as sent to production, in its own committed
// transaction. Database errors reach the caller as fb::Error.
void MarkSentToProduction(const QString &phone);

// One job of a delivery ticket to a device. A plain file (not a device)
// collects the jobs one after the other, as a spool does, so that nothing
// printed is lost. False, with a Portuguese reason in *error, when the job
// did not get there.
bool WriteTicketJob(const QString &device, const QByteArray &bytes, QString *error);

// Sends one ticket to the destination of setup.INI line 12 (read at the
// call). False, with a Portuguese reason naming the printer and the
// destination in *error, when it did not get there.
bool SendProductionTicket(const ProductionTicket &ticket, QString *error = nullptr, QWidget *parent = nullptr);

// What F5 did.
struct ProductionOutcome {
    bool marked = false;          // the order got its status
    QVector<int> sent;            // printer codes whose ticket got out
    QVector<int> failed;          // printer codes whose ticket did not
    QString error;                // a database error that stopped the action
};

// F5: composes the tickets, marks the order, then sends each ticket. A
// failed ticket asks "Imprimir novamente?" naming its printer and is sent
// again while the user says yes; otherwise it is shown in the preview so
// the kitchen can still read it. A database error is shown (nothing is
// printed when the order could not be marked). An empty order number does
// nothing.
ProductionOutcome PrintProductionTickets(const QString &order, const QString &phone, QWidget *parent = nullptr);

} // namespace delivery
