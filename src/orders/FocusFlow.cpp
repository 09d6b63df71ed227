#include "orders/FocusFlow.h"

#include "shell/EntrySelection.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

FocusFlow::FocusFlow(QWidget *window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this, &FocusFlow::FocusChanged);
}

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
    // How the field was left for another control of the window (not for a
    // message, a list popping up or another window), for its exit.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (FocusMovedWithinWindow(reason))
            leftHow_.insert(static_cast<QWidget *>(watched), reason);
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
    if (busy_ || stopped_ || Closing())
        return;
    busy_ = true;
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
            Run(left, false);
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
    busy_ = false;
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
}
