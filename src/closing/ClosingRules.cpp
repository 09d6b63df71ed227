/*
 * Applies the closing rules to tab charges and payments, reading the settings files again on every
 * call instead of keeping them. The tab-label helpers only forward to the order module's code
 * rules.
 */
#include "closing/ClosingRules.h"

#include "orders/OrderTabs.h"
#include "orders/ProductSizes.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"

namespace closing {

QString ConsumacaoFile() { return consumacaoini::Path(); }
QString FechasimFile() { return fechasimini::Path(); }

Money MinimumConsumption() {
    double value = 0;
    if (!TryStrToFloat(settings::Line(ConsumacaoFile(), consumacaoini::MinimumConsumption), &value))
        return {};
    const Money minimum = Money::fromDouble(value);
    // A missing file or a non-numeric line gives no minimum, and so does an amount of zero or
    // below.
    return minimum.cents() > 0 ? minimum : Money();
}

Money RaiseToMinimum(Money subtotal, Money minimum) {
    // A subtotal of 30,00 against a minimum of 50,00 is charged 50,00; a subtotal of 60,00 stays
    // 60,00.
    return minimum.cents() > 0 && minimum > subtotal ? minimum : subtotal;
}

bool PreBillRequired() {
    const QString file = FechasimFile();
    if (!settings::Exists(file))
        return true;
    return settings::Line(file, fechasimini::SimpleClosing).trimmed() == QLatin1String("S");
}

bool MayPayTab(const QString &label, const QVariant &status, int optionMaskA) {
    if (label.trimmed() == QLatin1String("0"))
        return false;
    bool isNumber = false;
    // The status counts only when it converts to exactly 1; null or text gives false.
    const bool preBilled = !status.isNull() && status.toInt(&isNumber) == 1 && isNumber;
    // The option bit is checked only when the pre-bill is required and the tab was not pre-billed.
    return !PreBillRequired() || preBilled || HasRight(optionMaskA, kPayWithoutPreBill) == QLatin1String("S");
}

QString TabLabel(const QString &typed) { return orders::SixDigitCode(typed); }

bool IsPhoneLabel(const QString &label) { return orders::IsDeliveryLabel(label); }

} // namespace closing
