// Paying a tab of 30 lines served by two waiters, over two payment forms
// with change, service and cover (the whole sale written in one transaction:
// the claim of the tab, payment lines, header, service shares, stock issues,
// sale dates and the removal of the tab), against the same statements
// issued bare through the data layer in one transaction.
//
// Embedded by default. With QUORVEL_BENCH_SERVER_DB set to a database name on
// a Firebird server ("127.0.0.1/3050:/path/bench.fdb"; the file is created
// when missing, password of banco.INI or the default), the same pair is
// measured through that server as well.
#include "closing/TabPayment.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString kTab = QStringLiteral("000042");
constexpr int kLines = 30;
constexpr int kProducts = 10;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    int tabId = 0;
    QVector<int> lineIds;

    explicit Fixture(const QString &serverDb = QString()) {
        OpenBenchDatabase(dir, logon);
        if (!serverDb.isEmpty()) {
            logon->Disconnect();
            if (!logon->ConnectTo(serverDb)) {
                std::fprintf(stderr, "cannot reach %s: %s\n", qPrintable(serverDb),
                             qPrintable(logon->LastConnectError()));
                std::exit(1);
            }
        }
        Seed(logon->Connection());
    }
    ~Fixture() { SetLogon(nullptr); }

    static void Seed(fb::Attachment &att) {
        fb::Transaction tra(att);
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

    // The statements a payment needs, bare, in one transaction.
    void Bare(const closing::TabPaymentInput &in) {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        const QDate d = QDate::currentDate();
        att.execute("select id, vendedor, delivery, data, hora, delyentrega, delytaxa from cabmesa "
                    "where mesa = ? with lock",
                    {kTab}, &tra);
        att.execute("select id, codigo, nomep, quant, valor, vend from mesa where mesa = ? order by id", {kTab}, &tra);
        att.execute("select tipo, valor, cliente from antecipado where idmesa = ? order by id", {tabId}, &tra);
        att.execute("select caixa, numedador from contcaixa", {}, &tra);
        att.execute("select first 1 nome from clientes where codigo = ?", {1}, &tra);
        const int n = att.execute("SELECT first 1 GEN_ID(BORDA,1) AS teste FROM GeraID", {}, &tra).rows[0][0].toInt();
        for (const auto &l : in.lines)
            att.execute("insert into recarq (id,duplicata,codigo,nome,emissao,vencimento,baixa,vendedor,nfiscal,caixa,"
                        "terminal,valor) values (GEN_ID(RECARQ,1),?,?,?,?,?,?,?,?,?,?,?)",
                        {QStringLiteral("01-000001"), 1, QStringLiteral("Consumidor"), d, d, d, 1, n, 3, 1,
                         l.valor.toDouble()},
                        &tra);
        att.execute("insert into fatura (id,nota,tipo,caixa,data,cliente,valor,vendedor,comanda,nomecomanda,"
                    "delyentrega,delytaxa,terminal) values (GEN_ID(FATURA,1),?,1,?,?,?,?,?,?,?,?,?,?)",
                    {n, 3, d, QStringLiteral("000042 - Consumidor"), in.totalToPay.toDouble(), 1, 42, kTab, 0, 0.0, 1},
                    &tra);
        for (int k = 0; k < 3; ++k)
            att.execute("insert into servico (id,data,tipo,caixa,valor,codigo,controle,terminal) "
                        "values (GEN_ID(OUTROS,1),?,?,?,?,?,?,?)",
                        {d, k < 2 ? 1 : 2, 3, 1.0, k + 1, n, 1}, &tra);
        for (int p = 1; p <= kProducts; ++p)
            att.execute("select first 1 composicao, valor, custo from produtos where codigo = ?",
                        {QString::number(p)}, &tra);
        for (int k = 0; k < kLines; ++k)
            att.execute("insert into estfic (id,codigo,nfiscal,historico,saida,valor,vendedor,data,pedido,cliente,"
                        "caixa,terminal) values (GEN_ID(ESTFIC,1),?,?,?,?,?,?,?,?,?,?,?)",
                        {QString::number(k % kProducts + 1), n, QStringLiteral("Cli: 1   Valor: 5"), 1.0, 5.0,
                         k % 2 + 1, d, n, 1, 3, 1},
                        &tra);
        for (int p = 1; p <= kProducts; ++p)
            att.execute("update produtos set datasaida = ? where codigo = ?", {d, QString::number(p)}, &tra);
        QString marks;
        QVariantList texts, ids;
        for (int id : lineIds) {
            marks += ids.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            texts << QString::number(id);
            ids << id;
        }
        att.execute(QStringLiteral("delete from acompmesa where codigo in (") + marks + QLatin1Char(')'), texts, &tra);
        att.execute(QStringLiteral("delete from mesa where id in (") + marks + QLatin1Char(')'), ids, &tra);
        att.execute("select count(*) from mesa where mesa = ?", {kTab}, &tra);
        att.execute("delete from cozinha2 where mesa = ?", {kTab}, &tra);
        att.execute("delete from cabmesa where mesa = ?", {kTab}, &tra);
        att.execute("select first 1 nome from vendedor where codigo = ?", {1}, &tra);
        att.execute("select first 1 titulo, cnpj, fax from empresa", {}, &tra);
        tra.commit();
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
        g_server = std::make_unique<Fixture>(qEnvironmentVariable("QUORVEL_BENCH_SERVER_DB"));
    return *g_server;
}

void Pay(benchmark::State &state, Fixture &f) {
    for (auto _ : state) {
        state.PauseTiming();
        f.OpenTab();
        const closing::TabPaymentInput in = f.Input();
        state.ResumeTiming();
        benchmark::DoNotOptimize(closing::PayTab(*f.logon, in));
    }
}
void Bare(benchmark::State &state, Fixture &f) {
    for (auto _ : state) {
        state.PauseTiming();
        f.OpenTab();
        const closing::TabPaymentInput in = f.Input();
        state.ResumeTiming();
        f.Bare(in);
    }
}

void BM_PayTab(benchmark::State &state) { Pay(state, Embedded()); }
void BM_PayTabBareStatements(benchmark::State &state) { Bare(state, Embedded()); }
void BM_PayTabServer(benchmark::State &state) { Pay(state, Server()); }
void BM_PayTabServerBareStatements(benchmark::State &state) { Bare(state, Server()); }

class RatioReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("paying a 30-line tab, embedded", "BM_PayTab", "BM_PayTabBareStatements");
        Ratio("paying a 30-line tab, server on 127.0.0.1", "BM_PayTabServer", "BM_PayTabServerBareStatements");
    }
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BENCHMARK(BM_PayTab)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_PayTabBareStatements)->Unit(benchmark::kMillisecond);
    if (!qEnvironmentVariableIsEmpty("QUORVEL_BENCH_SERVER_DB")) {
        BENCHMARK(BM_PayTabServer)->Unit(benchmark::kMillisecond);
        BENCHMARK(BM_PayTabServerBareStatements)->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_server.reset();
    g_embedded.reset();
    return 0;
}
