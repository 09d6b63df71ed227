// The waiters' commission report on a year of data (YearDatabase.h): the
// rows by cash period over the whole year and over one cash period, the
// sums made by the database, against the same statement run bare; and the
// sale rows themselves read as a report that adds them up itself would.
#include "reports/UnitComGar.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture : YearDatabase {
    QVector<fb::RecordedStatement> year, day;
    reports::CommissionFilter Filter(int from, int to) const {
        reports::CommissionFilter f;
        f.from = QString::number(from);
        f.to = QString::number(to);
        return f;
    }
    Fixture() {
        fb::Attachment &att = logon->Connection();
        year = RecordStatements(att, [&] { reports::CommissionRows(att, Filter(1, lastCash())); });
        day = RecordStatements(att, [&] { reports::CommissionRows(att, Filter(lastCash(), lastCash())); });
        DumpStatements("commission over the year", year);
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

void BM_CommissionYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state) {
        const auto rows = reports::CommissionRows(f.logon->Connection(), f.Filter(1, f.lastCash()));
        if (int(rows.size()) != f.lastCash())
            state.SkipWithError("a row per cash period expected");
    }
}
void BM_CommissionYearBare(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.year);
}
void BM_CommissionOneCash(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reports::CommissionRows(f.logon->Connection(), f.Filter(f.lastCash(), f.lastCash())));
}
void BM_CommissionOneCashBare(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.day);
}
// Every sale row of the year read into the program, as the report did when
// it added them up itself.
void BM_CommissionYearRowsRead(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(fb::Read(f.logon->Connection(),
                                          QStringLiteral("select estfic.*, produtos.classe from estfic left join "
                                                         "produtos on estfic.codigo = produtos.codigo where "
                                                         "(estfic.Caixa between ? and ?) and estfic.NFISCAL > 0"),
                                          {QStringLiteral("1"), QString::number(f.lastCash())}));
}

class CommissionReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Ratio("commission over 365 cash periods", "BM_CommissionYear", "BM_CommissionYearBare");
        Ratio("commission of one cash period", "BM_CommissionOneCash", "BM_CommissionOneCashBare");
        Speedup("commission over the year against reading its sale rows", "BM_CommissionYearRowsRead",
                "BM_CommissionYear");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<CommissionReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CommissionYear)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CommissionYearBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CommissionOneCash)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CommissionOneCashBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CommissionYearRowsRead)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
