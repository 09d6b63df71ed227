#include "shell/SchemaUpgrade.h"
#include "platform/FbReads.h"

#include "shell/BaseSchema.h"

#include "shell/UnitLogon.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// The upgrade runs at every start. Each change is made only when Firebird's
// system tables show it missing, so an up-to-date database is only read, and
// read once: one statement gives every column and its length.

namespace {

QString Join(std::initializer_list<const char *> lines) {
    QStringList out;
    for (const char *l : lines)
        out << QString::fromLatin1(l);
    return out.join(QLatin1Char('\n'));
}

QString NewIdLine(const char *generator) {
    return QStringLiteral("NEW.ID=Gen_ID(\"%1\",1);").arg(QString::fromLatin1(generator));
}

struct CreationBlock {
    const char *table;
    QStringList statements;  // CREATE TABLE, [primary key], generator, [trigger]
};

QVector<CreationBlock> FirstBlocks() {
    return {
        {"ANTECIPADO",
         {Join({"CREATE TABLE ANTECIPADO(", "ID         INTEGER NOT NULL,", "IDMESA INTEGER,",
                "CLIENTE   VARCHAR(30),", "VALOR   float", ")"}),
          QStringLiteral("CREATE GENERATOR ANTECIPADO"),
          Join({"CREATE trigger ANTECIPADO for ANTECIPADO", "active before insert position 0", "AS ", "begin  "}) +
              QStringLiteral("\n   ") + NewIdLine("ANTECIPADO") + QStringLiteral(" \nend  ")}},
        {"EXCLUIDOS",
         {Join({"CREATE TABLE EXCLUIDOS(", "ID         INTEGER NOT NULL,", "USUARIO   VARCHAR(20),",
                "CUPOM   VARCHAR(60),", "VALOR   float,", "DATA   date", ")"}),
          QStringLiteral("CREATE GENERATOR EXCLUIDOS")}},
        {"ACOMBALCAO",
         {Join({"CREATE TABLE ACOMBALCAO(", "ID         INTEGER NOT NULL,", "PRODUTO   VARCHAR(40),",
                "CODIGO   VARCHAR(16),", "IDMESA   INTEGER,", "QUANT   float", ")"}),
          QStringLiteral("CREATE GENERATOR ACOMBALCAO")}},
    };
}

QVector<CreationBlock> OtherBlocks() {
    return {
        {"ACOMPDELI",
         {Join({"CREATE TABLE ACOMPDELI (", "ID         INTEGER NOT NULL,", "PRODUTO   VARCHAR(40),",
                "CODIGO   VARCHAR(16),", "IDMESA   INTEGER,", "QUANT   float", ")"}),
          QStringLiteral("ALTER TABLE ACOMPDELI ADD PRIMARY KEY (ID)"), QStringLiteral("CREATE GENERATOR ACOMPDELI"),
          Join({"CREATE TRIGGER ACOMPDELI FOR ACOMPDELI", "ACTIVE BEFORE INSERT POSITION 0", "AS", "begin"}) +
              QStringLiteral("\n") + NewIdLine("ACOMPDELI") + QStringLiteral("\nend")}},
        {"DELIITEM",
         {Join({"CREATE TABLE DELIITEM (", "ID         INTEGER NOT NULL,", "PEDIDO   VARCHAR(14),",
                "CODIGO   VARCHAR(16),", "NOME   VARCHAR(40),", "OBS    VARCHAR(40),", "QUANT   float,",
                "VALOR   float", ")"}),
          QStringLiteral("ALTER TABLE DELIITEM ADD PRIMARY KEY (ID)"), QStringLiteral("CREATE GENERATOR DELIITEM"),
          Join({"CREATE TRIGGER DELIITEM FOR DELIITEM", "ACTIVE BEFORE INSERT POSITION 0", "AS", "begin"}) +
              QStringLiteral("\n") + NewIdLine("DELIITEM") + QStringLiteral("\nend")}},
        {"CENTROCUSTO",
         {Join({"CREATE TABLE CENTROCUSTO (", "ID         INTEGER NOT NULL,", "NOME       VARCHAR(30),",
                "TIPO       INTEGER,", "CODIGO      INTEGER", ")"}),
          QStringLiteral("CREATE GENERATOR CENTROCUSTO")}},
        {"DELIPED",
         {QStringLiteral(" CREATE TABLE DELIPED (  ID           INTEGER NOT NULL, VENDEDOR     INTEGER,  MESA         "
                         "VARCHAR(10),  NOME         VARCHAR(30),   VALOR        NUMERIC(12,2),  STATUS       "
                         "VARCHAR(20),  TAXA       INTEGER,  PAGAMENTO    INTEGER,  DATA         DATE,  HORA         "
                         "TIME,   OBS          VARCHAR(220))"),
          QStringLiteral("CREATE GENERATOR DELIPED")}},
        {"COZINHA2",
         {Join({"CREATE TABLE COZINHA2 (", "ID    integer not  null,", "HORA  VARCHAR(20),", "MESA  VARCHAR(15),",
                "GARCOM    VARCHAR(10),", "QUANT    float,", "PRODUTO    VARCHAR(38),", "COMPL    VARCHAR(38),",
                "OK    VARCHAR(1),", "CAIXA     INTEGER", ")"}),
          QStringLiteral("CREATE GENERATOR COZINHA2"),
          Join({"CREATE trigger cozinha2_bi0 for cozinha2", "active before insert position 0", "AS", "begin"}) +
              QStringLiteral("\n") + NewIdLine("COZINHA2") + QStringLiteral("\nend")}},
        {"CAIXA",
         {Join({"CREATE TABLE CAIXA (", "ID         INTEGER NOT NULL,", "DATA       DATE,",
                "HISTORICO  VARCHAR(30),", "DEBITO     FLOAT,", "CREDITO    FLOAT,", "DESP       INTEGER,",
                "CONTA      INTEGER", ")"}),
          QStringLiteral("CREATE GENERATOR CAIXA")}},
        {"CONTA",
         {Join({"CREATE TABLE CONTA (", "ID         INTEGER NOT NULL,", "CONTA  INTEGER,", "NOME   VARCHAR(20)",
                ")"}),
          QStringLiteral("CREATE GENERATOR CONTA")}},
        {"ITEMDELETE",
         {Join({"CREATE TABLE ITEMDELETE(", "ID         INTEGER NOT NULL,", "IDLOG      INTEGER,",
                "NOMEPRODUTO   VARCHAR(40),", "COMANDA   VARCHAR(16),", "COSUSER   INTEGER,", "QUANT   FLOAT,",
                "VALOR   FLOAT", ")"}),
          QStringLiteral("CREATE GENERATOR ITEMDELETE")}},
        {"DESPESA",
         {Join({"CREATE TABLE DESPESA(", "ID         INTEGER NOT NULL,", "CODIGO  INTEGER,", "NOME    VARCHAR(20),",
                "VALOR   FLOAT", ")"}),
          QStringLiteral("CREATE GENERATOR DESPESA")}},
    };
}

struct Widening {
    const char *table;
    const char *column;
    int target;
    bool belowOnly;  // alter only when shorter (else whenever different)
    const char *statement;
    bool upperAlias;
};

const Widening kWidenings[] = {
    {"MESA", "NOMEP", 120, false, "alter table mesa alter NOMEP type varchar(120)", true},
    {"CABMESA", "MESA", 30, false, "alter table cabmesa alter MESA type varchar(30)", false},
    {"MESA", "MESA", 30, false, "alter table MESA alter MESA type varchar(30)", false},
    {"COMPLEMENTO", "NOME", 30, false, "alter table COMPLEMENTO alter NOME type varchar(30)", false},
    {"FATURA", "CLIENTE", 30, false, "alter table FATURA alter CLIENTE type varchar(30)", false},
    {"ACOMPMESA", "PRODUTO", 38, true, "alter table ACOMPMESA alter PRODUTO type varchar(38)", false},
    {"DELIITEM", "NOME", 160, false, "alter table DELIITEM alter NOME type varchar(160)", true},
    {"ACOMPANHA", "PRODUTO", 120, false, "alter table acompanha alter PRODUTO type varchar(120)", false},
    {"COZINHA2", "PRODUTO", 120, false, "alter table cozinha2 alter PRODUTO type varchar(120)", false},
    {"ESTFIC", "HISTORICO", 120, false, "alter table estfic  alter HISTORICO type varchar(120)", false},
};

struct AddedColumn {
    const char *table;
    const char *column;
    const char *type;
};

const AddedColumn kAddedColumns[] = {
    {"ACOMPMESA", "COD", "INTEGER"},
    {"ACOMPMESA", "IDMESA", "INTEGER"},
    {"PRODUTOS", "CODBARRA", "VARCHAR(16)"},
    {"KITMASTER", "CLASSE", "INTEGER"},
    {"PRODUTOS", "NCM", "VARCHAR(8)"},
    {"PRODUTOS", "CEST", "VARCHAR(8)"},
    {"FATURA", "BALCAO", "INTEGER"},
    {"PRODUTOS", "CFOP", "VARCHAR(4)"},
    {"CABMESA", "EDELY", "VARCHAR(1)"},
    {"VENDEDOR", "ATENDE", "VARCHAR(1)"},
    {"PRODUTOS", "JUNTAR", "VARCHAR(1)"},
    {"CONTDATA", "OPERADOR", "VARCHAR(20)"},
    {"CABMESA", "DELYENTREGA", "INTEGER"},
    {"CABMESA", "DELYTAXA", "FLOAT"},
    {"FATURA", "DELYENTREGA", "INTEGER"},
    {"FATURA", "DELYTAXA", "FLOAT"},
    {"CABMESA", "CLIMESA", "INTEGER"},
    {"COZINHA2", "IDMESA", "INTEGER"},
    {"MESA", "IDMESA", "INTEGER"},
    {"FATURA", "GUIA", "INTEGER"},
    {"FATURA", "BALCAO", "INTEGER"},
    {"DESPLOJA", "CCUSTO", "INTEGER"},
    {"PRODUTOS", "COMPOSICAO", "VARCHAR(1)"},
    {"DELIPED", "RECEBIDO", "FLOAT"},
    {"CLIENTES", "DDD", "INTEGER"},
    {"DELIPED", "RECEBIDO2", "FLOAT"},
    {"DELIPED", "FP1", "INTEGER"},
    {"DELIPED", "FP2", "INTEGER"},
    {"ACOMPMESA", "PRODUTOS2", "VARCHAR(38)"},
    {"DELIPED", "RECEBIDO3", "FLOAT"},
    {"DELIPED", "FP3", "INTEGER"},
    {"ESTFIC", "CUSTO", "FLOAT"},
    {"TIPOS", "ATIVO", "VARCHAR(1)"},
    {"PRODUTOS", "ATIVO", "VARCHAR(1)"},
    {"EMPRESA", "CARDAPIO", "INTEGER"},
    {"EMPRESA", "IP", "VARCHAR(30)"},
    {"EMPRESA", "WIFI", "VARCHAR(20)"},
    {"EMPRESA", "SENHA", "VARCHAR(20)"},
    {"KITPROD", "NOMEP", "VARCHAR(20)"},
    {"CABMESA", "FECHADO", "TIME"},
    {"CABMESA", "FPANTI", "INTEGER"},
    {"COZINHA2", "GRUPO", "INTEGER"},
    {"CABMESA", "PAGAMENTOANTI", "VARCHAR(20)"},
    {"TIPOS", "ATIVO", "VARCHAR(1)"},
    {"CABMESA", "EDELIVERY", "VARCHAR(1)"},
    {"CABMESA", "OBSDELI", "VARCHAR(40)"},
    {"PRODUTOS", "DESCRICAO", "VARCHAR(80)"},
    {"CABMESA", "PAGADELIVARY", "VARCHAR(20)"},
    {"CABMESA", "VALORDELIVERY", "FLOAT"},
    {"DELIITEM", "OBS", "VARCHAR(40)"},
    {"DELIVERE", "STATUS", "VARCHAR(15)"},
    {"DELIVERE", "ENTREGA", "INTEGER"},
    {"DELIITEM", "BUSCA", "VARCHAR(50)"},
    {"FATURA", "FRETE", "float"},
    {"FATURA", "HORA", "VARCHAR(20)"},
    {"RECARQ", "HORA", "VARCHAR(20)"},
    {"FORMAPAGA", "DAV", "VARCHAR(1)"},
    {"EMPRESA", "USARBALANCA", "VARCHAR(1)"},
    {"EMPRESA", "CONFIGBALANCA", "INTEGER"},
    {"DELIITEM", "IMPRESSORA", "VARCHAR(1)"},
    {"COZINHA2", "IMPRESSORA", "VARCHAR(1)"},
    {"EMPRESA", "TITULO", "VARCHAR(12)"},
    {"MESA", "IMPRESSORA", "VARCHAR(1)"},
    {"FATURA", "TIPO", "INTEGER"},
    {"FATURA", "DELIVERY", "VARCHAR(1)"},
    {"DELIVERE", "TROCO", "float"},
    {"DELIVERE", "PAGAMENTO", "VARCHAR(40)"},
    {"CLIENTES", "FIDELIDADE", "float"},
    {"PRODUTOS", "CONTABIL", "float"},
    {"EMPRESA", "CONTABIL", "float"},
    {"PRODUTOS", "DATAENTRADA", "DATE"},
    {"PRODUTOS", "DATASAIDA", "DATE"},
    {"FATURA", "NOMECOMANDA", "VARCHAR(16)"},
    {"PRODUTOS", "BALANCA", "VARCHAR(16)"},
    {"PRODUTOS", "GRUPO", "VARCHAR(20)"},
    {"CABMESA", "DATAABERTURA", "DATE"},
    {"ANTECIPADO", "TIPO", "VARCHAR(2)"},
    {"EMPRESA", "UID", "VARCHAR(100)"},
    {"PRODUTOS", "ESTOQUEATUAL", "float"},
    {"EMPRESA", "CORBORDA", "VARCHAR(12)"},
    {"EMPRESA", "CORFUNDO", "VARCHAR(12)"},
    {"EMPRESA", "CORTITULO", "VARCHAR(12)"},
    {"EMPRESA", "CORMENU", "VARCHAR(12)"},
};

// Columns that must hold more than older databases allow: password hashes,
// tab labels as long as the order screen accepts, and whole pizza fraction
// codes. Only ever widened.
struct Enlargement {
    const char *table;
    const char *column;
    int target;
    const char *statement;
};

const Enlargement kEnlargements[] = {
    {"QUORVEL", "SENHA", 128, "alter table QUORVEL alter SENHA type varchar(128)"},
    {"VENDEDOR", "CEP", 128, "alter table VENDEDOR alter CEP type varchar(128)"},
    {"COZINHA2", "MESA", 30, "alter table COZINHA2 alter MESA type varchar(30)"},
    {"FATURA", "NOMECOMANDA", 30, "alter table FATURA alter NOMECOMANDA type varchar(30)"},
    {"ITEMDELETE", "COMANDA", 30, "alter table ITEMDELETE alter COMANDA type varchar(30)"},
    {"RESERVA", "MESA", 30, "alter table RESERVA alter MESA type varchar(30)"},
    // Codes of a pizza of four flavours ("/101/102/103/104/") kept whole.
    {"MESA", "CODIGO", 30, "alter table MESA alter CODIGO type varchar(30)"},
    {"ESTFIC", "CODIGO", 30, "alter table ESTFIC alter CODIGO type varchar(30)"},
    {"ACOMBALCAO", "CODIGO", 30, "alter table ACOMBALCAO alter CODIGO type varchar(30)"},
    {"DELIITEM", "CODIGO", 30, "alter table DELIITEM alter CODIGO type varchar(30)"},
    // A composite's code as long as any product code, so its parts fit.
    {"KITPROD", "CODIGO", 14, "alter table KITPROD alter CODIGO type varchar(14)"},
    // The cancelled sale's identification (sale/cash/tab/time) kept whole.
    {"EXCLUIDOS", "CUPOM", 60, "alter table EXCLUIDOS alter CUPOM type varchar(60)"},
};

// Every object of a new database (BaseSchemaStatements) that the steps
// below do not make by rules of their own (the stock totals, the commit
// marks), in the order a new database makes them: the indexes (`indexes`),
// or each other object (tables, keys, checks, generators, triggers). An
// older database lacks the indexes of the program's searches and deletion
// checks, and may lack any other; it gets each one as a new database has
// it.
const QStringList &NewDatabaseObjects(bool indexes) {
    static const auto split = [] {
        QStringList ownSteps = StockTotalsSchema();
        ownSteps << fb::CommitMarkTableDefinition();
        std::pair<QStringList, QStringList> out;  // others, indexes
        for (const QString &sql : BaseSchemaStatements()) {
            const char kind = ObjectOf(sql).kind;
            if (kind != 0 && !ownSteps.contains(sql))
                (kind == 'I' ? out.second : out.first) << sql;
        }
        return out;
    }();
    return indexes ? split.second : split.first;
}

// The table an index statement ("CREATE [UNIQUE] INDEX name ON table ...")
// builds on.
QString IndexTable(const QString &sql) {
    QString text = sql;
    text.replace(QLatin1Char('('), QLatin1Char(' '));
    const QStringList w = text.simplified().toUpper().split(QLatin1Char(' '));
    const qsizetype on = w.indexOf(QStringLiteral("ON"));
    return on >= 0 && on + 1 < w.size() ? w.at(on + 1) : QString();
}

// A narrower index dropped once the wider one that serves its searches is
// there: every stock figure sums a product's ledger rows by ESTFIC.CODIGO,
// and the stock card reads a product's rows of a period, both through
// (CODIGO, DATA); a waiter's sales read the ledger by (VENDEDOR, CAIXA,
// DATA, CODIGO, VALOR), already in the order they are summed and listed in,
// so that a year of a waiter's rows needs no sort. Older databases lose the
// narrower (CODIGO) and (VENDEDOR, CAIXA) indexes these replace.
struct ReplacedIndex {
    const char *narrow;
    const char *table;
    const char *wide;
};
const ReplacedIndex kReplacedIndexes[] = {
    {"IX_ESTFIC_VENDEDOR_CAIXA", "ESTFIC", "IX_ESTFIC_VENDEDOR_VENDAS"},
    {"IX_ESTFIC_CODIGO", "ESTFIC", "IX_ESTFIC_CODIGO_DATA"},
};

// Where the upgrade runs: the data module's shared queries (a start), or a
// bare attachment (a database being finished, before its seed rows).
struct Site {
    std::function<fb::Attachment &()> connection;
    std::function<fb::Transaction *()> transaction;  // the one the reads join, if any
    // Runs a change through the shared query of that name, committed by itself.
    std::function<void(const char *queryName, const QString &sql)> run;
    // Once the columns are made: the shared query of the reads closed.
    std::function<void()> columnsDone;
};

Site OnDataModule(TLogon &dm) {
    return {[&dm]() -> fb::Attachment & { return dm.Connection(); }, [&dm] { return dm.CurrentTransaction(); },
            [&dm](const char *queryName, const QString &sql) {
                RunSql(dm, QString::fromLatin1(queryName), sql, QStringLiteral("exec"));
            },
            [&dm] { dm.Atualiza->Close(); }};
}

Site OnAttachment(fb::Attachment &att) {
    return {[&att]() -> fb::Attachment & { return att; }, [] { return static_cast<fb::Transaction *>(nullptr); },
            [&att](const char *, const QString &sql) { att.execute(sql); }, [] {}};
}

// What the upgrade decides from: every column of the tables it changes with
// its length in bytes, and the tables, generators, triggers, primary keys
// (with their constraints' names), checks and indexes it makes, read in one
// statement, in a read-only transaction of its own (a read has no commit to
// write) unless the data module has one open. Read again after each change
// the upgrade makes, and after each change it could not make, so every
// decision sees the database as it now is, changes another workstation made
// meanwhile included.
class Catalogue {
public:
    Catalogue(const Site &site, const UpgradeObserver &observe) : site_(site), observe_(observe) { Read(); }

    void Read() {
        const QString &read = ReadStatement();
        const fb::Result r = fb::Read(site_.connection(), read, {}, site_.transaction());
        if (observe_)
            observe_(read, false);
        tables_.clear();
        lengths_.clear();
        objects_.clear();
        keys_.clear();
        for (const auto &row : r.rows) {
            const QString kind = row[0].toString().trimmed();
            const QString name = row[1].toString().trimmed();
            if (kind == QLatin1String("F")) {
                tables_.insert(name);
                lengths_.insert(Key(name, row[2].toString().trimmed()), row[3].isNull() ? 0 : row[3].toLongLong());
            } else if (kind == QLatin1String("R")) {
                tables_.insert(name);
            } else {
                objects_.insert(kind + QLatin1Char(':') + name);
                if (kind == QLatin1String("K"))
                    keys_.insert(name, row[2].toString().trimmed());
            }
        }
    }
    bool HasTable(const char *table) const { return tables_.contains(QString::fromLatin1(table)); }
    bool HasColumn(const char *table, const char *column) const {
        return lengths_.contains(Key(QString::fromLatin1(table), QString::fromLatin1(column)));
    }
    // The column's length in bytes; 0 when the column is missing.
    qint64 Length(const char *table, const char *column) const {
        return lengths_.value(Key(QString::fromLatin1(table), QString::fromLatin1(column)), 0);
    }
    bool Has(const SchemaObject &o) const {
        if (o.kind == 'R')
            return tables_.contains(o.name);
        return objects_.contains(QString(QLatin1Char(o.kind)) + QLatin1Char(':') + o.name);
    }
    bool HasIndex(const char *name) const { return Has({'I', QString::fromLatin1(name)}); }
    // The name of the table's primary key constraint; empty when it has none.
    QString PrimaryKey(const char *table) const { return keys_.value(QString::fromLatin1(table)); }

private:
    static QString Key(const QString &table, const QString &column) { return table + QLatin1Char('.') + column; }

    // The tables the upgrade looks at and the objects it makes; their names
    // are the program's own constants, so the text is made once. Names come
    // trimmed from the database.
    static const QString &ReadStatement() {
        static const QString read = MakeReadStatement();
        return read;
    }
    static QString MakeReadStatement() {
        // `columned`: the tables whose columns are read; `tables`: every
        // table looked for.
        QStringList columned, tables, generators, triggers, indexes, checks;
        const auto add = [](QStringList &names, const QString &name) {
            const QString quoted = QLatin1Char('\'') + name + QLatin1Char('\'');
            if (!names.contains(quoted))
                names << quoted;
        };
        QStringList creations;
        for (const CreationBlock &b : FirstBlocks() + OtherBlocks())
            creations << b.statements;
        creations << StockTotalsSchema() << NewDatabaseObjects(false) << NewDatabaseObjects(true);
        for (const QString &sql : creations) {
            const SchemaObject o = ObjectOf(sql);
            if (o.kind == 0)
                continue;
            add(o.kind == 'G'   ? generators
                : o.kind == 'T' ? triggers
                : o.kind == 'I' ? indexes
                : o.kind == 'C' ? checks
                                : tables,
                o.name);
        }
        for (const Widening &w : kWidenings)
            add(columned, QString::fromLatin1(w.table));
        for (const AddedColumn &c : kAddedColumns)
            add(columned, QString::fromLatin1(c.table));
        for (const Enlargement &e : kEnlargements)
            add(columned, QString::fromLatin1(e.table));
        add(columned, QString::fromLatin1(fb::kCommitMarkTable));
        for (const QString &table : columned)
            if (!tables.contains(table))
                tables << table;
        for (const ReplacedIndex &r : kReplacedIndexes)
            add(indexes, QString::fromLatin1(r.narrow));
        const QString none = QStringLiteral("cast(null as varchar(63))");
        const QString comma = QStringLiteral(", ");
        return QStringLiteral("select 'F', trim(r.rdb$relation_name), trim(r.rdb$field_name), f.rdb$field_length "
                              "from rdb$relation_fields r left join rdb$fields f on r.rdb$field_source = f.rdb$field_name "
                              "where r.rdb$relation_name in (%1) "
                              "union all select 'R', trim(rdb$relation_name), %5, cast(null as smallint) "
                              "from rdb$relations where rdb$relation_name in (%6) "
                              "union all select 'K', trim(rdb$relation_name), trim(rdb$constraint_name), "
                              "cast(null as smallint) "
                              "from rdb$relation_constraints where rdb$constraint_type = 'PRIMARY KEY' "
                              "and rdb$relation_name in (%6) "
                              "union all select 'C', trim(rdb$constraint_name), %5, cast(null as smallint) "
                              "from rdb$relation_constraints where rdb$constraint_type = 'CHECK' "
                              "and rdb$constraint_name in (%7) "
                              "union all select 'G', trim(rdb$generator_name), %5, cast(null as smallint) "
                              "from rdb$generators where rdb$generator_name in (%2) "
                              "union all select 'T', trim(rdb$trigger_name), %5, cast(null as smallint) "
                              "from rdb$triggers where rdb$trigger_name in (%3) "
                              "union all select 'I', trim(rdb$index_name), %5, cast(null as smallint) "
                              "from rdb$indices where rdb$index_name in (%4)")
            .arg(columned.join(comma), generators.join(comma), triggers.join(comma), indexes.join(comma), none,
                 tables.join(comma), checks.join(comma));
    }
    const Site &site_;
    UpgradeObserver observe_;
    QSet<QString> tables_;
    QSet<QString> objects_;
    QHash<QString, qint64> lengths_;
    QHash<QString, QString> keys_;  // primary key constraint by table
};

// What the upgrade reports of its progress (UpgradeProgress). The changes to
// make are counted from the catalogue when the first one is about to run,
// so that an up-to-date database costs nothing more; each change counts
// once, however many times it is tried.
class Progress {
public:
    Progress(const UpgradeProgressObserver &report, std::function<QStringList()> pending)
        : report_(report), pending_(std::move(pending)) {}

    // Just before `sql` runs.
    void Begins(const QString &sql) {
        if (!report_ || passed_.contains(sql))
            return;
        if (!counted_) {
            counted_ = true;
            const QStringList pending = pending_();
            toCome_ = QSet<QString>(pending.begin(), pending.end());
            total_ = int(toCome_.size());
        }
        if (!toCome_.remove(sql))
            ++total_;  // one it had not counted
        passed_.insert(sql);
        report_({done_, total_, ObjectOf(sql).kind == 'I'});
        ++done_;
    }
    // Another workstation's upgrade is under way: this one waits for it.
    void Waits() {
        if (report_)
            report_({0, 0, false, true});
    }
    // The upgrade is over: the changes not come to were made meanwhile by
    // another workstation, or are left for a later start.
    void Ends() {
        if (report_ && counted_)
            report_({total_, total_, false});
    }

private:
    const UpgradeProgressObserver &report_;
    std::function<QStringList()> pending_;
    bool counted_ = false;
    QSet<QString> toCome_, passed_;
    int done_ = 0;
    int total_ = 0;
};

// Times a change refused for a conflict with another workstation's change
// under way (two workstations altering one table at once) is tried again.
constexpr int kChangeAttempts = 5;

// Makes one change unless `done` says the database already has it. A
// refusal is checked against the catalogue read again: what another
// workstation made meanwhile ("already exists", a duplicate in the system
// tables) is there, and counts as made. A conflict with a change under way
// elsewhere is tried again once that change has ended; any other refusal
// reaches the caller as fb::Error.
void Make(const Site &site, Catalogue &cat, const char *queryName, const QString &sql, const std::function<bool()> &done,
          const UpgradeObserver &observe) {
    for (int attempt = 1;; ++attempt) {
        if (done())
            return;
        if (observe)
            observe(sql, true);
        try {
            site.run(queryName, sql);
            cat.Read();
            return;
        } catch (const fb::Error &e) {
            if (e.kind() == fb::Error::Kind::ConnectionLost)
                throw;
            cat.Read();
            if (done())
                return;  // made by another workstation meanwhile
            if (e.kind() != fb::Error::Kind::LockConflict || attempt >= kChangeAttempts)
                throw;
        }
    }
}

// A change that needs a table to itself (an index built or dropped: the
// engine locks the table against every write until it is done) is made only
// by a workstation alone on the database, and in a transaction that never
// waits: with another workstation attached, or a write of one under way, it
// is left for a later start, so a start never holds up a sale, nor waits on
// one. True when no other attachment (but the engine's own) is there.
bool AloneOnTheDatabase(fb::Attachment &att) {
    try {
        const fb::Result r = fb::Read(att, QStringLiteral("select count(*) from mon$attachments where "
                                                          "mon$attachment_id <> current_connection and mon$system_flag = 0"));
        return !r.rows.isEmpty() && r.rows[0][0].toLongLong() == 0;
    } catch (const fb::Error &) {
        return false;  // unknown: as if others were there
    }
}

// Runs `sql` in a transaction of its own that never waits on a lock (a
// definition takes its locks as it commits).
void ExecWithoutWaiting(fb::Attachment &att, const QString &sql) {
    fb::NoWaitTransaction tra(att);
    att.execute(sql, {}, &tra);
    tra.commit();
}

std::function<void(fb::Attachment &, const QString &)> gTableChangeHook;
std::function<void(bool)> gUpgradeTurnHook;
std::function<void()> gUpgradeWaitHook;
std::function<void(const ChangeWatchTurn &)> gChangeWatchHook;
// The hooks are not called for the work of a thread that set them aside
// (UpgradeHooksSuspended).
thread_local int t_hooksSuspended = 0;
bool HooksOn() { return t_hooksSuspended == 0; }

// How often the watch below looks for another workstation attached.
constexpr std::chrono::milliseconds kWatchPeriod{100};

// Watches, while a change that needs a table to itself runs on `building`,
// for another workstation attaching: the engine builds an index as the
// change commits, holding the table against every write until it is done
// (seconds on a big ledger), so a workstation that attaches meanwhile would
// wait that long for its first sale, or have it refused when its lock
// timeout runs out. Such a workstation cancels the change at once; its
// transaction undoes it and it is left for a later start. Looked at every
// 100 ms through an attachment of the watcher's own, in read-only
// transactions (the engine's list of attachments is read anew by each
// one). The cancel goes from that attachment through the database
// (fb::Attachment::cancelAttachment), never on the building connection,
// which a server could then leave waiting for an answer it never sends.
// The engine in this program (no server) keeps the database file to
// this process, so there only an attachment of this process could come;
// the watch is the same. A watcher that cannot attach or read leaves the
// change to run unwatched, as it would without it.
class ChangeWatch {
public:
    ChangeWatch(fb::Attachment &building, fb::Transaction &tra)
        : building_(building), kept_(building, tra), hooksOn_(HooksOn()) {
        try {
            const fb::Result id = fb::Read(building, QStringLiteral("select current_connection from rdb$database"));
            std::unique_ptr<fb::Attachment> own = fb::Attachment::Connect(building.connectParams());
            thread_ = std::thread(&ChangeWatch::watch, this, std::move(own), id.rows.at(0).at(0).toLongLong());
        } catch (const fb::Error &) {
            // Unwatched.
        }
    }
    // Ends the watch (it sends no cancel after this) and drops a cancel that
    // came just as the change ended, so that it ends nothing else.
    ~ChangeWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        if (cancelled_)
            building_.forgetCancel();
    }
    ChangeWatch(const ChangeWatch &) = delete;
    ChangeWatch &operator=(const ChangeWatch &) = delete;
    // True once another workstation attached and the change was cancelled.
    bool cancelled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return cancelled_;
    }

private:
    void watch(std::unique_ptr<fb::Attachment> own, qint64 buildingId) {
        const QString others = QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0 "
                                              "and mon$attachment_id <> current_connection and mon$attachment_id <> ?");
        // Once cancelled, the cancel is sent again at each turn until the
        // change ends: one that came between two of its calls would not end
        // a wait begun after it.
        for (;;) {
            bool seen = cancelled_;
            if (!seen) {
                try {
                    const fb::Result r = fb::Read(*own, others, {buildingId});
                    seen = r.rows.at(0).at(0).toLongLong() > 0;
                } catch (const fb::Error &) {
                    return;  // the change goes on unwatched
                }
            }
            std::unique_lock<std::mutex> lock(mutex_);
            if (over_)
                return;
            bool cancelSent = false;
            if (seen) {
                cancelled_ = true;
                try {
                    own->cancelAttachment(buildingId);
                    cancelSent = true;
                } catch (const fb::Error &) {
                    // Sent again at the next turn; the change is not
                    // committed either way.
                }
            }
            if (gChangeWatchHook && hooksOn_) {
                lock.unlock();
                gChangeWatchHook({seen, cancelSent, kWatchPeriod});
                lock.lock();
            }
            if (wake_.wait_for(lock, kWatchPeriod, [this] { return over_; }))
                return;
        }
    }

    fb::Attachment &building_;
    fb::KeptStatement kept_;  // so that the cancel reaches the change's commit
    const bool hooksOn_;      // the starting thread's, for the watch's own thread
    std::mutex mutex_;
    std::condition_variable wake_;
    bool over_ = false;
    bool cancelled_ = false;
    std::thread thread_;
};

// Runs `sql`, a change that needs `table` to itself, in a transaction of its
// own that never waits and holds the table from its start (see
// ChangeWatch). False when another workstation attached meanwhile and it
// was cancelled; throws what the database refused it with otherwise.
bool ChangeAlone(fb::Attachment &att, const QString &sql, const QString &table) {
    fb::NoWaitTransaction tra(att, {table});
    {
        ChangeWatch watch(att, tra);
        try {
            att.execute(sql, {}, &tra);
            if (gTableChangeHook && HooksOn())
                gTableChangeHook(att, sql);
            if (!watch.cancelled())
                tra.commit();
        } catch (const fb::Error &) {
            if (!watch.cancelled())
                throw;
        }
        if (watch.cancelled())
            return false;
    }
    return true;
}

// The statement that drops the table's primary key constraint `key`.
QString DropKeyStatement(const char *table, QString key) {
    key.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("alter table %1 drop constraint \"%2\"").arg(QString::fromLatin1(table), key);
}

// One change the upgrade makes when the database lacks it, with what tells
// that the database has it.
struct Change {
    enum class Kind {
        // A statement of a table's block (FirstBlocks, OtherBlocks): the
        // table, its key, its generator, its trigger, each made when the
        // database lacks its object, so a block another workstation is
        // making at the same moment, or one an interrupted start left
        // half-made, ends whole. Refused, the start ends (the program
        // reads the table).
        Table,
        // A text column widened to what the screens accept; refused, left
        // for good.
        Widening,
        // A column added; the first refused ends the columns until the next
        // start.
        Column,
        // A column enlarged (only ever widened); refused, tried again at the
        // next start.
        Enlargement,
        // Every other object of a new database this one lacks
        // (NewDatabaseObjects): tables, keys, checks, generators and
        // triggers, each as a new database makes it. A table refused ends
        // the start as a block's does; any other object refused (a table in
        // use at another workstation, a key its rows do not allow) is tried
        // again at the next start.
        Object,
        // The kept stock totals (catalog/StockLedger.h), on a database made
        // before them: created empty, so the first reading of every
        // product's stock makes them, the table of the cut last (the
        // ledger's readers use the totals only once it is there, and by
        // then the trigger that notes every change to a ledger row is there
        // too). The first refused (the ledger in use at another
        // workstation) ends them until the next start; until then stock
        // figures come from the ledger alone.
        StockTotal,
        // The commit marks (platform/FbClient.h), on a database made before
        // them; a table of marks made with a primary key loses it (a mark is
        // found by its record key, and the index only cost every mark a
        // second page). Refused, tried again at the next start; until the
        // table is there a commit whose answer is lost is told as unknown.
        CommitMarks,
        // An index of a new database built, or a narrower one dropped once
        // the wider one is there, by a workstation alone on the database,
        // after the turn (EnsureIndexes).
        Index,
    };
    Kind kind;
    QString sql;
    std::function<bool(const Catalogue &)> made;
    QString table;  // Index: the table it needs to itself
    QString needs;  // Index: an index that must be there first (a drop's wider one)
    SchemaObject object = ObjectOf(sql);  // what the statement makes, read once
};

// The changes whatever the database holds, in the order the upgrade makes
// them, read from the schema's statements once per program: the indexes
// apart (`indexes`) and the rest.
const QVector<Change> &FixedChanges(bool indexes) {
    static const QVector<Change> rest = [] {
        QVector<Change> out;
        const auto objects = [&out](Change::Kind kind, const QStringList &statements) {
            for (const QString &sql : statements) {
                const SchemaObject object = ObjectOf(sql);
                out.append({kind, sql, [object](const Catalogue &c) { return c.Has(object); }, {}, {}, object});
            }
        };
        for (const CreationBlock &b : FirstBlocks())
            objects(Change::Kind::Table, b.statements);
        for (const Widening &w : kWidenings)
            out.append({Change::Kind::Widening, QString::fromLatin1(w.statement), [&w](const Catalogue &c) {
                            const qint64 size = c.Length(w.table, w.column);
                            return w.belowOnly ? size >= w.target : size == w.target;
                        }, {}, {}});
        for (const CreationBlock &b : OtherBlocks())
            objects(Change::Kind::Table, b.statements);
        for (const AddedColumn &a : kAddedColumns)
            out.append({Change::Kind::Column,
                        QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                            .arg(QString::fromLatin1(a.table), QString::fromLatin1(a.column),
                                 QString::fromLatin1(a.type)),
                        [&a](const Catalogue &c) { return c.HasColumn(a.table, a.column); }, {}, {}});
        for (const Enlargement &e : kEnlargements)
            out.append({Change::Kind::Enlargement, QString::fromLatin1(e.statement), [&e](const Catalogue &c) {
                            const qint64 size = c.Length(e.table, e.column);
                            return size == 0 || size >= e.target;
                        }, {}, {}});
        objects(Change::Kind::Object, NewDatabaseObjects(false));
        QStringList totals, cut;
        for (const QString &sql : StockTotalsSchema())
            (ObjectOf(sql).name == QLatin1String("ESTSALDO_CORTE") ? cut : totals) << sql;
        objects(Change::Kind::StockTotal, totals + cut);
        out.append({Change::Kind::CommitMarks, fb::CommitMarkTableDefinition(),
                    [](const Catalogue &c) { return c.HasTable(fb::kCommitMarkTable); }, {}, {}});
        return out;
    }();
    static const QVector<Change> indexList = [] {
        QVector<Change> out;
        for (const QString &sql : NewDatabaseObjects(true)) {
            const SchemaObject index = ObjectOf(sql);
            out.append({Change::Kind::Index, sql, [index](const Catalogue &c) { return c.Has(index); },
                        IndexTable(sql), QString(), index});
        }
        return out;
    }();
    return indexes ? indexList : rest;
}

// Every change of the upgrade, in the order it makes them, as the catalogue
// has the database now (a narrower index or a key to drop is one only when
// the database has it); with `indexes`, the indexes too. The one list the
// upgrade goes through and its progress counts.
QVector<Change> Changes(const Catalogue &cat, bool indexes) {
    QVector<Change> out = FixedChanges(false);
    if (const QString key = cat.PrimaryKey(fb::kCommitMarkTable); !key.isEmpty())
        out.append({Change::Kind::CommitMarks, DropKeyStatement(fb::kCommitMarkTable, key),
                    [](const Catalogue &c) { return c.PrimaryKey(fb::kCommitMarkTable).isEmpty(); }, {}, {}});
    if (indexes) {
        out += FixedChanges(true);
        for (const ReplacedIndex &r : kReplacedIndexes)
            if (cat.HasIndex(r.narrow))
                out.append({Change::Kind::Index, QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(r.narrow)),
                            [&r](const Catalogue &c) { return !c.HasIndex(r.narrow); }, QString::fromLatin1(r.table),
                            QString::fromLatin1(r.wide)});
    }
    return out;
}

// Makes, in their order, the changes of the list that the database lacks,
// but for the indexes (EnsureIndexes), each as its kind says (Change).
void MakeChanges(const Site &site, Catalogue &cat, const QVector<Change> &changes, const UpgradeObserver &observe,
                 Progress &progress) {
    bool columnsStopped = false, totalsStopped = false;
    for (const Change &change : changes) {
        const auto made = [&] { return change.made(cat); };
        const bool table = change.object.kind == 'R';
        switch (change.kind) {
        case Change::Kind::Table:
            try {
                if (table && !made())
                    FreeTheNextTableNumber(site.connection());
                Make(site, cat, "atualiza2", change.sql, made, observe);
            } catch (const fb::Error &e) {
                throw SchemaUpgradeError(change.sql, e);
            }
            break;
        case Change::Kind::Widening:
        case Change::Kind::Enlargement:
            try {
                Make(site, cat, "atualiza", change.sql, made, observe);
            } catch (const fb::Error &) {
                // Left (a widening) or tried again at the next start.
            }
            break;
        case Change::Kind::Column:
            if (columnsStopped)
                break;
            try {
                Make(site, cat, "atualiza2", change.sql, made, observe);
            } catch (const fb::Error &) {
                columnsStopped = true;  // the columns left are added at the next start
            }
            break;
        case Change::Kind::Object:
            if (made())
                break;
            try {
                if (table)
                    FreeTheNextTableNumber(site.connection());
                Make(site, cat, "atualiza2", change.sql, made, observe);
            } catch (const fb::Error &e) {
                if (table || e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::CommitUnknown)
                    throw SchemaUpgradeError(change.sql, e);
            }
            break;
        case Change::Kind::StockTotal:
            if (totalsStopped || made())
                break;
            if (observe)
                observe(change.sql, true);
            try {
                if (table)
                    FreeTheNextTableNumber(site.connection());
                ExecWithoutWaiting(site.connection(), change.sql);
            } catch (const fb::Error &) {
                cat.Read();
                totalsStopped = !made();  // else made by another workstation meanwhile
            }
            break;
        case Change::Kind::CommitMarks:
            // The table as the attachment looks it up once (it learns there
            // whether its commits leave marks).
            if (table ? site.connection().keepsCommitMarks() : made())
                break;
            try {
                progress.Begins(change.sql);
                if (table)
                    FreeTheNextTableNumber(site.connection());
                ExecWithoutWaiting(site.connection(), change.sql);
            } catch (const fb::Error &) {
                // Made by another workstation meanwhile, or tried again at
                // the next start.
            }
            break;
        case Change::Kind::Index:
            break;
        }
    }
}

// The indexes of the list (Change::Kind::Index), each made by a workstation
// alone on the database (see AloneOnTheDatabase and ChangeWatch), in the
// order a new database makes them; a narrower index goes once the wider one
// is there, likewise. One the database refuses now (a table in use by a
// workstation that attached meanwhile, or one an old database lacks) only
// leaves its search slower and is tried again at the next start. A
// workstation of an earlier version that makes the narrower index again at
// its own start costs a later start one more drop, never a wait. Not
// reported to the observer: none of them changes what a table holds.
void EnsureIndexes(fb::Attachment &att, const Catalogue &cat, const QVector<Change> &changes, Progress &progress) {
    QSet<QString> present;
    for (const Change &change : changes)
        if (change.kind == Change::Kind::Index && change.needs.isEmpty() && change.made(cat))
            present.insert(change.object.name);
    // Looked at again before each one: a workstation that attached
    // meanwhile leaves the rest for a later start.
    for (const Change &change : changes) {
        if (change.kind != Change::Kind::Index || change.made(cat))
            continue;
        if (!AloneOnTheDatabase(att))
            return;
        if (!change.needs.isEmpty() && !present.contains(change.needs))
            continue;  // the narrower one serves until the wider one is there
        progress.Begins(change.sql);
        try {
            if (!ChangeAlone(att, change.sql, change.table))
                return;
            if (change.needs.isEmpty())
                present.insert(change.object.name);
        } catch (const fb::Error &) {
            // Refused now (a table in use; a unique index the rows do not
            // allow yet: two open tabs of one label, two open delivery
            // orders for one phone): tried again at the next start.
        }
    }
}

// Every change of the list the database lacks, by its statement: what the
// progress counts. A statement of an object an earlier one makes is left
// out.
QStringList PendingChanges(const Catalogue &cat, const QVector<Change> &changes) {
    QStringList out;
    QSet<QString> objects;
    for (const Change &change : changes) {
        if (change.made(cat))
            continue;
        const SchemaObject &o = change.object;
        if (o.kind != 0) {
            const QString key = QString(QLatin1Char(o.kind)) + QLatin1Char(':') + o.name;
            if (objects.contains(key))
                continue;
            objects.insert(key);
        }
        out << change.sql;
    }
    return out;
}

// True when the catalogue shows a change the upgrade makes in its turn (the
// indexes apart).
bool ChangesPending(const Catalogue &cat) {
    if (!cat.PrimaryKey(fb::kCommitMarkTable).isEmpty())
        return true;  // the commit marks' key to drop
    for (const Change &change : FixedChanges(false))
        if (!change.made(cat))
            return true;
    return false;
}

// How long a start waits for another workstation's upgrade under way.
constexpr int kTurnWaitSeconds = 300;

// The statement that takes the turn (below).
constexpr const char *kTakeTurn = "select id from geraid with lock";

// This workstation's turn to upgrade: the one GERAID row locked in a
// transaction kept open until the changes are made (the first cash opening
// ever locks it too, for a moment; nothing writes it). A workstation that
// comes meanwhile waits here for the one under way, after `waits` was
// called (the start then says so). None when the row cannot be locked (a
// database without it, or a wait given up): the upgrade goes on as it would
// beside another one, each change taken as made when another workstation
// made it first.
std::shared_ptr<fb::Transaction> WaitForTurn(fb::Attachment &att, const std::function<void()> &waits) {
    // At once when no other workstation holds the turn (shared: deleted as
    // the kind it was made).
    try {
        std::shared_ptr<fb::Transaction> turn = std::make_shared<fb::NoWaitTransaction>(att);
        att.execute(QString::fromLatin1(kTakeTurn), {}, turn.get());
        return turn;
    } catch (const fb::Error &e) {
        if (e.kind() == fb::Error::Kind::LockConflict) {
            waits();
            if (gUpgradeWaitHook && HooksOn())
                gUpgradeWaitHook();
        }
    }
    const int saved = att.lockTimeout();
    att.setLockTimeout(kTurnWaitSeconds);
    std::shared_ptr<fb::Transaction> turn;
    try {
        turn = std::make_shared<fb::Transaction>(att);
        att.setLockTimeout(saved);
        att.execute(QString::fromLatin1(kTakeTurn), {}, turn.get());
    } catch (const fb::Error &) {
        att.setLockTimeout(saved);
        return nullptr;
    }
    return turn;
}

} // namespace

SchemaUpgradeError::SchemaUpgradeError(const QString &statement, const fb::Error &refusal)
    : std::runtime_error(refusal.message().toStdString()), statement_(statement), refusal_(refusal) {}

QString SchemaUpgradeError::userMessage() const {
    // A lost connection is no refusal of the database: said in Portuguese
    // alone, as everywhere.
    if (refusal_.kind() == fb::Error::Kind::ConnectionLost || refusal_.kind() == fb::Error::Kind::CommitUnknown)
        return QStringLiteral("A atualização do banco de dados falhou e o programa será encerrado.\n\n"
                              "Comando:\n%1\n\n%2")
            .arg(statement_, refusal_.userMessage());
    return QStringLiteral("A atualização do banco de dados falhou e o programa será encerrado.\n\n"
                          "Comando:\n%1\n\nErro do Firebird:\n%2")
        .arg(statement_, refusal_.message());
}

void FreeTheNextTableNumber(fb::Attachment &att) {
    // A crash leaves one such number; a few are taken at most, in case the
    // engine passed over one for a reason of its own.
    for (int taken = 0; taken < 3; ++taken) {
        try {
            const fb::Result r =
                fb::Read(att, QStringLiteral("select d.rdb$relation_id from rdb$database d where exists "
                                             "(select 1 from rdb$pages p where p.rdb$relation_id = d.rdb$relation_id) "
                                             "and not exists (select 1 from rdb$relations t "
                                             "where t.rdb$relation_id = d.rdb$relation_id)"));
            if (r.rows.isEmpty())
                return;
            // The name is the program's own, with the number.
            const QString table = QStringLiteral("TOMA_NUMERO_%1").arg(r.rows.at(0).at(0).toLongLong());
            att.execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(table));
            att.execute(QStringLiteral("DROP TABLE %1").arg(table));
        } catch (const fb::Error &e) {
            if (e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::CommitUnknown)
                throw;
            return;
        }
    }
}

QStringList WideningStatements() {
    QStringList out;
    for (const Widening &w : kWidenings)
        out << QString::fromLatin1(w.statement);
    return out;
}

int AddedColumnCount() { return int(std::size(kAddedColumns)); }

void UpgradeSchema(const UpgradeObserver &observe, const UpgradeProgressObserver &progress) {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    UpgradeSchema(*dm, observe, progress);
}

namespace {

// With `indexes`, the program's indexes too (EnsureIndexes).
void Upgrade(const Site &site, const UpgradeObserver &reads, const UpgradeProgressObserver &report, bool indexes) {
    Catalogue cat(site, reads);
    // The changes, listed once this start has its turn (below).
    QVector<Change> changes;
    // Each change is reported to the progress before it runs, then to the
    // caller's observer.
    Progress progress(report, [&] { return PendingChanges(cat, changes); });
    const UpgradeObserver observe = !report ? reads : UpgradeObserver([&](const QString &sql, bool isChange) {
        if (isChange)
            progress.Begins(sql);
        if (reads)
            reads(sql, isChange);
    });
    // Workstations starting together upgrade one after the other: the
    // first makes the changes, the others then find them made. (Firebird
    // can hang two transactions that make the same generator at once.)
    std::shared_ptr<fb::Transaction> turn;
    if (ChangesPending(cat)) {
        turn = WaitForTurn(site.connection(), [&] { progress.Waits(); });
        if (turn) {
            if (gUpgradeTurnHook && HooksOn())
                gUpgradeTurnHook(true);
            cat.Read();
        }
    }
    changes = Changes(cat, indexes);
    MakeChanges(site, cat, changes, observe, progress);
    // Once the columns are made: the shared query of the reads closed.
    site.columnsDone();
    site.connection().pruneCommitMarks();
    if (turn) {
        if (gUpgradeTurnHook && HooksOn())
            gUpgradeTurnHook(false);
        turn->rollback();  // the next workstation's turn
    }
    if (indexes)
        EnsureIndexes(site.connection(), cat, changes, progress);
    progress.Ends();
}

} // namespace

void UpgradeSchema(TLogon &dm, const UpgradeObserver &observe, const UpgradeProgressObserver &progress) {
    Upgrade(OnDataModule(dm), observe, progress, true);
}

void UpgradeSchema(fb::Attachment &att, const UpgradeObserver &observe) {
    Upgrade(OnAttachment(att), observe, {}, false);
}

void SetTableChangeHook(std::function<void(fb::Attachment &, const QString &sql)> hook) {
    gTableChangeHook = std::move(hook);
}

void SetUpgradeTurnHook(std::function<void(bool begins)> hook) { gUpgradeTurnHook = std::move(hook); }

void SetUpgradeWaitHook(std::function<void()> hook) { gUpgradeWaitHook = std::move(hook); }

void SetChangeWatchHook(std::function<void(const ChangeWatchTurn &)> hook) { gChangeWatchHook = std::move(hook); }

UpgradeHooksSuspended::UpgradeHooksSuspended() { ++t_hooksSuspended; }

UpgradeHooksSuspended::~UpgradeHooksSuspended() { --t_hooksSuspended; }
