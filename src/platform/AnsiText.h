#pragma once
// Windows-1252 ("ANSI") text: the code page of the settings files, the raw
// ports and the database. Qt has no codec of its own for it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace ansi {

// Characters outside the code page become '?'.
QByteArray Encode(const QString &text);
QString Decode(const QByteArray &bytes);
// True when every character of the text has a place in the code page.
bool Representable(const QString &text);
// The characters of the text the code page has no place for, each once, in
// the order met; a character beyond the 16-bit range (an emoji) whole.
QString Unrepresentable(QStringView text);

// The text in capitals, but for a letter whose capital the code page has
// no place for ("µ" would become a Greek "Μ", "ƒ" a "Ƒ"): that letter stays
// as it is, so that a text the database keeps is kept in capitals too. "ß"
// becomes "SS", "ÿ" "Ÿ". Every text the program capitalises for the
// database or a ticket goes through it.
QString Upper(const QString &text);

// One character of a text (a pair of surrogates whole) as a message names
// it: a visible one quoted ("“😀”"), an invisible one in words ("o caractere
// de controle ESC", "um caractere incompleto (U+D83D)", "o caractere
// U+E000").
QString Mention(QStringView character);
// Mentions joined as a sentence says them: "a", "a e b", "a, b e c".
QString JoinMentions(const QStringList &mentions);

// What a text that comes into a field becomes as the database keeps it.
// Each character windows-1252 holds is kept as it is, and of the rest only
// what cannot be kept goes:
// - invisible format characters (Unicode's category Cf: the direction marks
//   a chat program wraps a phone in, U+202A..U+202E and U+200E/U+200F, the
//   zero-width characters U+200B..U+200D and U+2060..U+2064, U+FEFF, the
//   soft hyphen) go without a word;
// - a few characters that stand for one the code page has take its place:
//   the hyphens U+2010, U+2011 (non-breaking), U+2012 and the minus sign
//   U+2212 become "-"; the spaces U+1680, U+2000..U+200A, U+202F, U+205F and
//   U+3000 become a blank (the no-break space U+00A0 is windows-1252's own
//   and stays); a letter and an accent given apart (as some systems copy
//   "ã") become the one letter the code page has;
// - in a text of one line, a tab or a line break (CR, LF, VT, FF, NEL, the
//   line and paragraph separators) between two words becomes one blank, and
//   goes where a blank or the text's start or end is beside it; in a text of
//   several lines, LF and a tab stay, the line and paragraph separators
//   become LF and CR goes without a word;
// - any other control character (C0, DEL, C1: ESC, a printer's command on a
//   ticket, among them), a character beyond the code page (an emoji, an
//   arrow, an ideogram) and a lone half of a surrogate pair are left out,
//   and named in `unstorable` or `controls`.
enum class Lines { One, Several };
struct Replacement {
    qsizetype from = 0;    // the place in the text given
    qsizetype length = 0;  // how many of its characters (UTF-16 units) go
    QString with;          // what stands in their place (may be empty)
};
struct Kept {
    QString text;  // what the database keeps
    // The places changed, in order, none overlapping; empty when the text
    // is kept as it is.
    QList<Replacement> replacements;
    // What was left out that a person is told of, each once, in the order
    // met, as Mention names it: what the code page has no place for, and
    // the control characters.
    QStringList unstorable;
    QStringList controls;
    bool changed() const { return !replacements.isEmpty(); }
};
Kept Keep(QStringView text, Lines lines = Lines::One);

// A line of text as a ticket prints it: no control character reaches the
// printer, where it would be a command (ESC and the rest are left out; a
// tab and a line break become a blank). The line itself when it has none.
QString TicketLine(const QString &line);
// True when the line has a control character TicketLine takes out.
bool HasControl(QStringView line);

} // namespace ansi
