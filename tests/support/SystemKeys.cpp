/*
 * Sends keys to widgets with the text the X11 platform attaches to them. SystemKeyText maps a key
 * and its modifiers to that text for SendKey. KeyOf maps a typed character back to its key for
 * SendKeys, which passes the character itself as the text. CursorTo is built on SendKey.
 */
#include "support/SystemKeys.h"

#include <QTest>
#include <QWidget>
#include <utility>

namespace support {

namespace {

// The key that types a character of a text, and the Shift it needs.
std::pair<Qt::Key, Qt::KeyboardModifiers> KeyOf(QChar c) {
    // Control characters are handled first, because their keys are not their codes: '\r' becomes
    // Return and 0x7f becomes Delete.
    switch (c.unicode()) {
    case '\r':
        return {Qt::Key_Return, Qt::NoModifier};
    case '\t':
        return {Qt::Key_Tab, Qt::NoModifier};
    case '\b':
        return {Qt::Key_Backspace, Qt::NoModifier};
    case 0x1b:
        return {Qt::Key_Escape, Qt::NoModifier};
    case 0x7f:
        return {Qt::Key_Delete, Qt::NoModifier};
    default:
        break;
    }
    if (c >= u'a' && c <= u'z')
        return {Qt::Key(Qt::Key_A + (c.unicode() - 'a')), Qt::NoModifier};
    if (c >= u'A' && c <= u'Z')
        return {Qt::Key(Qt::Key_A + (c.unicode() - 'A')), Qt::ShiftModifier};
    // Digits, the blank and the signs: Qt's key codes are their Latin-1 codes.
    return {Qt::Key(c.toUpper().unicode()), Qt::NoModifier};
}

} // namespace

QString SystemKeyText(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const int offset = key - Qt::Key_A;
        // Ctrl takes precedence over Shift and gives the control character: Key_A (offset 0)
        // yields 1, and Key_C yields 3.
        if (modifiers & Qt::ControlModifier)
            return QString(QChar(offset + 1));
        return QString(QChar((modifiers & Qt::ShiftModifier ? 'A' : 'a') + offset));
    }
    // Keys from space to tilde use their Latin-1 code as text, so Key_1 gives "1".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(int(key)));
    return QString();
}

void SendKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Click, widget, key, SystemKeyText(key, modifiers), modifiers);
}

void SendKeys(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        const auto [key, modifiers] = KeyOf(c);
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), modifiers);
    }
}

void CursorTo(QWidget *field, int position) {
    SendKey(field, Qt::Key_Home);
    for (int i = 0; i < position; ++i)
        SendKey(field, Qt::Key_Right);
}

} // namespace support
