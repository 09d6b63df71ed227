// A group's product grid on the touch page: 200 products, each with its own
// JPEG picture, and a few complements. The second showing (another group
// touched in between) reuses the buttons and the pictures read the first
// time, so it costs the two product queries, the complement query and the
// painting; the first showing also reads every picture from disk. The bare
// queries are the floor.
#include "platform/MemoryTuning.h"
#include "orders/TouchGrids.h"
#include "platform/DataPaths.h"
#include "platform/IconTheme.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include "BenchDatabase.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {
using orders::TouchGrids;
// Number of class-1 products inserted, ids 90001 to 90200 and codes 1 to 200, each with its own
// picture; the final report prints it too.
constexpr int kProducts = 200;

// Shared setup for all three benchmarks, so the data and pictures exist once. Members initialize
// in declaration order, so window must precede the scroll areas and line edits created with it as
// parent, which then owns them; grids is declared last and is therefore destroyed first, before
// the widgets its page points into.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    QWidget window;
    QScrollArea *products = new QScrollArea(&window);
    QScrollArea *complements = new QScrollArea(&window);
    QLineEdit *search = new QLineEdit(&window);
    QLineEdit *code = new QLineEdit(&window);
    std::unique_ptr<TouchGrids> grids;

    Fixture() {
        // logon is dereferenced on the next line, so this call must leave it set.
        OpenBenchDatabase(dir, logon);
        fb::Attachment &att = logon->Connection();
        // The folder is created first because QImage::save fails when the target directory does
        // not exist.
        const QString folder = paths::MapPath(QStringLiteral("C:\\Quorvel\\Rizav\\imagens\\"));
        QDir().mkpath(folder);
        for (int i = 1; i <= kProducts; ++i) {
            // Names pad the number to three digits, so i = 7 gives PRODUTO NUMERO 007 and ordering
            // by name follows i.
            att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, classe, clas, ativo, cubagem)"
                                       " values (?, ?, ?, 10, 1, '0', 'S', 0)"),
                        {90000 + i, QString::number(i), QStringLiteral("PRODUTO NUMERO %1").arg(i, 3, 10, QLatin1Char('0'))});
            QImage picture(120, 120, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i % 360, 200, 220));
            // The QPainter is a temporary, so it ends painting at the semicolon, before the
            // picture is saved.
            QPainter(&picture).drawText(picture.rect(), Qt::AlignCenter, QString::number(i));
            // Saved under the path TouchGrids::ProductPicture gives for the product's code, so the
            // grid finds one JPEG per product.
            picture.save(TouchGrids::ProductPicture(QString::number(i)), "JPG");
        }
        // Three class-2 products, codes 91 to 93, give group 2 something to show between showings
        // of group 1.
        for (int i = 1; i <= 3; ++i)
            att.execute(QStringLiteral("insert into produtos (id, codigo, nome, valor, classe, clas, ativo, cubagem)"
                                       " values (?, ?, ?, 10, 2, '0', 'S', 0)"),
                        {95000 + i, QStringLiteral("9%1").arg(i), QStringLiteral("OUTRO %1").arg(i)});
        // Twelve complements in grupo 1, the rows the complement query for group 1 returns.
        for (int i = 1; i <= 12; ++i)
            att.execute(QStringLiteral("insert into complemento (id, codigo, nome, grupo, valor) values (?, ?, ?, 1, 2)"),
                        {96000 + i, i, QStringLiteral("EXTRA %1").arg(i)});
        products->setWidget(new QWidget);
        products->setWidgetResizable(true);
        complements->setWidget(new QWidget);
        complements->setWidgetResizable(true);
        products->setGeometry(0, 0, 600, 500);
        complements->setGeometry(0, 500, 600, 100);
        window.resize(600, 620);
        // Shown so that repaint() really paints; Qt repaints a widget at once only while it is
        // visible.
        window.show();
        // Built last, since the page it receives holds pointers to the widgets set up above.
        grids = MakeGrids();
    }
    std::unique_ptr<TouchGrids> MakeGrids() {
        // The same page is passed for both constructor arguments, so both refer to these widgets;
        // both lambdas return a fixed 600.
        TouchGrids::GridPage page{products, complements, search, code, [] { return 600; }, [] { return 600; }};
        return std::make_unique<TouchGrids>(page, page);
    }
    // The grid touched and painted as the screen shows it.
    void Show(TouchGrids &g, const char *group) {
        g.TouchGroup(TouchGrids::Page::Tab, QLatin1String(group));
        // repaint() paints immediately instead of queuing an update, so painting falls inside the
        // timed part.
        products->viewport()->repaint();
        complements->viewport()->repaint();
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture &F() {
    // Built on first use, after main has created the QApplication the widgets need; main resets it
    // before the application ends.
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_GroupSecondShowing(benchmark::State &state) {
    Fixture &f = F();
    // One untimed showing of group 1 first, so even the first iteration measures a repeat showing.
    f.Show(*f.grids, "1");
    for (auto _ : state) {
        state.PauseTiming();
        // Group 2 is shown untimed in between, so each timed showing of group 1 is a real switch
        // back.
        f.Show(*f.grids, "2");
        state.ResumeTiming();
        f.Show(*f.grids, "1");
    }
    // Read after the loop: the Tab page's button count and the grid's count of pictures read, to
    // check that repeat showings reused them.
    state.counters["buttons"] = double(f.grids->ProductButtons(TouchGrids::Page::Tab).size());
    state.counters["pictures_read"] = double(f.grids->PicturesRead());
}
BENCHMARK(BM_GroupSecondShowing)->Unit(benchmark::kMillisecond);

// A fresh grid: new buttons, every picture read from disk.
void BM_GroupFirstShowing(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state) {
        state.PauseTiming();
        // Replacing grids destroys the previous one here, so its teardown is also untimed.
        f.grids = f.MakeGrids();
        state.ResumeTiming();
        f.Show(*f.grids, "1");
    }
}
BENCHMARK(BM_GroupFirstShowing)->Unit(benchmark::kMillisecond);

void BM_BareQueries(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    for (auto _ : state) {
        // The three queries with group 1 as a string parameter and no widgets; DoNotOptimize keeps
        // each result.
        benchmark::DoNotOptimize(att.execute(QStringLiteral("select * from produtos where Classe = ? order by nome"),
                                             {QStringLiteral("1")}));
        benchmark::DoNotOptimize(att.execute(QStringLiteral("select * from kitmaster where Classe = ? order by nome"),
                                             {QStringLiteral("1")}));
        benchmark::DoNotOptimize(
            att.execute(QStringLiteral("select * from complemento where grupo = ?"), {QStringLiteral("1")}));
    }
}
BENCHMARK(BM_BareQueries)->Unit(benchmark::kMillisecond);

class GridReporter : public FigureReporter {
public:
    void Finalize() override {
        // The console table is printed first, then one summary line for each figure that is
        // non-negative.
        ConsoleReporter::Finalize();
        const double second = Figure("BM_GroupSecondShowing"), first = Figure("BM_GroupFirstShowing"),
                     bare = Figure("BM_BareQueries");
        if (second >= 0)
            std::printf("Group grid of %d products with pictures, second showing: %.2f ms (target: under 50 ms)\n",
                        kProducts, second);
        if (first >= 0)
            std::printf("First showing (pictures read from disk): %.2f ms\n", first);
        if (bare >= 0)
            std::printf("Bare queries: %.2f ms\n", bare);
    }
};
} // namespace

int main(int argc, char **argv) {
    platform::KeepFreedMemory();  // the heap as the program sets it
    // Unless the caller chose a platform, Qt runs offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnsureIconTheme();
    benchmark::Initialize(&argc, argv);
    GridReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The logon is cleared and the fixture destroyed while app still exists, since the fixture's
    // widgets must go before the QApplication.
    SetLogon(nullptr);
    g_fixture.reset();
    return 0;
}
