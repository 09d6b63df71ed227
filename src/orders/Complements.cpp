/*
 * Works on a row vector held by reference, so each change shows at once in the caller's list.
 * LoadOffered appends offered rows marked "X", and AddChosen appends unmarked rows. Toggle flips a
 * row's mark, and RemoveUnchosen drops the rows still marked. Every appended row gets an ordering
 * key from NextIndex.
 */
#include "orders/Complements.h"

#include "platform/DataSet.h"
#include "shell/UnitLogon.h"

#include <algorithm>

namespace orders {

QString Complements::OfferText(const QString &name, Money value, bool fraction) {
    // A zero value is left out only outside a pizza fraction; a fraction's offer shows even a zero
    // value.
    if (!fraction && value == Money())
        return name;
    return name + QLatin1Char(' ') + value.text();
}

void Complements::LoadOffered(int group, const QString &productCode, bool fraction) {
    TLogon *logon = Logon();
    TQuery q(QStringLiteral("ComplementOffers"));
    q.SetSql(QStringLiteral("select * from Complemento where grupo = ? order by id"), {group});
    q.Open(logon->Connection(), logon->CurrentTransaction());
    for (q.First(); !q.Eof(); q.Next()) {
        const Money value = q.FieldByName(QStringLiteral("VALOR")).AsMoney();
        Add(QStringLiteral("X"), OfferText(q.FieldByName(QStringLiteral("NOME")).AsString(), value, fraction),
            value, 0);
    }
    // Bound as text: a pizza fraction code may be longer than the column.
    q.SetSql(QStringLiteral("select * from ACOMPANHA where codigo = cast(? as varchar(60)) order by id"),
             {productCode});
    q.Open(logon->Connection(), logon->CurrentTransaction());
    for (q.First(); !q.Eof(); q.Next())
        Add(QStringLiteral("X"), q.FieldByName(QStringLiteral("PRODUTO")).AsString(), Money(), 0);
}

void Complements::AddChosen(const QString &text, Money value, int code) { Add(QString(), text, value, code); }

void Complements::Toggle(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    Row &r = rows_[row];
    // Flips between marked ("X": offered and not charged) and unmarked (chosen, counted by
    // ChosenTotal).
    r.X = r.X == QLatin1String("X") ? QString() : QStringLiteral("X");
}

void Complements::RemoveUnchosen() {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const Row &r) { return r.X == QLatin1String("X"); }),
                rows_.end());
}

Money Complements::Total() const {
    Money sum;
    for (const Row &r : rows_)
        sum += r.Valor;
    return sum;
}

Money Complements::ChosenTotal() const {
    Money sum;
    for (const Row &r : rows_)
        if (r.X != QLatin1String("X"))
            sum += r.Valor;
    return sum;
}

QString Complements::NextIndex() {
    if (Logon()) {
        try {
            TQuery q(QStringLiteral("ComplementIndex"));
            q.SetSql(QStringLiteral("SELECT GEN_ID(ACOMBALCAO,1) AS teste FROM GeraID"));
            q.Open(Logon()->Connection(), Logon()->CurrentTransaction());
            // A generator query that returns no row falls through to the local sequence below.
            if (!q.IsEmpty())
                return q.FieldByName(QStringLiteral("TESTE")).AsString();
        } catch (const fb::Error &) {
            // The index only orders the list on screen: the next one after the list's own serves.
        }
    }
    // One past the largest key already listed, with keys that are not numbers counting as 0: keys
    // "3" and "7" give "8", and an empty list gives "1".
    qint64 last = 0;
    for (const Row &r : rows_)
        last = qMax(last, r.indexa.toLongLong());
    return QString::number(last + 1);
}

void Complements::Add(const QString &mark, const QString &text, Money value, int code) {
    Row r;
    r.X = mark;
    // Text past kTextLength (20) is cut, and the code is kept as text, so 0 becomes "0".
    r.Produto = text.left(kTextLength);
    r.Valor = value;
    r.Codigo = QString::number(code);
    r.indexa = NextIndex();
    rows_.append(r);
}

} // namespace orders
