#include "delivery/DeskRegister.h"

#include "platform/FbClient.h"
#include "shell/Guarded.h"

namespace delivery {

DeskRegisterWindow::DeskRegisterWindow(const char *objectName, const QString &caption, const QString &title,
                                       const QSize &size, const QString &listSql, QWidget *parent)
    : regkit::RegisterWindow(objectName, caption, title, size, parent), listSql_(listSql) {}

void DeskRegisterWindow::FormCreate() {
    msg::Guarded(this, [&] { RefreshList(listSql_); });
    ShowRow(CurrentListRow());
}

void DeskRegisterWindow::ReloadShowing(const QString &field, qint64 value) {
    if (!Reload())
        return;
    const int row = FindListRow(field, value);
    MoveListTo(row);
    ShowRow(row >= 0 ? row : CurrentListRow());
}

void DeskRegisterWindow::ReloadShowingCurrent() {
    if (Reload())
        ShowRow(CurrentListRow());
}

} // namespace delivery
