#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "support/TempRoot.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SettingsFile, MissingFileAndLinesReadEmpty) {
    TempRoot root;
    const QString f = paths::RizavFile("setup.INI");
    EXPECT_TRUE(settings::ReadLines(f).isEmpty());
    EXPECT_EQ(settings::Line(f, 0), "");
    EXPECT_EQ(settings::LineOr(f, 3, "S"), "S");
}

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
