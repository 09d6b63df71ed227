/*
 * Covers the first-run step that makes sure a database has a master user before anyone logs in.
 * EnsureFirstMasterUser finds a usable master, or takes a name and password from
 * rizav/primeiro.INI, or else shows TFormPrimeiroUsuario, which the tests answer through Responder
 * handlers. It reports Created, AlreadyThere or Cancelled, and removes the settings file on every
 * path tested here. Each test gets its own database, whose QUORVEL table holds the users, and
 * ProgramRun::Start runs this step ahead of the login window.
 */
#include "platform/DataPaths.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "app/ProgramRun.h"
#include "shell/UnSenha.h"
#include "shell/UnitPrimeiroUsuario.h"
#include "shell/UnitPrincipal.h"
#include "support/TestDatabase.h"

#include "StartupSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace startup_test;

namespace {

struct PrimeiroUsuarioTest : ::testing::Test {
    // ResetRun is called on both sides, so each test starts from, and leaves behind, the state it
    // sets.
    void SetUp() override { ResetRun(); }
    void TearDown() override { ResetRun(); }
    TestDatabase db;

    int Users() { return db.scalar("select count(*) from QUORVEL").toInt(); }
};

} // namespace

TEST_F(PrimeiroUsuarioTest, NewDatabaseAsksForTheFirstMasterTwice) {
    ASSERT_EQ(Users(), 0);
    MessageRecorder messages;
    bool openAfterMismatch = false;
    QString passwordAfterMismatch = "?";
    QWidget *focusAfterMismatch = nullptr;
    // One window takes all four attempts. An empty name and an empty password each give a message
    // and keep the form open. The mismatch empties both password fields but keeps the name, shown
    // upper-cased. Only the matching fourth attempt closes the window.
    Responder<TFormPrimeiroUsuario> flag([&](TFormPrimeiroUsuario *f) {
            EXPECT_EQ(f->focusWidget(), f->EditNome);
            TypeFirstUser(f, "", "abc", "abc");
            TypeFirstUser(f, "gerente", "", "");
            TypeFirstUser(f, "gerente", "abc", "abd");
            openAfterMismatch = f->isVisible();
            passwordAfterMismatch = f->EditSenha->text() + f->EditConfirma->text();
            focusAfterMismatch = f->focusWidget();
            EXPECT_EQ(f->EditNome->text(), "GERENTE");
            TypeFirstUser(f, "gerente", "abc", "abc");
        });
    EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::Created);
    EXPECT_EQ(flag.shown, 1);
    EXPECT_TRUE(openAfterMismatch);
    EXPECT_EQ(passwordAfterMismatch, "");
    ASSERT_EQ(messages.seen.size(), 3u);
    EXPECT_EQ(messages.seen[0].text, "Informe o nome do usuário.");
    EXPECT_EQ(messages.seen[1].text, "Informe a senha.");
    EXPECT_EQ(messages.seen[2].text, TFormPrimeiroUsuario::MismatchText());
    EXPECT_EQ(messages.seen[2].title, "ATENÇÃO");

    const fb::Result r = db.query("select NOME, SENHA, MASTER, SISTEMA from QUORVEL");
    // The stored row has the name upper-cased and the password as a hash that verifies against the
    // upper-cased entry, with MASTER "S" and SISTEMA 262143.
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), "GERENTE");
    EXPECT_TRUE(IsPasswordHash(r.rows[0][1].toString()));
    EXPECT_TRUE(VerifyPassword(r.rows[0][1].toString(), "ABC"));
    EXPECT_EQ(r.rows[0][2].toString(), "S");
    EXPECT_EQ(r.rows[0][3].toInt(), 262143);

    // From now on the database has its master: nothing more is asked.
    Responder<TFormPrimeiroUsuario> again([](TFormPrimeiroUsuario *f) { f->reject(); });
    EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::AlreadyThere);
    EXPECT_EQ(again.shown, 0);
}

TEST_F(PrimeiroUsuarioTest, OnlyAUsableMasterCountsAsOne) {
    // Non-master users, and a master row without a name or password, leave
    // the database without a master who can log in.
    InsertUser(db, "GARCOM", HashPassword("1"), "N", 256);
    // A master row with an empty name and one with an empty password do not count, while
    // AnyUserCanLogIn is already true. MASTER in lower case ("s") with any non-empty password does
    // count.
    InsertUser(db, "", HashPassword("1"), "S", 262143);
    InsertUser(db, "CHEFE", "", "S", 262143);
    EXPECT_FALSE(HasMasterUser());
    EXPECT_TRUE(AnyUserCanLogIn());
    InsertUser(db, "DONO", "X", "s", 1);
    EXPECT_TRUE(HasMasterUser());
}

TEST_F(PrimeiroUsuarioTest, CancelStoresNobody) {
    MessageRecorder messages;
    Responder<TFormPrimeiroUsuario> flag([](TFormPrimeiroUsuario *f) {
        QTest::keyClicks(f->EditNome, "x");
        f->BitBtn2->click();
    });
    EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::Cancelled);
    EXPECT_EQ(flag.shown, 1);
    EXPECT_EQ(Users(), 0);
}

TEST_F(PrimeiroUsuarioTest, UnattendedInstallGivesThemInASettingsFile) {
    // Name and password go on the first two CRLF lines. The file is used in place of the form and
    // is deleted once the user is created; CheckLogin then accepts the upper-cased pair, with
    // master "S" and rights 262143.
    db.root().writeBytes("rizav/primeiro.INI", "admin\r\nsenha9\r\n");
    Responder<TFormPrimeiroUsuario> asked([](TFormPrimeiroUsuario *f) { f->reject(); });
    EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::Created);
    EXPECT_EQ(asked.shown, 0);
    EXPECT_FALSE(QFile::exists(FirstUserSettingsFile()));  // the password does not stay on disk

    LoginUser user;
    EXPECT_TRUE(CheckLogin("ADMIN", "SENHA9", &user));
    EXPECT_EQ(user.master, "S");
    EXPECT_EQ(user.rights, 262143);
}

TEST_F(PrimeiroUsuarioTest, SettingsFileSavedAsUtf8GivesTheNameAsTyped) {
    struct Case {
        const char *label;
        QByteArray file;
    };
    const Case cases[] = {
        {"UTF-8", "jo\xc3\xa3o\r\nsenha9\r\n"},
        {"UTF-8 with a mark", "\xef\xbb\xbfjo\xc3\xa3o\r\nsenha9\r\n"},
        {"windows-1252", "jo\xe3o\r\nsenha9\r\n"},
    };
    // UTF-8 with or without a byte-order mark, and windows-1252 bytes for the same name, all store
    // JOÃO. Each pass deletes the users first so that the file is used again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        db.exec("delete from QUORVEL");
        db.root().writeBytes("rizav/primeiro.INI", c.file);
        Responder<TFormPrimeiroUsuario> asked([](TFormPrimeiroUsuario *f) { f->reject(); });
        EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::Created);
        EXPECT_EQ(asked.shown, 0);
        EXPECT_EQ(db.scalar("select NOME from QUORVEL").toString().trimmed(), "JOÃO");
        LoginUser user;
        EXPECT_TRUE(CheckLogin("JOÃO", "SENHA9", &user));
    }
}

TEST_F(PrimeiroUsuarioTest, UnusableSettingsFileFallsBackToAskingAndIsStillCleared) {
    struct Case {
        const char *label;
        QByteArray file;
    };
    // A file missing its password or its name, or with an 18-character name, is ignored. The form
    // shows and is rejected here, nothing is stored, and the file is deleted anyway.
    const Case cases[] = {
        {"no password", "admin\r\n"},
        {"no name", "\r\nsenha\r\n"},
        {"name too long", "umnomecomdezesseis\r\nsenha\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        db.root().writeBytes("rizav/primeiro.INI", c.file);
        Responder<TFormPrimeiroUsuario> asked([](TFormPrimeiroUsuario *f) { f->reject(); });
        EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::Cancelled);
        EXPECT_EQ(asked.shown, 1);
        EXPECT_FALSE(QFile::exists(FirstUserSettingsFile()));
        EXPECT_EQ(Users(), 0);
    }

    // A file found when a master exists is not used, and does not stay either.
    InsertUser(db, "DONO", HashPassword("1"), "S", 262143);
    db.root().writeBytes("rizav/primeiro.INI", "outro\r\nsenha\r\n");
    EXPECT_EQ(EnsureFirstMasterUser(), FirstUserResult::AlreadyThere);
    EXPECT_FALSE(QFile::exists(FirstUserSettingsFile()));
    EXPECT_EQ(Users(), 1);
}

TEST_F(PrimeiroUsuarioTest, StartOfANewDatabaseAsksBeforeTheLogin) {
    MessageRecorder messages;
    std::vector<QString> order;
    // order shows the first-user form comes before the login form; the login then succeeds with
    // the user just created, upper-cased.
    Responder<TFormPrimeiroUsuario> first([&](TFormPrimeiroUsuario *f) {
        order.push_back("primeiro");
        TypeFirstUser(f, "dono", "123", "123");
    });
    Responder<TFormProtecao> login([&](TFormProtecao *f) {
        order.push_back("login");
        TypeLogin(f, "dono", "123");
    });
    ProgramRun run;
    EXPECT_EQ(run.Start(), ProgramRun::Outcome::Running);
    EXPECT_EQ(order, (std::vector<QString>{"primeiro", "login"}));
    EXPECT_EQ(OperatorName, "DONO");
    EXPECT_EQ(OperatorMaster, "S");
    EXPECT_EQ(LoginRights, 262143);
}

TEST_F(PrimeiroUsuarioTest, CancelOnANewDatabaseEndsTheStartWithoutALogin) {
    MessageRecorder messages;
    // Cancelling the first-user form ends the start; the login responder would cancel too, but the
    // login form never shows.
    Responder<TFormPrimeiroUsuario> first([](TFormPrimeiroUsuario *f) { f->BitBtn2->click(); });
    Responder<TFormProtecao> login([](TFormProtecao *f) { f->SpeedButton1->click(); });
    ProgramRun run;
    EXPECT_EQ(run.Start(), ProgramRun::Outcome::Ended);
    EXPECT_EQ(first.shown, 1);
    EXPECT_EQ(login.shown, 0);
    EXPECT_TRUE(ProgramTerminated());
}
