#pragma once
// A field of the program holds only characters the database keeps: its
// character set is windows-1252, one byte a character, and the engine
// refuses a whole write for one character it has no place for (an emoji, an
// arrow, an ideogram, a full-width digit). One rule for every window: the
// text of every field (a line edit, an editable list of choices, of a
// window of the program's own or a question it asks) takes no such
// character, typed, pasted (Ctrl+V, Shift+Insert, the context menu, the
// middle button), dropped or given by an input method. The change that
// would bring one in does not happen, the field keeps what it held, and a
// tip beside the field names the character refused; a text of several
// lines (a description, a ticket's message) that may be typed in loses
// such characters as they come in, the rest of a paste kept, with the same
// tip. What windows-1252
// holds goes in as before: the accented letters, "ç", "º", "ª", "€" and the
// rest typed with AltGr.
//
// The rule stands before the field's own validator (which it keeps and
// asks after it), and takes over a validator a window sets later once the
// field is entered or something is dragged over it. A text the program
// itself puts in a line edit is not changed. A spin box's text (a date's
// among them) and the names of Qt's own file dialogs are not the database's
// and are left alone.

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallStorableTextRule();
