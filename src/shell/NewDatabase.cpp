#include "shell/NewDatabase.h"
#include "platform/FbReads.h"

#include "shell/BaseSchema.h"
#include "shell/SchemaUpgrade.h"
#include "shell/Startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <atomic>
#include <chrono>

namespace {

std::function<void(int)> g_stepHook;
std::function<void()> g_waitHook;
std::function<void()> g_unfinishedHook;
// The hooks are not called on a thread that set them aside
// (NewDatabaseHooksSuspended).
thread_local int t_hooksSuspended = 0;

void Call(const std::function<void()> &hook) {
    if (hook && t_hooksSuspended == 0)
        hook();
}

// How long a start waits for another workstation making the database
// through the server, while the database does not grow, before it gives up
// (the making of a whole database on a busy server takes minutes).
constexpr qint64 kWaitForMakerMs = 15 * 60 * 1000;
// How long a file the server cannot read yet is looked at again: a file
// being created has its header within moments; one still unreadable after
// this stays so.
constexpr qint64 kWaitForUnreadableMs = 60 * 1000;
qint64 g_waitForMakerMs = kWaitForMakerMs;
qint64 g_waitForUnreadableMs = kWaitForUnreadableMs;
std::atomic<qint64> g_clockAheadMs{0};

// How long a start has waited for the maker, on the monotonic clock (which a
// test may set ahead).
class WaitClock {
public:
    void start() { since_ = Now(); }
    void restart() { since_ = Now(); }
    qint64 elapsed() const { return Now() - since_; }

private:
    static qint64 Now() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + g_clockAheadMs;
    }
    qint64 since_ = 0;
};

// The marks of a database being made, its whole description: the one
// written now, and the one earlier versions wrote (a database they left
// unfinished is finished the same way).
const char *const kUnfinishedMark = "GARFIO 26: BANCO DE DADOS EM CRIACAO";
const char *const kEarlierUnfinishedMark = "EM CRIACAO";

// Firebird's codes of a file that is there but is no database (yet).
constexpr long kWrongOds = 335544379;     // isc_wrong_ods: no header yet, or another version's
constexpr long kBadDbFormat = 335544323;  // isc_bad_db_format
constexpr long kIoError = 335544344;      // isc_io_error ("read": shorter than its header)
// A file whose making the engine did not finish (a server ended while it
// created it): its pages are there, but not all of those its header names.
constexpr long kBugCheck = 335544333;      // isc_bug_check, through a server ("cannot find tip page")
constexpr long kBadDpbContent = 335544325;  // isc_bad_dpb_content, on this computer: its catalogue
                                            // lacks the character set every database defines
constexpr long kLoginRefused = 335544472;  // isc_login

std::function<void(const DatabaseMaking &)> g_makingObserver;
// What the steps of this thread's making are told as: a new database made,
// or one cut short finished.
thread_local DatabaseMaking::Kind t_making = DatabaseMaking::Kind::Making;

int MarkClearingStep();

// The steps gone through before a creation step: its place among the steps
// in the order they run, every statement but the indexes in the schema's
// order, then the indexes (made once the tables have today's shape), then
// the seed rows and the mark's clearing. A step skipped (its object there
// already) counts as gone through: the figure only grows.
int StepsBefore(int step) {
    static const QVector<int> places = [] {
        const QStringList statements = BaseSchemaStatements();
        QVector<int> out(statements.size());
        int next = 0;
        for (const bool indexes : {false, true})
            for (qsizetype i = 0; i < statements.size(); ++i)
                if ((ObjectOf(statements.at(i)).kind == 'I') == indexes)
                    out[i] = next++;
        return out;
    }();
    return step >= 0 && step < places.size() ? places.at(step) : step;
}

void Tell(DatabaseMaking::Kind kind, int done) {
    if (g_makingObserver)
        g_makingObserver({kind, qBound(0, done, MarkClearingStep()), MarkClearingStep()});
}

// From here on this thread makes (or finishes) a database: said at once.
void Begins(DatabaseMaking::Kind kind) {
    t_making = kind;
    Tell(kind, 0);
}

void Step(int step) {
    Tell(t_making, StepsBefore(step));
    if (g_stepHook && t_hooksSuspended == 0)
        g_stepHook(step);
}

// Another workstation makes or finishes the database, or its file is not
// readable yet: this start waits.
void Waits() {
    Tell(DatabaseMaking::Kind::Waiting, 0);
    Call(g_waitHook);
}

// The program was asked to end while it made the database: it stops between
// two statements. A database made in place keeps its mark and is finished
// by the next start; a temporary file is removed.
void StopWhenTerminationRequested() {
    if (TerminationRequested())
        throw fb::Error(QStringLiteral("A criação do banco de dados foi interrompida: o programa foi encerrado."));
}

// "address:path" splits into the address prefix ("address:") and the path;
// a bare path has no prefix.
struct SplitName {
    QString prefix;
    QString path;
};

SplitName Split(const QString &database) {
    if (QFileInfo(database).isAbsolute())
        return {QString(), database};
    const qsizetype colon = database.indexOf(QLatin1String(":/"));
    if (colon < 0)
        return {QString(), database};
    return {database.left(colon + 1), database.mid(colon + 1)};
}

// Where a database is, in the words of the messages.
struct Place {
    QString file;
    QString server;  // empty for a file of this computer

    explicit Place(const QString &database) {
        const SplitName name = Split(database);
        file = QDir::toNativeSeparators(name.path);
        server = name.prefix.isEmpty() ? QString() : name.prefix.chopped(1);
    }
    // "o banco de dados <file> no servidor <server>"
    QString database() const {
        return server.isEmpty() ? QStringLiteral("o banco de dados %1").arg(file)
                                : QStringLiteral("o banco de dados %1 no servidor %2").arg(file, server);
    }
};

// An error already told in the user's words: passed on as it is.
class Told : public fb::Error {
public:
    using fb::Error::Error;
};

// The reason of a refusal in the user's words (the engine's text is
// English), of a server or of the engine in this computer (the embedded one).
QString ReasonOf(const fb::Error &e, bool server) {
    // The connection lost as a commit was answered counts as lost: the next
    // start finds what it wrote or not, and makes what is missing.
    if (e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::CommitUnknown)
        return QStringLiteral("a conexão com o servidor foi perdida.");
    struct Words {
        const char *engine;
        const char *server;
        const char *here;
    };
    static const Words kWords[] = {
        {"No such file or directory", "a pasta do banco de dados não existe no servidor.",
         "a pasta do banco de dados não existe neste computador."},
        {"Permission denied", "o servidor não tem permissão para gravar na pasta do banco de dados.",
         "este computador não permite abrir ou gravar arquivos na pasta do banco de dados."},
        {"No space left", "não há espaço livre no disco do servidor.", "não há espaço livre no disco deste computador."},
        {"File exists", "já existe no servidor um arquivo com esse nome que não é um banco de dados.",
         "já existe neste computador um arquivo com esse nome que não é um banco de dados."},
    };
    const QString text = e.message();
    for (const Words &w : kWords)
        if (text.contains(QLatin1String(w.engine)))
            return QString::fromUtf8(server ? w.server : w.here);
    if (e.gdsCode() == kLoginRefused)
        return QStringLiteral("o servidor não aceitou a senha do administrador do banco de dados.");
    if (e.gdsCode() == 0)
        return text;  // the program's own words
    return (server ? QStringLiteral("o servidor recusou a operação (código %1 do Firebird).")
                   : QStringLiteral("o banco de dados recusou a operação (código %1 do Firebird)."))
        .arg(e.gdsCode());
}

QString Reason(const fb::Error &e, const Place &place) { return ReasonOf(e, !place.server.isEmpty()); }

Told Refusal(const QString &what, const Place &place, const fb::Error &e, const QString &reason) {
    return Told(QStringLiteral("Não foi possível %1 %2: %3").arg(what, place.database(), reason), e.kind(),
                e.gdsCode());
}

// What went wrong once the server had answered: a connection lost then (a
// server that ended while it made the database, or the network meanwhile)
// is told as it is, never taken for a server not reached, for which the
// start offers this computer's own database.
Told Answered(const Told &told) {
    if (told.kind() != fb::Error::Kind::ConnectionLost)
        return told;
    return Told(told.message(), fb::Error::Kind::Other, told.gdsCode());
}

// A file the engine began as a database and did not finish: it refuses to
// attach to it with an internal error (a page its header names is missing),
// or finds no definition of the character set every database has.
bool Incomplete(const fb::Error &e) {
    return e.gdsCode() == kBugCheck ||
           (e.gdsCode() == kBadDpbContent && e.message().contains(QLatin1String("is not defined")));
}

// Why a server was not reached: it did not answer, or it took the
// connection and did not answer it in time (a server coming back, or too
// busy to serve; the engine calls it "connection rejected").
QString NotReached(const fb::Error &e) {
    constexpr long kConnectRejected = 335544421;  // isc_connect_reject
    if (e.gdsCode() == kConnectRejected)
        return QStringLiteral("o servidor recebeu a conexão mas não a atendeu a tempo (ele pode estar sendo iniciado "
                              "ou muito ocupado). Aguarde um momento e tente novamente; se continuar assim, verifique "
                              "o servidor.");
    return QStringLiteral("o servidor não respondeu. Verifique se ele está ligado e se este computador está na rede.");
}

// A file that is there but is not a database the engine can open: one the
// server is creating this moment (no header written yet), or one that stays
// so (another program's file, a copy cut short).
bool NotADatabase(const fb::Error &e) {
    return e.gdsCode() == kWrongOds || e.gdsCode() == kBadDbFormat ||
           (e.gdsCode() == kIoError && e.message().contains(QLatin1String("\"read\""))) || Incomplete(e);
}

Told Unreadable(const Place &place, const fb::Error &e) {
    QString reason = QStringLiteral("ele está incompleto");
    if (e.gdsCode() == kBadDbFormat)
        reason = QStringLiteral("ele não é um banco de dados do Firebird");
    else if (e.gdsCode() == kWrongOds)
        reason = QStringLiteral("ele está vazio ou incompleto, ou foi gravado por outra versão do Firebird");
    else if (Incomplete(e))
        reason = QStringLiteral("ele está incompleto ou corrompido");
    if (place.server.isEmpty())
        return Told(QStringLiteral("O arquivo %1 deste computador não pôde ser aberto como banco de dados: %2. "
                                   "Ele não foi apagado nem substituído. Restaure-o de uma cópia de segurança ou, "
                                   "se ele não guardar dados, apague-o; depois inicie o programa novamente.")
                        .arg(place.file, reason),
                    e.kind(), e.gdsCode());
    return Told(QStringLiteral("O arquivo %1 no servidor %2 não pôde ser aberto como banco de dados: %3. "
                               "Ele não foi apagado nem substituído. Peça a quem cuida do servidor que o restaure "
                               "de uma cópia de segurança ou, se ele não guardar dados, que o apague; depois "
                               "inicie o programa novamente.")
                    .arg(place.file, place.server, reason),
                e.kind(), e.gdsCode());
}

// The tables of the program's own: those a new database has.
const QStringList &OwnTables() {
    static const QStringList tables = [] {
        QStringList out;
        for (const QString &sql : BaseSchemaStatements()) {
            const SchemaObject object = ObjectOf(sql);
            if (object.kind == 'R')
                out << object.name;
        }
        return out;
    }();
    return tables;
}

// "?, ?, ..." for each of the program's own tables, and their names.
QString OwnTableMarks() {
    QStringList marks;
    for (qsizetype i = 0; i < OwnTables().size(); ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}
QVariantList OwnTableNames() {
    QVariantList names;
    for (const QString &table : OwnTables())
        names << table;
    return names;
}

// What a look at a database finds: whether it carries the mark of one being
// made, and how many tables of the program's own it has.
struct Look {
    bool marked = false;
    qint64 tables = 0;
    // Neither marked nor without a table of the program's own (a file just
    // created, before its first commit, or one an administrator prepared with
    // no table yet, or with tables of his own only), on any road: a database
    // made by an earlier version of the program has no mark and is whole.
    bool whole() const { return !marked && tables > 0; }
};

// Read in a transaction of its own: what is committed now.
Look LookAt(fb::Attachment &att) {
    const fb::Result r = fb::Read(att,
                                  QStringLiteral("select rdb$description, (select count(*) from rdb$relations "
                                                 "where coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name in (%1)) "
                                                 "from rdb$database")
                                      .arg(OwnTableMarks()),
                                  OwnTableNames());
    const QVariant description = r.rows.at(0).at(0);
    Look look;
    look.marked = !description.isNull() && UnfinishedDatabaseMarks().contains(description.toString());
    look.tables = r.rows.at(0).at(1).toLongLong();
    return look;
}

QString Key(char kind, const QString &name) { return QString(QLatin1Char(kind)) + QLatin1Char(':') + name; }

// The objects the database has, as Key() names them. A table counts once
// its creation was committed whole: the engine gives it a format then (see
// CutTables).
QSet<QString> Catalogue(fb::Attachment &att) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select 'R', rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                            "and rdb$format is not null "
                            "union all select 'K', rdb$relation_name from rdb$relation_constraints "
                            "where rdb$constraint_type = 'PRIMARY KEY' "
                            "union all select 'C', rdb$constraint_name from rdb$relation_constraints "
                            "where rdb$constraint_type = 'CHECK' "
                            "union all select 'I', rdb$index_name from rdb$indices "
                            "union all select 'G', rdb$generator_name from rdb$generators "
                            "where coalesce(rdb$system_flag, 0) = 0 "
                            "union all select 'T', rdb$trigger_name from rdb$triggers "
                            "where coalesce(rdb$system_flag, 0) = 0"));
    QSet<QString> out;
    for (const QVector<QVariant> &row : r.rows)
        out.insert(Key(row.at(0).toString().at(0).toLatin1(), row.at(1).toString().trimmed()));
    return out;
}

// The program's tables whose creation's commit was cut (a server ended while
// it committed): the catalogue names them, but without the format the engine
// gives a table as its creation commits. Such a table can hold no row, and
// the engine cannot work on it: an index built on it ends the server.
QSet<QString> CutTables(fb::Attachment &att) {
    const fb::Result r =
        fb::Read(att,
                 QStringLiteral("select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                                "and rdb$format is null and rdb$view_blr is null and rdb$relation_name in (%1)")
                     .arg(OwnTableMarks()),
                 OwnTableNames());
    QSet<QString> out;
    for (const QVector<QVariant> &row : r.rows)
        out.insert(row.at(0).toString());
    return out;
}

// A database whose making was cut in a way its finishing cannot mend.
Told Damaged(const Place &place, const QString &table) {
    if (place.server.isEmpty())
        return Told(QStringLiteral("O banco de dados %1 deste computador foi danificado enquanto era criado (a tabela %2 "
                                   "ficou incompleta) e ainda não guarda vendas. Ele não foi apagado nem substituído. "
                                   "Restaure-o de uma cópia de segurança ou apague-o, para que o programa o crie de "
                                   "novo; depois inicie o programa novamente.")
                        .arg(place.file, table));
    return Told(QStringLiteral("O banco de dados %1 no servidor %2 foi danificado enquanto era criado (a tabela %3 "
                               "ficou incompleta) e ainda não guarda vendas. Ele não foi apagado nem substituído. Peça "
                               "a quem cuida do servidor que o restaure de uma cópia de segurança ou que o apague, "
                               "para que o programa o crie de novo; depois inicie o programa novamente.")
                    .arg(place.file, place.server, table));
}

// A table the engine has not finished (CutTables), met on this attachment:
// a server crash cut its creation's commit, or the engine made it on this
// attachment without a format (it did so on a table number a crash left
// with the pages of a creation, which is now taken first:
// FreeTheNextTableNumber). The engine's view of a table is the attachment's
// own: an attachment made after it drops the table and makes it again where
// this one cannot. The start tries again on a new attachment before
// anything else; the table is told damaged (Damaged) only once the engine
// refused it on new attachments too.
class CutTable : public Told {
public:
    CutTable(const Place &place, const QString &table)
        : Told(QStringLiteral("Falha ao criar %1: a tabela %2 ficou incompleta.").arg(place.database(), table)),
          table_(table) {}
    const QString &table() const { return table_; }

private:
    QString table_;
};

// How many attachments of one start meet a table the engine has not
// finished before the start tells it damaged: the one that met it first,
// then two that try to make it again, the second a moment later (an
// attachment that still holds the table, as one that gave it up a moment
// ago may, keeps the engine from dropping it).
constexpr int kCutTableAttachments = 3;

// A cut table (CutTables) is dropped, to be made again in its place. One
// that holds rows after all is left as it is and the database told damaged;
// one the engine will not drop on this attachment (another object depends
// on it, or the engine's view of it is not whole here) is tried again on a
// new one. A connection lost meanwhile is thrown as it is.
void DropCutTable(fb::Attachment &att, const Place &place, const QString &table) {
    // The name is one of the program's own tables.
    try {
        if (fb::Read(att, QStringLiteral("select count(*) from %1").arg(table)).rows.at(0).at(0).toLongLong() == 0) {
            att.execute(QStringLiteral("DROP TABLE %1").arg(table));
            return;
        }
    } catch (const fb::Error &e) {
        if (e.kind() == fb::Error::Kind::ConnectionLost || e.kind() == fb::Error::Kind::CommitUnknown)
            throw;
        throw CutTable(place, table);
    }
    throw Damaged(place, table);
}

// True when the table's creation was committed whole (it has its format).
bool HasFormat(fb::Attachment &att, const QString &table) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select rdb$format from rdb$relations where rdb$relation_name = ?"), {table});
    return !r.rows.isEmpty() && !r.rows.at(0).at(0).isNull();
}

// Makes, in the order of a new database, every object of the schema the
// database lacks, brings the tables it had to today's shape (a database of
// an earlier version carrying its mark), makes the indexes it lacks (last:
// such a database's table gets the columns an index is on from that
// upgrade; their steps keep their numbers), then makes every seed row it lacks
// (in one transaction): on an empty database the whole of it, on one whose
// making was cut short the rest, on a whole one nothing. An object the
// database refuses but has (made meanwhile) counts as made. Before each
// table, a table number a crash left with the pages of a creation is taken
// (FreeTheNextTableNumber). A table the engine has not finished (CutTables)
// is made again (DropCutTable) on an attachment made after an earlier one of
// this start met it (`metBefore`); met here first, or left without its
// format here, it is thrown as CutTable for the start to try again on a new
// attachment.
void MakeWhatIsMissing(fb::Attachment &att, const Place &place, const QSet<QString> &metBefore = {}) {
    QString failed;
    try {
        QSet<QString> made = Catalogue(att);
        const QSet<QString> cut = CutTables(att);
        for (const QString &table : cut)
            if (!metBefore.contains(table))
                throw CutTable(place, table);
        const QStringList statements = BaseSchemaStatements();
        // Each object of the kind asked for (`indexes`, else every other).
        const auto makeMissing = [&](bool indexes) {
            for (int number = 0; number < statements.size(); ++number) {
                const QString &sql = statements.at(number);
                const SchemaObject object = ObjectOf(sql);
                const QString key = Key(object.kind, object.name);
                if ((object.kind == 'I') != indexes || made.contains(key))
                    continue;
                failed = sql;
                StopWhenTerminationRequested();
                Step(number);
                if (object.kind == 'R' && cut.contains(object.name)) {
                    DropCutTable(att, place, object.name);
                    made = Catalogue(att);  // its indexes and triggers went with it
                }
                if (object.kind == 'R')
                    FreeTheNextTableNumber(att);
                try {
                    att.execute(sql);
                } catch (const fb::Error &e) {
                    if (e.kind() == fb::Error::Kind::ConnectionLost)
                        throw;
                    // The table's creation refused, yet left in the catalogue
                    // without its format.
                    if (object.kind == 'R' && CutTables(att).contains(object.name))
                        throw CutTable(place, object.name);
                    if (!Catalogue(att).contains(key))
                        throw;
                }
                if (object.kind == 'R' && !HasFormat(att, object.name))
                    throw CutTable(place, object.name);
                made.insert(key);
            }
            failed.clear();
        };
        makeMissing(false);
        try {
            UpgradeSchema(att);
        } catch (const SchemaUpgradeError &e) {
            failed = e.statement();
            throw e.refusal();
        }
        makeMissing(true);
        int step = int(statements.size());
        const QVector<SeedRow> rows = BaseSeedRows();
        QStringList counts;
        for (const SeedRow &row : rows)
            counts << QLatin1Char('(') + row.present + QLatin1Char(')');
        const fb::Result present =
            fb::Read(att, QStringLiteral("select %1 from rdb$database").arg(counts.join(QStringLiteral(", "))));
        fb::Transaction seed(att);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int number = step++;
            if (present.rows.at(0).at(i).toLongLong() > 0)
                continue;
            failed = rows.at(i).insert;
            StopWhenTerminationRequested();
            Step(number);
            att.execute(rows.at(i).insert, {}, &seed);
        }
        failed.clear();
        seed.commit();
    } catch (const Told &) {
        throw;
    } catch (const fb::Error &e) {
        const QString command = failed.isEmpty() ? QString() : QStringLiteral(" no comando:\n%1\n").arg(failed.left(300));
        throw Told(QStringLiteral("Falha ao criar %1%2\n\n%3").arg(place.database(), command, Reason(e, place)), e.kind(),
                   e.gdsCode());
    }
}

// One step after the schema and the seed rows: the mark cleared.
int MarkClearingStep() {
    static const int step = int(BaseSchemaStatements().size() + BaseSeedRows().size());
    return step;
}

// The turn to make or finish a database. Workstations starting at once take
// it one after the other; the one that has it looks at the database again
// and makes what is missing, the others wait for it and then find the
// database whole. It is the row of one of the schema's generators, one that
// nothing draws from, written (its description, to nothing) in a
// transaction kept open while the work goes on and then undone: neither the
// database's own row (every table's creation writes it) nor a table's row
// (there may be no table yet). Only that row is held: the values of the
// generators and every other row stay free. A workstation that dies loses
// its attachment on the server, and with it the turn.
const char *const kTurnGenerator = "DESPESA";
// How long one attempt waits for the workstation that has the turn; the
// start looks again after each (whether it was asked to end, how long it
// waited in all).
constexpr int kTurnAttemptSeconds = 2;

class Turn {
public:
    // True once it has the turn. Waits at most one attempt for the
    // workstation that has it; false when that one still has it or ended
    // meanwhile (the start looks at the database again).
    bool Take(fb::Attachment &att) {
        MakeGenerator(att);
        const QString take = QStringLiteral("COMMENT ON SEQUENCE %1 IS NULL").arg(QString::fromLatin1(kTurnGenerator));
        try {
            atOnce_ = std::make_unique<fb::NoWaitTransaction>(att);
            att.execute(take, {}, atOnce_.get());
            return true;
        } catch (const fb::Error &e) {
            atOnce_.reset();
            if (e.kind() != fb::Error::Kind::LockConflict)
                throw;
        }
        // Another workstation is at work on it.
        Waits();
        const int saved = att.lockTimeout();
        att.setLockTimeout(kTurnAttemptSeconds);
        try {
            waited_ = std::make_unique<fb::Transaction>(att);
        } catch (...) {
            att.setLockTimeout(saved);
            throw;
        }
        att.setLockTimeout(saved);
        try {
            att.execute(take, {}, waited_.get());
            return true;
        } catch (const fb::Error &e) {
            waited_.reset();
            if (e.kind() != fb::Error::Kind::LockConflict)
                throw;
        }
        return false;
    }
    // The next workstation's turn; nothing of this one's is kept.
    void Give() {
        atOnce_.reset();
        waited_.reset();
    }

private:
    // The generator of the turn is part of the schema: made first when the
    // database has none yet (by the first of several starts at once).
    static void MakeGenerator(fb::Attachment &att) {
        const QString count = QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = ?");
        const QVariantList name{QString::fromLatin1(kTurnGenerator)};
        if (fb::Read(att, count, name).rows.at(0).at(0).toLongLong() > 0)
            return;
        try {
            att.execute(QStringLiteral("CREATE GENERATOR %1").arg(QString::fromLatin1(kTurnGenerator)));
        } catch (const fb::Error &) {
            if (fb::Read(att, count, name).rows.at(0).at(0).toLongLong() == 0)
                throw;  // not made by another workstation meanwhile either
        }
    }

    std::unique_ptr<fb::NoWaitTransaction> atOnce_;
    std::unique_ptr<fb::Transaction> waited_;
};

// In its turn, looks at the database again and, unfinished, finishes it:
// marked (when it was not yet) in a commit of its own, everything missing
// made, and the mark cleared in a last commit. False when another
// workstation had the turn (at work on it, or just done): look again.
bool FinishInTurn(fb::Attachment &att, const Place &place, const QSet<QString> &cutMetBefore = {}) {
    Turn turn;
    if (!turn.Take(att))
        return false;
    const Look look = LookAt(att);  // what the one before left
    if (look.whole())
        return true;
    Tell(t_making, 0);
    if (!look.marked)
        att.execute(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(QString::fromLatin1(kUnfinishedMark)));
    MakeWhatIsMissing(att, place, cutMetBefore);
    StopWhenTerminationRequested();
    Step(MarkClearingStep());
    att.execute(QStringLiteral("COMMENT ON DATABASE IS NULL"));
    turn.Give();
    return true;
}

// How many objects (tables and their columns, indexes, generators,
// triggers) the database has: it grows while a workstation makes it, or
// brings the tables an older version made to today's shape.
qint64 ObjectCount(fb::Attachment &att) {
    return fb::Read(att, QStringLiteral("select (select count(*) from rdb$relations) + (select count(*) from rdb$indices) + "
                                        "(select count(*) from rdb$generators) + (select count(*) from rdb$triggers) + "
                                        "(select count(*) from rdb$relation_fields) from rdb$database"))
        .rows.at(0)
        .at(0)
        .toLongLong();
}

void PauseBeforeLookingAgain() { QThread::msleep(100 + QRandomGenerator::global()->bounded(200)); }

// Attaches to the database, finishing it first when it is unfinished. On a
// server (`onServer`), a missing file is made and an unreadable one waited
// for; on this computer both are thrown.
std::unique_ptr<fb::Attachment> Open(const fb::ConnectParams &p, bool onServer) {
    const Place place(p.database);
    WaitClock waited;
    QElapsedTimer unreadable;
    waited.start();
    qint64 seen = -1;
    // The server answered this start: a connection lost after that is told
    // as lost, never as a server not reached.
    bool answered = false;
    // Tables the engine has not finished, and how many attachments of this
    // start met each (CutTable).
    QHash<QString, int> cutMet;
    for (;;) {
        StopWhenTerminationRequested();
        std::unique_ptr<fb::Attachment> att;
        bool created = false;
        try {
            att = fb::Attachment::Connect(p);
        } catch (const fb::Error &e) {
            if (NotADatabase(e)) {
                // Being created by another workstation this moment, or not a
                // database at all: looked at again for a while, never replaced.
                if (!onServer)
                    throw Unreadable(place, e);
                if (!unreadable.isValid())
                    unreadable.start();
                if (unreadable.elapsed() > g_waitForUnreadableMs)
                    throw Unreadable(place, e);
                Waits();
                PauseBeforeLookingAgain();
                continue;
            }
            if (!onServer) {
                if (e.kind() == fb::Error::Kind::FileMissing)
                    throw;  // the caller makes it
                throw Refusal(QStringLiteral("abrir"), place, e, Reason(e, place));
            }
            if (e.kind() == fb::Error::Kind::ConnectionLost && answered)
                throw Answered(Refusal(QStringLiteral("abrir"), place, e, Reason(e, place)));
            if (e.kind() == fb::Error::Kind::ConnectionLost)
                throw Refusal(QStringLiteral("abrir"), place, e, NotReached(e));
            if (e.kind() != fb::Error::Kind::FileMissing)
                throw Refusal(QStringLiteral("abrir"), place, e, ServerReason(e));
            // No database yet: this workstation makes it, unless another one
            // created the file first; then it looks at that one.
            try {
                Begins(DatabaseMaking::Kind::Making);
                att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
                created = true;
            } catch (const fb::Error &refused) {
                try {
                    fb::Attachment::Connect(p);
                } catch (const fb::Error &again) {
                    if (again.kind() == fb::Error::Kind::FileMissing)
                        throw Refusal(QStringLiteral("criar"), place, refused, ServerReason(refused));
                }
                continue;
            }
        }
        unreadable.invalidate();
        answered = true;
        try {
            if (created) {
                Step(-1);
            } else {
                if (LookAt(*att).whole())
                    return att;
                t_making = DatabaseMaking::Kind::Finishing;  // told once it has the turn
                Call(g_unfinishedHook);
            }
            if (FinishInTurn(*att, place, QSet<QString>(cutMet.keyBegin(), cutMet.keyEnd())))
                return att;
            // Another workstation has the turn. Given up only once the
            // database stopped growing for the whole bound (a maker that
            // hangs); one made slowly on a busy server is waited for.
            const qint64 made = ObjectCount(*att);
            if (made != seen) {
                seen = made;
                waited.restart();
            }
        } catch (const CutTable &cut) {
            // Tried again on a new attachment (this one detached first), at
            // once the first time.
            const int met = ++cutMet[cut.table()];
            if (met >= kCutTableAttachments)
                throw Damaged(place, cut.table());
            att.reset();
            if (met > 1)
                PauseBeforeLookingAgain();
            continue;
        } catch (const Told &told) {
            throw Answered(told);
        } catch (const fb::Error &e) {
            throw Answered(Refusal(QStringLiteral("abrir"), place, e, Reason(e, place)));
        }
        att.reset();
        if (waited.elapsed() > g_waitForMakerMs) {
            if (onServer)
                throw Told(QStringLiteral("O banco de dados %1 está sendo criado no servidor %2 por outra estação e "
                                          "não ficou pronto. Inicie o programa novamente em alguns minutos.")
                               .arg(place.file, place.server));
            throw Told(QStringLiteral("O banco de dados %1 está sendo criado e não ficou pronto. Inicie o programa "
                                      "novamente em alguns minutos.")
                           .arg(place.file));
        }
        PauseBeforeLookingAgain();
    }
}

} // namespace

QString ServerReason(const fb::Error &e) { return ReasonOf(e, true); }

namespace {
// Why a file of this computer could not be made: a folder that is not there
// is named.
QString CreationReason(const QString &path, const fb::Error &e, const Place &place) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(path).isAbsolute() && !QFileInfo::exists(folder))
        return QStringLiteral("a pasta %1 não existe neste computador.").arg(QDir::toNativeSeparators(folder));
    return Reason(e, place);
}
} // namespace

bool ThroughServer(const QString &database) { return !Split(database).prefix.isEmpty(); }

QStringList UnfinishedDatabaseMarks() {
    return {QString::fromLatin1(kUnfinishedMark), QString::fromLatin1(kEarlierUnfinishedMark)};
}

std::unique_ptr<fb::Attachment> OpenServerDatabase(const fb::ConnectParams &p) { return Open(p, true); }

std::unique_ptr<fb::Attachment> OpenDatabaseFile(const fb::ConnectParams &p) { return Open(p, false); }

QString UnfinishedDatabasePath(const QString &databaseFile) { return databaseFile + QStringLiteral(".criando"); }

bool RemoveUnfinishedDatabase(const QString &databaseFile) {
    const QString pending = UnfinishedDatabasePath(databaseFile);
    return QFileInfo(pending).isFile() && QFile::remove(pending);
}

void SetNewDatabaseStepHook(std::function<void(int)> hook) { g_stepHook = std::move(hook); }

void SetDatabaseMakingObserver(std::function<void(const DatabaseMaking &)> observer) {
    g_makingObserver = std::move(observer);
}

void SetServerDatabaseWaitHook(std::function<void()> hook) { g_waitHook = std::move(hook); }

void SetUnfinishedDatabaseHook(std::function<void()> hook) { g_unfinishedHook = std::move(hook); }

NewDatabaseHooksSuspended::NewDatabaseHooksSuspended() { ++t_hooksSuspended; }

NewDatabaseHooksSuspended::~NewDatabaseHooksSuspended() { --t_hooksSuspended; }

void SetServerDatabaseWaitBounds(qint64 forTheMakerMs, qint64 forAnUnreadableFileMs) {
    g_waitForMakerMs = forTheMakerMs > 0 ? forTheMakerMs : kWaitForMakerMs;
    g_waitForUnreadableMs = forAnUnreadableFileMs > 0 ? forAnUnreadableFileMs : kWaitForUnreadableMs;
}

void SetServerDatabaseClockAhead(qint64 ms) { g_clockAheadMs = ms; }

std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p) {
    if (ThroughServer(p.database))
        return OpenServerDatabase(p);
    const QString path = p.database;
    const Place place(path);
    // Only a file in a folder of this computer can be renamed; any other is
    // made in place, marked until it is whole.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        try {
            Begins(DatabaseMaking::Kind::Making);
            std::unique_ptr<fb::Attachment> att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
            Step(-1);
            if (FinishInTurn(*att, place))
                return att;
        } catch (const Told &) {
            throw;
        } catch (const fb::Error &e) {
            throw Refusal(QStringLiteral("criar"), place, e, CreationReason(path, e, place));
        }
        return OpenDatabaseFile(p);
    }

    const QString pending = UnfinishedDatabasePath(path);
    QFile::remove(pending);  // what an earlier interrupted creation left
    Begins(DatabaseMaking::Kind::Making);
    fb::ConnectParams building = p;
    building.database = pending;
    try {
        // Detached when done: the file is closed.
        MakeWhatIsMissing(*fb::Attachment::Create(building, 8192, QStringLiteral("WIN1252")), place);
    } catch (const Told &) {
        QFile::remove(pending);
        throw;
    } catch (const fb::Error &e) {
        QFile::remove(pending);
        throw Refusal(QStringLiteral("criar"), place, e, Reason(e, place));
    } catch (...) {
        QFile::remove(pending);
        throw;
    }
    if (!QFile::rename(pending, path)) {
        QFile::remove(pending);
        if (!QFileInfo(path).isFile())
            throw fb::Error(QStringLiteral("O banco de dados novo não pôde receber o nome %1.")
                                .arg(QDir::toNativeSeparators(path)));
    }
    Tell(DatabaseMaking::Kind::Making, MarkClearingStep());  // whole under its name: the last step
    try {
        return fb::Attachment::Connect(p);
    } catch (const fb::Error &e) {
        throw Refusal(QStringLiteral("abrir"), place, e, Reason(e, place));
    }
}
