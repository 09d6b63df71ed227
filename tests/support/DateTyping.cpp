#include "support/DateTyping.h"

#include "shell/DateField.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMetaProperty>
#include <QTest>

namespace support {

namespace {

bool HasDateProperty(const QWidget *w) {
    const int index = w->metaObject()->indexOfProperty("date");
    return index >= 0 && w->metaObject()->property(index).metaType().id() == QMetaType::QDate;
}

bool IsDateField(const QWidget *w) {
    if (HasDateProperty(w))
        return true;
    const auto *edit = qobject_cast<const QLineEdit *>(w);
    return edit && edit->inputMask().startsWith(QLatin1String("99/99/"));
}

// A part of a composite control (a date edit's own line edit).
bool InsideDateField(const QWidget *w, const QWidget *window) {
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (HasDateProperty(p))
            return true;
    return false;
}

QDate Read(const QWidget *field) {
    if (HasDateProperty(field))
        return field->property("date").toDate();
    return FieldDate(qobject_cast<const QLineEdit *>(field)).value_or(QDate());
}

QString Shown(const QWidget *field) {
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->displayText();
    if (const auto *inner = field->findChild<QLineEdit *>())
        return inner->displayText();
    return {};
}

} // namespace

QList<QWidget *> DateFields(QWidget *window) {
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!IsDateField(w) || InsideDateField(w, window) || !w->isVisible() || !w->isEnabled() ||
            w->focusPolicy() == Qt::NoFocus)
            continue;
        if (const auto *edit = qobject_cast<const QLineEdit *>(w); edit && edit->isReadOnly())
            continue;
        out << w;
    }
    return out;
}

QStringList TypedDateFaults(QWidget *window, const QString &label) {
    QStringList faults;
    const struct {
        const char *how;
        bool selectAll;
        const char *typed;
        QDate date;
    } cases[] = {
        {"Tab e a data digitada sobre a mostrada", false, "14/12/2026", QDate(2026, 12, 14)},
        {"Ctrl+A e a data digitada", true, "15/11/2025", QDate(2025, 11, 15)},
        {"Ctrl+A e a data sem as barras", true, "03012027", QDate(2027, 1, 3)},
    };
    for (QWidget *field : DateFields(window)) {
        for (const auto &c : cases) {
            // The keys go to the field itself: a window that moves the focus
            // on when another field is left does not take them elsewhere.
            if (!c.selectAll) {
                // Entered afresh, as Tab enters it from another field.
                if (field->hasFocus())
                    field->clearFocus();
                field->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                // The field left may have asked something on the way (a
                // code not found): the window is active again once it is
                // answered, as a window manager makes it.
                if (!window->isActiveWindow()) {
                    window->activateWindow();
                    (void)WaitActive(window);
                }
            }
            if (c.selectAll)
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            QApplication::processEvents();
            const QDate read = Read(field);
            if (read != c.date)
                faults << QStringLiteral("%1, %2 (%3): \"%4\" digitado lê %5, mostra \"%6\"")
                              .arg(label, field->objectName(), QString::fromUtf8(c.how), QLatin1String(c.typed),
                                   read.isValid() ? read.toString(QStringLiteral("dd/MM/yyyy"))
                                                  : QStringLiteral("nenhuma data"),
                                   Shown(field));
        }
    }
    return faults;
}

} // namespace support
