// The cash book statement of a year: 50,000 entries of one account read,
// balanced and laid out as the A4 statement, against the same rows read
// bare.
#include "finance/CashBookReports.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 50000;
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

struct Fixture : SeededBenchDatabase {
    int conta = 0;
    Fixture() {
        fb::Attachment &att = logon->Connection();
        conta = finance::CreateCashAccount(att, QStringLiteral("BANCO")).conta;
        fb::Transaction tra(att);
        for (int i = 0; i < kEntries; ++i) {
            const bool debit = i % 3 == 0;
            att.execute(QStringLiteral("insert into caixa (id, conta, data, historico, debito, credito, desp) "
                                       "values (gen_id(caixa, 1), ?, ?, ?, ?, ?, ?)"),
                        {conta, kFrom.addDays(i % 365), QStringLiteral("LANCAMENTO %1").arg(i),
                         debit ? 12.34 : 0.0, debit ? 0.0 : 56.78, i % 20},
                        &tra);
        }
        tra.commit();
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

void BM_CashStatementYear(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state) {
        const finance::CashStatement st = finance::BuildCashStatement(f.logon->Connection(), f.conta, kFrom, kTo);
        const auto rows = finance::CashStatementRows(st);
        const auto form = finance::CashStatementPages(report::Company{}, QStringLiteral("00001 - BANCO"), kFrom, kTo,
                                                      st.saldoFinal);
        const report::Layout l = form.layout(rows);
        if (int(rows.size()) != kEntries || l.pageCount() == 0)
            state.SkipWithError("every entry expected");
    }
}
// The statement's figures alone, without the layout.
void BM_CashStatementYearFigures(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(finance::BuildCashStatement(f.logon->Connection(), f.conta, kFrom, kTo));
}
void BM_CashStatementYearBare(benchmark::State &state) {
    Fixture &f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(fb::Read(
            f.logon->Connection(),
            QStringLiteral("select id, data, historico, debito, credito, desp, conta from caixa where conta = ? "
                           "and data <= ? order by data, id"),
            {f.conta, kTo}));
}

class CashBookReporter : public FigureReporter {
public:
    // With --benchmark_repetitions the ratios are of the medians, not of the
    // last repetition.
    void UseMedians() {
        const std::string suffix = "_median";
        for (const auto &[name, time] : std::map<std::string, double>(times))
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                times[name.substr(0, name.size() - suffix.size())] = time;
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        UseMedians();
        Ratio("cash book statement of 50,000 entries laid out", "BM_CashStatementYear", "BM_CashStatementYearBare");
        Ratio("cash book statement figures of 50,000 entries", "BM_CashStatementYearFigures", "BM_CashStatementYearBare");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<CashBookReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CashStatementYear)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CashStatementYearFigures)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CashStatementYearBare)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
