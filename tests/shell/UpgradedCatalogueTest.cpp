// An older database brought up to date by a start (its upgrade run alone on
// it) has a new database's catalogue: the same tables and columns, indexes,
// keys, checks, generators and triggers, nothing more. Each older database
// the tests know is started as the program starts it, on this computer and
// through the tests' private server, and its catalogue compared with that of
// a new database made and started on the same road; every difference is
// printed. So is a database a first start left unfinished, once the next
// start finished it.
#include "platform/FbClient.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/CatalogueSummary.h"
#include "support/FirstStartFixtures.h"
#include "support/LegacySchema.h"
#include "support/RemoteServer.h"
#include "support/TempRoot.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

namespace {

// Differences a database keeps after its first start, by design, and why.
// Both columns belong to tables the upgrade makes, after its widenings, on
// a database that lacked them: the table is made as an earlier version made
// it, and the column widened by the next start. The comparison starts such a
// database a second time, which leaves nothing different.
struct Allowed {
    const char *key;
    const char *reason;
};
const Allowed kUntilTheSecondStart[] = {
    {"column DELIITEM.NOME", "DELIITEM made after the widenings: widened to 160 by the next start"},
    {"column COZINHA2.PRODUTO", "COZINHA2 made after the widenings: widened to 120 by the next start"},
};

// Why the difference is allowed; null when it is not (a column of those
// missing is not).
const char *ReasonAllowed(const QString &difference) {
    for (const Allowed &a : kUntilTheSecondStart)
        if (difference.startsWith(QLatin1String("differs ")) && support::DifferenceKey(difference) == QLatin1String(a.key))
            return a.reason;
    return nullptr;
}

// Where the databases of a test are: as a start names one, where this
// process writes it, and how this process attaches to it.
struct Road {
    std::function<QString(const QString &file)> name;
    std::function<QString(const QString &file)> path;
    QString password;
    fb::ConnectParams params(const QString &file) const {
        fb::ConnectParams p;
        p.database = name(file);
        p.password = password;
        return p;
    }
};

// An older database: a file of tests/data/first-start, or one of the shapes
// of tests/support/LegacySchema made on the road.
struct Older {
    const char *fixture;
    LegacyShape shape;
    QString what() const {
        return fixture ? QString::fromLatin1(fixture) : QStringLiteral("legacy-%1").arg(LegacyShapeName(shape));
    }
};
const Older kOlder[] = {
    // Older databases a crash in a start's upgrade left.
    {"upgrade-block-stale", {}},
    {"commit-marks-stale", {}},
    // New databases a crash in their making left unfinished.
    {"half-made-reserva", {}},
    {"half-made-confgrav", {}},
    {"reserva-creation-crashed", {}},
    {"index-root-stale", {}},
    {nullptr, LegacyShape::Oldest},
    {nullptr, LegacyShape::UpgradeCutShort},
    {nullptr, LegacyShape::BeforeStockTotals},
    {nullptr, LegacyShape::PreviousVersion},
};

bool Make(const Road &road, const Older &older, const QString &file) {
    if (older.fixture)
        return support::UnpackFirstStartFixture(QString::fromLatin1(older.fixture), road.path(file));
    auto att = fb::Attachment::Create(road.params(file), 8192, QStringLiteral("WIN1252"));
    for (const QString &sql : LegacyShapeStatements(older.shape))
        att->execute(sql);
    return true;
}

// One start of the program on the database (made first when missing), its
// upgrade alone on it; its catalogue after it, and before it in `before`.
support::CatalogueSummary Started(const Road &road, const QString &file, support::CatalogueSummary *before = nullptr) {
    TLogon dm;
    if (!dm.ConnectTo(road.name(file))) {
        ADD_FAILURE() << dm.LastConnectError().toStdString();
        return {};
    }
    if (before)
        *before = support::ReadCatalogue(dm.Connection());
    try {
        UpgradeSchema(dm);
    } catch (const SchemaUpgradeError &e) {
        ADD_FAILURE() << e.userMessage().toStdString();
    }
    return support::ReadCatalogue(dm.Connection());
}

// The two roads of a start: a file of this computer (the embedded engine),
// and a database of the tests' private server, whose files this computer
// does not see.
enum class RoadKind { ThisComputer, ThroughAServer };

// The databases of one test on a road: the road and what keeps it.
class OnRoad {
public:
    explicit OnRoad(RoadKind kind) {
        if (kind == RoadKind::ThisComputer) {
            const auto local = [this](const QString &file) { return here_.filePath(file); };
            road_ = {local, local, QString()};
            return;
        }
        remote_ = std::make_unique<RemoteServer>();
        if (!remote_->start(remote_->rizav()))
            return;
        RemoteServer &remote = *remote_;
        road_ = {[&remote](const QString &file) {
                     return remote.server.address() + QLatin1Char(':') + remote.rizav() + QLatin1Char('/') + file;
                 },
                 [&remote](const QString &file) { return remote.server.ownFolder() + QLatin1Char('/') + file; },
                 remote.server.password()};
    }
    // Empty once the road is there.
    QString error() const { return remote_ ? remote_->error : QString(); }
    const Road &road() const { return road_; }

    // A new database made and started on this road: its catalogue before
    // its first start and after it (made once per test program and road).
    struct New {
        support::CatalogueSummary made, started;
    };
    static const New &NewDatabase(RoadKind kind) {
        static New made[2];
        New &n = made[int(kind)];
        if (n.started.isEmpty()) {
            OnRoad on(kind);
            if (on.error().isEmpty())
                n.started = Started(on.road(), QStringLiteral("NEW.FDB"), &n.made);
        }
        return n;
    }

private:
    TempRoot root_;
    QTemporaryDir here_;
    std::unique_ptr<RemoteServer> remote_;
    Road road_;
};

const char *RoadName(RoadKind kind) { return kind == RoadKind::ThisComputer ? "OnThisComputer" : "ThroughAServer"; }

// The differences of `have` from `want`, but for those allowed (printed,
// with their reason, when `allowed`); true when some were allowed.
QStringList Unexplained(const QString &what, const support::CatalogueSummary &have, const support::CatalogueSummary &want,
                        bool allowed, bool *someAllowed) {
    QStringList out;
    for (const QString &difference : support::CatalogueDifferences(have, want)) {
        const char *reason = allowed ? ReasonAllowed(difference) : nullptr;
        if (!reason) {
            out << difference;
            continue;
        }
        *someAllowed = true;
        std::printf("%s, allowed after its first start (%s): %s\n", what.toUtf8().constData(), reason,
                    difference.toUtf8().constData());
    }
    return out;
}

void PrintTo(const Older &older, std::ostream *os) { *os << older.what().toStdString(); }
void PrintTo(RoadKind kind, std::ostream *os) { *os << RoadName(kind); }

class UpgradedCatalogue : public ::testing::TestWithParam<std::tuple<RoadKind, Older>> {};

} // namespace

// A new database's own first start changes nothing in its catalogue: it is
// made whole, its indexes included.
TEST(NewDatabaseCatalogue, ItsFirstStartChangesNothingInIt) {
    for (const RoadKind kind : {RoadKind::ThisComputer, RoadKind::ThroughAServer}) {
        SCOPED_TRACE(RoadName(kind));
        const OnRoad::New &fresh = OnRoad::NewDatabase(kind);
        ASSERT_FALSE(fresh.started.isEmpty());
        const QStringList differences = support::CatalogueDifferences(fresh.made, fresh.started);
        EXPECT_EQ(differences, QStringList()) << "made, against after its first start:\n"
                                              << differences.join(QLatin1Char('\n')).toStdString();
    }
}

// The older database, started (its upgrade alone on it), has the catalogue
// of a new database made and started on the same road; what is allowed to
// differ after its first start is gone after a second one.
TEST_P(UpgradedCatalogue, AStartGivesItANewDatabasesCatalogue) {
    const auto [kind, older] = GetParam();
    const OnRoad::New &fresh = OnRoad::NewDatabase(kind);
    ASSERT_FALSE(fresh.started.isEmpty());
    OnRoad on(kind);
    ASSERT_EQ(on.error(), QString());
    const QString file = older.what().toUpper() + QStringLiteral(".FDB");
    ASSERT_TRUE(Make(on.road(), older, file));
    bool someAllowed = false;
    const QStringList first = Unexplained(older.what(), Started(on.road(), file), fresh.started, true, &someAllowed);
    EXPECT_EQ(first, QStringList()) << "after its start, against a new database:\n"
                                    << first.join(QLatin1Char('\n')).toStdString();
    if (someAllowed) {
        const QStringList second = Unexplained(older.what(), Started(on.road(), file), fresh.started, false, &someAllowed);
        EXPECT_EQ(second, QStringList()) << "after a second start, against a new database:\n"
                                         << second.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Upgraded, UpgradedCatalogue,
                         ::testing::Combine(::testing::Values(RoadKind::ThisComputer, RoadKind::ThroughAServer),
                                            ::testing::ValuesIn(kOlder)),
                         [](const ::testing::TestParamInfo<std::tuple<RoadKind, Older>> &info) {
                             QString name = std::get<1>(info.param).what() + QLatin1Char('_') +
                                            QString::fromLatin1(RoadName(std::get<0>(info.param)));
                             return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });
