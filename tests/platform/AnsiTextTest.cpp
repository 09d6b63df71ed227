// Windows-1252 text: the capitals the program makes stay within it, what a
// field keeps of a text given, and a ticket's line without a control
// character.
#include "platform/AnsiText.h"

#include <gtest/gtest.h>

TEST(AnsiText, CapitalsStayWithinTheCodePage) {
    const struct {
        QString text, upper;
    } cases[] = {
        {QStringLiteral("a\u00e7\u00e3o caf\u00e9"), QStringLiteral("A\u00c7\u00c3O CAF\u00c9")},
        {QStringLiteral("\u00b5g"), QStringLiteral("\u00b5G")},          // "Μ" is Greek
        {QStringLiteral("\u0192 x"), QStringLiteral("\u0192 X")},        // "Ƒ" is not in it
        {QStringLiteral("stra\u00dfe"), QStringLiteral("STRASSE")},
        {QStringLiteral("\u00ff \u0153 \u0161 \u017e"), QStringLiteral("\u0178 \u0152 \u0160 \u017d")},
        {QStringLiteral("\U0001F600a"), QStringLiteral("\U0001F600A")},  // what it never held is left to its rule
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ansi::Upper(c.text), c.upper);
    }
}

// A text of several lines keeps its lines and tabs; what it cannot keep
// goes as in a line (the field tests go through every road of one line).
TEST(AnsiText, ATextOfSeveralLinesKeepsItsLinesAndTabs) {
    const ansi::Kept kept =
        ansi::Keep(QStringLiteral("A\tB\r\nC\u2028D\x1b\u200BE\u2011F\U0001F600"), ansi::Lines::Several);
    EXPECT_EQ(kept.text, QStringLiteral("A\tB\nC\nDE-F"));
    EXPECT_EQ(kept.unstorable, QStringList{QStringLiteral("\u201c\U0001F600\u201d")});
    EXPECT_EQ(kept.controls, QStringList{"o caractere de controle ESC"});
    // Each replacement names its place in the text given.
    QString rebuilt = QStringLiteral("A\tB\r\nC\u2028D\x1b\u200BE\u2011F\U0001F600");
    for (qsizetype k = kept.replacements.size() - 1; k >= 0; --k)
        rebuilt.replace(kept.replacements[k].from, kept.replacements[k].length, kept.replacements[k].with);
    EXPECT_EQ(rebuilt, kept.text);
    EXPECT_FALSE(ansi::Keep(QStringLiteral("A\tB\nC \u00e7\u20ac"), ansi::Lines::Several).changed());
}

TEST(AnsiText, ATicketLineHasNoControlCharacter) {
    const struct {
        QString line, printed;
    } cases[] = {
        {QStringLiteral("PIZZA GRANDE \u00c7"), QStringLiteral("PIZZA GRANDE \u00c7")},
        {QStringLiteral("PIZZA\x1bi\x07"), QStringLiteral("PIZZAi")},
        {QStringLiteral("A\tB\r\nC"), QStringLiteral("A B C")},
        {QStringLiteral("\x7f\u0081X") + QChar(0) + QStringLiteral("Y"), QStringLiteral("XY")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(ansi::TicketLine(c.line), c.printed);
    }
}
