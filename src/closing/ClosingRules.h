#pragma once
// The closing rules of this workstation, kept in two line-indexed settings
// files of the rizav folder and read at the moment they are needed, so a
// change counts from the next pre-bill or payment on:
//
//   Consumacao.INI  line 0: the minimum consumption per tab, a number with
//                   the decimal comma, stored as typed; 0, a missing file or
//                   a line that is not a number means no minimum.
//   fechasim.INI    line 0: "S" (or no file at all) means a tab is paid only
//                   after its pre-bill was printed; anything else, a blank or
//                   a lower-case "s" included, means no such requirement.
//
// Also the label rule the closing windows share: a typed whole number is a
// table number, written with six digits.
#include "platform/Money.h"

#include <QString>
#include <QVariant>

namespace closing {

// The order screen's refusal when a tab must be pre-billed before payment.
inline const QString kPreBillFirst = QStringLiteral("   Fechar Primeiro a mesa....    ");
// Option bit of OptionMaskA (EMPRESA.SCC5): " Finalizar venda sem precisar
// imprimir conferência".
constexpr int kPayWithoutPreBill = 16;

QString ConsumacaoFile();
QString FechasimFile();

// Line 0 of Consumacao.INI as money; 0 when the file or the line is missing,
// is not a number, or is not above 0.
Money MinimumConsumption();
// The items subtotal a tab is charged: raised to the minimum when the minimum
// is above 0 and above the subtotal.
Money RaiseToMinimum(Money subtotal, Money minimum);

// True when fechasim.INI is missing or its line 0, trimmed, is "S".
bool PreBillRequired();
// The pre-bill rule of the payment: the tab may be paid when the pre-bill is
// not required, when its CABMESA.STATUS is 1, or when the option bit
// kPayWithoutPreBill is set in optionMaskA; never for the label "0".
bool MayPayTab(const QString &label, const QVariant &status, int optionMaskA);

// A typed tab label: a whole number within the 32-bit range written with six
// digits ("12" -> "000012"); any other text trimmed.
QString TabLabel(const QString &typed);
// True when the label reads as a whole number (32-bit) above 1,000,000: a
// delivery tab, keyed by the customer's phone.
bool IsPhoneLabel(const QString &label);

} // namespace closing
