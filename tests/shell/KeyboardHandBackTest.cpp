// A window of the program that closes with the keyboard gives it back to the
// window it was opened over, whatever the window system does: offscreen,
// where nothing else gives it back, and on an X server under a window
// manager (scripts/test-x11.sh), where the window manager may give it to
// no window.
#include "support/Settle.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// A window with two fields, the focus in the second, as a person left it.
class Fields : public QWidget {
public:
    explicit Fields(QWidget *parent = nullptr, Qt::WindowFlags flags = {}) : QWidget(parent, flags) {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
        resize(320, 120);
    }
    QLineEdit *first;
    QLineEdit *second;
};

// A dialog over `over`, run as the program runs its dialogs (exec), answered
// once it has the keyboard; `answer` closes it (and may do more).
void ModalOver(QWidget *over, const std::function<void(QDialog &)> &answer) {
    QDialog dialog(over);
    dialog.resize(200, 80);
    bool answered = false;
    QTimer::singleShot(0, &dialog, [&] {
        if (!support::WaitActive(&dialog))
            return;
        answered = true;
        answer(dialog);
    });
    dialog.exec();
    EXPECT_TRUE(answered);
}

} // namespace

// However the window over it closes, the window it was opened over has the
// keyboard again, in the control that had it: what is typed next goes there.
TEST(KeyboardHandBack, AWindowThatClosesGivesTheKeyboardBackToTheWindowItWasOpenedOver) {
    const std::vector<std::pair<const char *, std::function<void(QWidget *)>>> closings = {
        {"a dialog answered", [](QWidget *over) { ModalOver(over, [](QDialog &d) { d.accept(); }); }},
        {"a dialog closed by its close box", [](QWidget *over) {
             ModalOver(over, [](QDialog &d) { support::CloseBox(&d); });
         }},
        {"a window closed", [](QWidget *) {
             Fields other(nullptr, Qt::Window);
             ASSERT_TRUE(support::ShowActive(&other));
             other.close();
         }},
        {"a window deleted", [](QWidget *) {
             auto *other = new Fields(nullptr, Qt::Window);
             ASSERT_TRUE(support::ShowActive(other));
             delete other;
         }},
        // A window and the message over it closed one after the other, the
        // program busy in between (a ticket printed): the keyboard goes
        // past the window closed to the one it was opened over.
        {"a dialog and its message closed one after the other", [](QWidget *over) {
             ModalOver(over, [](QDialog &d) {
                 ModalOver(&d, [](QDialog &message) { message.accept(); });
                 d.accept();
             });
         }},
    };
    for (const auto &[name, close] : closings) {
        SCOPED_TRACE(name);
        Fields window;
        ASSERT_TRUE(support::ShowActive(&window));
        window.second->setFocus();
        support::Settle(&window);
        close(&window);
        ASSERT_FALSE(support::TestFailed());
        ASSERT_TRUE(support::WaitGivenBack(&window));
        EXPECT_EQ(QApplication::focusWidget(), window.second);
    }
}

// A window opened as another closes (the next step of a command) takes the
// keyboard: it is not given back to the window under them.
TEST(KeyboardHandBack, AWindowOpenedAsAnotherClosesKeepsTheKeyboard) {
    Fields window;
    ASSERT_TRUE(support::ShowActive(&window));
    std::unique_ptr<Fields> next;
    ModalOver(&window, [&](QDialog &d) {
        d.accept();
        next = std::make_unique<Fields>(nullptr, Qt::Window);
        next->show();
    });
    ASSERT_TRUE(next);
    ASSERT_TRUE(support::WaitActive(next.get()));
    support::Settle(next.get());
    EXPECT_EQ(QApplication::activeWindow(), next.get());
}
