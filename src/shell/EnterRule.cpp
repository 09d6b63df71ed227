#include "shell/EnterRule.h"
#include "shell/AppFilter.h"

#include "shell/FormKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr const char *kEnterPresses = "enterPressesButton";

bool PlainEnter(const QEvent *event) {
    if (!IsEnterKey(event))
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A button Enter presses when it has the focus: a push or tool button. A
// check box or a radio button is a choice, whose Enter its window answers
// (or the window's default button does).
QAbstractButton *PressableButton(QWidget *w) {
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button;
}

class EnterRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::KeyPress && type != QEvent::FocusIn)
            return false;
        if (type == QEvent::KeyPress && PlainEnter(event) && PressFocusedButton(watched))
            return true;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || button->property(kEnterPresses).toBool() || !InProgramWindow(button))
            return false;
        if (type != QEvent::KeyPress) {
            // A dialog makes its first auto-default button its default when
            // it shows, and a focused one while it has the focus: none is,
            // so none becomes it.
            button->setAutoDefault(false);
            if (type == QEvent::Polish && button->isDefault())
                button->setDefault(false);
            return false;
        }
        if (!PlainEnter(event) || !button->hasFocus() || button->autoDefault())
            return false;
        // Enter on the focused button presses it, as the button itself does
        // for an auto-default one; the button's own key handling still comes
        // first. It is a plain button again once the key is handled.
        button->setAutoDefault(true);
        QPointer<QPushButton> guard(button);
        QTimer::singleShot(0, button, [guard] {
            if (guard && !guard->property(kEnterPresses).toBool())
                guard->setAutoDefault(false);
        });
        return false;
    }

private:
    // An Enter that left the focused button unanswered (a tool button has no
    // Enter of its own) and reached its window, where the window's default
    // button would take it: the focused button is pressed instead.
    static bool PressFocusedButton(QObject *watched) {
        auto *window = qobject_cast<QWidget *>(watched);
        QAbstractButton *button = PressableButton(QApplication::focusWidget());
        if (!window || !button || button == window || button->window() != window || !InProgramWindow(window) ||
            !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

bool InProgramWindow(const QWidget *w) {
    const QWidget *window = w ? w->window() : nullptr;
    return window && !QByteArray(window->metaObject()->className()).startsWith('Q');
}

void InstallEnterRule() { InstallAppFilterOnce<EnterRule>(); }

void EnterPresses(QPushButton *button) {
    button->setProperty(kEnterPresses, true);
    button->setAutoDefault(true);
    button->setDefault(true);
}
