// The indexes' statistics: recomputed for every index of the program's tables
// (primary, foreign and unique keys and an odd name included), as the
// catalogue read apart from the run lists them, on a filled database and on
// an older one brought up to date; without waiting for the work of other
// workstations; one index another workstation holds skipped while the
// others are done; the background run ends with the data module it belongs
// to.
#include "shell/IndexStatistics.h"
#include "shell/SchemaUpgrade.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <map>

namespace {

// A ledger of a few weeks: four waiters, thirty cash periods, forty
// products, every row a sale.
void FillLedger(TestDatabase &db, int rows = 1500) {
    fb::Attachment &att = db.conn();
    fb::Transaction tra(att);
    for (int i = 0; i < rows; ++i)
        att.execute(QStringLiteral("insert into estfic (id, codigo, data, historico, saida, entrada, valor, nfiscal, "
                                   "pedido, cliente, caixa, vendedor) values (gen_id(estfic, 1), ?, ?, 'VENDA', 1, 0, "
                                   "10, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("%1").arg(i % 40 + 1, 6, 10, QLatin1Char('0')), QDate(2026, 1, 1).addDays(i % 30),
                     i / 3 + 1, i / 3 + 1, i % 25 + 1, i % 30 + 1, i % 4 + 1},
                    &tra);
    tra.commit();
}

// RDB$STATISTICS of every index of the table, by name.
std::map<QString, double> TableStatistics(TestDatabase &db, const QString &table) {
    std::map<QString, double> out;
    const fb::Result r = db.query(QStringLiteral("select trim(trailing from rdb$index_name), rdb$statistics "
                                                 "from rdb$indices where rdb$relation_name = ?"),
                                  {table});
    for (const auto &row : r.rows)
        out[row.value(0).toString()] = row.value(1).toDouble();
    return out;
}

// Every active index of the program's tables (all but the system's), read
// here apart from the run: the keys' indexes are among them.
QStringList CatalogueIndexes(TestDatabase &db) {
    QStringList out;
    for (const auto &row : db.query(QStringLiteral("select i.rdb$index_name from rdb$indices i "
                                                   "join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name "
                                                   "where coalesce(r.rdb$system_flag, 0) = 0 "
                                                   "and coalesce(i.rdb$index_inactive, 0) = 0"))
                               .rows)
        out << row.value(0).toString().trimmed();
    out.sort();
    return out;
}

// The names the run recomputed, in the catalogue's order.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

std::unique_ptr<fb::Attachment> Workstation(TestDatabase &db, int lockTimeout = 5) {
    fb::ConnectParams p;
    p.database = db.path();
    p.password = TLogon::DbaPassword();
    auto att = fb::Attachment::Connect(p);
    att->setLockTimeout(lockTimeout);
    return att;
}

TEST(IndexStatistics, EveryIndexOfTheProgramIsRecomputedOnAFilledDatabase) {
    TestDatabase db;
    // An index whose name must be quoted to be named at all, and a table
    // with a primary, a foreign and a unique key.
    db.exec(QStringLiteral("create index \"IX ledger \"\"terminal\"\"\" on estfic (terminal)"));
    db.exec(QStringLiteral("create table ACOMPDELI_NOTA (ID integer not null primary key, "
                           "ACOMP integer references ACOMPDELI (ID), CHAVE varchar(10) unique)"));
    FillLedger(db);
    // The extras of a delivery order: 40 rows, a primary key of 40 keys.
    {
        fb::Transaction tra(db.conn());
        for (int i = 0; i < 40; ++i)
            db.conn().execute(QStringLiteral("insert into acompdeli (produto) values (?)"), {QString::number(i)}, &tra);
        tra.commit();
    }
    const std::map<QString, double> before = TableStatistics(db, QStringLiteral("ESTFIC"));
    ASSERT_TRUE(before.count(QStringLiteral("IX_ESTFIC_VENDEDOR_VENDAS")));
    for (const auto &[name, figure] : before)
        EXPECT_EQ(figure, 0.0) << name.toStdString() << ": made on an empty table";

    // The keys' indexes of the program's tables, by their constraints.
    QStringList keys;
    for (const auto &row : db.query(QStringLiteral("select trim(trailing from c.rdb$index_name) from "
                                                   "rdb$relation_constraints c join rdb$relations r "
                                                   "on r.rdb$relation_name = c.rdb$relation_name "
                                                   "where coalesce(r.rdb$system_flag, 0) = 0 and "
                                                   "c.rdb$constraint_type in ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE')"))
                               .rows)
        keys << row.value(0).toString();
    const QString acompdeliKey =
        db.scalar(QStringLiteral("select trim(trailing from rdb$index_name) from rdb$relation_constraints "
                                 "where rdb$relation_name = 'ACOMPDELI' and rdb$constraint_type = 'PRIMARY KEY'"))
            .toString();
    ASSERT_FALSE(acompdeliKey.isEmpty());
    EXPECT_EQ(TableStatistics(db, QStringLiteral("ACOMPDELI")).at(acompdeliKey), 0.0);

    const QStringList catalogue = CatalogueIndexes(db);
    EXPECT_TRUE(catalogue.contains(QStringLiteral("IX ledger \"terminal\"")));
    EXPECT_TRUE(catalogue.contains(QStringLiteral("IX_DELIVERE_PHONE"))) << "a unique index on an expression";
    EXPECT_GE(keys.size(), 5) << "both delivery tables' primary keys and the new table's three keys";
    for (const QString &key : keys)
        EXPECT_TRUE(catalogue.contains(key)) << key.toStdString();

    const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(db.conn());
    EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_TRUE(run.skipped.isEmpty()) << run.skipped.join('\n').toStdString();
    EXPECT_EQ(Sorted(run.recomputed), catalogue);
    for (const auto &[name, figure] : TableStatistics(db, QStringLiteral("ESTFIC")))
        EXPECT_GT(figure, 0.0) << name.toStdString();
    // The figure is one over the distinct keys: 120 of waiter, cash period,
    // date, product and price; 40 of the delivery extras' IDs.
    EXPECT_NEAR(TableStatistics(db, QStringLiteral("ESTFIC")).at(QStringLiteral("IX_ESTFIC_VENDEDOR_VENDAS")), 1.0 / 120,
                1e-6);
    EXPECT_NEAR(TableStatistics(db, QStringLiteral("ACOMPDELI")).at(acompdeliKey), 1.0 / 40, 1e-6);
}

// An older database brought up to date: every index its tables have, the
// ones it came with and the ones the upgrade made, keys among them.
TEST(IndexStatistics, AnOlderDatabaseHasEveryIndexRecomputed) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    UpgradeSchema();
    const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(db.conn());
    EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_TRUE(run.skipped.isEmpty()) << run.skipped.join('\n').toStdString();
    EXPECT_EQ(Sorted(run.recomputed), CatalogueIndexes(db));
}

// Another workstation's sale under way (rows written, not committed) and a
// row it holds locked: the run neither waits for them nor makes them wait.
TEST(IndexStatistics, WorkUnderWayAtAnotherWorkstationNeitherWaitsNorIsWaitedFor) {
    TestDatabase db;
    FillLedger(db);
    auto other = Workstation(db, 1);
    fb::Transaction sale(*other);
    other->execute(QStringLiteral("insert into estfic (id, codigo, saida, caixa, vendedor) values "
                                  "(gen_id(estfic, 1), '000001', 1, 31, 2)"),
                   {}, &sale);
    other->execute(QStringLiteral("select id from estfic where caixa = 1 rows 1 with lock"), {}, &sale);

    auto mine = Workstation(db, 1);
    const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(*mine);
    EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_TRUE(run.skipped.isEmpty()) << run.skipped.join('\n').toStdString();
    EXPECT_EQ(Sorted(run.recomputed), CatalogueIndexes(db));

    other->execute(QStringLiteral("update estfic set saida = 2 where caixa = 2"), {}, &sale);
    EXPECT_NO_THROW(sale.commit());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from estfic where caixa = 31")).toInt(), 1);
}

// Two workstations at it at once: an index the other one is recomputing is
// left to it, every other one is done, and the run ends.
TEST(IndexStatistics, AnIndexAnotherWorkstationIsRecomputingIsLeftToIt) {
    TestDatabase db;
    FillLedger(db);
    const QString held = QStringLiteral("IX_ESTFIC_VENDEDOR_VENDAS");
    auto other = Workstation(db);
    fb::Transaction theirs(*other);
    other->execute(QStringLiteral("SET STATISTICS INDEX IX_ESTFIC_VENDEDOR_VENDAS"), {}, &theirs);

    auto mine = Workstation(db, 1);
    const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(*mine);
    EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    QStringList expected = CatalogueIndexes(db);
    expected.removeAll(held);
    EXPECT_EQ(Sorted(run.recomputed), expected);
    ASSERT_EQ(run.skipped.size(), 1) << run.skipped.join('\n').toStdString();
    EXPECT_TRUE(run.skipped.first().startsWith(held + QStringLiteral(": ")));

    theirs.commit();
    EXPECT_GT(TableStatistics(db, QStringLiteral("ESTFIC")).at(held), 0.0);
}

// The background run: its figures once it ends; a run whose data module
// ends is stopped with it, before the database may go away.
TEST(IndexStatistics, TheBackgroundRunEndsWithItsDataModule) {
    TestDatabase db;
    FillLedger(db);
    ASSERT_TRUE(stats::StartIndexStatistics(db.logon()));
    const std::optional<stats::IndexStatisticsRun> done = stats::WaitForIndexStatistics();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->failure.isEmpty()) << done->failure.toStdString();
    EXPECT_FALSE(done->stopped);
    EXPECT_EQ(Sorted(done->recomputed), CatalogueIndexes(db));
    EXPECT_GT(TableStatistics(db, QStringLiteral("ESTFIC")).at(QStringLiteral("IX_ESTFIC_VENDEDOR_VENDAS")), 0.0);

    {
        TLogon other;
        other.askConnectionProblem = [] { return false; };
        ASSERT_TRUE(other.ConnectTo(db.path()));
        ASSERT_TRUE(stats::StartIndexStatistics(other));
    }
    EXPECT_FALSE(stats::IndexStatisticsRunning());
    // The next closing's run starts afresh.
    ASSERT_TRUE(stats::StartIndexStatistics(db.logon()));
    const std::optional<stats::IndexStatisticsRun> again = stats::WaitForIndexStatistics();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->stopped);
    EXPECT_TRUE(again->failure.isEmpty()) << again->failure.toStdString();
}

} // namespace
