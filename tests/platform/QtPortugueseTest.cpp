// Qt's standard dialogs speak Portuguese once the program installed Qt's
// own catalogue, and a save dialog opens in the user's documents folder.
#include "platform/QtPortuguese.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
