/*
 * Builds a frameless, tool-tip-style label that never takes focus, places it over the window it
 * concerns (or the primary screen), shows it, and lets a timer close it after three seconds;
 * closing also deletes it.
 */
#include "shell/Notice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace msg {

void Note(const QString &text, QWidget *near) {
    constexpr int kShownMs = 3000;
    QWidget *over = near ? near->window() : QApplication::activeWindow();
    auto *note = new QLabel(text);
    note->setObjectName(QStringLiteral("NotaBreve"));
    note->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setStyleSheet(QStringLiteral("QLabel { background: #2e7d32; color: white; padding: 10px 18px; "
                                       "border-radius: 4px; font-size: 12pt; }"));
    note->adjustSize();
    QRect area(0, 0, 800, 600);
    if (over)
        area = over->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Centred across the area, its bottom 40 pixels above the area's bottom edge: for the fallback
    // 800x600 area (centre x 399, bottom 599) and a 200x40 note, it lands at (299, 519).
    note->move(area.center().x() - note->width() / 2, area.bottom() - note->height() - 40);
    note->show();
    // Because the timer is bound to the note as its context, it is dropped if the note is
    // destroyed first.
    QTimer::singleShot(kShownMs, note, &QWidget::close);
}

} // namespace msg
