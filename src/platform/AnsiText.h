#pragma once
// Windows-1252 ("ANSI") text: the code page of the settings files, the raw
// ports and the database. Qt has no codec of its own for it.
#include <QByteArray>
#include <QString>

namespace ansi {

// Characters outside the code page become '?'.
QByteArray Encode(const QString &text);
QString Decode(const QByteArray &bytes);
// True when every character of the text has a place in the code page.
bool Representable(const QString &text);
// The characters of the text the code page has no place for, each once, in
// the order met; a character beyond the 16-bit range (an emoji) whole.
QString Unrepresentable(QStringView text);

} // namespace ansi
