#pragma once
// The complements of the item being entered on a tab: the pending list the
// complement grid shows. Offered rows (the paid complements of the product's
// group and the product's own text options) come marked "X" and are charged
// only once the waiter takes the mark off; rows added by a complement button
// or typed as free text come chosen. The total shown under the grid sums
// every row, marked or not; the item's price receives the chosen ones only.
//
//     orders::Complements list(Acompanha);
//     list.LoadOffered(product.group, product.code, false);
//     list.AddChosen("SEM CEBOLA");
//     list.Toggle(0);
//     Label77->setText(list.Total().text());
#include "orders/UnitBalcao.h"
#include "platform/Money.h"

#include <QString>
#include <QVector>

namespace orders {

class Complements {
public:
    using Row = TFormBalcao::AcompanhaRow;
    // The longest text a row keeps.
    static constexpr int kTextLength = 20;

    explicit Complements(QVector<Row> &rows) : rows_(rows) {}

    // Empties the list.
    void Clear() { rows_.clear(); }

    // Adds the offered rows: the group's paid complements (COMPLEMENTO), then
    // the product's text options (ACOMPANHA). A paid complement reads
    // "NOME 2,50", or only NOME when it costs nothing - except for a pizza of
    // several flavours, whose offers always carry the value. Database errors
    // reach the caller as fb::Error; the rows read before stay.
    void LoadOffered(int group, const QString &productCode, bool fraction);
    // Adds a chosen row (a complement button, a free text).
    void AddChosen(const QString &text, Money value = Money(), int code = 0);
    // Marks or unmarks the row; out of range does nothing.
    void Toggle(int row);
    // Takes out the rows still marked "X" (before confirming the item).
    void RemoveUnchosen();

    // The sum of every row, marked or not (the total under the grid).
    Money Total() const;
    // The sum of the chosen rows: what the item's price receives.
    Money ChosenTotal() const;
    // The text of an offered paid complement.
    static QString OfferText(const QString &name, Money value, bool fraction);

    const QVector<Row> &Rows() const { return rows_; }

private:
    // A fresh ordering key from the ACOMBALCAO generator; a local sequence
    // when the database cannot give one.
    QString NextIndex();
    void Add(const QString &mark, const QString &text, Money value, int code);

    QVector<Row> &rows_;
};

} // namespace orders
