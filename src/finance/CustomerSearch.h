#pragma once
// The customer code of the current-account report windows: the code field,
// the search button beside it and the customer's name after the button.
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace finance {

struct CustomerSearch {
    QToolButton *button;  // the search
    QLabel *name;         // the customer's name
};

// The search button and the name label after the code field `code` of
// `panel` (the name label showing `caption` until a customer is found).
CustomerSearch AddCustomerSearch(QWidget *panel, QLineEdit *code, const char *buttonName, const char *labelName,
                                 const QString &caption = {});

// Shows in `name` the name of the customer whose code `code` holds and
// answers true. When no customer has it, warns `notFound`, puts the cursor
// in `focusWhenMissing` (when given) and answers false; a database failure
// is told and answers false.
bool ShowAccountCustomer(QWidget *window, const QLineEdit *code, QLabel *name, const QString &notFound,
                         QWidget *focusWhenMissing = nullptr);

// Opens the customer search; the code chosen goes to `code` and `picked`
// runs with it. Nothing when the search is left without a customer.
void PickAccountCustomer(QWidget *window, QLineEdit *code, const std::function<void(int)> &picked = {});

} // namespace finance
