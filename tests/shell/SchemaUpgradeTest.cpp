#include "platform/FbReads.h"
#include "platform/FbTestHooks.h"
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "support/TestDatabase.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {
struct Log {
    QStringList reads, changes;
    UpgradeObserver observer() {
        return [this](const QString &sql, bool change) { (change ? changes : reads) << sql; };
    }
};

int Length(TestDatabase &db, const char *table, const char *column) {
    return db.scalar("select f.rdb$field_length from rdb$relation_fields r join rdb$fields f "
                     "on r.rdb$field_source = f.rdb$field_name "
                     "where r.rdb$relation_name = ? and r.rdb$field_name = ?",
                     {QString::fromLatin1(table), QString::fromLatin1(column)})
        .toInt();
}

bool HasColumn(TestDatabase &db, const char *table, const char *column) {
    return db.scalar("select count(*) from rdb$relation_fields where rdb$relation_name = ? and rdb$field_name = ?",
                     {QString::fromLatin1(table), QString::fromLatin1(column)})
               .toInt() > 0;
}

bool HasTable(TestDatabase &db, const char *table) {
    return db.scalar("select count(*) from rdb$relations where rdb$relation_name = ?", {QString::fromLatin1(table)})
               .toInt() > 0;
}

const char *const kCreated[] = {"ANTECIPADO", "EXCLUIDOS", "ACOMBALCAO", "ACOMPDELI", "DELIITEM", "CENTROCUSTO",
                                "DELIPED", "COZINHA2", "CAIXA", "CONTA", "ITEMDELETE", "DESPESA"};
} // namespace

TEST(SchemaUpgrade, NewDatabaseIsOnlyRead) {
    TestDatabase db;
    Log log;
    UpgradeSchema(log.observer());
    EXPECT_EQ(log.changes, QStringList());
    // One read of the catalogue decides all 12 tables, 10 widenings, 83
    // columns and the enlargements.
    EXPECT_EQ(log.reads.size(), 1);
    EXPECT_EQ(AddedColumnCount(), 83);
}

// Each start checks the schema: on an up-to-date database that is one
// statement of the check's own, the catalogue read (the commit marks' key
// is seen in it), and it writes nothing: a read-only transaction, with no
// commit to write.
TEST(SchemaUpgrade, AnUpToDateDatabaseIsCheckedByOneReadOnlyStatement) {
    TestDatabase db;
    UpgradeSchema();
    QVector<fb::RecordedStatement> statements;
    db.conn().setStatementRecorder([&](const fb::RecordedStatement &s) { statements << s; });
    const auto stop = qScopeGuard([&] { db.conn().setStatementRecorder({}); });
    UpgradeSchema();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_TRUE(statements[0].sql.contains("rdb$relation_fields"));
    ASSERT_NE(statements[0].transaction, 0u) << "a transaction of its own, committed as a write";
    EXPECT_TRUE(fb::KindOf(statements[0].transaction).readOnly);
}

TEST(SchemaUpgrade, LegacyDatabaseIsBroughtUpOverTwoStarts) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    for (const char *t : kCreated)
        EXPECT_FALSE(HasTable(db, t)) << t;
    EXPECT_FALSE(HasColumn(db, "ACOMPMESA", "COD"));

    Log first;
    UpgradeSchema(first.observer());
    for (const char *t : kCreated)
        EXPECT_TRUE(HasTable(db, t)) << t;
    // Widened at once: the tables that were there.
    EXPECT_EQ(Length(db, "MESA", "NOMEP"), 120);
    EXPECT_EQ(Length(db, "CABMESA", "MESA"), 30);
    EXPECT_EQ(Length(db, "MESA", "MESA"), 30);
    EXPECT_EQ(Length(db, "ESTFIC", "HISTORICO"), 120);
    EXPECT_GE(Length(db, "ACOMPMESA", "PRODUTO"), 38);
    // Created after the widenings: their widening waits for the next start,
    // while their added columns come at once.
    EXPECT_EQ(Length(db, "DELIITEM", "NOME"), 40);
    EXPECT_EQ(Length(db, "COZINHA2", "PRODUTO"), 38);
    for (const char *c : {"IDMESA", "GRUPO", "IMPRESSORA"})
        EXPECT_TRUE(HasColumn(db, "COZINHA2", c)) << c;
    EXPECT_TRUE(HasColumn(db, "DELIITEM", "BUSCA"));
    EXPECT_TRUE(HasColumn(db, "ACOMPMESA", "COD"));
    EXPECT_TRUE(HasColumn(db, "EMPRESA", "CORMENU"));
    EXPECT_TRUE(first.changes.contains("ALTER TABLE ACOMPMESA ADD COD INTEGER"));
    EXPECT_EQ(first.changes.count("ALTER TABLE FATURA ADD BALCAO INTEGER"), 1);
    // Password hashes and whole tab labels fit at once.
    EXPECT_EQ(Length(db, "QUORVEL", "SENHA"), 128);
    EXPECT_EQ(Length(db, "COZINHA2", "MESA"), 30);
    // Whole pizza fraction codes ("/101/102/103/104/") on their way to the stock.
    for (const char *t : {"MESA", "ESTFIC", "ACOMBALCAO", "DELIITEM"})
        EXPECT_EQ(Length(db, t, "CODIGO"), 30) << t;

    Log second;
    UpgradeSchema(second.observer());
    EXPECT_EQ(second.changes, QStringList({"alter table DELIITEM alter NOME type varchar(160)",
                                           "alter table cozinha2 alter PRODUTO type varchar(120)"}));
    EXPECT_EQ(Length(db, "DELIITEM", "NOME"), 160);
    EXPECT_EQ(Length(db, "COZINHA2", "PRODUTO"), 120);

    Log third;
    UpgradeSchema(third.observer());
    EXPECT_EQ(third.changes, QStringList());
}

TEST(SchemaUpgrade, CreatedKitchenQueueTriggerOverridesTheGivenId) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    UpgradeSchema();
    db.exec("insert into cozinha2 (id, mesa) values (GEN_ID(COZINHA2,1), '000001')");
    EXPECT_EQ(db.scalar("select id from cozinha2").toInt(), 2);
}

TEST(SchemaUpgrade, LongerColumnsAreLeftAndRefusedWideningsIgnored) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    db.exec("alter table cabmesa alter MESA type varchar(40)");
    db.exec("alter table acompmesa alter PRODUTO type varchar(40)");
    Log log;
    UpgradeSchema(log.observer());
    EXPECT_TRUE(log.changes.contains("alter table cabmesa alter MESA type varchar(30)"));
    EXPECT_FALSE(log.changes.contains("alter table ACOMPMESA alter PRODUTO type varchar(38)"));
    EXPECT_EQ(Length(db, "CABMESA", "MESA"), 40);
    EXPECT_EQ(Length(db, "ACOMPMESA", "PRODUTO"), 40);
    EXPECT_TRUE(HasColumn(db, "EMPRESA", "CORMENU"));  // the rest went on
}

TEST(SchemaUpgrade, MissingTableStopsTheAddedColumnsUntilNextStart) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    db.exec("drop table KITMASTER");
    UpgradeSchema();
    EXPECT_TRUE(HasColumn(db, "PRODUTOS", "CODBARRA"));   // entry 3, before the failing one
    EXPECT_FALSE(HasColumn(db, "PRODUTOS", "NCM"));       // entry 5, after it
    EXPECT_FALSE(HasColumn(db, "EMPRESA", "CORMENU"));
    EXPECT_TRUE(HasTable(db, "DESPESA"));                 // creations were done before
}

// A table the database refuses to make (here a trigger of the database's
// own refuses it) ends the start with the statement and Firebird's error.
TEST(SchemaUpgrade, FailedCreationStopsWithTheStatementAndFirebirdsError) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    db.exec("CREATE EXCEPTION SEM_TABELA 'recusada'");
    db.exec("CREATE TRIGGER SEM_TABELA BEFORE CREATE TABLE AS BEGIN "
            "IF (RDB$GET_CONTEXT('DDL_TRIGGER', 'OBJECT_NAME') = 'EXCLUIDOS') THEN EXCEPTION SEM_TABELA; END");
    try {
        UpgradeSchema();
        FAIL() << "no error";
    } catch (const SchemaUpgradeError &e) {
        EXPECT_TRUE(e.statement().startsWith("CREATE TABLE EXCLUIDOS(")) << e.statement().toStdString();
        EXPECT_TRUE(e.firebirdMessage().contains("recusada")) << e.firebirdMessage().toStdString();
        EXPECT_TRUE(e.userMessage().contains("CREATE TABLE EXCLUIDOS("));
    }
}

// An advance's payment form keeps its two-digit code ("03", as the payment
// list shows it) once the upgrade has added ANTECIPADO.TIPO.
TEST(SchemaUpgrade, TheAdvancesPaymentFormKeepsItsTwoDigitCode) {
    TestDatabase db(TestDatabase::Kind::Legacy);
    UpgradeSchema();
    ASSERT_TRUE(HasColumn(db, "ANTECIPADO", "TIPO"));
    db.exec("insert into antecipado (id, idmesa, cliente, tipo, valor) values (1, 7, 'JOSE', '03', 20)");
    db.exec("insert into antecipado (id, idmesa, cliente, tipo, valor) values (2, 7, 'JOSE', '10', 5)");
    const fb::Result r = db.query("select tipo from antecipado order by tipo");
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0][0].toString(), "03");
    EXPECT_EQ(r.rows[1][0].toString(), "10");
    EXPECT_EQ(Length(db, "ANTECIPADO", "TIPO"), 2);
}

// A cancellation audit table made by an older program with a 30-character
// CUPOM is widened, rows kept, so a whole sale/cash/tab/time text fits.
TEST(SchemaUpgrade, CancellationAuditHoldsSixtyCharacters) {
    TestDatabase db;
    db.exec("drop table EXCLUIDOS");
    db.exec("create table EXCLUIDOS (ID INTEGER NOT NULL, DATA DATE, VALOR FLOAT, CUPOM VARCHAR(30), "
            "USUARIO VARCHAR(20))");
    db.exec("insert into excluidos (id, cupom) values (1, '12/3/MESA 4/10:15')");
    Log log;
    UpgradeSchema(log.observer());
    EXPECT_EQ(log.changes, QStringList{"alter table EXCLUIDOS alter CUPOM type varchar(60)"});
    EXPECT_EQ(Length(db, "EXCLUIDOS", "CUPOM"), 60);
    const QString whole = QStringLiteral("123456/12345/") + QString(30, u'M') + QStringLiteral("/10:15");
    db.exec("insert into excluidos (id, cupom) values (2, ?)", {whole});
    EXPECT_EQ(db.scalar("select cupom from excluidos where id = 2").toString(), whole);
    EXPECT_EQ(db.scalar("select cupom from excluidos where id = 1").toString(), "12/3/MESA 4/10:15");
}

// A table of commit marks made by an older program with a primary key loses
// the key (a mark then writes one page, not two), its marks kept, and a
// commit whose answer is lost is still found by its mark.
TEST(SchemaUpgrade, TheCommitMarksLoseTheirPrimaryKey) {
    TestDatabase db;
    auto keys = [&] {
        return db.scalar("select count(*) from rdb$relation_constraints "
                         "where rdb$relation_name = 'CONFGRAV' and rdb$constraint_type = 'PRIMARY KEY'")
            .toInt();
    };
    EXPECT_EQ(keys(), 0);
    db.exec("drop table CONFGRAV");
    db.exec("create table CONFGRAV (MARCA bigint not null primary key, "
            "QUANDO timestamp default current_timestamp not null)");
    db.exec("insert into confgrav (marca) values (5)");
    ASSERT_EQ(keys(), 1);

    UpgradeSchema();
    EXPECT_EQ(keys(), 0);
    EXPECT_EQ(db.scalar("select count(*) from confgrav where marca = 5").toInt(), 1);
    UpgradeSchema();  // nothing left to do
    EXPECT_EQ(keys(), 0);

    fb::Attachment &att = db.conn();
    const auto restore = qScopeGuard([] { fb::testhook::SetNextCommitFault(fb::testhook::CommitFault::None); });
    {
        fb::Transaction tra(att);
        att.execute("insert into vendedor (codigo, nome) values (61, 'ANA')", {}, &tra);
        fb::testhook::SetNextCommitFault(fb::testhook::CommitFault::AnswerLost);
        EXPECT_NO_THROW(tra.commit());
    }
    EXPECT_EQ(db.scalar("select count(*) from vendedor where codigo = 61").toInt(), 1);
}
