#include "shell/NewDatabase.h"
#include "platform/FbReads.h"

#include "shell/BaseSchema.h"
#include "shell/Startup.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace {

std::function<void(int)> g_stepHook;
std::function<void()> g_waitHook;

// The program was asked to end while it made the database: it stops between
// two statements, and the unfinished file is dropped (the next start makes
// it again from the beginning).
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

// Runs every creation statement and the seed rows on a new database.
void BuildSchema(fb::Attachment &att) {
    QString failed;
    int step = 0;
    try {
        for (const QString &sql : BaseSchemaStatements()) {
            failed = sql;
            StopWhenTerminationRequested();
            if (g_stepHook)
                g_stepHook(step);
            ++step;
            att.execute(sql);
        }
        fb::Transaction seed(att);
        for (const QString &sql : BaseSeedStatements()) {
            failed = sql;
            StopWhenTerminationRequested();
            if (g_stepHook)
                g_stepHook(step);
            ++step;
            att.execute(sql, {}, &seed);
        }
        seed.commit();
    } catch (const fb::Error &e) {
        throw fb::Error(QStringLiteral("Falha ao criar o banco de dados no comando:\n%1\n\n%2")
                            .arg(failed.left(300), ServerReason(e)),
                        e.kind(), e.gdsCode());
    }
}

std::unique_ptr<fb::Attachment> Build(const fb::ConnectParams &p) {
    auto att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
    BuildSchema(*att);
    return att;
}

// The mark of a database being made through a server, in the database's
// own description: written in the first commit after the file is created and
// cleared in the last one, once the schema and the seed rows are whole.
const char *const kUnfinishedMark = "EM CRIACAO";

// True when the database is whole: neither marked as being made nor empty (a
// file just created, before its first commit). A database made by an earlier
// version of the program has no mark and is whole.
bool Whole(fb::Attachment &att) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select (select count(*) from rdb$database "
                            "where cast(rdb$description as varchar(40)) = ?), "
                            "(select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0) "
                            "from rdb$database"),
        {QString::fromLatin1(kUnfinishedMark)});
    return r.rows[0][0].toLongLong() == 0 && r.rows[0][1].toLongLong() > 0;
}

// True when another attachment (not the engine's own) is on the database.
bool OthersAttached(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select count(*) from mon$attachments "
                                                      "where mon$attachment_id <> current_connection "
                                                      "and mon$system_flag = 0"));
    return r.rows[0][0].toLongLong() > 0;
}

// Drops the database when nobody else is attached to it; any failure (one
// came meanwhile) leaves it.
void DropIfAlone(const fb::ConnectParams &p) {
    using namespace Firebird;
    IMaster *master = fb_get_master_interface();
    IStatus *st = master->getStatus();
    ThrowStatusWrapper status(st);
    IXpbBuilder *dpb = nullptr;
    IAttachment *att = nullptr;
    try {
        dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, p.user.toUtf8().constData());
        if (!p.password.isEmpty())
            dpb->insertString(&status, isc_dpb_password, p.password.toUtf8().constData());
        dpb->insertInt(&status, isc_dpb_utf8_filename, 1);
        att = master->getDispatcher()->attachDatabase(&status, p.database.toUtf8().constData(),
                                                      dpb->getBufferLength(&status), dpb->getBuffer(&status));
        IAttachment *dropping = att;
        att = nullptr;
        dropping->dropDatabase(&status);  // released when dropped
    } catch (const FbException &) {
        if (att) {
            try {
                att->detach(&status);
            } catch (const FbException &) {
                att->release();
            }
        }
    }
    if (dpb)
        dpb->dispose();
    st->dispose();
}

// The database is made through the server under its own name: first the
// mark that it is unfinished, then the schema and the seed rows, and last,
// in a commit of its own, the mark cleared. Throws fb::Error; what was made
// is dropped unless others are attached (they find it unfinished and make it
// again once its maker is gone).
std::unique_ptr<fb::Attachment> CreateOnServer(const fb::ConnectParams &p) {
    std::unique_ptr<fb::Attachment> att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
    try {
        att->execute(QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(QString::fromLatin1(kUnfinishedMark)));
        BuildSchema(*att);
        att->execute(QStringLiteral("COMMENT ON DATABASE IS NULL"));
    } catch (...) {
        att.reset();
        DropIfAlone(p);
        throw;
    }
    return att;
}

// How long a start waits for another workstation making the database
// through the server before it gives up (the making of a whole database on
// a busy server takes minutes).
constexpr qint64 kWaitForMakerMs = 15 * 60 * 1000;

} // namespace

QString ServerReason(const fb::Error &e) {
    const QString text = e.message();
    if (e.kind() == fb::Error::Kind::ConnectionLost)
        return QStringLiteral("a conexão com o servidor foi perdida.");
    if (text.contains(QLatin1String("No such file or directory")))
        return QStringLiteral("a pasta do banco de dados não existe no servidor.");
    if (text.contains(QLatin1String("Permission denied")))
        return QStringLiteral("o servidor não tem permissão para gravar na pasta do banco de dados.");
    if (text.contains(QLatin1String("No space left")))
        return QStringLiteral("não há espaço livre no disco do servidor.");
    if (text.contains(QLatin1String("File exists")))
        return QStringLiteral("já existe no servidor um arquivo com esse nome que não é um banco de dados.");
    if (e.gdsCode() == 0)
        return text;  // the program's own words, not the server's
    return QStringLiteral("o servidor recusou a operação (código %1 do Firebird).").arg(e.gdsCode());
}

bool ThroughServer(const QString &database) { return !Split(database).prefix.isEmpty(); }

std::unique_ptr<fb::Attachment> OpenServerDatabase(const fb::ConnectParams &p) {
    const SplitName name = Split(p.database);
    const auto creationError = [&](const fb::Error &e) {
        return fb::Error(QStringLiteral("Não foi possível criar o banco de dados %1 no servidor %2: %3")
                             .arg(QDir::toNativeSeparators(name.path), name.prefix.chopped(1), ServerReason(e)),
                         e.kind(), e.gdsCode());
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        StopWhenTerminationRequested();
        std::unique_ptr<fb::Attachment> att;
        try {
            att = fb::Attachment::Connect(p);
        } catch (const fb::Error &e) {
            if (e.kind() != fb::Error::Kind::FileMissing)
                throw;
            // No database yet: this workstation makes it, unless another
            // one created the file first; then it attaches to that one.
            try {
                return CreateOnServer(p);
            } catch (const fb::Error &refused) {
                try {
                    att = fb::Attachment::Connect(p);
                } catch (const fb::Error &again) {
                    if (again.kind() == fb::Error::Kind::FileMissing)
                        throw creationError(refused);
                    throw;
                }
            }
        }
        if (Whole(*att))
            return att;
        if (!OthersAttached(*att)) {
            // Unfinished and nobody at work on it: a creation cut short. It
            // is dropped (only while nobody is attached) and made again.
            att.reset();
            DropIfAlone(p);
            continue;
        }
        // Another workstation is making it: looked at again in a moment,
        // detached meanwhile so that the one alone can tell.
        att.reset();
        if (g_waitHook)
            g_waitHook();
        if (waited.elapsed() > kWaitForMakerMs)
            throw fb::Error(QStringLiteral("O banco de dados %1 está sendo criado no servidor %2 por outra estação e "
                                           "não ficou pronto. Inicie o programa novamente em alguns minutos.")
                                .arg(QDir::toNativeSeparators(name.path), name.prefix.chopped(1)));
        QThread::msleep(100 + QRandomGenerator::global()->bounded(200));
    }
}


QString UnfinishedDatabasePath(const QString &databaseFile) { return databaseFile + QStringLiteral(".criando"); }

bool RemoveUnfinishedDatabase(const QString &databaseFile) {
    const QString pending = UnfinishedDatabasePath(databaseFile);
    return QFileInfo(pending).isFile() && QFile::remove(pending);
}

void SetNewDatabaseStepHook(std::function<void(int)> hook) { g_stepHook = std::move(hook); }

void SetServerDatabaseWaitHook(std::function<void()> hook) { g_waitHook = std::move(hook); }

std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p) {
    if (ThroughServer(p.database))
        return OpenServerDatabase(p);
    const QString path = p.database;
    // Only a file in a folder of this computer can be renamed.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        try {
            return Build(p);
        } catch (...) {
            QFile::remove(path);
            throw;
        }
    }

    const QString pending = UnfinishedDatabasePath(path);
    QFile::remove(pending);  // what an earlier interrupted creation left
    fb::ConnectParams building = p;
    building.database = pending;
    try {
        Build(building);  // detached when it returns: the file is closed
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
    return fb::Attachment::Connect(p);
}
