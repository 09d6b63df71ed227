#pragma once
// Enter and the buttons, one rule for every window of the program:
// - no push button is a window's default, so Enter typed in a field presses
//   no button, closes no window and clears nothing; a field that answers
//   Enter does so itself (OnEnter, a window's own key handling);
// - Enter on the button that has the focus (a push button, a tool button)
//   presses that button and nothing else, as Space does; the window's
//   default is not pressed;
// - a button made EnterPresses is its window's default: Enter in a field of
//   the window that does not answer Enter itself presses it.
// The dialogs of Qt itself (file, colour, print, input) keep their own.
class QPushButton;
class QWidget;

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallEnterRule();

// The button is the one Enter presses in its window.
void EnterPresses(QPushButton *button);

// The widget is in a window of the program's own: Qt's own dialogs (file,
// colour, print, input boxes) and popups are not.
bool InProgramWindow(const QWidget *w);
