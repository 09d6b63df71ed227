#include "shell/ModifiedKeyRule.h"
#include "shell/AppFilter.h"

#include "shell/EnterRule.h"
#include "shell/TypedKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QWidget>

namespace {

// The text a key event carries, which QKeyEvent keeps for its subclasses and
// gives no setter: reached through a pointer to that member.
struct KeyEventText : QKeyEvent {
    static constexpr QString QKeyEvent::*text = &KeyEventText::m_text;
};

class ModifiedKeyRule : public QObject {
public:
    using QObject::QObject;

protected:
    // The rules are installed before any window's own filter, so they see a
    // key after those filters: a window's filter still sees the key as it
    // came (and takes it for no character, IsTypedKey); the control gets it
    // without its text.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !InProgramWindow(w))
            return false;
        // Ctrl+Tab left unanswered by the field reaches the tab widget
        // around it, which would turn the page.
        if (qobject_cast<QTabWidget *>(w) && (key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            key->accept();
            return true;
        }
        if (IsTypedText(key->text()))
            (key->*KeyEventText::text).clear();
        return false;
    }
};

} // namespace

void InstallModifiedKeyRule() { InstallAppFilterOnce<ModifiedKeyRule>(); }
