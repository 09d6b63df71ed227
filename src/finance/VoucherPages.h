#pragma once
// The page forms of the employee vouchers: the A4 receipt of one voucher
// ("R E C I B O") and the employee's statement on Letter paper, with the
// running balance on each row and the final balance as "Total".
#include "finance/EmployeeVouchers.h"
#include "reportkit/engine/Report.h"

namespace finance {

// The receipt: one row holding the voucher's texts.
report::Definition VoucherReceiptPage(const report::Company &company, const QString &city, const QString &state);
report::Rows VoucherReceiptPageRows(const Voucher &voucher, const QString &employee);

// The statement. `employee` reads code + " - " + name.
report::Definition StatementPage(const report::Company &company, const QString &employee,
                                 const Statement &statement);
// One row per listed voucher: DATA, HIST, DEBITO, CREDITO, and SALDO, the
// previous balance plus the debits minus the credits up to that row.
report::Rows StatementPageRows(const Statement &statement);

} // namespace finance
