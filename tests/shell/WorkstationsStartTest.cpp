// Several workstations starting at once on one database: the schema upgrade
// of an older database, the indexes that need a table to themselves, and the
// first start through a server whose files are on another computer.
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "shell/BaseSchema.h"
#include "shell/NewDatabase.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/HangBound.h"
#include "support/LegacySchema.h"
#include "support/RemoteServer.h"
#include "support/TempRoot.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <latch>
#include <mutex>
#include <thread>

namespace {

// The parts of the schema the upgrade makes or changes, in a form that
// compares: every column with its type and length, generators, triggers with
// their table, primary keys, indexes with their columns.
QStringList Snapshot(fb::Attachment &att) {
    QStringList out;
    const auto add = [&](const QString &sql) {
        for (const auto &row : fb::Read(att, sql).rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString().trimmed();
            out << cells.join(QLatin1Char(' '));
        }
    };
    add("select 'C', r.rdb$relation_name, r.rdb$field_name, f.rdb$field_type, f.rdb$field_length "
        "from rdb$relation_fields r join rdb$fields f on r.rdb$field_source = f.rdb$field_name "
        "join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name "
        "where coalesce(t.rdb$system_flag, 0) = 0");
    add("select 'G', rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0");
    add("select 'T', rdb$trigger_name, rdb$relation_name from rdb$triggers where coalesce(rdb$system_flag, 0) = 0");
    add("select 'K', rdb$relation_name from rdb$relation_constraints where rdb$constraint_type = 'PRIMARY KEY'");
    add("select 'I', i.rdb$index_name, i.rdb$relation_name, s.rdb$field_position, s.rdb$field_name "
        "from rdb$indices i left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
        "where coalesce(i.rdb$system_flag, 0) = 0 and i.rdb$index_name not starting with 'RDB$'");
    out.sort();
    return out;
}

// What one snapshot has and the other lacks, for a failure's message.
QString Difference(const QStringList &got, const QStringList &expected) {
    QStringList out;
    for (const QString &line : got)
        if (!expected.contains(line))
            out << QStringLiteral("+ ") + line;
    for (const QString &line : expected)
        if (!got.contains(line))
            out << QStringLiteral("- ") + line;
    return out.join(QLatin1Char('\n'));
}

fb::ConnectParams Params(const QString &name, const TestFbServer &server) {
    fb::ConnectParams p;
    p.database = name;
    p.password = server.password();
    return p;
}

// An older database of the given shape on the server, made by a connection
// that is gone when this returns.
QString MakeShape(TestFbServer &server, const QString &file, LegacyShape shape) {
    const QString name = server.databaseName(file);
    auto att = fb::Attachment::Create(Params(name, server));
    for (const QString &sql : LegacyShapeStatements(shape))
        att->execute(sql);
    return name;
}

// One workstation's start: its own data module, connected, then the upgrade.
QString StartAlone(const QString &name) {
    TLogon dm;
    if (!dm.ConnectTo(name))
        return dm.LastConnectError();
    try {
        UpgradeSchema(dm);
        UpgradeSchema(dm);  // the widenings of the tables the first one made
    } catch (const SchemaUpgradeError &e) {
        return e.userMessage();
    } catch (const fb::Error &e) {
        return e.message();
    }
    return {};
}

// Runs `work` on `count` workstations at once, each on a thread and a data
// module of its own connected to `name`; the works start together. Answers
// what each one failed with (empty when it went through).
QStringList AtOnce(const QString &name, int count, const std::function<void(TLogon &, int)> &work) {
    QStringList failures(count);
    std::latch connected(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            TLogon dm;
            const bool ok = dm.ConnectTo(name);
            if (!ok)
                failures[i] = QStringLiteral("not connected: ") + dm.LastConnectError();
            connected.arrive_and_wait();
            if (!ok)
                return;
            try {
                work(dm, i);
            } catch (const SchemaUpgradeError &e) {
                failures[i] = e.userMessage();
            } catch (const fb::Error &e) {
                failures[i] = e.message();
            } catch (const std::exception &e) {
                failures[i] = QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    return failures;
}

QString Joined(const QStringList &failures) {
    QStringList out;
    for (int i = 0; i < failures.size(); ++i)
        if (!failures[i].isEmpty())
            out << QStringLiteral("workstation %1: %2").arg(i).arg(failures[i]);
    return out.join(QLatin1Char('\n'));
}

qint64 Count(fb::Attachment &att, const QString &sql, const QVariantList &params = {}) {
    return fb::Read(att, sql, params).rows.at(0).at(0).toLongLong();
}

// The number of the creation statement half-way through a new database.
int HalfOfTheCreation() { return int((BaseSchemaStatements().size() + BaseSeedStatements().size()) / 2); }

bool HasIndex(fb::Attachment &att, const char *name) {
    return Count(att, "select count(*) from rdb$indices where rdb$index_name = ?", {QString::fromLatin1(name)}) > 0;
}

} // namespace

// Six workstations start at once on an older database of every shape the
// upgrade knows: each one starts, each one's first rows in a table the
// upgrade makes are kept, and once a workstation alone has started too, the
// database is the one a single start makes of the same shape.
TEST(WorkstationsStart, SixAtOnceOnEveryOlderShapeAllStartAndNothingIsLost) {
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    TempRoot root;
    constexpr int kStations = 6;
    for (const LegacyShape shape : kLegacyShapes) {
        SCOPED_TRACE(LegacyShapeName(shape));
        const QString single = MakeShape(server, QStringLiteral("single-%1.fdb").arg(LegacyShapeName(shape)), shape);
        ASSERT_EQ(StartAlone(single), QString());
        QStringList expected;
        {
            auto att = fb::Attachment::Connect(Params(single, server));
            expected = Snapshot(*att);
        }

        const QString shared = MakeShape(server, QStringLiteral("shared-%1.fdb").arg(LegacyShapeName(shape)), shape);
        const QStringList failures = AtOnce(shared, kStations, [](TLogon &dm, int i) {
            UpgradeSchema(dm);
            // A table the upgrade makes is used at once: the row gets its id
            // from the table's trigger and generator.
            dm.Connection().execute("insert into antecipado (idmesa, cliente, valor) values (?, 'MESA', 1)", {i});
            dm.Connection().execute("insert into despesa (id, codigo, nome, valor) values (gen_id(despesa, 1), ?, 'X', 1)",
                                    {i});
        });
        EXPECT_EQ(Joined(failures), QString());

        ASSERT_EQ(StartAlone(shared), QString());
        auto att = fb::Attachment::Connect(Params(shared, server));
        EXPECT_EQ(Difference(Snapshot(*att), expected), QString());
        EXPECT_EQ(Count(*att, "select count(distinct id) from antecipado"), kStations);
        EXPECT_EQ(Count(*att, "select count(distinct codigo) from despesa"), kStations);
    }
}

// Every change the upgrade is about to make, another workstation makes just
// before it: each one is taken as made, the start goes on, and the database
// ends as a start alone leaves it.
TEST(WorkstationsStart, WhatAnotherWorkstationMakesFirstIsTakenAsMade) {
    for (const LegacyShape shape : kLegacyShapes) {
        SCOPED_TRACE(LegacyShapeName(shape));
        QStringList expected;
        {
            TestDatabase alone(TestDatabase::Kind::Empty, LegacyShapeStatements(shape));
            UpgradeSchema();
            UpgradeSchema();
            expected = Snapshot(alone.conn());
        }
        TestDatabase db(TestDatabase::Kind::Empty, LegacyShapeStatements(shape));
        fb::ConnectParams p;
        p.database = db.path();
        auto other = fb::Attachment::Connect(p);
        int madeFirst = 0;
        const UpgradeObserver first = [&](const QString &sql, bool change) {
            if (!change)
                return;
            try {
                other->execute(sql);
                ++madeFirst;
            } catch (const fb::Error &) {
                // Already made by this workstation's earlier attempt.
            }
        };
        EXPECT_NO_THROW(UpgradeSchema(first));
        EXPECT_NO_THROW(UpgradeSchema(first));
        // The previous version lacks only what needs a table to itself,
        // which this workstation leaves while the other one is attached.
        if (shape != LegacyShape::PreviousVersion) {
            EXPECT_GT(madeFirst, 0);
        }
        other.reset();
        UpgradeSchema();  // alone now: the indexes left for such a start
        EXPECT_EQ(Difference(Snapshot(db.conn()), expected), QString());
    }
}

// What needs the ledger to itself (an index built on it or dropped) is left
// while another workstation is attached: the start neither waits for that
// workstation's work (its lock timeout here is the hang bound, so a wait
// would hang) nor holds up its sale. A later start alone makes it.
TEST(WorkstationsStart, AStartNeverWaitsOnAnotherWorkstationNorHoldsUpItsSale) {
    struct Case {
        const char *what;
        LegacyShape shape;
        const char *missing;  // an index the start would build
        std::function<void(fb::Attachment &, fb::Transaction &)> hold;
        int ledgerRows;  // written by the other workstation in all
    };
    const Case cases[] = {
        {"a ledger row not yet committed", LegacyShape::BeforeStockTotals, "IX_ESTFIC_CODIGO_DATA",
         [](fb::Attachment &att, fb::Transaction &tra) {
             att.execute("insert into estfic (id, codigo, data, historico, saida, vendedor, caixa) "
                         "values (1, '000001', current_date, 'VENDA', 1, 1, 1)",
                         {}, &tra);
         },
         2},
        {"a statement of an earlier version prepared on the narrower waiter index", LegacyShape::PreviousVersion,
         "IX_ESTFIC_VENDEDOR_VENDAS",
         [](fb::Attachment &att, fb::Transaction &tra) {
             att.execute("select count(*) from estfic where vendedor = ? and caixa = ?", {1, 1}, &tra);
         },
         1},
    };
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    TempRoot root;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = MakeShape(server, QStringLiteral("%1.fdb").arg(LegacyShapeName(c.shape)), c.shape);
        auto other = fb::Attachment::Connect(Params(name, server));
        auto tra = std::make_unique<fb::Transaction>(*other);
        c.hold(*other, *tra);

        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
        dm.Connection().setLockTimeout(support::kHangBoundMs / 1000);
        auto start = std::async(std::launch::async, [&] { UpgradeSchema(dm); });
        ASSERT_EQ(start.wait_for(std::chrono::milliseconds(support::kHangBoundMs)), std::future_status::ready);
        EXPECT_NO_THROW(start.get());

        // The other workstation's work goes through, and so does its next sale.
        EXPECT_NO_THROW(tra->commit());
        {
            fb::Transaction sale(*other);
            EXPECT_NO_THROW(other->execute("insert into estfic (id, codigo, data, historico, saida, vendedor, caixa) "
                                           "values (2, '000001', current_date, 'VENDA', 1, 1, 1)",
                                           {}, &sale));
            EXPECT_NO_THROW(sale.commit());
        }
        // Left for a start alone.
        EXPECT_TRUE(HasIndex(dm.Connection(), "IX_ESTFIC_VENDEDOR_CAIXA"));
        EXPECT_FALSE(HasIndex(dm.Connection(), c.missing));

        other.reset();
        UpgradeSchema(dm);
        EXPECT_FALSE(HasIndex(dm.Connection(), "IX_ESTFIC_VENDEDOR_CAIXA"));
        EXPECT_TRUE(HasIndex(dm.Connection(), "IX_ESTFIC_VENDEDOR_VENDAS"));
        EXPECT_TRUE(HasIndex(dm.Connection(), "IX_ESTFIC_CODIGO_DATA"));
        EXPECT_FALSE(HasIndex(dm.Connection(), "IX_ESTFIC_CODIGO"));
        EXPECT_EQ(Count(dm.Connection(), "select count(*) from estfic"), c.ledgerRows);
    }
}

// A workstation that attaches while a start builds an index on the ledger
// (or drops one) would wait for its first sale until the change is done
// (the change holds the ledger against every write meanwhile: seconds on a
// big ledger), or have it refused when its lock timeout ran out. Its
// attaching cancels the change at once: the sale goes through, the start
// goes on, and a later start alone makes the change. The change is held open
// here, its transaction holding the ledger, by a wait of the starting
// workstation's connection on a row the newcomer keeps locked, the test's
// stand-in for the engine's work on a big ledger: a cancel ends it as it
// ends that work; else only the hang bound does.
TEST(WorkstationsStart, AWorkstationAttachingDuringAnIndexChangeCancelsItAndSellsAtOnce) {
    struct Case {
        const char *what;
        LegacyShape shape;
        const char *held;   // the change held open
        const char *index;  // its index
        bool before;        // whether the index was there before the change
    };
    const Case cases[] = {
        {"the ledger's index built", LegacyShape::BeforeStockTotals, "CREATE INDEX IX_ESTFIC_CODIGO_DATA",
         "IX_ESTFIC_CODIGO_DATA", false},
        {"the narrower waiter index dropped", LegacyShape::PreviousVersion, "DROP INDEX IX_ESTFIC_VENDEDOR_CAIXA",
         "IX_ESTFIC_VENDEDOR_CAIXA", true},
    };
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    TempRoot root;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = MakeShape(server, QStringLiteral("held-%1.fdb").arg(LegacyShapeName(c.shape)), c.shape);
        {
            auto att = fb::Attachment::Connect(Params(name, server));
            att->execute("create table parada (id integer)");
            att->execute("insert into parada (id) values (1)");
        }
        std::unique_ptr<fb::Attachment> keeper, seller;
        std::unique_ptr<fb::Transaction> kept;
        std::future<void> sale;
        QString held;  // how the held change's wait ended
        SetTableChangeHook([&](fb::Attachment &building, const QString &sql) {
            if (!sql.startsWith(QLatin1String(c.held)))
                return;
            // Two workstations attach: one keeps the row the change waits
            // on, the other sells.
            keeper = fb::Attachment::Connect(Params(name, server));
            kept = std::make_unique<fb::Transaction>(*keeper);
            keeper->execute("update parada set id = id", {}, kept.get());
            seller = fb::Attachment::Connect(Params(name, server));
            seller->setLockTimeout(support::kHangBoundMs / 1000);
            sale = std::async(std::launch::async, [&] {
                fb::Transaction tra(*seller);
                seller->execute("insert into estfic (id, codigo, data, historico, saida, vendedor, caixa) "
                                "values (1001, '000001', current_date, 'VENDA', 1, 1, 1)",
                                {}, &tra);
                tra.commit();
            });
            try {
                fb::Transaction wait(building);
                building.execute("update parada set id = id", {}, &wait);
                held = QStringLiteral("not cancelled");
            } catch (const fb::Error &e) {
                held = e.message();
            }
        });
        const auto restore = qScopeGuard([] { SetTableChangeHook({}); });

        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
        dm.Connection().setLockTimeout(support::kHangBoundMs / 1000);
        EXPECT_NO_THROW(UpgradeSchema(dm));
        ASSERT_TRUE(sale.valid()) << "the change was not made";
        EXPECT_TRUE(held.contains(QLatin1String("cancelled"))) << held.toStdString();
        ASSERT_EQ(sale.wait_for(std::chrono::milliseconds(support::kHangBoundMs)), std::future_status::ready);
        EXPECT_NO_THROW(sale.get());
        // Undone whole; the start's connection goes on as usual.
        EXPECT_EQ(HasIndex(dm.Connection(), c.index), c.before);
        EXPECT_EQ(Count(dm.Connection(), "select count(*) from estfic where id = 1001"), 1);

        SetTableChangeHook({});
        kept.reset();
        keeper.reset();
        seller.reset();
        UpgradeSchema(dm);  // alone now
        EXPECT_EQ(HasIndex(dm.Connection(), c.index), !c.before);
        EXPECT_FALSE(HasIndex(dm.Connection(), "IX_ESTFIC_VENDEDOR_CAIXA"));
        EXPECT_TRUE(HasIndex(dm.Connection(), "IX_ESTFIC_VENDEDOR_VENDAS"));
        EXPECT_TRUE(HasIndex(dm.Connection(), "IX_ESTFIC_CODIGO_DATA"));
        EXPECT_FALSE(HasIndex(dm.Connection(), "IX_ESTFIC_CODIGO"));
    }
}

namespace {

void ExpectMadeOnceOnTheServer(RemoteServer &remote, TLogon &dm) {
    EXPECT_FALSE(QFile::exists(TLogon::LocalDatabasePath()));  // not on this computer
    EXPECT_EQ(remote.serverFiles(), QStringList{"QUORGARFIO26.FDB"});
    fb::Attachment &att = dm.Connection();
    EXPECT_EQ(Count(att, "select count(*) from empresa"), 1);
    EXPECT_EQ(Count(att, "select count(*) from moeda"), 5);
    EXPECT_EQ(Count(att, "select count(*) from clientes"), 1);
    int changes = 0;
    UpgradeSchema(dm, [&](const QString &, bool change) { changes += change; });
    EXPECT_EQ(changes, 0);
}

} // namespace

// Four first starts at once through a server whose files are not this
// computer's: one makes the database, the others wait for it and connect,
// and a later start finds what the first ones wrote.
TEST(ServerFirstStart, FourAtOnceOnAServerOfAnotherComputerMakeTheDatabaseOnce) {
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const QStringList failures = AtOnce(remote.name(), 4, [](TLogon &dm, int i) {
        dm.Connection().execute("insert into vendedor (codigo, nome) values (?, 'GARCOM')", {i + 1});
    });
    EXPECT_EQ(Joined(failures), QString());

    TLogon later;
    ASSERT_TRUE(later.ConnectTo(remote.name())) << later.LastConnectError().toStdString();
    ExpectMadeOnceOnTheServer(remote, later);
    EXPECT_EQ(Count(later.Connection(), "select count(*) from vendedor"), 4);
}

// A start that comes while another one is making the database waits for it
// (here the maker is held half-way until the other is seen waiting) and
// connects to that same database.
TEST(ServerFirstStart, AStartWaitsForTheOneMakingTheDatabase) {
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const int half = HalfOfTheCreation();
    std::promise<void> reached, waited;
    std::shared_future<void> waitedSeen = waited.get_future().share();
    std::once_flag reachedOnce, waitedOnce;
    SetNewDatabaseStepHook([&](int step) {
        if (step == half) {
            std::call_once(reachedOnce, [&] { reached.set_value(); });
            waitedSeen.wait_for(std::chrono::milliseconds(support::kHangBoundMs));
        }
    });
    std::atomic<bool> sawWait{false};
    SetServerDatabaseWaitHook([&] {
        sawWait = true;
        std::call_once(waitedOnce, [&] { waited.set_value(); });
    });
    const auto restore = qScopeGuard([] {
        SetNewDatabaseStepHook({});
        SetServerDatabaseWaitHook({});
    });

    TLogon maker, waiter;
    auto making = std::async(std::launch::async, [&] { return maker.ConnectTo(remote.name()); });
    ASSERT_EQ(reached.get_future().wait_for(std::chrono::milliseconds(support::kHangBoundMs)),
              std::future_status::ready);
    auto waiting = std::async(std::launch::async, [&] {
        const bool connected = waiter.ConnectTo(remote.name());
        std::call_once(waitedOnce, [&] { waited.set_value(); });  // it never waited: the maker goes on
        return connected;
    });
    ASSERT_EQ(waitedSeen.wait_for(std::chrono::milliseconds(support::kHangBoundMs)), std::future_status::ready);
    EXPECT_TRUE(making.get()) << maker.LastConnectError().toStdString();
    EXPECT_TRUE(waiting.get()) << waiter.LastConnectError().toStdString();
    EXPECT_TRUE(sawWait);
    ExpectMadeOnceOnTheServer(remote, waiter);
}

// A first start through the server killed half-way leaves an unfinished
// database there; the next start finds it, finishes it and connects.
TEST(ServerFirstStart, ACreationCutShortIsMadeAgainAtTheNextStart) {
    if (qEnvironmentVariableIsSet("GARFIO_SERVER_KILL_AT")) {
        // The child: a first start through the server, killed half-way.
        const int at = qEnvironmentVariableIntValue("GARFIO_SERVER_KILL_AT");
        SetNewDatabaseStepHook([at](int step) {
            if (step == at)
                std::raise(SIGKILL);
        });
        TLogon dm;
        dm.ConnectTo(qEnvironmentVariable("GARFIO_SERVER_DATABASE"));
        return;
    }
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GARFIO_SERVER_KILL_AT", QString::number(HalfOfTheCreation()));
    env.insert("GARFIO_SERVER_DATABASE", remote.name());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ServerFirstStart.ACreationCutShortIsMadeAgainAtTheNextStart"});
    ASSERT_TRUE(child.waitForFinished(support::kHangBoundMs));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QFile::exists(remote.serverFile()));  // what the killed start left on the server

    TLogon dm;
    ASSERT_TRUE(dm.ConnectTo(remote.name())) << dm.LastConnectError().toStdString();
    ExpectMadeOnceOnTheServer(remote, dm);
}

// A server that cannot make the database (its data folder is missing on its
// computer) is told in the user's words, with the reason; nothing of the
// server's own English text reaches the user.
TEST(ServerFirstStart, ARefusedCreationIsToldInPortugueseWithTheReason) {
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.root.path())) << remote.error.toStdString();  // no rizav folder there
    TLogon dm;
    ASSERT_FALSE(dm.ConnectTo(remote.name()));
    const QString message = dm.LastConnectError();
    EXPECT_TRUE(message.startsWith("Não foi possível criar o banco de dados")) << message.toStdString();
    EXPECT_TRUE(message.contains("a pasta do banco de dados não existe no servidor")) << message.toStdString();
    for (const char *english : {"error", "Error", "file", "operation", "directory"})
        EXPECT_FALSE(message.contains(QLatin1String(english))) << english << ": " << message.toStdString();
}
