// The staff and sales analytics on a year of data (YearDatabase.h): the
// sales chart of 365 cash periods read and drawn; best sellers, the result
// report and the kits issued read and laid out into pages; the sales of one
// waiter read, and read and composed as text. Each against the statements it runs,
// issued bare. Then the best sellers of the last 30 days on the year and on
// a database of one month of the same days: a period's report should cost
// what the period holds, not what the ledger holds. The plans the database
// takes for the waiter's and the best sellers' statements are printed.
#include "reports/BestSellers.h"
#include "reports/ResultReport.h"
#include "reports/SalesChart.h"
#include "reports/UnitGraficos.h"
#include "reports/WaiterSales.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "YearDatabase.h"

#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <benchmark/benchmark.h>

namespace {

using namespace reports;

struct Fixture : YearDatabase {
    QDate first, last;
    QVector<fb::RecordedStatement> chart, best, result, kits, waiter;
    ChartFilter Year() const { return {ChartKind::Sales, 1, lastCash(), QString()}; }
    Fixture() {
        fb::Attachment &att = logon->Connection();
        last = lastDay();
        first = last.addDays(-(figures().days - 1));
        chart = RecordStatements(att, [&] { ChartBars(att, Year()); });
        best = RecordStatements(att, [&] { BestSellerRows(att, first, last, 0); });
        result = RecordStatements(att, [&] { ResultRows(att, 1, lastCash(), 0); });
        kits = RecordStatements(att, [&] { KitRows(att, first, last); });
        waiter = RecordStatements(att, [&] { WaiterSaleRows(att, 1, 1, lastCash(), 0); });
        std::printf("best sellers %d, result rows %d, waiter 1 lines %d\n",
                    int(BestSellerRows(att, first, last, 0).size()), int(ResultRows(att, 1, lastCash(), 0).size()),
                    int(WaiterSaleRows(att, 1, 1, lastCash(), 0).size()));
        for (const auto &[what, statements] :
             {std::pair{"waiter's year", waiter}, std::pair{"best sellers", best}})
            for (const fb::RecordedStatement &s : statements)
                std::printf("plan of the %s: %s\n", what, qPrintable(StatementPlan(att, s.sql)));
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

struct MonthFixture : YearDatabase {
    MonthFixture() : YearDatabase(MonthFigures()) {}
};

// The best sellers of the last 30 days of a database, laid out; the number
// of products.
int BestSellersLast30Days(YearDatabase &db) {
    const QDate last = db.lastDay(), first = last.addDays(-29);
    const QVector<RankRow> found = BestSellerRows(db.logon->Connection(), first, last, 0);
    benchmark::DoNotOptimize(report::Paginate(BestSellerPages({}, QStringLiteral("mes")), RankPageRows(found)));
    return int(found.size());
}

// A report window's progress bar, moved as ReportFrame moves it: painted
// each time the percentage it shows changes. The reports below go the
// windows' road, which paints it while the rows are copied and between the
// read and the layout.
struct ProgressRoad {
    QProgressBar bar;
    ProgressRoad() {
        bar.setRange(0, 100);
        bar.resize(400, 20);
        bar.show();
    }
    void Set(int percent) {
        if (percent == bar.value())
            return;
        bar.setValue(percent);
        bar.repaint();
    }
    // The bar at half way once the rows are read, as a window that reads
    // them at once shows it.
    void Half() {
        bar.setValue(0);
        Set(50);
    }
    // The rows' share of the bar: the first half, as a window laying pages out gives it.
    ProgressFn Rows() {
        bar.setValue(0);
        return [this](int row, int rows) {
            const int percent = ProgressPercent(row, rows);
            if (percent >= 0)
                Set(percent / 2);
        };
    }
};

ProgressRoad &Bar() { return SharedBenchFixture<ProgressRoad>(); }

// A report and its statements issued bare, in turns (PairedBench.h).
template <class Routine>
void Paired(benchmark::State &state, const QVector<fb::RecordedStatement> &statements, Routine &&routine) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(state, att, [] {}, routine, [&] { ReplayBare(att, statements); });
}

// The chart window over the whole year: read, modelled and drawn.
void BM_ChartYearDrawn(benchmark::State &state) {
    Fixture &f = Shared();
    TFormGraficos form;
    form.show();
    form.Edit1->setText(QStringLiteral("1"));
    form.Edit2->setText(QString::number(f.lastCash()));
    Paired(state, f.chart, [&] {
        if (!form.CarregaGrafico())
            state.SkipWithError("chart refused");
        benchmark::DoNotOptimize(form.grab());
    });
    if (form.Model().values.size() != f.lastCash())
        state.SkipWithError("a bar per cash period expected");
}

void BM_BestSellersYear(benchmark::State &state) {
    Fixture &f = Shared();
    Paired(state, f.best, [&] {
        const QVector<RankRow> rows = BestSellerRows(f.logon->Connection(), f.first, f.last, 0, Bar().Rows());
        benchmark::DoNotOptimize(report::Paginate(BestSellerPages({}, QStringLiteral("ano")), RankPageRows(rows)));
    });
}

void BM_ResultYear(benchmark::State &state) {
    Fixture &f = Shared();
    Paired(state, f.result, [&] {
        const QVector<ResultRow> rows = ResultRows(f.logon->Connection(), 1, f.lastCash(), 0);
        Bar().Half();
        benchmark::DoNotOptimize(
            report::Paginate(ResultPages({}, QStringLiteral("ano"), QStringLiteral("TODOS")), ResultPageRows(rows)));
    });
}

void BM_KitsYear(benchmark::State &state) {
    Fixture &f = Shared();
    Paired(state, f.kits, [&] {
        const QVector<RankRow> rows = KitRows(f.logon->Connection(), f.first, f.last, Bar().Rows());
        benchmark::DoNotOptimize(report::Paginate(KitPages({}, QStringLiteral("ano")), RankPageRows(rows)));
    });
}

// The waiter's rows alone, as the routine reads them: the counterpart of its
// statements bare.
void BM_WaiterSaleRowsYear(benchmark::State &state) {
    Fixture &f = Shared();
    Paired(state, f.waiter,
           [&] { benchmark::DoNotOptimize(WaiterSaleRows(f.logon->Connection(), 1, 1, f.lastCash(), 0)); });
}

// As the window composes them: the rows read, the bar moved to half way,
// the lines composed.
void BM_WaiterSalesYear(benchmark::State &state) {
    Fixture &f = Shared();
    Paired(state, f.waiter, [&] {
        const QVector<WaiterSaleRow> rows = WaiterSaleRows(f.logon->Connection(), 1, 1, f.lastCash(), 0);
        Bar().Half();
        benchmark::DoNotOptimize(WaiterSalesLines(QStringLiteral("RESTAURANTE"), 1, f.lastCash(), f.last, rows));
    });
}

// The best sellers of the last 30 days on the year database and on the
// month's, in turns: the pair's "bare" is the month's.
void BM_BestSellersLast30Days(benchmark::State &state) {
    YearDatabase &year = Shared();
    YearDatabase &month = SharedBenchFixture<MonthFixture>();
    int rows = 0;
    RunPaired(
        state, year.logon->Connection(), [] {}, [&] { rows = BestSellersLast30Days(year); },
        [&] { BestSellersLast30Days(month); });
    state.counters["products"] = rows;
}

// What the bench does and roughly how long, before it starts: its reports
// of the year take a second or two a pair.
void SayPlan() {
    std::fprintf(stderr,
                 "bench_staff: 7 reports of the year, %d pairs each of the report and its statements bare, a pair "
                 "0.1 to 3 s, on copies of the year database and of a month's: about 2 1/2 minutes at a load of 10 "
                 "to 16, 3 at a load of 25 to 40 (when the two databases are not kept yet, they are made first: "
                 "some 5 minutes more on a quiet machine, 10 to 12 under load); each report's row shows when it "
                 "ends, and a report still running notes every %lld s how many pairs are left\n",
                 kLeastPairs, static_cast<long long>(kProgressEvery.count()));
}

class StaffReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Paired("sales chart of 365 cash periods, read and drawn", "BM_ChartYearDrawn");
        Paired("best sellers of a year, laid out", "BM_BestSellersYear");
        Paired("result report of a year, laid out", "BM_ResultYear");
        Paired("kits issued in a year, laid out", "BM_KitsYear");
        Paired("sales of one waiter over a year, read", "BM_WaiterSaleRowsYear");
        Paired("sales of one waiter over a year, composed as the window does", "BM_WaiterSalesYear");
        Paired("best sellers of the last 30 days, on the year database against a month's",
               "BM_BestSellersLast30Days");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<StaffReporter>(
        argc, argv,
        [] {
            const std::pair<const char *, void (*)(benchmark::State &)> all[] = {
                {"BM_ChartYearDrawn", BM_ChartYearDrawn},
                {"BM_BestSellersYear", BM_BestSellersYear},
                {"BM_ResultYear", BM_ResultYear},
                {"BM_KitsYear", BM_KitsYear},
                {"BM_WaiterSaleRowsYear", BM_WaiterSaleRowsYear},
                {"BM_WaiterSalesYear", BM_WaiterSalesYear},
                {"BM_BestSellersLast30Days", BM_BestSellersLast30Days}};
            // kLeastPairs pairs a repetition: a pair of the year's reports
            // takes a second or two, where Google Benchmark's half second of
            // a run would make it one.
            for (const auto &[name, fn] : all)
                RegisterPaired(name, fn, kLeastPairs);
            SayPlan();
        },
        [] {
            DropBenchFixture<ProgressRoad>();
            DropBenchFixture<Fixture>();
            DropBenchFixture<MonthFixture>();
        });
}
