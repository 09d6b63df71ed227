// The customer search and the check before deleting a customer, on a
// database of 100,000 customers with their sales history (100,000 sales,
// 200,000 stock rows, 50,000 receivables), before and after: "before" runs
// the statements the search issued on every keystroke (the text anywhere in
// the field, walked in the field's order) and the former delete check, on
// the schema a new database has without the customer indexes; "after" runs
// catalog::CustomerSearch and catalog::CustomerHasHistory once the schema
// upgrade has added them.
#include "catalog/CustomerStore.h"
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

using catalog::CustomerSearch;

constexpr int kCustomers = 100000;

const QString kColumns = QStringLiteral("NOME, CNPJ, ENDERECO, CIDADE, ESTADO, FONE, CODIGO");
const QString kNamePrefix = QStringLiteral("MARIA SOUZA 12");   // begins a few dozen names
const QString kNowhere = QStringLiteral("XAVIERZ");            // in no name
const QString kPhonePrefix = QStringLiteral("(13) 98");         // begins about 1,100 phones
constexpr qint64 kUnusedCode = 50001;                          // a customer with no history

struct Fixture : SeededBenchDatabase {
    Fixture() {
        fb::Attachment &att = logon->Connection();
        fb::Transaction tra(att);
        // Names of 20 first names and 15 surnames and a number, phones of nine
        // area codes; codes 2 .. 100,001.
        att.execute(QStringLiteral(
                        "execute block as declare i integer = 0; begin"
                        " while (i < %1) do begin"
                        "  insert into CLIENTES (ID, CODIGO, NOME, ENDERECO, FONE, CNPJ, FIDELIDADE) values ("
                        "   gen_id(CLIENTE, 1), :i + 2,"
                        "   decode(mod(:i, 20), 0, 'ANA', 1, 'BRUNO', 2, 'CARLA', 3, 'DIEGO', 4, 'EDUARDO', 5, 'FABIO',"
                        "    6, 'GABRIELA', 7, 'HELENA', 8, 'IGOR', 9, 'JOAO', 10, 'KARINA', 11, 'LUCAS', 12, 'MARIA',"
                        "    13, 'NATALIA', 14, 'OTAVIO', 15, 'PAULO', 16, 'RAFAEL', 17, 'SANDRA', 18, 'TIAGO', 'VERA')"
                        "   || ' ' || decode(mod(:i / 20, 15), 0, 'SILVA', 1, 'SANTOS', 2, 'OLIVEIRA', 3, 'SOUZA',"
                        "    4, 'RODRIGUES', 5, 'FERREIRA', 6, 'ALVES', 7, 'PEREIRA', 8, 'LIMA', 9, 'GOMES',"
                        "    10, 'COSTA', 11, 'RIBEIRO', 12, 'MARTINS', 13, 'CARVALHO', 'ROCHA') || ' ' || :i,"
                        "   'RUA ' || mod(:i, 977) || ' NUMERO ' || mod(:i, 301),"
                        "   '(1' || (mod(:i, 9) + 1) || ') 9' || lpad(mod(:i * 7919, 100000000), 8, '0'),"
                        "   lpad(:i, 11, '0'), 0);"
                        "  i = i + 1;"
                        " end end")
                        .arg(kCustomers),
                    {}, &tra);
        // The history: sales, their stock rows and receivables naming the
        // first 40,000 customers.
        att.execute(QStringLiteral(
                        "execute block as declare i integer = 0; begin"
                        " while (i < 200000) do begin"
                        "  if (i < 100000) then"
                        "   insert into FATURA (ID, NOTA, CAIXA, CLIENTE, VALOR) values"
                        "    (gen_id(FATURA, 1), :i, 1, 'MESA', 10);"
                        "  if (i < 50000) then"
                        "   insert into RECARQ (ID, CODIGO, VALOR) values (gen_id(RECARQ, 1), mod(:i, 40000) + 2, 10);"
                        "  insert into ESTFIC (ID, CODIGO, CLIENTE, CAIXA) values"
                        "   (gen_id(ESTFIC, 1), '1', mod(:i, 40000) + 2, 1);"
                        "  i = i + 1;"
                        " end end"),
                    {}, &tra);
        tra.commit();
    }
};

Fixture &Db() { return SharedBenchFixture<Fixture>(); }

// The search as every keystroke issued it (a statement in a transaction of
// its own, committed at once).
void Before(benchmark::State &state, const char *field, const QString &text) {
    fb::Attachment &att = Db().logon->Connection();
    const QString sql = QStringLiteral("SELECT first 78 %1 FROM CLIENTES WHERE %2 LIKE cast(? as varchar(512)) order by %2 ")
                            .arg(kColumns, QLatin1String(field));
    for (auto _ : state)
        benchmark::DoNotOptimize(att.execute(sql, {QLatin1Char('%') + text + QLatin1Char('%')}));
}

// The search as the window runs it after a pause; each time as a fresh
// search (no earlier miss remembered).
void After(benchmark::State &state, CustomerSearch::By by, const QString &text) {
    Db().Upgrade();
    fb::Attachment &att = Db().logon->Connection();
    CustomerSearch search;
    for (auto _ : state) {
        search.Fresh();
        benchmark::DoNotOptimize(search.Find(att, by, text));
    }
}

void BM_NamePrefixBefore(benchmark::State &state) { Before(state, "nome", kNamePrefix); }
void BM_NameNowhereBefore(benchmark::State &state) { Before(state, "nome", kNowhere); }
void BM_PhoneBefore(benchmark::State &state) { Before(state, "fone", kPhonePrefix); }
// The delete checks run in a read-only transaction, as the statements alone
// (the delete's own transaction adds the same commit to both).
void BM_DeleteCheckBefore(benchmark::State &state) {
    fb::Attachment &att = Db().logon->Connection();
    for (auto _ : state) {
        fb::Transaction tra(att, true);
        benchmark::DoNotOptimize(att.execute(QStringLiteral("select first 1 1 as USADO from RDB$DATABASE where"
                                                            " exists (select 1 from RECARQ where CODIGO = ?)"
                                                            " or exists (select 1 from FATURA where CODCLIENTE = ?)"
                                                            " or exists (select 1 from CABMESA where CLIENTE = ?)"
                                                            " or exists (select 1 from ESTFIC where CLIENTE = ?)"
                                                            " or exists (select 1 from DELIVERE where CODIGO = ?)"),
                                             {kUnusedCode, kUnusedCode, kUnusedCode, kUnusedCode, kUnusedCode},
                                             &tra));
        tra.commit();
    }
}

void BM_NamePrefixAfter(benchmark::State &state) { After(state, CustomerSearch::By::Name, kNamePrefix); }
void BM_NameNowhereAfter(benchmark::State &state) { After(state, CustomerSearch::By::Name, kNowhere); }
// Typing on after a text that found nothing: answered without the database.
void BM_NameNowhereTypingOnAfter(benchmark::State &state) {
    Db().Upgrade();
    fb::Attachment &att = Db().logon->Connection();
    CustomerSearch search;
    search.Find(att, CustomerSearch::By::Name, kNowhere);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.Find(att, CustomerSearch::By::Name, kNowhere + QStringLiteral("A")));
}
void BM_PhoneAfter(benchmark::State &state) { After(state, CustomerSearch::By::Phone, kPhonePrefix); }
void BM_DeleteCheckAfter(benchmark::State &state) {
    Db().Upgrade();
    fb::Attachment &att = Db().logon->Connection();
    for (auto _ : state) {
        fb::Transaction tra(att, true);
        benchmark::DoNotOptimize(catalog::CustomerHasHistory(att, kUnusedCode, &tra));
        tra.commit();
    }
}

class BeforeAfterReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Pair("name prefix", "BM_NamePrefix");
        Pair("name found nowhere", "BM_NameNowhere");
        Pair("phone prefix", "BM_Phone");
        Pair("delete check", "BM_DeleteCheck");
        const double typingOn = Figure("BM_NameNowhereTypingOnAfter");
        if (typingOn >= 0)
            std::printf("name found nowhere, then typed on, at %d customers: %.4f ms a keystroke (after the index; "
                        "answered without the database)\n",
                        kCustomers, typingOn);
    }

private:
    void Pair(const char *what, const std::string &name) const {
        BeforeAfter(std::string(what) + " at " + std::to_string(kCustomers) + " customers", name + "Before",
                    name + "After");
    }
};

} // namespace

int main(int argc, char **argv) {
    return RunBenchProgram<BeforeAfterReporter>(
        argc, argv,
        [] {
            // The "before" figures run first, on the schema without the new indexes.
            BENCHMARK(BM_NamePrefixBefore)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_NameNowhereBefore)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_PhoneBefore)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_DeleteCheckBefore)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_NamePrefixAfter)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_NameNowhereAfter)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_NameNowhereTypingOnAfter)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_PhoneAfter)->Unit(benchmark::kMillisecond);
            BENCHMARK(BM_DeleteCheckAfter)->Unit(benchmark::kMillisecond);
        },
        [] {
            DropBenchFixture<Fixture>();
        });
}
