#pragma once
// Raw output to a port or device: a parallel or serial port, a USB printer,
// or any file path. The names LPT1..LPT4, COM1..COM9 and USB map to the Linux
// devices; any other name is used as a path. Writes never hang: a device that
// does not take the bytes within the write timeout is a failure, reported in
// Portuguese with the name of the destination.
#include <QByteArray>
#include <QString>

namespace rawport {

// "LPT1".."LPT4" -> /dev/lp0../dev/lp3, "COM1".."COM9" -> /dev/ttyS0../dev/ttyS8,
// "USB" -> /dev/usb/lp0 (without regard to case, blanks and a trailing ":"
// ignored); any other name is returned trimmed, as a path.
QString DevicePath(const QString &portName);

// True for the names that stand for a device (LPT, COM, USB).
bool IsDeviceName(const QString &portName);

// How long one write may wait for a device to take its bytes: a ticket's whole
// send by default (bounds::kTicketSendMs), and never past what is left of the
// send under way (bounds::WholeSend); tests shorten it.
int WriteTimeoutMs();
void SetWriteTimeoutMs(int ms);

class RawPort {
public:
    enum class Mode {
        // The port must already exist (a device, a FIFO, a file).
        Existing,
        // A plain file path is created or emptied first; a device name and any
        // path under /dev must still exist (a missing printer never turns
        // into a file).
        CreateFile,
    };

    RawPort() = default;
    ~RawPort();
    RawPort(const RawPort &) = delete;
    RawPort &operator=(const RawPort &) = delete;

    // Opens without waiting for the device. On failure returns false and puts
    // a Portuguese message naming the port in *error.
    bool open(const QString &portName, Mode mode, QString *error);
    bool isOpen() const { return fd_ >= 0; }
    // Writes every byte or fails: a device that takes nothing for
    // WriteTimeoutMs() is given up on.
    bool write(const QByteArray &bytes, QString *error);
    // Waits (within the timeout) for a serial port to send what it holds, so
    // that closing it never blocks; then closes. False when the device did not
    // drain in time (what it still held is dropped).
    bool close(QString *error = nullptr);

    QString portName() const { return name_; }
    QString devicePath() const { return path_; }

private:
    QString describe() const;
    int fd_ = -1;
    bool tty_ = false;
    QString name_;
    QString path_;
};

// Opens (CreateFile mode), writes and closes in one go. False with *error set
// on any failure.
bool WriteAll(const QString &portName, const QByteArray &bytes, QString *error);

} // namespace rawport
