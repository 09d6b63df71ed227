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
#include "FigureReporter.h"
#include "YearDatabase.h"

#include <QLineEdit>
#include <QPixmap>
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

// One month of the year's days: the same products, and the same sales, sale
// lines, payments, kits and stock entries a day.
YearFigures MonthFigures() {
    const YearFigures year;
    const auto month = [&year](int figure) { return int(qint64(figure) * 30 / year.days); };
    YearFigures f;
    f.days = 30;
    f.sales = month(year.sales);
    f.paymentLines = month(year.paymentLines);
    f.kitRows = month(year.kitRows);
    f.stockEntries = month(year.stockEntries);
    f.ledgerRows = f.stockEntries + f.kitRows + month(year.ledgerRows - year.stockEntries - year.kitRows);
    return f;
}

struct MonthFixture : YearDatabase {
    MonthFixture() : YearDatabase(MonthFigures()) {}
};

// The best sellers of the last 30 days of a database, laid out.
void BestSellersLast30Days(benchmark::State &state, YearDatabase &db) {
    const QDate last = db.lastDay(), first = last.addDays(-29);
    int rows = 0;
    for (auto _ : state) {
        const QVector<RankRow> found = BestSellerRows(db.logon->Connection(), first, last, 0);
        rows = int(found.size());
        benchmark::DoNotOptimize(report::Paginate(BestSellerPages({}, QStringLiteral("mes")), RankPageRows(found)));
    }
    state.counters["products"] = rows;
}
void BM_BestSellersLast30DaysYear(benchmark::State &state) { BestSellersLast30Days(state, Shared()); }
void BM_BestSellersLast30DaysMonth(benchmark::State &state) {
    BestSellersLast30Days(state, SharedBenchFixture<MonthFixture>());
}

void Bare(benchmark::State &state, const QVector<fb::RecordedStatement> &statements) {
    Fixture &f = Shared();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), statements);
}

// The chart window over the whole year: read, modelled and drawn.
void BM_ChartYearDrawn(benchmark::State &state) {
    Fixture &f = Shared();
    TFormGraficos form;
    form.show();
    form.Edit1->setText(QStringLiteral("1"));
    form.Edit2->setText(QString::number(f.lastCash()));
    for (auto _ : state) {
        if (!form.CarregaGrafico())
            state.SkipWithError("chart refused");
        benchmark::DoNotOptimize(form.grab());
    }
    if (form.Model().values.size() != f.lastCash())
        state.SkipWithError("a bar per cash period expected");
}
void BM_ChartYearBare(benchmark::State &state) { Bare(state, Shared().chart); }

void BM_BestSellersYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state) {
        const QVector<RankRow> rows = BestSellerRows(f.logon->Connection(), f.first, f.last, 0);
        benchmark::DoNotOptimize(report::Paginate(BestSellerPages({}, QStringLiteral("ano")), RankPageRows(rows)));
    }
}
void BM_BestSellersYearBare(benchmark::State &state) { Bare(state, Shared().best); }

void BM_ResultYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state) {
        const QVector<ResultRow> rows = ResultRows(f.logon->Connection(), 1, f.lastCash(), 0);
        benchmark::DoNotOptimize(
            report::Paginate(ResultPages({}, QStringLiteral("ano"), QStringLiteral("TODOS")), ResultPageRows(rows)));
    }
}
void BM_ResultYearBare(benchmark::State &state) { Bare(state, Shared().result); }

void BM_KitsYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state) {
        const QVector<RankRow> rows = KitRows(f.logon->Connection(), f.first, f.last);
        benchmark::DoNotOptimize(report::Paginate(KitPages({}, QStringLiteral("ano")), RankPageRows(rows)));
    }
}
void BM_KitsYearBare(benchmark::State &state) { Bare(state, Shared().kits); }

// The waiter's rows alone, as the routine reads them: the counterpart of its
// statements bare.
void BM_WaiterSaleRowsYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(WaiterSaleRows(f.logon->Connection(), 1, 1, f.lastCash(), 0));
}

void BM_WaiterSalesYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state) {
        const QVector<WaiterSaleRow> rows = WaiterSaleRows(f.logon->Connection(), 1, 1, f.lastCash(), 0);
        benchmark::DoNotOptimize(WaiterSalesLines(QStringLiteral("RESTAURANTE"), 1, f.lastCash(), f.last, rows));
    }
}
void BM_WaiterSalesYearBare(benchmark::State &state) { Bare(state, Shared().waiter); }

class StaffReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Ratio("sales chart of 365 cash periods, read and drawn", "BM_ChartYearDrawn", "BM_ChartYearBare");
        Ratio("best sellers of a year, laid out", "BM_BestSellersYear", "BM_BestSellersYearBare");
        Ratio("result report of a year, laid out", "BM_ResultYear", "BM_ResultYearBare");
        Ratio("kits issued in a year, laid out", "BM_KitsYear", "BM_KitsYearBare");
        Ratio("sales of one waiter over a year, read", "BM_WaiterSaleRowsYear", "BM_WaiterSalesYearBare");
        Ratio("sales of one waiter over a year, composed", "BM_WaiterSalesYear", "BM_WaiterSalesYearBare");
        const auto year30 = times.find("BM_BestSellersLast30DaysYear");
        const auto month30 = times.find("BM_BestSellersLast30DaysMonth");
        if (year30 != times.end() && month30 != times.end() && month30->second > 0)
            std::printf("best sellers of the last 30 days: %.2f ms on the year database, %.2f ms on a month's, "
                        "ratio %.2f\n",
                        year30->second, month30->second, year30->second / month30->second);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<StaffReporter>(
        argc, argv,
        [] {
            const std::pair<const char *, void (*)(benchmark::State &)> all[] = {
                {"BM_ChartYearDrawn", BM_ChartYearDrawn},   {"BM_ChartYearBare", BM_ChartYearBare},
                {"BM_BestSellersYear", BM_BestSellersYear}, {"BM_BestSellersYearBare", BM_BestSellersYearBare},
                {"BM_ResultYear", BM_ResultYear},           {"BM_ResultYearBare", BM_ResultYearBare},
                {"BM_KitsYear", BM_KitsYear},               {"BM_KitsYearBare", BM_KitsYearBare},
                {"BM_WaiterSaleRowsYear", BM_WaiterSaleRowsYear},
                {"BM_WaiterSalesYear", BM_WaiterSalesYear}, {"BM_WaiterSalesYearBare", BM_WaiterSalesYearBare},
                {"BM_BestSellersLast30DaysYear", BM_BestSellersLast30DaysYear},
                {"BM_BestSellersLast30DaysMonth", BM_BestSellersLast30DaysMonth}};
            for (const auto &[name, fn] : all)
                benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        },
        [] {
            DropBenchFixture<Fixture>();
            DropBenchFixture<MonthFixture>();
        });
}
