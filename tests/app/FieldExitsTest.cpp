// The exits of the fields that put a value they cannot hold back to their
// own (a tab label in its six digits, a kind, an S/N answer): each runs as
// the field is left for another control of its window, and not as another
// window takes the keyboard from it. The windows are opened as the Enter
// tables open them (EnterKeys.h). On an X server the windows and the keys go
// through the server and the window manager.
#include "EnterKeys.h"

#include "catalog/UnitVendedor.h"
#include "finance/ClientAccountReport.h"
#include "finance/ClientMovement.h"
#include "finance/ReceivablesReports.h"
#include "reports/UnitFicMov2.h"

#include "reportkit/engine/TFormPreview.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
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
// A code told unknown that keeps no field (the customer statement's) is left
// for the list, but the message ends the click: the list does not pop up,
// and the window has the keyboard again with the focus on the list. On an X
// server the clicks, keys and windows go through the server and the window
// manager.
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
            EXPECT_FALSE(support::EscapeFromPopup()) << "a list popped up past the message";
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


// The windows whose field's check tells a value it cannot take as the field
// is left, with another field of theirs, a list of choices and a button
// with an Alt shortcut beside it.
struct Checked {
    const char *window;
    std::function<QWidget *()> make;  // empty: as the Enter tables open it
    const char *field;
    const char *typed;    // told as the field is left
    const char *message;
    bool keeps;           // the check keeps the focus in the field
    const char *kept;     // what the field holds after it
    const char *other;    // another field, clicked with the right button
    const char *list;     // a list of choices, the wheel turned over it
    const char *button;   // a button with an Alt shortcut
    Qt::Key letter;       // its shortcut's letter
    bool previews;        // pressed, it shows the report's preview
    const char *taken;    // a value the check takes
    std::function<bool(QWidget *)> took;  // what shows the check took it
};

std::vector<Checked> CheckedWindows() {
    const auto statement = [] {
        auto *w = new TFormDeb;
        w->Edit1->setText(QStringLiteral("1"));
        return w;
    };
    const auto text = [](const char *name, const char *expected) {
        return [name, expected](QWidget *w) {
            if (auto *label = w->findChild<QLabel *>(QLatin1String(name)))
                return label->text().contains(QLatin1String(expected));
            auto *edit = w->findChild<QLineEdit *>(QLatin1String(name));
            return edit && edit->text() == QLatin1String(expected);
        };
    };
    return {
        {"TFormDelivere", {}, "Edit8", "10", " Valor inferior ao pedido   ", true, "10", "Edit2", "ComboBox2",
         "BitBtn1", Qt::Key_C, false, "99", [](QWidget *w) {
             // The change to give back, worked out from the amount taken.
             auto *change = w->findChild<QLabel *>(QStringLiteral("Label10"));
             return change && change->text() != QLatin1String("0,00");
         }},
        {"TFormCadDup", {}, "Edit2", "99", "         Cliente não Cadastrado            ", true, "99", "Edit3",
         "ComboBox2", "BitBtn3", Qt::Key_F, false, "1", text("Label3", "CONSUMIDOR")},
        {"TFormFicCli", [] { return new TFormFicCli; }, "Edit3", "99", "       Cliente não Localizado        ", true,
         "99", "Edit1", "ComboBox1", "BitBtn2", Qt::Key_I, true, "1", text("Label1", "CONSUMIDOR")},
        {"TFormMovEst", {}, "Edit1", "999", "        Produto Nao Localizado          ", true, "000999", "Edit2",
         "ComboBox1", "BitBtn1", Qt::Key_C, false, "1", text("Edit1", "000001")},
        // Its code told unknown keeps no field: the field is left, and the
        // message ends the click or the shortcut that left it.
        {"TFormDeb", statement, "Edit1", "99", "|      Não Localizado       |", false, "99", "MaskEdit1", "ComboBox1",
         "BitBtn2", Qt::Key_I, true, "1", text("Label2", "CONSUMIDOR")},
    };
}

// The window made by `make`, or as the Enter tables open it (its first
// entry), shown and given the keyboard.
std::unique_ptr<QWidget> Open(const char *name, std::function<QWidget *()> make) {
    if (!make) {
        const std::vector<Family> families = AllFamilies();
        const Window *entry = Find(families, QLatin1String(name));
        if (!entry) {
            ADD_FAILURE() << "no " << name << " in the Enter tables";
            return nullptr;
        }
        make = entry->make;
    }
    std::unique_ptr<QWidget> window(make());
    if (!support::ShowActive(window.get()))
        return nullptr;
    return window;
}

std::unique_ptr<QWidget> Open(const Checked &c) { return Open(c.window, c.make); }

// A value refused as its field is left by a right click on another field of
// its window, or by the wheel turned over a list of choices: the message
// shows once and, answered, no menu opens and the list does not step; the
// window has the keyboard again with the focus in the field. A code told
// unknown that keeps no field (the customer statement's) is left for the
// control clicked or turned, and the message ends the click or the wheel's
// turn there: no menu opens, the list does not step. On an X server the
// clicks, the wheel, keys and windows go through the server and the window
// manager.
TEST_F(FieldExitsTest, AValueRefusedAsItsFieldIsLeftByARightClickOrTheWheelKeepsTheField) {
    for (const Checked &c : CheckedWindows()) {
        for (const bool wheel : {false, true}) {
            SCOPED_TRACE(std::string(c.window) + " " + c.field +
                         (wheel ? std::string(", the wheel over ") + c.list
                                : std::string(", a right click on ") + c.other));
            std::unique_ptr<QWidget> window = Open(c);
            ASSERT_TRUE(window);
            auto *field = window->findChild<QLineEdit *>(QLatin1String(c.field));
            auto *other = window->findChild<QLineEdit *>(QLatin1String(c.other));
            auto *list = window->findChild<QComboBox *>(QLatin1String(c.list));
            ASSERT_NE(field, nullptr);
            ASSERT_NE(other, nullptr);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(field->isEnabled());
            ASSERT_TRUE(other->isEnabled());
            ASSERT_GE(list->count(), 2) << "a list the wheel cannot step";
            if (wheel && list->currentIndex() == list->count() - 1)
                list->setCurrentIndex(0);
            const int chosen = list->currentIndex();
            support::MessageRecorder messages;
            support::Retype(field, QLatin1String(c.typed));
            ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            if (wheel)
                support::WheelDown(list);
            else
                support::ClickWith(Qt::RightButton, other);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            ASSERT_EQ(messages.texts(), QStringList(QString::fromUtf8(c.message)));
            EXPECT_FALSE(support::EscapeFromPopup()) << "a list or menu popped up past the message";
            ASSERT_TRUE(support::WaitGivenBack(window.get()));
            QApplication::processEvents();
            EXPECT_EQ(field->text(), c.kept);
            EXPECT_EQ(list->currentIndex(), chosen) << "the list stepped past the message";
            if (c.keeps) {
                EXPECT_TRUE(field->hasFocus());
            } else if (wheel) {
                EXPECT_TRUE(list->hasFocus());
            } else {
                EXPECT_TRUE(other->hasFocus());
            }
            EXPECT_EQ(messages.texts().size(), 1);
            window->hide();
        }
    }
}

// A button's Alt shortcut leaves the field as a click on the button does:
// the field's check runs first; a value refused is told once, the button is
// not pressed (no preview, nothing written) and the window has the keyboard
// again with the focus in the field; a value taken is checked, and the
// button is pressed once. A code told unknown that keeps no field (the
// customer statement's) is told, and the message ends the shortcut there:
// the button, which has the focus, is not pressed (no statement of a
// customer who does not exist). On an X server the keys go through the
// server.
TEST_F(FieldExitsTest, AButtonsAltShortcutLeavesTheFieldAsAClickOnTheButtonDoes) {
    for (const Checked &c : CheckedWindows()) {
        SCOPED_TRACE(std::string(c.window) + " " + c.field + ", the shortcut of " + c.button);
        std::unique_ptr<QWidget> window = Open(c);
        ASSERT_TRUE(window);
        auto *field = window->findChild<QLineEdit *>(QLatin1String(c.field));
        auto *button = window->findChild<QAbstractButton *>(QLatin1String(c.button));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(button, nullptr);
        int pressed = 0;
        int down = 0;  // shown down: pressed a moment later
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++pressed; });
        QObject::connect(button, &QAbstractButton::pressed, [&] { ++down; });
        // The shortcut shows its button down for a moment, then presses it.
        const auto over = [&] { return support::WaitUntil([&] { return !button->isDown(); }, "the button up"); };
        const auto preview = [&] {
            return support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) { p->close(); });
        };
        {
            support::MessageRecorder messages;
            support::Retype(field, QLatin1String(c.typed));
            // A preview shown past the message is closed, and told below.
            const auto shown =
                support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) { p->close(); }, 0);
            support::PressKey(field, c.letter, Qt::AltModifier);
            const support::ShortcutPress press;
            EXPECT_TRUE(press.over());
            EXPECT_TRUE(over());
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            EXPECT_EQ(messages.texts(), QStringList(QString::fromUtf8(c.message)));
            EXPECT_EQ(field->text(), c.kept);
            EXPECT_EQ(down, 0) << "the button was pressed past the message";
            EXPECT_EQ(pressed, 0);
            EXPECT_FALSE(shown->handled) << "a preview opened past the message";
            shown->cancelled = true;
            ASSERT_TRUE(support::WaitGivenBack(window.get()));
            QApplication::processEvents();
            EXPECT_TRUE((c.keeps ? static_cast<QWidget *>(field) : button)->hasFocus());
        }
        // A value the check takes: checked, and the button pressed once.
        if (!window->isVisible())
            continue;
        support::MessageRecorder messages;
        window->activateWindow();
        ASSERT_TRUE(support::WaitActive(window.get()));
        support::Retype(field, QLatin1String(c.taken));
        const int before = pressed;
        std::shared_ptr<support::Expectation> shown;
        if (c.previews)
            shown = preview();
        support::PressKey(field, c.letter, Qt::AltModifier);
        EXPECT_TRUE(over());
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(c.took(window.get())) << "the field's check did not run; told: "
                                          << messages.texts().join('|').toStdString();
        EXPECT_EQ(pressed, before + 1);
        if (shown) {
            EXPECT_TRUE(support::WaitUntil([&] { return shown->handled; }, "the preview"));
        }
        window->hide();
    }
}

// A button's Alt shortcut does what a person's click on the button does
// (pressed, held a moment, released; or its press and release read together,
// as a touch screen's tap or a click while the program is busy) where the
// field's exit runs once the focus move is over, where it closes the window,
// and where it tells a code unknown and keeps no field: the button acts only
// once the exit has run, and never past it. The stock card's code told
// unknown keeps the field: no road previews anything, the message shows once
// and the cursor is back in the field; the customer statement's code left
// blank closes the window: no road previews the statement of a customer 0
// with no window behind it; the customer statement's and the account
// statement's code told unknown is left for the button, and the message ends
// there: no statement of a customer who does not exist, no second message.
// On an X server the keys and the clicks go through the server.
TEST_F(FieldExitsTest, AButtonsAltShortcutPastAnExitRunLaterOrClosingTheWindowDoesWhatAPersonsClickDoes) {
    struct Road {
        const char *window;
        std::function<QWidget *()> make;
        const char *field;
        const char *typed;
        const char *button;
        Qt::Key letter;
        const char *message;  // empty: none
        const char *kept;     // what the field holds after; null: the window closes
        bool keeps;           // the cursor back in the field
    };
    const Road roads[] = {
        {"TFormFicMov2", [] { return new TFormFicMov2; }, "Edit1", "999", "BitBtn2", Qt::Key_I,
         "        Produto Nao Localizado          ", "000999", true},
        {"TFormFicMov2", [] { return new TFormFicMov2; }, "Edit1", "999", "BitBtn1", Qt::Key_L,
         "        Produto Nao Localizado          ", "000999", true},
        {"TFormDeb", [] { return new TFormDeb; }, "Edit1", "", "BitBtn2", Qt::Key_I, "", nullptr, false},
        {"TFormDeb", [] { return new TFormDeb; }, "Edit1", "99", "BitBtn2", Qt::Key_I,
         "|      Não Localizado       |", "99", false},
        {"TFormRelEmi", [] { return new TFormRelEmi; }, "Edit1", "99", "BitBtn2", Qt::Key_I,
         "|      Não Localizado       |", "99", false},
    };
    enum class By { Shortcut, HeldClick, QuickClick };
    const std::pair<By, const char *> leavings[] = {
        {By::Shortcut, "the shortcut of "},
        {By::HeldClick, "a person's click on "},
        {By::QuickClick, "a click, its press and release read together, on "},
    };
    for (const Road &r : roads) {
        for (const auto &[by, how] : leavings) {
            SCOPED_TRACE(std::string(r.window) + " " + r.field + " \"" + r.typed + "\", " + how + r.button);
            std::unique_ptr<QWidget> window = Open(r.window, r.make);
            ASSERT_TRUE(window);
            auto *field = window->findChild<QLineEdit *>(QLatin1String(r.field));
            auto *button = window->findChild<QAbstractButton *>(QLatin1String(r.button));
            ASSERT_NE(field, nullptr);
            ASSERT_NE(button, nullptr);
            int pressed = 0;
            QObject::connect(button, &QAbstractButton::clicked, [&] { ++pressed; });
            // A preview shown past the exit is closed, and told below; a
            // search window ("&Localizar") is one nobody answers, and fails
            // the test.
            const auto preview =
                support::WhenShown<report::TFormPreview>([](report::TFormPreview *p) { p->close(); }, 0);
            support::MessageRecorder messages;
            support::Retype(field, QLatin1String(r.typed));
            switch (by) {
            case By::Shortcut:
                support::PressKey(field, r.letter, Qt::AltModifier);
                break;
            case By::HeldClick:
                support::HeldClick(button);
                break;
            case By::QuickClick:
                support::QuickClick(button);
                break;
            }
            const support::ShortcutPress press;
            const QStringList told = *r.message ? QStringList(QString::fromUtf8(r.message)) : QStringList();
            if (r.kept) {
                // The exit may run once the focus move is over: waited for.
                ASSERT_TRUE(support::WaitUntil([&] { return messages.texts() == told; }, "the refusal's message"));
                ASSERT_TRUE(support::WaitGivenBack(window.get()));
            } else {
                ASSERT_TRUE(support::Answered([&] { return !window->isVisible(); }, "the window closed"));
            }
            // A button pressed for the shortcut shows down first, then acts
            // a moment later, whatever comes meanwhile.
            ASSERT_TRUE(press.over());
            ASSERT_TRUE(support::WaitUntil([&] { return !button->isDown(); }, "the button up"));
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            EXPECT_EQ(pressed, 0) << "the button was pressed past the exit";
            EXPECT_FALSE(preview->handled) << "a preview opened past the exit";
            EXPECT_EQ(messages.texts(), told);
            if (r.kept) {
                EXPECT_EQ(field->text(), QLatin1String(r.kept));
                EXPECT_TRUE((r.keeps ? static_cast<QWidget *>(field) : button)->hasFocus());
            } else {
                EXPECT_FALSE(window->isVisible());
            }
            preview->cancelled = true;
            window->hide();
        }
    }
}

// The waiter register's code read by a button's Alt shortcut as by a click
// on the button: a code too large is refused, its message told once, the
// button ("&Novo") not pressed and the cursor back in the code. On an X
// server the keys go through the server.
TEST_F(FieldExitsTest, AButtonsAltShortcutReadsTheWaiterRegistersCodeAsAClickOnTheButtonDoes) {
    TFormVendedor window;
    ASSERT_TRUE(support::ShowActive(&window));
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *button = window.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(button, nullptr);
    int pressed = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++pressed; });
    support::MessageRecorder messages;
    support::Retype(field, QStringLiteral("9999999999"));
    support::PressKey(field, Qt::Key_N, Qt::AltModifier);
    const support::ShortcutPress press;
    ASSERT_TRUE(support::Answered([&] { return !messages.texts().isEmpty(); }, "the code's message"));
    ASSERT_TRUE(support::WaitGivenBack(&window));
    ASSERT_TRUE(press.over());
    ASSERT_TRUE(support::WaitUntil([&] { return !button->isDown(); }, "the button up"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList(QStringLiteral("Código inválido: número grande demais.")));
    EXPECT_EQ(pressed, 0) << "the button was pressed past the refusal";
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QString());
}

} // namespace
} // namespace enterkeys
