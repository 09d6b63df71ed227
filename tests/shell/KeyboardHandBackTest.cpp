// A window of the program that closes with the keyboard gives it back to the
// window it was opened over, whatever the window system does: offscreen,
// where nothing else gives it back, and on an X server under a window
// manager (scripts/test-x11.sh), where the window manager may give it to
// no window. Offscreen the program's own rule alone decides every case; on
// an X server the window manager's own choice coincides with it in some (the
// only window left, a message's dialog, a minimised window it never
// activates), and only there is another program's window a real one.
#include "support/Settle.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"
#include "support/XServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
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
        // The message answered, the window under it closes on the
        // program's next turn, while the keyboard is being given back to it:
        // the keyboard goes on to the window under both - whether the window
        // system gives the closed window the keyboard after all or, the
        // window gone, never does.
        {"a dialog closed as the keyboard is being given back to it", [](QWidget *over) {
             ModalOver(over, [](QDialog &d) {
                 ModalOver(&d, [&d](QDialog &message) {
                     message.accept();
                     QTimer::singleShot(0, &d, [&d] { d.accept(); });
                 });
             });
         }},
        {"a window deleted as the keyboard is being given back to it", [](QWidget *) {
             auto *other = new Fields(nullptr, Qt::Window);
             ASSERT_TRUE(support::ShowActive(other));
             ModalOver(other, [](QDialog &message) { message.accept(); });
             QTimer::singleShot(0, [other] { delete other; });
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
// keyboard: it is not given back to the window under them. Opened while no
// window had the keyboard, it counts as opened over the window on top: as it
// closes in turn, that window has the keyboard again.
TEST(KeyboardHandBack, AWindowOpenedAsAnotherClosesKeepsTheKeyboardAndGivesItBack) {
    Fields window;
    ASSERT_TRUE(support::ShowActive(&window));
    window.second->setFocus();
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

    next->close();
    ASSERT_TRUE(support::WaitGivenBack(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.second);
}

namespace {

// The windows a case opens, deleted as it ends, the last opened first (a
// window before the window it belongs to).
class Opened {
public:
    Opened() = default;
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;
    ~Opened() {
        while (!windows_.empty())
            windows_.pop_back();
    }
    template <class W, class... Args>
    W *open(Args &&...args) {
        windows_.push_back(std::make_unique<W>(std::forward<Args>(args)...));
        return static_cast<W *>(windows_.back().get());
    }

private:
    std::vector<std::unique_ptr<QWidget>> windows_;
};

// The window system has taken the keyboard from the program's windows:
// another program has it.
bool AnotherProgramTakesTheKeyboard(support::OtherProgram &other) {
    if (support::OnXServer())
        return other.TakeKeyboard();
    QApplication::setActiveWindow(nullptr);
    return QApplication::activeWindow() == nullptr;
}

} // namespace

// A window that closes gives the keyboard back to the window it was opened
// over only where that takes it from nowhere and puts it where keys are
// taken: the window the person went to meanwhile, a message still up or
// another program keeps it, and a window minimised stays so.
TEST(KeyboardHandBack, TheKeyboardIsNotGivenBackWhereItWouldBeTakenFromWhereItIsOrGoWhereKeysAreLost) {
    struct Case {
        const char *what;
        // Opens windows over `under` and closes the one over it; answers
        // whether the keyboard is where it should stay.
        std::function<std::function<bool()>(Fields &under, Opened &opened, support::OtherProgram &other)> close;
    };
    const Case cases[] = {
        {"a window the person went to as the one over it closed keeps the keyboard",
         [](Fields &under, Opened &opened, support::OtherProgram &) -> std::function<bool()> {
             auto *went = opened.open<Fields>(nullptr, Qt::Window);
             EXPECT_TRUE(support::ShowActive(went));
             EXPECT_TRUE(support::ShowActive(&under));
             auto *over = opened.open<Fields>(nullptr, Qt::Window);
             EXPECT_TRUE(support::ShowActive(over));
             // The window that had the keyboard last before the one over
             // (the window manager's choice too as that one closes).
             EXPECT_TRUE(support::ShowActive(went));
             EXPECT_TRUE(support::ShowActive(over));
             over->close();
             // The window system gave it the keyboard before the program's
             // next turn.
             QApplication::setActiveWindow(went);
             return [went] { return QApplication::activeWindow() == went; };
         }},
        {"a message still up keeps the keyboard from the window under it",
         [](Fields &under, Opened &opened, support::OtherProgram &) -> std::function<bool()> {
             // A dialog that, as it shows, shows its message at once, before
             // the window system gave either of them the keyboard.
             auto *dialog = opened.open<QDialog>(&under);
             dialog->setModal(true);
             dialog->resize(240, 120);
             auto *message = opened.open<QDialog>(dialog);
             message->setModal(true);
             message->resize(200, 80);
             dialog->show();
             message->show();
             EXPECT_TRUE(support::WaitActive(message));
             message->accept();
             return [dialog] { return QApplication::activeWindow() == dialog; };
         }},
        {"another program keeps the keyboard",
         [](Fields &, Opened &opened, support::OtherProgram &other) -> std::function<bool()> {
             auto *over = opened.open<Fields>(nullptr, Qt::Window);
             EXPECT_TRUE(support::ShowActive(over));
             EXPECT_TRUE(AnotherProgramTakesTheKeyboard(other));
             over->close();
             return [&other] {
                 return QApplication::activeWindow() == nullptr && (!support::OnXServer() || other.HasKeyboard());
             };
         }},
        {"a window minimised stays minimised",
         [](Fields &under, Opened &opened, support::OtherProgram &) -> std::function<bool()> {
             auto *over = opened.open<Fields>(nullptr, Qt::Window);
             EXPECT_TRUE(support::ShowActive(over));
             under.showMinimized();
             support::SettleKeyboard();
             EXPECT_TRUE(under.isMinimized());
             EXPECT_EQ(QApplication::activeWindow(), over);
             over->close();
             return [&under] { return under.isMinimized() && QApplication::activeWindow() != &under; };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fields under;
        ASSERT_TRUE(support::ShowActive(&under));
        support::OtherProgram other;
        Opened opened;
        const std::function<bool()> kept = c.close(under, opened, other);
        ASSERT_FALSE(support::TestFailed());
        support::SettleKeyboard();
        const QWidget *holder = QApplication::activeWindow();
        EXPECT_TRUE(kept()) << (holder ? holder->metaObject()->className() : "no window of the program")
                            << (holder == &under ? " (the window under)" : "") << " has the keyboard";
    }
}

// A window minimised and restored is the window it was: as it closes, the
// keyboard goes back to the window it was opened over, not to the one the
// person was in as it was restored.
TEST(KeyboardHandBack, AWindowMinimisedAndRestoredGivesTheKeyboardBackToTheWindowItWasOpenedOver) {
    Fields other(nullptr, Qt::Window);
    ASSERT_TRUE(support::ShowActive(&other));
    Fields window;
    ASSERT_TRUE(support::ShowActive(&window));
    window.second->setFocus();
    Fields over(nullptr, Qt::Window);
    ASSERT_TRUE(support::ShowActive(&over));
    over.showMinimized();
    support::SettleKeyboard();
    ASSERT_TRUE(over.isMinimized());
    ASSERT_TRUE(support::ShowActive(&other));
    over.showNormal();
    ASSERT_TRUE(support::ShowActive(&over));
    over.close();
    ASSERT_TRUE(support::WaitGivenBack(&window));
    EXPECT_EQ(QApplication::focusWidget(), window.second);
}

// A window a modal dialog opened (its own window, parented to the dialog)
// takes keys while the dialog is open: as a message over it closes, it has
// the keyboard again, not the dialog under it.
TEST(KeyboardHandBack, AWindowOfAnOpenModalDialogGetsTheKeyboardBackFromItsMessage) {
    Fields window;
    ASSERT_TRUE(support::ShowActive(&window));
    bool checked = false;
    ModalOver(&window, [&](QDialog &dialog) {
        Fields own(&dialog, Qt::Window);
        own.move(dialog.geometry().topRight() + QPoint(20, 0));
        ASSERT_TRUE(support::ShowActive(&own));
        own.second->setFocus();
        support::Settle(&own);
        ModalOver(&own, [](QDialog &message) { message.accept(); });
        ASSERT_FALSE(support::TestFailed());
        EXPECT_TRUE(support::WaitGivenBack(&own));
        EXPECT_EQ(QApplication::focusWidget(), own.second);
        checked = true;
        own.close();
        dialog.accept();
    });
    EXPECT_TRUE(checked);
}

// The window system gives the keyboard back to the window under a message
// that closed while a list of it is open (the click that opened the list
// came as the message closed): Qt sets that aside as the list's. As the
// list closes, that window is the active one, the focus in its control,
// and a key typed goes there.
TEST(KeyboardHandBack, AWindowGivenTheKeyboardWhileAListIsOpenIsActiveAsTheListCloses) {
    Fields window;
    auto *list = new QComboBox(&window);
    list->addItems({QStringLiteral("um"), QStringLiteral("dois")});
    window.layout()->addWidget(list);
    ASSERT_TRUE(support::ShowActive(&window));
    window.second->setFocus();
    support::Settle(&window);

    QDialog message(&window);
    message.resize(200, 80);
    message.show();
    ASSERT_TRUE(support::WaitActive(&message));
    list->showPopup();
    ASSERT_TRUE(support::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, "the list to open"));
    message.accept();
    support::SettleKeyboard();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list closed with the message";
    // The window system's own choice, while the list holds the keyboard.
    window.windowHandle()->requestActivate();
    ASSERT_TRUE(support::WaitUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); },
                                   "the window system to give the window the keyboard"));
    support::SettleKeyboard();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list closed as the window took the keyboard";

    list->hidePopup();
    support::SettleKeyboard();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const QWidget *holder = QApplication::activeWindow();
    EXPECT_EQ(holder, &window) << (holder ? holder->metaObject()->className() : "no window of the program")
                               << " has the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), window.second);
}
