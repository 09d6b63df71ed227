#pragma once
// Shared routines used across the program: fixed-width text for tickets,
// receipts and text reports; literals for numbers and dates in SQL text;
// input checks; date helpers; accent removal; the rights test. They keep no
// state and touch neither the database nor the screen.
//
// Numbers given as text are read the Brazilian way (StrToFloat); a text that
// is not a number or a date throws ConversionError, which these routines do
// not catch unless they say so. Checks answer "S" or "N".
#include "platform/NumberText.h"

#include <QDate>
#include <QString>

// --- Padding and repetition ---

// The value formatted with the mask, with blanks before it up to `width`
// characters; at most 19 blanks are added, and a longer text is not cut.
QString PadLeftNumber(const QString &mask, int width, double value);
// The first `width` characters of the text followed by up to 150 blanks.
QString PadRight(const QString &text, int width);
// The text written `count` times; empty for a count of 0 or less.
QString RepeatChar(const QString &text, int count);

// --- Receipt and report lines (inputs are trimmed of blanks first) ---

// 36 columns: the label, two blanks, the value at the right.
QString ReceiptValueLine(const QString &label, const QString &value);
// 36 columns: name, two blanks, quantity + unit price (7) + total (8).
QString ReceiptItemLine(const QString &name, const QString &quantity, const QString &unitPrice,
                        const QString &total);
// As ReceiptItemLine without the unit price; the third argument is not read.
QString ReceiptItemTotalLine(const QString &name, const QString &quantity, const QString &ignored,
                             const QString &total);
// A line of the analytic closing report: code, name, quantity and value.
// Code 4321 marks an added item and prints "ADIC " with the quantity alone.
QString AnalyticItemLine(const QString &name, const QString &code, const QString &quantity,
                         const QString &value);
// 38 columns: name, two blanks, quantity + "x" + price + "=" + total.
QString QuantityPriceLine(const QString &name, const QString &quantity, const QString &price,
                          const QString &total);

// --- Literals for SQL text (values of statements are bound as parameters;
// these serve text output and fixed-structure SQL) ---

// Three decimals with "." as separator: -3 -> "-3.000".
QString SqlNumber(double value);
// "dd/mm/yy" text -> 'MM/DD/YYYY' (apostrophes included).
QString SqlDate(const QString &dateText);
// "dd/mm/yy" text -> 'MM/DD/YY' (apostrophes included).
QString SqlDateShort(const QString &dateText);

// --- Checks ---

QString IsValidDate(const QString &text);
QString IsValidNumber(const QString &text);

// --- Dates and times ---

// Now as "dd.mm.yyyy hh:mm". The argument is not read.
QString NowStamp(const QString &ignored = QString());
// Day (kind 1), month (2) or year (3) of the date; -1 for any other kind.
int DatePart(int kind, const QDate &date);
// "hh:mm" -> hh * 60 + mm; 0 when either part is not a whole number.
int TimeToMinutes(const QString &text);
// "Aberta a H horas e M minutos".
QString OpenForText(int minutes);

// --- Text cleaning ---

// Apostrophes become "." and accented letters plain ones; same length.
QString CleanText(const QString &text);

// --- Rights and options ---

// "S" when the single-bit value `bit` (1, 2, 4, ..., 131072) is set in the
// 18-bit mask, else "N".
QString HasRight(int mask, int bit);
