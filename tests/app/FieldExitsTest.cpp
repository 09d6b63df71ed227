// The exits of the fields that put a value they cannot hold back to their
// own (a tab label in its six digits, a kind, an S/N answer): each runs as
// the field is left for another control of its window, and not as another
// window takes the keyboard from it. The windows are opened as the Enter
// tables open them (EnterKeys.h). On an X server the windows and the keys go
// through the server and the window manager.
#include "EnterKeys.h"

#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace enterkeys {
namespace {

// The window of the Enter tables with that class (its first entry).
const Window *Find(const std::vector<Family> &families, const QString &name) {
    for (const Family &family : families)
        for (const Window &w : family)
            if (w.name == name)
                return &w;
    return nullptr;
}

class FieldExitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::OrderSeed::RestaurantWithTabs(db);
        db.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    }
    support::SavedGlobals globals;
    TestDatabase db;
};

TEST_F(FieldExitsTest, AFieldsExitRunsOnTabAndNotAsAnotherWindowTakesTheKeyboard) {
    struct Case {
        const char *window;
        const char *field;
        const char *held;  // put in the field before it is left
        const char *left;  // what its exit leaves there
    };
    const Case cases[] = {
        {"TFormSangria", "Edit2", "5", "1"},          {"TFormExcCom", "Edit2", "5", "000005"},
        {"TFormReserva", "Edit1", "5", "000005"},     {"TFormFecSimples", "Edit2", "5", "000005"},
        {"TFormFecSimples", "Edit1", "x", "1"},       {"TFormFecSimples", "Edit22", "x", "0"},
        {"TFormLimpa", "Edit2", "X", "N"},            {"TFormSetCom", "Edit1", "x", "0"},
        {"TFormSetCom", "Edit3", "X", "S"},           {"TFormSetCom", "Edit18", "X", "N"},
    };
    const std::vector<Family> families = AllFamilies();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.field);
        const Window *entry = Find(families, QLatin1String(c.window));
        ASSERT_NE(entry, nullptr);
        std::unique_ptr<QWidget> window(entry->make());
        ASSERT_TRUE(support::ShowActive(window.get()));
        auto *field = window->findChild<QLineEdit *>(QLatin1String(c.field));
        ASSERT_NE(field, nullptr);
        support::MessageRecorder messages;
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        field->setText(QLatin1String(c.held));

        {
            QWidget other;
            other.resize(200, 100);
            ASSERT_TRUE(support::ShowActive(&other));
            other.close();
        }
        window->activateWindow();
        ASSERT_TRUE(support::WaitActive(window.get()));
        QApplication::processEvents();
        EXPECT_EQ(field->text(), c.held) << "the exit ran as another window took the keyboard";
        EXPECT_TRUE(field->hasFocus());

        support::PressKey(field, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(field->text(), c.left);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        window->hide();
    }
}

} // namespace
} // namespace enterkeys
