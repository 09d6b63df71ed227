#pragma once
// Numbers, dates and times as text under the Brazilian settings the program
// always uses: decimal separator ",", short date "dd/mm/yy", long time
// "hh:mm:ss". The process locale is never consulted, so a workstation set to
// English writes and reads exactly the same texts.
#include <QDate>
#include <QString>
#include <QTime>
#include <stdexcept>

// A text that is not a number or not a date. what() is the Portuguese message
// shown to the user.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Formats a number with a mask: "0" a digit always shown, "#" a digit shown
// when significant, "." the place of the decimal separator (written as ","),
// "," anywhere before it groups thousands with ".". Text before the first and
// after the last placeholder is copied as it is. Examples: ("0.00", 12.5) ->
// "12,50"; ("0.###", 2) -> "2"; ("00000", 15) -> "00015".
//
// Rounding is half away from zero on the shortest decimal text that reads
// back as the same double, so 2.675 (stored as 2.67499999...) gives "2,68",
// as a person reading "2,675" expects. A value that rounds to zero is written
// without "-".
QString FormatFloat(const QString &mask, double value);

// Reads a number written the Brazilian way: optional blanks around, optional
// sign, digits with at most one "," decimal separator, optional exponent
// ("1,5E3"). No thousands separator, and "." is not accepted ("12.5" is not a
// number here). Throws ConversionError when the text does not convert.
double StrToFloat(const QString &text);
bool TryStrToFloat(const QString &text, double *value);

// Reads a date as day/month/year with "/" between: one or two digits for day
// and month, two or four for the year, optional blanks around. A two-digit
// year falls within 50 years of the current year: from (current year - 50) to
// (current year + 49). The date must exist (31/02/24 does not). Throws
// ConversionError when the text does not convert.
QDate StrToDate(const QString &text);
bool TryStrToDate(const QString &text, QDate *date);

// "dd/mm/yy"; empty for an invalid date.
QString DateToStr(const QDate &date);
// "hh:mm:ss"; empty for an invalid time.
QString TimeToStr(const QTime &time);
