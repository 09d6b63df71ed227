#include "orders/FocusFlow.h"

#include "shell/EntrySelection.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

struct FocusFlow::Left {
    QPointer<QWidget> field;
    std::unique_ptr<ExitCheckRunning> pending;
    std::unique_ptr<ClickHeldForExit> click;
};

FocusFlow::FocusFlow(QWidget *window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this, &FocusFlow::FocusChanged);
}

FocusFlow::~FocusFlow() = default;

void FocusFlow::Watch(QWidget *field, std::function<void()> onEnter, std::function<void()> onExit) {
    std::function<void(Qt::FocusReason)> exit;
    if (onExit)
        exit = [onExit = std::move(onExit)](Qt::FocusReason) { onExit(); };
    WatchHowLeft(field, std::move(onEnter), std::move(exit));
}

void FocusFlow::WatchHowLeft(QWidget *field, std::function<void()> onEnter,
                             std::function<void(Qt::FocusReason how)> onExit) {
    handlers_.insert(field, {std::move(onEnter), std::move(onExit)});
    field->installEventFilter(this);
    connect(field, &QObject::destroyed, this, [this, field] {
        handlers_.remove(field);
        leftHow_.remove(field);
    });
}

bool FocusFlow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        auto *field = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // How the field was left for another control of the window (not for
        // a message, a list popping up or another window), for its exit.
        if (FocusMovedWithinWindow(reason))
            leftHow_.insert(field, reason);
        // The user leaves the field they are in for another control: till
        // its exit has run (Settle), the exit is still to run in the window
        // and the click that left the field is held, before it goes on to
        // the control it was made on. One left earlier and not run (the
        // focus came back first) is forgotten, its click with it.
        if (field == current_ && !stopped_ && HasExit(field) && LeftForAnotherControl(field, reason)) {
            left_.reset();
            left_ = std::make_unique<Left>();
            left_->field = field;
            left_->pending = std::make_unique<ExitCheckRunning>(field);
            left_->click = std::make_unique<ClickHeldForExit>(field, reason);
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget *FocusFlow::FocusInWindow() const {
    // The control that has the focus, or gets it back when the window is
    // active again: a modal dialog or another window taking the keyboard for
    // a while changes nothing here.
    return window_ ? window_->focusWidget() : nullptr;
}

bool FocusFlow::Closing() {
    // A window closing leaves no field: the window system may still hand
    // it the keyboard, and Qt its focus to another control, once it is
    // hidden. Shown again, it is entered afresh.
    if (!ClosedAgain(window_))
        return false;
    current_ = nullptr;
    return true;
}

void FocusFlow::FocusChanged(QWidget *, QWidget *now) {
    // Only moves inside the window count, while it is not closing; settled
    // once the focus events have been delivered.
    if (stopped_ || !now || !window_ || now->window() != window_ || scheduled_ || Closing())
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        Settle();
    });
}

bool FocusFlow::HasExit(QWidget *field) const {
    const auto it = handlers_.constFind(field);
    return it != handlers_.constEnd() && bool(it->exit);
}

bool FocusFlow::RunExit(QWidget *field, std::unique_ptr<ClickHeldForExit> &goingOn) {
    std::unique_ptr<Left> leaving;
    if (left_ && left_->field == field)
        leaving = std::move(left_);
    {
        const ExitCheckRunning running(field);
        Run(field, false);
    }
    if (!leaving) {
        ClickHeldForExit verdict(field, Qt::OtherFocusReason);
        return verdict.Judge();
    }
    const bool goesOn = leaving->click->Judge();
    if (goesOn)
        goingOn = std::move(leaving->click);
    // The exit is no longer to run: a button's Alt shortcut that left the
    // field is pressed now where it goes on.
    return goesOn;
}

void FocusFlow::Run(QWidget *field, bool entering) {
    const auto it = handlers_.constFind(field);
    if (it == handlers_.constEnd())
        return;
    if (entering) {
        const std::function<void()> handler = it->enter;
        if (handler)
            handler();
        return;
    }
    const std::function<void(Qt::FocusReason)> handler = it->exit;
    if (handler)
        handler(leftHow_.value(field, Qt::OtherFocusReason));
}

void FocusFlow::Settle() {
    if (busy_ || stopped_)
        return;
    if (Closing()) {
        left_.reset();
        return;
    }
    busy_ = true;
    // The click that left a field whose exit let the user go: it acts once
    // the settling is over (a product touched types into its field through
    // the flow, a button's handler may settle the flow itself).
    std::unique_ptr<ClickHeldForExit> goingOn;
    // Each round settles one step; a handler that keeps moving the focus
    // around cannot hold the window for ever.
    for (int round = 0; round < 16; ++round) {
        QWidget *now = FocusInWindow();
        if (!now || now == current_)
            break;
        if (current_) {
            QWidget *left = current_;
            const QPointer<QWidget> went(now);
            current_ = nullptr;
            RunExit(left, goingOn);
            // An exit handler that keeps the focus where it was: the user
            // stays in that field, which is not entered again. A field no
            // longer shown (its page turned) cannot be stayed in: the
            // control the user went to has the focus again, or the field
            // left would be left again, and its check run, at once.
            if (FocusInWindow() == left) {
                if (!left->isVisible() && went && went->isVisible() && went->window() == window_) {
                    went->setFocus(Qt::OtherFocusReason);
                    continue;
                }
                current_ = left;
                break;
            }
            continue;
        }
        current_ = now;
        Run(now, true);
    }
    // A field left whose exit did not run (the focus back in it before the
    // settling): what left it goes no further.
    left_.reset();
    busy_ = false;
    if (goingOn)
        goingOn->PassOn();
}

void FocusFlow::Enter(QWidget *field) {
    if (!field || stopped_)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (busy_)
        return;
    if (current_ == field && FocusInWindow() == field) {
        busy_ = true;
        Run(field, true);
        busy_ = false;
    }
    Settle();
}

bool FocusFlow::LeaveFor(QWidget *to) {
    if (stopped_ || !to)
        return false;
    // Within a handler the settling under way follows the click's handling.
    if (busy_)
        return true;
    Settle();
    QWidget *field = current_;
    if (stopped_ || Closing() || !field || field == to || FocusInWindow() != field || !HasExit(field))
        return !stopped_ && !Closing();
    to->setFocus(Qt::OtherFocusReason);
    if (FocusInWindow() == field)
        return true;
    // Left by a click (on a control that takes no focus).
    leftHow_.insert(field, Qt::MouseFocusReason);
    busy_ = true;
    current_ = nullptr;
    std::unique_ptr<ClickHeldForExit> none;
    const bool goesOn = RunExit(field, none);
    left_.reset();
    busy_ = false;
    if (FocusInWindow() == field) {
        // Refused: the user stays in the field, which is not entered again.
        current_ = field;
        return false;
    }
    if (goesOn && FocusInWindow() == to) {
        current_ = to;
        return true;
    }
    // The exit sent the user elsewhere, or told something: the user goes
    // where it left them.
    Settle();
    return goesOn;
}

void FocusFlow::Type(QLineEdit *field, const QString &text, const std::function<void()> &leave) {
    if (!field || stopped_)
        return;
    if (busy_) {
        // A handler is running: the settling under way follows whatever it does.
        field->setText(text);
        return;
    }
    if (current_ != field || FocusInWindow() != field) {
        field->clear();
        field->setFocus(Qt::OtherFocusReason);
        Settle();
        if (current_ != field || FocusInWindow() != field)
            return;
    }
    field->setText(text);
    if (leave)
        leave();
    Settle();
}

void FocusFlow::Stop() {
    stopped_ = true;
    current_ = nullptr;
    left_.reset();
}
