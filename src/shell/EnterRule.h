#pragma once
// Enter and the push buttons, one rule for every window of the program:
// - no push button is a window's default, so Enter typed in a field presses
//   no button, closes no window and clears nothing; a field that answers
//   Enter does so itself (OnEnter, a window's own key handling);
// - Enter on the push button that has the focus presses it, as Space does;
// - a button made EnterPresses is its window's default: Enter in a field of
//   the window that does not answer Enter itself presses it.
// The dialogs of Qt itself (file, colour, print, input) keep their own.
class QPushButton;

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). The program block and the window fonts call it.
void InstallEnterRule();

// The button is the one Enter presses in its window.
void EnterPresses(QPushButton *button);
