#pragma once
// Number fields typed the Brazilian way: a "." typed becomes ",", and the
// text is read with the workstation's separators.

#include "platform/Money.h"

class QLineEdit;

namespace fields {

// A typed figure ("." read as ","); false when it is no number.
bool ReadNumber(const QLineEdit *edit, double *value);

// A money field: blank or not a number counts as 0.
Money ReadMoney(const QLineEdit *edit);

// A "." typed in the field becomes ",".
void CommaTyping(QLineEdit *edit);

} // namespace fields
