// Qt's standard dialogs speak Portuguese once the program installed Qt's
// own catalogue, also in a desktop set to English, and a save dialog opens
// in the user's documents folder.
#include "platform/QtPortuguese.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Set in the environment of the test program started by the test below.
constexpr char kEnglishDesktop[] = "GARFIO_TEST_ENGLISH_DESKTOP";
} // namespace

TEST(QtPortugueseTest, StandardDialogsSpeakPortuguese) {
    ASSERT_TRUE(InstallQtPortuguese()) << "qt6-translations-l10n is missing";
    EXPECT_TRUE(InstallQtPortuguese());  // once is enough
    const struct {
        const char *context, *english, *portuguese;
    } cases[] = {
        {"QFileDialog", "Look in:", "Procurar em:"},
        {"QFileDialog", "File &name:", "&Nome do arquivo:"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QPlatformTheme", "Save", "Salvar"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english), QString::fromUtf8(c.portuguese)) << c.english;
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
}

TEST(QtPortugueseTest, SaveDialogsOpenInTheDocumentsFolder) {
    QTemporaryDir home;
    const QByteArray saved = qgetenv("HOME");
    const QByteArray savedDocs = qgetenv("XDG_DOCUMENTS_DIR");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    QStandardPaths::setTestModeEnabled(false);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(UserDocumentsFolder(), home.path());  // no documents folder yet: the home folder
    QDir().mkpath(documents);
    EXPECT_EQ(UserDocumentsFolder(), documents);
    qputenv("HOME", saved);
    if (!savedDocs.isEmpty())
        qputenv("XDG_DOCUMENTS_DIR", savedDocs);
}

// A file list in a desktop set to English: a folder is a "Pasta" and dates
// read day first. The test program starts as the program does, so the test
// runs again in a test program started with the desktop's language and
// formats in English, and checks the list there.
TEST(QtPortugueseTest, FileListsSpeakPortugueseInAnEnglishDesktop) {
    const char *self = "QtPortugueseTest.FileListsSpeakPortugueseInAnEnglishDesktop";
    if (!qEnvironmentVariableIsSet(kEnglishDesktop)) {
        QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"LANG", "LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES"})
            english.insert(QString::fromLatin1(variable), QStringLiteral("en_US.UTF-8"));
        english.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US:en"));
        english.insert(QString::fromLatin1(kEnglishDesktop), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(english);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + self});
        ASSERT_TRUE(child.waitForFinished(support::kHangBoundMs));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }

    ASSERT_TRUE(InstallQtPortuguese());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fotos")));
    QFile file(dir.filePath(QStringLiteral("cardapio.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Abrir"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    const auto cell = [&](const QString &name, int column) {
        const QModelIndex index = model->index(dir.filePath(name));
        return model->index(index.row(), column, index.parent()).data().toString();
    };
    EXPECT_TRUE(support::WaitUntil([&] { return !cell(QStringLiteral("cardapio.txt"), 3).isEmpty(); }));
    EXPECT_EQ(cell(QStringLiteral("fotos"), 2), QStringLiteral("Pasta"));
    EXPECT_EQ(cell(QStringLiteral("cardapio.txt"), 3), QStringLiteral("05/03/2026 14:07"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
    dialog.close();
}
