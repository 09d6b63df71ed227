#pragma once
// Escape in the windows of the program: it closes a window, or presses one
// of its buttons, only where the window asks for it (EscapeCloses,
// EscapePresses); in every other window it does nothing, so nothing typed is
// lost. What answers Escape before the window does keeps it: an open list of
// a combo box, a completer, a cell being edited, a field or list of the
// window that answers it itself. The dialogs of Qt itself (file, input,
// message boxes) keep their own.
class QAbstractButton;
class QWidget;

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallEscapeRule();

// Escape closes the window as its own handling does (a dialog's reject(),
// or the window's key handling).
void EscapeCloses(QWidget *window);

// Escape presses the button (when it is shown and enabled) in its window.
void EscapePresses(QAbstractButton *button);
