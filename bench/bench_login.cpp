// One login check (the user looked up by name, the password verified against
// its stored hash at libsodium's interactive limits) against what it is
// made of, issued bare: its look-up statement and one verification of the
// hash found, in turns (PairedBench.h); then the two parts measured apart.
#include "platform/MemoryTuning.h"
#include "shell/Passwords.h"
#include "shell/UnSenha.h"
#include "shell/UnitLogon.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "PairedBench.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
const char *const kLookup = "select ID, NOME, SENHA, MASTER, SISTEMA from Quorvel "
                            "where upper(trim(NOME)) = upper(cast(? as varchar(60) character set WIN1252))";

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    QString hash;
    Fixture() {
        OpenBenchDatabase(dir, logon);
        hash = HashPassword(QStringLiteral("123"));
        fb::Attachment &att = logon->Connection();
        // A users table of a busy restaurant: the one who logs in among 30 others.
        for (int i = 0; i < 30; ++i)
            att.execute(QStringLiteral("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) "
                                       "values (GEN_ID(SENHA, 1), ?, ?, 'N', 1)"),
                        {QStringLiteral("GARCOM%1").arg(i), HashPassword(QStringLiteral("X%1").arg(i))});
        att.execute(QStringLiteral("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) "
                                   "values (GEN_ID(SENHA, 1), 'GERENTE', ?, 'S', 262143)"),
                    {hash});
    }
};

Fixture &F() {
    static Fixture f;
    return f;
}

// The look-up statement and one verification of the hash it found; false
// when the password did not match.
bool BareLogin(fb::Attachment &att) {
    const fb::Result found = att.execute(QString::fromLatin1(kLookup), {QStringLiteral("GERENTE")});
    return !found.rows.isEmpty() && VerifyPassword(found.rows.at(0).at(2).toString(), QStringLiteral("123"));
}

void BM_LoginCheck(benchmark::State &state) {
    fb::Attachment &att = F().logon->Connection();
    LoginUser user;
    RunPaired(
        state, att, [] {},
        [&] {
            if (!CheckLogin(QStringLiteral(" gerente"), QStringLiteral("123"), &user))
                state.SkipWithError("login refused");
        },
        [&] {
            if (!BareLogin(att))
                state.SkipWithError("bare verification refused");
        });
}
// A pair takes some 0.3 s (two verifications).
BENCHMARK(BM_LoginCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLeastPairs * 2);

void BM_BareLookup(benchmark::State &state) {
    fb::Attachment &att = F().logon->Connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(att.execute(QString::fromLatin1(kLookup), {QStringLiteral("GERENTE")}));
}
BENCHMARK(BM_BareLookup)->Unit(benchmark::kMillisecond);

void BM_VerifyOnly(benchmark::State &state) {
    const QString hash = F().hash;
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(hash, QStringLiteral("123")));
}
BENCHMARK(BM_VerifyOnly)->Unit(benchmark::kMillisecond);

// Prints the login against its statement and verification bare, then its
// parts measured apart, after the usual table.
class LoginReporter : public PairedReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        Paired("login check (look-up by name and password verification), against its look-up and one "
               "verification bare",
               "BM_LoginCheck");
        const double lookup = Figure("BM_BareLookup"), verify = Figure("BM_VerifyOnly");
        if (lookup >= 0 && verify >= 0)
            std::printf("login check's parts measured apart: bare look-up %.2f ms, one verification %.2f ms "
                        "(the whole check's limit 300 ms)\n",
                        lookup, verify);
    }
};
} // namespace

int main(int argc, char **argv) {
    platform::KeepFreedMemory();  // the heap as the program sets it
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LoginReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SetLogon(nullptr);
    return 0;
}
