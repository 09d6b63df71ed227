#pragma once
// What a key filter takes for a typed character. A key types when its text
// is not empty and holds no control character: Enter ("\r"), Tab ("\t"),
// Backspace ("\b"), Escape ("\x1b") and Delete (given "\x7f" by the X11
// platform, nothing by others) type nothing, nor does a key held with Ctrl,
// Alt or Meta (a shortcut; Ctrl+A is "\x01" under X11). A filter that also
// answers one of those keys names it by its key code.
#include <QStringView>

class QKeyEvent;

// The text holds at least one character and no control character (C0, DEL
// and C1).
bool IsTypedText(QStringView text);

// The key types its text into a field (see above).
bool IsTypedKey(const QKeyEvent *key);
