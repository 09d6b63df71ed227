#pragma once
// A restaurant ready for the order screen, put into a test database: product
// groups, products, waiters, an open cash period and, when asked, a few open
// tabs with their lines. Each of these can also be added on its own.
//
//     TestDatabase db;
//     support::OrderSeed::Restaurant(db);          // catalogue, staff, cash open
//     const int tab = support::OrderSeed::Tab(db, "000005", 3);
//     support::OrderSeed::Line(db, "000005", "10", "REFRIGERANTE LATA", 2, 5.00, 3);
#include "support/TestDatabase.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace support {

struct OrderSeed {
    // The cash period the seed opens, and its business date (today).
    static constexpr int kCashNumber = 7;

    // Groups (TIPOS, all active): 1 BEBIDAS, 2 PIZZA GRANDE, 3 PORCOES,
    // 4 SUCOS NATURAIS, 5 CERVEJA LATA 350ML.
    static void Groups(TestDatabase &db);
    // Products (PRODUTOS):
    //   "10"  REFRIGERANTE LATA    5,00  group 1
    //   "11"  CERVEJA LATA 350ML   7,50  group 5
    //   "12"  AGUA MINERAL         3,00  group 1
    //   "20"  PIZZA CALABRESA     45,00  group 2, shown on its own (JUNTAR "S")
    //   "30"  BATATA FRITA        25,00  group 3
    //   "120" SUCO DE LARANJA      8,00  group 4
    static void Products(TestDatabase &db);
    // Waiters (VENDEDOR): 1 BALCAO, 3 JOAO, 5 MARIA.
    static void Waiters(TestDatabase &db);
    // Cash period `number` open since `date` (CONTCAIXA and its CONTDATA row).
    static void OpenCash(TestDatabase &db, int number = kCashNumber, const QDate &date = QDate::currentDate());
    // No cash period open (CONTCAIXA.CAIXA 0).
    static void CloseCash(TestDatabase &db);
    // The option masks of the company row: SCC5 (OptionMaskA), SCC4 (OptionMaskB).
    static void Options(TestDatabase &db, int scc5, int scc4 = 0);

    // Groups, products, waiters and an open cash period.
    static void Restaurant(TestDatabase &db);
    // The restaurant with three open tabs: 000005 (waiter 3, two lines),
    // 000012 (waiter 5, pre-billed at 14:32:10, one line) and "VIP 1"
    // (no waiter, no lines).
    static void RestaurantWithTabs(TestDatabase &db);

    // An open tab; answers its ID. A null status is left null, as the tab
    // field leaves a new tab.
    static int Tab(TestDatabase &db, const QString &label, const QVariant &waiter = {},
                   const QVariant &status = {}, const QTime &preBilledAt = {},
                   const QTime &openedAt = QTime(12, 0, 0));
    // A line of a tab; answers its ID.
    static int Line(TestDatabase &db, const QString &label, const QString &code, const QString &name,
                    double quantity, double price, const QVariant &waiter = {});
    // An advance payment of the tab with that ID.
    static void Advance(TestDatabase &db, int tabId, double value, const QString &form = QStringLiteral("01"));
    // A reservation of the label.
    static void Reservation(TestDatabase &db, const QString &label, const QDate &day,
                            const QString &customer = QStringLiteral("CLIENTE"));
};

} // namespace support
