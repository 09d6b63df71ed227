#pragma once
// The search windows one subsystem opens for another: the customer search
// (catalog) for the payment and loyalty windows and the finance's account
// windows and reports, the product finder (catalog) for the item entry and
// the pizza fractions, the supplier search (catalog) for the payables. The application layer installs
// the windows; a caller opens them by purpose and reads the choice from
// SelectedCode (empty when nothing was chosen).
#include <functional>

class QWidget;

namespace pick {

struct Pickers {
    std::function<void(QWidget *parent)> customer;  // the customer search, modal
    std::function<void(QWidget *parent)> product;   // the product finder, modal
    std::function<bool()> productOpen;              // the product finder is showing
    std::function<void(QWidget *parent)> supplier;  // the supplier search, modal
};

// Answers the windows installed before, so that whoever swaps them for a
// while can put them back.
Pickers Install(Pickers pickers);

// Each does nothing (and answers false) when no window was installed.
void Customer(QWidget *parent);
void Product(QWidget *parent);
void Supplier(QWidget *parent);
bool ProductFinderOpen();

} // namespace pick
