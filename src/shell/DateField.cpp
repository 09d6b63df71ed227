#include "shell/DateField.h"

#include "platform/NumberText.h"
#include "shell/Messages.h"

#include <QAction>
#include <QCalendarWidget>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QStyle>

namespace {

// The places not typed are blanks: a date with a two-digit year fills the
// field as far as it goes and shows no filler after it.
const QString kMask = QStringLiteral("99/99/9999; ");
constexpr QChar kBlank = QLatin1Char(' ');

struct Part {
    int start, length;
};
constexpr Part kParts[] = {{0, 2}, {3, 2}, {6, 4}};

// Closes the part under the cursor when a separator is typed: its digits
// move to the right with a leading zero and the cursor goes to the next
// part. A separator at the start of a part (the previous one was just
// filled, and the mask has skipped its "/") or in the year does nothing.
class SeparatorKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        if (t != QLatin1String("/") && t != QLatin1String(".") && t != QLatin1String("-"))
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || edit->isReadOnly())
            return true;
        if (edit->hasSelectedText())
            edit->deselect();
        const int pos = edit->cursorPosition();
        for (int i = 0; i < 2; ++i) {
            const Part p = kParts[i];
            if (pos <= p.start || pos > p.start + p.length)
                continue;
            QString shown = edit->displayText();
            QString digits;
            for (int k = p.start; k < p.start + p.length; ++k) {
                if (shown.at(k).isDigit())
                    digits += shown.at(k);
            }
            if (digits.isEmpty())
                break;
            digits = digits.rightJustified(p.length, QLatin1Char('0'));
            shown.replace(p.start, p.length, digits);
            // The mask takes the text with its blanks as they are shown.
            edit->setText(shown);
            edit->setCursorPosition(kParts[i + 1].start);
            break;
        }
        return true;
    }
};

} // namespace

void MakeDateField(QLineEdit *edit) {
    edit->setInputMask(kMask);
    edit->installEventFilter(new SeparatorKeys(edit));
}

std::optional<QDate> FieldDate(const QLineEdit *edit) {
    const QString shown = edit->displayText();
    QStringList parts;
    for (const Part &p : kParts)
        parts << shown.mid(p.start, p.length).remove(kBlank).trimmed();
    // Each part whole and in place: a blank inside a part ("1_" read as
    // "1") is a part still being typed only when it trails.
    for (int i = 0; i < 3; ++i) {
        const QString raw = shown.mid(kParts[i].start, kParts[i].length);
        const QString kept = raw.left(parts[i].size());
        if (parts[i].isEmpty() || kept != parts[i])
            return std::nullopt;
    }
    if (parts[2].size() != 2 && parts[2].size() != 4)
        return std::nullopt;
    QDate date;
    if (!TryStrToDate(parts.join(QLatin1Char('/')), &date) || !date.isValid())
        return std::nullopt;
    return date;
}

bool FieldDateEmpty(const QLineEdit *edit) {
    const QString shown = edit->displayText();
    for (const QChar c : shown) {
        if (c.isDigit())
            return false;
    }
    return true;
}

void SetFieldDate(QLineEdit *edit, const QDate &date) {
    edit->setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString());
}

QString BadDateMessage() { return QStringLiteral("|        Data Incorreta....       |"); }

QString BadDateMessage(const QString &caption) {
    return QStringLiteral("Data inválida em \"%1\".\nInforme dia, mês e ano: dd/mm/aa ou dd/mm/aaaa.")
        .arg(caption.trimmed());
}

DateField::DateField(QWidget *parent) : QLineEdit(parent) { MakeDateField(this); }

QDate DateField::date() const { return FieldDate(this).value_or(QDate()); }

void DateField::setCalendarPopup(bool on) {
    if (on == calendarPopup())
        return;
    if (!on) {
        removeAction(calendarButton_);
        delete calendarButton_;
        calendarButton_ = nullptr;
        return;
    }
    calendarButton_ = addAction(
        QIcon::fromTheme(QStringLiteral("view-calendar"), style()->standardIcon(QStyle::SP_ArrowDown)),
        QLineEdit::TrailingPosition);
    calendarButton_->setToolTip(QStringLiteral("Calendário"));
    connect(calendarButton_, &QAction::triggered, this, &DateField::showCalendar);
}

void DateField::showCalendar() {
    if (calendar_ || !isEnabled() || isReadOnly())
        return;
    // A popup of its own: a click outside closes it and leaves the date.
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setAttribute(Qt::WA_DeleteOnClose);
    calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate shown = date();
    calendar_->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    connect(calendar_, &QObject::destroyed, this, [this] { calendar_ = nullptr; });
    auto pick = [this](const QDate &day) {
        setDate(day);
        calendar_->close();
        setFocus(Qt::OtherFocusReason);
        selectAll();
    };
    connect(calendar_, &QCalendarWidget::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
    calendar_->adjustSize();
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

std::optional<QDate> DateField::checkedDate() {
    const QDate day = date();
    if (day.isValid())
        return day;
    msg::Warn(BadDateMessage(caption_.isEmpty() ? QStringLiteral("Data") : caption_));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return std::nullopt;
}
