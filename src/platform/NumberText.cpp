/*
 * Converts numbers and dates to and from fixed Brazilian-style text without consulting any locale.
 * FormatFloat parses the mask into a Mask, takes the shortest round-trip decimal digits of the
 * value, rounds them as text, and lays out the sign, prefix, grouped integer part, "," fraction
 * and suffix. TryStrToFloat rewrites accepted input into the "."-separated ASCII form that
 * std::from_chars reads. TryStrToDate parses day/month/year itself. StrToFloat and StrToDate wrap
 * the Try functions and throw ConversionError with a Portuguese message.
 */
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

// The QString is stored as UTF-8 in what(), and message() decodes it back.
ConversionError::ConversionError(const QString &message)
    : std::runtime_error(message.toStdString()) {}

namespace {

bool IsPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// What a mask asks for: digits before and after the separator, grouping, and
// the literal text around the digits.
struct Mask {
    QString prefix, suffix;
    int minInt = 0;    // integer digits always written (from the first "0" on)
    int maxFrac = 0;   // decimals kept after rounding
    int minFrac = 0;   // decimals always written (up to the last "0")
    bool group = false;
};

// Only the span from the first to the last placeholder is parsed, and other characters inside that
// span are dropped. A mask without placeholders becomes all prefix. Example: "R$ #,##0.0#" gives
// prefix "R$ ", grouping, minInt 1, maxFrac 2 and minFrac 1.
Mask ReadMask(const QString &text) {
    Mask m;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsPlaceholder(text[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        m.prefix = text;
        return m;
    }
    m.prefix = text.left(first);
    m.suffix = text.mid(last + 1);
    bool inFraction = false, zeroSeen = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            if (!inFraction)
                m.group = true;
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                ++m.maxFrac;
                if (c == u'0')
                    m.minFrac = m.maxFrac;
            } else {
                // A "#" before the first "0" is optional, so "#0" gives minInt 1 and "0#" gives 2.
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen)
                    ++m.minInt;
            }
        }
    }
    return m;
}

// Shortest decimal digits that read back as |value|: value = d.ddd x 10^exp.
void ShortestDigits(double value, std::string *digits, int *exp10) {
    // to_chars in scientific form with no precision yields the shortest text that reads back as
    // the same double. For example, 12.5 becomes "1.25e+01", which gives digits "125" and exponent
    // 1. The sign is dropped through fabs.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific);
    const char *e = buf;
    digits->clear();
    for (; e < res.ptr && *e != 'e'; ++e)
        if (*e != '.')
            digits->push_back(*e);
    // Exponent: 'e', a sign, two or three digits.
    int x = 0;
    // Skips the 'e' and the exponent sign, which scientific output always writes.
    for (const char *p = e + 2; p < res.ptr; ++p)
        x = x * 10 + (*p - '0');
    *exp10 = e + 1 < res.ptr && e[1] == '-' ? -x : x;
}

QString BadNumber(const QString &text) {
    return QStringLiteral("'%1' não é um valor numérico válido").arg(text);
}

QString BadDate(const QString &text) {
    return QStringLiteral("'%1' não é uma data válida").arg(text);
}

// The text between the blanks around it.
QStringView WithoutBlanks(const QString &text) {
    // Only U+0020 is trimmed, so a tab makes parsing fail. The view points into text, which must
    // outlive it.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return QStringView(text).mid(b, e - b);
}

} // namespace

QString FormatFloat(const QString &maskText, double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const Mask m = ReadMask(maskText);
    std::string digits;
    int exp10 = 0;
    ShortestDigits(value, &digits, &exp10);
    const int n = int(digits.size());
    // Positions outside the digit string read as '0'. This supplies the leading zeros of small
    // values and the trailing zeros past the shortest digits.
    auto digitAt = [&](int p) { return p >= 0 && p < n ? digits[size_t(p)] : '0'; };

    // Integer digits followed by maxFrac decimals, then rounded on the next
    // digit: half away from zero, since we work on the magnitude.
    int intLen = exp10 + 1;
    // intLen is zero or negative below 1. For 0.004 (exp10 -3) with "0.00", kept is "00" from
    // positions -2 and -1, and the rounding digit at position 0 is '4'.
    std::string kept;
    for (int p = 0; p < intLen; ++p)
        kept.push_back(digitAt(p));
    for (int i = 0; i < m.maxFrac; ++i)
        kept.push_back(digitAt(intLen + i));
    // Carry example: 9.996 with "0.00" keeps "999" and the next digit is 6. The 9s become 0, a '1'
    // is prepended and intLen becomes 2, giving "10,00". For 0.6 with "0", kept is empty, becomes
    // "1", and intLen becomes 1.
    if (digitAt(intLen + m.maxFrac) >= '5') {
        int i = int(kept.size()) - 1;
        for (; i >= 0 && kept[size_t(i)] == '9'; --i)
            kept[size_t(i)] = '0';
        if (i >= 0) {
            ++kept[size_t(i)];
        } else {
            kept.insert(kept.begin(), '1');
            intLen = std::max(intLen, 0) + 1;
        }
    }
    const int intCount = std::max(intLen, 0);
    std::string whole = kept.substr(0, size_t(intCount));
    std::string frac = kept.substr(size_t(intCount));

    size_t lead = whole.find_first_not_of('0');
    // All leading zeros go, and minInt then restores as many as the mask asks. With minInt 0 and
    // minFrac 0, ("#.##", 0) writes only the prefix and suffix.
    whole.erase(0, lead == std::string::npos ? whole.size() : lead);
    if (int(whole.size()) < m.minInt)
        whole.insert(0, size_t(m.minInt) - whole.size(), '0');
    while (int(frac.size()) > m.minFrac && frac.back() == '0')
        frac.pop_back();
    // Zero is tested on the rounded digits, so -0.001 with "0.00" gives "0,00" without "-".
    const bool zero = kept.find_first_not_of('0') == std::string::npos;

    QString out;
    out.reserve(m.prefix.size() + m.suffix.size() + qsizetype(whole.size() + frac.size()) + 8);
    // The sign precedes the prefix.
    if (value < 0 && !zero)
        out += u'-';
    out += m.prefix;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A "." goes before each position whose count of remaining digits is a multiple of 3, so
        // "1234567" becomes "1.234.567".
        if (m.group && i > 0 && (whole.size() - i) % 3 == 0)
            out += u'.';
        out += QChar(whole[i]);
    }
    if (!frac.empty()) {
        out += u',';
        out += QLatin1String(frac.data(), qsizetype(frac.size()));
    }
    out += m.suffix;
    return out;
}

bool TryStrToFloat(const QString &text, double *value) {
    const QStringView s = WithoutBlanks(text);
    std::string ascii;
    ascii.reserve(size_t(s.size()));
    qsizetype i = 0;
    bool negative = false;
    // The sign is taken here because from_chars rejects a leading "+", and it is applied to the
    // result at the end.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    // Mantissa: digits, at most one ",".
    int mantissaDigits = 0, intDigits = 0, leadingFracZeros = 0;
    int firstNonZero = -1;  // index among mantissa digits
    bool comma = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (IsDigit(c)) {
            if (firstNonZero < 0 && c != u'0')
                firstNonZero = mantissaDigits;
            if (!comma)
                ++intDigits;
            else if (firstNonZero < 0)
                ++leadingFracZeros;
            ++mantissaDigits;
            ascii.push_back(char(c.unicode()));
        } else if (c == u',' && !comma) {
            comma = true;
            // from_chars only knows "." as the separator.
            ascii.push_back('.');
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    long exponent = 0;  // only to tell overflow from underflow below
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            ascii.push_back(char(s[i++].unicode()));
        }
        const qsizetype expStart = i;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            ascii.push_back(char(s[i].unicode()));
            // Accumulation stops once the value reaches 100000, so a long exponent cannot
            // overflow. Only its sign and rough size matter for magnitude.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i].unicode() - u'0');
        }
        if (i == expStart)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    // Any character left after the number, such as a "." or a second ",", rejects the whole text.
    if (i != s.size())
        return false;

    double v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // magnitude approximates the decimal exponent of the first non-zero digit. "12,5E400" gives 2
    // + 400 > 0 and is rejected, while "0,001E-400" gives -2 - 400 and reads as 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large does not convert.
        const long magnitude = firstNonZero < 0 ? 0
            : (firstNonZero < intDigits ? intDigits - firstNonZero : -leadingFracZeros) + exponent;
        if (firstNonZero >= 0 && magnitude > 0)
            return false;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    // A null value only tests whether the text converts.
    if (value)
        *value = negative ? -v : v;
    return true;
}

double StrToFloat(const QString &text) {
    double v = 0;
    if (!TryStrToFloat(text, &v))
        throw ConversionError(BadNumber(text));
    return v;
}

bool TryStrToDate(const QString &text, QDate *date) {
    const QStringView s = WithoutBlanks(text);
    // parts and widths are indexed by the number of "/" seen so far.
    int parts[3] = {0, 0, 0}, widths[3] = {0, 0, 0};
    int k = 0;
    for (const QChar c : s) {
        if (c == u'/') {
            if (++k > 2)
                return false;
        } else if (IsDigit(c)) {
            // The four-digit cap keeps parts far from int overflow.
            if (++widths[k] > 4)
                return false;
            parts[k] = parts[k] * 10 + (c.unicode() - u'0');
        } else {
            return false;
        }
    }
    if (k != 2 || widths[0] < 1 || widths[0] > 2 || widths[1] < 1 || widths[1] > 2
        || (widths[2] != 2 && widths[2] != 4))
        return false;
    int year = parts[2];
    if (widths[2] == 2) {
        // With current year 2024 the base is 1974. "80" becomes 1980, while "10" first becomes
        // 1910, is below the base, and becomes 2010, so the window runs from 1974 to 2073.
        const int base = QDate::currentDate().year() - 50;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    // QDate::isValid takes year, month and day, so nonexistent dates such as 31/02 fail here.
    if (!QDate::isValid(year, parts[1], parts[0]))
        return false;
    if (date)
        *date = QDate(year, parts[1], parts[0]);
    return true;
}

QDate StrToDate(const QString &text) {
    QDate d;
    if (!TryStrToDate(text, &d))
        throw ConversionError(BadDate(text));
    return d;
}

QString DateToStr(const QDate &date) {
    if (!date.isValid())
        return QString();
    // Only the last two digits of the year are written, so 1924 and 2024 both give "24".
    return QString::asprintf("%02d/%02d/%02d", date.day(), date.month(), std::abs(date.year()) % 100);
}

QString TimeToStr(const QTime &time) {
    if (!time.isValid())
        return QString();
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}
