// The finance windows reach the catalog's customer and supplier searches
// only through the pickers the application layer installs: the search opens
// over the window, and the chosen code lands in the window's field.
#include "finance/ClientAccountReport.h"
#include "finance/ClientMovement.h"
#include "finance/ReceivablesReports.h"
#include "finance/UnitCadDupX.h"
#include "shell/Globals.h"
#include "shell/Pickers.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that each of four finance windows, when its search button is clicked, calls the installed
// customer or supplier picker with the window as parent, and that the code the picker leaves in
// SelectedCode appears in the window's field. Stub pickers are installed for the length of the
// test, and a local guard puts back whatever pick::Install returned, even when an assertion ends
// the test early.
TEST(FinanceSearchPickers, EachSearchButtonOpensItsPickerAndTakesTheChosenCode) {
    TestDatabase db;
    support::SavedGlobals globals;
    // Customer 41 matches the code the customer stub returns; no supplier row is inserted for code
    // 7.
    db.exec("insert into clientes (codigo, nome) values (41, 'ANA LIMA')");

    QString opened;
    QWidget *openedOver = nullptr;
    // Each stub records which picker ran and over which widget, then sets SelectedCode as a real
    // choice would.
    const auto picker = [&](const char *which, const char *code) {
        return [&opened, &openedOver, which, code](QWidget *parent) {
            opened = QLatin1String(which);
            openedOver = parent;
            SelectedCode = QLatin1String(code);
        };
    };
    pick::Pickers stubs;
    stubs.customer = picker("customer", "41");
    stubs.supplier = picker("supplier", "7");
    struct Restore {
        pick::Pickers installed;
        ~Restore() { pick::Install(installed); }
    } restore{pick::Install(stubs)};

    struct Case {
        const char *window;
        std::function<QWidget *()> make;
        const char *button, *field, *picker, *code;
    };
    const Case cases[] = {
        {"TFormFicCli", [] { return new TFormFicCli; }, "SpeedButton1", "Edit3", "customer", "41"},
        {"TFormDeb", [] { return new TFormDeb; }, "SpeedButton2", "Edit1", "customer", "41"},
        {"TFormRelEmi", [] { return new TFormRelEmi; }, "SpeedButton2", "Edit1", "customer", "41"},
        {"TFormCadDupX", [] { return new TFormCadDupX; }, "SpeedButton2", "Edit2", "supplier", "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window(c.make());
        auto *button = window->findChild<QToolButton *>(QLatin1String(c.button));
        auto *field = window->findChild<QLineEdit *>(QLatin1String(c.field));
        ASSERT_TRUE(button && field);
        // Reset before every click so a record left by the previous window cannot pass.
        opened.clear();
        openedOver = nullptr;
        button->click();
        EXPECT_EQ(opened, QLatin1String(c.picker));
        // The picker must open over the window itself, not a child widget or null.
        EXPECT_EQ(openedOver, window.get());
        EXPECT_EQ(field->text(), QLatin1String(c.code));
    }
}

} // namespace
