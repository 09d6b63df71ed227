// A termination signal (a system shutdown, the user logging out) ends the
// program by itself, and what it committed is there at the next start.
// The program runs as a real process on a data root of its own: the built
// program while it makes its new database, the built program once that
// database is there (connecting, upgrading, at its first window), and the
// program block as main runs it, logged in with its main window open; each
// gets SIGTERM and is waited for.
#include "app/ProgramRun.h"
#include "platform/FbClient.h"
#include "shell/NewDatabase.h"
#include "shell/Passwords.h"
#include "shell/UnSenha.h"
#include "shell/UnitLogon.h"
#include "shell/UnitPrincipal.h"
#include "support/TempRoot.h"
#include "support/Wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const char *const kChild = "GARFIO_TERMINATION_CHILD";
const char *const kReady = "pronto";
// The waits end as soon as the program is where the signal is sent, and
// once it has ended; their bound only stops a program that hangs.
constexpr int kBoundMs = support::kHangBoundMs;

// The child: the program block as main runs it, the login typed as a person
// types it, "pronto" written once the main window shows.
void RunLoggedIn() {
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *login = qobject_cast<TFormProtecao *>(w);
            if (login && login->isVisible() && login->EditNome->text().isEmpty()) {
                QTest::keyClicks(login->EditNome, "GERENTE");
                QTest::keyClick(login->EditNome, Qt::Key_Return);
                QTest::keyClicks(login->EditSenha, "123");
                QTest::keyClick(login->EditSenha, Qt::Key_Return);
            }
            if (qobject_cast<TPrincipal *>(w) && w->isVisible()) {
                std::printf("%s\n", kReady);
                std::fflush(stdout);
            }
        }
    });
    person.start();
    EndProgramOnTerminationSignal();
    RunProgram();
}

// A database with one user, its connection closed again: the embedded engine
// lets one process at a time have the file.
void PrepareDatabase() {
    TLogon dm;
    ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
    dm.Connection().execute(QStringLiteral("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) "
                                           "values (GEN_ID(SENHA, 1), 'GERENTE', ?, 'S', 262143)"),
                            {HashPassword(QStringLiteral("123"))});
}

int Count(fb::Attachment &att, const char *sql) {
    return att.execute(QString::fromLatin1(sql)).rows.value(0).value(0).toInt();
}

} // namespace

TEST(Termination, ASigtermEndsTheProgramAndWhatItCommittedStays) {
    if (qEnvironmentVariableIsSet(kChild)) {
        RunLoggedIn();
        return;
    }
    enum class When { MakingTheDatabase, DatabaseMade, LoggedIn };
    struct Case {
        const char *what;
        When when;
        const char *committed;  // counted at the next start: 1 row
    };
    const Case cases[] = {
        // A first start: the signal comes while the new database is made (a
        // slow disk makes that take minutes), or once it is there; the next
        // start has a whole database either way.
        {"the built program making its database", When::MakingTheDatabase, "select count(*) from EMPRESA"},
        {"the built program at its first window", When::DatabaseMade, "select count(*) from EMPRESA"},
        {"the program logged in, its main window open", When::LoggedIn,
         "select count(*) from HISTORICO where ACAO = 'Saiu Programa'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        std::function<bool()> ready;
        if (c.when == When::LoggedIn) {
            PrepareDatabase();
            ASSERT_FALSE(HasFatalFailure());
            env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=Termination.ASigtermEndsTheProgramAndWhatItCommittedStays")});
            auto output = std::make_shared<QByteArray>();
            ready = [&child, output] {
                *output += child.readAllStandardOutput();
                return output->contains(kReady);
            };
        } else {
            child.setProcessEnvironment(env);
            child.start(QStringLiteral(GARFIO_PROGRAM), {});
            // The database is made under a name of its own, and has its real
            // name once it was made whole.
            // (a fast disk may make it between two looks: then the signal
            // comes just after).
            const QString file = TLogon::LocalDatabasePath();
            const QString unfinished = UnfinishedDatabasePath(file);
            if (c.when == When::MakingTheDatabase)
                ready = [file, unfinished] { return QFile::exists(unfinished) || QFile::exists(file); };
            else
                ready = [file] { return QFile::exists(file); };
        }
        ASSERT_TRUE(child.waitForStarted(support::kHangBoundMs));
        const auto stop = qScopeGuard([&child] {
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished();
            }
        });
        QElapsedTimer started;
        started.start();
        while (started.elapsed() < kBoundMs && !ready() && child.state() == QProcess::Running)
            child.waitForReadyRead(5);
        ASSERT_TRUE(ready()) << child.readAllStandardError().toStdString();

        ::kill(pid_t(child.processId()), SIGTERM);
        const bool ended = child.waitForFinished(kBoundMs);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        EXPECT_TRUE(ended) << "still running " << kBoundMs << " ms after SIGTERM";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);

        // The next start opens the database and finds what was committed.
        TLogon dm;
        ASSERT_EQ(dm.DataModuleCreate(), TLogon::StartResult::Connected) << dm.LastConnectError().toStdString();
        EXPECT_EQ(Count(dm.Connection(), c.committed), 1);
    }
}
