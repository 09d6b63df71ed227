/*
 * Converts between QString and windows-1252 bytes one character at a time: codes below 0x80 and
 * from 0xA0 to 0xFF keep their number, and bytes 0x80 to 0x9F go through kHigh. ToByte is the
 * single test of whether a UTF-16 unit fits, and Encode, Representable, Unrepresentable, Upper and
 * Keep are all built on it. Keep walks a text once into pieces, each kept, replaced or dropped. It
 * then settles the breaks of a one-line text and merges touching changes into replacements, with
 * Mention naming what was dropped. TicketLine strips control characters for printing.
 */
#include "platform/AnsiText.h"

namespace ansi {
namespace {
// 0x80..0x9F of windows-1252; 0 marks the five unassigned bytes.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The reverse of kHigh: a unit found in the table gives its byte, a zero entry never matches, and
// anything else gives -1.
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
        // One output byte per UTF-16 unit, so the byte count always equals text.size().
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString Decode(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        // A byte with a zero entry decodes to the code point of the same number, so Decode yields
        // a character for every byte.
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
        // A surrogate pair is collected without testing ToByte, whole, and its low half is then
        // skipped.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (!pair && ToByte(text[i].unicode()) >= 0)
            continue;
        const QStringView one = text.mid(i, pair ? 2 : 1);
        // The contains check keeps each character once, in the order first met.
        if (!out.contains(one))
            out += one;
        if (pair)
            ++i;
    }
    return out;
}

namespace {

constexpr const char *kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                            "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                            "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                            "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Tested on code points: the C0 controls, DEL and the C1 controls.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// 0xE000 gives "U+E000": at least four hex digits, in capitals.
QString CodeOf(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

// The character a text's place starts with, and how many UTF-16 units it
// takes (a pair of surrogates is one character; a lone half is one).
char32_t CodePointAt(QStringView text, qsizetype i, qsizetype *units) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

// The windows-1252 character a character stands for, 0 when none: the
// hyphens and spaces of the table in the header.
char16_t StandsFor(char32_t c) {
    switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2212:
        return u'-';
    case 0x1680: case 0x202F: case 0x205F: case 0x3000:
        return u' ';
    default:
        // Every space from U+2000 to U+200A becomes a blank.
        return c >= 0x2000 && c <= 0x200A ? u' ' : 0;
    }
}

bool IsLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsMark(char32_t c) {
    const QChar::Category k = QChar::category(c);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing;
}

} // namespace

QString Upper(const QString &text) {
    // Fast path: when the whole capitalised text fits the code page, it is returned as Qt gives
    // it, so "ß" still becomes "SS".
    const QString upper = text.toUpper();
    if (Representable(upper))
        return upper;
    QString out;
    out.reserve(upper.size());
    // Otherwise each character (a surrogate pair whole) is capitalised on its own. The capital is
    // used when it fits, or when the original did not fit either, so only a letter whose capital
    // alone leaves the code page stays as it was.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        CodePointAt(text, i, &n);
        const QString one = text.mid(i, n);
        const QString capital = one.toUpper();
        out += Representable(capital) || !Representable(one) ? capital : one;
        // This skips the low half of a pair, and the loop's ++i then moves past it.
        i += n - 1;
    }
    return out;
}

QString Mention(QStringView character) {
    if (character.isEmpty())
        return {};
    qsizetype n = 1;
    const char32_t c = CodePointAt(character, 0, &n);
    // Here c is below 0x20, which indexes kControlNames; its 32 names cover 0x00 to 0x1F exactly.
    if (c < 0x20)
        return QStringLiteral("o caractere de controle %1").arg(QLatin1String(kControlNames[c]));
    if (c == 0x7F)
        return QStringLiteral("o caractere de controle DEL");
    if (IsControl(c))
        return QStringLiteral("o caractere de controle %1").arg(CodeOf(c));
    // Only a lone half gets here as a surrogate, since CodePointAt combines a valid pair.
    if (QChar::isSurrogate(c))
        return QStringLiteral("um caractere incompleto (%1)").arg(CodeOf(c));
    if (!QChar::isPrint(c) || IsMark(c) || QChar::isSpace(c))
        return QStringLiteral("o caractere %1").arg(CodeOf(c));
    // A visible character is quoted in curly quotes, and only the first character of the view is
    // taken.
    return QStringLiteral("\u201c") + character.left(n).toString() + QStringLiteral("\u201d");
}

QString JoinMentions(const QStringList &mentions) {
    // value(0) gives an empty string for an empty list.
    if (mentions.size() <= 1)
        return mentions.value(0);
    return mentions.mid(0, mentions.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           mentions.last();
}

Kept Keep(QStringView text, Lines lines) {
    Kept kept;
    // A text windows-1252 holds whole, without a control character or a
    // format character, is kept as it is (the common case, at every key).
    bool plain = true;
    // Checked per UTF-16 unit: a control character, a soft hyphen or any unit ToByte rejects sends
    // the text down the slow path.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xAD || ToByte(u) < 0) {
            plain = false;
            break;
        }
    }
    if (plain) {
        kept.text = text.toString();
        return kept;
    }
    // Each character's place and what it becomes; `lineBreak` marks the
    // breaks of a text of one line, settled once their neighbours are known.
    struct Piece {
        qsizetype from, length;
        QString with;
        bool same;
        bool lineBreak;
    };
    QList<Piece> pieces;
    pieces.reserve(text.size());
    // Records a dropped character once, under controls or unstorable, by how its first unit tests
    // with IsControl. An emoji starts with a surrogate, so it lands in unstorable.
    auto leaveOut = [&](QStringView one) {
        const QString said = Mention(one);
        QStringList &list = IsControl(one[0].unicode()) ? kept.controls : kept.unstorable;
        if (!list.contains(said))
            list << said;
    };
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = 1;
        const char32_t c = CodePointAt(text, i, &n);
        const QStringView one = text.mid(i, n);
        Piece piece{i, n, QString(), false, false};
        // A break of a one-line text is held with an empty text until the second pass knows its
        // neighbours.
        if (lines == Lines::One && (c == 0x09 || IsLineBreak(c))) {
            piece.lineBreak = true;
        } else if (lines == Lines::Several && (c == 0x09 || c == 0x0A)) {
            piece.same = true;
        } else if (lines == Lines::Several && (c == 0x2028 || c == 0x2029)) {
            piece.with = QStringLiteral("\n");
        } else if (lines == Lines::Several && c == 0x0D) {
            // A line break of another system: its LF (or none) stays.
        } else if (IsControl(c)) {
            leaveOut(one);
        } else if (QChar::category(c) == QChar::Other_Format) {
            // Invisible: goes without a word.
        } else if (n == 1 && ToByte(char16_t(c)) >= 0) {
            piece.same = true;
        } else if (const char16_t stands = StandsFor(c)) {
            piece.with = QChar(stands);
        } else if (IsMark(c) && !pieces.isEmpty() && pieces.last().from + pieces.last().length == i &&
                   pieces.last().with.size() == 1 && !pieces.last().lineBreak) {
            // A letter and its accent given apart: the one letter, when the
            // code page has it.
            Piece &before = pieces.last();
            // Composes the previous piece's single character with this mark. "a" followed by
            // U+0303 gives "ã", one unit ToByte accepts, so the previous piece widens to cover
            // both and nothing is reported.
            const QString composed = (before.with + one.toString()).normalized(QString::NormalizationForm_C);
            if (composed.size() == 1 && ToByte(composed[0].unicode()) >= 0) {
                before.length += n;
                before.with = composed;
                before.same = false;
                i += n;
                continue;
            }
            // A mark that does not compose into a code-page letter is dropped and named.
            leaveOut(one);
        } else {
            leaveOut(one);
        }
        if (piece.same)
            piece.with = one.toString();
        pieces.append(piece);
        i += n;
    }
    // A run of breaks of a text of one line: one blank between two words,
    // nothing beside a blank or at either end.
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        if (!pieces[k].lineBreak)
            continue;
        qsizetype end = k;
        // The run extends over further breaks and over dropped pieces with an empty text. In a
        // one-line "a\r\nb", CR and LF form one run; CR gets the blank and LF stays empty, giving
        // "a b".
        while (end < pieces.size() && (pieces[end].lineBreak || pieces[end].with.isEmpty()))
            ++end;
        qsizetype before = k - 1;
        while (before >= 0 && pieces[before].with.isEmpty())
            --before;
        // A blank is put in only between two visible neighbours that are not blanks already. At
        // either end, or next to a blank, the whole run stays empty.
        const bool between = before >= 0 && end < pieces.size() && pieces[before].with.back() != u' ' &&
                             pieces[end].with.front() != u' ';
        if (between)
            pieces[k].with = QStringLiteral(" ");
        // Jumps past the rest of the run, whose breaks stay empty.
        k = end - 1;
    }
    kept.text.reserve(text.size());
    for (const Piece &p : pieces) {
        kept.text += p.with;
        // An unchanged piece adds only its own text. Every other piece, even an empty one, starts
        // or extends a replacement.
        if (p.same)
            continue;
        if (!kept.replacements.isEmpty()) {
            Replacement &last = kept.replacements.last();
            // Touching changes merge into one: the first one's from, the lengths added and the
            // texts joined.
            if (last.from + last.length == p.from) {
                last.length += p.length;
                last.with += p.with;
                continue;
            }
        }
        kept.replacements.append({p.from, p.length, p.with});
    }
    return kept;
}

bool HasControl(QStringView line) {
    for (const QChar c : line)
        if (IsControl(c.unicode()))
            return true;
    return false;
}

QString TicketLine(const QString &line) {
    if (!HasControl(line))
        return line;
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t u = line[i].unicode();
        // A CR right before an LF is skipped, so the pair gives one blank, not two.
        if (u == 0x0D && i + 1 < line.size() && line[i + 1] == u'\n')
            continue;  // CR LF is one break
        // A tab or a line break becomes a blank, any other control is dropped, and everything else
        // is copied.
        if (u == 0x09 || IsLineBreak(u))
            out += QLatin1Char(' ');
        else if (!IsControl(u))
            out += line[i];
    }
    return out;
}

} // namespace ansi
