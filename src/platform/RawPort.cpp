/*
 * Turns port names (LPT, COM, USB or a path) into device paths and writes raw bytes to them
 * without ever blocking for good. RawPort::open opens non-blocking, write loops over partial
 * writes and polls until one shared deadline, and close waits for a serial port's output queue
 * within the same timeout, dropping the rest. WriteAll runs open, write and close in that order.
 * Every failure becomes a Portuguese sentence naming the port through describe. The timeout is one
 * atomic value shared by every port and thread.
 */
#include "platform/RawPort.h"

#include "platform/DataPaths.h"
#include "platform/FileErrors.h"
#include "platform/WaitBounds.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rawport {
namespace {

// Shared by every RawPort; atomic so a test or another thread may change it while a send runs.
// SetWriteTimeoutMs keeps it at 1 ms or more.
std::atomic<int> gTimeoutMs{bounds::kTicketSendMs};

// For example " com1: " becomes "COM1".
QString Normalised(const QString &portName) {
    QString n = portName.trimmed().toUpper();
    if (n.endsWith(QLatin1Char(':')))
        n.chop(1);
    return n;
}

// Only single-digit ports match: "LPT2" gives /dev/lp1 and "COM3" gives /dev/ttyS2, while "COM10"
// or "LPT5" gets no device and is later taken as a path.
QString DeviceFor(const QString &portName) {
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-4])$"));
    static const QRegularExpression com(QStringLiteral("^COM([1-9])$"));
    const QString n = Normalised(portName);
    if (auto m = lpt.match(n); m.hasMatch())
        return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    if (auto m = com.match(n); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    if (n == QLatin1String("USB"))
        return QStringLiteral("/dev/usb/lp0");
    return {};
}

QString ErrnoText(int e) { return fileerror::Reason(e); }

// Writing to a pipe or socket whose reader has gone raises SIGPIPE, which
// would end the program. The signal is held back for the calling thread
// during the write and any one it raised is consumed, so the write just
// fails with EPIPE.
class SigPipeGuard {
public:
    // A SIGPIPE already pending before the write is noted, so the destructor leaves it for normal
    // delivery and only consumes the ones this write raised.
    SigPipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigPipeGuard() {
        if (!wasPending_) {
            const timespec zero{0, 0};
            // With a zero timeout sigtimedwait never waits; each pending SIGPIPE is taken off
            // until none is left and it returns -1.
            while (sigtimedwait(&pipe_, nullptr, &zero) > 0) {
            }
        }
        // The old mask is restored only after the pending signals are consumed, so unblocking
        // cannot deliver one.
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t pipe_;
    sigset_t old_;
    bool wasPending_ = false;
};

} // namespace

QString DevicePath(const QString &portName) {
    const QString device = DeviceFor(portName);
    if (!device.isEmpty())
        return device;
    const QString p = portName.trimmed();
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')))
        return p;
    return paths::MapPath(p);  // a Windows or relative path
}

bool IsDeviceName(const QString &portName) { return !DeviceFor(portName).isEmpty(); }

int WriteTimeoutMs() { return gTimeoutMs.load(); }
// Zero or a negative value becomes 1 ms.
void SetWriteTimeoutMs(int ms) { gTimeoutMs.store(ms < 1 ? 1 : ms); }

RawPort::~RawPort() { close(); }

// The path is added only when it differs from the typed name. "COM1" shows as "COM1" (/dev/ttyS0),
// and "/tmp/x" shows just as "/tmp/x".
QString RawPort::describe() const {
    if (path_ == name_.trimmed())
        return QStringLiteral("\"%1\"").arg(name_.trimmed());
    return QStringLiteral("\"%1\" (%2)").arg(name_.trimmed(), path_);
}

bool RawPort::open(const QString &portName, Mode mode, QString *error) {
    // Reopening first closes any descriptor still held; that close's error is dropped.
    close();
    name_ = portName;
    path_ = DevicePath(portName);
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (path_.isEmpty())
        return fail(QStringLiteral("Nenhuma porta de impressora foi informada."));

    // O_NONBLOCK keeps open and write from hanging on a device that is not ready; a full device
    // then answers EAGAIN and the write loop polls. O_NOCTTY keeps a serial port from becoming the
    // controlling terminal.
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const bool mayCreate = mode == Mode::CreateFile && !IsDeviceName(portName) &&
                           !path_.startsWith(QLatin1String("/dev/"));
    if (mayCreate)
        flags |= O_CREAT;
    const QByteArray native = path_.toLocal8Bit();
    int fd;
    // An open interrupted by a signal is tried again.
    do {
        fd = ::open(native.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        switch (e) {
        case ENOENT:
            // With O_CREAT a missing file would have been created, so ENOENT there means a folder
            // of the path is missing.
            return fail(mayCreate
                            ? QStringLiteral("A pasta do arquivo %1 não existe.").arg(describe())
                            : QStringLiteral("A porta %1 não existe neste computador.").arg(describe()));
        case ENXIO:
        case ENODEV:
            return fail(QStringLiteral("Não há impressora ligada na porta %1.").arg(describe()));
        case EACCES:
        case EPERM:
        case EROFS:
            return fail(QStringLiteral("Sem permissão para escrever na porta %1.").arg(describe()));
        case EISDIR:
            return fail(QStringLiteral("%1 é uma pasta, não uma porta de impressora.").arg(describe()));
        case EBUSY:
            return fail(QStringLiteral("A porta %1 está em uso por outro programa.").arg(describe()));
        default:
            return fail(QStringLiteral("Não foi possível abrir a porta %1: %2.").arg(describe(), ErrnoText(e)));
        }
    }
    struct stat st {};
    // Only a regular file opened with permission to create is emptied. A FIFO or device is never
    // truncated, and neither is a file opened in Existing mode.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && mayCreate && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(QStringLiteral("Não foi possível esvaziar o arquivo %1: %2.").arg(describe(), ErrnoText(e)));
    }
    fd_ = fd;
    // tty_ decides whether write flushes after a failure and whether close drains the output
    // queue.
    tty_ = ::isatty(fd) == 1;
    return true;
}

bool RawPort::write(const QByteArray &bytes, QString *error) {
    if (fd_ < 0) {
        if (error)
            *error = QStringLiteral("A porta %1 não está aberta.").arg(describe());
        return false;
    }
    // Read once, so the deadline and the seconds in the message agree even if the timeout changes
    // meanwhile.
    const int timeoutMs = WriteTimeoutMs();
    // One deadline covers the whole buffer, not each partial write.
    QDeadlineTimer deadline(bounds::SendStepMs(timeoutMs));
    SigPipeGuard guard;
    // After a failure a serial port drops what it still holds, so that the
    // close that follows does not wait for it.
    struct DropOnFailure {
        int fd;
        bool tty;
        bool ok = false;
        ~DropOnFailure() {
            if (!ok && tty)
                ::tcflush(fd, TCOFLUSH);
        }
    } drop{fd_, tty_};
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A write that takes zero bytes is handled like a full device and polled for.
        const int e = n < 0 ? errno : EAGAIN;
        if (e == EINTR)
            continue;
        if (e == EAGAIN || e == EWOULDBLOCK) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                break;
            pollfd p{fd_, POLLOUT, 0};
            // Polling in slices of at most kSendTickMs lets bounds::SendWaiting run after each
            // quiet slice while the device takes nothing.
            const int r = ::poll(&p, 1, int(std::min<qint64>(left, bounds::kSendTickMs)));
            // A poll error other than EINTR leaves the loop and reaches the not-received message
            // below.
            if (r < 0 && errno != EINTR)
                break;
            if (r == 0)
                bounds::SendWaiting();
            // A hang-up or error without writability means the device went away; DropOnFailure
            // then flushes a serial port.
            if (r > 0 && (p.revents & (POLLERR | POLLHUP)) && !(p.revents & POLLOUT)) {
                if (error)
                    *error = QStringLiteral("A impressora da porta %1 foi desligada ou desconectada.")
                                 .arg(describe());
                return false;
            }
            continue;
        }
        if (error) {
            switch (e) {
            case ENOSPC:
            case EDQUOT:
                *error = QStringLiteral("Disco cheio ao gravar em %1.").arg(describe());
                break;
            case EPIPE:
            case ENXIO:
            case ENODEV:
            case EIO:
                *error = QStringLiteral("A impressora da porta %1 foi desligada ou desconectada.")
                             .arg(describe());
                break;
            default:
                *error = QStringLiteral("Erro ao gravar na porta %1: %2.").arg(describe(), ErrnoText(e));
            }
        }
        return false;
    }
    // Reached only through a break, with bytes still unsent. The seconds are rounded up, so 2500
    // ms reads as 3.
    if (done < bytes.size()) {
        if (error)
            *error = QStringLiteral("A impressora da porta %1 não recebeu os dados em %2 segundos. "
                                    "Verifique se está ligada, conectada e com papel.")
                         .arg(describe())
                         .arg((timeoutMs + 999) / 1000);
        return false;
    }
    // Only a complete write spares a serial port the output flush.
    drop.ok = true;
    return true;
}

bool RawPort::close(QString *error) {
    if (fd_ < 0)
        return true;
    bool ok = true;
    if (tty_) {
        // A serial port keeps what it has not sent yet, and closing it would
        // wait for that; wait here within the timeout instead.
        QDeadlineTimer deadline(bounds::SendStepMs(WriteTimeoutMs()));
        QDeadlineTimer tick(bounds::kSendTickMs);
        int queued = 0;
        // TIOCOUTQ gives the bytes still queued for output, checked every 10 ms. A failing ioctl
        // ends the wait with the last count read.
        while (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && !deadline.hasExpired()) {
            ::usleep(10000);
            if (tick.hasExpired()) {
                bounds::SendWaiting();
                tick.setRemainingTime(bounds::kSendTickMs);
            }
        }
        if (queued > 0) {
            ::tcflush(fd_, TCOFLUSH);
            ok = false;
            if (error)
                *error = QStringLiteral("A impressora da porta %1 não recebeu os dados em %2 segundos. "
                                        "Verifique se está ligada, conectada e com papel.")
                             .arg(describe())
                             .arg((WriteTimeoutMs() + 999) / 1000);
        }
    }
    // close can report a write error the file system deferred, such as a full disk. It is reported
    // only when nothing failed earlier, so the first error is kept, and EINTR is not reported.
    if (::close(fd_) != 0 && errno != EINTR && ok) {
        const int e = errno;
        ok = false;
        if (error)
            *error = e == ENOSPC || e == EDQUOT
                         ? QStringLiteral("Disco cheio ao gravar em %1.").arg(describe())
                         : QStringLiteral("Erro ao gravar na porta %1: %2.").arg(describe(), ErrnoText(e));
    }
    // The descriptor counts as closed whatever close returned.
    fd_ = -1;
    tty_ = false;
    return ok;
}

bool WriteAll(const QString &portName, const QByteArray &bytes, QString *error) {
    RawPort port;
    if (!port.open(portName, RawPort::Mode::CreateFile, error))
        return false;
    // On failure the port's destructor closes it and ignores that close's error, so *error keeps
    // the write's message.
    if (!port.write(bytes, error))
        return false;
    return port.close(error);
}

} // namespace rawport
