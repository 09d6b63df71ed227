#include "platform/AnsiText.h"

namespace ansi {
namespace {
// 0x80..0x9F of windows-1252; 0 marks the five unassigned bytes.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int ToByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QByteArray Encode(const QString &text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        int b = ToByte(ch.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString Decode(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            out.append(QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b)));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

bool Representable(const QString &text) {
    for (QChar ch : text)
        if (ToByte(ch.unicode()) < 0)
            return false;
    return true;
}

QString Unrepresentable(QStringView text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (!pair && ToByte(text[i].unicode()) >= 0)
            continue;
        const QStringView one = text.mid(i, pair ? 2 : 1);
        if (!out.contains(one))
            out += one;
        if (pair)
            ++i;
    }
    return out;
}

} // namespace ansi
