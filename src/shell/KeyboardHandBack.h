#pragma once
// A window of the program that closes while it has the keyboard hands the
// keyboard back to the window it was opened over: the order screen after a
// move's question and ticket, a register after its message, a window after
// a search window. What a person types next goes on in that window at once.
//
// A window manager, as a window it manages goes away, gives the keyboard to
// a window of its own choosing, in its own time: on a busy machine it may
// give it to none (its own window keeps it), and then every key typed is
// lost until a click. So the program asks for it itself: the window the
// closing one was opened over (the program's active window as it showed)
// is activated, the way any window is (QWidget::activateWindow, which asks
// the window manager), once the closing is over - unless a window shown
// after it is still open (a message or a window opened as it closed takes
// the keyboard in its stead), or the window it was opened over is gone,
// hidden or minimised. While a modal window is open (a message still up),
// the keyboard goes to it rather than to a window under it, which takes no
// keys. A window that closes without the keyboard (another program had
// it) hands nothing back. Popups, tooltips and windows that bypass the window
// manager are left to Qt; a window to be given the keyboard back while a
// list, calendar or menu is open (one a click opened as the message over it
// closed) is given it as that popup closes, never under it, and one the
// window system gave the keyboard while the popup was open (which Qt sets
// aside as the popup's) is taken as the active one then.

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). The program block, the window fonts and the tests'
// main call it, beside the key rules.
void InstallKeyboardHandBack();
