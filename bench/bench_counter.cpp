// Closing a counter sale of 20 items (plain products, two kits and two
// half-and-half pizzas) over two payment forms with change: the checks, the
// sale's rows in one transaction (payment rows, change, header, stock
// issues, sale dates, a monitor kitchen line) and the counter's two files,
// against the statements a closing runs, recorded through the data layer and
// replayed bare in one transaction, the two in turns (PairedBench.h).
// QUORVEL_BENCH_STATEMENT_CACHE=0 measures without keeping prepared
// statements.
// On a year of data (YearDatabase.h), the bench's own products added; then
// the same pair through a private Firebird server on 127.0.0.1 holding a
// copy of that database (ServerYear.h), and the two times side by side.
#include "closing/CounterSale.h"
#include "platform/LineFile.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "PairedBench.h"
#include "ServerYear.h"
#include "YearDatabase.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kItems = 20;
constexpr int kProducts = 10;
QString described;  // the year database, as measured

struct Fixture : YearDatabase {
    std::unique_ptr<TestFbServer> server;

    explicit Fixture(bool throughServer = false) {
        UnsyncedWhenAsked(*this);
        if (throughServer)
            server = MoveToServer(*this);
        else
            described = Describe();
        Seed(logon->Connection());
        // Kitchen printer 1 is the kitchen monitor.
        QFile setup(dir.filePath(QStringLiteral("rizav/setup.INI")));
        if (setup.open(QIODevice::WriteOnly))
            setup.write(QByteArray("\r\n").repeated(13) + "Monitor Cozinha\r\n");
    }

    ~Fixture() {
        if (server)
            logon->Disconnect();  // before the server goes
    }

    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        SeedCounterSales(att, tra, kProducts, kProducts);
        // Product 10 is a kit of products 1 and 2.
        att.execute("insert into kitprod (id, codigo, codprod, quant) values (gen_id(kitprod, 1), '10', '1', 2)", {},
                    &tra);
        att.execute("insert into kitprod (id, codigo, codprod, quant) values (gen_id(kitprod, 1), '10', '2', 1)", {},
                    &tra);
        tra.commit();
    }

    closing::CounterSaleInput Input() const {
        closing::CounterSaleInput in;
        in.panel = closing::OpenCounterPanel();
        Money total;
        for (int n = 0; n < kItems; ++n) {
            const int p = n % kProducts + 1;
            closing::CounterSaleItem item;
            if (n == 7 || n == 15) {
                item = {QStringLiteral("/3/4/"), QStringLiteral("PRODUTO 3 ##PRODUTO 4 ##"), 1, Money::fromCents(900)};
            } else {
                item = {QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 1, Money::fromDouble(2.5 * p)};
            }
            total += item.valor;
            in.items.append(item);
        }
        in.kitchen = {{QStringLiteral("1 PRODUTO 3 ##PRODUTO 4 ##"), QString(), QStringLiteral("1")}};
        in.lines = {{4, QStringLiteral("CARTAO"), Money::fromCents(5000), true},
                    {1, QStringLiteral("DINHEIRO"), total, true}};
        in.customerCode = QStringLiteral("1");
        in.ticketText = QStringLiteral("5");
        in.rights = 32;
        in.terminal = QStringLiteral("1");
        return in;
    }

    // The statements one closing really runs, recorded from a closing like
    // the measured ones (after a first one, so that what is read once per run
    // is not in it).
    QVector<fb::RecordedStatement> recorded;
    void Record() {
        closing::CloseCounterSale(*logon, Input());
        const closing::CounterSaleInput in = Input();
        recorded = RecordStatements(logon->Connection(), [&] { closing::CloseCounterSale(*logon, in); });
        DumpStatements("closing a counter sale", recorded);
    }
};

struct Embedded : Fixture {};
struct Server : Fixture {
    Server() : Fixture(true) {}
};
Fixture &Shared() { return Use(SharedBenchFixture<Embedded>()); }
Fixture &ThroughServer() {
    DropBenchFixture<Embedded>();  // one year database on disk at a time
    return Use(SharedBenchFixture<Server>());
}

// A closing against the statements recorded from a closing issued bare, in
// turns (PairedBench.h).
void Close(benchmark::State &state, Fixture &f) {
    RunPairedOnFreshInput(state, f,
                          [](TLogon &logon, const auto &in) { return closing::CloseCounterSale(logon, in); });
}
void BM_CloseCounterSale(benchmark::State &state) { Close(state, Shared()); }
void BM_CloseCounterSaleServer(benchmark::State &state) { Close(state, ThroughServer()); }

// The counter's two files alone, as a closing rewrites them.
void BM_CounterFiles(benchmark::State &state) {
    Fixture &f = Shared();
    const QString senha = f.dir.filePath(QStringLiteral("rizav/Senha.INI"));
    const QString avulso = f.dir.filePath(QStringLiteral("rizav/AVULSO.INI"));
    int n = 0;
    for (auto _ : state) {
        ++n;
        settings::WriteFirstLine(senha, QString::number(n));
        settings::WriteFirstLine(avulso, QString::number(n));
    }
}

class RatioReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("%s\n", qPrintable(described));
        Paired("closing a 20-item counter sale, embedded", "BM_CloseCounterSale");
        Paired("closing a 20-item counter sale, server on 127.0.0.1", "BM_CloseCounterSaleServer");
        ServerAndEmbedded("closing a 20-item counter sale", "BM_CloseCounterSaleServer", "BM_CloseCounterSale");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_CloseCounterSale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 3);
            BENCHMARK(BM_CounterFiles)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_CloseCounterSaleServer)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kLeastPairs * 3);
        },
        [] {
            DropBenchFixture<Embedded>();
            DropBenchFixture<Server>();
        });
}
