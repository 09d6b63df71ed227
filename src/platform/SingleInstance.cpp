/*
 * Takes a QLockFile named after the caller in the data root when constructed. When the lock is not
 * taken, it sorts out why: LockFailedError means another copy holds it; any other error leads to a
 * test write in the folder, whose errno becomes the user message in writeProblem_. The destructor
 * unlocks only when the lock was taken.
 */
#include "platform/SingleInstance.h"

#include "platform/DataPaths.h"
#include "platform/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Writes and removes a small file in the folder to learn why the lock file
// could not be written; 0 when the write works.
int ProbeWrite(const QString &folder) {
    // A missing folder, or a file in its place, gives ENOTDIR or ENOENT, which WriteErrorText maps
    // to one message.
    if (!QFileInfo(folder).isDir())
        return QFileInfo::exists(folder) ? ENOTDIR : ENOENT;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".gravacao-teste")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    const char block[4096] = {};
    // A short write with errno left at 0 is reported as ENOSPC, so the caller always gets a
    // non-zero code for it.
    if (::write(fd, block, sizeof block) != ssize_t(sizeof block))
        error = errno ? errno : ENOSPC;
    else if (::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(path.constData());
    return error;
}
} // namespace

QString SingleInstance::LockPath(const QString &name) {
    return QDir(paths::DataRoot()).filePath(name + QStringLiteral(".lock"));
}

QString SingleInstance::WriteErrorText(int error) {
    switch (error) {
    case ENOTDIR:
    case ENOENT:
        return QStringLiteral("a pasta não existe e não pôde ser criada");
    default:
        return fileerror::Reason(error);
    }
}

SingleInstance::SingleInstance(const QString &name) {
    const QString path = LockPath(name);
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    lock_ = std::make_unique<QLockFile>(path);
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_->setStaleLockTime(0);
    // A timeout of 0 makes tryLock return at once instead of waiting for the other copy.
    acquired_ = lock_->tryLock(0);
    if (acquired_)
        return;
    heldElsewhere_ = lock_->error() == QLockFile::LockFailedError;
    if (heldElsewhere_)
        return;
    // Reached for every lock error other than LockFailedError. A probe that succeeds yields the
    // generic text about the control file.
    const int error = ProbeWrite(folder);
    writeProblem_ = QStringLiteral("A pasta de dados %1 não pode ser gravada (%2).\n"
                                   "Verifique se a pasta permite gravação e se há espaço livre no disco.")
                        .arg(QDir::toNativeSeparators(folder),
                             error ? WriteErrorText(error) : QStringLiteral("o arquivo de controle não pôde ser criado"));
}

SingleInstance::~SingleInstance() {
    if (acquired_)
        lock_->unlock();
}
