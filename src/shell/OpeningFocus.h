#pragma once
// Where the focus is as a window of the program opens: on its first input,
// the first control of its focus chain (the order Tab goes) that a person
// types in, chooses in or moves through - a field that is not read-only, a
// list, a check box, the chosen item of a group of choices - and not on a
// button, whose Enter or Space would act, or close the window, before
// anything is typed. A window that puts the focus somewhere itself as it is
// made or shown keeps it there; a window without an input opens on its first
// button, as Qt has it.

class QWidget;

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallOpeningFocus();

// The window's first input, as above; null when it has none.
QWidget *FirstInput(const QWidget *window);
