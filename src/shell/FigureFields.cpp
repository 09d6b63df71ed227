/*
 * Reads number fields with either separator and rewrites typed dots as commas.
 */
#include "shell/FigureFields.h"

#include "platform/NumberText.h"

#include <QLineEdit>
#include <cmath>

namespace fields {

bool ReadNumber(const QLineEdit *edit, double *value) {
    QString text = edit->text().trimmed();
    // "1.5" reaches TryStrToFloat as "1,5".
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    // A text that parses to an infinity or NaN still counts as no number.
    return TryStrToFloat(text, value) && std::isfinite(*value);
}

Money ReadMoney(const QLineEdit *edit) {
    double v = 0;
    return ReadNumber(edit, &v) ? Money::fromDouble(v) : Money();
}

void CommaTyping(QLineEdit *edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        if (!text.contains(QLatin1Char('.')))
            return;
        const int cursor = edit->cursorPosition();
        // setText moves the cursor to the end; one character for one keeps the saved position
        // valid.
        edit->setText(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')));
        edit->setCursorPosition(cursor);
    });
}

} // namespace fields
