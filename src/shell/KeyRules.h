#pragma once
// The keys of every window of the program, each rule in its own file:
// Enter and the buttons (EnterRule.h), Escape (EscapeRule.h), the text of a
// field selected as it is entered and a button's Alt shortcut leaving the
// field as a click on the button does (EntrySelection.h), Tab in a list
// (ListTabRule.h), the focus on a window's first input as it opens
// (OpeningFocus.h), no key held with Ctrl, Alt or Meta changing a control
// (ModifiedKeyRule.h) and no character the database cannot keep entering a
// field (StorableText.h).

// Puts the seven rules in force, once per program (later calls do nothing;
// needs the QApplication). The program block, the window fonts and the
// tests' main call it.
void InstallKeyRules();
