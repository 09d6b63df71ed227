#include "platform/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace paths {

QString DataRoot() {
    QString root = qEnvironmentVariable("QUORVEL_HOME");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/Quorvel");
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString ResolveInDir(const QString &dir, const QString &name) {
    QDir d(dir);
    if (d.exists()) {
        if (QFileInfo::exists(d.filePath(name)))
            return d.filePath(name);
        const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return d.filePath(e);
    }
    return d.filePath(name);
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
