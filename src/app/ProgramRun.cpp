#include "app/ProgramRun.h"

#include "app/Commands.h"
#include "orders/SetupBalanca.h"
#include "platform/FbClient.h"
#include "platform/SingleInstance.h"
#include "shell/UnitLogon.h"
#include "shell/Messages.h"
#include "shell/UnitPrincipal.h"
#include "shell/UpgradeNotice.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace {

// How long the engine may take to end the connections after such a signal.
constexpr int kEngineEndMs = 3000;

// How often the windows opened after a termination signal are closed while
// the message loop has not started yet.
constexpr int kCloseAgainMs = 50;

// After a termination signal: the windows close (the main window writes its
// exit record) and the message loop ends. Before the loop runs, the start-up
// may still open a window (the first user, the login, a message): each one
// is closed as it comes, until the start-up sees the signal and stops.
void CloseWindowsForTermination() {
    QApplication::closeAllWindows();
    if (MainLoopRunning())
        QCoreApplication::quit();
    else
        QTimer::singleShot(kCloseAgainMs, qApp, &CloseWindowsForTermination);
}

} // namespace

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() {
    main_.reset();
    // Asked to end by the system, the connections end the engine's way: a
    // connection's own detach after such a signal can hold the program (and
    // the database) for minutes.
    if (TerminationRequested())
        fb::EndEngine(kEngineEndMs);
    if (logon_ && Logon() == logon_.get())
        SetLogon(previousLogon_);
    logon_.reset();
    instance_.reset();
}

ProgramRun::Outcome ProgramRun::Start() {
    ClearProgramTermination();
    InstallCommandTables();

    // One copy per workstation; a second one says so and touches nothing.
    instance_ = std::make_unique<SingleInstance>(kInstanceName);
    if (!instance_->Acquired()) {
        // Only a lock held by another copy means another copy: a data folder
        // that cannot be written says so.
        const bool another = instance_->HeldByAnotherCopy();
        const QString problem = instance_->WriteProblem();
        instance_.reset();
        if (!another) {
            msg::Warn(problem);
            return Outcome::DataFolderUnwritable;
        }
        msg::Warn(QStringLiteral("Ja existe uma copia do programa em execução."));
        return Outcome::AnotherCopy;
    }

    QApplication::setApplicationName(QStringLiteral("Garfio 26 plus"));
    QApplication::setApplicationDisplayName(QStringLiteral("Garfio 26 plus"));

    // The data module connects (creating the database on the first start).
    // Never go on without a database: say why and offer to try again. From
    // here to the login, what takes longer than a moment (the database made,
    // another workstation waited for, the upgrade) is said by the start's
    // notice; it closes before any other window shows.
    StartNotice notice;
    logon_ = std::make_unique<TLogon>();
    previousLogon_ = Logon();
    SetLogon(logon_.get());
    for (;;) {
        const TLogon::StartResult r = logon_->DataModuleCreate();
        if (r == TLogon::StartResult::Connected)
            break;
        if (TerminationRequested())
            return Outcome::Ended;  // asked to end while connecting or making the database
        if (r == TLogon::StartResult::Aborted)
            return Outcome::NoDatabase;
        StartNotice::Close();
        const QString text = QStringLiteral("Não foi possível abrir o banco de dados\n%1\n\n%2\n\nTentar novamente?")
                                 .arg(QDir::toNativeSeparators(logon_->DatabaseName()), logon_->LastConnectError());
        if (!msg::Ask(text, msg::kBancoDeDados))
            return Outcome::NoDatabase;
    }

    if (TerminationRequested())
        return Outcome::Ended;

    // The main window's creation cleans up, upgrades the schema, reads the
    // workstation's settings and runs the login.
    main_ = std::make_unique<TPrincipal>();
    main_->FormCreate();
    EnsureScaleWindow(main_.get());  // the hidden scale window, for the whole run
    return ProgramTerminated() ? Outcome::Ended : Outcome::Running;
}

int ProgramRun::Exec() {
    if (!main_ || ProgramTerminated())
        return 0;
    if (TerminationRequested()) {
        // Asked to end between the login and the message loop.
        main_->FormClose();
        return 0;
    }
    main_->show();
    SetMainLoopRunning(true);
    const int code = QApplication::exec();
    SetMainLoopRunning(false);
    return code;
}

void EndProgramOnTerminationSignal() {
    fb::OnTerminationSignal([] {
        RequestTermination();
        QMetaObject::invokeMethod(qApp, &CloseWindowsForTermination, Qt::QueuedConnection);
    });
}

int RunProgram() {
    ProgramRun run;
    const ProgramRun::Outcome outcome = run.Start();
    if (outcome == ProgramRun::Outcome::AnotherCopy || outcome == ProgramRun::Outcome::NoDatabase ||
        outcome == ProgramRun::Outcome::DataFolderUnwritable)
        return 1;
    if (outcome == ProgramRun::Outcome::Ended)
        return 0;
    return run.Exec();
}
