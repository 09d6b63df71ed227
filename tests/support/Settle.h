#pragma once
// Letting a window driven by a test catch up: queued events and timers of a
// few milliseconds run, and a shown window that lost the focus (to a closed
// message window, to another test's window) gets it back, unless a modal
// window is open.
//
//     form->Edit1->setFocus();
//     support::Settle(form.get());
class QWidget;
class TFormBalcao;

namespace support {

void Settle(QWidget *window);

// Shows the order screen as the program does and lets its first moments
// pass: the focus in the tab field, the table map filled by its timer. A
// message that takes the keyboard at once gives it back.
void StartOrderScreen(TFormBalcao *form);

} // namespace support
