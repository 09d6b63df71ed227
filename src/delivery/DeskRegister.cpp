/*
 * Wraps the register window so the list is read again after a save or deletion and a row is shown
 * with nothing typed left.
 */
#include "delivery/DeskRegister.h"

namespace delivery {

DeskRegisterWindow::DeskRegisterWindow(const char *objectName, const QString &caption, const QString &title,
                                       const QSize &size, const QString &listSql, QWidget *parent)
    : regkit::RegisterWindow(objectName, caption, title, size, listSql, parent) {}

void DeskRegisterWindow::ReloadShowing(const QString &field, qint64 value) {
    int row = -1;
    if (ReloadAt(field, value, &row)) {
        // A value not found in the reloaded list leaves `row` at -1, so the list's current row is
        // shown.
        ShowRow(row >= 0 ? row : CurrentListRow());
        FieldsFilled();
    }
}

void DeskRegisterWindow::ReloadShowingCurrent() {
    if (Reload()) {
        ShowRow(CurrentListRow());
        FieldsFilled();
    }
}

} // namespace delivery
