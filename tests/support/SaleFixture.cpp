/*
 * Seeds the restaurant for sale tests and turns query rows into text lines, one string per row, so
 * that a test compares them whole.
 */
#include "support/SaleFixture.h"

#include "support/OrderSeed.h"

namespace support {

QString CellText(const QVariant &v) {
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        // Three fixed decimals make 90 read as 90.000 whatever the column's scale, so the expected
        // strings stay the same.
        return QString::number(v.toDouble(), 'f', 3);
    default:
        return v.toString();
    }
}

QStringList RowTexts(TestDatabase &db, const QString &sql, const QVariantList &params) {
    QStringList out;
    for (const auto &row : db.query(sql, params).rows) {
        QStringList cells;
        for (const auto &v : row)
            cells << CellText(v);
        out << cells.join('|');
    }
    return out;
}

SaleFixture::SaleFixture() { OrderSeed::Restaurant(db); }

void SaleFixture::AddProducts(std::initializer_list<SaleProduct> products) {
    // The pre-increment gives the first product ID 901, the second 902, and so on.
    int id = 900;
    for (const auto &p : products)
        db.exec("insert into produtos (id, codigo, nome, valor, custo, classe, clas, juntar, ativo, cubagem, "
                "composicao) values (?, ?, ?, ?, ?, 1, '0', 'N', 'S', 0, ?)",
                {++id, p.code, p.name, p.price, p.cost, p.composite});
}

void SaleFixture::AddCombo() {
    // Two KITPROD rows under code '40' make one combo unit: two of product '10' and one of '30'.
    db.exec("insert into kitprod (id, codigo, codprod, quant) values (1, '40', '10', 2)");
    db.exec("insert into kitprod (id, codigo, codprod, quant) values (2, '40', '30', 1)");
}

} // namespace support
