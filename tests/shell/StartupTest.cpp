/*
 * Drives the program's start and end against a test database and checks what each path leaves
 * behind: the single-instance lock, the login window, opening and building the database, the
 * workstation files, the theme colours, the central picture, exit rows in HISTORICO, and start-up
 * messages. ProgramRun::Start and TPrincipal::FormCreate are run while Responder answers the modal
 * windows they open and MessageRecorder captures, and sometimes answers, their message boxes. Each
 * fixture test starts and ends with ResetRun, so the shared globals (operator, rights, colours,
 * terminal flag) never leak between tests. The NewDatabase tests stop the database creation
 * halfway, once by an exception and once by killing a child process, and check the next start.
 */
#include "delivery/UnitPedDelivery.h"
#include "orders/UnitBalcao.h"
#include "support/ModalDriver.h"
#include "platform/RoundFrame.h"
#include "platform/SingleInstance.h"
#include "shell/Globals.h"
#include "shell/BaseSchema.h"
#include "shell/LayoutHelpers.h"
#include "shell/NewDatabase.h"
#include "shell/Passwords.h"
#include "app/ProgramRun.h"
#include "shell/UnSenha.h"
#include "shell/UnitErro.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPrincipal.h"
#include "support/FbServer.h"
#include "support/TempRoot.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include "StartupSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <csignal>

using namespace startup_test;

namespace {

// Fixture shared by the StartupTest cases: a test database holding one master user, GERENTE, whose
// password is "123". Create's default pair logs in with that user.
struct StartupTest : ::testing::Test {
    void SetUp() override {
        ResetRun();
        // The login takes the name typed in lower case, and OperatorName is then "GERENTE", as the
        // row holds it.
        InsertUser(db, "GERENTE", HashPassword("123"), "S", 262143);
    }
    void TearDown() override { ResetRun(); }

    // Builds the main window the way the start does, logging in with the pair.
    void Create(TPrincipal &w, const QString &name = "gerente", const QString &password = "123") {
        // The Responder answers the login window whenever it opens. A shown count of exactly 1
        // proves FormCreate asked for the login once, and before it returned.
        Responder<TFormProtecao> login([&](TFormProtecao *f) { TypeLogin(f, name, password); });
        w.FormCreate();
        EXPECT_EQ(login.shown, 1);
    }
    // Counts only the 'Saiu Programa' rows, the mark a close writes. The closing tests compare
    // this count before and after w.close().
    int ExitRows() { return db.scalar("select count(*) from HISTORICO where ACAO = 'Saiu Programa'").toInt(); }

    // Outside a run, Logon() points at this database's logon, as the check after the ProgramRun
    // scope in the second test shows.
    TestDatabase db;
};

} // namespace

TEST_F(StartupTest, SecondCopyIsRefusedWithoutTouchingTheDatabase) {
    // Because the root has no database, the later QFile::exists check proves the refused start did
    // not create one.
    TempRoot other;  // a data root of its own, without a database
    SingleInstance first(kInstanceName);
    ASSERT_TRUE(first.Acquired());
    TLogon *before = Logon();

    MessageRecorder messages;
    Responder<TFormProtecao> login([](TFormProtecao *f) { f->SpeedButton1->click(); });
    {
        // The run lives in its own scope so that its destructor has run before the checks below.
        // Even so, the lock taken by `first` stays held.
        ProgramRun run;
        EXPECT_EQ(run.Start(), ProgramRun::Outcome::AnotherCopy);
        EXPECT_EQ(run.DataModule(), nullptr);
    }
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "ATENÇÃO");
    EXPECT_EQ(messages.seen[0].text, "Ja existe uma copia do programa em execução.");
    EXPECT_EQ(login.shown, 0);
    EXPECT_FALSE(QFile::exists(TLogon::LocalDatabasePath()));
    EXPECT_EQ(Logon(), before);
    // The first copy still holds its place.
    EXPECT_FALSE(SingleInstance(kInstanceName).Acquired());
}

// Two starts in one test. First, "Sair" on the login ends the program: Exec returns 0 without a
// loop and no exit row is written, since nobody logged in. Second, a real login leaves the program
// Running and holding the lock. Destroying that run gives back both the lock and the fixture's
// Logon.
TEST_F(StartupTest, StartRunsTheLoginAndNoLoginEndsTheProgram) {
    MessageRecorder messages;
    {
        Responder<TFormProtecao> login([](TFormProtecao *f) { f->SpeedButton1->click(); });  // "Sair"
        ProgramRun run;
        EXPECT_EQ(run.Start(), ProgramRun::Outcome::Ended);
        EXPECT_EQ(login.shown, 1);
        EXPECT_EQ(run.Exec(), 0);  // no message loop
        EXPECT_TRUE(ProgramTerminated());
        EXPECT_EQ(OperatorName, "");
    }
    EXPECT_TRUE(messages.seen.empty());
    EXPECT_EQ(ExitRows(), 0);

    // Clears the terminated flag and the operator left by the first start, so the second start's
    // checks read only its own state.
    ResetRun();
    {
        Responder<TFormProtecao> login([](TFormProtecao *f) { TypeLogin(f, "gerente", "123"); });
        ProgramRun run;
        EXPECT_EQ(run.Start(), ProgramRun::Outcome::Running);
        EXPECT_EQ(Logon(), run.DataModule());
        EXPECT_EQ(OperatorName, "GERENTE");
        EXPECT_EQ(OperatorMaster, "S");
        EXPECT_EQ(QApplication::applicationDisplayName(), "Vizozedevir 26");
        // The lock is held while the program runs.
        EXPECT_FALSE(SingleInstance(kInstanceName).Acquired());
    }
    // Once the run is destroyed, the global logon goes back to the fixture's database and the
    // instance lock can be taken again.
    EXPECT_EQ(Logon(), &db.logon());
    EXPECT_TRUE(SingleInstance(kInstanceName).Acquired());
}

TEST_F(StartupTest, NoDatabaseNoLogin) {
    // A folder where the database file should be: it cannot be opened.
    TempRoot other;
    QDir().mkpath(TLogon::LocalDatabasePath());
    int asked = 0;
    // Trace: the first question makes asked 1, and 1 < 2 answers yes, so opening is tried again.
    // The second makes asked 2 and answers no. That gives exactly two messages, and the start ends
    // NoDatabase without a login.
    MessageRecorder messages([&](const QString &) { return ++asked < 2; });  // "Sim" once, then "Não"
    Responder<TFormProtecao> login([](TFormProtecao *f) { f->SpeedButton1->click(); });
    ProgramRun run;
    EXPECT_EQ(run.Start(), ProgramRun::Outcome::NoDatabase);
    EXPECT_EQ(login.shown, 0);
    ASSERT_EQ(messages.seen.size(), 2u);
    EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
    EXPECT_TRUE(messages.seen[0].text.startsWith("Não foi possível abrir o banco de dados"));
}

// The count is taken after the NULL-code customer is inserted. Creation must delete exactly that
// row and the NULL-code product, and keep the product with code 10.
TEST_F(StartupTest, CreationDeletesRowsWithoutACode) {
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME) values (GEN_ID(PRODUTOS, 1), NULL, 'SEM CODIGO')");
    db.exec("insert into PRODUTOS (ID, CODIGO, NOME) values (GEN_ID(PRODUTOS, 1), 10, 'COM CODIGO')");
    db.exec("insert into CLIENTES (CODIGO, NOME) values (NULL, 'SEM CODIGO')");
    const int customers = db.scalar("select count(*) from CLIENTES").toInt();
    TPrincipal w;
    Create(w);
    EXPECT_EQ(db.scalar("select count(*) from PRODUTOS where CODIGO is null").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from PRODUTOS where CODIGO = 10").toInt(), 1);
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES where CODIGO is null").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from CLIENTES").toInt(), customers - 1);
}

// terminal.ini's first line gives TerminalNumber. A digit string is kept as written ("7" stays
// "7"; "03" is kept even without a line end). A missing file, an empty line or "A1" falls back to
// "01". QUORSETUP.INI's second line is taken as PrinterKind without trimming (" 1", or "" when the
// line is missing). NormalPitch is esc only when the kind is exactly "1"; otherwise it is dc2.
TEST_F(StartupTest, WorkstationSettingsReadAtCreation) {
    struct Case {
        const char *label;
        const char *terminal;    // nullptr: no terminal.ini
        const char *quorsetup;   // nullptr: no QUORSETUP.INI
        QString terminalNumber;
        QString printerKind;
        QByteArray pitch;
    };
    const QByteArray esc("\x1b(s10h");
    const QByteArray dc2(1, '\x12');
    const Case cases[] = {
        {"no files", nullptr, nullptr, "01", "0", dc2},
        {"7 stays 7, kind 1", "7\r\n", "LPT1\r\n1\r\nCOM1\r\n", "7", "1", esc},
        {"A1 is not a number", "A1\r\n", "x\r\n0\r\n", "01", "0", dc2},
        {"empty line", "\r\n", "x\r\n2\r\n", "01", "2", dc2},
        {"two digits", "12\r\n", "x\r\n\r\n", "12", "", dc2},
        {"missing line 1", "03", "x\r\n", "03", "", dc2},
        {"blank before 1", "5", "x\r\n 1\r\n", "5", " 1", dc2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case resets the globals and removes both files first, so it never reads the
        // previous case's settings.
        ResetRun();
        QFile::remove(db.root().path() + "/programa/terminal.ini");
        QFile::remove(db.root().path() + "/QUORSETUP.INI");
        if (c.terminal)
            db.root().writeBytes("programa/terminal.ini", c.terminal);
        if (c.quorsetup)
            db.root().writeBytes("QUORSETUP.INI", c.quorsetup);
        TPrincipal w;
        Create(w);
        EXPECT_EQ(TerminalNumber, c.terminalNumber);
        EXPECT_EQ(PrinterKind, c.printerKind);
        EXPECT_EQ(NormalPitch, c.pitch);
    }
}

// CORBORDA, CORFUNDO and CORTITULO are used as given only when all three are numbers. One NULL,
// blank or non-numeric value ("verde" in the last case) brings back all three defaults: border and
// title 9726208, background that colour lightened by 80. MenuAccent then becomes "rcsaBlue",
// whatever CORMENU holds. With valid colours, CORMENU is kept, and the ribbon accent follows it:
// "3" purple, "1" green, "7" blue.
TEST_F(StartupTest, ThemeColoursFromTheCompanyRow) {
    const int lighter = LightenColor(9726208, 80);
    struct Case {
        QVariant border, background, title, menu;
        int expBorder, expBackground, expTitle;
        QString expMenu, expAccent;
    };
    const Case cases[] = {
        {QVariant(), "255", "65280", "3", 9726208, lighter, 9726208, "rcsaBlue", "blue"},
        {"   ", "255", "65280", "3", 9726208, lighter, 9726208, "rcsaBlue", "blue"},
        {"255", "65280", "16711680", "3", 255, 65280, 16711680, "3", "purple"},
        {"255", "65280", "16711680", "7", 255, 65280, 16711680, "7", "blue"},
        {"255", "65280", "16711680", "1", 255, 65280, 16711680, "1", "green"},
        {"255", "verde", "16711680", "2", 9726208, lighter, 9726208, "rcsaBlue", "blue"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.border.toString().toStdString() + "/" + c.menu.toString().toStdString());
        ResetRun();
        // Ones are set before each start, so a value left by the previous case cannot pass the
        // checks by chance.
        BorderColor = BackgroundColor = TitleColor = 1;
        db.exec("update EMPRESA set CORBORDA = ?, CORFUNDO = ?, CORTITULO = ?, CORMENU = ?",
                {c.border, c.background, c.title, c.menu});
        TPrincipal w;
        // The check runs inside the login handler, which proves the theme is read from EMPRESA
        // before the login window is shown.
        Responder<TFormProtecao> login([&](TFormProtecao *f) {
            // The login window already wears the theme.
            EXPECT_EQ(f->Panel1->palette().color(QPalette::Window), ColorFromTColor(c.expBackground));
            TypeLogin(f, "gerente", "123");
        });
        w.FormCreate();
        EXPECT_EQ(BorderColor, c.expBorder);
        EXPECT_EQ(BackgroundColor, c.expBackground);
        EXPECT_EQ(TitleColor, c.expTitle);
        EXPECT_EQ(MenuAccent, c.expMenu);
        EXPECT_EQ(w.RibbonAccent, c.expAccent);
    }
}

TEST_F(StartupTest, CentralPictureFromTemplogo) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(db.root().path() + "/rizav/logo.png"));
    db.root().writeBytes("rizav/templogo.ini", "c:\\Quorvel\\Rizav\\LOGO.png\r\n");
    TPrincipal w;
    Create(w);
    EXPECT_EQ(w.Picture().size(), QSize(40, 30));

    // A name that leads nowhere leaves no picture and says nothing.
    db.root().writeBytes("rizav/templogo.ini", "c:\\Quorvel\\nada.jpg\r\n");
    MessageRecorder messages;
    TPrincipal w2;
    Create(w2);
    EXPECT_TRUE(w2.Picture().isNull());
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(StartupTest, ClosingWritesOneExitRow) {
    TPrincipal w;
    Create(w);
    w.show();
    // The status text starts as "Usuário:" and is filled in only after show, so the test waits
    // before reading it.
    ASSERT_TRUE(WaitFor([&] { return w.dxStatusBar1Panel1->text() != "Usuário:"; }));
    EXPECT_EQ(w.dxStatusBar1Panel1->text(), "|   Operador: GERENTE   | ");
    EXPECT_FALSE(ProgramTerminated());
    // Closing is called three ways. The single exit row checked below shows that the repeats write
    // nothing more.
    w.close();
    w.FormClose();
    w.close();
    ASSERT_EQ(ExitRows(), 1);
    const fb::Result r = db.query("select HORA, OPERADOR from HISTORICO where ACAO = 'Saiu Programa'");
    EXPECT_EQ(r.rows[0][1].toString(), "GERENTE");
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(r.rows[0][0].toString())
                    .hasMatch())
        << r.rows[0][0].toString().toStdString();
}

// A user with only the orders right (256, master "N") goes straight to the order screen. Rejecting
// that screen ends the program, and a later close adds no exit row.
TEST_F(StartupTest, OrdersOnlyUserGoesStraightToTheOrderScreenAndTheProgramEndsAfter) {
    ResetRun();
    InsertUser(db, "GARCOM1", HashPassword("9"), "N", 256);
    MessageRecorder messages;
    TPrincipal w;
    Create(w, "GARCOM1", "9");
    // The handler is set before show, because showing is what opens the order screen.
    auto screen = support::WhenShown<TFormBalcao>([](TFormBalcao *f) { f->reject(); }, 15000);
    w.show();
    ASSERT_TRUE(WaitFor([&] { return ProgramTerminated(); }));
    EXPECT_TRUE(screen->handled);
    // A new database has no cash period open: the screen says so on opening.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.contains("Caixa Fechado"));
    const int before = ExitRows();
    w.close();
    EXPECT_EQ(ExitRows(), before);
}

// Rights and master flag decide the start. With bit 32768 set and master not "S", the delivery
// desk opens, and rejecting it ends the program without an exit row. In every other case the main
// window stays, shows no message, and its close writes one exit row.
TEST_F(StartupTest, RestrictedStartsEndTheProgram) {
    struct Case {
        const char *label;
        const char *user;
        int rights;
        const char *master;
        const char *message;  // part of the message shown; nullptr: none, the main window stays
    };
    const Case cases[] = {
        {"delivery and orders", "ENTREGA1", 32768 | 256 | 1, "N", "Caixa Fechado"},
        {"delivery, master blank", "ENTREGA2", 32768, "", "Caixa Fechado"},
        {"master with delivery", "DONO1", 32768, "S", nullptr},
        {"master with orders", "DONO2", 256, "S", nullptr},
        {"ordinary user", "CAIXA1", 1 | 2 | 512, "N", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ResetRun();
        InsertUser(db, c.user, HashPassword("9"), c.master, c.rights);
        MessageRecorder messages;
        TPrincipal w;
        Create(w, c.user, "9");
        ASSERT_EQ(CurrentRights, c.rights);
        // The delivery-only start opens the desk (which, with no cash period
        // open, says so); closing it ends the program.
        auto desk = support::WhenShown<TFormPedDelivery>([](TFormPedDelivery *f) { f->reject(); }, 0);
        w.show();
        ASSERT_TRUE(WaitFor([&] { return w.dxStatusBar1Panel1->text() != "Usuário:"; }));
        if (c.message) {
            ASSERT_TRUE(WaitFor([&] { return ProgramTerminated(); }));
            ASSERT_EQ(messages.seen.size(), 1u);
            EXPECT_TRUE(messages.seen[0].text.contains(c.message)) << messages.seen[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.seen.empty());
            EXPECT_FALSE(ProgramTerminated());
        }
        // The same rule as the table: the desk opens only for the delivery bit without a master
        // "S". In the first case, that bit wins even though 256 is set as well.
        EXPECT_EQ(desk->handled, (c.rights & 32768) != 0 && QString::fromLatin1(c.master) != "S");
        desk->cancel();
        const int before = ExitRows();
        w.close();
        EXPECT_EQ(ExitRows(), before + (c.message ? 0 : 1));
    }
}

namespace {
// Integer half of the schema and seed statements together, used as the step index at which a
// creation is stopped.
int HalfOfTheCreation() { return int((BaseSchemaStatements().size() + BaseSeedStatements().size()) / 2); }

// The database under the real name is the whole one: its last rows (the
// seed, after every table, generator and trigger) are there.
void ExpectWholeDatabase(TLogon &dm) {
    // RunSql works on the global logon, so dm is set there for these queries and unset at the end.
    // Five moeda rows come from the seed. A user trigger must exist, and the first GEN_ID(BORDA,1)
    // must return 1.
    SetLogon(&dm);
    RunSql("pesquisa", "select count(*) as n from moeda", "open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("n").AsInteger(), 5);
    RunSql("pesquisa", "select count(*) as n from rdb$triggers where coalesce(rdb$system_flag, 0) = 0", "open");
    EXPECT_GT(dm.Pesquisa->FieldByName("n").AsInteger(), 0);
    RunSql("atualiza", "insert into antecipado (idmesa, cliente, valor) values (1, 'A', 1)", "exec");
    RunSql("pesquisa", "select first 1 GEN_ID(BORDA,1) AS teste FROM GeraID", "open");
    EXPECT_EQ(dm.Pesquisa->FieldByName("teste").AsInteger(), 1);
    SetLogon(nullptr);
}
} // namespace

// The step hook throws at the halfway step. DataModuleCreate passes the exception on, and leaves
// neither the database nor its unfinished file behind. A later start then builds the whole
// database and connects.
TEST(NewDatabase, InterruptedCreationLeavesNoDatabaseAndTheNextStartBuildsItWhole) {
    TempRoot root;
    const QString file = TLogon::LocalDatabasePath();
    const int half = HalfOfTheCreation();
    int reached = -1;
    // reached keeps the last step seen, which proves the creation really got as far as the halfway
    // step before the throw.
    SetNewDatabaseStepHook([&](int step) {
        reached = step;
        if (step == half)
            throw std::runtime_error("interrupted");
    });
    {
        TLogon dm;
        EXPECT_THROW(dm.DataModuleCreate(), std::runtime_error);
    }
    SetNewDatabaseStepHook({});
    EXPECT_EQ(reached, half);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(UnfinishedDatabasePath(file)));

    TLogon dm;
    ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
    EXPECT_TRUE(QFile::exists(file));
    ExpectWholeDatabase(dm);
}

// The test binary runs itself as a child with the environment variable set. The child raises
// SIGKILL at the halfway step, so nothing runs after it and the unfinished file remains. The
// parent's next start must remove that file and build the whole database.
TEST(NewDatabase, FirstStartKilledHalfWayIsBuiltAgainWholeAtTheNextStart) {
    if (qEnvironmentVariableIsSet("GARFIO_KILL_CREATION_AT")) {
        // The child: a first start killed in the middle of the creation.
        const int at = qEnvironmentVariableIntValue("GARFIO_KILL_CREATION_AT");
        SetNewDatabaseStepHook([at](int step) {
            if (step == at)
                std::raise(SIGKILL);
        });
        TLogon dm;
        dm.DataModuleCreate();
        // This return is reached only if the hook never fires. The child then exits normally, and
        // the CrashExit assertion in the parent fails.
        return;
    }
    TempRoot root;
    const QString file = TLogon::LocalDatabasePath();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GARFIO_KILL_CREATION_AT", QString::number(HalfOfTheCreation()));
    child.setProcessEnvironment(env);
    // The filter makes the child run this one test, so only the branch above runs there.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=NewDatabase.FirstStartKilledHalfWayIsBuiltAgainWholeAtTheNextStart"});
    ASSERT_TRUE(child.waitForFinished(support::kHangBoundMs));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(UnfinishedDatabasePath(file)));  // what the killed start left

    TLogon dm;
    ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
    EXPECT_FALSE(QFile::exists(UnfinishedDatabasePath(file)));
    ExpectWholeDatabase(dm);
}

// The server expects "outrasenha", while banco.INI holds another password. The start must name the
// refused password, must not show the network dialog (TFormErro), and must not mention "rede".
// With the right password, the same root connects.
TEST(StartMessages, WrongDatabasePasswordSaysSoInsteadOfTheNetworkDialog) {
    TestFbServer server(QStringLiteral("outrasenha"));
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    TempRoot root;
    root.writeBytes("rizav/SetupRede.Ini", (server.address() + "\r\n0\r\n").toLatin1());
    root.writeBytes("rizav/banco.INI", "errada\r\n");

    // Answering no to the retry question ends the start at once, so exactly one message is
    // recorded.
    MessageRecorder messages([](const QString &) { return false; });  // "Tentar novamente?" answered "Não"
    Responder<TFormErro> network([](TFormErro *f) { f->Button1->click(); });
    ProgramRun run;
    EXPECT_EQ(run.Start(), ProgramRun::Outcome::NoDatabase);
    EXPECT_EQ(network.shown, 0);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.contains("Senha do banco de dados recusada (banco.INI)"))
        << messages.seen[0].text.toStdString();
    EXPECT_FALSE(messages.seen[0].text.contains("rede"));

    // The right password goes through.
    root.writeBytes("rizav/banco.INI", "outrasenha\r\n");
    TLogon dm;
    EXPECT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
}

// The data folder is placed under a regular file, so it can never be created. The start must
// report DataFolderUnwritable rather than another running copy, and must leave no data module.
TEST(StartMessages, UnwritableDataFolderIsNotTakenForAnotherCopy) {
    TempRoot root;
    // A file where the data folder should be: nothing can be written there.
    root.writeBytes("bloqueada", "x");
    // The old value is restored before the assertions below, so a failing ASSERT cannot leave the
    // changed QUORVEL_HOME for later tests.
    const QByteArray previous = qgetenv("QUORVEL_HOME");
    qputenv("QUORVEL_HOME", (root.path() + "/bloqueada/dados").toLocal8Bit());
    MessageRecorder messages;
    {
        ProgramRun run;
        EXPECT_EQ(run.Start(), ProgramRun::Outcome::DataFolderUnwritable);
        EXPECT_EQ(run.DataModule(), nullptr);
    }
    qputenv("QUORVEL_HOME", previous);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_TRUE(messages.seen[0].text.startsWith("A pasta de dados")) << messages.seen[0].text.toStdString();
    EXPECT_TRUE(messages.seen[0].text.contains("não pode ser gravada"));
    EXPECT_FALSE(messages.seen[0].text.contains("copia do programa"));

    // The reasons a write fails, as the message words them.
    EXPECT_EQ(SingleInstance::WriteErrorText(ENOSPC), "o disco está cheio");
    EXPECT_EQ(SingleInstance::WriteErrorText(EROFS), "o disco é somente leitura");
    EXPECT_EQ(SingleInstance::WriteErrorText(EACCES), "permissão negada");
}
