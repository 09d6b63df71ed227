/*
 * Runs the login window against a fresh test database and checks which user it logs in, the
 * globals it fills, the messages it shows and when it closes or ends the program. Users are
 * inserted directly with hashed or plain-text passwords, and CheckLogin is also called on its own
 * to test matching without the window. RunLogin drives a modal exec through a responder that acts
 * once the window appears, while MessageRecorder captures the message windows raised in the
 * meantime. The fixture resets the run state before and after each test, so login globals and
 * termination do not carry over.
 */
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/Startup.h"
#include "shell/UnSenha.h"
#include "support/TestDatabase.h"

#include "StartupSupport.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace startup_test;

namespace {

struct LoginTest : ::testing::Test {
    void SetUp() override { ResetRun(); }
    void TearDown() override { ResetRun(); }
    TestDatabase db;
};

// Opens the login window and lets `act` drive it; answers the window's result.
int RunLogin(TFormProtecao &form, const std::function<void(TFormProtecao *)> &act) {
    // The responder has to exist before exec starts, because exec blocks until act closes the
    // window; shown must come out as 1, so act runs within a single showing.
    Responder<TFormProtecao> driver(act);
    const int result = form.exec();
    EXPECT_EQ(driver.shown, 1);
    return result;
}

} // namespace

TEST_F(LoginTest, MatchesWhateverTheCaseAndSurroundingBlanks) {
    // Stored as an older database or the users window may have left them.
    InsertUser(db, "maria ", HashPassword("abc"), "N", 4 + 8);
    InsertUser(db, " Jose", "Segredo ", "S", 262143);  // plain text of an older database
    struct Case {
        const char *typedName, *typedPassword, *storedName, *master;
        int rights;
    };
    // Typed names and passwords are trimmed and upper-cased before they are compared, for hashed
    // and plain-text rows alike; LoginName keeps the stored form, blanks included.
    const Case cases[] = {
        {"maria", "abc", "maria ", "N", 12},
        {"  MARIA  ", " ABC ", "maria ", "N", 12},
        {"jose", "segredo", " Jose", "S", 262143},
        {"JOSE ", "  SEGREDO", " Jose", "S", 262143},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typedName);
        // Each case restarts the run state itself, since the fixture only resets around the whole
        // test.
        ResetRun();
        MessageRecorder messages;
        TFormProtecao form;
        QString shownName;
        const int result = RunLogin(form, [&](TFormProtecao *f) {
            QTest::keyClicks(f->EditNome, c.typedName);
            shownName = f->EditNome->text();
            TypeLogin(f, c.typedName, c.typedPassword);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(shownName, QString::fromLatin1(c.typedName).toUpper());  // letters are capitals as typed
        EXPECT_TRUE(messages.seen.empty());
        EXPECT_EQ(form.Match, "S");
        EXPECT_EQ(LoginName, c.storedName);
        EXPECT_EQ(LoginMaster, c.master);
        EXPECT_EQ(LoginRights, c.rights);
        EXPECT_EQ(CurrentRights, c.rights);
        EXPECT_FALSE(ProgramTerminated());
    }

    // Letters beyond a to z are compared as stored; the database's filter
    // lets through every row the comparison accepts.
    InsertUser(db, "joão", HashPassword("x"), "N", 1);
    InsertUser(db, "ÉRICA", HashPassword("y"), "N", 2);
    LoginUser user;
    // Only a to z are folded: " joão " matches once trimmed and X matches the hash of x, but JOÃO
    // does not match joão.
    EXPECT_TRUE(CheckLogin(" joão ", "X", &user));
    EXPECT_EQ(user.name, "joão");
    EXPECT_FALSE(CheckLogin("JOÃO", "X", &user));
    // É is compared as typed, so Érica matches ÉRICA and érica does not.
    EXPECT_TRUE(CheckLogin("Érica", "Y", &user));
    EXPECT_FALSE(CheckLogin("érica", "Y", &user));
}

TEST_F(LoginTest, RefusalKeepsTheWindowOpenAndReadsTheCompanyAtEveryPress) {
    InsertUser(db, "ANA", HashPassword("123"), "N", 1);
    db.exec("update EMPRESA set EMPRESA = 'CASA UM', ENDERECO = 'RUA A', CIDADE = 'RECIFE', ESTADO = 'PE',"
            " CNPJ = '11', IESTADUAL = '22'");
    MessageRecorder messages;
    TFormProtecao form;
    bool openAfterRefusal = false;
    QString nameKept, passwordKept;
    QWidget *focusAfterRefusal = nullptr;
    RunLogin(form, [&](TFormProtecao *f) {
        TypeLogin(f, "ana", "999");
        openAfterRefusal = f->isVisible();
        nameKept = f->EditNome->text();
        passwordKept = f->EditSenha->text();
        focusAfterRefusal = f->focusWidget();
        EXPECT_EQ(CompanyName, "CASA UM");  // read although the press failed
        // Changing the row between presses shows the globals come from the last press, and the
        // NULL city comes back as an empty string.
        db.exec("update EMPRESA set EMPRESA = 'CASA DOIS', CIDADE = NULL");
        TypeLogin(f, "ana", "123");
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(nameKept, "ANA");
    EXPECT_EQ(passwordKept, "999");
    // After a refusal the focus returns to the name field, and both fields keep what was typed.
    EXPECT_EQ(focusAfterRefusal, form.EditNome);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "ATENÇÃO");
    EXPECT_EQ(messages.seen[0].text, TFormProtecao::RefusalText());
    EXPECT_EQ(form.Failures, 1);
    EXPECT_EQ(LoginName, "ANA");
    EXPECT_EQ(CompanyName, "CASA DOIS");
    EXPECT_EQ(CompanyAddress, "RUA A");
    EXPECT_EQ(CompanyCity, "");
    EXPECT_EQ(CompanyState, "PE");
    EXPECT_EQ(CompanyCnpj, "11");
    EXPECT_EQ(CompanyStateRegistration, "22");
}

TEST_F(LoginTest, FourthFailureEndsTheProgram) {
    InsertUser(db, "ANA", HashPassword("123"), "S", 1);
    MessageRecorder messages;
    TFormProtecao form;
    std::vector<bool> openAfter;
    const int result = RunLogin(form, [&](TFormProtecao *f) {
        for (int i = 0; i < 4; ++i) {
            // The passwords 124 to 127 are all wrong. After the fourth refusal the window closes
            // and the program is marked terminated, with one closing message after the four
            // refusals.
            TypeLogin(f, "ANA", "12" + QString::number(i + 4));
            openAfter.push_back(f->isVisible());
        }
    });
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(ProgramTerminated());
    EXPECT_EQ(LoginName, "");
    EXPECT_EQ(messages.texts(), (QStringList{TFormProtecao::RefusalText(), TFormProtecao::RefusalText(),
                                             TFormProtecao::RefusalText(), TFormProtecao::RefusalText(),
                                             TFormProtecao::ClosingText()}));
}

TEST_F(LoginTest, SairLeavesNobodyLoggedIn) {
    InsertUser(db, "ANA", HashPassword("123"), "S", 1);
    MessageRecorder messages;
    TFormProtecao form;
    const int result = RunLogin(form, [&](TFormProtecao *f) {
        QTest::keyClicks(f->EditNome, "ANA");
        QTest::keyClicks(f->EditSenha, "123");
        QTest::keyClick(f, Qt::Key_Escape);  // only the buttons close the window
        EXPECT_TRUE(f->isVisible());
        f->SpeedButton1->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(LoginName, "");
    // Leaving by Sair also leaves the current rights at zero.
    EXPECT_EQ(CurrentRights, 0);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(LoginTest, EmptyOrForeignNamesNeverLogIn) {
    // Rows the users window leaves after "Novo" without "Confirmar".
    InsertUser(db, "", "", "S", 262143);
    InsertUser(db, QVariant(), QVariant(), "S", 262143);
    InsertUser(db, "", HashPassword("X"), "S", 262143);
    InsertUser(db, "BOB", HashPassword("1"), "N", 0);
    MessageRecorder messages;
    TFormProtecao form;
    RunLogin(form, [&](TFormProtecao *f) {
        // Each empty-name attempt counts as a failure, even though rows with empty or NULL names
        // exist.
        for (const char *password : {"", " ", "X"})
            TypeLogin(f, "", password);
        EXPECT_TRUE(f->isVisible());
        f->SpeedButton1->click();
    });
    EXPECT_EQ(form.Failures, 3);
    EXPECT_EQ(LoginName, "");
    EXPECT_EQ(CurrentRights, 0);

    // What is typed reaches the database only as a value.
    LoginUser user;
    // Quotes, comment markers and LIKE wildcards are all refused while a plain BOB logs in, so the
    // name is compared as a value and never used as a pattern.
    for (const char *name : {"' OR ''='", "BOB' --", "BOB\"", "%", "_OB"})
        EXPECT_FALSE(CheckLogin(QString::fromLatin1(name), "1", &user)) << name;
    EXPECT_TRUE(CheckLogin("BOB", "1", &user));
}

TEST_F(LoginTest, PlainTextPasswordIsHashedOnFirstLogin) {
    const int carla = InsertUser(db, "CARLA", "SENHA1", "N", 16);
    const int other = InsertUser(db, "DIEGO", "SENHA1", "N", 16);
    MessageRecorder messages;

    LoginUser user;
    // A failed attempt leaves the plain-text password as stored.
    EXPECT_FALSE(CheckLogin("carla", "errada", &user));
    EXPECT_EQ(db.scalar("select SENHA from QUORVEL where ID = ?", {carla}).toString(), "SENHA1");

    TFormProtecao form;
    // A successful login replaces the stored text with a hash of its upper-case form. Another user
    // with the same plain password is not rewritten.
    EXPECT_EQ(RunLogin(form, [](TFormProtecao *f) { TypeLogin(f, "carla", "senha1"); }), QDialog::Accepted);
    const QString stored = db.scalar("select SENHA from QUORVEL where ID = ?", {carla}).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, "SENHA1"));
    EXPECT_EQ(db.scalar("select SENHA from QUORVEL where ID = ?", {other}).toString(), "SENHA1");

    // The hashed row keeps working and stays as it is.
    EXPECT_TRUE(CheckLogin(" Carla ", "senha1", &user));
    EXPECT_EQ(user.id, carla);
    // Logging in against the hash again leaves the stored value unchanged.
    EXPECT_EQ(db.scalar("select SENHA from QUORVEL where ID = ?", {carla}).toString(), stored);
}

TEST_F(LoginTest, LastOfSeveralMatchingRowsWins) {
    const QString hash = HashPassword("7");
    InsertUser(db, "EVA", hash, "N", 1);
    InsertUser(db, "EVA", HashPassword("8"), "S", 2);
    InsertUser(db, "eva", HashPassword("7"), "S", 4);
    InsertUser(db, "EVA", hash, "N", 8);
    InsertUser(db, "IVO", hash, "S", 16);

    // The order the table returns its rows.
    int expected = 0;
    const fb::Result all = db.query("select * from Quorvel");
    for (const QVector<QVariant> &row : all.rows) {
        const QString name = row[all.columnIndex("NOME")].toString();
        const QString senha = row[all.columnIndex("SENHA")].toString();
        // Three rows match EVA with password 7 (rights 1, 4 and 8). The expected rights are those
        // of whichever comes last in the order the table returns, so the window must follow that
        // same order.
        if (NormalizeCredential(name) == "EVA" && VerifyPassword(senha, "7"))
            expected = row[all.columnIndex("SISTEMA")].toInt();
    }
    ASSERT_NE(expected, 0);

    TFormProtecao form;
    RunLogin(form, [](TFormProtecao *f) { TypeLogin(f, "EVA", "7"); });
    EXPECT_EQ(LoginName.trimmed().toUpper(), "EVA");
    EXPECT_EQ(CurrentRights, expected);
}

TEST_F(LoginTest, WindowLayoutAndKeys) {
    TFormProtecao form;
    EXPECT_EQ(form.size(), QSize(738, 362));
    EXPECT_EQ(form.Panel2->geometry(), QRect(8, 8, 466, 345));
    EXPECT_EQ(form.Panel1->geometry(), QRect(480, 8, 249, 345));
    EXPECT_EQ(form.SpeedButton1->text(), "Sair");
    EXPECT_EQ(form.SpeedButton2->text(), "Entrar");
    EXPECT_EQ(form.SpeedButton1->size(), QSize(113, 44));
    EXPECT_LT(form.SpeedButton1->x(), form.SpeedButton2->x());
    EXPECT_EQ(form.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.EditNome->size(), QSize(185, 25));

    MessageRecorder messages;
    RunLogin(form, [&](TFormProtecao *f) {
        // The focus starts in the name field when the window opens under exec.
        EXPECT_EQ(f->focusWidget(), f->EditNome);
        QTest::keyClick(f->EditNome, Qt::Key_Return);  // moves on, presses nothing
        EXPECT_TRUE(messages.seen.empty());
        EXPECT_EQ(f->focusWidget(), f->EditSenha);
        f->SpeedButton1->click();
    });
}
