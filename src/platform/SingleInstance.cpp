#include "platform/SingleInstance.h"

#include "platform/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

QString SingleInstance::LockPath(const QString &name) {
    return QDir(paths::DataRoot()).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString &name) {
    const QString path = LockPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    lock_ = std::make_unique<QLockFile>(path);
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() {
    if (acquired_)
        lock_->unlock();
}
