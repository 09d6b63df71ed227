#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/FileStamp.h"
#include "platform/LineFile.h"
#include "support/HangBound.h"
#include "support/TempRoot.h"
#include "support/Unwritable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(SettingsFile, MissingFileAndLinesReadEmpty) {
    TempRoot root;
    const QString f = paths::RizavFile("setup.INI");
    EXPECT_TRUE(settings::ReadLines(f).isEmpty());
    EXPECT_EQ(settings::Line(f, 0), "");
    EXPECT_EQ(settings::LineOr(f, 3, "S"), "S");
}

// Every file counts as settled at once while it lives, so that what was
// read is kept from the first read on.
namespace {
struct SettledAtOnce {
    qint64 former = platform::SetSettleMsForTests(0);
    ~SettledAtOnce() { platform::SetSettleMsForTests(former); }
};
} // namespace

TEST(SettingsFile, WritesAnsiCrLfAndReadsBackAnyLineEnd) {
    TempRoot root;
    const QString f = paths::RizavFile("portas.INI");
    ASSERT_TRUE(settings::WriteLines(f, {"LPT1", " Ação ", ""}));
    EXPECT_EQ(root.readBytes("rizav/portas.INI"), QByteArray("LPT1\r\n A\xe7\xe3o \r\n\r\n"));
    EXPECT_EQ(settings::Line(f, 1), " Ação ");
    EXPECT_EQ(settings::Line(f, 7), "");

    root.writeBytes("rizav/mixed.ini", QByteArray("a\nb\r\nc\rd"));
    EXPECT_EQ(settings::ReadLines(paths::RizavFile("MIXED.INI")), QStringList({"a", "b", "c", "d"}));
}

TEST(SettingsFile, FilesSavedByHandReadInTheirOwnEncoding) {
    TempRoot root;
    struct Case {
        const char *label;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"plain ASCII", "192.168.1.10\r\n0\r\n", {"192.168.1.10", "0"}},
        {"windows-1252 accents", "Jo\xe3o\r\nA\xe7\xe3o \x80\r\n", {"João", "Ação €"}},
        {"UTF-8 accents", "Jo\xc3\xa3o\r\nA\xc3\xa7\xc3\xa3o \xe2\x82\xac\r\n", {"João", "Ação €"}},
        {"UTF-8 mark and address", "\xef\xbb\xbf" "192.168.1.10\r\n0\r\n", {"192.168.1.10", "0"}},
        {"UTF-8 mark and accents", "\xef\xbb\xbfJo\xc3\xa3o\n", {"João"}},
        {"address and trailing blank", "192.168.1.10 \r\n", {"192.168.1.10 "}},
        {"LF ends", "a\nb\n", {"a", "b"}},
        {"CR ends", "a\rb\r", {"a", "b"}},
        {"mixed ends", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"bytes not valid UTF-8", "\xc3\r\n\xe9t\xe9\r\n", {"Ã", "été"}},
        {"only a mark", "\xef\xbb\xbf", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        root.writeBytes("rizav/caso.ini", c.bytes);
        EXPECT_EQ(settings::ReadLines(paths::RizavFile("caso.ini")), c.lines);
    }
    // The line trimmed drops the trailing blank; a mark never reaches line 0.
    root.writeBytes("rizav/caso.ini", "\xef\xbb\xbf 10.0.0.7 \r\n");
    EXPECT_EQ(settings::LineOr(paths::RizavFile("caso.ini"), 0, "x"), "10.0.0.7");

    // What the program writes stays windows-1252 with CR LF.
    ASSERT_TRUE(settings::WriteLines(paths::RizavFile("caso.ini"), {"João", "1"}));
    EXPECT_EQ(root.readBytes("rizav/caso.ini"), QByteArray("Jo\xe3o\r\n1\r\n"));
}

TEST(SettingsFile, GarbageBytesDoNotBreakReading) {
    TempRoot root;
    root.writeBytes("rizav/fonte.INI", QByteArray("\x81\x00zz\xff\r\n12\r\n", 10));
    EXPECT_EQ(settings::Line(paths::RizavFile("fonte.ini"), 1), "12");
}

TEST(SettingsFile, FailedWriteLeavesOldFileAndSaysWhy) {
    TempRoot root;
    root.writeBytes("rizav/junta.INI", "S\r\n");
    // A folder where the file's folder should be: the write cannot happen.
    root.writeBytes("blocked", "x");
    QString error;
    EXPECT_FALSE(settings::WriteLines(root.path() + "/blocked/x.ini", {"N"}, &error));
    EXPECT_TRUE(error.startsWith("Não foi possível gravar o arquivo"));
    EXPECT_EQ(settings::Line(paths::RizavFile("junta.INI"), 0), "S");
}

// Why a settings file could not be written is said in Portuguese, both by the
// whole rewrite and by the counter's rewrite in place; the old file stays. A
// read-only file in a folder the program may write is refused by the whole
// rewrite before it starts, and said the same way.
TEST(SettingsFile, AFailedWriteSaysWhyInPortuguese) {
    TempRoot root;
    root.writeBytes("blocked", "x");
    QDir(root.path()).mkpath("pasta/arquivo.ini");
    QDir(root.path()).mkpath("fechada");
    root.writeBytes("rizav/Senha.INI", "41\r\n");
    const QString senha = root.path() + "/rizav/Senha.INI";
    const struct {
        const char *what;
        QString path;
        QString unwritable;  // taken its write bits while writing
        const char *reason;
    } cases[] = {
        {"a file where a folder should be", root.path() + "/blocked/x.ini", {}, "uma parte do caminho não é uma pasta"},
        {"a folder where the file should be", root.path() + "/pasta/arquivo.ini", {},
         "o nome é de uma pasta, não de um arquivo"},
        {"a read-only folder", root.path() + "/fechada/novo.ini", root.path() + "/fechada", "permissão negada"},
        {"a read-only file", senha, senha, "permissão negada"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString expected = "Não foi possível gravar o arquivo " + QDir::toNativeSeparators(c.path) + ": " +
                                 QString::fromUtf8(c.reason);
        QStringList unwritable;
        if (!c.unwritable.isEmpty())
            unwritable << c.unwritable;
        support::Unwritable readOnly(unwritable);
        QString error;
        EXPECT_FALSE(settings::WriteFirstLine(c.path, "42", &error));
        EXPECT_EQ(error, expected);
        error.clear();
        EXPECT_FALSE(settings::WriteLines(c.path, {"42"}, &error));
        EXPECT_EQ(error, expected);
    }
    EXPECT_EQ(root.readBytes("rizav/Senha.INI"), "41\r\n");
}

// A counter's file rewritten in place: whatever the old file held, it ends as
// exactly the new line; and a rewrite stopped before its cut still reads the
// new number on line 0.
TEST(SettingsFile, CounterRewrittenInPlaceEndsAsTheNewLine) {
    TempRoot root;
    struct Case {
        const char *label;
        const char *old;  // nullptr: no file yet
        const char *line;
    };
    const Case cases[] = {
        {"no file yet", nullptr, "1"},
        {"same width", "41\r\n", "42"},
        {"a digit more", "999\r\n", "1000"},
        {"a digit less (restarted)", "999999\r\n", "1"},
        {"saved by hand with a mark and more lines", "\xef\xbb\xbf" "7\r\nnota\r\n", "8"},
        {"empty file", "", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString f = paths::RizavFile("Senha.INI");
        QFile::remove(f);
        if (c.old)
            root.writeBytes("rizav/Senha.INI", c.old);
        QString error;
        EXPECT_TRUE(settings::WriteFirstLine(f, c.line, &error)) << error.toStdString();
        EXPECT_EQ(root.readBytes("rizav/Senha.INI"), QByteArray(c.line) + "\r\n");
    }
    // 1 written over 999999, the file not yet cut.
    root.writeBytes("rizav/Senha.INI", "1\r\n" "999\r\n");
    EXPECT_EQ(settings::Line(paths::RizavFile("Senha.INI"), 0), "1");

    QString error;
    EXPECT_FALSE(settings::WriteFirstLine(root.path() + "/rizav", "3", &error));
    EXPECT_TRUE(error.startsWith("Não foi possível gravar o arquivo")) << error.toStdString();
}

TEST(DataPaths, WindowsPathsMapUnderTheRootWithoutRegardToCase) {
    TempRoot root;
    root.writeBytes("Rizav/SetupRede.Ini", "1\r\n");
    EXPECT_EQ(paths::MapPath("c:\\Quorvel\\rizav\\SETUPREDE.INI"), root.path() + "/Rizav/SetupRede.Ini");
    EXPECT_EQ(paths::MapPath("C:/QUORVEL/Balanca.INI"), root.path() + "/Balanca.INI");
    EXPECT_EQ(paths::MapPath("terminal.ini"), root.path() + "/programa/terminal.ini");
    EXPECT_EQ(paths::MapPath("c:\\Quorvel\\..\\..\\etc\\passwd"), root.path() + "/etc/passwd");
    EXPECT_EQ(ansi::Decode(ansi::Encode("€ção")), "€ção");
    EXPECT_EQ(ansi::Encode("✓"), QByteArray("?"));
}

// A file read again is read from the disk whenever it changed since: a
// settings window rewriting it whole, an editor writing over it in place,
// a deletion. Here every file counts as settled at once, so that its lines
// are kept after the first read.
TEST(SettingsFile, KeptLinesGiveWayToEveryChange) {
    TempRoot root;
    const SettledAtOnce settled;
    const QString f = paths::RizavFile("setup.INI");
    root.writeBytes("rizav/setup.INI", "10\r\nS\r\n");
    EXPECT_EQ(settings::Line(f, 1), "S");
    EXPECT_EQ(settings::Line(f, 1), "S");

    struct Case {
        const char *label;
        std::function<void()> change;
        QStringList lines;
    };
    const Case cases[] = {
        {"rewritten whole, same size", [&] { ASSERT_TRUE(settings::WriteLines(f, {"12", "N"})); }, {"12", "N"}},
        {"a line added in place", [&] { root.writeBytes("rizav/setup.INI", "12\r\nN\r\nVisualizar\r\n"); },
         {"12", "N", "Visualizar"}},
        {"first line rewritten in place", [&] { ASSERT_TRUE(settings::WriteFirstLine(f, "7")); }, {"7"}},
        {"removed", [&] { QFile::remove(f); }, {}},
        {"made again", [&] { root.writeBytes("rizav/setup.INI", "10\r\nS\r\n"); }, {"10", "S"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        EXPECT_EQ(settings::ReadLines(f), c.lines);
        EXPECT_EQ(settings::ReadLines(f), c.lines);
    }
}

// An editor that rewrites a file in place at the same size and sets its
// modification time back leaves only the change time to tell it: the file
// is read again all the same.
TEST(SettingsFile, ASameSizeRewriteWithItsTimeSetBackIsReadAgain) {
    TempRoot root;
    const SettledAtOnce settled;
    const QString f = paths::RizavFile("setup.INI");
    const QByteArray native = QFile::encodeName(f);
    root.writeBytes("rizav/setup.INI", "10\r\nS\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    EXPECT_EQ(settings::Line(f, 1), "S");
    EXPECT_EQ(settings::Line(f, 1), "S");

    // The rewrite comes a step of the file system's clock after the first
    // write, as an editor's does: a file touched meanwhile shows the step.
    const QByteArray probe = QFile::encodeName(root.path() + "/probe");
    root.writeBytes("probe", "x");
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        ASSERT_LT(waited.elapsed(), support::kHangBoundMs);
        struct stat p {};
        ASSERT_EQ(::utimensat(AT_FDCWD, probe.constData(), nullptr, 0), 0);
        ASSERT_EQ(::stat(probe.constData(), &p), 0);
        if (ns(p.st_ctim) > ns(before.st_ctim))
            break;
        QThread::usleep(200);
    }
    {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(4));
        ASSERT_EQ(file.write("N"), 1);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(ns(after.st_mtim), ns(before.st_mtim));
    EXPECT_EQ(settings::Line(f, 1), "N");
    EXPECT_EQ(settings::ReadLines(f), QStringList({"10", "N"}));
}

// Two writes within one step of the file system's clock can leave the same
// size and times: a file changed just before it was read is read again each
// time, so a quick same-size change in place is never missed.
TEST(SettingsFile, QuickSameSizeChangesInPlaceAreRead) {
    TempRoot root;
    const QString f = paths::RizavFile("setup.INI");
    for (const char *value : {"S", "N", "S", "N"}) {
        SCOPED_TRACE(value);
        root.writeBytes("rizav/setup.INI", QByteArray("10\r\n") + value + "\r\n");
        EXPECT_EQ(settings::Line(f, 1), value);
    }
}

// A name looked for without regard to case follows the folder as it is now:
// a file made, removed or made again under other capitals is found at the
// next look, the folder's entries being kept only while it is unchanged.
TEST(DataPaths, NamesFoundWithoutRegardToCaseFollowTheFolder) {
    TempRoot root;
    const SettledAtOnce settled;
    // Each change a step of the file system's clock after the last one, as
    // changes made by hand are: the folder's times tell them apart.
    const auto later = [] { QThread::msleep(30); };
    root.writeBytes("rizav/setup.INI", "1\r\n");
    const QString rizav = root.path() + "/rizav/";
    later();
    EXPECT_EQ(paths::RizavFile("Novo.INI"), rizav + "Novo.INI");
    EXPECT_EQ(paths::RizavFile("Novo.INI"), rizav + "Novo.INI");
    later();
    root.writeBytes("rizav/NOVO.ini", "1\r\n");
    EXPECT_EQ(paths::RizavFile("Novo.INI"), rizav + "NOVO.ini");
    later();
    QFile::remove(rizav + "NOVO.ini");
    EXPECT_EQ(paths::RizavFile("Novo.INI"), rizav + "Novo.INI");
    later();
    root.writeBytes("rizav/novo.INI", "1\r\n");
    EXPECT_EQ(paths::RizavFile("Novo.INI"), rizav + "novo.INI");
    EXPECT_EQ(paths::RizavFile("SETUP.ini"), rizav + "setup.INI");
}
