#pragma once
// Letting a window driven by a test catch up: queued events and timers of a
// few milliseconds run, and a shown window that lost the focus (to a closed
// message window, to another test's window) gets it back, unless a modal
// window is open.
//
//     form->Edit1->setFocus();
//     support::Settle(form.get());
class QWidget;

namespace support {

void Settle(QWidget *window);

} // namespace support
