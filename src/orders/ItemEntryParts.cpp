/*
 * Wraps the fraction dialog and the scale window in free functions; the dialog's choice comes back
 * through two shared globals that it fills.
 */
#include "orders/ItemEntryParts.h"

#include "orders/Fracao.h"
#include "orders/SetupBalanca.h"
#include "shell/Globals.h"

namespace orders {

FractionChoice ChooseFraction(QWidget *parent) {
    // Cleared first, so a dialog closed without a choice cannot hand back an earlier pick.
    SelectedCode.clear();
    PickedItemText.clear();
    {
        TFormFracao dialog(parent);
        dialog.exec();
    }
    return {SelectedCode, PickedItemText};
}

bool RequestWeight(QWidget *owner, QLineEdit *field) { return EnsureScaleWindow(owner)->RequestWeight(field); }

void ReleaseWeight(QLineEdit *field) {
    // No scale window yet means no field is reading, so none is created here.
    if (FormSetupBal)
        FormSetupBal->ReleaseWeight(field);
}

} // namespace orders
