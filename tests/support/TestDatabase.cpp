/*
 * Gives each test its own database file. A template for each kind is built once and shared across
 * test programs through a digest-named file in the temporary folder. It is then copied to the data
 * root's database path, optionally changed by the madeFirst statements, and opened by a fresh data
 * module installed as Logon(). The destructor restores the previous Logon() only if this module is
 * still the one installed.
 */
#include "support/TestDatabase.h"

#include "shell/BaseSchema.h"
#include "shell/NewDatabase.h"
#include "support/LegacySchema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QTemporaryDir &TemplateDir() {
    // The folder lives for the whole program, so a template built here but not shared stays on
    // disk until the program exits.
    static QTemporaryDir dir;
    return dir;
}

void Build(const QString &file, TestDatabase::Kind kind) {
    fb::ConnectParams p;
    p.database = file;
    if (kind == TestDatabase::Kind::Current) {
        // Made as the program makes a new database, never through the hooks
        // a test has set for its own starts (the template may first be
        // wanted while they are set).
        const NewDatabaseHooksSuspended asideForTheTemplate;
        CreateNewDatabase(p);
        return;
    }
    // The file is created with page size 8192 and the WIN1252 character set; the Empty kind stops
    // here with no tables.
    auto att = fb::Attachment::Create(p, 8192, QStringLiteral("WIN1252"));
    if (kind == TestDatabase::Kind::Legacy) {
        for (const QString &sql : LegacySchemaStatements())
            att->execute(sql);
        for (const QString &sql : LegacySeedStatements())
            att->execute(sql);
    }
}
} // namespace

// Templates are shared by every test program of the build: a file named by a
// digest of the statements that make it, built once and renamed into place.
QString TestDatabase::TemplateFor(Kind kind) {
    // One cached path is kept per Kind, indexed by the enum value 0 to 2, and a non-empty entry
    // returns at once.
    static QString made[3];
    QString &path = made[int(kind)];
    if (!path.isEmpty())
        return path;
    QStringList statements;
    if (kind == Kind::Current)
        statements = BaseSchemaStatements() + BaseSeedStatements();
    else if (kind == Kind::Legacy)
        statements = LegacySchemaStatements() + LegacySeedStatements();
    // Joining the statements with NUL keeps their boundaries in the digest, so any change to the
    // statements gives a different file name.
    const QByteArray digest =
        QCryptographicHash::hash(statements.join(QChar(0)).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString shared = QDir::tempPath() + QStringLiteral("/garfio-test-templates");
    QDir().mkpath(shared);
    const QString file = shared + QStringLiteral("/%1-%2.fdb").arg(int(kind)).arg(QString::fromLatin1(digest));
    if (!QFileInfo::exists(file)) {
        const QString building = TemplateDir().filePath(QStringLiteral("template%1.fdb").arg(int(kind)));
        Build(building, kind);
        // The template is copied under a per-process .part name and then renamed over the final
        // name, so other programs do not see a half-written file. If either step fails, this
        // program keeps using its own copy.
        if (!QFile::copy(building, file + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid())) ||
            std::rename(QFile::encodeName(file + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid())).constData(),
                        QFile::encodeName(file).constData()) != 0) {
            path = building;  // could not share it: use this program's own copy
            return path;
        }
    }
    path = file;
    return path;
}

TestDatabase::TestDatabase(Kind kind, const QStringList &madeFirst) {
    const QString target = TLogon::LocalDatabasePath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(TemplateFor(kind), target))
        throw std::runtime_error("cannot copy the template database");
    // The copy gets owner read and write only, whatever mode it came with.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The madeFirst statements go through a separate attachment, before the data module connects.
    if (!madeFirst.isEmpty()) {
        fb::ConnectParams p;
        p.database = target;
        auto att = fb::Attachment::Connect(p);
        for (const QString &sql : madeFirst)
            att->execute(sql);
    }
    logon_ = std::make_unique<TLogon>();
    // Connection-problem prompts are declined and error messages become test failures, so a test
    // does not wait on a dialog.
    logon_->askConnectionProblem = [] { return false; };
    logon_->showError = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };
    previous_ = Logon();
    SetLogon(logon_.get());
    if (logon_->DataModuleCreate() != TLogon::StartResult::Connected) {
        // The user is told in Portuguese alone; the test's reader wants the
        // engine's own words too.
        QString engine;
        try {
            fb::ConnectParams p;
            p.database = target;
            fb::Attachment::Connect(p);
            engine = QStringLiteral("(attached at a second try)");
        } catch (const fb::Error &e) {
            engine = e.message();
        }
        throw std::runtime_error(
            ("cannot open the test database: " + logon_->LastConnectError() + " / " + engine).toStdString());
    }
}

TestDatabase::~TestDatabase() {
    // Logon() is restored only while this module is still installed, so a later test database that
    // replaced it keeps its place.
    if (Logon() == logon_.get())
        SetLogon(previous_);
    logon_.reset();
}

QString TestDatabase::path() const { return TLogon::LocalDatabasePath(); }

fb::Result TestDatabase::query(const QString &sql, const QVariantList &params) {
    return conn().execute(sql, params);
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &params) {
    const fb::Result r = query(sql, params);
    return r.rows.isEmpty() || r.rows.first().isEmpty() ? QVariant() : r.rows.first().first();
}

void TestDatabase::exec(const QString &sql, const QVariantList &params) { conn().execute(sql, params); }
