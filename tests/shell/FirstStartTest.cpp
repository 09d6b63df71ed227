// The first start through a server whose files the workstations cannot see:
// workstations started as processes of their own (this test program run
// again as one start, see RunAsStart), a maker killed at several steps, a
// database left unfinished and finished later (a table whose creation a
// server crash cut among them, one another attachment holds, and a table
// number a crash left with the pages of a creation, on a first start and in
// an upgrade), a start held between its look and its decision, a
// file not yet a database or one the engine never finished, and what the
// user is told. Every start here gives up waiting for a workstation that
// makes no progress within support::kStuckStartBoundMs, so a failing test
// ends within a minute.
#include "closing/CashPeriod.h"
#include "closing/CounterSale.h"
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/FbTestHooks.h"
#include "shell/BaseSchema.h"
#include "shell/NewDatabase.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/CatalogueSummary.h"
#include "support/FirstStartFixtures.h"
#include "support/HangBound.h"
#include "support/LegacySchema.h"
#include "support/RemoteServer.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// A start through the server (SetupRede.Ini names it) that ends without a
// connection and without offering the network dialog, and makes no database
// of this computer instead: what it told.
QString RefusedWithoutTheNetworkDialog() {
    TLogon dm;
    bool asked = false;
    dm.askConnectionProblem = [&] {
        asked = true;
        return false;
    };
    EXPECT_EQ(dm.DataModuleCreate(), TLogon::StartResult::NotConnected);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QFile::exists(TLogon::LocalDatabasePath()));
    return dm.LastConnectError();
}

// What a start run as a process of its own is told to do (environment).
constexpr const char *kStartDatabase = "GARFIO_FIRST_START_DATABASE";
// The folder of the files the test and its starts signal each other with.
constexpr const char *kStartFolder = "GARFIO_FIRST_START_FOLDER";
// The creation step at which the start is killed: it writes "reached" there
// and waits for "go" first.
constexpr const char *kStartKillAt = "GARFIO_FIRST_START_KILL_AT";
// Held once it found the database unfinished, until "go-on".
constexpr const char *kStartHoldAfterLook = "GARFIO_FIRST_START_HOLD_AFTER_LOOK";
constexpr const char *kResultLine = "FIRST-START-RESULT:";

// Every start of these tests, in this process or one of its own (which runs
// the same test), gives up a maker that stopped making progress, or a file
// the server cannot read, after the tests' bound; the program keeps its own.
// A test of several cases ends at its first failed case, so that a failing
// test ends within a minute.
class FirstStartThroughAServer : public ::testing::Test {
public:
    static void BoundTheWaits() {
        SetServerDatabaseWaitBounds(support::kStuckStartBoundMs, support::kStuckStartBoundMs);
    }

protected:
    void SetUp() override { BoundTheWaits(); }
    void TearDown() override { SetServerDatabaseWaitBounds(0, 0); }
};

void Touch(const QString &path) {
    QFile f(path);
    (void)f.open(QIODevice::WriteOnly);
}

// Waits, on any thread, for a file the other side writes; false at the hang
// bound.
bool AwaitFile(const QString &path) {
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(path)) {
        if (clock.elapsed() > support::kHangBoundMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

QString Filter() {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(info->test_suite_name()),
                                                      QString::fromLatin1(info->name()));
}

// In a process run by one of the tests below: one workstation's start, its
// connection to the database as the program makes it, and what it was told.
// True when this process is such a start.
bool RunAsStart() {
    if (!qEnvironmentVariableIsSet(kStartDatabase))
        return false;
    const QString folder = qEnvironmentVariable(kStartFolder);
    const QString me = QString::number(QCoreApplication::applicationPid());
    if (qEnvironmentVariableIsSet(kStartKillAt)) {
        const int at = qEnvironmentVariableIntValue(kStartKillAt);
        SetNewDatabaseStepHook([folder, at](int step) {
            if (step != at)
                return;
            Touch(folder + QStringLiteral("/reached"));
            AwaitFile(folder + QStringLiteral("/go"));
            std::raise(SIGKILL);
        });
    }
    SetServerDatabaseWaitHook([folder, me] { Touch(folder + QStringLiteral("/waiting-") + me); });
    const bool hold = qEnvironmentVariableIsSet(kStartHoldAfterLook);
    SetUnfinishedDatabaseHook([folder, me, hold] {
        Touch(folder + QStringLiteral("/looked-") + me);
        if (hold)
            AwaitFile(folder + QStringLiteral("/go-on"));
    });
    TLogon dm;
    QString told;
    if (!dm.ConnectTo(qEnvironmentVariable(kStartDatabase))) {
        told = dm.LastConnectError();
    } else {
        // What it connected to is whole: the company's one row is there.
        try {
            const qint64 rows = fb::Read(dm.Connection(), "select count(*) from empresa").rows.at(0).at(0).toLongLong();
            if (rows != 1)
                told = QStringLiteral("connected to a database with %1 company rows").arg(rows);
        } catch (const fb::Error &e) {
            told = QStringLiteral("connected to an unfinished database: ") + e.message();
        }
    }
    std::printf("%s%s\n", kResultLine, told.simplified().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

// One workstation's start in a process of its own (RunAsStart).
class Start {
public:
    Start(const QString &database, const QString &folder, const QStringList &settings = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kStartDatabase), database);
        env.insert(QString::fromLatin1(kStartFolder), folder);
        for (const QString &s : settings)
            env.insert(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), {Filter()});
    }
    ~Start() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Start(const Start &) = delete;
    Start &operator=(const Start &) = delete;

    // What it was told; empty once it connected to a whole database.
    QString told() {
        if (!process_.waitForFinished(support::kHangBoundMs))
            return QStringLiteral("still running at the hang bound");
        const QString out = QString::fromUtf8(process_.readAllStandardOutput());
        const qsizetype at = out.indexOf(QLatin1String(kResultLine));
        if (at < 0)
            return QStringLiteral("ended without a result: ") + QString::fromUtf8(process_.readAllStandardError());
        return out.mid(at + qsizetype(qstrlen(kResultLine))).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    bool killed() {
        return process_.waitForFinished(support::kHangBoundMs) && process_.exitStatus() == QProcess::CrashExit;
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }

private:
    QProcess process_;
};

fb::ConnectParams Params(const QString &name, const RemoteServer &remote) {
    fb::ConnectParams p;
    p.database = name;
    p.password = remote.server.password();
    return p;
}

// A database on the server under its own file name in the data folder.
QString NameOn(const RemoteServer &remote, const QString &file) {
    return remote.server.address() + QLatin1Char(':') + remote.rizav() + QLatin1Char('/') + file;
}

qint64 Count(fb::Attachment &att, const QString &sql) { return fb::Read(att, sql).rows.at(0).at(0).toLongLong(); }

// Every object of the database's own (support/CatalogueSummary.h): each
// table, each of its columns, its keys, checks and indexes (those the engine
// names, RDB$PRIMARY1 and the like, by their table and columns: the engine
// numbers them as it makes them), its generators and triggers.
support::CatalogueSummary Objects(fb::Attachment &att) { return support::ReadCatalogue(att); }

// The objects of a database made whole in one go on this computer. Read
// from a copy of the shared template: the embedded engine holds the file it
// opens for its own process alone, and other test programs copy the template
// meanwhile.
const support::CatalogueSummary &WholeObjects() {
    static const support::CatalogueSummary objects = [] {
        QTemporaryDir dir;
        fb::ConnectParams p;
        p.database = dir.filePath(QStringLiteral("whole.fdb"));
        if (!QFile::copy(TestDatabase::TemplateFor(TestDatabase::Kind::Current), p.database))
            throw std::runtime_error("cannot copy the template database");
        QFile(p.database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto att = fb::Attachment::Connect(p);
        return Objects(*att);
    }();
    return objects;
}

// The objects of a new database once a start's upgrade has run on it (it
// builds the indexes the making leaves to it), read from a copy of the
// template.
const support::CatalogueSummary &StartedObjects() {
    static const support::CatalogueSummary objects = [] {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("started.fdb"));
        if (!QFile::copy(TestDatabase::TemplateFor(TestDatabase::Kind::Current), file))
            throw std::runtime_error("cannot copy the template database");
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TLogon dm;
        if (!dm.ConnectTo(file))
            throw std::runtime_error(dm.LastConnectError().toStdString());
        UpgradeSchema(dm);
        return Objects(dm.Connection());
    }();
    return objects;
}

// Each seed row of a new database once, and `description`.
void ExpectSeedRows(fb::Attachment &att, const QVariant &description = {}) {
    EXPECT_EQ(Count(att, "select count(*) from geraid"), 1);
    EXPECT_EQ(Count(att, "select count(*) from empresa"), 1);
    EXPECT_EQ(Count(att, "select count(*) from moeda"), 5);
    EXPECT_EQ(Count(att, "select count(*) from formapaga"), 1);
    EXPECT_EQ(Count(att, "select count(*) from clientes"), 1);
    const QVariant described = fb::Read(att, "select rdb$description from rdb$database").rows.at(0).at(0);
    EXPECT_EQ(described.isNull(), description.isNull()) << described.toString().toStdString();
    EXPECT_EQ(described.toString(), description.toString());
}

// One whole database: every object of a new one (and those a start's
// upgrade adds), each seed row once, no mark; `description` is what it still
// carries.
void ExpectWhole(const RemoteServer &remote, const QString &name, const QVariant &description = {}) {
    auto att = fb::Attachment::Connect(Params(name, remote));
    QStringList missing = support::CatalogueDifferences(Objects(*att), WholeObjects());
    missing.removeIf([](const QString &difference) { return difference.startsWith(QLatin1String("extra ")); });
    EXPECT_EQ(missing, QStringList());
    ExpectSeedRows(*att, description);
}

// The number of the creation step that clears the mark.
int MarkClearingStep() { return int(BaseSchemaStatements().size() + BaseSeedStatements().size()); }

// Sales written on a whole database: waiters and sold tickets.
constexpr int kWaiters = 20;
constexpr int kTickets = 3;

void Sell(fb::Attachment &att) {
    for (int i = 1; i <= kWaiters; ++i)
        att.execute("insert into vendedor (codigo, nome) values (?, 'GARCOM')", {i});
    for (int i = 1; i <= kTickets; ++i)
        att.execute("insert into fatura (nota, data, valor, caixa) values (?, current_date, ?, 1)", {i, 10.5 * i});
}

void ExpectSales(const RemoteServer &remote, const QString &name) {
    auto att = fb::Attachment::Connect(Params(name, remote));
    EXPECT_EQ(Count(*att, "select count(*) from vendedor"), kWaiters);
    EXPECT_EQ(Count(*att, "select count(*) from fatura"), kTickets);
    EXPECT_EQ(Count(*att, "select sum(nota) from fatura"), kTickets * (kTickets + 1) / 2);
}

// Unpacks one of the databases left by a server killed while a start made
// the schema through it (tests/data/first-start) to `to`.
bool Unpack(const QString &fixture, const QString &to) { return support::UnpackFirstStartFixture(fixture, to); }

// The tables whose creation's commit was cut: named in the catalogue, without
// a format.
QStringList CutTables(fb::Attachment &att) {
    QStringList out;
    for (const auto &row : fb::Read(att, "select trim(rdb$relation_name) from rdb$relations "
                                         "where coalesce(rdb$system_flag, 0) = 0 and rdb$format is null")
                               .rows)
        out << row.at(0).toString();
    return out;
}

// A message of the start in Portuguese alone: none of the server's English.
void ExpectPortugueseOnly(const QString &told) {
    for (const char *english : {"rror", "nsupported", "network", "equest", "onnection", "truncation", "peration",
                                "database", "file "})
        EXPECT_FALSE(told.contains(QLatin1String(english))) << english << ": " << told.toStdString();
}

// Made whole through the server by a start of this process, then left.
void MakeWhole(const QString &name) {
    TLogon dm;
    ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
}

int CountFiles(const QString &folder, const QString &prefix) {
    return int(QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files).size());
}

// A first start in this process making the database, held at `step` until
// another start (a process) has looked at the database.
class HeldMaker {
public:
    HeldMaker(const QString &name, const QString &folder, int step) : folder_(folder) {
        SetNewDatabaseStepHook([folder, step](int reached) {
            if (reached != step)
                return;
            Touch(folder + QStringLiteral("/held"));
            AwaitFile(folder + QStringLiteral("/looked"));
        });
        making_ = std::async(std::launch::async, [this, name] { return dm_.ConnectTo(name); });
    }
    ~HeldMaker() {
        GoOn();
        if (making_.valid())
            making_.wait();
        SetNewDatabaseStepHook({});
    }
    HeldMaker(const HeldMaker &) = delete;
    HeldMaker &operator=(const HeldMaker &) = delete;

    // Once the maker is held at its step (the file is its own, made by
    // it): the other start may only be started then, or it could find no
    // file yet and make the database itself.
    bool held() {
        return support::WaitOutside(
                   [&] {
                       return QFile::exists(folder_ + QStringLiteral("/held")) ||
                              making_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                   },
                   "the maker held at its step of the making") &&
               QFile::exists(folder_ + QStringLiteral("/held"));
    }
    // Once `other` looked at the database (or ended), the maker goes on.
    bool GoOnOnceLooked(const Start &other) {
        const bool looked = support::WaitOutside(
            [&] { return CountFiles(folder_, QStringLiteral("looked-")) > 0 || !other.running(); },
            "the other start to look at the database");
        GoOn();
        return looked && CountFiles(folder_, QStringLiteral("looked-")) > 0;
    }
    // Whether it connected; its data module.
    bool connected() { return making_.get(); }
    TLogon &dm() { return dm_; }

private:
    void GoOn() { Touch(folder_ + QStringLiteral("/looked")); }
    QString folder_;
    TLogon dm_;
    std::future<bool> making_;
};

} // namespace

// A first start killed at any step of the making leaves the starts that
// waited for it one whole database: one of them takes over at once (the dead
// start's turn ends with its attachment), finishes what is missing and
// clears the mark; the others then find it whole. None of them waits for a
// maker that is gone until it gives up.
TEST_F(FirstStartThroughAServer, AMakerKilledAtAnyStepLeavesItsWaitingStartsOneWholeDatabase) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    struct Kill {
        const char *where;
        int step;
    };
    const Kill kills[] = {
        {"before its first table", 0},
        {"half-way", MarkClearingStep() / 2},
        {"before its mark is cleared", MarkClearingStep()},
    };
    for (const Kill &kill : kills) {
        for (int waiting = 1; waiting <= 3; ++waiting) {
            if (HasFailure())
                return;
            SCOPED_TRACE(QStringLiteral("killed %1, %2 waiting").arg(kill.where).arg(waiting).toStdString());
            const QString name = NameOn(remote, QStringLiteral("KILL%1-%2.FDB").arg(kill.step).arg(waiting));
            QTemporaryDir folder;
            Start maker(name, folder.path(), {QStringLiteral("%1=%2").arg(kStartKillAt).arg(kill.step)});
            ASSERT_TRUE(support::WaitOutside(
                [&] { return QFile::exists(folder.filePath("reached")) || !maker.running(); },
                "the maker at its step of the making"));
            ASSERT_TRUE(QFile::exists(folder.filePath("reached"))) << maker.told().toStdString();
            std::vector<std::unique_ptr<Start>> starts;
            for (int i = 0; i < waiting; ++i)
                starts.push_back(std::make_unique<Start>(name, folder.path()));
            // Until each one waits for the maker, or one ended without waiting.
            EXPECT_TRUE(support::WaitOutside(
                            [&] {
                                return CountFiles(folder.path(), "waiting-") == waiting ||
                                       std::any_of(starts.begin(), starts.end(),
                                                   [](const auto &start) { return !start->running(); });
                            },
                            "each start waiting for the maker") &&
                        CountFiles(folder.path(), "waiting-") == waiting);
            Touch(folder.filePath("go"));
            EXPECT_TRUE(maker.killed());
            for (auto &start : starts)
                EXPECT_EQ(start->told(), QString());
            ExpectWhole(remote, name);
        }
    }
}

// A whole database that carries the mark of one being made (a start cut
// short just before clearing it, by this version or an earlier one) and has
// been sold on is kept whole: the starts that find it finish it (nothing is
// missing) and clear the mark; the sales stay. A description that only holds
// the mark's words, or is long, is the owner's own: the starts open the
// database and leave it as it is.
TEST_F(FirstStartThroughAServer, ADatabaseWithSalesIsKeptWhateverItsDescription) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    struct Case {
        QString description;
        bool mark;
    };
    const Case cases[] = {
        {UnfinishedDatabaseMarks().at(0), true},
        {QStringLiteral("EM CRIACAO"), true},
        {QStringLiteral("EM CRIACAO DO CARDAPIO"), false},
        {QStringLiteral("BASE EM CRIACAO"), false},
        {QStringLiteral("Banco de dados do Restaurante Sabor da Serra - Matriz 01"), false},  // 56 characters
    };
    int n = 0;
    for (const Case &c : cases) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.description.toStdString());
        const QString name = NameOn(remote, QStringLiteral("DESC%1.FDB").arg(++n));
        MakeWhole(name);
        {
            auto att = fb::Attachment::Connect(Params(name, remote));
            Sell(*att);
            att->execute(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(c.description));
        }
        QTemporaryDir folder;
        std::vector<std::unique_ptr<Start>> starts;
        for (int i = 0; i < 3; ++i)
            starts.push_back(std::make_unique<Start>(name, folder.path()));
        for (auto &start : starts)
            EXPECT_EQ(start->told(), QString());
        ExpectSales(remote, name);
        ExpectWhole(remote, name, c.mark ? QVariant() : QVariant(c.description));
    }
}

// A start on the server's own computer opens the database file by its path
// (the local road: "Conectar" when the server is not reached): one left
// unfinished by a start through the server cut short, or without a table of
// the program's own (a start killed before its first commit, one an
// administrator prepared), is finished there the same way before it is used,
// never taken for an older version's database; a later start through the
// server finds it whole, with what was sold on it.
TEST_F(FirstStartThroughAServer, TheLocalRoadFinishesADatabaseCutShortOrEmptyAndItsSalesStay) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    constexpr int kPrepared = -2;  // made by an administrator, not by a start
    struct Case {
        const char *what;
        int killAt;
        const char *ownTable;  // an administrator's own table in it
    };
    const Case cases[] = {
        {"killed before its mark is cleared", MarkClearingStep(), nullptr},
        {"killed half-way", MarkClearingStep() / 2, nullptr},
        {"killed before its first commit", -1, nullptr},
        {"prepared empty on the server", kPrepared, nullptr},
        {"prepared on the server with a table of its own", kPrepared, "create table NOTAS (TEXTO varchar(40))"},
    };
    int n = 0;
    for (const Case &c : cases) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.what);
        const QString file = QStringLiteral("LOCAL%1.FDB").arg(++n);
        const QString name = NameOn(remote, file);
        QTemporaryDir folder;
        if (c.killAt == kPrepared) {
            auto att = fb::Attachment::Create(Params(name, remote), 8192, QStringLiteral("WIN1252"));
            if (c.ownTable)
                att->execute(QString::fromLatin1(c.ownTable));
        } else {
            Start maker(name, folder.path(), {QStringLiteral("%1=%2").arg(kStartKillAt).arg(c.killAt)});
            ASSERT_TRUE(support::WaitOutside(
                [&] { return QFile::exists(folder.filePath("reached")) || !maker.running(); },
                "the maker at its step of the making"));
            Touch(folder.filePath("go"));
            ASSERT_TRUE(maker.killed());
        }
        remote.server.halt();  // the server's computer opens the file itself
        {
            TLogon local;
            ASSERT_TRUE(local.ConnectTo(remote.server.ownFolder() + QLatin1Char('/') + file))
                << local.LastConnectError().toStdString();
            EXPECT_NO_THROW(UpgradeSchema(local));
            EXPECT_NO_THROW(Sell(local.Connection()));
        }
        ASSERT_TRUE(remote.server.resume(&remote.error)) << remote.error.toStdString();
        Start through(name, folder.path());
        EXPECT_EQ(through.told(), QString());
        ExpectSales(remote, name);
        ExpectWhole(remote, name);
    }
}

// A start that found the database unfinished while its maker was at work,
// and was then held (a paused computer) while the maker finished and the
// database was sold on and described by its owner, looks again in its turn:
// the database is whole and is left as it is.
TEST_F(FirstStartThroughAServer, AStartHeldBetweenItsLookAndItsTurnLeavesTheFinishedDatabase) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const QString name = NameOn(remote, QStringLiteral("HELD.FDB"));
    QTemporaryDir folder;
    HeldMaker maker(name, folder.path(), MarkClearingStep() / 2);
    ASSERT_TRUE(maker.held()) << maker.dm().LastConnectError().toStdString();
    Start held(name, folder.path(), {QStringLiteral("%1=1").arg(kStartHoldAfterLook)});
    ASSERT_TRUE(maker.GoOnOnceLooked(held));
    ASSERT_TRUE(maker.connected()) << maker.dm().LastConnectError().toStdString();
    Sell(maker.dm().Connection());
    maker.dm().Connection().execute("COMMENT ON DATABASE IS 'MATRIZ'");  // the owner's own
    maker.dm().Disconnect();
    Touch(folder.filePath("go-on"));
    EXPECT_EQ(held.told(), QString());
    ExpectSales(remote, name);
    ExpectWhole(remote, name, QStringLiteral("MATRIZ"));
}

// A start that attaches after the maker created the file and before its
// first commit finds an empty database: it neither takes it for whole nor
// makes a second one. Whichever of the two has the turn first makes it;
// both end on the one whole database.
TEST_F(FirstStartThroughAServer, AStartBetweenTheFilesCreationAndItsFirstCommitEndsOnTheOneDatabase) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const QString name = NameOn(remote, QStringLiteral("EARLY.FDB"));
    QTemporaryDir folder;
    HeldMaker maker(name, folder.path(), -1);
    ASSERT_TRUE(maker.held()) << maker.dm().LastConnectError().toStdString();
    Start early(name, folder.path());
    ASSERT_TRUE(maker.GoOnOnceLooked(early));
    EXPECT_TRUE(maker.connected()) << maker.dm().LastConnectError().toStdString();
    EXPECT_EQ(early.told(), QString());
    EXPECT_EQ(Count(maker.dm().Connection(), "select count(*) from empresa"), 1);
    EXPECT_EQ(remote.serverFiles(), QStringList{"EARLY.FDB"});
    maker.dm().Disconnect();
    ExpectWhole(remote, name);
}

// A file on the server that is not a database yet (the server creating it
// this moment has not written its header) is waited for like a database
// being made, not reported nor replaced; once it is a database the start
// connects to it.
TEST_F(FirstStartThroughAServer, AFileNotYetADatabaseIsWaitedFor) {
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const QString whole = NameOn(remote, QStringLiteral("WHOLE.FDB"));
    MakeWhole(whole);
    const QString file = remote.server.ownFolder() + QStringLiteral("/BEING.FDB");
    Touch(file);  // created, nothing written yet
    int waits = 0;
    SetServerDatabaseWaitHook([&] {
        if (++waits == 1) {
            QFile::remove(file);
            QFile::copy(remote.server.ownFolder() + QStringLiteral("/WHOLE.FDB"), file);
        }
    });
    const auto restore = qScopeGuard([] { SetServerDatabaseWaitHook({}); });
    TLogon dm;
    ASSERT_TRUE(dm.ConnectTo(NameOn(remote, QStringLiteral("BEING.FDB")))) << dm.LastConnectError().toStdString();
    EXPECT_GE(waits, 1);
    EXPECT_EQ(Count(dm.Connection(), "select count(*) from empresa"), 1);
}

// Every refusal of a first start through a server is told in Portuguese,
// names the server, and says the reason; none carries the server's English
// text. A file that stays unreadable is named, with what to do, and left as
// it is; a maker that stops making progress is given up after the wait's
// bound (shortened here).
TEST_F(FirstStartThroughAServer, EveryRefusalNamesTheServerInPortuguese) {
    struct Case {
        const char *what;
        const char *says;                                   // in every message; alternatives split by '|'
        std::function<QStringList(RemoteServer &)> start;  // what each start was told
        bool ownFolderAtRizav = true;
    };
    const auto startOn = [](const QString &name) {
        TLogon dm;
        return QStringList{dm.ConnectTo(name) ? QStringLiteral("connected") : dm.LastConnectError()};
    };
    const auto unreadable = [startOn](const QByteArray &bytes) {
        return [startOn, bytes](RemoteServer &remote) {
            const QString file = remote.server.ownFolder() + QStringLiteral("/BAD.FDB");
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            f.close();
            SetServerDatabaseWaitBounds(support::kStuckStartBoundMs, 500);
            const QStringList told = startOn(NameOn(remote, QStringLiteral("BAD.FDB")));
            BoundTheWaits();
            QFile again(file);
            EXPECT_TRUE(again.open(QIODevice::ReadOnly));
            EXPECT_EQ(again.readAll(), bytes);  // neither removed nor replaced
            return told;
        };
    };
    // A maker held half-way while another start waits for it; `during`
    // runs once the other start is seen waiting.
    const auto beside = [](const std::function<void(RemoteServer &)> &during, bool makerToo) {
        return [during, makerToo](RemoteServer &remote) {
            const QString name = NameOn(remote, QStringLiteral("HELD.FDB"));
            std::promise<void> reached, release;
            std::shared_future<void> released = release.get_future().share();
            const int half = MarkClearingStep() / 2;
            SetNewDatabaseStepHook([&](int step) {
                if (step == half) {
                    reached.set_value();
                    released.wait_for(std::chrono::milliseconds(support::kHangBoundMs));
                }
            });
            std::atomic<bool> waiting{false};
            SetServerDatabaseWaitHook([&] { waiting = true; });
            const auto restore = qScopeGuard([] {
                SetNewDatabaseStepHook({});
                SetServerDatabaseWaitHook({});
                BoundTheWaits();
            });
            TLogon maker, other;
            auto making = std::async(std::launch::async, [&] { return maker.ConnectTo(name); });
            std::once_flag once;
            const auto goOn = [&] { std::call_once(once, [&] { release.set_value(); }); };
            const auto letGo = qScopeGuard(goOn);  // before `making` waits for its end
            const auto ready = [](const auto &future) {
                return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            };
            const std::future<void> reachedHalfWay = reached.get_future();
            if (!support::WaitOutside([&] { return ready(reachedHalfWay) || ready(making); },
                                      "the maker half-way through the making") ||
                !ready(reachedHalfWay)) {
                ADD_FAILURE() << "the maker never reached half-way";
                return QStringList();
            }
            auto otherStart = std::async(std::launch::async, [&] { return other.ConnectTo(name); });
            EXPECT_TRUE(support::WaitOutside([&] { return waiting.load() || ready(otherStart); },
                                             "the other start waiting for the maker") &&
                        waiting.load());
            during(remote);
            EXPECT_EQ(otherStart.wait_for(std::chrono::milliseconds(support::kHangBoundMs)), std::future_status::ready);
            const bool otherConnected = otherStart.get();
            goOn();
            const bool makerConnected = making.get();
            QStringList told{otherConnected ? QStringLiteral("the other start connected") : other.LastConnectError()};
            if (makerToo)
                told << (makerConnected ? QStringLiteral("the maker connected") : maker.LastConnectError());
            return told;
        };
    };
    const Case cases[] = {
        {"the data folder missing on the server", "Não foi possível criar",
         [startOn](RemoteServer &remote) { return startOn(remote.name()); }, false},
        {"the server not running", "o servidor não respondeu",
         [startOn](RemoteServer &remote) {
             remote.server.halt();
             return startOn(remote.name());
         }},
        {"a file that is no database", "não pôde ser aberto como banco de dados", unreadable(QByteArray(8192, 'x'))},
        {"an empty file that stays so", "não pôde ser aberto como banco de dados", unreadable(QByteArray())},
        {"a maker that stopped making progress", "não ficou pronto",
         beside([](RemoteServer &) { SetServerDatabaseWaitBounds(500, support::kStuckStartBoundMs); }, false)},
        {"the server killed while a start waits for the maker",
         "a conexão com o servidor foi perdida|o servidor não respondeu",
         beside([](RemoteServer &remote) { remote.server.halt(); }, true)},
        {"the server killed as the seed rows commit", "a conexão com o servidor foi perdida",
         [startOn](RemoteServer &remote) {
             bool seeding = false;
             SetNewDatabaseStepHook([&](int step) { seeding = seeding || step >= int(BaseSchemaStatements().size()); });
             fb::testhook::SetBeforeCommit([&] {
                 if (std::exchange(seeding, false))
                     remote.server.halt();
             });
             const int checkWait = fb::CommitCheckWait();
             fb::SetCommitCheckWait(300);  // the commit looked up on a server that stays gone
             const auto restore = qScopeGuard([checkWait] {
                 SetNewDatabaseStepHook({});
                 fb::testhook::SetBeforeCommit({});
                 fb::SetCommitCheckWait(checkWait);
             });
             return startOn(NameOn(remote, QStringLiteral("SEED.FDB")));
         }},
    };
    for (const Case &c : cases) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.what);
        RemoteServer remote;
        ASSERT_TRUE(remote.start(c.ownFolderAtRizav ? remote.rizav() : remote.root.path())) << remote.error.toStdString();
        const QString address = remote.server.address();
        for (const QString &told : c.start(remote)) {
            bool says = false;
            for (const QString &words : QString::fromUtf8(c.says).split(QLatin1Char('|')))
                says = says || told.contains(words);
            EXPECT_TRUE(says) << told.toStdString();
            EXPECT_TRUE(told.contains(address)) << told.toStdString();
            ExpectPortugueseOnly(told);
        }
    }
}

// An empty database an administrator prepared on the server (no table yet,
// a user of its own as owner, another page size) is made into the program's
// database in place: its owner and page size stay.
TEST_F(FirstStartThroughAServer, AnEmptyDatabasePreparedOnTheServerIsMadeInPlace) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const QString name = NameOn(remote, QStringLiteral("PREPARED.FDB"));
    fb::ConnectParams owner = Params(name, remote);
    owner.user = QStringLiteral("GERENTE");
    owner.password = QStringLiteral("gerente1");
    {
        // A user of the server's own, made through any database of it.
        fb::ConnectParams any = Params(NameOn(remote, QStringLiteral("ANY.FDB")), remote);
        auto att = fb::Attachment::Create(any);
        att->execute("create user GERENTE password 'gerente1'");
        att->execute("grant create database to user GERENTE");
    }
    fb::Attachment::Create(owner, 16384, QStringLiteral("WIN1252"));
    QTemporaryDir folder;
    Start start(name, folder.path());
    EXPECT_EQ(start.told(), QString());
    ExpectWhole(remote, name);
    auto att = fb::Attachment::Connect(Params(name, remote));
    const fb::Result r = fb::Read(*att, "select mon$page_size, trim(mon$owner) from mon$database");
    EXPECT_EQ(r.rows.at(0).at(0).toInt(), 16384);
    EXPECT_EQ(r.rows.at(0).at(1).toString(), QStringLiteral("GERENTE"));
}

// A workstation set up for the server whose database there the server
// answers for but cannot open, or whose server ends while the start makes
// the database through it, is told why, naming the file on the server (and
// what to do); it is not offered this computer's own database as when the
// server is not reached.
TEST_F(FirstStartThroughAServer, ARefusalOfTheServerIsToldNotTakenForAServerNotReached) {
    struct Case {
        const char *what;
        std::function<void(RemoteServer &)> arrange;
        const char *says;
    };
    const Case cases[] = {
        {"a file the server cannot open",
         [](RemoteServer &remote) {
             QFile bad(remote.serverFile());
             ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
             bad.write(QByteArray(8192, 'x'));
             SetServerDatabaseWaitBounds(support::kStuckStartBoundMs, 500);
         },
         "cópia de segurança"},
        {"the server ended while the start makes the database",
         [](RemoteServer &remote) {
             SetNewDatabaseStepHook([&remote](int step) {
                 if (step == MarkClearingStep() / 2)
                     remote.server.halt();
             });
         },
         "a conexão com o servidor foi perdida"},
    };
    for (const Case &c : cases) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.what);
        RemoteServer remote;
        ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
        remote.pointTheWorkstationAtIt();
        const auto restore = qScopeGuard([] {
            BoundTheWaits();
            SetNewDatabaseStepHook({});
        });
        c.arrange(remote);
        const QString told = RefusedWithoutTheNetworkDialog();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(TLogon::LocalDatabasePath()))) << told.toStdString();
        EXPECT_TRUE(told.contains(remote.server.address())) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.says))) << told.toStdString();
    }
}

namespace {

// The databases a server killed while a start made the schema through it
// left (tests/data/first-start): the table whose creation's commit was cut,
// and a row it takes once it is made again. In the last two the table is not
// in the catalogue: the crash left the number the engine gives the next table
// with the pages of the table's creation, so that the engine made the next
// table without a format (reserva-creation-crashed) or refused every index
// of it, its key too (index-root-stale).
struct HalfMade {
    const char *fixture;
    const char *table;
    const char *row;
};
const HalfMade kHalfMade[] = {
    {"half-made-reserva", "RESERVA", "insert into RESERVA (ID, DATA, MESA) values (1, current_date, '12')"},
    {"half-made-confgrav", "CONFGRAV", "insert into CONFGRAV (MARCA) values (1)"},
    {"reserva-creation-crashed", "RESERVA", "insert into RESERVA (ID, DATA, MESA) values (1, current_date, '12')"},
    {"index-root-stale", "ESTSALDO_CORTE", "insert into ESTSALDO_CORTE (ID, ATE_ID) values (1, 0)"},
};
const HalfMade &kCutInTheCatalogue = kHalfMade[0];
const HalfMade &kCrashedCreation = kHalfMade[2];

// The step of the making that creates `table`.
int StepOfTable(const QString &table) {
    const QStringList statements = BaseSchemaStatements();
    for (int i = 0; i < statements.size(); ++i)
        if (ObjectOf(statements.at(i)).kind == 'R' && ObjectOf(statements.at(i)).name == table)
            return i;
    return -1;
}

// One of them as a start reaches it: through the server, or as a file of
// this computer (the server's own computer, the embedded engine).
struct Road {
    const char *what;
    QString name;  // as a start opens it
    QString file;  // where this process puts it
};

// The file of that name reached through the server (in its own folder), and
// as a file of this computer in `here`.
Road ServerRoad(const RemoteServer &remote, const QString &file) {
    return {"through the server", NameOn(remote, file), remote.server.ownFolder() + QLatin1Char('/') + file};
}
Road LocalRoad(const QTemporaryDir &here, const QString &file) {
    return {"on this computer", here.filePath(file), here.filePath(file)};
}

// The file's number on its disk: another for a file put in its place.
ino_t FileNumber(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A counter sale closed on the database by a start of this process, with
// the program's own routines (a cash period opened first): its header and
// its stock issue are written.
void ExpectACounterSale(const QString &name) {
    TLogon dm;
    ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_NO_THROW(closing::CashPeriod(dm).Open(now.date(), 100, QStringLiteral("CAIXA"), QStringLiteral("GERENTE"), now));
    closing::CounterSaleInput sale;
    sale.panel = closing::OpenCounterPanel();
    sale.items = {{QStringLiteral("10"), QStringLiteral("REFRIGERANTE LATA"), 2, Money::fromDouble(5)}};
    sale.lines = {{1, QStringLiteral("DINHEIRO"), Money::fromDouble(10), true}};
    sale.customerCode = QStringLiteral("1");
    sale.rights = 32;
    sale.terminal = QStringLiteral("1");
    EXPECT_NO_THROW(closing::CloseCounterSale(dm, sale));
    EXPECT_EQ(Count(dm.Connection(), "select count(*) from fatura where valor = 10"), 1);
    EXPECT_EQ(Count(dm.Connection(), "select count(*) from estfic where codigo = '10'"), 1);
}

} // namespace

// A table whose creation's commit a server crash cut (named in the catalogue,
// without a format) in a database still marked unfinished is made again by
// the start that finishes it, through the server and on this computer: the
// engine never meets the table as it is (an index built on it ends the
// engine) and runs on afterwards. So is one whose creation the crash cut
// before it reached the catalogue, leaving the number the next table takes
// with that creation's pages: the number is taken by a table of no use,
// dropped at once, and the table made whole with its key. Each database ends
// exactly as a new one (nothing of the start's own left in it), in the file
// as it was, and takes a sale.
TEST_F(FirstStartThroughAServer, ATableCutByAServerCrashIsMadeAgainWhenTheDatabaseIsFinished) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    QTemporaryDir here;
    for (const HalfMade &half : kHalfMade) {
        const QString file = QString::fromLatin1(half.fixture).toUpper() + QStringLiteral(".FDB");
        const Road roads[] = {ServerRoad(remote, file), LocalRoad(here, file)};
        for (const Road &road : roads) {
            if (HasFailure())
                return;
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromLatin1(half.fixture), QString::fromLatin1(road.what))
                             .toStdString());
            ASSERT_TRUE(Unpack(QString::fromLatin1(half.fixture), road.file));
            const ino_t unpacked = FileNumber(road.file);
            QTemporaryDir folder;
            Start start(road.name, folder.path());
            EXPECT_EQ(start.told(), QString());
            EXPECT_EQ(FileNumber(road.file), unpacked);  // the same file, never replaced
            ExpectWhole(remote, road.name);
            {
                auto att = fb::Attachment::Connect(Params(road.name, remote));
                EXPECT_EQ(support::CatalogueDifferences(Objects(*att), WholeObjects()), QStringList());
                EXPECT_EQ(CutTables(*att), QStringList());
                EXPECT_NO_THROW(att->execute(QString::fromLatin1(half.row)));
            }
            ExpectACounterSale(road.name);  // through the server each commit writes its mark in CONFGRAV
        }
    }
}

namespace {

// The previous version's shape without `table` and all that names it (its
// key, generator, trigger and indexes), seed rows written.
QStringList PreviousVersionWithout(const QString &table) {
    const QRegularExpression names(QStringLiteral("\\b%1\\b").arg(table), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString &sql : LegacyShapeStatements(LegacyShape::PreviousVersion))
        if (!sql.contains(names))
            out << sql;
    return out;
}

// Databases whose next table number a server crash left with the pages of a
// table's creation (tests/data/first-start), each met first by a table of
// another step of the upgrade. `shape` is what the database was made of
// before the crash; none for the one a first start left unfinished, which
// the test makes an older database first (mark cleared, seed rows written).
struct OlderCut {
    const char *fixture;
    const char *meets;  // the table the upgrade makes first
    QStringList (*shape)();
};
const OlderCut kOlderCuts[] = {
    {"index-root-stale", "ESTSALDO_CORTE (the stock totals)", nullptr},
    // A database made before the delivery's side dishes: the crash cut the
    // creation of that table by a start's upgrade.
    {"upgrade-block-stale", "ACOMPDELI (a block of the upgrade, its key added after it)",
     [] { return PreviousVersionWithout(QStringLiteral("ACOMPDELI")); }},
    // A database made before the commit marks: the crash cut their table's
    // creation.
    {"commit-marks-stale", "CONFGRAV (the commit marks)",
     [] { return PreviousVersionWithout(QString::fromLatin1(fb::kCommitMarkTable)); }},
};

// The objects of a database of `statements`, made through the server, once
// a start's upgrade ran on it: what a start makes of that shape without the
// crash.
support::CatalogueSummary StartedObjectsOf(const RemoteServer &remote, const QString &file,
                                           const QStringList &statements) {
    const QString name = NameOn(remote, file);
    {
        auto att = fb::Attachment::Create(Params(name, remote), 8192, QStringLiteral("WIN1252"));
        for (const QString &sql : statements)
            att->execute(sql);
    }
    TLogon dm;
    if (!dm.ConnectTo(name)) {
        ADD_FAILURE() << dm.LastConnectError().toStdString();
        return {};
    }
    UpgradeSchema(dm);
    return Objects(dm.Connection());
}

} // namespace

// The same crash in a start's upgrade of an older database (its seed rows
// written, no mark): the number the next table takes left with the pages of
// a table's creation, met first by a table of one of the upgrade's steps
// (a block of tables, the stock totals, the commit marks). The next start's
// upgrade, through the server and on this computer, makes the tables it
// lacks whole, with their keys and indexes; the database ends exactly as
// that shape started without the crash (a new one's for the first), and it
// takes a sale.
TEST_F(FirstStartThroughAServer, AnUpgradeACrashCutAfterATableWithAKeyIsMadeWhole) {
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    QTemporaryDir here;
    for (const OlderCut &older : kOlderCuts) {
        if (HasFailure())
            return;
        const QString fixture = QString::fromLatin1(older.fixture);
        SCOPED_TRACE(QStringLiteral("%1, met by %2").arg(fixture, QString::fromLatin1(older.meets)).toStdString());
        const support::CatalogueSummary expected =
            older.shape ? StartedObjectsOf(remote, QStringLiteral("SHAPE-%1.FDB").arg(fixture.toUpper()), older.shape())
                        : StartedObjects();
        const QString file = QStringLiteral("OLDER-%1.FDB").arg(fixture.toUpper());
        const Road roads[] = {ServerRoad(remote, file), LocalRoad(here, file)};
        for (const Road &road : roads) {
            if (HasFailure())
                return;
            SCOPED_TRACE(road.what);
            ASSERT_TRUE(Unpack(fixture, road.file));
            if (!older.shape) {
                auto att = fb::Attachment::Connect(Params(road.name, remote));
                att->execute("COMMENT ON DATABASE IS NULL");
                for (const QString &sql : BaseSeedStatements())
                    att->execute(sql);
            }
            {
                TLogon dm;
                ASSERT_TRUE(dm.ConnectTo(road.name)) << dm.LastConnectError().toStdString();
                EXPECT_NO_THROW(UpgradeSchema(dm));
            }
            {
                auto att = fb::Attachment::Connect(Params(road.name, remote));
                EXPECT_EQ(support::CatalogueDifferences(Objects(*att), expected), QStringList());
                EXPECT_EQ(CutTables(*att), QStringList());
                ExpectSeedRows(*att);
            }
            ExpectACounterSale(road.name);  // through the server each commit writes its mark in CONFGRAV
        }
    }
}

namespace {

QByteArray Bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts refused on a copy of `fixture`, by both roads: through the server,
// at the program's own database there (this computer set up for it; the
// network dialog is not offered), and as a file of this computer, by a start
// in a process of its own. A file the server cannot read is told after half
// a second here. `prepare` changes each copy first; `check` reads what the
// start told.
void RefusedOnBothRoads(const QString &fixture, const std::function<void(RemoteServer &, const Road &)> &prepare,
                        const std::function<void(RemoteServer &, const Road &, const QString &)> &check) {
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    remote.pointTheWorkstationAtIt();
    QTemporaryDir here;
    const QString local = here.filePath(QStringLiteral("HALF.FDB"));
    const Road roads[] = {
        {"through the server", remote.name(), remote.serverFile()},
        {"on this computer", local, local},
    };
    for (const Road &road : roads) {
        if (::testing::Test::HasFailure())
            return;
        SCOPED_TRACE(road.what);
        ASSERT_TRUE(Unpack(fixture, road.file));
        prepare(remote, road);
        QString told;
        if (road.name != road.file) {
            SetServerDatabaseWaitBounds(support::kStuckStartBoundMs, 500);
            const auto restore = qScopeGuard([] { FirstStartThroughAServer::BoundTheWaits(); });
            told = RefusedWithoutTheNetworkDialog();
        } else {
            QTemporaryDir folder;
            Start start(road.name, folder.path());
            told = start.told();
        }
        check(remote, road, told);
    }
}

} // namespace

// Where the engine cannot make a cut table again (here a procedure depends on
// it, so it cannot be dropped), the start says, in Portuguese alone, that the
// database was damaged while it was made, holds no sales yet, and what its
// administrator does. The file stays as it was, the server runs on, and this
// computer's own database is not offered for it.
TEST_F(FirstStartThroughAServer, ACutTableTheEngineCannotMakeAgainIsToldWithWhatToDo) {
    if (RunAsStart())
        return;
    RefusedOnBothRoads(
        QStringLiteral("half-made-reserva"),
        [](RemoteServer &remote, const Road &road) {
            fb::Attachment::Connect(Params(road.name, remote))
                ->execute("create procedure RESERVAS returns (N integer) as "
                          "begin select count(*) from RESERVA into :N; suspend; end");
        },
        [](RemoteServer &remote, const Road &road, const QString &told) {
            EXPECT_TRUE(told.contains(QStringLiteral("foi danificado enquanto era criado"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("ainda não guarda vendas"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("RESERVA"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("cópia de segurança"))) << told.toStdString();
            EXPECT_TRUE(told.contains(road.name != road.file ? remote.server.address() : QStringLiteral("deste computador")))
                << told.toStdString();
            ExpectPortugueseOnly(told);
            // The engine runs on, and the database is as it was.
            auto att = fb::Attachment::Connect(Params(road.name, remote));
            EXPECT_EQ(CutTables(*att), QStringList{"RESERVA"});
            EXPECT_EQ(fb::Read(*att, "select rdb$description from rdb$database").rows.at(0).at(0).toString(),
                      UnfinishedDatabaseMarks().at(0));
            EXPECT_EQ(Count(*att, "select count(*) from rdb$procedures where rdb$procedure_name = 'RESERVAS'"), 1);
        });
}

// A cut table that another attachment holds (one that read it keeps the
// statement prepared) cannot be dropped while it is held. The start that met
// the table tries again on a new attachment, never on the one that met it:
// there it tries to make the table again, and, refused, once more on another
// new attachment; refused there too, it says that the database was damaged
// while it was made, and leaves it as it was. A holder that lets go by the
// second try leaves the start the whole database.
TEST_F(FirstStartThroughAServer, ACutTableAnotherAttachmentHoldsIsTriedOnTwoNewAttachments) {
    const QString table = QStringLiteral("RESERVA");
    const int step = StepOfTable(table);
    struct Case {
        const char *what;
        bool onServer;
        int letGoAtTry;  // 0: held throughout
    };
    const Case cases[] = {
        {"through the server, let go by the second try", true, 2},
        {"on this computer, let go by the second try", false, 2},
        {"through the server, held throughout", true, 0},
    };
    for (const Case &c : cases) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.what);
        RemoteServer remote;
        ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
        QTemporaryDir here;
        const QString file = QStringLiteral("HELD.FDB");
        const Road road = c.onServer ? ServerRoad(remote, file) : LocalRoad(here, file);
        ASSERT_TRUE(Unpack(QStringLiteral("half-made-reserva"), road.file));
        auto holder = fb::Attachment::Connect(Params(road.name, remote));
        ASSERT_EQ(Count(*holder, "select count(*) from RESERVA"), 0);
        QStringList seen;  // each attachment's look at the database, each try to make the table again
        int tries = 0;
        SetUnfinishedDatabaseHook([&] { seen << QStringLiteral("look"); });
        SetNewDatabaseStepHook([&](int reached) {
            if (reached != step)
                return;
            seen << QStringLiteral("try");
            if (++tries == c.letGoAtTry)
                holder.reset();
        });
        const auto restore = qScopeGuard([] {
            SetUnfinishedDatabaseHook({});
            SetNewDatabaseStepHook({});
        });
        TLogon dm;
        const bool connected = dm.ConnectTo(road.name);
        SetUnfinishedDatabaseHook({});
        SetNewDatabaseStepHook({});
        EXPECT_EQ(seen, QStringList({"look", "look", "try", "look", "try"}));
        if (c.letGoAtTry) {
            EXPECT_TRUE(connected) << dm.LastConnectError().toStdString();
            dm.Disconnect();
            ExpectWhole(remote, road.name);
            continue;
        }
        EXPECT_FALSE(connected);
        const QString told = dm.LastConnectError();
        EXPECT_TRUE(told.contains(QStringLiteral("foi danificado enquanto era criado"))) << told.toStdString();
        EXPECT_TRUE(told.contains(table)) << told.toStdString();
        holder.reset();
        auto att = fb::Attachment::Connect(Params(road.name, remote));
        EXPECT_EQ(CutTables(*att), QStringList{table});
        EXPECT_EQ(fb::Read(*att, "select rdb$description from rdb$database").rows.at(0).at(0).toString(),
                  UnfinishedDatabaseMarks().at(0));
    }
}

// A start beside the one that finishes a database whose next table's number
// a crash left with the pages of a table's creation, attached before the
// maker takes that number and makes the table, ends with the maker on the one
// whole database, neither told that it was damaged.
TEST_F(FirstStartThroughAServer, AStartBesideTheMakerOfATableACrashCutEndsOnTheWholeDatabase) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    const QString file = QStringLiteral("CRASHED.FDB");
    ASSERT_TRUE(Unpack(QString::fromLatin1(kCrashedCreation.fixture), remote.server.ownFolder() + QLatin1Char('/') + file));
    const QString name = NameOn(remote, file);
    QTemporaryDir folder;
    HeldMaker maker(name, folder.path(), StepOfTable(QString::fromLatin1(kCrashedCreation.table)));
    ASSERT_TRUE(maker.held()) << maker.dm().LastConnectError().toStdString();
    Start beside(name, folder.path());
    ASSERT_TRUE(maker.GoOnOnceLooked(beside));
    EXPECT_TRUE(maker.connected()) << maker.dm().LastConnectError().toStdString();
    EXPECT_EQ(beside.told(), QString());
    maker.dm().Disconnect();
    ExpectWhole(remote, name);
}

// The server lost while a start makes again a cut table, on the new
// attachment it makes it on or before that one (the server not reached again
// for it), is told as a lost connection (this computer's own database not
// offered), never as a damaged database; the next start finishes the
// database whole.
TEST_F(FirstStartThroughAServer, TheServerLostWhileATableIsMadeAgainIsToldAsALostConnection) {
    const int step = StepOfTable(QString::fromLatin1(kCutInTheCatalogue.table));
    struct Case {
        const char *what;
        bool atFirstLook;  // else at the table's try on the new attachment
        std::function<void(RemoteServer &)> lose;
        std::function<bool(RemoteServer &)> back;
    };
    const Case cases[] = {
        {"the server killed before the table is dropped", false, [](RemoteServer &remote) { remote.server.halt(); },
         [](RemoteServer &remote) { return remote.server.resume(&remote.error); }},
        {"the server not reached again for a new attachment", true,
         [](RemoteServer &) { fb::testhook::SetDatabaseUnreachable(true); },
         [](RemoteServer &) {
             fb::testhook::SetDatabaseUnreachable(false);
             return true;
         }},
    };
    for (const Case &c : cases) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.what);
        RemoteServer remote;
        ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
        remote.pointTheWorkstationAtIt();
        ASSERT_TRUE(Unpack(QString::fromLatin1(kCutInTheCatalogue.fixture), remote.serverFile()));
        bool lost = false;
        const auto lose = [&] {
            if (!std::exchange(lost, true))
                c.lose(remote);
        };
        if (c.atFirstLook)
            SetUnfinishedDatabaseHook(lose);
        else
            SetNewDatabaseStepHook([&](int reached) {
                if (reached == step)
                    lose();
            });
        const auto restore = qScopeGuard([] {
            SetUnfinishedDatabaseHook({});
            SetNewDatabaseStepHook({});
            fb::testhook::SetDatabaseUnreachable(false);
        });
        const QString told = RefusedWithoutTheNetworkDialog();
        EXPECT_TRUE(lost);
        EXPECT_TRUE(told.contains(QStringLiteral("a conexão com o servidor foi perdida"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("danificado"))) << told.toStdString();
        ExpectPortugueseOnly(told);
        SetUnfinishedDatabaseHook({});
        SetNewDatabaseStepHook({});
        ASSERT_TRUE(c.back(remote)) << remote.error.toStdString();
        {
            TLogon again;
            EXPECT_TRUE(again.ConnectTo(remote.name())) << again.LastConnectError().toStdString();
        }
        ExpectWhole(remote, remote.name());
    }
}

// A file whose making the engine did not finish (the server killed while it
// created the file) is told, through the server and on this computer, as a
// file that cannot be opened as a database, with its name, the server and
// what its administrator does; it stays as it was.
TEST_F(FirstStartThroughAServer, AFileCutWhileTheEngineCreatedItIsToldWithWhatToDo) {
    if (RunAsStart())
        return;
    QByteArray bytes;
    RefusedOnBothRoads(
        QStringLiteral("creation-cut"), [&](RemoteServer &, const Road &road) { bytes = Bytes(road.file); },
        [&](RemoteServer &remote, const Road &road, const QString &told) {
            const bool onServer = road.name != road.file;
            EXPECT_TRUE(
                told.contains(QStringLiteral("não pôde ser aberto como banco de dados: ele está incompleto ou corrompido")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(onServer ? TLogon::LocalDatabasePath() : road.file)))
                << told.toStdString();
            EXPECT_TRUE(told.contains(onServer ? remote.server.address() : QStringLiteral("deste computador")))
                << told.toStdString();
            for (const char *words :
                 {"Ele não foi apagado nem substituído", "cópia de segurança", "inicie o programa novamente"})
                EXPECT_TRUE(told.contains(QString::fromUtf8(words))) << told.toStdString();
            ExpectPortugueseOnly(told);
            EXPECT_TRUE(Bytes(road.file) == bytes) << "the file changed";
        });
}

// A database of an older version's shape whose description is that version's
// mark of a database being made ("EM CRIACAO") is finished to today's shape
// before its seed rows: a start finds it whole, with the rows it held, and it
// takes sales.
TEST_F(FirstStartThroughAServer, AnOlderDatabaseCarryingTheOldMarkIsFinishedToTodaysShape) {
    if (RunAsStart())
        return;
    RemoteServer remote;
    ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
    for (const LegacyShape shape : kLegacyShapes) {
        if (HasFailure())
            return;
        SCOPED_TRACE(LegacyShapeName(shape));
        const QString name = NameOn(remote, QStringLiteral("OLD-%1.FDB").arg(QString::fromLatin1(LegacyShapeName(shape))));
        {
            auto att = fb::Attachment::Create(Params(name, remote), 8192, QStringLiteral("WIN1252"));
            for (const QString &sql : LegacyShapeStatements(shape))
                att->execute(sql);
            att->execute(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(UnfinishedDatabaseMarks().at(1)));
        }
        QTemporaryDir folder;
        Start start(name, folder.path());
        EXPECT_EQ(start.told(), QString());
        ExpectWhole(remote, name);
        {
            auto att = fb::Attachment::Connect(Params(name, remote));
            EXPECT_NO_THROW(Sell(*att));
        }
        ExpectSales(remote, name);
    }
}

// A connection lost once the database is there, while the start goes on (its
// upgrade, then the login), is told in Portuguese alone: none of the
// server's English after the sentence.
TEST_F(FirstStartThroughAServer, AConnectionLostAfterTheDatabaseIsThereIsToldInPortugueseAlone) {
    struct Case {
        const char *what;
        bool older;  // an older database, whose upgrade creates tables
    };
    for (const Case c : {Case{"the upgrade's first look", false}, Case{"a table the upgrade creates", true}}) {
        if (HasFailure())
            return;
        SCOPED_TRACE(c.what);
        RemoteServer remote;
        ASSERT_TRUE(remote.start(remote.rizav())) << remote.error.toStdString();
        const QString name = NameOn(remote, QStringLiteral("LOST.FDB"));
        if (c.older) {
            auto att = fb::Attachment::Create(Params(name, remote), 8192, QStringLiteral("WIN1252"));
            for (const QString &sql : LegacyShapeStatements(LegacyShape::Oldest))
                att->execute(sql);
        }
        TLogon dm;
        dm.SetReconnectInterval(0);
        ASSERT_TRUE(dm.ConnectTo(name)) << dm.LastConnectError().toStdString();
        if (!c.older)
            remote.server.halt();
        QString told;
        try {
            UpgradeSchema(dm, [&](const QString &, bool change) {
                if (change)
                    remote.server.halt();
            });
            ADD_FAILURE() << "the server is gone";
        } catch (const SchemaUpgradeError &e) {
            told = e.userMessage();
        } catch (const fb::Error &e) {
            told = e.userMessage();
        }
        EXPECT_TRUE(told.contains(QStringLiteral("A conexão com o banco de dados foi perdida"))) << told.toStdString();
        ExpectPortugueseOnly(told);
    }
}
