#pragma once
// The ground of the sale tests (a tab paid, a counter sale, a delivery order
// invoiced): the seeded restaurant, a few more products, and the rows a sale
// wrote read back as text so that a test compares them whole.
//
//     class MySaleTest : public support::SaleFixture {
//     protected:
//         MySaleTest() { AddProducts({{"000021", "CALABRESA", 50.00, 11.5, "N"}}); }
//     };
//     EXPECT_EQ(Rows("select nota, valor from fatura"), QStringList{"12|90.000"});
#include "support/TestDatabase.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>

namespace support {

// A value as the sale tests write it: null as "null", a date as yyyy-MM-dd,
// a floating value with three decimals, anything else as its text.
QString CellText(const QVariant &v);

// Every row of the query, its cells as CellText() joined by "|".
QStringList RowTexts(TestDatabase &db, const QString &sql, const QVariantList &params = {});

struct SaleProduct {
    const char *code, *name;
    double price, cost;
    const char *composite;  // COMPOSICAO: "S" for a kit
};

class SaleFixture : public ::testing::Test {
protected:
    // OrderSeed::Restaurant(): groups, products, waiters, the cash period open.
    SaleFixture();

    // Active products of group 1 under IDs 901, 902, ... in the order given.
    void AddProducts(std::initializer_list<SaleProduct> products);
    // The combo "40": 2 soft drinks ("10") and 1 chips ("30") per unit (KITPROD).
    void AddCombo();

    QStringList Rows(const QString &sql, const QVariantList &params = {}) { return RowTexts(db, sql, params); }
    int Count(const QString &table) { return db.scalar("select count(*) from " + table).toInt(); }

    TestDatabase db;
    QDate today = QDate::currentDate();
};

} // namespace support
