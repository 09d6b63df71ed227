// The raw port writer against real files, FIFOs and /dev/full: the exact bytes
// that reach the file, and every failure turned into a message that names the
// port instead of a hang or a crash.
#include "platform/RawPort.h"

#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Restores the default timeout after a test that shortened it.
struct ShortTimeout {
    explicit ShortTimeout(int ms) : old(rawport::WriteTimeoutMs()) { rawport::SetWriteTimeoutMs(ms); }
    ~ShortTimeout() { rawport::SetWriteTimeoutMs(old); }
    int old;
};

} // namespace

TEST(RawPortTest, PortNamesMapToDevicesAndOtherNamesArePaths) {
    TempRoot root;
    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"LPT1", "/dev/lp0"},
        {"LPT4", "/dev/lp3"},
        {"lpt2", "/dev/lp1"},
        {" LPT1: ", "/dev/lp0"},
        {"COM1", "/dev/ttyS0"},
        {"COM9", "/dev/ttyS8"},
        {"USB", "/dev/usb/lp0"},
        {"/tmp/cupom.txt", "/tmp/cupom.txt"},
        {"LPT5", root.path() + "/programa/LPT5"},
        {"COM10", root.path() + "/programa/COM10"},
        {"c:\\Quorvel\\cupom.txt", root.path() + "/cupom.txt"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rawport::DevicePath(QString::fromUtf8(c.name)), c.path);
    }
    EXPECT_TRUE(rawport::IsDeviceName("com3"));
    EXPECT_FALSE(rawport::IsDeviceName("COM0"));
    EXPECT_FALSE(rawport::IsDeviceName("/dev/lp0"));
}

TEST(RawPortTest, WriteAllPutsExactlyTheBytesInAFileReplacingWhatItHeld) {
    QTemporaryDir dir;
    const QString path = dir.filePath("porta.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older, longer ticket that must not survive\r\n");
    }
    const QByteArray bytes("\x0F" "CAF\xC9\r\n\x1Bv\x8C\r\n", 12);
    QString error;
    ASSERT_TRUE(rawport::WriteAll(path, bytes, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), bytes);

    // A file that does not exist yet is created.
    const QString fresh = dir.filePath("nova.txt");
    ASSERT_TRUE(rawport::WriteAll(fresh, "X\r\n", &error));
    EXPECT_EQ(ReadAll(fresh), QByteArray("X\r\n"));
}

TEST(RawPortTest, FailuresNameThePortAndNeverCreateAStrayFile) {
    QTemporaryDir dir;
    QString error;
    rawport::RawPort port;

    // A port that must exist and does not.
    const QString missing = dir.filePath("nada");
    EXPECT_FALSE(port.open(missing, rawport::RawPort::Mode::Existing, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    EXPECT_TRUE(error.contains("não existe")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A file in a folder that does not exist.
    error.clear();
    EXPECT_FALSE(rawport::WriteAll(dir.filePath("sem/pasta.txt"), "x", &error));
    EXPECT_TRUE(error.contains("sem/pasta.txt")) << error.toStdString();

    // A missing device never becomes a regular file under /dev.
    const QString device = "/dev/garfio-porta-inexistente";
    error.clear();
    EXPECT_FALSE(rawport::WriteAll(device, "x", &error));
    EXPECT_FALSE(QFileInfo::exists(device));
    EXPECT_TRUE(error.contains(device)) << error.toStdString();

    // A folder is not a port.
    error.clear();
    EXPECT_FALSE(rawport::WriteAll(dir.path(), "x", &error));
    EXPECT_TRUE(error.contains("pasta")) << error.toStdString();

    // No name at all.
    error.clear();
    EXPECT_FALSE(rawport::WriteAll("  ", "x", &error));
    EXPECT_FALSE(error.isEmpty());

    // A full disk.
    error.clear();
    EXPECT_FALSE(rawport::WriteAll("/dev/full", "ticket\r\n", &error));
    EXPECT_TRUE(error.contains("Disco cheio")) << error.toStdString();
    EXPECT_TRUE(error.contains("/dev/full")) << error.toStdString();
}

TEST(RawPortTest, ADeviceWithNothingListeningFailsAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("impressora");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(rawport::WriteAll(fifo, "x\r\n", &error));
    EXPECT_TRUE(error.contains(fifo)) << error.toStdString();
    EXPECT_TRUE(error.contains("Não há impressora")) << error.toStdString();
}

TEST(RawPortTest, ADeviceThatStopsTakingBytesIsGivenUpOnAfterTheTimeout) {
    ShortTimeout shortTimeout(150);
    QTemporaryDir dir;
    const QString fifo = dir.filePath("impressora");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // A reader that never reads: the pipe fills and then takes nothing more.
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    rawport::RawPort port;
    QString error;
    ASSERT_TRUE(port.open(fifo, rawport::RawPort::Mode::Existing, &error)) << error.toStdString();
    const QByteArray ticket(1 << 20, 'x');  // far more than a pipe holds
    EXPECT_FALSE(port.write(ticket, &error));
    EXPECT_TRUE(error.contains("não recebeu os dados")) << error.toStdString();
    EXPECT_TRUE(error.contains(fifo)) << error.toStdString();
    EXPECT_TRUE(port.close());
    ::close(reader);
}

TEST(RawPortTest, AReaderThatGoesAwayIsAFailureNotACrash) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("impressora");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    rawport::RawPort port;
    QString error;
    ASSERT_TRUE(port.open(fifo, rawport::RawPort::Mode::Existing, &error));
    ::close(reader);
    EXPECT_FALSE(port.write("linha\r\n", &error));  // SIGPIPE must not end the program
    EXPECT_TRUE(error.contains("desligada ou desconectada")) << error.toStdString();
}
