#pragma once
// Driving windows in tests the way a user does: a window shown and given the
// keyboard, and the message windows (AskUser) answered and recorded.
#include "support/ModalDriver.h"
#include "support/Wait.h"
#include "support/XServer.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtCore/qnamespace.h>
#include <functional>
#include <memory>
#include <source_location>
#include <utility>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPoint;
class QWidget;

namespace support {

// Shows the window and makes it the active one, as a user opening it. False
// when it did not become active: on an X server, checked once the window
// manager has done with the window (asked up to three times), never awaited.
bool ShowActive(QWidget *window);

// Closes the window as a person does through the window manager: on an X
// server (XServer.h) Alt+F4 pressed in the window, made the active one
// first, which the window manager takes for its own (it grabs the keyboard
// and sends the window its close request), awaited until the program has
// read that request and the window manager and the program have done with
// it; offscreen, where there is none, the
// close request of the window system sent to its native window. A window
// that does not become active fails the test and is not closed.
void CloseBox(QWidget *window);

// A left click on the control as a person clicks it: on an X server the
// pointer moved onto it and its button pressed and released through the
// server, awaited until the program has read the release (ServerInputRead)
// and the window manager and the program have done with it; offscreen,
// QTest's click.
void Click(QWidget *control);
// The same at a point of the control, in its own coordinates (a list's
// arrow).
void Click(QWidget *control, const QPoint &at);

// A left click in the middle of the control made as a person makes it,
// the button held down for a moment (kClickHeldMs of real time) between its
// press and its release: the program handles what the press set off (a
// field's exit run once the focus move is over, its message) before the
// release comes, where Click's press and release come back to back. On an X
// server through the server: the moment counted once the program has read
// the press, the release awaited as Click's is; offscreen
// through the control's native window as the window system delivers them
// (a release to a window a message blocks goes nowhere).
inline constexpr int kClickHeldMs = 120;
void HeldClick(QWidget *control);

// A left click in the middle of the control whose press and release reach
// the program together, as a touch screen's tap does, or any click made
// while the program is busy: the program reads the release before it
// handles what the press set off to run later (a field's exit run once the
// focus move is over). On an X server both sent through the server at once
// (QuickClickThroughServer), awaited as Click is; offscreen through the
// control's native window as the window system delivers them, the release
// straight after the press, nothing run between them.
void QuickClick(QWidget *control);

// Qt presses a button for its Alt shortcut a moment after showing it down
// (QAbstractButton::animateClick, 100 ms, whatever happens meanwhile: the
// focus taken away, a message shown). Made once the shortcut was handled
// (PressKey returned), over() waits until the click that press set off has
// come, if there was one: a timer started after it, longer than the
// moment, fires after it (timers fire in the order they end).
class ShortcutPress {
public:
    ShortcutPress();
    bool over(const std::source_location &where = std::source_location::current()) const;

private:
    std::shared_ptr<bool> ended_;
};

// A click of any button of the mouse in the middle of the control, as a
// person makes it: on an X server through the server, awaited as Click is;
// offscreen through the control's native window as the window system
// delivers it (the press, the context menu a right press brings, the
// release), not straight to the control as QTest's click.
void ClickWith(Qt::MouseButton button, QWidget *control);

// The mouse's wheel turned one notch down over the control, as a person
// turns it: on an X server through the server, awaited as Click is;
// offscreen a wheel turn sent to the control as the window system's.
void WheelDown(QWidget *control);

// What the program does in answer to a key, a click or a close sent as a
// person sends them (PressKey, Click, CloseBox, EscapeFromPopup, or straight
// through the X server): offscreen they went Qt's own roads and were
// answered before the call returned, and `done` is read at once; on an X
// server the program answers once it has read what was sent, which on a
// loaded machine may be after the window manager has done with it, so the
// answer is waited for (WaitUntil: at the program's bound the test fails at
// the line of the call, naming `what`). Only for an answer that must come:
// what must not happen is checked once an answer that must come has.
//
//     support::Click(list);
//     ASSERT_TRUE(support::Answered([&] { return messages.seen.size() == 1; }, "the refusal's message"));
template <class Done>
bool Answered(Done done, const char *what, const std::source_location &where = std::source_location::current()) {
    if (!OnXServer())
        return bool(done());
    return WaitUntil(done, what, where);
}

// The popup open (a list, a calendar, a menu) closed by Escape as a person
// closes it: on an X server through the server, to the popup that holds the
// keyboard; offscreen sent to the popup's focused control. False when none
// was open, or when Escape left it open (it is then closed, so that the
// test goes on with none).
bool EscapeFromPopup();

// A key pressed as a person presses it, in the control that has the
// keyboard: on an X server through the server (its keymap, its text, the
// window manager's bindings first), awaited until the program has read its
// release (ServerInputRead) and the window manager and the program have
// done with it; offscreen, sent to the control with the
// text X11 gives it (SystemKeys.h). Tab, Shift+Tab, Return, the arrows,
// Home, End, PageUp, PageDown, Backspace, Delete, Insert, Space, Escape, F1 to F12,
// letters and digits, with Ctrl, Alt or Shift.
void PressKey(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Lets the keyboard settle once a window closed, minimised or restored: the
// hand-back the program posted runs and, on an X server, the window manager
// does what it was asked and the keyboard it gives reaches the program.
// Never waits for a window to take the keyboard: which window has it
// afterwards is the one that keeps it.
void SettleKeyboard();

// The window active again once a window over it (a message, a dialog) has
// closed: the program gives it the keyboard back itself (KeyboardHandBack.h),
// on an X server through the window manager, whatever the window manager
// would have chosen. Checked once the program and the window manager have
// done with the closing, never awaited: false, and a test failure, at once
// when the window is not the active one.
bool WaitGivenBack(QWidget *window);

// Replaces a field's text as a user does: the focus into it, all of it
// selected and deleted, the new text typed key by key. With `activate`, the
// field's window is made the active one first (a message window may just
// have closed); a window that does not become active fails the test.
void Retype(QLineEdit *edit, const QString &text, bool activate = false);

// Types the text key by key as a person typing without looking at the
// screen: each key goes to the control that has the keyboard focus at that
// moment, one key per turn of the event loop, starting at the next turn - so
// a click made right after it starts (which may open a window) comes first.
class BlindTypist {
public:
    explicit BlindTypist(const QString &text);
    // Waits for the last key to be typed; false when it never was.
    bool Finish();

private:
    QString rest_;
    QTimer timer_;
};

// A new record filled as a new user fills it: "Novo" clicked, then each
// field clicked and its text typed blind (BlindTypist), then the save button
// clicked. False when a text could not be typed.
bool FillNewRecord(QAbstractButton *novo, const std::vector<std::pair<QLineEdit *, QString>> &fields,
                   QAbstractButton *save);

// While it lives, answers every message window that shows - "Ok" or "Sim",
// or "Não" where answerYes says no to its text - and keeps what each one said,
// in order.
class MessageRecorder {
public:
    struct Seen {
        QString title;
        QString text;
    };
    explicit MessageRecorder(std::function<bool(const QString &text)> answerYes = {});

    QStringList texts() const;
    QStringList titles() const;
    std::vector<Seen> seen;

private:
    std::function<bool(const QString &)> answerYes_;
    AnswersMessages answers_;
    QTimer timer_;
};

} // namespace support
