// Guards of a start on a shared database, each proved where it acts: a
// creation statement refused while the database is finished, a file of
// another Firebird version, how long a start waits for another workstation
// making the database (a quarter of an hour without progress, counted again
// from each step it sees made), the period of the watch kept while an index
// is built, and the narrower ledger index kept until the wider one is there.
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "shell/BaseSchema.h"
#include "shell/NewDatabase.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/TempRoot.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long a test waits for the program's next step: far above what one
// takes on a loaded machine, and short enough that a failing test ends
// within a minute.
constexpr auto kStepBound = 20s;

// Waits, off the event loop, until `done` holds; false at the step bound.
template <class Done>
bool Within(Done done) {
    const auto bound = std::chrono::steady_clock::now() + kStepBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

fb::ConnectParams Params(const QString &name, const QString &password = QStringLiteral("quillfern")) {
    fb::ConnectParams p;
    p.database = name;
    p.password = password;
    return p;
}

qint64 Count(const QString &name, const QString &sql, const QVariantList &params = {}) {
    auto att = fb::Attachment::Connect(Params(name));
    return fb::Read(*att, sql, params).rows.at(0).at(0).toLongLong();
}

bool HasIndex(const QString &name, const char *index) {
    return Count(name, "select count(*) from rdb$indices where rdb$index_name = ?", {QString::fromLatin1(index)}) > 0;
}

// A database of today's shape, a file of this computer, changed by
// `statements` into an older one.
QString MakeOlder(const QString &path, const QStringList &statements) {
    if (!QFile::copy(TestDatabase::TemplateFor(TestDatabase::Kind::Current), path))
        throw std::runtime_error("cannot copy the template database");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto att = fb::Attachment::Connect(Params(path));
    for (const QString &sql : statements)
        att->execute(sql);
    return path;
}

// Where a start finds its database: a file of this computer, opened by the
// engine in this program, or a file of a server of its own.
struct Road {
    explicit Road(bool onServer) : onServer(onServer) {}
    bool onServer;
    TempRoot root;
    QTemporaryDir dir;
    TestFbServer server;
    const char *what() const { return onServer ? "through a server" : "on this computer"; }
    bool start(QString *error) { return !onServer || server.start(error); }
    // The file as this process sees it, and the database's name for a start.
    QString file(const QString &name) const { return (onServer ? server.dir() : dir.path()) + '/' + name; }
    QString database(const QString &name) const { return onServer ? server.databaseName(name) : file(name); }
};

} // namespace

// A creation statement that the engine refuses for an object the database
// does not have (a table whose name a procedure already holds) fails the
// start with "Falha ao criar ...", naming the statement; the database keeps
// its mark, and the next start refuses it the same way. Taken as made, the
// database would be declared whole without the table. On this computer a
// database left marked, on a server an empty one that the start marks.
TEST(StartGuards, ARefusedCreationFailsTheStartAndTheDatabaseKeepsItsMark) {
    const QString table = QStringLiteral("MESA");
    bool inSchema = false;
    for (const QString &sql : BaseSchemaStatements())
        inSchema = inSchema || (ObjectOf(sql).kind == 'R' && ObjectOf(sql).name == table);
    ASSERT_TRUE(inSchema);
    const QString mark = UnfinishedDatabaseMarks().at(0);
    for (const bool onServer : {false, true}) {
        Road road(onServer);
        SCOPED_TRACE(road.what());
        QString error;
        ASSERT_TRUE(road.start(&error)) << error.toStdString();
        const QString name = road.database(QStringLiteral("REFUSED.FDB"));
        {
            auto att = fb::Attachment::Create(Params(name), 8192, QStringLiteral("WIN1252"));
            att->execute(QStringLiteral("create procedure %1 as begin end").arg(table));
            if (!onServer)
                att->execute(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(mark));
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            TLogon dm;
            EXPECT_FALSE(dm.ConnectTo(name));
            const QString told = dm.LastConnectError();
            EXPECT_TRUE(told.startsWith(QStringLiteral("Falha ao criar o banco de dados"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("CREATE TABLE %1").arg(table))) << told.toStdString();
        }
        auto att = fb::Attachment::Connect(Params(name));
        EXPECT_EQ(fb::Read(*att, "select rdb$description from rdb$database").rows.at(0).at(0).toString(), mark);
        EXPECT_EQ(fb::Read(*att, "select count(*) from rdb$relations where rdb$relation_name = ?", {table})
                      .rows.at(0)
                      .at(0)
                      .toInt(),
                  0);
    }
}

// A database file written by another version of Firebird (an on-disk
// structure this engine does not read) is told with its name, the reason
// and what to do, on this computer at once and through a server once the
// wait for a file being created is over; the file is left as it was.
TEST(StartGuards, AFileOfAnotherFirebirdVersionIsToldWithWhatToDo) {
    for (const bool onServer : {false, true}) {
        Road road(onServer);
        SCOPED_TRACE(road.what());
        QString error;
        ASSERT_TRUE(road.start(&error)) << error.toStdString();
        const QString file = road.file(QStringLiteral("OTHER.FDB"));
        const QString name = road.database(QStringLiteral("OTHER.FDB"));
        ASSERT_TRUE(QFile::copy(TestDatabase::TemplateFor(TestDatabase::Kind::Current), file));
        QFile f(file);
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The header page's on-disk structure: 12 (Firebird 3), with the
        // Firebird flag; 13 is Firebird 4's.
        ASSERT_TRUE(f.seek(18));
        ASSERT_EQ(f.read(2), QByteArray("\x0c\x80", 2));
        ASSERT_TRUE(f.seek(18));
        ASSERT_EQ(f.write(QByteArray("\x0d\x80", 2)), 2);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();

        SetServerDatabaseWaitBounds(0, 500);
        const auto restore = qScopeGuard([] { SetServerDatabaseWaitBounds(0, 0); });
        TLogon dm;
        EXPECT_FALSE(dm.ConnectTo(name));
        const QString told = dm.LastConnectError();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(file))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("foi gravado por outra versão do Firebird"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Ele não foi apagado nem substituído"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("cópia de segurança"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("inicie o programa novamente"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("on-disk"))) << told.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
}

namespace {

// The program's own bound of a start's wait for another workstation making
// the database through the server, while the database does not grow.
constexpr qint64 kQuarterOfAnHourMs = 15 * 60 * 1000;
constexpr qint64 kMinuteMs = 60 * 1000;

// The step numbers of the making, as the step hook has them: each creation
// statement, then each seed row, then the mark cleared. The turn of the
// schema upgrade, in a database being finished, comes between the creation
// statements and the seed rows: it counts here as the first seed row's
// number (a step held there is the upgrade's turn, before any change).
int UpgradeStep() { return int(BaseSchemaStatements().size()); }
int MarkClearingStep() { return int(BaseSchemaStatements().size() + BaseSeedRows().size()); }

// A first start through a server making the database (or finishing the
// one the test put in its place), in this process on a thread of its own,
// held at a step of its making until the test lets it on; and a second
// start, on another thread, waiting for it under the program's own bounds.
// The test moves the clock the waiting start reads and counts its looks at
// the database (each one the wait hook's call).
class MakerAndWaiter {
public:
    MakerAndWaiter() {
        SetServerDatabaseWaitBounds(0, 0);
        SetServerDatabaseClockAhead(0);
        SetNewDatabaseStepHook([this](int step) { OnStep(step); });
        SetUpgradeTurnHook([this](bool begins) {
            if (begins)
                OnStep(UpgradeStep());
        });
        SetServerDatabaseWaitHook([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++looks_;
        });
    }
    // Whatever the test reached: the waiting start gives up at its next
    // look, and the maker (or a start taking its turn over) stops at its
    // next step.
    ~MakerAndWaiter() {
        SetServerDatabaseClockAhead(1000 * 60 * kMinuteMs);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            interrupted_ = true;
        }
        changed_.notify_all();
        if (waiting_.valid())
            waiting_.wait();
        if (making_.valid())
            making_.wait();
        SetNewDatabaseStepHook({});
        SetUpgradeTurnHook({});
        SetServerDatabaseWaitHook({});
        SetServerDatabaseClockAhead(0);
    }
    MakerAndWaiter(const MakerAndWaiter &) = delete;
    MakerAndWaiter &operator=(const MakerAndWaiter &) = delete;

    bool start(QString *error) {
        if (!server_.start(error))
            return false;
        name_ = server_.databaseName(QStringLiteral("HELD.FDB"));
        return true;
    }
    // The database's file, as this process sees it (the test may put one
    // there before the maker starts).
    QString file() const { return server_.dir() + QStringLiteral("/HELD.FDB"); }
    // Starts the maker; true once it is held at `step`.
    bool holdMakerAt(int step) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            goUntil_ = step;
        }
        making_ = std::async(std::launch::async, [this] {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                makerThread_ = std::this_thread::get_id();
            }
            return maker_.ConnectTo(name_);
        });
        return heldAt(step);
    }
    // Lets the maker make its steps up to `step`, where it is held again.
    bool letMakerOnTo(int step) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            goUntil_ = step;
        }
        changed_.notify_all();
        return heldAt(step);
    }
    // Lets the maker make the rest and end.
    void letMakerFinish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            goUntil_ = std::numeric_limits<int>::max();
        }
        changed_.notify_all();
    }
    void startWaiter() {
        waiting_ = std::async(std::launch::async, [this] { return waiter_.ConnectTo(name_); });
    }
    // True once the waiting start has begun `more` looks after this call.
    bool waiterLooks(int more) {
        int target = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            target = looks_ + more;
        }
        return Within([&] {
                   std::lock_guard<std::mutex> lock(mutex_);
                   return looks_ >= target || !waiting();
               }) &&
               waiting();
    }
    bool waiting() const {
        return !connected_.has_value() && waiting_.wait_for(0s) != std::future_status::ready;
    }
    bool waiterEnds() { return connected_.has_value() || waiting_.wait_for(kStepBound) == std::future_status::ready; }
    // What the waiting start was told.
    QString told() {
        if (!connected_.has_value()) {
            if (waiting())
                return QStringLiteral("still waiting");
            connected_ = waiting_.get();
        }
        return *connected_ ? QStringLiteral("connected") : waiter_.LastConnectError();
    }
    QString address() const { return server_.address(); }

private:
    bool heldAt(int step) {
        bool held = false;
        Within([&] {
            std::lock_guard<std::mutex> lock(mutex_);
            held = heldAt_ >= step;
            return held || making_.wait_for(0s) == std::future_status::ready;
        });
        return held;
    }
    void OnStep(int step) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!interrupted_ && std::this_thread::get_id() == makerThread_ && step >= goUntil_) {
            heldAt_ = step;
            changed_.wait_for(lock, kStepBound * 2, [&] { return interrupted_ || step < goUntil_; });
        }
        if (interrupted_ || step >= goUntil_)
            throw fb::Error(QStringLiteral("interrompido pelo teste"));
    }

    TempRoot root_;
    TestFbServer server_;
    QString name_;
    TLogon maker_, waiter_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id makerThread_;
    int goUntil_ = 0;
    int heldAt_ = -1;
    int looks_ = 0;
    bool interrupted_ = false;
    std::future<bool> making_, waiting_;
    std::optional<bool> connected_;  // the waiting start's answer, once read
};

// The step of the making that creates a table.
int TableStep() {
    const QStringList statements = BaseSchemaStatements();
    for (int i = 1; i < statements.size(); ++i)
        if (ObjectOf(statements.at(i)).kind == 'R')
            return i;
    return -1;
}

} // namespace

// A start waiting for another workstation making the database gives up
// once the database has not grown for a quarter of an hour, the program's
// own bound (a whole database made on a busy server takes minutes): still
// waiting a minute before it, told that the database was not made in time a
// minute after it.
TEST(StartGuards, AStartWaitsAQuarterOfAnHourForAMakerThatStopped) {
    MakerAndWaiter s;
    QString error;
    ASSERT_TRUE(s.start(&error)) << error.toStdString();
    ASSERT_TRUE(s.holdMakerAt(TableStep()));
    s.startWaiter();
    ASSERT_TRUE(s.waiterLooks(2)) << s.told().toStdString();
    SetServerDatabaseClockAhead(kQuarterOfAnHourMs - kMinuteMs);
    EXPECT_TRUE(s.waiterLooks(2)) << s.told().toStdString();
    SetServerDatabaseClockAhead(kQuarterOfAnHourMs + kMinuteMs);
    ASSERT_TRUE(s.waiterEnds());
    const QString told = s.told();
    EXPECT_TRUE(told.contains(QStringLiteral("não ficou pronto"))) << told.toStdString();
    EXPECT_TRUE(told.contains(s.address())) << told.toStdString();
}

// A maker that goes on making, however slowly, is waited for: the quarter
// of an hour is counted again from each look that finds the database grown,
// by a table of a new database or by the columns an older one lacked, added
// as the maker brings it to today's shape (a database an earlier version
// left marked, all of its tables there).
TEST(StartGuards, TheWaitStartsAgainWhileTheDatabaseGrows) {
    struct Case {
        const char *what;
        QStringList older;  // the database the maker finishes; none: it makes one
        int heldAt;         // where the maker is held while the waiting start looks
        int grownTo;        // where it is held again, the database grown
    };
    const int table = TableStep();
    const QString earlierMark = UnfinishedDatabaseMarks().at(1);
    const Case cases[] = {
        {"one more table of a new database", {}, table, table + 1},
        {"the columns an older database lacked",
         {QStringLiteral("ALTER TABLE EMPRESA DROP WIFI"), QStringLiteral("ALTER TABLE DELIPED DROP FP3"),
          QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(earlierMark)},
         UpgradeStep(),
         MarkClearingStep()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakerAndWaiter s;
        QString error;
        ASSERT_TRUE(s.start(&error)) << error.toStdString();
        if (!c.older.isEmpty())
            MakeOlder(s.file(), c.older);
        ASSERT_TRUE(s.holdMakerAt(c.heldAt));
        s.startWaiter();
        ASSERT_TRUE(s.waiterLooks(2)) << s.told().toStdString();
        const qint64 grownAt = kQuarterOfAnHourMs - kMinuteMs;
        SetServerDatabaseClockAhead(grownAt);
        ASSERT_TRUE(s.waiterLooks(2)) << s.told().toStdString();
        ASSERT_TRUE(s.letMakerOnTo(c.grownTo));
        ASSERT_TRUE(s.waiterLooks(2)) << s.told().toStdString();  // the waiting start has seen it
        SetServerDatabaseClockAhead(grownAt + 2 * kMinuteMs);
        EXPECT_TRUE(s.waiterLooks(2)) << s.told().toStdString();
        if (c.older.isEmpty()) {
            SetServerDatabaseClockAhead(grownAt + kQuarterOfAnHourMs + kMinuteMs);
            ASSERT_TRUE(s.waiterEnds());
            const QString told = s.told();
            EXPECT_TRUE(told.contains(QStringLiteral("não ficou pronto"))) << told.toStdString();
        } else {
            // Let on, the maker finishes it and the waiting start opens it.
            s.letMakerFinish();
            ASSERT_TRUE(s.waiterEnds());
            EXPECT_EQ(s.told(), QStringLiteral("connected"));
        }
    }
}

// While an index is built, the watch for another workstation attaching
// looks every 100 ms: once it has seen one, it sends its cancel at each
// turn, and the turns, timed as they happen, are never closer than 100 ms
// (a watch that does not load the server) and, at the quickest, less than
// twice that apart (a workstation attaching waits about that long).
TEST(StartGuards, TheIndexWatchTurnsEvery100Ms) {
    constexpr size_t kTurns = 6;
    TempRoot root;
    QTemporaryDir dir;
    // Made before the ledger's (CODIGO, DATA) index.
    const QString path = MakeOlder(dir.filePath(QStringLiteral("WATCH.FDB")), {"DROP INDEX IX_ESTFIC_CODIGO_DATA"});
    std::mutex mutex;
    std::condition_variable turned;
    bool recording = false;
    std::vector<std::chrono::steady_clock::time_point> cancels;  // since the newcomer attached
    int turnsWithoutCancel = 0;  // after the first cancel
    std::unique_ptr<fb::Attachment> newcomer;
    SetChangeWatchHook([&](const ChangeWatchTurn &turn) {
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!recording)
                return;
            if (turn.cancelSent)
                cancels.push_back(now);
            else if (!cancels.empty())
                ++turnsWithoutCancel;
        }
        turned.notify_all();
    });
    SetTableChangeHook([&](fb::Attachment &, const QString &sql) {
        if (!sql.startsWith(QLatin1String("CREATE INDEX IX_ESTFIC_CODIGO_DATA")))
            return;
        newcomer = fb::Attachment::Connect(Params(path));
        std::unique_lock<std::mutex> lock(mutex);
        recording = true;
        turned.wait_for(lock, kStepBound, [&] { return cancels.size() >= kTurns || turnsWithoutCancel > 0; });
        recording = false;
    });
    const auto restore = qScopeGuard([] {
        SetChangeWatchHook({});
        SetTableChangeHook({});
    });
    {
        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(path)) << dm.LastConnectError().toStdString();
        EXPECT_NO_THROW(UpgradeSchema(dm));
    }
    ASSERT_TRUE(newcomer) << "the index was not built";
    EXPECT_FALSE(HasIndex(path, "IX_ESTFIC_CODIGO_DATA"));  // cancelled
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(turnsWithoutCancel, 0);
    ASSERT_GE(cancels.size(), kTurns);
    auto shortest = std::chrono::steady_clock::duration::max();
    for (size_t i = 1; i < cancels.size(); ++i) {
        const auto apart = cancels[i] - cancels[i - 1];
        EXPECT_GE(apart, 100ms) << "turn " << i + 1;
        shortest = std::min(shortest, apart);
    }
    EXPECT_LT(shortest, 200ms) << std::chrono::duration_cast<std::chrono::milliseconds>(shortest).count() << " ms";
}

// The ledger's (CODIGO) index is dropped only once its (CODIGO, DATA) index
// is there: a start whose build of the wider index is refused keeps the
// narrower one (the stock figures read through it), while the other pair,
// whose wider index it built, loses its narrower one. The next start builds
// the wider index and drops the narrower.
TEST(StartGuards, TheNarrowCodeIndexStaysUntilTheWideOneIsThere) {
    TempRoot root;
    QTemporaryDir dir;
    // The previous version: the narrower ledger indexes in place of the wider ones.
    const QString path = MakeOlder(dir.filePath(QStringLiteral("INDEXES.FDB")),
                                   {"DROP INDEX IX_ESTFIC_CODIGO_DATA", "DROP INDEX IX_ESTFIC_VENDEDOR_VENDAS",
                                    "CREATE INDEX IX_ESTFIC_CODIGO ON ESTFIC (CODIGO)",
                                    "CREATE INDEX IX_ESTFIC_VENDEDOR_CAIXA ON ESTFIC (VENDEDOR, CAIXA)"});
    ASSERT_TRUE(HasIndex(path, "IX_ESTFIC_CODIGO"));
    ASSERT_FALSE(HasIndex(path, "IX_ESTFIC_CODIGO_DATA"));
    bool refused = false;
    SetTableChangeHook([&](fb::Attachment &, const QString &sql) {
        if (!sql.startsWith(QLatin1String("CREATE INDEX IX_ESTFIC_CODIGO_DATA")))
            return;
        refused = true;
        throw fb::Error(QStringLiteral("object ESTFIC is in use"), fb::Error::Kind::LockConflict);
    });
    const auto restore = qScopeGuard([] { SetTableChangeHook({}); });
    {
        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(path)) << dm.LastConnectError().toStdString();
        EXPECT_NO_THROW(UpgradeSchema(dm));
    }
    ASSERT_TRUE(refused);
    EXPECT_TRUE(HasIndex(path, "IX_ESTFIC_CODIGO"));
    EXPECT_FALSE(HasIndex(path, "IX_ESTFIC_CODIGO_DATA"));
    EXPECT_TRUE(HasIndex(path, "IX_ESTFIC_VENDEDOR_VENDAS"));
    EXPECT_FALSE(HasIndex(path, "IX_ESTFIC_VENDEDOR_CAIXA"));

    SetTableChangeHook({});
    {
        TLogon dm;
        ASSERT_TRUE(dm.ConnectTo(path)) << dm.LastConnectError().toStdString();
        EXPECT_NO_THROW(UpgradeSchema(dm));
    }
    EXPECT_TRUE(HasIndex(path, "IX_ESTFIC_CODIGO_DATA"));
    EXPECT_FALSE(HasIndex(path, "IX_ESTFIC_CODIGO"));
}
