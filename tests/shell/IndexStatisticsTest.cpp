// The indexes' statistics: recomputed for every index of the program (an
// odd name included) on a filled database, without waiting for the work of
// other workstations, one index another workstation holds skipped while the
// others are done; the background run ends with the data module it belongs
// to.
#include "shell/IndexStatistics.h"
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
    // An index whose name must be quoted to be named at all.
    db.exec(QStringLiteral("create index \"IX ledger \"\"terminal\"\"\" on estfic (terminal)"));
    FillLedger(db);
    const std::map<QString, double> before = TableStatistics(db, QStringLiteral("ESTFIC"));
    ASSERT_TRUE(before.count(QStringLiteral("IX_ESTFIC_VENDEDOR_VENDAS")));
    for (const auto &[name, figure] : before)
        EXPECT_EQ(figure, 0.0) << name.toStdString() << ": made on an empty table";

    const QStringList indexes = stats::ProgramIndexes(db.conn());
    EXPECT_TRUE(indexes.contains(QStringLiteral("IX ledger \"terminal\"")));
    EXPECT_FALSE(indexes.contains(QStringLiteral("RDB$INDEX_0"))) << "a system index";

    const stats::IndexStatisticsRun run = stats::RecomputeIndexStatistics(db.conn());
    EXPECT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    EXPECT_TRUE(run.skipped.isEmpty()) << run.skipped.join('\n').toStdString();
    EXPECT_EQ(run.recomputed, indexes);
    for (const auto &[name, figure] : TableStatistics(db, QStringLiteral("ESTFIC")))
        EXPECT_GT(figure, 0.0) << name.toStdString();
    // The figure is one over the distinct keys: 120 of waiter, cash period,
    // date, product and price.
    EXPECT_NEAR(TableStatistics(db, QStringLiteral("ESTFIC")).at(QStringLiteral("IX_ESTFIC_VENDEDOR_VENDAS")), 1.0 / 120,
                1e-6);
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
    EXPECT_EQ(run.recomputed, stats::ProgramIndexes(db.conn()));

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
    QStringList expected = stats::ProgramIndexes(db.conn());
    expected.removeAll(held);
    EXPECT_EQ(run.recomputed, expected);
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
    EXPECT_EQ(done->recomputed, stats::ProgramIndexes(db.conn()));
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
