#pragma once
// The program block: one copy per workstation, the data module, the main
// window (whose creation upgrades the schema and runs the login), the hidden
// scale window, then the message loop.
#include "shell/Startup.h"

#include <memory>

class SingleInstance;
class TLogon;
class TPrincipal;

// One run of the program. Start() does everything up to the message loop;
// Exec() shows the main window and runs the loop. The objects it made go away
// with it (the data module last).
class ProgramRun {
public:
    enum class Outcome {
        Running,      // a user logged in: the main window is ready to show
        AnotherCopy,  // another copy holds the lock: nothing else was touched
        DataFolderUnwritable,  // the data folder cannot be written: nothing else was touched
        NoDatabase,   // the database could not be opened and no retry was asked
        Ended,        // the start-up ended the program (no login, upgrade failure...)
    };

    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    Outcome Start();
    // Shows the main window maximised and runs the message loop; returns the
    // program's exit code. Call only after Start() answered Running.
    int Exec();

    TLogon *DataModule() const { return logon_.get(); }
    TPrincipal *MainWindow() const { return main_.get(); }

private:
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<TLogon> logon_;
    std::unique_ptr<TPrincipal> main_;
    TLogon *previousLogon_ = nullptr;
};

// The whole program block: Start(), then the message loop when a user logged in.
int RunProgram();

// A termination signal (SIGTERM, SIGINT: a system shutdown, the user logging
// out) closes the windows (the main window writes its exit record) and ends
// the message loop; the run then ends the database connections the engine's
// way (fb::EndEngine), so that the program ends within seconds and what it
// committed stays.
void EndProgramOnTerminationSignal();
