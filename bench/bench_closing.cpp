// The cash closing reports on the year-sized database (YearDatabase.h: 365
// cash periods, 150,000 sales, 600,000 stock ledger rows, 181,000 payment
// lines).
//   - the closing report of one cash period, gathered and composed, against
//     the same statements run bare, in turns (PairedBench.h), as the other
//     pairs; and its sale-line statement as written
//     here (cash period index alone) against the condition "NFISCAL > 0",
//     which lets the engine combine the sale-number index with it;
//   - the closing by payment type of one cash period, against its statements
//     bare;
//   - the takings by period over the whole year, against its statements bare.
// QUORVEL_BENCH_PLANS=1 prints the plan of every statement.
#include "reports/CashClosing.h"
#include "reports/PaymentReports.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "YearDatabase.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

namespace {

// Cash period 200 of the year's 365: a day well inside the year, not the open last one.
constexpr int kCash = 200;  // the cash period reported

// Builds or copies the year database with its default figures; the recorded statement lists stay
// empty until F fills them on first use.
struct Fixture : YearDatabase {
    QVector<fb::RecordedStatement> closing, byType, takings;
    int terminal = 1;

    Fixture() {
        fb::Attachment &att = logon->Connection();
        // The terminal of one sale of the reported cash period; with no such row, or a null
        // terminal, it stays 1.
        const fb::Result t = att.execute("select first 1 TERMINAL from FATURA where CAIXA = ?", {kCash});
        if (!t.rows.isEmpty() && !t.rows.first().value(0).isNull())
            terminal = t.rows.first().value(0).toInt();
        std::printf("%s\n", qPrintable(Describe()));
    }

    cashclosing::ClosingRequest Request() const { return {kCash, terminal, QString::number(terminal), true}; }
    // The largest kind: complete, with codes and unit prices, and the
    // cancellations.
    QStringList Closing(cashclosing::ClosingKind kind = cashclosing::ClosingKind::Complete) {
        // Gathers the cash period's figures and composes them into a ticket buffer; the second
        // option is set only for the complete kind, and the lines are returned so callers can
        // count them.
        const cashclosing::ClosingFigures f = cashclosing::GatherClosing(logon->Connection(), Request());
        TicketBuffer t;
        cashclosing::ComposeClosing(t, f, {kind, kind == cashclosing::ClosingKind::Complete, true}, QString());
        return t.lines();
    }
    std::vector<payreports::SaleOfForm> ByType() { return payreports::SalesOfForm(logon->Connection(), kCash, "01"); }
    // Takings over every cash period of the database, 1 to figures().days, composed into ticket
    // lines.
    QStringList Takings() {
        TicketBuffer t;
        payreports::ComposeTakings(t, "1", QString::number(figures().days),
                                   payreports::GatherTakings(logon->Connection(), 1, figures().days, "00"));
        return t.lines();
    }
    // Runs each report once under RecordStatements and keeps the statements it issued, which the
    // bare side of each pair runs.
    void Record() {
        fb::Attachment &att = logon->Connection();
        closing = RecordStatements(att, [this] { Closing(); });
        byType = RecordStatements(att, [this] { ByType(); });
        takings = RecordStatements(att, [this] { Takings(); });
    }
};

// Records on first use only; an empty closing list marks a fixture not yet recorded.
Fixture &F() {
    Fixture &f = SharedBenchFixture<Fixture>();
    if (f.closing.isEmpty())
        f.Record();
    return f;
}

// The engine's plan of a statement.
QString PlanOf(fb::Attachment &att, const QString &sql) {
    using namespace Firebird;
    // ThrowStatusWrapper turns any engine error into an FbException, caught below as (no plan);
    // the detailed plan is collapsed onto one line.
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    fb::Transaction tra(att, true);
    QString plan;
    try {
        IStatement *st = att.raw()->prepare(&status, tra.raw(), 0, sql.toUtf8().constData(), 3,
                                            IStatement::PREPARE_PREFETCH_DETAILED_PLAN);
        plan = QString::fromUtf8(st->getPlan(&status, false)).simplified();
        st->free(&status);
    } catch (const FbException &) {
        plan = QStringLiteral("(no plan)");
    }
    status.dispose();
    return plan;
}

// Prints nothing unless the variable is exactly 1; seen is shared by all three reports, so each
// statement text is printed once, cut to 110 characters, with its plan.
void PrintPlans(Fixture &f) {
    if (qEnvironmentVariable("QUORVEL_BENCH_PLANS") != QLatin1String("1"))
        return;
    fb::Attachment &att = f.logon->Connection();
    QStringList seen;
    auto print = [&](const char *what, const QVector<fb::RecordedStatement> &statements) {
        std::printf("%s:\n", what);
        for (const fb::RecordedStatement &s : statements) {
            if (seen.contains(s.sql))
                continue;
            seen << s.sql;
            std::printf("  %s\n    %s\n", qPrintable(s.sql.simplified().left(110)), qPrintable(PlanOf(att, s.sql)));
        }
    };
    print("closing report", f.closing);
    print("closing by payment type", f.byType);
    print("takings by period", f.takings);
    // The plan of the sale-line statement with the bare NFISCAL condition, to set beside the one
    // written with + 0.
    std::printf("sale lines with NFISCAL > 0:\n    %s\n",
                qPrintable(PlanOf(att, QStringLiteral("select ID, CODIGO, HISTORICO, SAIDA, VALOR from ESTFIC "
                                                      "where CAIXA = ? and NFISCAL > 0 and TERMINAL = ? and VEND is null"))));
}

// Each report against the statements recorded from it (the summary and the
// figures alone against those of the complete report), in turns.
void BM_ClosingReport(benchmark::State &state) {
    Fixture &f = F();
    int lines = 0;
    // lines keeps the count from the last turn and is reported as a counter.
    RunPairedBare(state, f.logon->Connection(), f.closing, [&] { lines = int(f.Closing().size()); });
    state.counters["lines"] = lines;
}
void BM_ClosingSummary(benchmark::State &state) {
    Fixture &f = F();
    int lines = 0;
    RunPairedBare(state, f.logon->Connection(), f.closing,
                  [&] { lines = int(f.Closing(cashclosing::ClosingKind::Summary).size()); });
    state.counters["lines"] = lines;
}
void BM_ClosingGatherOnly(benchmark::State &state) {
    Fixture &f = F();
    RunPairedBare(state, f.logon->Connection(), f.closing,
                  [&] { benchmark::DoNotOptimize(cashclosing::GatherClosing(f.logon->Connection(), f.Request())); });
}
// Not paired: each iteration runs the statement with the condition spliced in, in its own
// transaction, timed by the library; rows keeps the last count.
void SaleLines(benchmark::State &state, const char *condition) {
    Fixture &f = F();
    const QString sql = QStringLiteral("select ID, CODIGO, HISTORICO, SAIDA, VALOR from ESTFIC where CAIXA = ? and %1 "
                                       "and TERMINAL = ? and VEND is null")
                            .arg(QString::fromLatin1(condition));
    std::size_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tra(f.logon->Connection(), true);
        rows = f.logon->Connection().execute(sql, {kCash, f.terminal}, &tra).rows.size();
        tra.commit();
    }
    state.counters["rows"] = double(rows);
}
// Adding zero makes the condition an expression, so the engine cannot use an index on NFISCAL for
// it.
void BM_SaleLinesCashIndexAlone(benchmark::State &state) { SaleLines(state, "NFISCAL + 0 > 0"); }
void BM_SaleLinesBothIndexes(benchmark::State &state) { SaleLines(state, "NFISCAL > 0"); }
void BM_ByPaymentType(benchmark::State &state) {
    Fixture &f = F();
    std::size_t sales = 0;
    RunPairedBare(state, f.logon->Connection(), f.byType, [&] { sales = f.ByType().size(); });
    state.counters["sales"] = double(sales);
}
void BM_TakingsYear(benchmark::State &state) {
    Fixture &f = F();
    int lines = 0;
    RunPairedBare(state, f.logon->Connection(), f.takings, [&] { lines = int(f.Takings().size()); });
    state.counters["lines"] = lines;
}

class Reporter : public PairedReporter {
public:
    // The console report comes first, then each pair's comparison, then the two sale-line
    // statements against each other, and last the plans when asked for.
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("closing report of one cash period (complete, codes, cancellations)", "BM_ClosingReport");
        Paired("closing report of one cash period (summary), against the complete report's statements",
               "BM_ClosingSummary");
        Paired("closing report figures gathered, against the complete report's statements", "BM_ClosingGatherOnly");
        BeforeAfter("sale lines of one cash period, through both indexes and through the cash period's alone",
                    "BM_SaleLinesBothIndexes", "BM_SaleLinesCashIndexAlone");
        Paired("closing by payment type", "BM_ByPaymentType");
        Paired("takings over a year", "BM_TakingsYear");
        PrintPlans(F());
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            // Paired benches report manual time over a fixed number of iterations; the two
            // sale-line benches keep the library's own timing and iteration count.
            BENCHMARK(BM_ClosingReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);
            BENCHMARK(BM_ClosingSummary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);
            BENCHMARK(BM_ClosingGatherOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);
            BENCHMARK(BM_SaleLinesCashIndexAlone)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_SaleLinesBothIndexes)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ByPaymentType)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 3);
            BENCHMARK(BM_TakingsYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
        },
        [] { DropBenchFixture<Fixture>(); });
}
