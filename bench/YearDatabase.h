#pragma once
// A year of a busy restaurant, for benchmarks that must not flatter
// themselves on a small database: 150,000 sales of the three kinds (tab
// payments, counter sales, quick sales), 600,000 stock ledger rows over
// 2,000 products (the best seller some 15,600 of them), 181,000 payment
// lines and 365 cash periods, one a day, the last one open, ending on a
// fixed day (LastDay). Among the ledger rows, 3,650 kits issued: rows that
// carry no product code, named by their history text (12 kits).
//
// Made by the program: the database is created by the program's own
// new-database routine and upgraded as a start would; one sale of each kind
// is closed through the program's own routine (on a scratch database) and
// its inserts, recorded through the data layer, are issued again for every
// sale of the year with that sale's number, date, cash period and products
// (the same statements, the same columns, the same values elsewhere). The
// stock entries are issued with the stock movement window's own insert.
// The kept stock totals are made from the ledger a week before the end, as
// reading every product's stock would have made them, so the last week
// stands above their cut. The indexes' statistics are then recomputed, as
// the program does after each cash period it closes.
//
// Made once and kept by content: under $QUORVEL_BENCH_CACHE (else
// ~/.cache/garfio-bench), in a folder named by a hash of the figures below,
// the generator's version, the schema the program makes and the statements
// its routines write for a sale (recorded again at each start, a few
// seconds). Each
// YearDatabase is a fresh copy of it in a temporary data root, so a bench
// may write to it freely. Building it takes a few minutes; a copy, a
// second or two.
//
//     YearDatabase &year = SharedBenchFixture<YearDatabase>();
//     catalog::CurrentStocks(year.logon->Connection());
//     std::printf("%s\n", qPrintable(year.Describe()));
#include "shell/UnitLogon.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The plan the database chooses for a statement ("PLAN ..."), prepared on
// `att` without running it.
QString StatementPlan(fb::Attachment &att, const QString &sql);

struct YearFigures {
    int products = 2000;
    int days = 365;
    int sales = 150000;
    int ledgerRows = 600000;
    int paymentLines = 181000;
    int kitRows = 3650;   // part of ledgerRows
    int stockEntries = 18000;   // part of ledgerRows: the products' stock entries, the first one of each the largest
};

// One month of the year's days: the same products, and the same sales, sale
// lines, payments, kits and stock entries a day.
YearFigures MonthFigures();

class YearDatabase {
public:
    explicit YearDatabase(const YearFigures &figures = {});
    ~YearDatabase();
    YearDatabase(const YearDatabase &) = delete;
    YearDatabase &operator=(const YearDatabase &) = delete;

    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;

    const YearFigures &figures() const { return figures_; }
    // Product codes, six digits ("000001" the best seller).
    QStringList codes() const;
    QString bestSeller() const { return Code(1); }
    static QString Code(int product);
    // The last (open) cash period and its date: the day the data ends on,
    // whatever today is, so that a bench's year or month holds the same rows
    // on any day it runs.
    int lastCash() const { return figures_.days; }
    QDate lastDay() const { return LastDay(); }
    static QDate LastDay();
    // Size of the database file, in bytes.
    qint64 fileSize() const;
    // "year database: 150000 sales, 600000 ledger rows, 2000 products, 365
    // cash periods, 412 MB"
    QString Describe() const;

private:
    YearFigures figures_;
};
