/*
 * Builds a FileStamp from stat or fstat for regular files and folders only, and compares stamps
 * field by field with times reduced to nanoseconds. settled() measures the real-time clock against
 * the later of the modification and change times, using a threshold that tests may swap.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>

namespace platform {

namespace {

// Threshold in nanoseconds, 3 s by default; atomic so a test can change it while other threads
// read it.
std::atomic<qint64> g_settledNs{3'000'000'000};

qint64 Nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool FromStat(const struct stat &st, FileStamp *stamp) {
    // Devices, pipes and sockets give false and leave the stamp untouched.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return false;
    *stamp = {st.st_dev, st.st_ino, st.st_size, S_ISDIR(st.st_mode), st.st_mtim, st.st_ctim};
    return true;
}

} // namespace

bool FileStamp::operator==(const FileStamp &o) const {
    return device == o.device && inode == o.inode && size == o.size && folder == o.folder &&
           Nanoseconds(modified) == Nanoseconds(o.modified) && Nanoseconds(changed) == Nanoseconds(o.changed);
}

bool FileStamp::Of(const QString &path, FileStamp *stamp) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && FromStat(st, stamp);
}

bool FileStamp::Of(int fd, FileStamp *stamp) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && FromStat(st, stamp);
}

bool FileStamp::settled() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // E.g. modified at 10.0 s, changed at 11.5 s, now 14.0 s: 2.5 s is under 3 s, so not settled.
    return Nanoseconds(now) - std::max(Nanoseconds(modified), Nanoseconds(changed)) >= g_settledNs;
}

qint64 SetSettleMsForTests(qint64 ms) { return g_settledNs.exchange(ms * 1'000'000) / 1'000'000; }

} // namespace platform
