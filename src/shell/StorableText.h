#pragma once
// A field of the program holds only what the database keeps: its character
// set is windows-1252, one byte a character, and the engine refuses a whole
// write for one character it has no place for (an emoji, an arrow, an
// ideogram, a full-width digit). One rule for every window: the text of
// every field (a line edit, an editable list of choices, of a window of the
// program's own or a question it asks) keeps, of what comes into it, all
// the database can hold and leaves out only what it cannot (ansi::Keep,
// platform/AnsiText.h): typed, pasted (Ctrl+V, Shift+Insert, the context
// menu's "Colar", the middle button), dropped or given by an input method.
// Invisible format characters (the direction marks a chat program wraps a
// phone in) go without a word; a hyphen or a space of another kind becomes
// the code page's own; a control character (ESC, a printer's command on a
// ticket; in a field of one line a tab or a line break too) never enters.
// A tip beside the field says what was left out, quoted, an invisible
// character named in words. A text of several lines (a description, a
// ticket's message) loses what it cannot keep as it comes in, in the same
// step of its undo, with the same tip. What windows-1252 holds goes in as
// before: the accented letters, "ç", "º", "ª", "€" and the rest typed with
// AltGr.
//
// The rule stands before the field's own validator (which it keeps and
// asks after it), and takes over a validator a window sets later once the
// field is entered or something is dragged over it; should any other road
// bring such a character in (the program's own insert), the change is
// refused whole, with the tip. A text the program itself puts in a line
// edit is not changed. A spin box's text (a date's among them) and the
// names of Qt's own file dialogs are not the database's and are left alone.

#include "platform/AnsiText.h"

#include <QString>

// Puts the rule in force, once per program (later calls do nothing; needs
// the QApplication). InstallKeyRules (KeyRules.h) calls it.
void InstallStorableTextRule();

// The tip shown beside a field that left out what `kept` names ("Fica fora
// do texto “😀”, que o banco de dados não guarda."), or empty when nothing
// was left out that a person is told of.
QString LeftOutTip(const ansi::Kept &kept);
