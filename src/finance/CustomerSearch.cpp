/*
 * Places a search button and a name label beside a customer code field, shows the name of the
 * customer whose code the field holds, and fills the field from the customer search. Each code
 * text goes through AccountCodeOf, so a text that is no number reads as 0, which finds no customer
 * and runs no query.
 */
#include "finance/CustomerSearch.h"

#include "finance/CustomerAccount.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/UnitLogon.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace finance {

CustomerSearch AddCustomerSearch(QWidget *panel, QLineEdit *code, const char *buttonName, const char *labelName,
                                 const QString &caption) {
    CustomerSearch s;
    // The button starts 4 pixels right of the code field and is 28 wide, at the field's height; a
    // field at x 100 and 60 wide puts it at x 164.
    s.button = Child<QToolButton>(panel, buttonName, QRect(code->x() + code->width() + 4, code->y(), 28, code->height()));
    s.button->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    // The label starts 34 past the button's x, 6 pixels after its 28 width, and its width is the
    // panel width minus the button's x minus 46.
    s.name = MakeLabel(panel, labelName, caption,
                       QRect(s.button->x() + 34, code->y(), panel->width() - s.button->x() - 46, code->height()));
    return s;
}

bool ShowAccountCustomer(QWidget *window, const QLineEdit *code, QLabel *name, const QString &notFound,
                         QWidget *focusWhenMissing) {
    const int number = AccountCodeOf(code->text());
    std::optional<AccountCustomer> found;
    // Guarded answers false after telling a database failure. Code 0 skips the lookup and leaves
    // found empty, so it is warned as not found.
    if (!msg::Guarded(window, [&] {
            if (number != 0)
                found = FindAccountCustomer(Logon()->Connection(), number);
        }))
        return false;
    if (found) {
        name->setText(found->name);
        return true;
    }
    msg::Warn(notFound);
    if (focusWhenMissing)
        focusWhenMissing->setFocus();
    return false;
}

void PickAccountCustomer(QWidget *window, QLineEdit *code, const std::function<void(int)> &picked) {
    // Cleared first so a search left without a choice leaves no code from an earlier pick;
    // AccountCodeOf then gives 0 and nothing changes.
    SelectedCode.clear();
    pick::Customer(window);
    const int number = AccountCodeOf(SelectedCode);
    if (number == 0)
        return;
    code->setText(QString::number(number));
    if (picked)
        picked(number);
}

} // namespace finance
