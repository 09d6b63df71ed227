/*
 * A key types only when no Ctrl, Alt or Meta is held and its text is non-empty with no
 * Other_Control character.
 */
#include "shell/TypedKey.h"

#include <QKeyEvent>

bool IsTypedText(QStringView text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool IsTypedKey(const QKeyEvent *key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return IsTypedText(key->text());
}
