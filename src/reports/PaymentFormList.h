#pragma once
// The payment form entries the payment reports offer: the form's code as two
// digits, a blank and its name, in code order.
#include <QStringList>

namespace payreports {
// Read in a read-only transaction; a database error is shown and gives none.
QStringList PaymentFormEntries();
// A cash period field's text as a whole number; a ConversionError with the
// message for the user when it is none.
int CashNumberOf(const QString &text);
} // namespace payreports
