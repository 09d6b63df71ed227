#include "platform/DataPaths.h"

#include "platform/FileStamp.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>

namespace paths {

QString DataRoot() {
    QString root = qEnvironmentVariable("QUORVEL_HOME");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/Quorvel");
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

namespace {

// A folder's entries, kept while the folder's stamp holds and it had
// settled when it was listed: a name not found as typed is looked for
// among them without listing the folder again at each look.
struct Listing {
    platform::FileStamp stamp;
    QStringList entries;
};

struct Listings {
    QMutex mutex;
    QHash<QString, Listing> byFolder;
};

QStringList Entries(const QDir &d, const platform::FileStamp &stamp) {
    static Listings kept;
    const QString key = d.path();
    {
        const QMutexLocker lock(&kept.mutex);
        const auto found = kept.byFolder.constFind(key);
        if (found != kept.byFolder.constEnd() && found->stamp == stamp)
            return found->entries;
    }
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    platform::FileStamp after;
    const QMutexLocker lock(&kept.mutex);
    if (platform::FileStamp::Of(key, &after) && after == stamp && stamp.settled())
        kept.byFolder.insert(key, {stamp, entries});
    else
        kept.byFolder.remove(key);
    return entries;
}

} // namespace

QString ResolveInDir(const QString &dir, const QString &name) {
    const QDir d(dir);
    const QString typed = d.filePath(name);
    // Anything of that name as typed, a folder, a file or a link to one
    // (found, its folder is one): one look at the disk, as a settings file
    // is looked for at every sale.
    struct stat entry {};
    if (::stat(QFile::encodeName(typed).constData(), &entry) == 0)
        return typed;
    platform::FileStamp folder;
    if (platform::FileStamp::Of(dir.isEmpty() ? QStringLiteral(".") : dir, &folder) && folder.folder)
        for (const QString &e : Entries(d, folder))
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return d.filePath(e);
    return typed;
}

namespace {
QString Join(QString base, const QStringList &parts) {
    for (const QString &p : parts) {
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        if (p == QLatin1String(".."))  // never climb out of the data root
            continue;
        base = ResolveInDir(base, p);
    }
    return base;
}
} // namespace

QString RizavDir() { return ResolveInDir(DataRoot(), QStringLiteral("rizav")); }
QString ProgramDir() { return ResolveInDir(DataRoot(), QStringLiteral("programa")); }

QString MapPath(const QString &windowsPath) {
    QString p = windowsPath.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':')) {
        parts.removeFirst();  // drive letter
        if (!parts.isEmpty() && parts.first().compare(QLatin1String("Quorvel"), Qt::CaseInsensitive) == 0)
            parts.removeFirst();
        if (!parts.isEmpty() && parts.first().compare(QLatin1String("rizav"), Qt::CaseInsensitive) == 0) {
            parts.removeFirst();
            return Join(RizavDir(), parts);
        }
        return Join(DataRoot(), parts);
    }
    return Join(ProgramDir(), parts);
}

QString RootFile(const QString &name) { return ResolveInDir(DataRoot(), name); }
QString RizavFile(const QString &name) { return ResolveInDir(RizavDir(), name); }
QString ProgramFile(const QString &name) { return ResolveInDir(ProgramDir(), name); }

} // namespace paths
