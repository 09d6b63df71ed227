// Paying a tab of 30 lines served by two waiters, over two payment forms
// with change, service and cover (the whole sale written in one transaction:
// the claim of the tab, payment lines, header, service shares, stock issues,
// sale dates and the removal of the tab), against the statements a payment
// runs, recorded through the data layer and replayed bare in one
// transaction, the two in turns (PairedBench.h).
// QUORVEL_BENCH_STATEMENT_CACHE=0 measures without keeping prepared
// statements; QUORVEL_BENCH_ASYNC_WRITES=1 takes the disk's syncs out of the
// figures.
//
// Embedded, then the same pair through a private Firebird server on
// 127.0.0.1; with QUORVEL_BENCH_SERVER_DB set to a database name on a running
// Firebird server ("127.0.0.1/3050:/path/bench.fdb"; the file is created when
// missing, password of banco.INI or the default), through that server instead.
#include "closing/TabPayment.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "BenchServer.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString kTab = QStringLiteral("000042");
constexpr int kLines = 30;
constexpr int kProducts = 10;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    std::unique_ptr<TestFbServer> server;
    int tabId = 0;
    QVector<int> lineIds;

    // Embedded; through a private server when `throughServer`, or through
    // the server holding `serverDb` when one is named.
    explicit Fixture(bool throughServer = false, const QString &serverDb = QString()) {
        OpenBenchDatabase(dir, logon);
        UnsyncedWhenAsked(*logon);
        if (throughServer && serverDb.isEmpty()) {
            server = MoveBenchDatabaseToServer(*logon);
        } else if (throughServer) {
            logon->Disconnect();
            if (!logon->ConnectTo(serverDb)) {
                std::fprintf(stderr, "cannot reach %s: %s\n", qPrintable(serverDb),
                             qPrintable(logon->LastConnectError()));
                std::exit(1);
            }
            ApplyBenchCacheSetting(logon->Connection());
        }
        Seed(logon->Connection());
    }
    ~Fixture() {
        logon->Disconnect();  // before the server goes
        SetLogon(nullptr);
    }

    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
        // Tab and line ids far from every other number the payment binds, so
        // a replay can tell them apart.
        att.execute("select gen_id(cabmesa, 1000000), gen_id(mesa, 2000000) from rdb$database", {}, &tra);
        att.execute("delete from contcaixa", {}, &tra);
        att.execute("insert into contcaixa (caixa, numedador) values (3, 3)", {}, &tra);
        for (int w = 1; w <= 2; ++w)
            att.execute("update or insert into vendedor (codigo, nome) values (?, ?) matching (codigo)",
                        {w, QStringLiteral("GARCOM %1").arg(w)}, &tra);
        for (int p = 1; p <= kProducts; ++p)
            att.execute("insert into produtos (id, codigo, nome, valor, custo, juntar) "
                        "values (gen_id(produtos, 1), ?, ?, ?, 1, 'N')",
                        {QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p}, &tra);
        tra.commit();
    }

    // A fresh tab of 30 lines, two waiters.
    void OpenTab() {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        tabId = att.execute("insert into cabmesa (id, mesa, vendedor, cliente, status, hora, data) "
                            "values (gen_id(cabmesa, 1), ?, 1, 1, 1, current_time, current_date) returning id",
                            {kTab}, &tra)
                    .rows[0][0]
                    .toInt();
        lineIds.clear();
        for (int n = 0; n < kLines; ++n) {
            const int p = n % kProducts + 1;
            lineIds << att.execute("insert into mesa (id, mesa, codigo, nomep, quant, valor, vend, cozinha) "
                                   "values (gen_id(mesa, 1), ?, ?, ?, 1, ?, ?, '0') returning id",
                                   {kTab, QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p,
                                    n % 2 + 1},
                                   &tra)
                           .rows[0][0]
                           .toInt();
        }
        tra.commit();
    }

    closing::TabPaymentInput Input() const {
        closing::TabPaymentInput in;
        in.tabKey = kTab;
        in.tabId = tabId;
        Money items;
        for (int n = 0; n < kLines; ++n) {
            const Money price = Money::fromDouble(2.5 * (n % kProducts + 1));
            in.shownItems.append({lineIds[n], 1.0, price});
            items += price;
        }
        in.subtotal = items;
        in.service = items.percent(10);
        in.cover = Money::fromCents(1000);
        in.totalToPay = in.subtotal + in.service + in.cover;
        in.customerCode = QStringLiteral("1");
        in.people = QStringLiteral("2");
        in.dueDate = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
        in.cashDate = in.dueDate;
        in.terminal = QStringLiteral("1");
        in.ticketFlag = QStringLiteral("S");
        in.lines = {{4, QStringLiteral("CARTAO"), Money::fromCents(10000), true},
                    {1, QStringLiteral("DINHEIRO"), in.totalToPay, true}};
        return in;
    }

    // The statements one payment really runs, recorded from a payment of a
    // tab like the measured ones (after a first payment, so that what is read
    // once per run is not in it), with the ids of that tab.
    QVector<fb::RecordedStatement> recorded;
    int recordedTabId = 0;
    QVector<int> recordedLineIds;
    void Record() {
        OpenTab();
        closing::PayTab(*logon, Input());
        OpenTab();
        const closing::TabPaymentInput in = Input();
        recorded = RecordStatements(logon->Connection(), [&] { closing::PayTab(*logon, in); });
        DumpStatements("paying a tab", recorded);
        recordedTabId = tabId;
        recordedLineIds = lineIds;
    }

    // Those statements issued bare, on this iteration's tab.
    void Bare() {
        if (recorded.isEmpty())
            Record();
        ReplayBare(logon->Connection(), recorded, [this](const QVariant &v) -> QVariant {
            const qint64 id = IdValue(v);
            if (id >= 0) {
                if (id == recordedTabId)
                    return tabId;
                const int line = recordedLineIds.indexOf(int(id));
                return line >= 0 ? QVariant(lineIds[line]) : v;
            }
            if (v.metaType().id() == QMetaType::QString) {
                bool ok = false;
                const int n = v.toString().toInt(&ok);
                const int line = ok ? recordedLineIds.indexOf(n) : -1;
                if (line >= 0)
                    return QString::number(lineIds[line]);
            }
            return v;
        });
    }
};

std::unique_ptr<Fixture> g_embedded, g_server;
Fixture &Embedded() {
    if (!g_embedded)
        g_embedded = std::make_unique<Fixture>();
    return *g_embedded;
}
Fixture &Server() {
    if (!g_server)
        g_server = std::make_unique<Fixture>(true, qEnvironmentVariable("QUORVEL_BENCH_SERVER_DB"));
    return *g_server;
}

// A payment against the statements recorded from a payment issued bare on
// the same kind of tab, in turns (PairedBench.h).
void Pay(benchmark::State &state, Fixture &f) {
    SetLogon(f.logon.get());
    if (f.recorded.isEmpty())
        f.Record();
    closing::TabPaymentInput in;
    RunPaired(
        state, f.logon->Connection(),
        [&] {
            f.OpenTab();
            in = f.Input();
        },
        [&] { benchmark::DoNotOptimize(closing::PayTab(*f.logon, in)); }, [&] { f.Bare(); });
    state.counters["statements"] = double(f.recorded.size());
}

void BM_PayTab(benchmark::State &state) { Pay(state, Embedded()); }
void BM_PayTabServer(benchmark::State &state) { Pay(state, Server()); }

class RatioReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("paying a 30-line tab, embedded", "BM_PayTab");
        Paired("paying a 30-line tab, server on 127.0.0.1", "BM_PayTabServer");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<RatioReporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_PayTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
            BENCHMARK(BM_PayTabServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs);
        },
        [] {
            g_server.reset();
            g_embedded.reset();
        });
}
