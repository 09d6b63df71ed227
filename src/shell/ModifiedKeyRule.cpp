#include "shell/ModifiedKeyRule.h"
#include "shell/AppFilter.h"

#include "shell/EnterRule.h"
#include "shell/TypedKey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

// The text a key event carries, which QKeyEvent keeps for its subclasses and
// gives no setter: reached through a pointer to that member.
struct KeyEventText : QKeyEvent {
    static constexpr QString QKeyEvent::*text = &KeyEventText::m_text;
};

constexpr Qt::KeyboardModifiers kHeld = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A control whose value a key may change: its text, its item, its state,
// its row, its page.
bool HoldsValue(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QTabBar *>(w) || qobject_cast<const QTabWidget *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// A control whose keys go to a text with a cursor.
bool TypedIn(const QWidget *w) {
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

bool ModifierAlone(int key) {
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Shift:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// The keys held with Ctrl, Alt or Meta that a control still takes (see the
// header): the editing keys of a field, and the cursor moved by a word.
bool StillTaken(const QKeyEvent *key, const QWidget *w) {
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_A:
    case Qt::Key_Z:
        return held == Qt::ControlModifier;
    case Qt::Key_Left:
    case Qt::Key_Right:
        return (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier)) && TypedIn(w);
    default:
        return false;
    }
}

class ModifiedKeyRule : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, the rule sees a key before the control
    // it is sent to and that control's own filters; a shortcut that took
    // the key (a button's Alt+letter) never comes here.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & kHeld) || ModifierAlone(key->key()))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !InProgramWindow(w))
            return false;
        if (HoldsValue(w) && !StillTaken(key, w)) {
            key->accept();
            return true;
        }
        // What goes on types nothing.
        if (IsTypedText(key->text()))
            (key->*KeyEventText::text).clear();
        return false;
    }
};

} // namespace

void InstallModifiedKeyRule() { InstallAppFilterOnce<ModifiedKeyRule>(); }
