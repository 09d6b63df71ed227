// The cash closing reports on a database holding a year of a busy
// restaurant: 365 cash periods, about 150,000 sales at four workstations
// (600,000 sale lines in the stock ledger, 180,000 payment lines, 105,000
// service charges), index statistics as a restored database has them.
//   - the closing report of one cash period, gathered and composed, against
//     the same statements run bare; and its sale-line statement as written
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
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

namespace {

constexpr int kSales = 150000;
constexpr int kSalesPerDay = 411;
constexpr int kDays = (kSales + kSalesPerDay - 1) / kSalesPerDay;
constexpr int kCash = 200;  // the cash period reported

const char *const kYear = R"(
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE k INTEGER;
  DECLARE cx INTEGER;
  DECLARE term INTEGER;
  DECLARE tipo INTEGER;
  DECLARE p INTEGER;
  DECLARE price NUMERIC(15,2);
  DECLARE total NUMERIC(15,2);
  DECLARE d DATE;
BEGIN
  WHILE (n < 150000) DO
  BEGIN
    cx = n / 411 + 1;
    term = MOD(n, 4) + 1;
    d = DATEADD(cx - 1 DAY TO DATE '2025-01-01');
    tipo = CASE WHEN MOD(n, 10) < 7 THEN 1 WHEN MOD(n, 10) < 9 THEN 2 ELSE 3 END;
    total = 0;
    k = 0;
    WHILE (k < 4) DO
    BEGIN
      p = MOD(n * 7 + k * 13, 300) + 1;
      price = 5 + MOD(p * 37, 60) + 0.90;
      INSERT INTO ESTFIC (CODIGO, DATA, HISTORICO, SAIDA, NFISCAL, VALOR, CAIXA, TERMINAL)
        VALUES (LPAD(:p, 6, '0'), :d, 'PRODUTO ' || :p, IIF(MOD(:n + :k, 7) = 0, 0.5, 1), :n + 1, :price, :cx, :term);
      total = total + price;
      k = k + 1;
    END
    IF (MOD(n, 10) = 0) THEN
      INSERT INTO ESTFIC (CODIGO, DATA, HISTORICO, SAIDA, NFISCAL, VALOR, CAIXA, TERMINAL)
        VALUES ('000001', :d, 'COMPONENTE', 1, 0, 0, :cx, :term);
    INSERT INTO FATURA (NOTA, TIPO, DATA, CLIENTE, VALOR, VENDEDOR, CAIXA, TERMINAL, DELYENTREGA, DELYTAXA)
      VALUES (:n + 1, :tipo, :d, 'CLIENTE', :total, 3, :cx, :term, IIF(:tipo = 3, 2, 0), IIF(:tipo = 3, 5, 0));
    IF (MOD(n, 5) = 0) THEN
    BEGIN
      INSERT INTO RECARQ (DUPLICATA, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, JUROS, NFISCAL, CAIXA, TERMINAL)
        VALUES ('01-' || (:n + 1), 'CLIENTE', :d, :d, :d, :total - 10, 0, :n + 1, :cx, :term);
      INSERT INTO RECARQ (DUPLICATA, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, JUROS, NFISCAL, CAIXA, TERMINAL)
        VALUES ('02-' || (:n + 1), 'CLIENTE', :d, :d, :d, 10, 0, :n + 1, :cx, :term);
    END
    ELSE
      INSERT INTO RECARQ (DUPLICATA, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, JUROS, NFISCAL, CAIXA, TERMINAL)
        VALUES (LPAD(MOD(:n, 4) + 1, 2, '0') || '-' || (:n + 1), 'CLIENTE', :d, :d, :d, :total, 0, :n + 1, :cx, :term);
    IF (tipo = 1) THEN
      INSERT INTO SERVICO (DATA, TIPO, CAIXA, VALOR, CODIGO, CONTROLE, TERMINAL)
        VALUES (:d, 1, :cx, :total / 10, 3, :n + 1, :term);
    IF (MOD(n, 50) = 0) THEN
      INSERT INTO SERVICO (DATA, TIPO, CAIXA, VALOR, CODIGO, CONTROLE, TERMINAL)
        VALUES (:d, 6, :cx, 2.5, 3, :n + 1, :term);
    IF (MOD(n, 411) = 0) THEN
    BEGIN
      INSERT INTO CONTDATA (ID, CAIXA, DATA, ABERTURA, OPERADOR) VALUES (:cx, :cx, :d, 200, 'CAIXA');
      k = 1;
      WHILE (k <= 4) DO
      BEGIN
        INSERT INTO SANGRIA (ID, CAIXA, TERMINAL, VALOR, DC) VALUES (:cx * 10 + :k, :cx, :k, 150, IIF(:k = 4, '2', '1'));
        INSERT INTO DESPLOJA (DATA, HISTORICO, VALOR, CAIXA, TERMINAL) VALUES (:d, 'GELO', 35.5, :cx, :k);
        INSERT INTO LOG (CAIXA, OPERADOR, ACAO) VALUES (:cx, 'ANA', 'CANCELOU ITEM');
        k = k + 1;
      END
    END
    n = n + 1;
  END
END)";

struct Fixture : SeededBenchDatabase {
    QVector<fb::RecordedStatement> closing, byType, takings;

    Fixture() {
        Upgrade();
        fb::Attachment &att = logon->Connection();
        {
            fb::Transaction tra(att);
            for (int g = 1; g <= 12; ++g)
                att.execute("insert into TIPOS (ID, CODIGO, NOME) values (?, ?, ?)",
                            {g, g, QStringLiteral("GRUPO %1").arg(g)}, &tra);
            for (int p = 1; p <= 300; ++p)
                att.execute("insert into PRODUTOS (ID, CODIGO, NOME, CLASSE) values (?, ?, ?, ?)",
                            {p, QStringLiteral("%1").arg(p, 6, 10, QLatin1Char('0')),
                             QStringLiteral("PRODUTO NUMERO %1").arg(p), p % 12 + 1},
                            &tra);
            for (int f = 2; f <= 5; ++f)
                att.execute("insert into FORMAPAGA (ID, CD, NOME) values (?, ?, ?)",
                            {100 + f, f, QStringLiteral("FORMA %1").arg(f)}, &tra);
            att.execute(QString::fromLatin1(kYear), {}, &tra);
            tra.commit();
        }
        // Index statistics as a database restored from its backup has them.
        const fb::Result indexes = att.execute(
            "select trim(RDB$INDEX_NAME) from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
        for (const auto &row : indexes.rows)
            att.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(row.value(0).toString()));
    }

    static cashclosing::ClosingRequest Request() { return {kCash, 2, QStringLiteral("02"), true}; }
    QStringList Closing() {
        const cashclosing::ClosingFigures f = cashclosing::GatherClosing(logon->Connection(), Request());
        TicketBuffer t;
        cashclosing::ComposeClosing(t, f, {cashclosing::ClosingKind::Complete, true, true}, QString());
        return t.lines();
    }
    std::vector<payreports::SaleOfForm> ByType() { return payreports::SalesOfForm(logon->Connection(), kCash, "01"); }
    QStringList Takings() {
        TicketBuffer t;
        payreports::ComposeTakings(t, "1", QString::number(kDays),
                                   payreports::GatherTakings(logon->Connection(), 1, kDays, "00"));
        return t.lines();
    }
    void Record() {
        fb::Attachment &att = logon->Connection();
        closing = RecordStatements(att, [this] { Closing(); });
        byType = RecordStatements(att, [this] { ByType(); });
        takings = RecordStatements(att, [this] { Takings(); });
    }
};

Fixture &F() {
    Fixture &f = SharedBenchFixture<Fixture>();
    if (f.closing.isEmpty())
        f.Record();
    return f;
}

// The engine's plan of a statement.
QString PlanOf(fb::Attachment &att, const QString &sql) {
    using namespace Firebird;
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
    std::printf("sale lines with NFISCAL > 0:\n    %s\n",
                qPrintable(PlanOf(att, QStringLiteral("select ID, CODIGO, HISTORICO, SAIDA, VALOR from ESTFIC "
                                                      "where CAIXA = ? and NFISCAL > 0 and TERMINAL = ? and VEND is null"))));
}

void BM_ClosingReport(benchmark::State &state) {
    Fixture &f = F();
    int lines = 0;
    for (auto _ : state)
        lines = int(f.Closing().size());
    state.counters["lines"] = lines;
}
void BM_ClosingBare(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.closing);
}
void SaleLines(benchmark::State &state, const char *condition) {
    Fixture &f = F();
    const QString sql = QStringLiteral("select ID, CODIGO, HISTORICO, SAIDA, VALOR from ESTFIC where CAIXA = ? and %1 "
                                       "and TERMINAL = ? and VEND is null")
                            .arg(QString::fromLatin1(condition));
    std::size_t rows = 0;
    for (auto _ : state) {
        fb::Transaction tra(f.logon->Connection(), true);
        rows = f.logon->Connection().execute(sql, {kCash, 2}, &tra).rows.size();
        tra.commit();
    }
    state.counters["rows"] = double(rows);
}
void BM_SaleLinesCashIndexAlone(benchmark::State &state) { SaleLines(state, "NFISCAL + 0 > 0"); }
void BM_SaleLinesBothIndexes(benchmark::State &state) { SaleLines(state, "NFISCAL > 0"); }
void BM_ByPaymentType(benchmark::State &state) {
    Fixture &f = F();
    std::size_t sales = 0;
    for (auto _ : state)
        sales = f.ByType().size();
    state.counters["sales"] = double(sales);
}
void BM_ByPaymentTypeBare(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.byType);
}
void BM_TakingsYear(benchmark::State &state) {
    Fixture &f = F();
    int lines = 0;
    for (auto _ : state)
        lines = int(f.Takings().size());
    state.counters["lines"] = lines;
}
void BM_TakingsYearBare(benchmark::State &state) {
    Fixture &f = F();
    for (auto _ : state)
        ReplayBare(f.logon->Connection(), f.takings);
}

class Reporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Ratio("closing report of one cash period", "BM_ClosingReport", "BM_ClosingBare");
        Speedup("sale lines of one cash period", "BM_SaleLinesBothIndexes", "BM_SaleLinesCashIndexAlone");
        Ratio("closing by payment type", "BM_ByPaymentType", "BM_ByPaymentTypeBare");
        Ratio("takings over a year", "BM_TakingsYear", "BM_TakingsYearBare");
        PrintPlans(F());
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<Reporter>(
        argc, argv,
        [] {
            BENCHMARK(BM_ClosingReport)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ClosingBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_SaleLinesCashIndexAlone)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_SaleLinesBothIndexes)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ByPaymentType)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_ByPaymentTypeBare)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_TakingsYear)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_TakingsYearBare)->Unit(benchmark::kMillisecond);
        },
        [] { DropBenchFixture<Fixture>(); });
}
