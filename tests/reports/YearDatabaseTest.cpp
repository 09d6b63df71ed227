// The benches' year database, made small: the days the benches read (the
// year and the month up to its last day) are the days its rows lie on,
// whatever day the benches run, and kits issued lie among them; its indexes'
// statistics are set.
#include "YearDatabase.h"

#include "platform/FbReads.h"
#include "platform/Rows.h"
#include "reports/BestSellers.h"
#include "support/TempRoot.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// QUORVEL_BENCH_CACHE for the test's lifetime, the previous value back after.
class CacheFolder {
public:
    CacheFolder() : had_(qEnvironmentVariableIsSet("QUORVEL_BENCH_CACHE")), previous_(qgetenv("QUORVEL_BENCH_CACHE")) {
        qputenv("QUORVEL_BENCH_CACHE", dir_.path().toLocal8Bit());
    }
    ~CacheFolder() {
        if (had_)
            qputenv("QUORVEL_BENCH_CACHE", previous_);
        else
            qunsetenv("QUORVEL_BENCH_CACHE");
    }

private:
    QTemporaryDir dir_;
    bool had_;
    QByteArray previous_;
};

TEST(YearDatabase, TheBenchesReadTheDaysItsRowsLieOn) {
    TempRoot root;
    CacheFolder cache;
    TLogon *const before = Logon();
    {
        YearFigures small;
        small.products = 12;
        small.days = 20;
        small.sales = 200;
        small.ledgerRows = 1500;
        small.paymentLines = 230;
        small.kitRows = 78;
        small.stockEntries = 108;
        YearDatabase year(small);
        fb::Attachment &att = year.logon->Connection();
        const QDate last = year.lastDay();
        const QDate first = last.addDays(-(small.days - 1));
        const auto day = [&att](const char *sql) {
            return fb::FirstRow(fb::Read(att, QString::fromLatin1(sql))).date(0).toString(Qt::ISODate).toStdString();
        };
        const std::string lastText = last.toString(Qt::ISODate).toStdString();
        const std::string firstText = first.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(day("select max(data) from contdata"), lastText);
        EXPECT_EQ(day("select min(data) from contdata"), firstText);
        EXPECT_EQ(day("select max(data) from estfic"), lastText);
        EXPECT_EQ(day("select min(data) from estfic"), firstText);

        // The kits bench's year: every kit, the most issued first.
        const QVector<reports::RankRow> kits = reports::KitRows(att, first, last);
        ASSERT_EQ(kits.size(), 12);
        EXPECT_EQ(kits.first().nome, QStringLiteral("KIT FESTA 1"));
        EXPECT_EQ(kits.last().nome, QStringLiteral("KIT FESTA 12"));

        // The indexes' statistics as the program leaves them after a closing.
        EXPECT_GT(fb::FirstRow(fb::Read(att, QStringLiteral("select rdb$statistics from rdb$indices "
                                                             "where rdb$index_name = 'IX_ESTFIC_VENDEDOR_VENDAS'")))
                      .number(0),
                  0.0);
    }
    SetLogon(before);
}

} // namespace
