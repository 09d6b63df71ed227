#pragma once
// A date field typed the way a cashier types it: day, month and year, with
// or without the "/" between them. The field shows "  /  /    "; digits fill
// it from the left and skip the separators, and a typed "/" closes the part
// under way ("1/3/25" is 01/03/25) instead of jumping over the next one. The
// year takes two digits (within 50 years of today) or four; a date shows as
// typed, with no filler after a two-digit year.
//
//     MakeDateField(MaskEdit1);
//     SetFieldDate(MaskEdit1, QDate::currentDate());
//     const std::optional<QDate> day = FieldDate(MaskEdit1);
//     if (!day) { msg::Warn(BadDateMessage()); ... }
#include <QDate>
#include <QString>
#include <optional>

class QLineEdit;

// Gives the field its mask and its handling of "/" (and of "." and "-",
// typed as separators on a numeric keypad).
void MakeDateField(QLineEdit *edit);

// The date typed; empty when the field holds no valid date (a part missing,
// 31/02, month 13, a year of three digits).
std::optional<QDate> FieldDate(const QLineEdit *edit);

// True when nothing was typed.
bool FieldDateEmpty(const QLineEdit *edit);

// Shows the date as "dd/mm/yy"; an invalid date empties the field.
void SetFieldDate(QLineEdit *edit, const QDate &date);

// The message for a date that is not a date.
QString BadDateMessage();
