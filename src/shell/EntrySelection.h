#pragma once
// The text of a field is selected whole as the field is entered, so that
// what is typed replaces what it holds (a quantity typed over the "1", a
// value over the "0"). A field is a line edit, a spin box, a date field or
// an editable combo box, not read-only, of a window of the program's own.
// Entered means from another control: from the keyboard (Tab, Backtab, a
// shortcut) or by the program's own focus moves (Enter moving on, a window
// showing, the focus moved to another field after a message). A mouse click
// places the cursor where it is clicked, a list or completer closing leaves
// the text as it was typed, and a field the focus comes back to as its
// window is active again (after a message, a dialog, another program) keeps
// its text and cursor: what is typed next goes on from there. Only a field
// that had the focus as its window was left is given it back so: a field the
// focus was on its way into when the field left asked something (its exit
// check's question took the window first) is entered once the window is
// active again.
//
// The selection is made once Qt's own handling of the focus is over (a line
// edit entered by Tab puts the cursor at the start of a mask; a text set
// after the focus move deselects), and the first key typed before that still
// replaces the whole text.

#include <QObject>
#include <QPointer>
#include <QtCore/qnamespace.h>

class QWidget;

// Puts the rule in force, with the rule of the buttons' Alt shortcuts
// (KeptByItsExit), once per program (later calls do nothing; needs the
// QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallEntrySelection();

// The focus moved from one control of a window to another (the keyboard, a
// click, the program's own move): not a window taking it or giving it back
// (a message, a dialog, another program), nor a list popping up. A field's
// own exit and entry handlers run on such moves only.
bool FocusMovedWithinWindow(Qt::FocusReason reason);

// The window was shown and is hidden again: it is closing or closed. A
// window closing (its close box, Alt+F4, Escape, "Retornar") is hidden
// before it gives up the focus, and the window system may still hand it
// the keyboard once more after (the window manager's grab of Alt+F4 ending
// as the window closes): Qt then puts the focus on another of its
// controls. No focus move in it is a person leaving one control for
// another.
bool ClosedAgain(const QWidget *window);

// The field's focus leaving it, for `reason`, is a person (or the program)
// moving on to another control of the window: a move within the window
// (FocusMovedWithinWindow) while the window is shown (not yet shown, or
// hidden as it closes: ClosedAgain, no control is moved to), and no field's
// exit check is running in the window (ExitCheckRunning: the check's own
// focus moves, and the window given the keyboard back from its message on
// the control a click was taking the focus to, enter and leave no control a
// person chose).
// A field's exit check runs on such a leaving only, whoever runs it (the
// kit's OnFieldExit, the order windows' FocusFlow, a register's OnLeave).
bool LeftForAnotherControl(const QWidget *field, Qt::FocusReason reason);

// After the field's exit check ran as the field was left `how`: true when
// the check put the focus back in it (what it holds is refused), and the
// field was not left. Its window may not have the keyboard back yet from the
// check's message: the field is then the one its window gives it to. The
// mouse press (or wheel turn) of its window that took the focus from it then
// goes no further, whichever its button, nor does what it brings (its double
// click, the context menu of a right press, its release): no list or
// calendar pops up, no menu opens, no button is pressed, no choice is
// stepped, nothing is pasted, and once the message is gone the window has
// the keyboard again with the focus in the field; the next Tab or click runs
// the check again. Whoever runs the check asks it in the field's focus-out
// (the kit's OnFieldExit, a register's OnLeave). A check that closed or hid
// the window leaves the field (false), and the press that left it goes no
// further either: nothing is pressed on a window closed. Nor does it after
// a check that showed a message (MessageComesUp) and left the field all the
// same (false: a code told unknown and left empty, as a window's rule
// wants): what the click began ends with the message.
//
// A button's Alt shortcut (its underlined letter) leaves the field as a click
// on the button does: a button that takes the focus from a click takes it
// from the shortcut first (Qt::ShortcutFocusReason), so the field's exit
// runs, and the button is pressed only once that exit has run - at once for
// an exit run as the focus leaves the field, after it for one run once the
// focus move is over (the kit's OnFieldExitOnceMoved) - and only when the
// exit neither kept the field, nor closed or hid the window, nor showed a
// message. A button that
// takes no focus from a click ("Retornar", ClosesWindow) is pressed as it
// stands. A shortcut reaching a window while a field's exit runs in it, or
// is still to run (typed as the exit's message comes up), presses nothing.
bool KeptByItsExit(QWidget *field, Qt::FocusReason how);

// Called as each message of the program comes up (AskUser, msg::Box): a
// field's exit that showed one ends what the click or the shortcut that left
// the field began (KeptByItsExit, ClickHeldForExit).
void MessageComesUp();

// A click that left a field whose exit runs once the focus move is over
// (the kit's OnFieldExitOnceMoved), made as the field is left `how` (for
// Qt::MouseFocusReason only; any other leaving holds nothing): the click's
// press, and all the mouse brings the window till the exit has run (its
// release, a double click, a context menu, the wheel), are held, however
// soon after the press they come (a touch screen's tap, a click while the
// program is busy: the press and the release read together), so that
// nothing the click does happens before the exit. ExitRan() then sends them
// on, in their order, when the exit left the field without a word, its
// window shown; else they go no further, nor does the release still to come,
// as after a refusal (KeptByItsExit). Gone without ExitRan() (the exit did
// not run), they go no further.
//
// A caller with more of its own to run after the exit before the click may
// act (the order windows' FocusFlow enters the control the user went to)
// takes ExitRan's two steps apart: Judge(), right after the exit, reads how
// the exit left things and drops the click at once when it goes no further;
// PassOn(), once the caller is done, sends on a click that goes on. Judge()
// answers whether what left the field goes on (for any leaving, a click or
// not): the exit left the field without a word, its window shown.
class ClickHeldForExit {
public:
    ClickHeldForExit(QWidget *field, Qt::FocusReason how);
    ~ClickHeldForExit();
    ClickHeldForExit(const ClickHeldForExit &) = delete;
    ClickHeldForExit &operator=(const ClickHeldForExit &) = delete;
    void ExitRan();
    bool Judge();
    void PassOn();

private:
    QPointer<QWidget> field_;
    QPointer<QObject> held_;
    bool goesOn_ = false;
};

// While it lives, a field's exit check runs in the field's window, or is
// still to run there (the kit's OnFieldExit and a register's OnLeave make
// one around the check; OnFieldExitOnceMoved from the field's leaving until
// its exit has run): no control of that window is left meanwhile
// (LeftForAnotherControl). As the last one of a window ends, the buttons
// whose Alt shortcut waited for its exits are pressed where they go on.
class ExitCheckRunning {
public:
    explicit ExitCheckRunning(const QWidget *field);
    ~ExitCheckRunning();
    ExitCheckRunning(const ExitCheckRunning &) = delete;
    ExitCheckRunning &operator=(const ExitCheckRunning &) = delete;

private:
    const QWidget *window_;  // compared only: it may be gone by the end
    quint64 messagesBefore_;  // shown as it began
};
