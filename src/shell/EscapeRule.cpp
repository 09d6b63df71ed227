/*
 * Installs one application-wide filter that stops Escape at the windows of the program, unless the
 * window opted in. EscapeCloses and EscapePresses record that choice as dynamic properties, which
 * the filter reads on each Escape press.
 */
#include "shell/EscapeRule.h"
#include "shell/AppFilter.h"

#include "shell/EnterRule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace {

constexpr const char *kEscapeCloses = "escapeClosesWindow";
constexpr const char *kEscapePresses = "escapePressesButton";

QAbstractButton *EscapeButton(QWidget *window) {
    // Only a button of this very window counts, not one in a dialog it owns. The first marked one
    // found is used.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->property(kEscapePresses).toBool() && b->window() == window)
            return b;
    return nullptr;
}

class EscapeRule : public QObject {
public:
    using QObject::QObject;

protected:
    // The key reaches the window (or a dialog inside it) only when nothing
    // under it answered it: there a dialog would reject itself.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !(w->isWindow() || qobject_cast<QDialog *>(w)) || !InProgramWindow(w))
            return false;
        QWidget *window = w->window();
        // Opted in: the key goes on to the window's own handling, such as a dialog's reject().
        if (w->property(kEscapeCloses).toBool() || window->property(kEscapeCloses).toBool())
            return false;
        // Otherwise it is accepted and stopped here, so no dialog rejects itself. An unmarked,
        // hidden or disabled button means Escape does nothing.
        event->accept();
        if (QAbstractButton *button = EscapeButton(window)) {
            if (button->isVisible() && button->isEnabled())
                button->click();
        }
        return true;
    }
};

} // namespace

void InstallEscapeRule() { InstallAppFilterOnce<EscapeRule>(); }

void EscapeCloses(QWidget *window) { window->setProperty(kEscapeCloses, true); }

void EscapePresses(QAbstractButton *button) { button->setProperty(kEscapePresses, true); }
