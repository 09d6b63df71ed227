#include "shell/EntrySelection.h"
#include "shell/AppFilter.h"

#include "shell/EnterRule.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Set on a field entered, until the first key typed in it, a click in it or
// the focus leaving it.
constexpr const char *kEntered = "enteredSelectWhole";

// Set on a window that stopped being the active one: the control that had
// the focus in it then.
constexpr const char *kLeftAt = "focusLeftAt";

// The control that last received the focus (not a dialog's own FocusIn,
// sent to its first control before it has the focus). A control the focus
// is moved to may lose it before it gets it: the field left asks a question
// as it is left (its exit check), and the question takes the window's
// activation from the control on its way in. That control never had the
// focus.
QPointer<QWidget> &FocusedIn() {
    static QPointer<QWidget> focused;
    return focused;
}

// The line edit a field types into: itself, or that of a spin box (a date
// and time edit is one) or of an editable combo box.
QLineEdit *EditorOf(QWidget *w) {
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox *>(w))
        return w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

bool Typable(QWidget *w) {
    const QLineEdit *edit = EditorOf(w);
    if (!edit || edit->isReadOnly() || !w->isEnabled())
        return false;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w); spin && spin->isReadOnly())
        return false;
    return InProgramWindow(w);
}

void SelectWhole(QWidget *w) {
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
        spin->selectAll();  // the value, without prefix and suffix
        return;
    }
    QLineEdit *edit = EditorOf(w);
    if (edit && edit->selectedText() != edit->text())
        edit->selectAll();
}

// A key that types into the field or deletes from it.
bool Editing(const QKeyEvent *key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

class EntrySelection : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            FocusIn(watched, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            FocusOut(watched, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A click in the field (its own line edit included) places the
            // cursor.
            if (QWidget *focus = QApplication::focusWidget()) {
                auto *w = qobject_cast<QWidget *>(watched);
                if (w && (w == focus || focus->isAncestorOf(w)))
                    focus->setProperty(kEntered, QVariant());
            }
            break;
        case QEvent::KeyPress:
            if (watched->property(kEntered).toBool()) {
                watched->setProperty(kEntered, QVariant());
                auto *w = qobject_cast<QWidget *>(watched);
                if (w && Editing(static_cast<QKeyEvent *>(event)) && w->hasFocus())
                    SelectWhole(w);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void FocusOut(QObject *watched, Qt::FocusReason reason) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return;
        if (w->property(kEntered).isValid())
            w->setProperty(kEntered, QVariant());
        const bool had = FocusedIn() == w;
        if (had)
            FocusedIn() = nullptr;
        // The window stops being the active one: only a control that had
        // the focus is given it back; one on its way in is entered when
        // the window is active again.
        if (reason == Qt::ActiveWindowFocusReason)
            w->window()->setProperty(kLeftAt, had ? QVariant::fromValue(QPointer<QWidget>(w)) : QVariant());
    }

    static void FocusIn(QObject *watched, Qt::FocusReason reason) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return;
        if (w->hasFocus())
            FocusedIn() = w;
        // The window active again gives the focus back to the control that
        // had it as the window was left (for a message, a dialog, another
        // program): that is no entry. A control the program moved the focus
        // to while the window was not active is entered as it gets it.
        QWidget *window = w->window();
        const QVariant left = window->property(kLeftAt);
        if (left.isValid())
            window->setProperty(kLeftAt, QVariant());
        if (reason == Qt::ActiveWindowFocusReason && left.value<QPointer<QWidget>>() == w)
            return;
        Entered(w, reason);
    }

    static void Entered(QWidget *w, Qt::FocusReason reason) {
        if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || !Typable(w))
            return;
        w->setProperty(kEntered, true);
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [guard] {
            if (guard && guard->hasFocus() && guard->property(kEntered).toBool())
                SelectWhole(guard);
        });
    }
};

// The windows a field's exit check runs in now, once for each check.
QList<const QWidget *> &CheckingWindows() {
    static QList<const QWidget *> windows;
    return windows;
}

// How many messages of the program have come up (MessageComesUp).
quint64 &MessagesShown() {
    static quint64 shown = 0;
    return shown;
}

// The last exit check to end: its window, and whether a message came up
// while it ran (read, and forgotten, by what goes on after it).
struct LastExit {
    const QWidget *window = nullptr;  // compared only
    bool told = false;
};
LastExit &LastExitCheck() {
    static LastExit last;
    return last;
}

// How the exit just run in the field's window left things: the field kept
// (the focus back in it: what it holds is refused), the window closed or
// hidden, a message shown. Only a field left without a word, its window
// shown, lets what left it go on.
struct ExitEnd {
    bool kept = false;
    bool closed = false;
    bool told = false;
    bool goesOn() const { return !kept && !closed && !told; }
};
ExitEnd EndOfExit(QWidget *field) {
    QWidget *window = field->window();
    ExitEnd end;
    end.closed = ClosedAgain(window);
    end.kept = !end.closed && window->focusWidget() == field;
    LastExit &last = LastExitCheck();
    end.told = last.window == window && last.told;
    last = {};
    return end;
}

// Takes the mouse press (or wheel turn) under way that took the focus from a
// field refused as it was left: the first one delivered to a control of the
// window before the program goes back to its event loop, which is that press
// going on to the control it was made on, whichever its button. With the
// press go what it brings to the window: the context menu a right press
// opens (sent right after the press, or with the release where that is the
// trigger) and the release of its button, whenever it comes; a press made
// after it, its release lost to the message, is the window's own again.
// Installed last, it sees the press before every other filter of the
// program; one made for a later refusal replaces it.
// A press, a release, the wheel or a context menu: what the mouse brings.
bool IsPointerEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease || type == QEvent::Wheel || type == QEvent::ContextMenu;
}

// A widget of `window`.
bool OfWindow(const QObject *watched, const QWidget *window) {
    return watched->isWidgetType() && static_cast<const QWidget *>(watched)->window() == window;
}

class PressOfRefusedField : public QObject {
public:
    explicit PressOfRefusedField(QWidget *window) : QObject(qApp), window_(window) {
        delete Current();
        Current() = this;
        qApp->installEventFilter(this);
        // No press came before the event loop: none will.
        QTimer::singleShot(0, this, [this] {
            if (taken_ == Qt::NoButton)
                Finish();
        });
    }
    // Also destroyed with the application, as one of its children, when the
    // program ends while it waits for a release: there is no application then.
    ~PressOfRefusedField() override {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (!IsPointerEvent(type))
            return false;
        if (!window_) {
            Finish();
            return false;
        }
        if (!OfWindow(watched, window_))
            return false;
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (taken_ != Qt::NoButton) {
                Finish();
                return false;
            }
            taken_ = static_cast<QMouseEvent *>(event)->button();
            return true;
        case QEvent::Wheel:
            if (taken_ != Qt::NoButton)
                return false;
            Finish();
            return true;
        case QEvent::MouseButtonRelease:
            if (taken_ == Qt::NoButton || static_cast<QMouseEvent *>(event)->button() != taken_ || released_)
                return false;
            // The context menu a release brings still comes after it.
            released_ = true;
            deleteLater();
            return true;
        default:  // QEvent::ContextMenu
            return taken_ != Qt::NoButton && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse;
        }
    }

private:
    static QPointer<PressOfRefusedField> &Current() {
        static QPointer<PressOfRefusedField> current;
        return current;
    }

    void Finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    Qt::MouseButton taken_ = Qt::NoButton;
    bool released_ = false;
};

// The mouse's press under way that left a field whose exit runs once the
// focus move is over, and all the mouse brings the window till that exit
// has run (the press's release, a double click, a context menu, the wheel),
// whatever came first: held, in their order, so that nothing the click does
// happens before the exit. Then (Decide) sent on to where they were going,
// when the exit let the field be left without a word; else dropped, and, as
// PressOfRefusedField does, the press's release still to come taken too, and
// the context menu the window system sends before the next press is given
// (a press soon after, taken for a double click, comes to the control only
// after the menu its right button brings): that press is the window's own
// again. Installed as the field is left, before the press goes on, it sees
// the press before every other filter of the program; one made for a later
// field left replaces it.
class HeldPress : public QObject {
public:
    explicit HeldPress(QWidget *window) : QObject(qApp), window_(window) {
        delete Current();
        Current() = this;
        qApp->installEventFilter(this);
    }
    ~HeldPress() override {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    void Decide(bool goOn) {
        std::vector<Held> held;
        held.swap(held_);
        if (!goOn) {
            if (button_ == Qt::NoButton)
                Finish();
            else
                dropping_ = true;
            return;
        }
        // What is sent on may open a window of its own (a button's report
        // preview) and return once it is closed: a click held meanwhile
        // there is another's.
        qApp->removeEventFilter(this);
        if (Current() == this)
            Current() = nullptr;
        const QPointer<HeldPress> self(this);
        for (Held &h : held)
            if (h.target)
                QCoreApplication::sendEvent(h.target, h.event.get());
        if (self)
            deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (!IsPointerEvent(type))
            return false;
        if (!window_) {
            Finish();
            return false;
        }
        if (!OfWindow(watched, window_))
            return false;
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        const Qt::MouseButton button =
            type == QEvent::Wheel || type == QEvent::ContextMenu ? Qt::NoButton : static_cast<QMouseEvent *>(event)->button();
        if (dropping_) {
            // As a press refused: its release and the context menus that
            // come before the next press go no further; that press is the
            // window's own.
            if (press) {
                Finish();
                return false;
            }
            if (type == QEvent::MouseButtonRelease && button == button_ && !released_) {
                released_ = true;
                return true;
            }
            return type == QEvent::ContextMenu &&
                   static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse;
        }
        if (press && button_ == Qt::NoButton)
            button_ = button;
        if (type == QEvent::MouseButtonRelease && button == button_)
            released_ = true;
        held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };

    static QPointer<HeldPress> &Current() {
        static QPointer<HeldPress> current;
        return current;
    }

    void Finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    std::vector<Held> held_;
    Qt::MouseButton button_ = Qt::NoButton;  // of the press held
    bool released_ = false;
    bool dropping_ = false;
};

// The buttons whose Alt shortcut left a field whose exit was still to run
// (ExitCheckRunning made for an exit run once the focus move is over), each
// with the field it left: pressed once the last exit of its window has run.
struct WaitingShortcut {
    QPointer<QAbstractButton> button;
    QPointer<QWidget> field;
    quint64 messagesBefore;  // shown as the shortcut came
};
QList<WaitingShortcut> &WaitingShortcuts() {
    static QList<WaitingShortcut> waiting;
    return waiting;
}

// The button's shortcut goes on as the field's exit has left things: not on
// a window the exit closed, hid or took away with the button, nor when the
// exit kept the field (what it holds is refused) or showed a message (of
// `messagesBefore` shown as the shortcut came).
bool ShortcutGoesOn(const QAbstractButton *button, const QWidget *field, quint64 messagesBefore) {
    if (!button || !button->window()->isVisible() || MessagesShown() != messagesBefore)
        return false;
    return !field || button->window()->focusWidget() != field;
}

// A button's Alt shortcut (its underlined letter) leaves the field being
// typed in as a click on the button does: a button that takes the focus
// from a click takes it first, so that the field's exit runs, and the
// button is pressed only once that exit has run - at once when it ran as
// the focus left the field, after it when it runs once the focus move is
// over - and only when it left the field and the window shown. A shortcut
// that reaches a window while a field's exit runs or is still to run in it
// (typed as the exit's message comes up) presses nothing.
class ButtonShortcut : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !InProgramWindow(button))
            return false;
        QWidget *window = button->window();
        if (CheckingWindows().contains(window))
            return true;
        QWidget *field = window->focusWidget();
        if (!field || field == button || !button->isEnabled() || !(button->focusPolicy() & Qt::ClickFocus))
            return false;
        const QPointer<QAbstractButton> pressed(button);
        const QPointer<QWidget> left(field);
        const quint64 messages = MessagesShown();
        button->setFocus(Qt::ShortcutFocusReason);
        if (pressed && CheckingWindows().contains(pressed->window())) {
            // The exit runs once the focus move is over: the button waits
            // for it (~ExitCheckRunning).
            WaitingShortcuts().append({pressed, left, messages});
            return true;
        }
        return !ShortcutGoesOn(pressed, left, messages);
    }
};

// The shortcuts waiting for the exits of `window` pressed, as Qt presses a
// button for its shortcut (shown down for a moment, then clicked), where
// they go on.
void PressWaitingShortcuts(const QWidget *window) {
    QList<WaitingShortcut> &all = WaitingShortcuts();
    QList<WaitingShortcut> ready;
    for (auto it = all.begin(); it != all.end();) {
        if (!it->button || it->button->window() == window) {
            ready.append(*it);
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    for (const WaitingShortcut &w : ready)
        if (ShortcutGoesOn(w.button, w.field, w.messagesBefore) && w.button->isEnabled() && w.button->isVisible())
            w.button->animateClick();
}

} // namespace

void InstallEntrySelection() {
    InstallAppFilterOnce<EntrySelection>();
    InstallAppFilterOnce<ButtonShortcut>();
}

void MessageComesUp() { ++MessagesShown(); }

bool KeptByItsExit(QWidget *field, Qt::FocusReason how) {
    const ExitEnd end = EndOfExit(field);
    if (!end.goesOn() && how == Qt::MouseFocusReason)
        new PressOfRefusedField(field->window());
    return end.kept;
}

ClickHeldForExit::ClickHeldForExit(QWidget *field, Qt::FocusReason how) : field_(field) {
    if (how == Qt::MouseFocusReason)
        held_ = new HeldPress(field->window());
}

ClickHeldForExit::~ClickHeldForExit() {
    if (auto *held = static_cast<HeldPress *>(held_.data()))
        held->Decide(false);
}

void ClickHeldForExit::ExitRan() {
    Judge();
    PassOn();
}

bool ClickHeldForExit::Judge() {
    goesOn_ = field_ && EndOfExit(field_).goesOn();
    if (!goesOn_) {
        if (auto *held = static_cast<HeldPress *>(held_.data()))
            held->Decide(false);
        held_ = nullptr;
    }
    return goesOn_;
}

void ClickHeldForExit::PassOn() {
    if (auto *held = static_cast<HeldPress *>(held_.data()))
        held->Decide(goesOn_);
    held_ = nullptr;
}

bool FocusMovedWithinWindow(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool ClosedAgain(const QWidget *window) {
    return window && window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

ExitCheckRunning::ExitCheckRunning(const QWidget *field) : window_(field->window()), messagesBefore_(MessagesShown()) {
    LastExitCheck() = {};
    CheckingWindows().append(window_);
}

ExitCheckRunning::~ExitCheckRunning() {
    LastExitCheck() = {window_, MessagesShown() != messagesBefore_};
    CheckingWindows().removeOne(window_);
    if (!CheckingWindows().contains(window_))
        PressWaitingShortcuts(window_);
}

bool LeftForAnotherControl(const QWidget *field, Qt::FocusReason reason) {
    const QWidget *window = field->window();
    return FocusMovedWithinWindow(reason) && window->isVisible() && !CheckingWindows().contains(window);
}
