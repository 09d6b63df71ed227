#pragma once
// What the file system says of a file or folder, to tell whether it changed
// since it was last read: any write, truncation or rename over a file, and
// any entry added, removed or renamed in a folder, changes its change time
// (which no program can set back) or its inode.
#include <QString>

#include <ctime>
#include <sys/types.h>

namespace platform {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    bool folder = false;
    timespec modified{}, changed{};
    bool operator==(const FileStamp &o) const;

    // Of the file or folder at `path` (links followed), or of an open file;
    // false when there is none.
    static bool Of(const QString &path, FileStamp *stamp);
    static bool Of(int fd, FileStamp *stamp);

    // Whether what was read of it may be kept while its stamp holds: it had
    // not changed for a few seconds when it was read. The file system's clock
    // moves in steps (a few milliseconds on a local disk, up to two seconds
    // on some shares) and two writes within one step may leave the same
    // stamp, so a file changed just before it was read is read again at each
    // look.
    bool settled() const;
};

// For tests: how long a file must have been left unchanged for settled()
// (3 s); answers the former value.
qint64 SetSettleMsForTests(qint64 ms);

} // namespace platform
