#pragma once
// The order screen's commands that hand a tab to the closing windows or open
// the closing settings: F9 (pay the tab), "Reabrir Comanda", "Qtd Pessoas na
// mesa", "Consumo Minimo (ativar/valor)" and "Pre Conta de fechamento (S/N)".
// The screen's handlers call them with itself:
//
//     void TFormBalcao::BitBtn11Click() { closing::PayTabCommand(this); }
#include <QString>
#include <functional>

class TFormBalcao;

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
extern std::function<void(TFormBalcao *screen, const PaymentHandover &handover)> ShowPaymentWindow;

// F9 "Pagto Comanda": the cashier's right (" Função de Caixa/Fechar venda"),
// the charges window, the tab's existence, the pre-bill rule, then the
// payment window; afterwards the tab is reloaded and the map redrawn.
void PayTabCommand(TFormBalcao *screen);

// "Reabrir Comanda": option bit 128 of OptionMaskB waives the supervisor
// prompt; otherwise a master authoriser or rights bit 0x20000 is needed.
void ReopenTabCommand(TFormBalcao *screen);
// "Qtd Pessoas na mesa".
void PeoplePerTableCommand(TFormBalcao *screen);
// "Consumo Minimo (ativar/valor)": a master authoriser only.
void MinimumConsumptionCommand(TFormBalcao *screen);
// "Pre Conta de fechamento (S/N)": no prompt.
void PreBillSettingCommand(TFormBalcao *screen);

} // namespace closing
