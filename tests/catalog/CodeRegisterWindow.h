#pragma once
// A code-and-name register window (groups, complements, payment forms, cost
// centres) opened and shown active, with the controls its tests drive.
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <functional>
#include <memory>

struct CodeRegisterWindow {
    std::unique_ptr<QDialog> window;
    QLineEdit *code = nullptr;
    QLineEdit *name = nullptr;
    QAbstractButton *novo = nullptr;
    QAbstractButton *confirm = nullptr;
    QTableView *list = nullptr;
    // A change of another field than the name, as a user makes it (a choice
    // in a list, a button turned); null where the register has none.
    std::function<void()> otherField;
};

template <class W> CodeRegisterWindow OpenCodeRegister(std::function<void(W &)> otherField = {}) {
    auto w = std::make_unique<W>();
    CodeRegisterWindow o;
    o.code = w->Edit1;
    o.name = w->Edit2;
    o.novo = w->SpeedButton1;
    o.confirm = w->BitBtn1;
    o.list = w->DBGrid1;
    if (otherField)
        o.otherField = [otherField, window = w.get()] { otherField(*window); };
    o.window = std::move(w);
    EXPECT_TRUE(support::ShowActive(o.window.get()));
    return o;
}
