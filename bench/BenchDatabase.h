#pragma once
// A fresh database for a benchmark: a data root in `dir`, the data module
// connected to a new database there and installed as Logon(). Ends the
// program when the database cannot be made.
#include "platform/FbReads.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"

#include <QHash>
#include <QTemporaryDir>
#include <QStringList>
#include <QVector>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <memory>

inline void ApplyBenchCacheSetting(fb::Attachment &att);

inline void OpenBenchDatabase(const QTemporaryDir &dir, std::unique_ptr<TLogon> &logon) {
    qputenv("QUORVEL_HOME", dir.path().toLocal8Bit());
    logon = std::make_unique<TLogon>();
    SetLogon(logon.get());
    if (logon->DataModuleCreate() != TLogon::StartResult::Connected) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(logon->LastConnectError()));
        std::exit(1);
    }
    ApplyBenchCacheSetting(logon->Connection());
}

// A database made once for a whole benchmark program and seeded by the
// derived fixture; Upgrade() runs the schema upgrade as the next start would,
// once, so that "before" figures can be taken on the schema as first made.
struct SeededBenchDatabase {
    QTemporaryDir dir;
    std::unique_ptr<TLogon> logon;
    bool upgraded = false;

    SeededBenchDatabase() { OpenBenchDatabase(dir, logon); }
    ~SeededBenchDatabase() { SetLogon(nullptr); }
    void Upgrade() {
        if (!upgraded)
            UpgradeSchema();
        upgraded = true;
    }
};

// The program's one fixture of type F, made at its first use and dropped by
// DropBenchFixture<F>() before the application object goes.
template <class F> std::unique_ptr<F> &BenchFixtureSlot() {
    static std::unique_ptr<F> fixture;
    return fixture;
}
template <class F> F &SharedBenchFixture() {
    std::unique_ptr<F> &fixture = BenchFixtureSlot<F>();
    if (!fixture)
        fixture = std::make_unique<F>();
    return *fixture;
}
template <class F> void DropBenchFixture() { BenchFixtureSlot<F>().reset(); }

// What a counter sale needs, in `tra`: cash period 3 open today, the walk-in
// customer (code 1) and products "1" to `products` ("PRODUTO n" at 2.50 x
// n); product `composite` (0: none) is a kit, its parts left to the caller.
inline void SeedCounterSales(fb::Attachment &att, fb::Transaction &tra, int products, int composite = 0) {
    att.execute("delete from contcaixa", {}, &tra);
    att.execute("insert into contcaixa (caixa, numedador) values (3, 3)", {}, &tra);
    att.execute("insert into contdata (id, caixa, data) values (gen_id(contcaixa, 1), 3, current_date)", {}, &tra);
    att.execute("insert into clientes (id, codigo, nome) values (gen_id(cliente, 1), 1, 'CONSUMIDOR')", {}, &tra);
    for (int p = 1; p <= products; ++p)
        att.execute("insert into produtos (id, codigo, nome, valor, custo, juntar, composicao) "
                    "values (gen_id(produtos, 1), ?, ?, ?, 1, 'N', ?)",
                    {QString::number(p), QStringLiteral("PRODUTO %1").arg(p), 2.5 * p,
                     p == composite ? QStringLiteral("S") : QStringLiteral("N")},
                    &tra);
}

// The statements a routine really runs, recorded through the data layer, so
// that a benchmark can compare the routine with the same statements issued
// bare (no logic, no dataset, the values as the routine bound them).
// The kinds of the recorded transactions (read-only, snapshot), noted while
// recording: the data layer remembers only the newest few thousand.
inline QHash<quint64, fb::TransactionKind> &RecordedKinds() {
    static QHash<quint64, fb::TransactionKind> kinds;
    return kinds;
}

template <class Routine>
QVector<fb::RecordedStatement> RecordStatements(fb::Attachment &att, Routine &&routine) {
    QVector<fb::RecordedStatement> out;
    att.setStatementRecorder([&out](const fb::RecordedStatement &s) {
        out.append(s);
        if (s.transaction != 0)
            RecordedKinds().insert(s.transaction, fb::KindOf(s.transaction));
    });
    try {
        routine();
    } catch (...) {
        att.setStatementRecorder({});
        throw;
    }
    att.setStatementRecorder({});
    return out;
}

// Replays recorded statements bare: the statements of one recorded
// transaction again in one transaction of the same kind (read-only or not,
// snapshot or read committed), a statement that ran alone again alone, in a
// read-only transaction of its own when it ran so (fb::Read). `map` may adjust a value
// (an id of the recorded run that differs in this one). Bare means the
// routine's own statements only: every commit goes without the data layer's
// commit mark, which the routine's commits write.
inline void ReplayBare(fb::Attachment &att, const QVector<fb::RecordedStatement> &statements,
                       const std::function<QVariant(const QVariant &)> &map = {}) {
    auto values = [&](const QVariantList &params) {
        if (!map)
            return params;
        QVariantList out;
        out.reserve(params.size());
        for (const QVariant &v : params)
            out.append(map(v));
        return out;
    };
    for (qsizetype i = 0; i < statements.size();) {
        const quint64 serial = statements[i].transaction;
        if (serial == 0) {
            fb::Transaction alone(att);
            att.execute(statements[i].sql, values(statements[i].params), &alone);
            alone.commitUnmarked();
            ++i;
            continue;
        }
        const fb::TransactionKind kind = RecordedKinds().value(serial, fb::KindOf(serial));
        std::unique_ptr<fb::Transaction> own = kind.snapshot
                                                   ? std::make_unique<fb::SnapshotTransaction>(att, kind.readOnly)
                                                   : std::make_unique<fb::Transaction>(att, kind.readOnly);
        fb::Transaction &tra = *own;
        for (; i < statements.size() && statements[i].transaction == serial; ++i)
            att.execute(statements[i].sql, values(statements[i].params), &tra);
        tra.commitUnmarked();
    }
}

// Whole-number value of an id parameter, or -1 when the value is no id.
inline qint64 IdValue(const QVariant &v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    default:
        return -1;
    }
}

// Statements of a routine may be left out of the prepared-statement cache
// for a comparison: QUORVEL_BENCH_STATEMENT_CACHE=0.
inline void ApplyBenchCacheSetting(fb::Attachment &att) {
    if (qEnvironmentVariable("QUORVEL_BENCH_STATEMENT_CACHE") == QLatin1String("0"))
        att.setStatementCacheSize(0);
}

// Prints recorded statements with their values (QUORVEL_BENCH_DUMP=1), to see
// what a routine runs.
inline void DumpStatements(const char *what, const QVector<fb::RecordedStatement> &statements) {
    if (qEnvironmentVariable("QUORVEL_BENCH_DUMP") != QLatin1String("1"))
        return;
    std::fprintf(stderr, "%s: %d statements\n", what, int(statements.size()));
    for (const fb::RecordedStatement &s : statements) {
        QStringList values;
        for (const QVariant &v : s.params)
            values << QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString().left(40));
        std::fprintf(stderr, "  [%llu] %s | %s\n", static_cast<unsigned long long>(s.transaction),
                     qPrintable(s.sql.simplified().left(160)), qPrintable(values.join(QStringLiteral(", "))));
    }
}
