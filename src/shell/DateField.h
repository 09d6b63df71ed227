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
#include <QLineEdit>
#include <QString>
#include <optional>

class QAction;
class QCalendarWidget;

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
// The same, naming the field: "Data inválida em "Validade". ...".
QString BadDateMessage(const QString &caption);

// The field above as a widget of its own, for the windows that read a date
// as from a date picker: date() and setDate(), a calendar at the field's
// right end where the window offers one (its button takes no focus, so Tab
// and Enter pass it by), and the field's caption for the message that tells
// a date mistyped.
//
//     MaskEdit1 = rows.field<DateField>("MaskEdit1", QRect(12, 84, 140, 26));
//     MaskEdit1->setCaption(QStringLiteral("Data"));
//     MaskEdit1->setCalendarPopup(true);
//     MaskEdit1->setDate(QDate::currentDate());
//     const std::optional<QDate> day = MaskEdit1->checkedDate();
//     if (!day) return;   // told, and the focus is on the field
class DateField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate)
public:
    explicit DateField(QWidget *parent = nullptr);

    // The date typed; invalid when the field holds none.
    QDate date() const;
    // Shows the date as "dd/mm/yy"; an invalid date empties the field.
    void setDate(const QDate &date) { SetFieldDate(this, date); }

    void setCalendarPopup(bool on);
    bool calendarPopup() const { return calendarButton_ != nullptr; }
    // The calendar the button opens; null while closed.
    QCalendarWidget *calendar() const { return calendar_; }
    // Opens the calendar on the field's date (today when it holds none), as
    // its button does.
    void showCalendar();

    void setCaption(const QString &caption) { caption_ = caption; }
    QString caption() const { return caption_; }

    // The date; when the field holds none, says so naming the field, puts
    // the focus on it with its text selected, and answers nothing.
    std::optional<QDate> checkedDate();

private:
    QString caption_;
    QAction *calendarButton_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
};
