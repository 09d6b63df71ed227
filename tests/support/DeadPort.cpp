/*
 * Makes a FIFO in a temporary folder, opens its read end and never reads from it, then fills the
 * pipe through a non-blocking write end until writes are refused. ready() needs both ends open.
 * Take drains the read end, freeing room for a writer blocked on the port.
 */
#include "support/DeadPort.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DeadPort::DeadPort() : path_(dir_.filePath(QStringLiteral("impressora"))) {
    const QByteArray native = path_.toLocal8Bit();
    if (mkfifo(native.constData(), 0600) != 0)
        return;
    // The read end is opened first: a non-blocking open for writing of a FIFO with no reader
    // fails.
    reader_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK);  // never reads
    if (reader_ < 0)
        return;
    filler_ = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
    if (filler_ < 0)
        return;
    const char block[4096] = {};
    while (::write(filler_, block, sizeof block) > 0) {
    }
    // A pipe that still takes a byte or a few is not full yet.
    while (::write(filler_, block, 1) > 0) {
    }
    // Filling stops with EAGAIN only once the pipe is full; any other error closes the filler, so
    // ready() is false.
    if (errno != EAGAIN) {
        ::close(filler_);
        filler_ = -1;
    }
}

DeadPort::~DeadPort() {
    if (filler_ >= 0)
        ::close(filler_);
    if (reader_ >= 0)
        ::close(reader_);
}

QByteArray DeadPort::Take() {
    QByteArray taken;
    char block[4096];
    ssize_t n;
    // The read end is non-blocking, so the loop ends once the pipe is empty (read returns -1)
    // instead of waiting.
    while ((n = ::read(reader_, block, sizeof block)) > 0)
        taken.append(block, n);
    return taken;
}
