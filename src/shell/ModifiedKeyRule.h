#pragma once
// A key held with Ctrl, Alt or Meta changes no control of the program, one
// rule for every window: no window names such a key, and Qt's controls take
// many of them for something. A field would take Alt+C, Meta+X or Ctrl+Alt+1
// for the character (a wrong Alt+letter would end in a phone number), Ctrl+U
// and Ctrl+K for emptying it, Ctrl+Backspace and Ctrl+Delete for a word; a
// list of choices would step its item on Ctrl+PageDown or Alt+PageUp (a
// delivery district, and with it the fee, taken from the next item), and
// open on Alt+Down; a check box would turn on Ctrl+Space, a list move its
// row on Ctrl+Home, a window's tabs turn their page on Ctrl+Tab or
// Ctrl+PageDown (the field being typed in left, its exit check run). Such a
// key reaches no control that holds a value (a field, a spin box, a list of
// choices, a check box or a choice, a button, a list, a slider, tabs): it
// types nothing, changes nothing, moves the focus nowhere.
// What still works:
// - the editing keys of a field: Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+A and Ctrl+Z
//   (in any control), and Ctrl+Left and Ctrl+Right, with Shift or not, which
//   move the cursor of a field (its text) by a word;
// - a button's Alt shortcut (its underlined letter) and a menu's: the
//   shortcut takes the key before any control sees it (a button's leaves
//   the field being typed in as a click on it does: EntrySelection.h);
// - Ctrl, Alt, Meta, Shift and AltGr pressed alone (Alt alone reaches the
//   ribbon);
// - a character of the keyboard's third level (AltGr+Q giving "/" on a
//   Brazilian keyboard, AltGr+E giving "€" on others): the X11 platform
//   gives it with Qt::GroupSwitchModifier, not with Alt or Ctrl;
// - the keys of a control that holds no value (a text shown for reading
//   scrolls to its end on Ctrl+End).
// IsTypedKey (TypedKey.h) tells the windows' own key filters the same: no
// key held with Ctrl, Alt or Meta types. Qt's own dialogs (file, colour,
// print, input) and the lists that pop up keep their own.

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallModifiedKeyRule();
