/*
 * Lets a window driven by a test catch up by pumping the event loop in short waits and giving the
 * focus back to a shown window.
 */
#include "support/Settle.h"

#include "orders/UnitBalcao.h"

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

void StartOrderScreen(TFormBalcao *form) {
    form->show();
    form->activateWindow();
    (void)QTest::qWaitForWindowExposed(form);
    Settle(form);
    // The timer handler is called directly, not waited for, so the table map is filled before the
    // test goes on.
    form->Timer1Timer();
    Settle(form);
}

} // namespace support
