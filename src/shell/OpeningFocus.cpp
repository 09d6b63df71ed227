#include "shell/OpeningFocus.h"
#include "shell/AppFilter.h"

#include "shell/EnterRule.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// A part of a composite control (a combo box's or a spin box's own line
// edit, a list's cell editor): the control stands for it.
bool PartOfComposite(const QWidget *w, const QWidget *window) {
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

bool IsInput(const QWidget *w) {
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *radio = qobject_cast<const QRadioButton *>(w)) {
        // A group of exclusive choices is entered at its chosen item.
        if (!radio->autoExclusive() || !radio->parentWidget())
            return true;
        for (const QRadioButton *item :
             radio->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (item->autoExclusive() && item->isChecked())
                return item == radio;
        return true;
    }
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QCheckBox *>(w);
}

class OpeningFocus : public QObject {
public:
    using QObject::QObject;

protected:
    // A window's own Show comes before the window's showEvent: the window
    // may still put the focus elsewhere as it shows.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow() || window->focusWidget() || !InProgramWindow(window))
            return false;
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            return false;
        if (QWidget *first = FirstInput(window))
            first->setFocus(Qt::TabFocusReason);
        return false;
    }
};

} // namespace

QWidget *FirstInput(const QWidget *window) {
    if (!window)
        return nullptr;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy() || PartOfComposite(w, window))
            continue;
        if (IsInput(w))
            return w;
    }
    return nullptr;
}

void InstallOpeningFocus() { InstallAppFilterOnce<OpeningFocus>(); }
