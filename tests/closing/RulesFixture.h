#pragma once
// The order screen under test for the closing commands: a seeded restaurant,
// the screen shown as its opener shows it, and the globals it changes put
// back afterwards.
#include "closing/TabClosingCommands.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "support/SavedGlobals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/Settle.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rules {

// Answers the next supervisor prompt with the name and password.
inline std::shared_ptr<support::Expectation> AnswerPrompt(const QString &name, const QString &password) {
    return support::WhenShown<TFormAcessos>([=](TFormAcessos *a) {
        a->EditNome->setText(name);
        a->EditSenha->setText(password);
        a->SpeedButton1Click();
    });
}

// The program's globals, and the payment window's opener that tests replace.
class SavedGlobals {
public:
    SavedGlobals() : payment_(closing::ShowPaymentWindow) {}
    ~SavedGlobals() { closing::ShowPaymentWindow = payment_; }

private:
    support::SavedGlobals globals_;
    std::function<void(orders::OrderScreen &, const closing::PaymentHandover &)> payment_;
};

class ScreenTest : public ::testing::Test {
protected:
    // The screen, created once the database holds what the test needs.
    void Open() {
        form = std::make_unique<TFormBalcao>();
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        Settle();
        form->Timer1Timer();
        Settle();
    }
    void Settle() { support::Settle(form.get()); }
    QString Status(const QString &label) {
        return db.scalar("select status from cabmesa where mesa = ?", {label}).toString();
    }

    SavedGlobals globals;
    TestDatabase db;
    std::unique_ptr<TFormBalcao> form;
};

} // namespace rules
