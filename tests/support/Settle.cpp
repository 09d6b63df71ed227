#include "support/Settle.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace support {

void Settle(QWidget *window) {
    for (int i = 0; i < 5; ++i)
        QTest::qWait(5);
    if (window && window->isVisible() && !QApplication::activeModalWidget() && !window->isActiveWindow()) {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 1000);
        QTest::qWait(5);
    }
}

} // namespace support
