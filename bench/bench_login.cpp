// One login check (the user looked up by name, the password verified against
// its stored hash at libsodium's interactive limits), against its two parts
// alone: the bare look-up statement and one hash verification.
#include "platform/MemoryTuning.h"
#include "shell/Passwords.h"
#include "shell/UnSenha.h"
#include "shell/UnitLogon.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "BenchDatabase.h"
#include "FigureReporter.h"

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

void BM_LoginCheck(benchmark::State &state) {
    F();
    LoginUser user;
    for (auto _ : state)
        if (!CheckLogin(QStringLiteral(" gerente"), QStringLiteral("123"), &user))
            state.SkipWithError("login refused");
}
BENCHMARK(BM_LoginCheck)->Unit(benchmark::kMillisecond);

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

// Prints the login figure against its parts after the usual table.
class LoginReporter : public FigureReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double login = Figure("BM_LoginCheck"), lookup = Figure("BM_BareLookup"),
                     verify = Figure("BM_VerifyOnly");
        if (login >= 0 && lookup >= 0 && verify >= 0)
            std::printf("login %.2f ms (limit 300 ms), bare look-up %.2f ms + one verification %.2f ms = %.2f ms\n",
                        login, lookup, verify, lookup + verify);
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
