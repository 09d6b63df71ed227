#pragma once
// The order screen's commands that hand a tab to the closing windows or open
// the closing settings: F9 (pay the tab), "Reabrir Comanda", "Qtd Pessoas na
// mesa", "Consumo Minimo (ativar/valor)" and "Pre Conta de fechamento (S/N)".
// The application layer's command table hands them the screen:
//
//     parts.payTab = [](orders::OrderScreen &screen) { closing::PayTabCommand(screen); };
#include "orders/OrderScreen.h"

#include <QString>
#include <functional>

namespace closing {

// What F9 hands to the payment window, besides SelectedCode (the tab label,
// set before the window is created, which reads it while it is created).
struct PaymentHandover {
    QString customer;  // Edit2: the tab's CABMESA.CLIENTE
    QString caption;   // Label24: the label, " - " and the first 15 characters of the customer's name
    QString label;     // Edit27: the tab label
};

// The payment window ("Fechar Comanda"), shown modally by F9 once the tab has
// passed the pre-bill rule: ShowFecCom. Tests may put another in its place;
// left empty, F9 ends after the rule, refreshing the screen as after a
// cancelled payment.
extern std::function<void(orders::OrderScreen &screen, const PaymentHandover &handover)> ShowPaymentWindow;

// F9 "Pagto Comanda": the cashier's right (" Função de Caixa/Fechar venda"),
// the charges window, the tab's existence, the pre-bill rule, then the
// payment window; afterwards the tab is reloaded and the map redrawn.
void PayTabCommand(orders::OrderScreen &screen);

// "Reabrir Comanda": option bit 128 of OptionMaskB waives the supervisor
// prompt; otherwise a master authoriser or rights bit 0x20000 is needed.
void ReopenTabCommand(orders::OrderScreen &screen);
// "Qtd Pessoas na mesa".
void PeoplePerTableCommand(orders::OrderScreen &screen);
// "Consumo Minimo (ativar/valor)": a master authoriser only.
void MinimumConsumptionCommand(orders::OrderScreen &screen);
// "Pre Conta de fechamento (S/N)": no prompt.
void PreBillSettingCommand(orders::OrderScreen &screen);

} // namespace closing
