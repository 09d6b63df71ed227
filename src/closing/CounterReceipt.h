#pragma once
// The counter sale's printed matter, composed from the committed sale: the
// receipt ("FECHAMENTO DA CONTA", a non-fiscal document) and the counter's
// kitchen tickets ("BALCAO - SENHA.:"), and their routing to the
// destinations of setup.INI (line 15 for the receipt; lines 13, 14, 18, 19
// for kitchen printers 1 to 4, printer 5 going to lines 13 and 14).
#include "closing/CounterSale.h"
#include "shell/TicketBuffer.h"

#include <QString>

class QWidget;

namespace closing {

// The receipt's lines, font size of fonte.INI line 0; footer lines 10 and 11
// and the feed of line 9 are read from setup.INI now.
void ComposeCounterReceipt(TicketBuffer &buffer, const CounterReceiptData &data);

// Composes and sends the receipt when setup.INI line 6 is exactly "S"
// (answers true without printing otherwise). False when it did not reach
// its destination; *error then names the destination and the reason.
bool PrintCounterReceipt(const CounterReceiptData &data, QWidget *parent = nullptr, QString *error = nullptr);

// The kitchen ticket of kitchen printer 1..5: the lines whose printer is p.
// An empty buffer when p has no lines.
void ComposeCounterKitchenTicket(TicketBuffer &buffer, const CounterKitchenData &data, int printer);

// The destinations a kitchen printer's ticket goes to: setup.INI line 13,
// 14, 18, 19 for printers 1..4; printer 5 line 13, then line 14.
QString CounterKitchenDestination(int printer, bool secondPass = false);

// Sends the kitchen tickets of every printer that has lines; one failure line
// per destination that did not take its ticket. A "Monitor Cozinha"
// destination prints nothing: its rows were written with the sale.
QStringList PrintCounterKitchenTickets(const CounterKitchenData &data, QWidget *parent = nullptr);

} // namespace closing
