#include "shell/EnterRule.h"

#include "shell/FormKit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr const char *kEnterPresses = "enterPressesButton";

// A window of the program: Qt's own dialogs (file, colour, print, input
// boxes) keep their default buttons.
bool OwnWindow(const QWidget *w) {
    const QWidget *window = w->window();
    return window && !QByteArray(window->metaObject()->className()).startsWith('Q');
}

class EnterRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::KeyPress && type != QEvent::FocusIn)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || button->property(kEnterPresses).toBool() || !OwnWindow(button))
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
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!IsEnterKey(event) || mods != Qt::NoModifier || !button->hasFocus() || button->autoDefault())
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
};

} // namespace

void InstallEnterRule() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new EnterRule(qApp));
}

void EnterPresses(QPushButton *button) {
    button->setProperty(kEnterPresses, true);
    button->setAutoDefault(true);
    button->setDefault(true);
}

