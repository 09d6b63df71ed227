#include "platform/LineFile.h"

#include "platform/AnsiText.h"
#include "platform/FileErrors.h"
#include "platform/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

QString WriteFailure(const QString &path, const QString &reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QString DecodeText(const QByteArray &raw) {
    // People save these files with any editor: a UTF-8 byte order mark is
    // dropped, and text whose bytes are valid UTF-8 beyond plain ASCII is
    // read as UTF-8; anything else is the program's own windows-1252.
    static const QByteArray kBom("\xEF\xBB\xBF");
    const bool marked = raw.startsWith(kBom);
    const QByteArray bytes = marked ? raw.mid(kBom.size()) : raw;
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (marked || !utf8.hasError())
        return text;
    return ansi::Decode(bytes);
}

namespace {

QStringList SplitLines(const QString &text) {
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        out.append(text.mid(start));
    return out;
}

struct CachedFile {
    platform::FileStamp stamp;
    QStringList lines;
};

// The settings files read so far, by path, while their stamp holds: a
// file is read again as soon as another program, another workstation or a
// settings window changes it.
struct LineCache {
    QMutex mutex;
    QHash<QString, CachedFile> files;
};

LineCache &Cache() {
    static LineCache cache;
    return cache;
}

} // namespace

QStringList ReadLines(const QString &path) {
    using platform::FileStamp;
    LineCache &cache = Cache();
    FileStamp now;
    if (FileStamp::Of(path, &now)) {
        const QMutexLocker lock(&cache.mutex);
        const auto found = cache.files.constFind(path);
        if (found != cache.files.constEnd() && found->stamp == now)
            return found->lines;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    FileStamp before, after;
    const bool stamped = FileStamp::Of(f.handle(), &before) && !before.folder;
    const QStringList lines = SplitLines(DecodeText(f.readAll()));
    // Kept only when the file did not change while it was read and had
    // settled before.
    const QMutexLocker lock(&cache.mutex);
    if (stamped && FileStamp::Of(f.handle(), &after) && after == before && before.settled())
        cache.files.insert(path, {before, lines});
    else
        cache.files.remove(path);
    return lines;
}

QString Line(const QString &path, int k) {
    if (k < 0)
        return {};
    const QStringList lines = ReadLines(path);
    return k < lines.size() ? lines.at(k) : QString();
}

QString LineOr(const QString &path, int k, const QString &fallback) {
    const QString v = Line(path, k).trimmed();
    return v.isEmpty() ? fallback : v;
}

bool Exists(const QString &path) { return QFileInfo(path).isFile(); }

bool WriteLines(const QString &path, const QStringList &lines, QString *error) {
    QByteArray bytes;
    for (const QString &l : lines) {
        bytes += ansi::Encode(l);
        bytes += "\r\n";
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteBytes(path, bytes, error);
}

bool WriteBytes(const QString &path, const QByteArray &bytes, QString *error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = WriteFailure(path, fileerror::Reason(f));
        f.cancelWriting();
        return false;
    }
    return true;
}

bool WriteFirstLine(const QString &path, const QString &line, QString *error) {
    const QByteArray bytes = ansi::Encode(line) + "\r\n";
    constexpr qsizetype kSector = 512;  // what a disk writes whole
    if (bytes.size() > kSector)
        return WriteLines(path, {line}, error);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return WriteLines(path, {line}, error);
        if (error)
            *error = WriteFailure(path, fileerror::Reason(errno));
        return false;
    }
    // The new bytes first, then the cut: stopped between the two, the file
    // holds the new line followed by what is left of the old text.
    int failure = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        failure = errno;
    else if (!S_ISREG(st.st_mode))
        failure = EINVAL;
    else if (errno = 0; ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
        failure = errno ? errno : EIO;  // a short write sets no error
    else if (st.st_size > bytes.size() && ::ftruncate(fd, bytes.size()) != 0)
        failure = errno;
    else if (::fdatasync(fd) != 0)
        failure = errno;
    ::close(fd);
    if (failure && error)
        *error = WriteFailure(path, fileerror::Reason(failure));
    return failure == 0;
}

} // namespace settings
