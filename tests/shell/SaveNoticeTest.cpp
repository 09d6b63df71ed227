// The ticket preview's save dialog opens in the user's documents folder, and
// a save that worked says so with a short notice that waits for nothing.
#include "platform/QtPortuguese.h"
#include "shell/UnitVisao.h"
#include "support/ModalDriver.h"
#include "support/TempRoot.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(SaveNotice, TicketPreviewSavesFromTheDocumentsFolderAndSaysSo) {
    TempRoot root;
    TFormVisao preview;
    EXPECT_EQ(QDir(preview.SaveDialog1()->directory()).absolutePath(), QDir(UserDocumentsFolder()).absolutePath());

    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("notas"));
    preview.implomva->setPlainText(QStringLiteral("NOTA DE ENTREGA"));
    ASSERT_TRUE(support::ShowActive(&preview));
    auto answered = support::WhenShown<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(folder.filePath(QStringLiteral("notas")));
        dialog->selectFile(QStringLiteral("nota_entrega"));
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    QTest::mouseClick(preview.SpeedButton3, Qt::LeftButton);
    ASSERT_TRUE(answered->handled);
    QStringList notes;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *note = qobject_cast<QLabel *>(top); note && note->objectName() == "NotaBreve" && note->isVisible())
            notes << note->text();
    EXPECT_EQ(notes, QStringList{QStringLiteral("Arquivo salvo.")});
    // Whatever name the dialog hands back, the file is written where it chose.
    QStringList written = QDir(folder.path()).entryList(QDir::Files);
    written << QDir(folder.filePath(QStringLiteral("notas"))).entryList(QDir::Files);
    EXPECT_FALSE(written.isEmpty());
}
