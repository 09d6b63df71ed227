#include "shell/Pickers.h"
#include "shell/Globals.h"

#include <utility>

namespace pick {
namespace {
Pickers &Installed() {
    static Pickers pickers;
    return pickers;
}
} // namespace

Pickers Install(Pickers pickers) { return std::exchange(Installed(), std::move(pickers)); }

void Customer(QWidget *parent) {
    if (Installed().customer)
        Installed().customer(parent);
}

void Product(QWidget *parent) {
    if (Installed().product)
        Installed().product(parent);
    // An empty list hands back "0", the code that opens the finder: that is
    // no choice, and written back into a code field it would open the
    // finder again as soon as the field is left.
    bool number = false;
    if (SelectedCode.trimmed().toLongLong(&number) == 0 && number)
        SelectedCode.clear();
}

void Supplier(QWidget *parent) {
    if (Installed().supplier)
        Installed().supplier(parent);
}

bool ProductFinderOpen() { return Installed().productOpen && Installed().productOpen(); }

} // namespace pick
