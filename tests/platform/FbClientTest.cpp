// The data layer on a real database: long texts and bytes reach their column
// whole or are refused by name, prepared statements are kept and dropped at
// the right moments, the statements a routine runs can be recorded, and
// each failure is told in the user's words.
#include "platform/AnsiText.h"
#include "platform/FbClient.h"
#include "platform/FbReads.h"
#include "platform/FbTestHooks.h"
#include "platform/Rows.h"
#include "shell/UnitLogon.h"
#include "support/FbServer.h"
#include "support/HangBound.h"
#include "support/TestDatabase.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ibase.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <functional>
#include <vector>

namespace {

// A text of `chars` characters ending in a non-ASCII letter, so a cut or a
// wrong conversion shows in the last character.
QString TextOf(int chars) {
    QString t(chars - 1, QLatin1Char('a'));
    for (int i = 0; i < t.size(); i += 997)
        t[i] = QLatin1Char('0' + (i / 997) % 10);
    return t + QChar(0x00E7);  // ç
}

struct LengthCase {
    int chars;
    bool fitsVarchar;  // VARCHAR(40)
};

} // namespace

TEST(FbClient, LongValuesAreStoredWholeOrRefusedByName) {
    TestDatabase db;
    db.exec("create table longos (id integer, curto varchar(40), texto blob sub_type text, "
            "bruto blob sub_type binary)");
    fb::Attachment &att = db.conn();
    const LengthCase cases[] = {{40, true}, {41, false}, {65535, false}, {65536, false}, {70000, false}};
    int id = 0;
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(c.chars);
        const QString text = TextOf(c.chars);
        QByteArray bytes(c.chars, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 251);

        // A blob takes any length, whole.
        ++id;
        att.execute("insert into longos (id, texto, bruto) values (?, ?, ?)", {id, text, bytes});
        const fb::Result r = att.execute("select texto, bruto, char_length(texto), octet_length(bruto) "
                                         "from longos where id = ?",
                                         {id});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.rows[0][2].toLongLong(), c.chars);
        EXPECT_EQ(r.rows[0][3].toLongLong(), c.chars);
        EXPECT_TRUE(r.rows[0][0].toString() == text);
        EXPECT_TRUE(r.rows[0][1].toByteArray() == bytes);

        // A VARCHAR takes what fits, and refuses the rest naming the
        // field, before anything is written.
        ++id;
        try {
            att.execute("insert into longos (id, curto) values (?, ?)", {id, text});
            EXPECT_TRUE(c.fitsVarchar) << "a value longer than its column was stored";
            EXPECT_TRUE(db.scalar("select curto from longos where id = ?", {id}).toString() == text);
        } catch (const fb::Error &e) {
            EXPECT_FALSE(c.fitsVarchar) << e.message().toStdString();
            EXPECT_EQ(e.kind(), fb::Error::Kind::ValueTooLong);
            EXPECT_TRUE(e.userMessage().startsWith("O valor do campo CURTO tem")) << e.userMessage().toStdString();
            EXPECT_TRUE(e.userMessage().contains(QString::number(c.chars))) << e.userMessage().toStdString();
            EXPECT_TRUE(e.userMessage().contains("no máximo 40")) << e.userMessage().toStdString();
            EXPECT_EQ(db.scalar("select count(*) from longos where id = ?", {id}).toInt(), 0);
        }
    }

    // Blanks past the end are dropped, as the database does with them.
    att.execute("insert into longos (id, curto) values (?, ?)", {100, QString(38, 'x') + QString(30, ' ')});
    EXPECT_EQ(db.scalar("select char_length(curto) from longos where id = 100").toInt(), 40);
    // A long value in a condition is refused the same way, never wrapped
    // into a different, shorter value that could match.
    EXPECT_THROW(att.execute("select id from longos where curto = ?", {QString(65536 + 3, 'x')}), fb::Error);
}

// A text the database's character set (windows-1252) has no place for is
// refused by the engine; the user reads it in Portuguese, naming the
// characters and the field where the statement names it (never a
// parameter's number), never the engine's English, and nothing of it is
// stored. Half a character (a lone surrogate) is refused so too, never
// stored as a "?". Every character windows-1252 holds is stored as it is.
TEST(FbClient, ATextTheDatabaseCannotKeepIsToldInPortuguese) {
    TestDatabase db;
    db.exec("create table textos (id integer, curto varchar(40))");
    fb::Attachment &att = db.conn();
    struct Statement {
        const char *name;
        std::function<void(const QString &)> run;
        const char *field;  // as the message names it
    };
    const Statement statements[] = {
        {"an insert of its own", [&](const QString &t) {
             att.execute("insert into textos (id, curto) values (?, ?)", {1, t});
         }, " no campo CURTO"},
        {"an update in the caller's transaction", [&](const QString &t) {
             fb::Transaction tra(att);
             att.execute("update textos set curto = ? where id = 0", {t}, &tra);
             tra.commit();
         }, " no campo CURTO"},
        {"a condition", [&](const QString &t) {
             att.execute("select id from textos where curto = ?", {t});
         }, " no campo CURTO"},
        {"an expression", [&](const QString &t) {
             att.execute("insert into textos (id, curto) values (2, trim(?))", {t});
         }, ""},
    };
    db.exec("insert into textos (id, curto) values (0, 'PORTAO')");
    const struct {
        QString text;
        QString named;
    } texts[] = {{QStringLiteral("PORTAO 😀"), QStringLiteral("“😀”")},
                 {QStringLiteral("→ FUNDOS"), QStringLiteral("“→”")},
                 {QStringLiteral("東京"), QStringLiteral("“東” e “京”")},
                 {QStringLiteral("２０:１５"),
                  QStringLiteral("“２”, “０”, “１” e “５”")},
                 {QStringLiteral("PORTAO") + QChar(0xD83D), QStringLiteral("um caractere incompleto (U+D83D)")}};
    for (const Statement &st : statements) {
        for (const auto &t : texts) {
            SCOPED_TRACE(std::string(st.name) + " / " + t.text.toStdString());
            try {
                st.run(t.text);
                ADD_FAILURE() << "the engine took it";
            } catch (const fb::Error &e) {
                EXPECT_EQ(e.kind(), fb::Error::Kind::UnstorableText) << e.message().toStdString();
                const QString told = e.userMessage();
                EXPECT_EQ(told, "O texto tem caracteres que o banco de dados não guarda (como emojis, setas ou "
                                "ideogramas): " +
                                    t.named + st.field + ". Apague-os e tente novamente.")
                    << told.toStdString();
            }
            EXPECT_EQ(db.scalar("select count(*) from textos").toInt(), 1);
            EXPECT_EQ(db.scalar("select curto from textos where id = 0").toString(), "PORTAO");
        }
    }
    // What the code page holds, the 32 of its upper half's first row and
    // Latin-1's, goes in and comes back whole.
    QString every;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b < 0x7F || b > 0x9F)
            every += QChar(b);
    every += QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ"
                               "‘’“”•–—˜™š›œžŸ");
    ASSERT_TRUE(ansi::Representable(every));
    db.exec("create table todos (id integer, texto varchar(400))");
    att.execute("insert into todos (id, texto) values (1, ?)", {every});
    EXPECT_TRUE(db.scalar("select texto from todos where id = 1").toString() == every);
}

TEST(FbClient, PreparedStatementsAreKeptAndDroppedByDefinitions) {
    TestDatabase db;
    fb::Attachment &att = db.conn();
    db.exec("create table cache_t (id integer)");
    att.clearStatementCache();
    att.execute("insert into cache_t (id) values (?)", {1});
    att.execute("insert into cache_t (id) values (?)", {2});
    EXPECT_EQ(att.cachedStatements(), 1);
    ASSERT_EQ(att.execute("select * from cache_t order by id").rows.size(), 2);
    EXPECT_EQ(att.cachedStatements(), 2);

    // A definition drops them: the table changes under the same texts, and a
    // kept statement would hold it.
    att.execute("alter table cache_t add nome varchar(10)");
    EXPECT_EQ(att.cachedStatements(), 0);
    const fb::Result r = att.execute("select * from cache_t order by id");
    EXPECT_GE(r.columnIndex("NOME"), 0);
    att.execute("drop table cache_t");
    EXPECT_THROW(att.execute("select * from cache_t"), fb::Error);

    // Never more than the limit, the least used dropped first.
    att.setStatementCacheSize(3);
    for (int i = 0; i < 6; ++i)
        att.execute(QStringLiteral("select %1 from rdb$database").arg(i));
    EXPECT_EQ(att.cachedStatements(), 3);
    att.setStatementCacheSize(0);
    EXPECT_EQ(att.cachedStatements(), 0);
    EXPECT_EQ(att.execute("select 7 from rdb$database").rows[0][0].toInt(), 7);
}

// One attachment cancels what another runs through the database, never
// through the other's connection: a wait on a row ends cancelled long before
// its lock timeout, and the row's holder keeps its change. The database
// reaches an attachment through a statement prepared on it: one with a kept
// statement is reached also while it runs nothing (its next call is the one
// cancelled, and forgetting the cancel lets the call after it through); one
// with no statement prepared is not reached.
TEST(FbClient, AnotherAttachmentCancelsWhatAnAttachmentRunsThroughTheDatabase) {
    TestDatabase db;
    db.exec("create table espera (id integer not null primary key, n integer)");
    db.exec("insert into espera (id, n) values (1, 0)");
    fb::ConnectParams p;
    p.database = db.path();
    const std::unique_ptr<fb::Attachment> waiter = fb::Attachment::Connect(p);
    const std::unique_ptr<fb::Attachment> canceller = fb::Attachment::Connect(p);
    waiter->setStatementCacheSize(0);
    const qint64 id = waiter->execute("select current_connection from rdb$database").rows.at(0).at(0).toLongLong();

    {
        SCOPED_TRACE("a wait on a row");
        waiter->setLockTimeout(3600);
        fb::Transaction holder(db.conn());
        db.conn().execute("update espera set n = 1 where id = 1", {}, &holder);
        std::mutex mutex;
        std::condition_variable endSeen;
        bool ended = false;
        bool released = false;
        // Cancels until the wait ends; one that never lands lets the row go
        // at the bound, and the wait goes through.
        std::thread cancels([&] {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(support::kStuckStartBoundMs);
            std::unique_lock<std::mutex> lock(mutex);
            while (!ended && std::chrono::steady_clock::now() < bound) {
                lock.unlock();
                try {
                    canceller->cancelAttachment(id);
                } catch (const fb::Error &) {
                }
                lock.lock();
                endSeen.wait_for(lock, std::chrono::milliseconds(50), [&] { return ended; });
            }
            if (!ended) {
                released = true;
                holder.rollback();
            }
        });
        QString end;
        try {
            fb::Transaction t(*waiter);
            waiter->execute("update espera set n = 2 where id = 1", {}, &t);
            end = QStringLiteral("the wait went through");
        } catch (const fb::Error &e) {
            end = e.message();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
        }
        endSeen.notify_all();
        cancels.join();
        EXPECT_FALSE(released);
        EXPECT_TRUE(end.contains(QLatin1String("cancelled"))) << end.toStdString();
        waiter->forgetCancel();
        if (!released)
            holder.commit();
        EXPECT_EQ(waiter->execute("select n from espera where id = 1").rows.at(0).at(0).toInt(), 1);
    }

    struct Case {
        const char *what;
        bool kept;
        bool reached;
    };
    const Case cases[] = {
        {"an attachment with no statement prepared", false, false},
        {"an attachment with a kept statement", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fb::Transaction tra(*waiter);
        std::optional<fb::KeptStatement> kept;
        if (c.kept) {
            kept.emplace(*waiter, tra);
            ASSERT_TRUE(kept->kept());
        }
        canceller->cancelAttachment(id);
        bool cancelled = false;
        try {
            waiter->execute("update espera set n = n + 1 where id = 1", {}, &tra);
        } catch (const fb::Error &e) {
            cancelled = e.message().contains(QLatin1String("cancelled"));
            EXPECT_TRUE(cancelled) << e.message().toStdString();
        }
        EXPECT_EQ(cancelled, c.reached);
        waiter->forgetCancel();
        EXPECT_NO_THROW(waiter->execute("select n from espera where id = 1", {}, &tra));
    }
}

TEST(FbClient, TheStatementsOfARoutineAreRecordedWithTheirTransaction) {
    TestDatabase db;
    TLogon &dm = db.logon();
    QVector<fb::RecordedStatement> seen;
    dm.Connection().setStatementRecorder([&](const fb::RecordedStatement &s) { seen.append(s); });
    RunSql("pesquisa", "select count(*) from vendedor where codigo = ?", "open", {7});
    {
        Transaction guard(&dm);
        RunSql("atualiza", "insert into vendedor (codigo, nome) values (?, ?)", "exec", {7, "ANA"});
        RunSql("pesquisa", "select nome from vendedor where codigo = ?", "open", {7});
        guard.commit();
    }
    dm.Connection().setStatementRecorder({});
    RunSql("pesquisa", "select 1 from rdb$database", "open");
    ASSERT_EQ(seen.size(), 3);
    // A select alone runs in a read-only transaction of its own.
    EXPECT_NE(seen[0].transaction, 0u);
    EXPECT_TRUE(fb::KindOf(seen[0].transaction).readOnly);
    EXPECT_EQ(seen[0].params, QVariantList{7});
    EXPECT_NE(seen[1].transaction, 0u);
    EXPECT_NE(seen[1].transaction, seen[0].transaction);
    EXPECT_FALSE(fb::KindOf(seen[1].transaction).readOnly);
    EXPECT_EQ(seen[1].transaction, seen[2].transaction);
    EXPECT_EQ(seen[1].sql, "insert into vendedor (codigo, nome) values (?, ?)");
    EXPECT_EQ(seen[1].params, (QVariantList{7, "ANA"}));
}

// Each column type read back through the typed readers: money exact to the
// centavo (a NUMERIC of four decimals rounds half away from zero where a
// double would land below the half), whole numbers, texts and dates, nulls
// as 0, empty or no date; a column or row the result lacks is named.
TEST(FbClient, TypedReadersByColumn) {
    TestDatabase db;
    db.exec("create table leituras (id integer, n2 numeric(15,2), n4 numeric(18,4), d double precision, "
            "f float, i integer, b bigint, t varchar(20), n1 numeric(9,1), dt date, ts timestamp)");
    db.exec("insert into leituras values (1, 123456789012.34, 1.2345, 0.125, 2.5, 42, 9000000000, 'feijão', 7.5, "
            "'2026-12-13', '2026-12-13 23:59:59')");
    db.exec("insert into leituras values (2, -0.05, -1.0050, -12.375, null, -7, null, null, -0.1, null, null)");
    db.exec("insert into leituras (id) values (3)");
    const fb::Result r = db.query("select * from leituras order by id");
    ASSERT_EQ(r.rows.size(), 3);
    const fb::Row first(r, 0), second(r, 1), third(r, 2);

    const struct {
        const fb::Row &row;
        const char *column;
        std::int64_t cents;
    } money[] = {
        {first, "N2", 12345678901234}, {first, "n4", 123},   {first, "D", 13},    {first, "F", 250},
        {first, "I", 4200},             {first, "N1", 750},   {second, "N2", -5},  {second, "N4", -101},
        {second, "d", -1238},           {second, "F", 0},     {second, "N1", -10}, {third, "N2", 0},
    };
    for (const auto &c : money) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(c.row.money(QString::fromLatin1(c.column)).cents(), c.cents);
    }
    EXPECT_EQ(first.integer("I"), 42);
    EXPECT_EQ(second.integer("i"), -7);
    EXPECT_EQ(first.integer("N4"), 1);
    EXPECT_EQ(third.integer("I"), 0);
    EXPECT_DOUBLE_EQ(second.number("D"), -12.375);
    EXPECT_EQ(first.text("T"), QStringLiteral("feijão"));
    EXPECT_EQ(first.text("ID"), QStringLiteral("1"));
    EXPECT_EQ(third.text("T"), QString());
    EXPECT_EQ(first.date("DT"), QDate(2026, 12, 13));
    EXPECT_EQ(first.date("TS"), QDate(2026, 12, 13));
    EXPECT_FALSE(third.date("DT").isValid());
    EXPECT_TRUE(third.isNull("T"));
    EXPECT_TRUE(second.isNull(6));
    EXPECT_FALSE(first.isNull(6));

    const std::function<void()> missing[] = {[&] { first.money("VALOR"); }, [&] { fb::Row(r, 3); },
                                             [&] { first.integer(11); }};
    for (const auto &bad : missing) {
        try {
            bad();
            ADD_FAILURE() << "no error";
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O resultado não tem a "))) << e.message().toStdString();
        }
    }

    // The value readers on what other code holds: a figure kept as text, a
    // Money kept in a QVariant, a null, a figure that is not a number.
    EXPECT_EQ(fb::MoneyOf(QVariant(QStringLiteral("12.5"))).cents(), 1250);
    EXPECT_EQ(fb::MoneyOf(QVariant::fromValue(Money::fromCents(77))).cents(), 77);
    EXPECT_EQ(fb::MoneyOf(QVariant()).cents(), 0);
    EXPECT_EQ(fb::IntOf(QVariant(2.5)), 3);
    EXPECT_THROW(fb::MoneyOf(QVariant(std::nan(""))), MoneyOverflow);
}

// What the user reads of each failure, each made happen on the real engine,
// in this process and through a server: the Portuguese sentence alone where
// the engine's English only says it again (a row in use, a missing file, a
// server gone or not answering, no database); the engine's text below the
// sentence only where it says what the sentence cannot (a refusal of the
// database's own).
TEST(FbClient, EachFailureIsToldInPortugueseWithTheEnginesTextOnlyWhereItSaysMore) {
    TestDatabase db;
    db.exec("create table linhas (id integer not null primary key, n integer)");
    db.exec("insert into linhas (id, n) values (1, 0)");
    TestFbServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    fb::ConnectParams onServer;
    onServer.database = server.databaseName(QStringLiteral("FALHAS.FDB"));
    onServer.password = server.password();
    const std::unique_ptr<fb::Attachment> remote = fb::Attachment::Create(onServer);
    QTemporaryDir dir;
    fb::ConnectParams here;
    here.database = dir.path() + QStringLiteral("/NAOHA.FDB");
    fb::ConnectParams notOnServer = onServer;
    notOnServer.database = server.databaseName(QStringLiteral("NAOHA.FDB"));

    const QString lost = QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado nesta operação; "
                                        "verifique a rede ou o servidor e tente novamente.");
    struct Case {
        const char *what;
        std::function<void()> fail;
        fb::Error::Kind kind;
        QString told;     // what the user reads, whole, or before the engine's text
        bool engineText;  // the engine's own text follows, below it
    };
    const std::vector<Case> cases = {
        {"a row another workstation is changing",
         [&] {
             fb::Transaction holder(db.conn());
             db.conn().execute(QStringLiteral("update linhas set n = 1 where id = 1"), {}, &holder);
             fb::ConnectParams p;
             p.database = db.path();
             const std::unique_ptr<fb::Attachment> other = fb::Attachment::Connect(p);
             fb::NoWaitTransaction t(*other);
             other->execute(QStringLiteral("update linhas set n = 2 where id = 1"), {}, &t);
         },
         fb::Error::Kind::LockConflict, QStringLiteral("O registro está em uso em outra estação. Aguarde e tente novamente."),
         false},
        {"a database file of this computer that is not there", [&] { fb::Attachment::Connect(here); },
         fb::Error::Kind::FileMissing,
         QStringLiteral("O arquivo do banco de dados %1 não foi encontrado.").arg(here.database), false},
        {"a database file the server does not have", [&] { fb::Attachment::Connect(notOnServer); },
         fb::Error::Kind::FileMissing,
         QStringLiteral("O arquivo do banco de dados %1/NAOHA.FDB não foi encontrado.").arg(server.dir()), false},
        {"a server that takes the connection and does not answer it in time",
         [&] {
             server.pause();
             const auto proceed = qScopeGuard([&] { server.proceed(); });
             fb::ConnectParams p = onServer;
             p.connectTimeout = 1;
             fb::Attachment::Connect(p);
         },
         fb::Error::Kind::ConnectionLost, lost, false},
        {"a server that ended under a connection",
         [&] {
             server.halt();
             remote->execute(QStringLiteral("select 1 from rdb$database"));
         },
         fb::Error::Kind::ConnectionLost, lost, false},
        {"a server that is not there", [&] { fb::Attachment::Connect(onServer); }, fb::Error::Kind::ConnectionLost, lost,
         false},
        {"no database", [] { TLogon().Connection(); }, fb::Error::Kind::NotConnected,
         QStringLiteral("Sem conexão com o banco de dados."), false},
        {"a refusal of the database's own",
         [&] { db.conn().execute(QStringLiteral("insert into linhas (id, n) values (1, 0)")); }, fb::Error::Kind::Other,
         QStringLiteral("Erro no banco de dados:"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.fail();
            ADD_FAILURE() << "nothing failed";
        } catch (const fb::Error &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            const QString told = e.userMessage();
            if (c.engineText)
                EXPECT_EQ(told, c.told + QStringLiteral("\n\n") + e.message());
            else
                EXPECT_EQ(told, c.told) << e.message().toStdString();
        }
    }
}

// Every code a cut connection can give, first in its status or after
// another, is told as the lost connection, in Portuguese alone; codes that
// look alike and are no cut connection (a disk the server cannot read, no
// engine to open the database with) keep the engine's text.
TEST(FbClient, EveryCodeOfACutConnectionIsToldAsLost) {
    const QString lost = QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado nesta operação; "
                                        "verifique a rede ou o servidor e tente novamente.");
    static const char kHost[] = "servidor";
    static const char kDatabase[] = "/dados/GARFIO.FDB";
    const auto text = [](const char *s) { return intptr_t(s); };
    struct Case {
        const char *what;
        std::vector<intptr_t> status;
        fb::Error::Kind kind;
    };
    const fb::Error::Kind cut = fb::Error::Kind::ConnectionLost;
    const std::vector<Case> cases = {
        {"network request not completed", {isc_arg_gds, isc_network_error, isc_arg_string, text(kHost)}, cut},
        {"no connection established under it",
         {isc_arg_gds, isc_network_error, isc_arg_string, text(kHost), isc_arg_gds, isc_net_connect_err}, cut},
        {"reading from the connection", {isc_arg_gds, isc_net_read_err}, cut},
        {"writing to the connection", {isc_arg_gds, isc_net_write_err}, cut},
        {"the server shut down", {isc_arg_gds, isc_net_server_shutdown, isc_arg_string, text(kHost)}, cut},
        {"connection lost to the database", {isc_arg_gds, isc_lost_db_connection}, cut},
        {"connection lost to the pipe server", {isc_arg_gds, isc_conn_lost}, cut},
        {"the attachment shut down", {isc_arg_gds, isc_att_shutdown}, cut},
        {"the database shut down", {isc_arg_gds, isc_shutdown, isc_arg_string, text(kDatabase)}, cut},
        {"the database shutting down", {isc_arg_gds, isc_shutinprog, isc_arg_string, text(kDatabase)}, cut},
        {"a request whose answer never came", {isc_arg_gds, isc_req_sync}, cut},
        {"the attachment dropped with its connection", {isc_arg_gds, isc_bad_db_handle}, cut},
        {"the transaction dropped with its connection", {isc_arg_gds, isc_bad_trans_handle}, cut},
        {"the statement dropped with its connection", {isc_arg_gds, isc_bad_stmt_handle}, cut},
        {"the cursor dropped with its connection", {isc_arg_gds, isc_bad_result_set}, cut},
        {"a disk the server cannot read", {isc_arg_gds, isc_io_read_err}, fb::Error::Kind::Other},
        {"no engine to open the database", {isc_arg_gds, isc_unavailable}, fb::Error::Kind::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fb::Error e = fb::testhook::ErrorOfStatus(c.status);
        EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        EXPECT_FALSE(e.mayHaveWritten());
        if (c.kind == cut)
            EXPECT_EQ(e.userMessage(), lost) << e.message().toStdString();
        else
            EXPECT_EQ(e.userMessage(), QStringLiteral("Erro no banco de dados:\n\n") + e.message());
    }
}

// A conflict names the transaction that holds the row, as the engine gives
// it (a waiting workstation tells one holder from the next by it); a
// conflict that names none, or another failure, names none.
TEST(FbClient, AConflictNamesTheTransactionHoldingTheRow) {
    TestDatabase db;
    db.exec("insert into geraid (id) select 1 from rdb$database where not exists (select 1 from geraid)");
    fb::ConnectParams p;
    p.database = db.path();
    const std::unique_ptr<fb::Attachment> holder = fb::Attachment::Connect(p);
    fb::Transaction held(*holder);
    holder->execute(QStringLiteral("select id from geraid with lock"), {}, &held);
    const qint64 number =
        holder->execute(QStringLiteral("select current_transaction from rdb$database"), {}, &held).rows[0][0].toLongLong();
    try {
        fb::NoWaitTransaction mine(db.conn());
        db.conn().execute(QStringLiteral("update geraid set id = id"), {}, &mine);
        ADD_FAILURE() << "the row was written while held";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::LockConflict) << e.message().toStdString();
        EXPECT_EQ(e.holder(), number) << e.message().toStdString();
    }
    held.rollback();

    EXPECT_EQ(fb::testhook::ErrorOfStatus({isc_arg_gds, isc_update_conflict, isc_arg_gds, isc_concurrent_transaction,
                                           isc_arg_number, 4711})
                  .holder(),
              4711);
    EXPECT_EQ(fb::testhook::ErrorOfStatus({isc_arg_gds, isc_update_conflict}).holder(), 0);
    EXPECT_EQ(fb::testhook::ErrorOfStatus({isc_arg_gds, isc_net_read_err}).holder(), 0);
}
