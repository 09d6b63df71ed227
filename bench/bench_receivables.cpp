// One customer's current account among 600,000 RECARQ rows (5,000 of them
// the customer's: open sale lines, debit entries and payments), listed with
// its running balance, against its statement run bare; and the debt listing
// of every customer against its statement bare; each pair in turns
// (PairedBench.h).
#include "finance/CustomerAccount.h"
#include "finance/ReceivablesReports.h"
#include "shell/UnitLogon.h"

#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>

namespace {

// Seeds a shared database once, then times one customer's account lines and the debt listing, each
// against a bare read of the same rows. F() builds the fixture lazily and main's cleanup callback
// drops it. Both benchmarks reuse its connection, and the account benchmark also reuses the
// customer record loaded at the end of the constructor.
constexpr int kCustomer = 4242;

struct Fixture : SeededBenchDatabase {
    finance::AccountCustomer customer;
    Fixture() {
        // The schema upgrade runs before any row is written, so the inserts below meet the
        // upgraded tables.
        Upgrade();
        fb::Attachment &att = logon->Connection();
        att.execute(QStringLiteral("insert into CLIENTES (CODIGO, NOME) values (?, 'CLIENTE DE CONTA')"), {kCustomer});
        // 595,000 rows of 2,000 other customers (mostly settled sale lines),
        // then the customer's 5,000.
        fb::Transaction tra(att);
        // Every fifth row (i mod 5 = 0) keeps BAIXA null, so 119,000 of these stay open. CODIGO
        // cycles over 1 to 2000, so customer 4242 never appears among them.
        att.execute(QStringLiteral(
                        "execute block as declare i integer = 0; declare d date; begin "
                        "while (i < 595000) do begin d = dateadd(mod(i, 365) day to date '2026-01-01'); "
                        "insert into RECARQ (ID, DUPLICATA, CODIGO, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, NFISCAL) "
                        "values (gen_id(RECARQ, 1), '01-' || :i, mod(:i, 2000) + 1, 'OUTRO', :d, :d, "
                        "iif(mod(:i, 5) = 0, null, :d), 12.5, :i); i = i + 1; end end"),
                    {}, &tra);
        // For i mod 3 = 0 it writes a settled payment of 20 with CAIXABAIXA 1: 1,667 rows over i =
        // 0..4998. Every other i writes an open sale line of 31.75, due 30 days after issue: 3,333
        // rows.
        att.execute(QStringLiteral(
                        "execute block (c integer = ?) as declare i integer = 0; declare d date; begin "
                        "while (i < 5000) do begin d = dateadd(mod(i, 365) day to date '2026-01-01'); "
                        "if (mod(i, 3) = 0) then insert into RECARQ (ID, CODIGO, NOME, EMISSAO, BAIXA, VALOR, "
                        "CAIXABAIXA, VALOR3) values (gen_id(RECARQ, 1), :c, 'CLIENTE DE CONTA', :d, :d, 20, 1, 20); "
                        "else insert into RECARQ (ID, DUPLICATA, CODIGO, NOME, EMISSAO, VENCIMENTO, VALOR, NFISCAL) "
                        "values (gen_id(RECARQ, 1), '03-' || :i, :c, 'CLIENTE DE CONTA', :d, dateadd(30 day to :d), "
                        "31.75, 700000 + :i); i = i + 1; end end"),
                    {kCustomer}, &tra);
        // Both blocks commit together, so the customer is looked up only once all 600,000 rows are
        // visible.
        tra.commit();
        // The customer is read once here, so every pair passes the same record to AccountLines.
        customer = *finance::FindAccountCustomer(att, kCustomer);
    }
};

Fixture &F() { return SharedBenchFixture<Fixture>(); }

// The account against its statement bare, and the debt listing laid out
// against its lines read alone, each in turns (PairedBench.h).
void BM_AccountLines(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    std::size_t lines = 0;
    // The first lambda is the per-pair setup, empty here. The second is the timed listing, and the
    // third the bare select of the customer's rows in ID order.
    RunPaired(
        state, att, [] {}, [&] { lines = std::size_t(finance::AccountLines(att, f.customer).size()); },
        [&] {
            // The bare read opens and commits its own transaction, so each turn pays for one
            // transaction as well as the query.
            fb::Transaction tra(att, true);
            benchmark::DoNotOptimize(att.execute(
                QStringLiteral("select ID, DUPLICATA, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, NFISCAL from RECARQ "
                               "where CODIGO = ? order by ID"),
                {kCustomer}, &tra));
            tra.commit();
        });
    // Reports the last listing's line count, or 0 if the listing never ran.
    state.counters["lines"] = double(lines);
}
void BM_DebtListing(benchmark::State &state) {
    Fixture &f = F();
    fb::Attachment &att = f.logon->Connection();
    RunPaired(
        state, att, [] {},
        [&] {
            const auto lines = finance::DebtLines(att);
            // Only the page count is kept from the optimizer, which forces the whole layout to be
            // built from lines already read.
            benchmark::DoNotOptimize(finance::DebtListingPages(QStringLiteral("EMPRESA")).layout(lines).pageCount());
        },
        [&] { benchmark::DoNotOptimize(finance::DebtLines(att)); });
}

class Reporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The second argument must match the registered benchmark name, since Paired looks the
        // timings up by it.
        Paired("one customer's account (5,000 entries among 600,000 rows)", "BM_AccountLines");
        Paired("debt listing laid out, against its lines read alone", "BM_DebtListing");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            // Twice the least number of pairs for the account listing.
            BENCHMARK(BM_AccountLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);
            BENCHMARK(BM_DebtListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
        },
        [] { DropBenchFixture<Fixture>(); });
}
