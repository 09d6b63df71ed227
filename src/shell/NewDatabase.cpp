#include "shell/NewDatabase.h"

#include "shell/BaseSchema.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::function<void(int)> g_stepHook;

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
std::unique_ptr<fb::Attachment> Build(const fb::ConnectParams &p) {
    auto att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
    QString failed;
    int step = 0;
    try {
        for (const QString &sql : BaseSchemaStatements()) {
            failed = sql;
            StopWhenTerminationRequested();
            if (g_stepHook)
                g_stepHook(step);
            ++step;
            att->execute(sql);
        }
        fb::Transaction seed(*att);
        for (const QString &sql : BaseSeedStatements()) {
            failed = sql;
            StopWhenTerminationRequested();
            if (g_stepHook)
                g_stepHook(step);
            ++step;
            att->execute(sql, {}, &seed);
        }
        seed.commit();
    } catch (const fb::Error &e) {
        throw fb::Error(QStringLiteral("Falha ao criar o banco de dados no comando:\n%1\n\n%2")
                            .arg(failed.left(300), e.message()),
                        e.kind(), e.gdsCode());
    }
    return att;
}

} // namespace

QString UnfinishedDatabasePath(const QString &databaseFile) { return databaseFile + QStringLiteral(".criando"); }

bool RemoveUnfinishedDatabase(const QString &databaseFile) {
    const QString pending = UnfinishedDatabasePath(databaseFile);
    return QFileInfo(pending).isFile() && QFile::remove(pending);
}

void SetNewDatabaseStepHook(std::function<void(int)> hook) { g_stepHook = std::move(hook); }

std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p) {
    const SplitName name = Split(p.database);
    const bool local = name.prefix.isEmpty();
    // Only a file in a folder of this computer can be renamed; a database made
    // by a remote server is built under its real name.
    if (!QFileInfo(name.path).isAbsolute() || !QFileInfo(QFileInfo(name.path).absolutePath()).isDir()) {
        try {
            return Build(p);
        } catch (...) {
            if (local)
                QFile::remove(p.database);
            throw;
        }
    }

    const QString pending = UnfinishedDatabasePath(name.path);
    QFile::remove(pending);  // what an earlier interrupted creation left
    fb::ConnectParams building = p;
    building.database = name.prefix + pending;
    try {
        Build(building);  // detached when it returns: the file is closed
    } catch (...) {
        QFile::remove(pending);
        throw;
    }
    if (!QFile::rename(pending, name.path)) {
        QFile::remove(pending);
        // Another workstation finished its creation first: use that one.
        if (!QFileInfo(name.path).isFile())
            throw fb::Error(QStringLiteral("O banco de dados novo não pôde receber o nome %1.")
                                .arg(QDir::toNativeSeparators(name.path)));
    }
    return fb::Attachment::Connect(p);
}
