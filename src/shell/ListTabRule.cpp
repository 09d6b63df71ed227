#include "shell/ListTabRule.h"
#include "shell/AppFilter.h"

#include "shell/EnterRule.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace {

bool TabKey(const QEvent *event) {
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Qt's table view takes Tab to move between its cells; a list where nothing
// is typed gives it back to the window as its focus comes in or Tab comes.
class ListTabRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && !(type == QEvent::KeyPress && TabKey(event)))
            return false;
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (view && view->tabKeyNavigation() && !TypedInList(view) && InProgramWindow(view))
            view->setTabKeyNavigation(false);
        return false;
    }
};

} // namespace

bool TypedInList(const QAbstractItemView *view) {
    const QAbstractItemModel *model = view->model();
    if (view->editTriggers() == QAbstractItemView::NoEditTriggers || !model)
        return false;
    const QModelIndex root = view->rootIndex();
    for (int c = 0; c < model->columnCount(root); ++c)
        if (model->flags(model->index(0, c, root)) & Qt::ItemIsEditable)
            return true;
    return false;
}

void InstallListTabRule() { InstallAppFilterOnce<ListTabRule>(); }
