// A start that brings the database up to date for more than a moment says
// so before anything else shows: a small window with the changes gone
// through of those to make, painted as the upgrade runs, closed as it ends,
// taking no keyboard from the windows after it. A start with nothing to
// change, or with only a moment's change, shows none. The start is the
// main window's creation (TPrincipal::FormCreate), on a database of each
// kind; the notice's delay is set by the test, never waited for.
#include "shell/SchemaUpgrade.h"
#include "shell/UnitPrimeiroUsuario.h"
#include "shell/UnitPrincipal.h"
#include "shell/UpgradeNotice.h"
#include "support/OtherStation.h"

#include "StartupSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <chrono>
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

// The start on `db` as the program makes it, the notice's delay `delay`:
// the first master user made and logged in with.
void Start(TPrincipal &w, std::chrono::milliseconds delay) {
    const auto before = SetUpgradeNoticeDelay(delay);
    const auto restore = qScopeGuard([before] { SetUpgradeNoticeDelay(before); });
    ResetRun();
    Responder<TFormPrimeiroUsuario> first([](TFormPrimeiroUsuario *f) { TypeFirstUser(f, "gerente", "123", "123"); });
    Responder<TFormProtecao> login([](TFormProtecao *f) { TypeLogin(f, "gerente", "123"); });
    w.FormCreate();
    EXPECT_EQ(login.shown, 1);
    EXPECT_EQ(OperatorName, "GERENTE");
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
// that it waits for another workstation, shows for the whole wait (here the
// only change to make, a column, would show nothing before the delay). Once
// the other's turn ends, this start makes its change and the notice closes.
TEST(UpgradeNotice, AStartWaitingForAnotherWorkstationsUpgradeSaysSoForTheWholeWait) {
    TestDatabase db;
    db.exec("alter table EMPRESA drop CORMENU");
    OtherStation other(db.path());
    fb::Transaction turn(other.conn());
    other.conn().execute(QStringLiteral("select id from geraid with lock"), {}, &turn);

    std::thread release;
    QString waitingMessage;
    bool barShown = true;
    int waits = 0;
    SetUpgradeWaitHook([&] {
        ++waits;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(kNotice) && top->isVisible()) {
                waitingMessage = top->findChild<QLabel *>(QStringLiteral("Aviso"))->text();
                barShown = top->findChild<QProgressBar *>(QStringLiteral("Progresso"))->isVisible();
            }
        // The other workstation's upgrade ends a little after this one
        // began to wait for it.
        release = std::thread([&turn] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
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
    EXPECT_EQ(waitingMessage, "Aguardando outra estação liberar o banco de dados.\nAguarde: o programa abrirá ao terminar.");
    EXPECT_FALSE(barShown);
    EXPECT_EQ(watch.windows.value(0), kNotice) << watch.windows.join(", ").toStdString();
    EXPECT_TRUE(watch.shownBesideTheNotice.isEmpty()) << watch.shownBesideTheNotice.join(", ").toStdString();
    EXPECT_TRUE(watch.notice.isNull()) << "the notice is still there after the start";
    EXPECT_EQ(db.scalar("select count(*) from rdb$relation_fields where rdb$relation_name = 'EMPRESA' and "
                        "rdb$field_name = 'CORMENU'")
                  .toInt(),
              1);
}
