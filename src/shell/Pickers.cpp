#include "shell/Pickers.h"

namespace pick {
namespace {
Pickers &Installed() {
    static Pickers pickers;
    return pickers;
}
} // namespace

void Install(Pickers pickers) { Installed() = std::move(pickers); }

void Customer(QWidget *parent) {
    if (Installed().customer)
        Installed().customer(parent);
}

void Product(QWidget *parent) {
    if (Installed().product)
        Installed().product(parent);
}

bool ProductFinderOpen() { return Installed().productOpen && Installed().productOpen(); }

} // namespace pick
