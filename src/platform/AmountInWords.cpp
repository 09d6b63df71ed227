/*
 * Turns a Money amount into Portuguese words. It splits the absolute number of cents into reais
 * and centavos and spells each part with Whole, which cuts a number into three-digit groups and
 * names each group with Group. WrapWords stands apart from this: it breaks any text at blanks into
 * lines of a given width.
 */
#include "platform/AmountInWords.h"

#include <QVector>
#include <cstdint>

namespace {

const char *const kUnits[] = {"",      "um",    "dois",    "três",      "quatro",    "cinco",    "seis",
                              "sete",  "oito",  "nove",    "dez",       "onze",      "doze",     "treze",
                              "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const kTens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                             "noventa"};
const char *const kHundreds[] = {"",           "cento",     "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999 in words.
QString Group(int n) {
    // Exactly one hundred is "cem". From 101 to 199 the word is "cento", so 145 gives "cento e
    // quarenta e cinco".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << QString::fromUtf8(kHundreds[n / 100]);
    // Below 20 the units table has a word of its own (17 gives "dezessete"). From 20 up, the tens
    // and the units are joined, so 42 gives "quarenta e dois" and 40 gives "quarenta" alone.
    const int rest = n % 100;
    if (rest >= 20) {
        parts << QString::fromUtf8(kTens[rest / 10]);
        if (rest % 10)
            parts << QString::fromUtf8(kUnits[rest % 10]);
    } else if (rest > 0) {
        parts << QString::fromUtf8(kUnits[rest]);
    }
    return parts.join(QStringLiteral(" e "));
}

// A whole number in words (0 gives "zero").
QString Whole(std::int64_t n) {
    if (n == 0)
        return QStringLiteral("zero");
    struct Scale {
        std::int64_t size;
        const char *one;
        const char *many;
    };
    // From the highest group down; the units group has no name.
    const Scale scales[] = {{1'000'000'000'000LL, "trilhão", "trilhões"},
                            {1'000'000'000LL, "bilhão", "bilhões"},
                            {1'000'000LL, "milhão", "milhões"},
                            {1'000LL, "mil", "mil"},
                            {1LL, "", ""}};
    struct Part {
        int value;
        QString text;
    };
    QVector<Part> parts;
    for (const Scale &s : scales) {
        // For 2,500,000 the million group is 2, the thousand group is 500 and the units group is
        // 0, which is skipped.
        const int g = int((n / s.size) % 1000);
        if (g == 0)
            continue;
        QString text;
        if (s.size == 1)
            text = Group(g);
        else if (s.size == 1000)
            text = g == 1 ? QStringLiteral("mil") : Group(g) + QStringLiteral(" mil");
        else
            text = Group(g) + u' ' + QString::fromUtf8(g == 1 ? s.one : s.many);
        parts.append({g, text});
    }
    // n is not zero, so at least one group is non-zero and parts[0] exists.
    QString out = parts[0].text;
    for (int i = 1; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const int g = parts[i].value;
        // For 1,000,021 the parts are (1, "um milhão") and (21, "vinte e um"). The last group is
        // below 100, so the result is "um milhão e vinte e um".
        const bool joined = last && (g < 100 || g % 100 == 0);
        out += (joined ? QStringLiteral(" e ") : QStringLiteral(" ")) + parts[i].text;
    }
    return out;
}

} // namespace

QString AmountInWords(Money amount) {
    std::int64_t cents = amount.cents();
    if (cents < 0)
        cents = -cents;
    const std::int64_t reais = cents / 100;
    const int centavos = int(cents % 100);
    QString out;
    // Reais are written when there are any, or when there are no centavos either. So 0.45 gives
    // only "quarenta e cinco Centavos".
    if (reais > 0 || centavos == 0) {
        out = Whole(reais);
        // 1,000,000 and 3,000,000 take "de", but 1,500,000 does not.
        const bool wholeMillions = reais >= 1'000'000 && reais % 1'000'000 == 0;
        out += wholeMillions ? QStringLiteral(" de") : QString();
        out += reais == 1 ? QStringLiteral(" Real") : QStringLiteral(" Reais");
    }
    if (centavos > 0) {
        if (!out.isEmpty())
            out += QStringLiteral(" e ");
        out += Whole(centavos) + (centavos == 1 ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos"));
    }
    return out;
}

QStringList WrapWords(const QString &text, int width) {
    QStringList lines;
    QString line;
    // Splitting drops empty parts, so runs of blanks and blanks at either end vanish. word is a
    // copy, so an overlong one can be cut below.
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A word joins the current line when the line, a blank and the word together fit the
        // width.
        if (!line.isEmpty() && line.size() + 1 + word.size() <= width) {
            line += u' ' + word;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        // A word wider than the line is cut into width-sized lines, and its remainder starts the
        // next line. With width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" carries on.
        while (word.size() > width) {
            lines << word.left(width);
            word = word.mid(width);
        }
        line = word;
    }
    // The last line is flushed. An empty or all-blank text yields no lines.
    if (!line.isEmpty())
        lines << line;
    return lines;
}
