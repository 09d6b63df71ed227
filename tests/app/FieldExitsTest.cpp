// The exits of the fields that put a value they cannot hold back to their
// own (a tab label in its six digits, a kind, an S/N answer): each runs as
// the field is left for another control of its window, and not as another
// window takes the keyboard from it. The windows are opened as the Enter
// tables open them (EnterKeys.h). On an X server the windows and the keys go
// through the server and the window manager.
#include "EnterKeys.h"

#include "finance/ClientAccountReport.h"
#include "finance/ClientMovement.h"

#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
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
        EXPECT_TRUE(support::Answered([&] { return !field->hasFocus(); }, "Tab to leave the field"));
        EXPECT_EQ(field->text(), c.left);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        window->hide();
    }
}

// A value refused as its field is left by a click on a list of its window
// (the list itself, an editable list's arrow): the message shows once and,
// answered, the list does not pop up; the window has the keyboard again with
// the focus in the field, and Tab or the click again runs the check again.
// A code told unknown but taken (the customer statement's) lets the list pop
// up once the message is answered, and the window has the keyboard again as
// the list closes. On an X server the clicks, keys and windows go through
// the server and the window manager.
TEST_F(FieldExitsTest, AValueRefusedAsItsFieldIsLeftByAClickOnAListKeepsTheFieldAndTheKeyboard) {
    struct Case {
        const char *window;
        std::function<QWidget *()> make;  // empty: as the Enter tables open it
        const char *field;
        const char *typed;
        const char *list;
        bool arrow;  // clicked on its arrow
        const char *message;
        bool keeps;        // the check keeps the focus in the field
        const char *kept;  // what the field holds after it
    };
    const std::function<QWidget *()> statement = [] {
        auto *w = new TFormDeb;
        w->Edit1->setText(QStringLiteral("1"));
        return w;
    };
    const std::function<QWidget *()> asTables;
    const Case cases[] = {
        {"TFormDelivere", asTables, "Edit8", "10", "ComboBox1", false, " Valor inferior ao pedido   ", true, "10"},
        {"TFormDelivere", asTables, "Edit8", "1", "ComboBox3", false, " Valor inferior ao pedido   ", true, "1"},
        // The district's own exit (the amount set to the total) does not
        // run: the district was never entered.
        {"TFormDelivere", asTables, "Edit8", "10", "ComboBox2", true, " Valor inferior ao pedido   ", true, "10"},
        {"TFormCadDup", asTables, "Edit2", "99", "ComboBox2", false, "         Cliente não Cadastrado            ",
         true, "99"},
        {"TFormFicCli", [] { return new TFormFicCli; }, "Edit3", "99", "ComboBox1", false,
         "       Cliente não Localizado        ", true, "99"},
        {"TFormMovEst", asTables, "Edit1", "999", "ComboBox1", false, "        Produto Nao Localizado          ", true,
         "000999"},
        {"TFormDeb", statement, "Edit1", "99", "ComboBox1", false, "|      Não Localizado       |", false, "99"},
    };
    const std::vector<Family> families = AllFamilies();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.field + ", a click on " + c.list);
        std::function<QWidget *()> make = c.make;
        if (!make) {
            const Window *entry = Find(families, QLatin1String(c.window));
            ASSERT_NE(entry, nullptr);
            make = entry->make;
        }
        std::unique_ptr<QWidget> window(make());
        ASSERT_TRUE(support::ShowActive(window.get()));
        auto *field = window->findChild<QLineEdit *>(QLatin1String(c.field));
        auto *list = window->findChild<QComboBox *>(QLatin1String(c.list));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(field->isEnabled());
        const int chosen = list->currentIndex();
        support::MessageRecorder messages;
        support::Retype(field, QLatin1String(c.typed));
        ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        const auto leave = [&] {
            if (c.arrow)
                support::Click(list, QPoint(list->width() - 6, list->height() / 2));
            else
                support::Click(list);
        };
        const int rounds = c.keeps ? 2 : 1;
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE(round);
            leave();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            (void)support::Answered([&] { return int(messages.seen.size()) >= round; }, "the field's message");
            ASSERT_EQ(int(messages.seen.size()), round);
            if (c.keeps) {
                EXPECT_FALSE(support::EscapeFromPopup()) << "a list popped up after the refusal";
            } else {
                (void)support::Answered([] { return QApplication::activePopupWidget() != nullptr; },
                                        "the list to pop up once the message was answered");
                EXPECT_TRUE(support::EscapeFromPopup()) << "the list did not pop up as the code was taken";
            }
            ASSERT_TRUE(support::WaitGivenBack(window.get()));
            QApplication::processEvents();
            EXPECT_EQ(messages.texts(), QStringList(round, QString::fromUtf8(c.message)));
            EXPECT_EQ(list->currentIndex(), chosen);
            EXPECT_EQ(field->text(), c.kept);
            QWidget *focus = c.keeps ? static_cast<QWidget *>(field) : static_cast<QWidget *>(list);
            EXPECT_TRUE(focus->hasFocus()) << "the focus is not on " << focus->objectName().toStdString();
        }
        if (c.keeps) {
            // Tab runs the check again, and the field keeps the focus.
            support::PressKey(field, Qt::Key_Tab);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            (void)support::Answered([&] { return messages.seen.size() >= 3; }, "the field's message again");
            ASSERT_EQ(int(messages.seen.size()), 3);
            ASSERT_TRUE(support::WaitGivenBack(window.get()));
            QApplication::processEvents();
            EXPECT_TRUE(field->hasFocus());
        } else {
            // Tab moves on from the list.
            support::PressKey(list, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(support::Answered([&] { return !list->hasFocus(); }, "Tab to leave the list"));
        }
        window->hide();
    }
}

} // namespace
} // namespace enterkeys
