// The cash book statement of a year: 50,000 entries of one account read,
// balanced and laid out as the A4 statement, against the same rows read
// bare, in turns (PairedBench.h).
#include "finance/CashBookReports.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

namespace {

// All are written to one account, so its statement covers 50,000 rows.
constexpr int kEntries = 50000;
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

// Made once per process through SharedBenchFixture on the seeded database: one new cash account
// and all its entries, written in one transaction.
struct Fixture : SeededBenchDatabase {
    int conta = 0;
    Fixture() {
        fb::Attachment &att = logon->Connection();
        conta = finance::CreateCashAccount(att, QStringLiteral("BANCO")).conta;
        fb::Transaction tra(att);
        for (int i = 0; i < kEntries; ++i) {
            // Every third entry is a debit of 12.34 and the rest credits of 56.78, 16,667 and
            // 33,333 of them; dates cycle over day offsets 0 to 364 from kFrom, so every entry
            // falls inside the reported year.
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

// The statement's rows read bare.
void ReadBare(Fixture &f) {
    // The same account up to kTo, in the statement's order of date then id, with no balancing or
    // layout.
    benchmark::DoNotOptimize(
        fb::Read(f.logon->Connection(),
                 QStringLiteral("select id, data, historico, debito, credito, desp, conta from caixa where conta = ? "
                                "and data <= ? order by data, id"),
                 {f.conta, kTo}));
}

// The statement laid out, against its rows read bare, in turns.
void BM_CashStatementYear(benchmark::State &state) {
    Fixture &f = Shared();
    // Stays true only while every turn yields a row for each entry and at least one page; it is
    // checked once after all turns.
    bool whole = true;
    RunPaired(
        state, f.logon->Connection(), [] {},
        [&] {
            const finance::CashStatement st = finance::BuildCashStatement(f.logon->Connection(), f.conta, kFrom, kTo);
            const auto rows = finance::CashStatementRows(st);
            const auto form = finance::CashStatementPages(report::Company{}, QStringLiteral("00001 - BANCO"), kFrom,
                                                          kTo, st.saldoFinal);
            const report::Layout l = form.layout(rows);
            whole = whole && int(rows.size()) == kEntries && l.pageCount() > 0;
        },
        [&] { ReadBare(f); });
    if (!whole)
        state.SkipWithError("every entry expected");
}
// The statement's figures alone, without the layout, against the same.
void BM_CashStatementYearFigures(benchmark::State &state) {
    Fixture &f = Shared();
    RunPaired(
        state, f.logon->Connection(), [] {},
        [&] { benchmark::DoNotOptimize(finance::BuildCashStatement(f.logon->Connection(), f.conta, kFrom, kTo)); },
        [&] { ReadBare(f); });
}

class CashBookReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("cash book statement of 50,000 entries laid out", "BM_CashStatementYear");
        Paired("cash book statement figures of 50,000 entries", "BM_CashStatementYearFigures");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<CashBookReporter>(
        argc, argv,
        [] {
            // Manual time, the time RunPaired measures, over kLeastPairs iterations.
            BENCHMARK(BM_CashStatementYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_CashStatementYearFigures)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kLeastPairs);
        },
        [] { DropBenchFixture<Fixture>(); });
}
