#pragma once
// Where Qt has each window of the program is where the X server has it, so
// that everything Qt places from a window - a combo box's list, a date
// field's calendar, a menu - opens beside its control.
//
// Qt on X (the xcb platform) learns a window's place from the
// ConfigureNotify events of its X window, asking the X server where the
// window is at the moment it handles each one. A window moved after its X
// window exists and before it is on screen - every window placed as it shows
// (CenterOnMainWindow, CenterOnScreen, QDialog's own centring) - gets such
// an event for the move; a window manager, as it takes the window, puts it
// into a frame made at the screen's corner and only then moves the frame to
// the window's place. Handled in between, the event leaves Qt taking the
// window for one at the corner, and nothing corrects it: the window manager
// tells a window of its place only when the place changes. The window is
// where it was placed; only Qt's idea is off, and every popup with it.
//
// The rule: each time a top-level window is put on screen (its first
// exposure after being mapped, when the window manager has done with it),
// Qt's idea of its place is checked against the X server's; where they
// differ, the window is told the X server's, as a window manager tells it
// (a ConfigureNotify sent to the window, which Qt takes as it stands). The
// window is never moved. Popups, tooltips and windows that bypass the window
// manager are placed by Qt alone and left alone; off X (offscreen) the rule
// does nothing.

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). The program block, the window fonts and the tests'
// main call it, beside the key rules.
void InstallWindowPlacement();
