/*
 * Picks an entry of a combo box either by arrow keys or by a mouse click in its open popup, then
 * lets the window settle.
 */
#include "support/SizeChoice.h"
#include "support/Settle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace support {

void ChooseSize(QComboBox *sizes, int index, By how) {
    QWidget *window = sizes->window();
    if (how == By::Keys) {
        sizes->setFocus(Qt::OtherFocusReason);
        Settle(window);
        // At most one of the two loops runs, and each arrow key moves the current index one step
        // towards the target.
        while (sizes->currentIndex() < index)
            QTest::keyClick(sizes, Qt::Key_Down);
        while (sizes->currentIndex() > index)
            QTest::keyClick(sizes, Qt::Key_Up);
        Settle(window);
        return;
    }
    sizes->showPopup();
    QAbstractItemView *list = sizes->view();
    (void)QTest::qWaitForWindowExposed(list->window());
    // The click lands at the centre of the entry's cell in the popup's view.
    const QRect cell = list->visualRect(sizes->model()->index(index, sizes->modelColumn()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    Settle(window);
}

} // namespace support
