#pragma once
// The order screen's ribbon commands that work on their own rather than
// opening a window of another subsystem: the tablet refresh, the removal of
// tabs with malformed labels, the two text reports of the tabs ("Rel. Mesas
// Abertas" and "Mesas abertas e fechadas no caixa") and the on-screen
// keyboard. The application layer's command table calls them with the
// screen:
//
//     {"Comandas", "Vendas", "Atualiza Tablet", ..., [s] { orders::RefreshTablet(*s); }, ...}
//
// Database errors reach the caller (the ribbon's action wrapper reports
// them) unless a routine says otherwise.
#include "orders/OrderScreen.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace orders {

// The tablet refresh, showing the tab `label` whole: the tab field takes the
// label; tabs whose label is blank or "." go with their lines, complements
// and kitchen monitor rows (not those holding an advance payment; a failure
// here is ignored); the tab is reloaded (its header, lines, waiter, times
// and totals), the waiter field takes the tab's waiter (unless waiters type
// a password; empty when no tab has the label), the hidden customer fields
// take the tab's customer (its code and whole name; empty when no tab has
// the label), the focus goes to the tab field and the map is redrawn. The
// commands that change tabs name the tab the screen shows afterwards.
void RefreshTablet(OrderScreen &screen, const QString &label);
// "Atualiza Tablet": the refresh of the tab in the tab field (never of the
// row the shared header query happens to be on).
void RefreshTablet(OrderScreen &screen);

// The normal form of a stored tab label: accents and apostrophes cleaned,
// capitals, trimmed; a label shorter than six characters that reads as a
// whole number becomes six digits ("12" -> "000012").
QString NormalTabLabel(const QString &stored);

// Deletes every tab whose stored label differs from its normal form, with
// its lines, their complements and its kitchen monitor rows, each tab in
// one transaction. A tab holding an advance payment is kept (its money must
// not vanish). Answers how many tabs went.
int RemoveBrokenTabs();

// "Excluir mesas c/erros" after its guard: RemoveBrokenTabs, the message
// " Mesas Excluidas  ", then the tablet refresh.
void RemoveBrokenTabsCommand(OrderScreen &screen);

// The open tabs report: header, then "ABERTAS" with every open tab's lines
// summed by code and price. With withClosed, the lines sold in the cash
// period `cashNumber` come first under "FECHADAS" and a grand total ends it.
// cashCaption is the screen's cash period caption ("Caixa N. ...").
QStringList TabsReport(bool withClosed, int cashNumber, const QString &cashCaption);

// "Rel. Mesas Abertas": the report in the preview window.
void OpenTabsReportCommand(QWidget *parent, const QString &cashCaption);
// "Mesas abertas e fechadas no caixa": needs an open cash period (else
// "|         Caixa Fechado, Abrir primeiro o caixa      |", before any
// prompt), then a supervisor holding rights bit 16; the report in the
// preview window.
void CashTabsReportCommand(QWidget *parent, const QString &cashCaption);

} // namespace orders
