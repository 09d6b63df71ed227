#pragma once
// A key held with Ctrl, Alt or Meta is never typed into a field of the
// program, one rule for every window: Qt's fields take Alt+C, Meta+X or
// Ctrl+Alt+1 for the character when no shortcut takes the key, so a wrong
// Alt+letter would end in a phone number. Such a key reaches the control
// without its text (IsTypedKey, TypedKey.h, says the same to the windows'
// own key filters):
// - what it does as a command still works: the editing keys of a field
//   (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+A, Ctrl+Z, Ctrl+Left...) go by the key,
//   and a button's Alt shortcut (its underlined letter) takes the key before
//   any field sees it;
// - a character of the keyboard's third level (AltGr+Q giving "/" on a
//   Brazilian keyboard, AltGr+E giving "€" on others) is typed: the X11
//   platform gives it with Qt::GroupSwitchModifier, not with Alt or Ctrl.
// Nor does Ctrl+Tab or Ctrl+Shift+Tab turn the page of a window's tabs, as
// Qt's tab widget has them do: the field being typed in would be left, and
// its exit check run, by a key that no window names.
// Qt's own dialogs (file, colour, print, input) keep their own.

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallModifiedKeyRule();
