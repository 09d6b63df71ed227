#pragma once
// Line-indexed settings files: one value per line, line index from 0,
// windows-1252, CR LF. A missing file or line reads as empty. Files saved by
// hand in UTF-8 (with or without a byte order mark) read as well. Every window
// reads and writes its settings files through these routines.
#include <QString>
#include <QStringList>

namespace settings {

// All lines of the file (without line ends); empty when the file is missing
// or unreadable. CR LF, LF and a lone CR all end a line. A UTF-8 byte order
// mark is dropped; the text is UTF-8 when the file has that mark or when its
// bytes are valid UTF-8 and not plain ASCII, windows-1252 otherwise.
// A file read before is not read again while the file system shows it
// unchanged (its inode, size, modification and change times): a sale reads
// its settings at the cost of one look at each file, and any change, by a
// settings window, another workstation or an editor, is read at the next
// look. A file changed in the last few seconds before it was read is read
// again each time, as the file system's clock may not tell two quick
// writes apart.
QStringList ReadLines(const QString &path);
// The text of a settings file's bytes, by the rule of ReadLines.
QString DecodeText(const QByteArray &bytes);
// Line k of the file as stored (blanks kept); empty when missing.
QString Line(const QString &path, int k);
// Line k trimmed; `fallback` when the line is missing or blank.
QString LineOr(const QString &path, int k, const QString &fallback);
bool Exists(const QString &path);

// Rewrites the whole file: every line followed by CR LF, windows-1252. The
// file is replaced only once the new text is safely on disk, so a full disk
// leaves the old file whole. Creates the folder when missing. On failure
// returns false and puts a Portuguese message in *error.
bool WriteLines(const QString &path, const QStringList &lines, QString *error = nullptr);
// The same safe replacement for a file of exact bytes; the folder must exist.
bool WriteBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// A file read only for its first line, a short number (a counter), rewritten
// on every sale: the line and CR LF are written over the start of the
// existing file, which is then cut to them and synced to the disk. A write
// that small lands whole or not at all, and one cut short by a power cut
// leaves the old or the new number on line 0; it is several times cheaper
// than WriteLines' new file and rename. A missing file, or a line too long
// for one disk sector, is written by WriteLines. Same result and message as
// WriteLines.
bool WriteFirstLine(const QString &path, const QString &line, QString *error = nullptr);

} // namespace settings
