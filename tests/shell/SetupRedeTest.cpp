// The network setup window against a real data folder: what it shows for the
// files it meets, the addresses it refuses, the exact file it writes (and
// that the data module then reads), and a file it can neither read nor write.
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/UnitLogon.h"
#include "shell/UnitSetupRede.h"
#include "support/ModalDriver.h"
#include "support/TempRoot.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Box {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
};

class SetupRedeTest : public ::testing::Test {
protected:
    SetupRedeTest() { ClearProgramTermination(); }
    ~SetupRedeTest() override { ClearProgramTermination(); }

    // The window reads this file when it is constructed, so a test writes it before making
    // TFormSetupRede; the path is relative to the fixture's own TempRoot, new for each test.
    void write(const QByteArray &bytes) { root.writeBytes("rizav/SetupRede.ini", bytes); }
    QByteArray read() const { return root.readBytes("rizav/SetupRede.ini"); }
    bool fileExists() const { return QFileInfo::exists(root.path() + "/rizav/SetupRede.ini"); }

    // Answers the next message box with its OK button and keeps what it said.
    void answerBox() {
        // The handler captures the shared list, not `this`, so it holds the list through its own
        // pointer; each call replaces `pending`, arming one answer for the next box, checked
        // afterwards through pending->handled.
        auto seen = boxes;
        pending = support::WhenShown<QMessageBox>([seen](QMessageBox *b) {
            seen->append({b->icon(), b->text()});
            b->button(QMessageBox::Ok)->click();
        });
    }

    // Making the window active and waiting for it lets focus and key tests work; an ASSERT failing
    // here only returns from this helper, so the calling test goes on.
    static void Show(TFormSetupRede &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(support::WaitActive(&w));
    }

    TempRoot root;
    std::shared_ptr<QList<Box>> boxes = std::make_shared<QList<Box>>();
    std::shared_ptr<support::Expectation> pending;
};

// The exact texts the window shows; tests compare them in full, line break included.
const QString kInvalid = QStringLiteral(
    "O endereço informado não é um IPv4 válido.\nUse quatro números entre 0 e 255, por exemplo: 192.168.1.10.");
const QString kSelf = QStringLiteral(
    "Esse endereço aponta para o próprio terminal.\nInforme o IPv4 do computador servidor na rede local.");
const QString kEmpty = QStringLiteral("Informe o endereço IPv4 do computador servidor.");
const QString kSaved = QStringLiteral(
    "Configuração de rede salva com sucesso.\nO sistema será encerrado para aplicar a nova configuração.");

} // namespace

TEST(SetupRedeAddress, NormalFormOrRefusal) {
    struct Case {
        const char *typed;
        const char *normal;  // "" = refused
    };
    const Case cases[] = {
        {"192.168.1.10", "192.168.1.10"},
        {"192.168.001.010", "192.168.1.10"},
        {" 10.0.0.7 ", "10.0.0.7"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"000000000001.2.3.4", "1.2.3.4"},
        {"300.1.2.3", ""},
        {"10.0.0", ""},
        {"192.168.1", ""},
        {"192.168.1.256", ""},
        {"192..1.1", ""},
        {"1.2.3.4.5", ""},
        {"1.2.3.4.", ""},
        {".1.2.3", ""},
        {"", ""},
        {"1.2.3.-4", ""},
        {"1.2.3.4a", ""},
        {"1.2.3.\xD9\xA3", ""},              // an Arabic-Indic digit is not a digit 0 to 9
        {"99999999999999999999.1.1.1", ""},  // no overflow into a small value
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFormSetupRede::NormalIPv4(QString::fromUtf8(c.typed)), QString::fromLatin1(c.normal))
            << c.typed;
}

// The mode and address come from the file at construction, so no Show is needed: no file means
// server, a second line reading "1" after trimming means server, any other flag or none means
// terminal, and a leading UTF-8 mark is skipped.
TEST_F(SetupRedeTest, WhatTheWindowShowsForTheFileItFinds) {
    struct Case {
        const char *name;
        const char *bytes;  // nullptr = no file
        bool server;
        const char *shown;
    };
    const Case cases[] = {
        {"no file", nullptr, true, "127.0.0.1"},
        {"empty file", "", false, ""},
        {"address only", " 192.168.0.5 \r\n", false, "192.168.0.5"},
        {"terminal", "192.168.0.5\r\n0\r\n", false, "192.168.0.5"},
        {"server", "192.168.0.5\r\n 1 \r\n", true, "127.0.0.1"},
        {"other flag", "192.168.0.5\r\n2\r\n", false, "192.168.0.5"},
        {"saved as UTF-8 with a mark", "\xef\xbb\xbf" "192.168.0.5\r\n0\r\n", false, "192.168.0.5"},
        {"mark before the server flag", "\xef\xbb\xbf" "127.0.0.1\n1\n", true, "127.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes each case start from exactly its own bytes; a null entry
        // leaves no file at all.
        QFile::remove(root.path() + "/rizav/SetupRede.ini");
        if (c.bytes)
            write(c.bytes);
        TFormSetupRede w;
        EXPECT_EQ(w.ComputerTypeIndex(), c.server ? 1 : 0);
        EXPECT_EQ(w.rbServer->isChecked(), c.server);
        EXPECT_EQ(w.edtServerIP->text(), c.shown);
        EXPECT_EQ(w.edtServerIP->isEnabled(), !c.server);
        EXPECT_EQ(w.lblServerIP->isEnabled(), !c.server);
        EXPECT_EQ(w.lblModeInfoTitle->text(), c.server ? "Computador servidor" : "Computador terminal");
        EXPECT_EQ(w.lblIPHint->text(),
                  c.server ? "Endereço local definido automaticamente." : "Exemplo: 192.168.1.10");
    }
    // None of these files, the empty one included, brings up a message box.
    EXPECT_TRUE(boxes->isEmpty());
}

TEST_F(SetupRedeTest, SwitchingModesRemembersTheTerminalAddress) {
    // A server's file: the terminal address starts empty.
    write("192.168.0.5\r\n1\r\n");
    TFormSetupRede w;
    Show(w);
    // A server file gives the terminal address nothing to start from, so the field opens empty,
    // enabled and focused (focus needs the window shown).
    w.rbTerminal->click();
    EXPECT_EQ(w.edtServerIP->text(), "");
    EXPECT_TRUE(w.edtServerIP->isEnabled());
    EXPECT_TRUE(w.edtServerIP->hasFocus());

    // Only digits and dots are typed, at most 15 characters.
    QTest::keyClicks(w.edtServerIP, "1a0.b0 .0.7");
    // Letters and the space are dropped as they are typed.
    EXPECT_EQ(w.edtServerIP->text(), "10.0.0.7");
    w.rbServer->click();
    EXPECT_EQ(w.edtServerIP->text(), "127.0.0.1");
    EXPECT_FALSE(w.edtServerIP->isEnabled());
    EXPECT_EQ(w.lblModeInfo->text(),
              "O endereço local será usado automaticamente. Verifique se o Firebird está instalado e se a "
              "porta TCP 3050 está liberada no Firewall do Windows.");
    w.rbTerminal->click();
    EXPECT_EQ(w.edtServerIP->text(), "10.0.0.7");
    EXPECT_EQ(w.FTerminalIP, "10.0.0.7");
    EXPECT_EQ(w.edtServerIP->selectedText(), "10.0.0.7");

    support::Retype(w.edtServerIP, "1234567890123456789");
    // Nineteen typed digits are cut to the first 15.
    EXPECT_EQ(w.edtServerIP->text(), "123456789012345");
}

TEST_F(SetupRedeTest, SavingWritesTheExactFileEndsTheProgramAndTheDataModuleReadsIt) {
    struct Case {
        const char *name;
        bool server;
        const char *typed;
        QByteArray bytes;
        const char *databaseHost;
    };
    const Case cases[] = {
        {"terminal", false, "192.168.010.002", "192.168.10.2\r\n0\r\n", "192.168.10.2"},
        {"server", true, nullptr, "127.0.0.1\r\n1\r\n", "127.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearProgramTermination();
        // Removing the whole folder checks that saving creates it.
        QDir(root.path() + "/rizav").removeRecursively();  // the folder is made when missing
        boxes->clear();
        TFormSetupRede w;
        Show(w);
        (c.server ? w.rbServer : w.rbTerminal)->click();
        if (c.typed)
            support::Retype(w.edtServerIP, c.typed);
        answerBox();
        // Enter saves: "SALVAR CONFIGURAÇÃO" is the default button.
        QTest::keyClick(c.server ? static_cast<QWidget *>(w.btnSave) : w.edtServerIP, Qt::Key_Return);
        ASSERT_TRUE(pending->handled);
        ASSERT_EQ(boxes->size(), 1);
        EXPECT_EQ(boxes->at(0).icon, QMessageBox::Information);
        EXPECT_EQ(boxes->at(0).text, kSaved);
        EXPECT_EQ(read(), c.bytes);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(ProgramTerminated());
        if (c.typed) {
            EXPECT_EQ(w.edtServerIP->text(), "192.168.10.2");
        }

        // The next start connects to the address written.
        const QString savedAddress = ServerAddress, savedHost = ConnectedHost;
        TLogon next;
        // The database name is the saved host, a colon, then the local database path.
        EXPECT_EQ(next.ChooseDatabase(), QString::fromLatin1(c.databaseHost) + ":" + TLogon::LocalDatabasePath());
        ServerAddress = savedAddress;
        ConnectedHost = savedHost;
    }
}

TEST_F(SetupRedeTest, RefusedAddressesKeepTheWindowOpenAndTheFileUntouched) {
    struct Case {
        const char *typed;
        const QString &message;
    };
    const Case cases[] = {
        {"300.1.2.3", kInvalid},      {"10.0.0", kInvalid},      {"192..1.1", kInvalid},
        {"1.2.3.4.5", kInvalid},      {"", kEmpty},              {"127.0.0.1", kSelf},
        {"127.5.5.5", kSelf},         {"127.000.0.1", kSelf},    {"0.0.0.0", kSelf},
        {"255.255.255.255", kSelf},
    };
    // One window serves every case, and the file must keep these bytes through all of them.
    write("10.1.1.1\r\n0\r\n");
    TFormSetupRede w;
    Show(w);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes->clear();
        support::Retype(w.edtServerIP, c.typed);
        // Moving focus away first is what lets the check below show that a refusal puts focus back
        // in the field.
        w.btnCancel->setFocus();  // the focus goes back to the field
        answerBox();
        w.btnSave->click();
        ASSERT_TRUE(pending->handled);
        ASSERT_EQ(boxes->size(), 1);
        EXPECT_EQ(boxes->at(0).icon, QMessageBox::Warning);
        EXPECT_EQ(boxes->at(0).text, c.message);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), w.edtServerIP);
        // After a refusal the whole field is selected, so the next typing replaces it.
        EXPECT_EQ(w.edtServerIP->selectedText(), w.edtServerIP->text());
        EXPECT_EQ(read(), "10.1.1.1\r\n0\r\n");
        EXPECT_FALSE(ProgramTerminated());
    }
}

TEST_F(SetupRedeTest, AFileThatCannotBeReadOrWrittenIsSaidAndTheWindowStaysOpen) {
    // A folder where the file should be: it can be neither read nor replaced.
    QDir().mkpath(root.path() + "/rizav/SetupRede.ini");
    // Armed before construction, since the failed read is reported from the constructor.
    answerBox();
    TFormSetupRede w;
    ASSERT_TRUE(pending->handled);
    ASSERT_EQ(boxes->size(), 1);
    EXPECT_EQ(boxes->at(0).icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes->at(0).text.startsWith("Não foi possível ler a configuração de rede.\n\n"));
    EXPECT_TRUE(boxes->at(0).text.endsWith("\n\nA configuração padrão de servidor será exibida."));
    // When the read fails, the window falls back to the server default.
    EXPECT_EQ(w.ComputerTypeIndex(), 1);
    EXPECT_EQ(w.edtServerIP->text(), "127.0.0.1");

    Show(w);
    boxes->clear();
    answerBox();
    // Saving fails because a directory holds the file's path; the Critical message carries a
    // reason after its fixed prefix, as the size check shows.
    w.btnSave->click();
    ASSERT_TRUE(pending->handled);
    ASSERT_EQ(boxes->size(), 1);
    EXPECT_EQ(boxes->at(0).icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes->at(0).text.startsWith("Não foi possível salvar a configuração de rede.\n\n"));
    EXPECT_GT(boxes->at(0).text.size(), QString("Não foi possível salvar a configuração de rede.\n\n").size());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(ProgramTerminated());
}

TEST_F(SetupRedeTest, VoltarAndEscCloseWithoutSaving) {
    for (bool esc : {false, true}) {
        TFormSetupRede w;
        Show(w);
        w.rbTerminal->click();
        support::Retype(w.edtServerIP, "10.0.0.9");
        if (esc)
            QTest::keyClick(w.edtServerIP, Qt::Key_Escape);
        else
            w.btnCancel->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
        // Neither Voltar nor Esc writes a file, and each fixture starts from a fresh root, so none
        // exists.
        EXPECT_FALSE(fileExists());
        EXPECT_FALSE(ProgramTerminated());
    }
}
