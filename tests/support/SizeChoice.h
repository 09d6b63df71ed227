#pragma once
// Choosing an entry of a size list as a user does: by keys (the list has the
// focus and the arrows walk to the entry) or by a click on the entry in the
// open list.
//
//     support::ChooseSize(form->ComboBox3, 2, support::By::Click);
class QComboBox;

namespace support {

enum class By { Keys, Click };

// Moves the list to `index` and lets the window settle.
void ChooseSize(QComboBox *sizes, int index, By how);

} // namespace support
