// The customer list export of 100,000 customers: the file written as the
// rows are fetched, its time and how much the process's memory grew while
// it ran (peak resident size over the size before), against its statements
// replayed bare, in turns (PairedBench.h); and, measured apart, the same
// list read whole into memory and composed in one text.
#include "reports/UnitExpExcel.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

constexpr int kCustomers = 100000;

struct Fixture : SeededBenchDatabase {
    Fixture() {
        Upgrade();
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        // Generated inside the engine: fixed text, no outside values.
        att.execute(QStringLiteral(
                        "execute block as declare i integer = 1; begin "
                        "while (i <= %1) do begin "
                        "insert into clientes (id, codigo, nome, cidade, estado, cep, fone, fax, vededor, nasc, rg, "
                        "cpf) values (:i + 1, :i + 1, 'CLIENTE NUMERO ' || :i || ' DA SILVA', 'SAO PAULO', 'SP', "
                        "'01001-000', '(11) 5555-' || lpad(mod(:i, 10000), 4, '0'), '', mod(:i, 30) + 1, "
                        "iif(mod(:i, 7) = 0, null, dateadd(mod(:i, 20000) day to date '1950-01-01')), "
                        "'12.345.' || lpad(mod(:i, 1000), 3, '0') || '-9', "
                        "'123.456.' || lpad(mod(:i, 1000), 3, '0') || '-09'); "
                        "i = i + 1; end end")
                        .arg(kCustomers),
                    {}, &tra);
        tra.commit();
    }
    QString FilePath() const { return dir.path() + QStringLiteral("/export/listClientes.csv"); }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

// Resident size of the process in kB ("VmRSS") or its peak ("VmHWM").
long StatusKb(const char *field) {
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof(line), f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

// Starts the peak resident size again from the present size.
void ResetPeak() {
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Runs `work` once per iteration and reports the largest growth of the
// peak resident size over the size before it, in MB.
template <class Work> void MeasureGrowth(benchmark::State &state, Work &&work) {
    double growthMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);  // memory freed before is given back: what follows is counted from here
        ResetPeak();
        const long before = StatusKb("VmRSS");
        state.ResumeTiming();
        work();
        state.PauseTiming();
        const long peak = StatusKb("VmHWM");
        if (before > 0 && peak > 0)
            growthMb = std::max(growthMb, double(peak - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = growthMb;
}

// The export against its statements replayed bare, in turns; the growth is
// the routine's: the freed heap given back and the peak started again before
// each run, outside the times.
void BM_ExportCustomers(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    const QString path = f.FilePath();
    const auto statements =
        RecordStatements(att, [&] { reports::ExportListFile(att, reports::ExportList::Customers, path); });
    DumpStatements("customer export", statements);
    long before = 0;
    double growthMb = 0;
    RunPaired(
        state, att,
        [&] {
            malloc_trim(0);
            ResetPeak();
            before = StatusKb("VmRSS");
        },
        [&] {
            const reports::ExportOutcome out = reports::ExportListFile(att, reports::ExportList::Customers, path);
            if (!out.written)
                state.SkipWithError(qPrintable(out.error));
            const long peak = StatusKb("VmHWM");
            if (before > 0 && peak > 0)
                growthMb = std::max(growthMb, double(peak - before) / 1024.0);
        },
        [&] { ReplayBare(att, statements); });
    state.counters["peak_growth_MB"] = growthMb;
    state.counters["rows"] = kCustomers;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The same file as the list read whole and composed in one text first.
void BM_ExportCustomersHeldWhole(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    const QString path = f.FilePath() + QStringLiteral(".whole");
    MeasureGrowth(state, [&] {
        const fb::Result rows = fb::Read(att, QStringLiteral("select codigo,nome,cidade,estado,cep,fone,fax,vededor,"
                                                             "nasc,rg,cpf from clientes order by codigo"));
        const QString text = reports::ComposeCsv(rows);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toLatin1());
    });
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("customer export of 100,000 customers", "BM_ExportCustomers");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_ExportCustomers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_ExportCustomersHeldWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
        },
        [] { DropBenchFixture<Fixture>(); });
}
