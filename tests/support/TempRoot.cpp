/*
 * Points QUORVEL_HOME at a temporary folder for the object's lifetime and puts back the earlier
 * state afterwards.
 */
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempRoot::TempRoot() {
    // Whether the variable was set is kept apart from its value, because qgetenv returns empty
    // bytes both when it is unset and when it is set but empty.
    hadPrevious_ = qEnvironmentVariableIsSet("QUORVEL_HOME");
    previous_ = qgetenv("QUORVEL_HOME");
    qputenv("QUORVEL_HOME", dir_.path().toLocal8Bit());
}

TempRoot::~TempRoot() {
    if (hadPrevious_)
        qputenv("QUORVEL_HOME", previous_);
    else
        qunsetenv("QUORVEL_HOME");
}

void TempRoot::writeBytes(const QString &relative, const QByteArray &bytes) const {
    const QString p = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempRoot::readBytes(const QString &relative) const {
    QFile f(dir_.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
