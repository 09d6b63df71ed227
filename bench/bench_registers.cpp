// The deletion checks of the registers over a year of sales: whether a
// payment form is named by a payment line (RECARQ.DUPLICATA starting with its
// two digits) and whether a cost centre is named by a shop expense
// (DESPLOJA.CCUSTO), each over 200,000 rows, for a form and a cost centre
// that nothing names (the check reads until it is sure: the worst case).
//
// Measured first without an index on those columns, as an older database
// has them (a new database has both indexes: the fixture drops them), then
// after the schema upgrade has made them again; the figures of both are
// printed after the table.
#include "catalog/RegisterStores.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRows = 200000;
constexpr int kUnusedForm = 50;      // a payment form no line names
constexpr int kUnusedCentre = 77;    // a cost centre no expense names

struct Fixture : SeededBenchDatabase {
    Fixture() {
        Seed(logon->Connection());
        // The two columns without their index, as an older database has them.
        for (const char *index : {"IX_RECARQ_DUPLICATA", "IX_DESPLOJA_CCUSTO"})
            logon->Connection().execute(QStringLiteral("drop index %1").arg(QLatin1String(index)));
    }

    // A year of payment lines over forms 01 to 09 and of expenses over cost
    // centres 1 to 5, written in one transaction by the engine itself.
    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("insert into FORMAPAGA (ID, CD, NOME, BX, DAV) "
                                   "values (GEN_ID(FORMAPAGA, 1), ?, 'SEM USO', 'S', 'N')"),
                    {kUnusedForm}, &tra);
        att.execute(QStringLiteral("insert into CENTROCUSTO (ID, CODIGO, NOME) values (GEN_ID(CENTROCUSTO, 1), ?, "
                                   "'SEM USO')"),
                    {kUnusedCentre}, &tra);
        att.execute(QStringLiteral(
                        "execute block (n integer = ?) as declare i integer = 0; begin "
                        "while (i < n) do begin "
                        "insert into RECARQ (ID, DUPLICATA, VALOR, CAIXA, EMISSAO) values (gen_id(RECARQ, 1), "
                        "lpad(mod(:i, 9) + 1, 2, '0') || '-' || :i, 10, :i / 600 + 1, dateadd(-mod(:i, 365) day "
                        "to current_date)); "
                        "insert into DESPLOJA (ID, DATA, HISTORICO, VALOR, CAIXA, CCUSTO) values (gen_id(DESPESAS, 1), "
                        "dateadd(-mod(:i, 365) day to current_date), 'DESPESA', 5, :i / 600 + 1, mod(:i, 5) + 1); "
                        "i = i + 1; end end"),
                    {kRows}, &tra);
        tra.commit();
    }
};

Fixture &Shared() { return SharedBenchFixture<Fixture>(); }

void PaymentFormCheck(benchmark::State &state) {
    catalog::PaymentFormStore store(Shared().logon->Connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.CheckDelete(kUnusedForm));
}
void CostCentreCheck(benchmark::State &state) {
    catalog::CostCentreStore store(Shared().logon->Connection());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.CheckDelete(kUnusedCentre));
}

void BM_PaymentFormCheckNoIndex(benchmark::State &state) { PaymentFormCheck(state); }
void BM_CostCentreCheckNoIndex(benchmark::State &state) { CostCentreCheck(state); }
void BM_PaymentFormCheckIndexed(benchmark::State &state) {
    Shared().Upgrade();
    PaymentFormCheck(state);
}
void BM_CostCentreCheckIndexed(benchmark::State &state) {
    Shared().Upgrade();
    CostCentreCheck(state);
}

class IndexReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        BeforeAfter("payment form deletion check over 200000 payment lines (before and after the index)",
                    "BM_PaymentFormCheckNoIndex", "BM_PaymentFormCheckIndexed");
        BeforeAfter("cost centre deletion check over 200000 expenses (before and after the index)",
                    "BM_CostCentreCheckNoIndex", "BM_CostCentreCheckIndexed");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<IndexReporter>(
        argc, argv,
        [] {
            // In this order: the upgrade runs before the indexed pair.
            BENCHMARK(BM_PaymentFormCheckNoIndex)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CostCentreCheckNoIndex)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_PaymentFormCheckIndexed)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CostCentreCheckIndexed)->Unit(benchmark::kMillisecond);
        },
        [] {
            DropBenchFixture<Fixture>();
        });
}
