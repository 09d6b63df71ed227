#include "shell/Pickers.h"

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
}

bool ProductFinderOpen() { return Installed().productOpen && Installed().productOpen(); }

} // namespace pick
