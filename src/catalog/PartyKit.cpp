/*
 * Implements the party helpers. Code parsing, the generator-based drawing of codes, and the
 * existence and history checks all run single-value queries through Scalar on the given
 * transaction (or none). The two field helpers, Stored and LowerCaseTyping, do not touch the
 * database.
 */
#include "catalog/PartyKit.h"

#include "platform/FbClient.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <limits>

namespace party {

namespace {

// Gives the first column of the first row, or a null QVariant when there is no row; CodeTaken and
// HasHistory read "no row" from that null.
QVariant Scalar(fb::Attachment &att, fb::Transaction *tra, const QString &sql, const QVariantList &params = {}) {
    const fb::Result r = att.execute(sql, params, tra);
    return r.rows.isEmpty() || r.rows[0].isEmpty() ? QVariant() : r.rows[0][0];
}

} // namespace

bool ParseCode(const QString &text, qint64 *code) {
    static const QRegularExpression whole(QStringLiteral("^[+]?[0-9]{1,18}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    const qint64 value = t.toLongLong();
    // The pattern allows an optional plus sign and 1 to 18 digits, so toLongLong cannot overflow;
    // values above the INTEGER range, such as 2147483648, are refused. `code` is left unchanged on
    // false.
    if (value > std::numeric_limits<qint32>::max())
        return false;
    *code = value;
    return true;
}

qint64 DrawCode(fb::Attachment &att, const char *generator, const char *table, fb::Transaction *tra) {
    const QString gen = QString::fromLatin1(generator);
    qint64 code = Scalar(att, tra, QStringLiteral("select GEN_ID(%1, 1) from GERAID").arg(gen)).toLongLong();
    const QVariant highest =
        Scalar(att, tra, QStringLiteral("select max(CODIGO) from %1").arg(QString::fromLatin1(table)));
    // Example: the generator gives 50 and the highest code is 120, so it is advanced by 120 - 50 +
    // 1 = 71 and returns 121.
    if (!highest.isNull() && highest.toLongLong() >= code) {
        // One step past the highest code: still a single atomic advance, so
        // a workstation drawing meanwhile gets another value.
        code = Scalar(att, tra, QStringLiteral("select GEN_ID(%1, cast(? as bigint)) from GERAID").arg(gen),
                      {highest.toLongLong() - code + 1})
                   .toLongLong();
    }
    return code;
}

bool CodeTaken(fb::Attachment &att, const char *table, qint64 code, fb::Transaction *tra) {
    return !Scalar(att, tra, QStringLiteral("select first 1 1 from %1 where CODIGO = ?").arg(QString::fromLatin1(table)),
                   {code})
                .isNull();
}

bool HasHistory(fb::Attachment &att, const HistoryColumns &columns, qint64 code, fb::Transaction *tra) {
    for (const auto &[table, column] : columns) {
        if (!Scalar(att, tra, QStringLiteral("select first 1 1 from %1 where %2 = ?")
                        .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                    {code})
                 .isNull())
            return true;
    }
    return false;
}

void LowerCaseTyping(QLineEdit *edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString lower = text.toLower();
        if (lower == text)
            return;
        // The cursor is shifted by the change in length, because toLower can change the text's
        // length.
        const int cursor = edit->cursorPosition() + int(lower.size() - text.size());
        edit->setText(lower);
        edit->setCursorPosition(cursor);
    });
}

QVariant Stored(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace party
