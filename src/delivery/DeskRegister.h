#pragma once
// A register window of the delivery desk (couriers, district fees): its list
// read by one fixed query, the picked row shown in the window's fields, and
// the list read again after each save or deletion, a database error told
// without closing the window.
#include "shell/RegisterKit.h"

namespace delivery {

class DeskRegisterWindow : public regkit::RegisterWindow {
    Q_OBJECT
public:
    DeskRegisterWindow(const char *objectName, const QString &caption, const QString &title, const QSize &size,
                       const QString &listSql, QWidget *parent = nullptr);

protected:
    void ListRowPicked(int row) override { ShowRow(row); }

    // After a save: the list read again and the row whose `field` holds
    // `value` made current and shown (the current row when it is not there),
    // nothing typed left (FieldsFilled).
    void ReloadShowing(const QString &field, qint64 value);
    // After a deletion: the list read again and its current row shown,
    // nothing typed left.
    void ReloadShowingCurrent();
};

} // namespace delivery
