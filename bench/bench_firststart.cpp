// A first start's making of its database (CreateNewDatabase: every creation
// statement and seed row, on this computer's engine), with the start's
// notice on screen as the program's start holds it (StartNotice: its bar
// moving on as the steps go through), against the same making with no
// notice, the two in turns (PairedBench.h). What the notice costs the start
// is the difference. Each making is of a new file, in a folder in memory
// (MakingFolder); the one before is removed outside the times. Run it under
// the X server a workstation has (QT_QPA_PLATFORM=xcb, with a window
// manager) for the painting's true cost; offscreen, the painting is in
// memory only. A second benchmark paints the bar at every step, as the
// notice once did, for comparison; a third makes the databases on disk, in
// the temporary folder, as a workstation does (its figures move with the
// disk's other work).
#include "shell/NewDatabase.h"
#include "shell/UnitLogon.h"
#include "shell/UpgradeNotice.h"

#include "BenchProgram.h"
#include "PairedBench.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

// How often the notice's bar was painted during the makings with it.
class PaintCount : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    qint64 paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QProgressBar *>(watched))
            ++paints;
        return false;
    }
};

std::map<std::string, double> g_paintsAMaking;

// Where the databases are made: a folder in memory where the system has one
// (/dev/shm), so that the disk's syncs, which a shared machine's other work
// makes vary by seconds, take no part in the figures; the making is then
// all processor, and the notice's share of it the largest it can be (on a
// disk the making takes longer and the notice the same). Else the
// temporary folder.
QString MakingFolder() {
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
}

// `everyStep`: the bar painted at each step, as it was before the notice
// painted a figure that only moved on at most every tenth of a second.
// `onDisk`: in the temporary folder, as a workstation makes its database.
void Making(benchmark::State &state, const std::string &name, bool everyStep, bool onDisk = false) {
    const auto period = SetNoticePaintPeriod(std::chrono::milliseconds(0));
    if (!everyStep)
        SetNoticePaintPeriod(period);  // the program's own
    QTemporaryDir dir((onDisk ? QDir::tempPath() : MakingFolder()) + QStringLiteral("/garfio-firststart-XXXXXX"));
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("PRIMEIRO.FDB"));
    p.password = TLogon::DbaPassword();
    const auto make = [&] {
        std::unique_ptr<fb::Attachment> att = CreateNewDatabase(p);
        att.reset();
    };
    PaintCount count;
    qint64 makings = 0;
    RunPairedOn(
        state, nullptr, [&] { QFile::remove(p.database); },
        [&] {
            StartNotice notice;
            make();
            ++makings;
        },
        make);
    SetNoticePaintPeriod(period);
    g_paintsAMaking[name] = makings > 0 ? double(count.paints) / double(makings) : 0;
    state.counters["bar_paints"] = g_paintsAMaking[name];
}
void BM_NewDatabaseWithNotice(benchmark::State &state) { Making(state, "BM_NewDatabaseWithNotice", false); }
void BM_NewDatabaseWithNoticeEveryStep(benchmark::State &state) {
    Making(state, "BM_NewDatabaseWithNoticeEveryStep", true);
}
void BM_NewDatabaseWithNoticeOnDisk(benchmark::State &state) {
    Making(state, "BM_NewDatabaseWithNoticeOnDisk", false, true);
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
        Paired("a new database made with the start's notice on screen, against the same making without it",
               "BM_NewDatabaseWithNotice");
        Paired("the same, the notice's bar painted at every step, against the same making without it",
               "BM_NewDatabaseWithNoticeEveryStep");
        Paired("a new database made on disk with the start's notice on screen, against the same making without it",
               "BM_NewDatabaseWithNoticeOnDisk");
        for (const auto &[name, paints] : g_paintsAMaking)
            std::printf("%s: the notice's bar painted %.1f times a making\n", name.c_str(), paints);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            RegisterPaired("BM_NewDatabaseWithNotice", BM_NewDatabaseWithNotice, kLeastPairs * 4);
            RegisterPaired("BM_NewDatabaseWithNoticeEveryStep", BM_NewDatabaseWithNoticeEveryStep, kLeastPairs * 2);
            RegisterPaired("BM_NewDatabaseWithNoticeOnDisk", BM_NewDatabaseWithNoticeOnDisk, kLeastPairs * 2);
        },
        {});
}
