// Cancelling a closed sale of 30 lines (a kit and a pizza of two flavours
// among them, two payment lines, a service charge and a discount) on the
// year-sized database, against the statements it ran replayed bare in one
// transaction; and the cash listings of a year of cash periods laid out,
// against reading their rows alone; each pair in turns (PairedBench.h).
#include "closing/SaleWriter.h"
#include "finance/SaleCancellation.h"
#include "reports/UnitComissao.h"
#include "reports/UnitListAber.h"
#include "shell/UnitLogon.h"
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "YearDatabase.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture : YearDatabase {
    QVector<fb::RecordedStatement> cancel;
    int recordedNumber = 0;
    int number = 0;

    Fixture() {
        fb::Attachment &att = logon->Connection();
        att.execute("insert into produtos (id, codigo, nome, valor, composicao) values (gen_id(produtos, 1), "
                    "'BKIT', 'COMBO', 20, 'S')");
        att.execute("insert into kitprod (id, codigo, codprod, quant) values (gen_id(kitprod, 1), 'BKIT', ?, 2)",
                    {Code(1)});
        att.execute("insert into kitprod (id, codigo, codprod, quant) values (gen_id(kitprod, 1), 'BKIT', ?, 1)",
                    {Code(2)});
        std::printf("%s\n", qPrintable(Describe()));
    }

    void WriteSale() {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        closing::SaleWriter w(att, tra);
        w.stamp.number = w.DrawSaleNumber();
        w.stamp.date = lastDay();
        w.stamp.cash = lastCash();
        w.PaymentRow("01", 1, "CLIENTE", w.stamp.date, w.stamp.date, 1, Money::fromCents(50000));
        w.PaymentRow("02", 1, "CLIENTE", w.stamp.date, w.stamp.date, 1, Money::fromCents(30000));
        closing::SaleHeader h;
        h.valor = Money::fromCents(80000);
        h.nomecomanda = QStringLiteral("MESA 30");
        w.Header(h);
        w.Extra(1, Money::fromCents(1000), 1);
        w.Extra(6, Money::fromCents(500));
        const closing::IssueTexts texts;
        w.Issue({"*BKIT", "COMBO", 1, Money::fromCents(2000), 1}, texts);
        w.Issue({"/" + Code(3) + "/" + Code(4) + "/", "PIZZA", 1, Money::fromCents(5000), 1}, texts);
        for (int i = 0; i < 28; ++i)
            w.Issue({Code(10 + i), "ITEM", 1, Money::fromCents(1000), 1}, texts);
        tra.commit();
        number = w.stamp.number;
    }
    finance::SaleCancelRequest Request() const {
        finance::SaleCancelRequest r;
        r.saleText = QString::number(number);
        r.operatorName = QStringLiteral("BENCH");
        return r;
    }
    void Record() {
        WriteSale();
        recordedNumber = number;
        cancel = RecordStatements(logon->Connection(), [this] { finance::CancelSale(logon->Connection(), Request()); });
        DumpStatements("cancelling a sale", cancel);
    }
};

Fixture &F() {
    Fixture &f = SharedBenchFixture<Fixture>();
    if (f.cancel.isEmpty())
        f.Record();
    return f;
}

// A cancellation against its statements replayed bare, each on a sale
// written for it outside the times, in turns (PairedBench.h).
void BM_CancelSale(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [&] { f.WriteSale(); },
        [&] { benchmark::DoNotOptimize(finance::CancelSale(att, f.Request())); },
        [&] {
            ReplayBare(att, f.cancel, [&f](const QVariant &v) -> QVariant {
                return IdValue(v) == f.recordedNumber ? QVariant(f.number) : v;
            });
        });
}

// A year of cash periods: the withdrawals listing and the service charge,
// laid out, against their rows read alone, in turns.
void BM_YearListings(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    const QString to = QString::number(f.lastCash());
    RunPaired(
        state, att, [] {},
        [&] {
            TicketBuffer a, b, c;
            reports::ComposeOpenings(a, reports::OpeningLines(att, "1", to));
            reports::ComposeDrawerMoves(b, reports::DrawerMoveLines(att, "1", to));
            reports::ComposeServiceCharge(c, reports::ServiceChargeLines(att, "1", to, 0), "00000  Todos");
            benchmark::DoNotOptimize(c.lines().size());
        },
        [&] {
            benchmark::DoNotOptimize(reports::OpeningLines(att, "1", to).size());
            benchmark::DoNotOptimize(reports::DrawerMoveLines(att, "1", to).size());
            benchmark::DoNotOptimize(reports::ServiceChargeLines(att, "1", to, 0).size());
        });
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("cancelling a 30-line sale", "BM_CancelSale");
        Paired("cash listings of a year laid out, against their rows read alone", "BM_YearListings");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CancelSale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 4);
            BENCHMARK(BM_YearListings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
        },
        [] { DropBenchFixture<Fixture>(); });
}
