#pragma once
// Keys sent to a widget as the X11 platform delivers them, text included:
// Delete comes with "\x7f", Backspace "\b", Return and Enter "\r", Escape
// "\x1b", Tab "\t" (Shift+Tab none), a letter, digit or sign with itself (a
// letter in upper case with Shift), Ctrl with a letter its control character
// ("\x01" for Ctrl+A). QTest gives Delete no text and Ctrl+A the text "a", so a key
// filter tried only with QTest never sees Delete as the window system sends it.
#include <QString>
#include <QtCore/qnamespace.h>

class QWidget;

namespace support {

// The text X11 gives the key pressed with these modifiers (empty for the
// keys that give none: arrows, function keys, Home...).
QString SystemKeyText(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The key pressed and released on the widget with its X11 text.
void SendKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Each character of the text as its key (a letter, a digit, a sign, "\r",
// "\t", "\b", "\x1b", "\x7f" Delete), with its text, one after the other.
void SendKeys(QWidget *widget, const QString &text);

// The cursor of a field moved by the keys, as a user places it: Home, then
// Right `position` times. (A field entered from another control has its text
// selected, and its first key would replace it all.)
void CursorTo(QWidget *field, int position);

} // namespace support
