#pragma once
// The keys of every window of the program, each rule in its own file:
// Enter and the buttons (EnterRule.h), Escape (EscapeRule.h), and the text
// of a field selected as it is entered (EntrySelection.h).

// Puts the three rules in force, once per program (later calls do nothing;
// needs the QApplication). The program block, the window fonts and the
// tests' main call it.
void InstallKeyRules();
