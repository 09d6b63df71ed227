// The waiters' commission report on a year of data (YearDatabase.h): the
// rows by cash period over the whole year and over one cash period, the
// sums made by the database, against the same statement run bare, the two
// in turns (PairedBench.h); and the
// sale rows themselves read as a report that adds them up itself would.
#include "reports/UnitComGar.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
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

// The report's rows against its statement issued bare, in turns (PairedBench.h).
void Commission(benchmark::State &state, int from, const QVector<fb::RecordedStatement> &bare) {
    Fixture &f = Shared();
    fb::Attachment &att = f.logon->Connection();
    const int expected = f.lastCash() - from + 1;
    RunPaired(
        state, att, [] {},
        [&] {
            if (int(reports::CommissionRows(att, f.Filter(from, f.lastCash())).size()) != expected)
                state.SkipWithError("a row per cash period expected");
        },
        [&] { ReplayBare(att, bare); });
}
void BM_CommissionYear(benchmark::State &state) { Commission(state, 1, Shared().year); }
void BM_CommissionOneCash(benchmark::State &state) { Commission(state, Shared().lastCash(), Shared().day); }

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

class CommissionReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(Shared().Describe()));
        Paired("commission over 365 cash periods", "BM_CommissionYear");
        Paired("commission of one cash period", "BM_CommissionOneCash");
        const double rows = Figure("BM_CommissionYearRowsRead"), year = Counter("BM_CommissionYear", "ms");
        if (rows >= 0 && year > 0)
            std::printf("commission over the year against reading its sale rows: before %.3f ms, after %.3f ms "
                        "(measured apart: times only)\n",
                        rows, year);
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<CommissionReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CommissionYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_CommissionOneCash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 10);
            BENCHMARK(BM_CommissionYearRowsRead)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
