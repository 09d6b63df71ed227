#pragma once
// The fields the stock movement and the supplier invoice windows share and
// handle alike: the markup percent kept in the company row, the sale price
// worked out from the cost by it, and the supplier code with its name beside.
// Each call runs its look-up or write guarded: a failure is told and the
// window goes on.
#include "platform/Money.h"

#include <QEvent>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace catalog::entry {

// A money figure as these windows show it: "0.00".
QString MoneyText(Money m);

// A focus change of the user's: of `type` (FocusIn, FocusOut), not a message
// window taking the focus for a moment nor a popup opening.
bool UserFocus(const QEvent *event, QEvent::Type type);

// The company's markup, rounded to a whole percent, into `markup`.
void ShowMarkup(QWidget *window, QLineEdit *markup);
// The markup typed (not a number: 0) becomes the company's.
void SaveMarkup(QWidget *window, const QLineEdit *markup);

// With a markup above zero, the sale price worked out from the cost typed,
// shown in `price` and `bookValue`. A cost that is no number is refused.
void PriceFromCost(QWidget *window, const QLineEdit *markup, const QLineEdit *cost, QLineEdit *price,
                   QLineEdit *bookValue);

// The supplier the typed code names: its code into `code` and its name into
// `name`. An empty code is the house's own (0). A code naming nobody warns,
// clears the code and puts the cursor there.
void ShowSupplier(QWidget *window, const QString &typed, QLineEdit *code, QLabel *name);
// The supplier search over `window`; the supplier chosen is shown as above.
void FindSupplier(QWidget *window, QLineEdit *code, QLabel *name);

} // namespace catalog::entry
