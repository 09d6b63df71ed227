#pragma once
// The date fields of a window typed as a cashier types a date: the focus
// put in by Tab and the date typed over what the field shows, then Ctrl+A
// and another date typed. Every date field of the program must read back
// the date typed, as the window kit's date field does.
#include <QList>
#include <QStringList>

class QWidget;

namespace support {

// The fields of the window that hold a date (a widget with a date property,
// or a line edit with the kit's date mask), shown, enabled and editable.
QList<QWidget *> DateFields(QWidget *window);

// Types into every date field of the shown window; one line per field that
// did not read the date typed (empty when all did). `label` names the window.
QStringList TypedDateFaults(QWidget *window, const QString &label);

} // namespace support
