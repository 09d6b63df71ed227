#include "platform/LineFile.h"

#include "platform/AnsiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace settings {

QStringList ReadLines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out.append(ansi::Decode(bytes.mid(start, i - start)));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        out.append(ansi::Decode(bytes.mid(start)));
    return out;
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
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                         .arg(QDir::toNativeSeparators(path), f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace settings
