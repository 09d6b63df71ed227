/*
 * Builds fixed-width text lines for receipts and reports, SQL literals, input checks, date and
 * time helpers, accent removal and the rights bit test. The receipt and report builders share one
 * pattern: the right-hand tail is formatted first, the name is padded with PadRight to the width
 * left over, then two blanks and the tail follow. NameColumn, QuantityText and ReadWhole are local
 * helpers for these routines.
 */
#include "shell/UnitBiblioteca.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

bool HasFraction(double v) {
    return v != std::trunc(v);
}

// Quantities on receipts and reports: decimals only when there are any.
QString QuantityText(const QString &quantity, const QString &fractionMask) {
    const double q = StrToFloat(quantity.trimmed());
    // Example: "2" prints without decimals through mask "0", while a quantity with a fraction uses
    // the caller's mask, such as "0.###".
    return FormatFloat(HasFraction(q) ? fractionMask : QStringLiteral("0"), q);
}

// A name with 21 blanks after it, cut to 30 characters.
QString NameColumn(const QString &name) {
    // Example: "CAFE" becomes 4 + 21 = 25 characters and is left as is; a name of nine or more
    // characters fills all 30.
    return (name.trimmed() + QString(21, u' ')).left(30);
}

// A whole number as the platform reads one: blanks before, optional sign,
// decimal digits.
bool ReadWhole(QStringView s, int *value) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return false;
    int v = 0;
    // Example: " -7" skips one blank, reads the sign and answers -7; "7a" stops at the letter and
    // answers false.
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
        v = v * 10 + (s[i].unicode() - u'0');
    }
    *value = negative ? -v : v;
    return true;
}

} // namespace

QString PadLeftNumber(const QString &mask, int width, double value) {
    const QString number = FormatFloat(mask, value);
    // Example: width 7 and "12.50" give 2 blanks; a number as wide as the width or wider gets none
    // and is kept whole.
    const qsizetype blanks = std::clamp<qsizetype>(width - number.size(), 0, 19);
    return QString(blanks, u' ') + number;
}

QString PadRight(const QString &text, int width) {
    if (width <= 0)
        return QString();
    return (text + QString(150, u' ')).left(width);
}

QString RepeatChar(const QString &text, int count) {
    return count > 0 ? text.repeated(count) : QString();
}

QString ReceiptValueLine(const QString &label, const QString &value) {
    const QString v = value.trimmed();
    // The label gets 34 minus the value's length, so with the two blanks the line is 36 wide. A
    // five-character value leaves the label 29 columns.
    return PadRight(label.trimmed(), 34 - int(v.size())) + QStringLiteral("  ") + v;
}

QString ReceiptItemLine(const QString &name, const QString &quantity, const QString &unitPrice,
                        const QString &total) {
    const QString tail = QuantityText(quantity, QStringLiteral("0.###"))
        + PadLeftNumber(QStringLiteral("0.00"), 7, StrToFloat(unitPrice.trimmed()))
        + PadLeftNumber(QStringLiteral("0.00"), 8, StrToFloat(total.trimmed()));
    return PadRight(name.trimmed(), 34 - int(tail.size())) + QStringLiteral("  ") + tail;
}

QString ReceiptItemTotalLine(const QString &name, const QString &quantity, const QString &,
                             const QString &total) {
    const QString tail = QuantityText(quantity, QStringLiteral("0.###"))
        + PadLeftNumber(QStringLiteral("0.00"), 8, StrToFloat(total.trimmed()));
    return PadRight(name.trimmed(), 34 - int(tail.size())) + QStringLiteral("  ") + tail;
}

QString AnalyticItemLine(const QString &name, const QString &code, const QString &quantity,
                         const QString &value) {
    const QString n = NameColumn(name);
    const double c = StrToFloat(code.trimmed());
    const QString codeText = FormatFloat(HasFraction(c) ? QStringLiteral("0.000")
                                                        : QStringLiteral("00000"), c);
    const QString q = quantity.trimmed();
    const QString measure = q + QStringLiteral("  ") + value.trimmed();
    // The comparison is on the formatted text, so only a whole code of 4321 matches. That line
    // prints "ADIC " and the quantity without the value.
    const bool added = codeText == QLatin1String("04321");
    return (added ? QStringLiteral("ADIC ") : codeText) + u' '
        + PadRight(n, 30 - int(measure.size())) + QStringLiteral("  ") + (added ? q : measure);
}

QString QuantityPriceLine(const QString &name, const QString &quantity, const QString &price,
                          const QString &total) {
    const QString n = NameColumn(name);
    const QString tail = QuantityText(quantity, QStringLiteral("0.#")) + u'x' + price.trimmed()
        + u'=' + total.trimmed();
    return PadRight(n, 36 - int(tail.size())) + QStringLiteral("  ") + tail;
}

QString SqlNumber(double value) {
    QString s = FormatFloat(QStringLiteral("0.000"), value);
    // "0.000" always ends in a one-character separator and three digits.
    if (s.size() >= 4)
        s[s.size() - 4] = u'.';
    return s;
}

QString SqlDate(const QString &dateText) {
    const QDate d = StrToDate(dateText);
    return QString::asprintf("'%02d/%02d/%04d'", d.month(), d.day(), d.year());
}

QString SqlDateShort(const QString &dateText) {
    const QDate d = StrToDate(dateText);
    return QString::asprintf("'%02d/%02d/%02d'", d.month(), d.day(), d.year() % 100);
}

QString IsValidDate(const QString &text) {
    return TryStrToDate(text, nullptr) ? QStringLiteral("S") : QStringLiteral("N");
}

QString IsValidNumber(const QString &text) {
    return TryStrToFloat(text, nullptr) ? QStringLiteral("S") : QStringLiteral("N");
}

QString NowStamp(const QString &) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    return QString::asprintf("%02d.%02d.%04d ", d.day(), d.month(), d.year())
        + TimeToStr(now.time()).left(5);
}

int DatePart(int kind, const QDate &date) {
    switch (kind) {
    case 1: return date.day();
    case 2: return date.month();
    case 3: return date.year();
    default: return -1;
    }
}

int TimeToMinutes(const QString &text) {
    int hours = 0, minutes = 0;
    if (!ReadWhole(text.mid(0, 2), &hours) || !ReadWhole(text.mid(3, 2), &minutes))
        return 0;
    return hours * 60 + minutes;
}

QString OpenForText(int minutes) {
    int hours = 0;
    // Example: 135 minutes loops twice, giving "Aberta a 2 horas e 15 minutos".
    while (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    return QStringLiteral("Aberta a %1 horas e %2 minutos").arg(hours).arg(minutes);
}

QString CleanText(const QString &text) {
    static constexpr char16_t accented[] =
        u"àáâãäåçèéêëìíîïñòóôõöùüúÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÜÚÇç";
    static constexpr char16_t plain[] =
        u"aaaaaaceeeeiiiinooooouuuyAAAAAACEEEEIIIINOOOOOUUUCc";
    // Both tables must have the same length, since a letter found at position i of one is replaced
    // by the letter at position i of the other.
    static_assert(sizeof accented == sizeof plain);
    QString out = text;
    for (QChar &c : out) {
        if (c == u'\'') {
            c = u'.';
            continue;
        }
        for (size_t i = 0; i + 1 < std::size(accented); ++i) {
            if (c == accented[i]) {
                c = plain[i];
                break;
            }
        }
    }
    return out;
}

QString HasRight(int mask, int bit) {
    // A plain bit test over the 18 bits of a rights or option mask.
    const bool single = bit > 0 && bit <= 131072 && (bit & (bit - 1)) == 0;
    return single && mask >= 0 && (mask & bit) ? QStringLiteral("S") : QStringLiteral("N");
}
