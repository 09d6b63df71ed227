#pragma once
// The enter and exit handlers of a window's fields, run as the user moves
// from field to field - and only then.
//
// A handler never runs inside a focus event: moves are noticed when the
// focus changes and settled afterwards, in order: the exit handler of the
// field left, then the enter handler of the field reached. A handler that
// moves the focus itself (to another field, or back to the field it is
// leaving) is followed the same way once it returns - back to a field whose
// page turned meanwhile it cannot keep the user, who stays where they went;
// a handler is never entered again while one is running. The focus leaving the window - a modal
// dialog opening, another window clicked - and coming back is no move, so
// nothing runs twice; nor does a click on a control that takes no focus (a
// table button) move anything. Closing the window (its close box, Alt+F4,
// Escape, "Retornar") leaves no field: a focus move in a window hidden
// again (ClosedAgain, EntrySelection.h) runs nothing, as the kit's field
// exit (OnFieldExit) does not.
//
// An exit runs by the window kit's one rule for an exit run once the focus
// move is over (OnFieldExitOnceMoved, EntrySelection.h): from the moment
// the field is left till its exit has run, the exit is still to run in the
// window (ExitCheckRunning), so a button's Alt shortcut that left the field
// presses its button only after it; and the click that left the field (its
// press, its release however soon it comes, all the mouse brings the window
// meanwhile) is held till then (ClickHeldForExit). It acts, once the
// settling is over, only when the exit neither kept the field, nor closed
// or hid the window, nor showed a message: a button, a check box, a list
// never acts past a refusal, whenever the click's release comes.
//
//     FocusFlow flow(window);
//     flow.Watch(Edit1, [&] { Edit1Enter(); }, [&] { Edit1Exit(); });
//     ... in a key handler that moves on:
//     Edit2->setFocus(); flow.Settle();
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ClickHeldForExit;
class QLineEdit;
class QWidget;

class FocusFlow : public QObject {
    Q_OBJECT
public:
    explicit FocusFlow(QWidget *window);
    ~FocusFlow() override;

    // The handlers of one field; either may be empty.
    void Watch(QWidget *field, std::function<void()> onEnter, std::function<void()> onExit);
    // The same for an exit that is told how the field was left: the
    // keyboard (Qt::TabFocusReason, Qt::BacktabFocusReason), a click
    // (Qt::MouseFocusReason), a button's Alt shortcut
    // (Qt::ShortcutFocusReason), the program's own move (Qt::OtherFocusReason).
    // An exit that sends the user on to a field of its choosing does so
    // only for the key that moves on, never for a click made elsewhere.
    void WatchHowLeft(QWidget *field, std::function<void()> onEnter, std::function<void(Qt::FocusReason how)> onExit);

    // Runs the handlers of the moves made since the last settling. Does
    // nothing while a handler runs (the settling under way follows the move).
    void Settle();

    // Puts the focus in the field and runs its enter handler, also when the
    // field already had the focus (as when a table is chosen on the map).
    void Enter(QWidget *field);

    // A click on a control that takes no focus (a table on the map) whose
    // handling ends in `to` (Enter): the field the user is in is left for
    // `to` first, as a click on a control that takes the focus leaves it,
    // and its exit runs (told Qt::MouseFocusReason). True when the click
    // may act: the exit neither kept the field (what it holds is refused),
    // nor closed or hid the window, nor showed a message. Then the focus is
    // in `to` (or where the exit sent the user), and `to`, not entered yet,
    // is entered by the click's handling (Enter) once it has done its part.
    // Nothing is left, and true, when the user is in `to` already, or in a
    // field without an exit.
    bool LeaveFor(QWidget *to);

    // Types the text into the field as a user does: moves into the field
    // when the user is elsewhere (the exit handler of the field left, then
    // the field's enter handler, which finds it empty), puts the text in,
    // and calls `leave`, which moves the focus on as the field's Enter key
    // does, so that the field's exit handler reads what was typed. A user
    // already in the field stays in it: nothing is entered again. When the
    // enter handler sends the user elsewhere, nothing is typed.
    //
    //     flow.Type(Edit3, code, [&] { Edit3KeyPress(); });
    void Type(QLineEdit *field, const QString &text, const std::function<void()> &leave);

    // Forgets the field the user is in, without running its exit handler
    // (the window is closing).
    void Stop();

    // The control the user is in, as the handlers know it (null before the
    // first move).
    QWidget *Current() const { return current_; }
    bool Busy() const { return busy_; }

private:
    struct Handlers {
        std::function<void()> enter;
        std::function<void(Qt::FocusReason how)> exit;
    };
    // The field the user left, whose exit is still to run: the exit still to
    // run in the window, and the click that left the field held till then.
    struct Left;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *FocusInWindow() const;
    // The window is closing: the field the user was in is forgotten.
    bool Closing();
    bool HasExit(QWidget *field) const;
    void Run(QWidget *field, bool entering);
    // Runs the exit of the field the user left; true when what left it goes
    // on. The click that left it, when it goes on, is handed to `goingOn`.
    bool RunExit(QWidget *field, std::unique_ptr<ClickHeldForExit> &goingOn);
    void FocusChanged(QWidget *old, QWidget *now);

    QPointer<QWidget> window_;
    QPointer<QWidget> current_;
    QHash<QWidget *, Handlers> handlers_;
    // How each field was last left for another control of the window.
    QHash<QWidget *, Qt::FocusReason> leftHow_;
    std::unique_ptr<Left> left_;
    bool busy_ = false;
    bool scheduled_ = false;
    bool stopped_ = false;
};
