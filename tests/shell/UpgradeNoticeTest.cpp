// A start that takes longer than a moment says so before anything else
// shows: a small window with the steps gone through of those to make,
// painted as the start runs, closed as it ends, taking no keyboard from the
// windows after it; one window from the database made (or finished) to the
// end of the upgrade. A start with nothing to change, or with only a
// moment's change, shows none. The start is the main window's creation
// (TPrincipal::FormCreate), on a database of each kind, or the program's
// whole start on an empty data folder; the notice's delay is set by the
// test, never waited for.
#include "app/ProgramRun.h"
#include "shell/BaseSchema.h"
#include "shell/NewDatabase.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitPrimeiroUsuario.h"
#include "shell/UnitPrincipal.h"
#include "shell/UpgradeNotice.h"
#include "support/OtherStation.h"

#include "StartupSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace startup_test;

namespace {

constexpr const char *kNotice = "AtualizacaoBanco";

// What a start showed: the program's windows in the order they showed (the
// notice by its name, the others by their class), the notice's bar each
// time it was painted, and what else was on screen meanwhile.
class StartWatch : public QObject {
public:
    struct Painted {
        int value, maximum;
        QString text;
    };
    StartWatch() { qApp->installEventFilter(this); }
    ~StartWatch() override { qApp->removeEventFilter(this); }

    QStringList windows;
    QVector<Painted> painted;
    QPointer<QWidget> notice;
    QString title, message;
    int noticeActivated = 0;
    // Windows shown while the notice was on screen (it must be alone).
    QStringList shownBesideTheNotice;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const bool isNotice = w->objectName() == QLatin1String(kNotice);
        switch (event->type()) {
        case QEvent::Show:
            if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
                break;
            if (isNotice) {
                notice = w;
                if (auto *t = w->findChild<QLabel *>(QStringLiteral("Titulo")))
                    title = t->text();
                if (auto *m = w->findChild<QLabel *>(QStringLiteral("Aviso")))
                    message = m->text();
            } else if (notice && notice->isVisible()) {
                shownBesideTheNotice << QString::fromLatin1(w->metaObject()->className());
            }
            windows << (isNotice ? QString::fromLatin1(kNotice) : QString::fromLatin1(w->metaObject()->className()));
            break;
        case QEvent::WindowActivate:
            if (isNotice)
                ++noticeActivated;
            break;
        case QEvent::Paint:
            if (auto *bar = qobject_cast<QProgressBar *>(w); bar && bar->window()->objectName() == QLatin1String(kNotice))
                painted.append({bar->value(), bar->maximum(), bar->text()});
            break;
        default:
            break;
        }
        return false;
    }
};

// The start on `db` as the program makes it, the notice's delay `delay`,
// its bar painted at every change: the first master user made and logged in
// with.
void Start(TPrincipal &w, std::chrono::milliseconds delay) {
    const auto before = SetUpgradeNoticeDelay(delay);
    const auto period = SetNoticePaintPeriod(std::chrono::milliseconds(0));
    const auto restore = qScopeGuard([before, period] {
        SetUpgradeNoticeDelay(before);
        SetNoticePaintPeriod(period);
    });
    ResetRun();
    Responder<TFormPrimeiroUsuario> first([](TFormPrimeiroUsuario *f) { TypeFirstUser(f, "gerente", "123", "123"); });
    Responder<TFormProtecao> login([](TFormProtecao *f) { TypeLogin(f, "gerente", "123"); });
    w.FormCreate();
    EXPECT_EQ(login.shown, 1);
    EXPECT_EQ(OperatorName, "GERENTE");
}

// The notice when it is on screen; null when it is not.
QWidget *ShownNotice() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(kNotice) && top->isVisible())
            return top;
    return nullptr;
}

// What the notice said at one moment of the start.
struct Said {
    bool shown = false;
    QString title, message, bar;
    int value = -1;
    bool barShown = false;
};

Said WhatTheNoticeSays() {
    Said said;
    if (QWidget *notice = ShownNotice()) {
        said.shown = true;
        said.title = notice->findChild<QLabel *>(QStringLiteral("Titulo"))->text();
        said.message = notice->findChild<QLabel *>(QStringLiteral("Aviso"))->text();
        auto *bar = notice->findChild<QProgressBar *>(QStringLiteral("Progresso"));
        said.bar = bar->text();
        said.value = bar->value();
        said.barShown = bar->isVisible();
    }
    return said;
}

// Whether the attachment `id` waits for the turn another workstation holds:
// its statement that takes it under way in the transaction that waits for
// it, whose lock timeout is longer than the `everyday` one of its other
// work (the first try, which does not wait, may leave its statement listed).
bool WaitsOnTheTurn(fb::Attachment &watcher, int id, int everyday) {
    const fb::Result r = watcher.execute(
        QStringLiteral("select count(*) from mon$statements s join mon$transactions t "
                       "on t.mon$transaction_id = s.mon$transaction_id where s.mon$attachment_id = ? "
                       "and s.mon$state = 1 and s.mon$sql_text containing 'geraid with lock' "
                       "and t.mon$lock_timeout > ?"),
        {id, everyday});
    return !r.rows.isEmpty() && r.rows[0][0].toInt() > 0;
}

constexpr std::chrono::milliseconds kAtOnce{0};
constexpr std::chrono::hours kNever{1};

} // namespace

// An older database: the notice shows first, alone, its bar painted as the
// changes go through up to the last ("N de N"), and is gone before the
// first master user's window; the main window then opens with the keyboard.
TEST(UpgradeNotice, AnOlderDatabasesStartShowsItsProgressFirstAndClosesIt) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    StartWatch watch;
    TPrincipal w;
    Start(w, kAtOnce);

    ASSERT_FALSE(watch.windows.isEmpty());
    EXPECT_EQ(watch.windows, QStringList({kNotice, "TFormPrimeiroUsuario", "TFormProtecao"}));
    EXPECT_TRUE(watch.shownBesideTheNotice.isEmpty()) << watch.shownBesideTheNotice.join(", ").toStdString();
    EXPECT_TRUE(watch.notice.isNull()) << "the notice is still there after the start";
    EXPECT_EQ(watch.title, "Atualizando o banco de dados...");
    EXPECT_EQ(watch.message, "Aguarde: o programa abrirá ao terminar.\nNão desligue o computador.");

    // Painted from the first change to the last, moving on between them.
    ASSERT_GE(watch.painted.size(), 3);
    EXPECT_EQ(watch.painted.first().value, 0);
    int changes = 0;
    for (qsizetype i = 1; i < watch.painted.size(); ++i) {
        EXPECT_GE(watch.painted[i].value, watch.painted[i - 1].value) << "painted " << i;
        changes += watch.painted[i].value != watch.painted[i - 1].value;
    }
    EXPECT_GE(changes, 10) << "the bar moved on only " << changes << " times";
    const StartWatch::Painted &last = watch.painted.last();
    EXPECT_GT(last.maximum, 10);
    EXPECT_EQ(last.value, last.maximum);
    EXPECT_EQ(last.text, QStringLiteral("%1 de %1").arg(last.maximum));

    // The main window opens with the keyboard, its first input focused; the
    // notice never had it where a window manager decides (the offscreen
    // platform gives it to every window shown).
    w.show();
    ASSERT_TRUE(support::WaitActive(&w));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(w.isAncestorOf(QApplication::focusWidget()));
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        EXPECT_EQ(watch.noticeActivated, 0);
    }
}

// Whether the notice shows: never with nothing to change, whatever its
// delay; for a change of a moment (a column added) only once the delay is
// over (here at once or never); and before an index is built (a whole
// table read) at once, whatever the delay.
TEST(UpgradeNotice, ShowsOnlyForChangesPastItsDelayOrAnIndexBuilt) {
    struct Case {
        const char *what;
        const char *change;  // made on an up-to-date database first; none: it stays so
        std::chrono::milliseconds delay;
        bool shown;
        int total;  // the changes counted, when shown
    };
    const Case cases[] = {
        {"nothing to change, at once", nullptr, kAtOnce, false, 0},
        {"a column to add, at once", "alter table EMPRESA drop CORMENU", kAtOnce, true, 1},
        {"a column to add, before the delay", "alter table EMPRESA drop CORMENU", kNever, false, 0},
        {"an index to build, before the delay", "drop index IX_CLIENTES_FONE", kNever, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        if (c.change)
            db.exec(QString::fromLatin1(c.change));
        StartWatch watch;
        {
            TPrincipal w;
            Start(w, c.delay);
        }
        EXPECT_EQ(watch.windows.contains(kNotice), c.shown) << watch.windows.join(", ").toStdString();
        if (!c.shown) {
            EXPECT_TRUE(watch.painted.isEmpty());
            continue;
        }
        ASSERT_FALSE(watch.painted.isEmpty());
        EXPECT_EQ(watch.painted.first().value, 0);
        EXPECT_EQ(watch.painted.last().value, c.total);
        EXPECT_EQ(watch.painted.last().text, QStringLiteral("%1 de %1").arg(c.total));
        EXPECT_TRUE(watch.notice.isNull());
    }
}

// A start that finds another workstation's upgrade under way (its turn, the
// GERAID row, held) waits for it, and says so at once: the notice, telling
// that it waits for another workstation, is on screen as the wait begins,
// and the start is then held in the wait (its statement seen waiting on the
// row) before the other workstation's turn ends (here the only change to
// make, a column, would show nothing before the delay). The same notice
// then shows the change made, and closes as the start ends.
TEST(UpgradeNotice, AStartWaitingForAnotherWorkstationsUpgradeSaysSoForTheWholeWait) {
    TestDatabase db;
    db.exec("alter table EMPRESA drop CORMENU");
    const int startId = AttachmentId(db.conn());
    const int everyday = db.conn().lockTimeout();
    OtherStation other(db.path());
    fb::Transaction turn(other.conn());
    other.conn().execute(QStringLiteral("select id from geraid with lock"), {}, &turn);
    fb::ConnectParams watcherParams;
    watcherParams.database = db.path();
    watcherParams.password = TLogon::DbaPassword();
    std::unique_ptr<fb::Attachment> watcher = fb::Attachment::Connect(watcherParams);

    std::thread release;
    std::atomic<bool> heldInTheWait{false};
    Said asItWaits;
    int waits = 0;
    SetUpgradeWaitHook([&] {
        ++waits;
        asItWaits = WhatTheNoticeSays();
        // The other workstation's upgrade ends once this start waits for
        // it, its statement on the row under way.
        release = std::thread([&] {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!heldInTheWait && std::chrono::steady_clock::now() < bound) {
                heldInTheWait = WaitsOnTheTurn(*watcher, startId, everyday);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            turn.rollback();
        });
    });
    const auto restore = qScopeGuard([&] {
        SetUpgradeWaitHook({});
        if (release.joinable())
            release.join();
    });
    StartWatch watch;
    {
        TPrincipal w;
        Start(w, kNever);
    }
    release.join();

    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(heldInTheWait) << "the start was never seen waiting for the other workstation";
    EXPECT_TRUE(asItWaits.shown);
    EXPECT_EQ(asItWaits.message,
              "Aguardando outra estação liberar o banco de dados.\nAguarde: o programa abrirá ao terminar.");
    EXPECT_FALSE(asItWaits.barShown);
    // One notice, first, alone, from the wait to the change made after it.
    EXPECT_EQ(watch.windows.value(0), kNotice) << watch.windows.join(", ").toStdString();
    EXPECT_EQ(watch.windows.count(kNotice), 1) << watch.windows.join(", ").toStdString();
    EXPECT_TRUE(watch.shownBesideTheNotice.isEmpty()) << watch.shownBesideTheNotice.join(", ").toStdString();
    ASSERT_FALSE(watch.painted.isEmpty()) << "the notice was gone once the wait ended";
    EXPECT_EQ(watch.painted.last().text, "1 de 1");
    EXPECT_TRUE(watch.notice.isNull()) << "the notice is still there after the start";
    EXPECT_EQ(db.scalar("select count(*) from rdb$relation_fields where rdb$relation_name = 'EMPRESA' and "
                        "rdb$field_name = 'CORMENU'")
                  .toInt(),
              1);
}

// A first start on an empty data folder makes the database (seconds, more
// on a busy machine), and says so from its first step to its last, whatever
// the notice's delay: the notice first and alone, its bar one run from the
// start to the end, at each step the steps gone through, never back (the
// indexes, made after the other statements, count on from them); one left by
// a start cut short (an empty database) is said to be finished. The bar is
// painted at each step when the notice's period allows it, and otherwise
// only at its first figure, at its last and as its words change: its
// painting costs the start little. The notice is gone before the first
// master user's window, and before the message of a making that failed
// half-way.
TEST(UpgradeNotice, AFirstStartSaysSoWhileItMakesTheDatabase) {
    struct Case {
        const char *what;
        bool emptyDatabaseFirst;  // the database a start cut short left
        bool failsHalfWay;        // the database refuses a step half-way
        const char *title;
        std::chrono::milliseconds paintPeriod;
    };
    const Case cases[] = {
        {"a new database made", false, false, "Criando o banco de dados...", kAtOnce},
        {"an empty database finished", true, false, "Concluindo o banco de dados...", kAtOnce},
        {"a new database refused half-way", false, true, "Criando o banco de dados...", kAtOnce},
        {"a new database made, painted once an hour", false, false, "Criando o banco de dados...", kNever},
        {"an empty database finished, painted once an hour", true, false, "Concluindo o banco de dados...", kNever},
    };
    const int half = int(BaseSchemaStatements().size() / 2);
    const int steps = int(BaseSchemaStatements().size() + BaseSeedRows().size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;  // an empty data folder
        if (c.emptyDatabaseFirst) {
            QDir().mkpath(QFileInfo(TLogon::LocalDatabasePath()).absolutePath());
            fb::ConnectParams p;
            p.database = TLogon::LocalDatabasePath();
            p.password = TLogon::DbaPassword();
            fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
        }
        int made = 0, unsaid = 0;
        bool reachedHalf = false;
        Said atHalf;
        QVector<int> barAtEachStep;  // as each step begins, the figure of the bar
        SetNewDatabaseStepHook([&](int step) {
            const Said now = WhatTheNoticeSays();
            if (step >= 0) {
                ++made;
                unsaid += !now.shown;
                barAtEachStep << now.value;
            }
            if (step == half) {
                reachedHalf = true;
                atHalf = now;
                if (c.failsHalfWay)
                    throw fb::Error(QStringLiteral("recusado"));
            }
        });
        const auto restore = qScopeGuard([] { SetNewDatabaseStepHook({}); });
        bool noticeAtTheMessage = false;
        MessageRecorder messages([&](const QString &) {
            noticeAtTheMessage = ShownNotice() != nullptr;
            return false;  // "Tentar novamente?" answered "Não"
        });
        const auto before = SetUpgradeNoticeDelay(kNever);
        const auto period = SetNoticePaintPeriod(c.paintPeriod);
        const auto restoreDelay = qScopeGuard([before, period] {
            SetUpgradeNoticeDelay(before);
            SetNoticePaintPeriod(period);
        });
        ResetRun();
        Responder<TFormPrimeiroUsuario> first([](TFormPrimeiroUsuario *f) { TypeFirstUser(f, "gerente", "123", "123"); });
        Responder<TFormProtecao> login([](TFormProtecao *f) { TypeLogin(f, "gerente", "123"); });
        StartWatch watch;
        {
            ProgramRun run;
            EXPECT_EQ(run.Start(), c.failsHalfWay ? ProgramRun::Outcome::NoDatabase : ProgramRun::Outcome::Running)
                << messages.texts().join(QStringLiteral(" | ")).toStdString();
        }

        EXPECT_TRUE(reachedHalf);
        EXPECT_EQ(unsaid, 0) << "of " << made << " steps";
        EXPECT_TRUE(atHalf.shown);
        EXPECT_EQ(atHalf.title, c.title);
        EXPECT_EQ(atHalf.message, "Aguarde: o programa abrirá ao terminar.\nNão desligue o computador.");
        EXPECT_TRUE(atHalf.barShown);
        // What the bar was painted with, in turn.
        QStringList painted;
        for (const StartWatch::Painted &p : watch.painted)
            if (painted.isEmpty() || painted.last() != p.text)
                painted << p.text;
        if (c.paintPeriod == kAtOnce) {
            // At each step the steps gone through, more than at the one
            // before (a step whose object was there already counts as gone
            // through); painted from the first to the last, moving on only.
            ASSERT_FALSE(barAtEachStep.isEmpty());
            EXPECT_EQ(barAtEachStep.first(), 0);
            for (qsizetype i = 1; i < barAtEachStep.size(); ++i)
                ASSERT_GT(barAtEachStep[i], barAtEachStep[i - 1]) << "at step " << i << " of " << barAtEachStep.size();
            for (qsizetype i = 1; i < watch.painted.size(); ++i)
                ASSERT_GE(watch.painted[i].value, watch.painted[i - 1].value)
                    << "painted " << watch.painted[i - 1].text.toStdString() << ", then "
                    << watch.painted[i].text.toStdString();
            ASSERT_FALSE(painted.isEmpty());
            EXPECT_EQ(painted.first(), QStringLiteral("0 de %1").arg(steps));
            if (!c.failsHalfWay) {
                EXPECT_EQ(painted.last(), QStringLiteral("%1 de %1").arg(steps));
            }
        } else {
            // The first figure, then the last.
            EXPECT_EQ(painted, QStringList({QStringLiteral("0 de %1").arg(steps), QStringLiteral("%1 de %1").arg(steps)}));
        }
        EXPECT_EQ(watch.windows.value(0), kNotice) << watch.windows.join(", ").toStdString();
        EXPECT_EQ(watch.windows.count(kNotice), 1) << watch.windows.join(", ").toStdString();
        EXPECT_TRUE(watch.shownBesideTheNotice.isEmpty()) << watch.shownBesideTheNotice.join(", ").toStdString();
        EXPECT_TRUE(watch.notice.isNull()) << "the notice is still there after the start";
        EXPECT_FALSE(noticeAtTheMessage);
        EXPECT_EQ(messages.seen.size(), c.failsHalfWay ? 1u : 0u);
        EXPECT_EQ(first.shown, c.failsHalfWay ? 0 : 1);
        EXPECT_EQ(login.shown, c.failsHalfWay ? 0 : 1);
        if (!c.failsHalfWay && QGuiApplication::platformName() != QLatin1String("offscreen")) {
            EXPECT_EQ(watch.noticeActivated, 0);
        }
    }
}

// A first start that finds another workstation making the database (here
// finishing one a start cut short left, held half-way) waits for it, and
// says so at once: as the wait begins the notice is on screen, saying that it
// waits for another workstation, without a bar. The other one is let go
// then; the start finds the database whole, its notice closes, and the
// first master user's window and the login follow.
TEST(UpgradeNotice, AFirstStartWaitingForAnotherWorkstationMakingTheDatabaseSaysSo) {
    TempRoot root;
    QDir().mkpath(QFileInfo(TLogon::LocalDatabasePath()).absolutePath());
    fb::ConnectParams p;
    p.database = TLogon::LocalDatabasePath();
    p.password = TLogon::DbaPassword();
    fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));  // what a start cut short left

    const std::thread::id here = std::this_thread::get_id();
    const int half = int(BaseSchemaStatements().size() / 2);
    std::promise<void> reached, release;
    std::shared_future<void> released = release.get_future().share();
    std::once_flag reachedOnce, releaseOnce;
    const auto letGo = [&] { std::call_once(releaseOnce, [&] { release.set_value(); }); };
    SetNewDatabaseStepHook([&](int step) {
        if (std::this_thread::get_id() != here && step == half) {
            std::call_once(reachedOnce, [&] { reached.set_value(); });
            released.wait_for(std::chrono::milliseconds(support::kHangBoundMs));
        }
    });
    int waits = 0;
    Said asItWaits;
    SetServerDatabaseWaitHook([&] {
        if (std::this_thread::get_id() != here || waits++ > 0)
            return;
        asItWaits = WhatTheNoticeSays();
        letGo();
    });
    const auto restore = qScopeGuard([] {
        SetNewDatabaseStepHook({});
        SetServerDatabaseWaitHook({});
    });
    // The other workstation, finishing the database on a thread of its own.
    auto other = std::async(std::launch::async, [p] { return OpenDatabaseFile(p) != nullptr; });
    const auto endOther = qScopeGuard([&] {
        letGo();
        if (other.valid())
            other.wait();
    });
    ASSERT_EQ(reached.get_future().wait_for(std::chrono::milliseconds(support::kHangBoundMs)),
              std::future_status::ready)
        << "the other workstation never reached half-way";

    const auto before = SetUpgradeNoticeDelay(kNever);
    const auto restoreDelay = qScopeGuard([before] { SetUpgradeNoticeDelay(before); });
    ResetRun();
    MessageRecorder messages;
    Responder<TFormPrimeiroUsuario> first([](TFormPrimeiroUsuario *f) { TypeFirstUser(f, "gerente", "123", "123"); });
    Responder<TFormProtecao> login([](TFormProtecao *f) { TypeLogin(f, "gerente", "123"); });
    StartWatch watch;
    {
        ProgramRun run;
        EXPECT_EQ(run.Start(), ProgramRun::Outcome::Running) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    }
    letGo();
    EXPECT_TRUE(other.get());

    EXPECT_GE(waits, 1);
    EXPECT_TRUE(asItWaits.shown) << "no notice as the start waited";
    EXPECT_EQ(asItWaits.title, "Abrindo o banco de dados...");
    EXPECT_EQ(asItWaits.message,
              "Aguardando outra estação terminar de criar o banco de dados.\nAguarde: o programa abrirá ao terminar.");
    EXPECT_FALSE(asItWaits.barShown);
    EXPECT_EQ(watch.windows.value(0), kNotice) << watch.windows.join(", ").toStdString();
    EXPECT_EQ(watch.windows.count(kNotice), 1) << watch.windows.join(", ").toStdString();
    EXPECT_TRUE(watch.shownBesideTheNotice.isEmpty()) << watch.shownBesideTheNotice.join(", ").toStdString();
    EXPECT_TRUE(watch.notice.isNull()) << "the notice is still there after the start";
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(login.shown, 1);
}
