#pragma once
// The item-entry parts a window of any subsystem may use without the order
// screen's windows: the fraction choice (a pizza of two to four flavours) and
// the scale reading of a quantity field.
//
//     const orders::FractionChoice pizza = orders::ChooseFraction(this);
//     if (!pizza.code.trimmed().isEmpty()) ... pizza.code, pizza.name ...
//
//     orders::RequestWeight(this, Edit3);   // the focus enters the quantity
//     orders::ReleaseWeight(Edit3);         // the focus leaves it
#include <QString>

class QLineEdit;
class QWidget;

namespace orders {

// What the fraction dialog handed back: the fraction code ("/12/34/", or a
// plain code for one flavour) and the composed name; both empty when it was
// closed without a choice. SelectedCode and PickedItemText hold the same
// afterwards, as the dialog leaves them.
struct FractionChoice {
    QString code;
    QString name;
};
// Shows the fraction dialog modally over `parent`.
FractionChoice ChooseFraction(QWidget *parent);

// The quantity field asks the run's one scale for a weight: the field is set
// to "0" and the reading writes into it only. The scale window is made,
// owned by `owner`, when it does not exist yet. False when the scale could
// not be activated (the error was shown).
bool RequestWeight(QWidget *owner, QLineEdit *field);
// The field lets go of the scale (nothing when it was not the one reading).
void ReleaseWeight(QLineEdit *field);

} // namespace orders
