#pragma once
// The one way to end the program from a window, and the name of the lock
// that keeps a second copy from starting. The program block itself
// (ProgramRun) belongs to the application layer: app/ProgramRun.h.
#include <QString>

// Name of the lock that keeps a second copy of the program from starting.
inline const QString kInstanceName = QStringLiteral("InstanciaIniciadaGarfio26");

// Asks the program to end: the message loop ends at once when it runs, or
// does not start when it has not started yet. Windows that end the program
// (the login's failure limit, the restricted starts, no login) call it.
void TerminateProgram();
// True once TerminateProgram was called in this run.
bool ProgramTerminated();
// A new run starts with no end asked for (the program block calls it first).
void ClearProgramTermination();
// The program block tells while its message loop runs, so that
// TerminateProgram ends that loop and no other.
void SetMainLoopRunning(bool running);
bool MainLoopRunning();

// A termination signal came (a system shutdown, the user logging out). Set
// from any thread, never cleared: the start-up work that runs before the
// message loop looks at it and stops there (the new database's creation
// between two statements, the start before the main window, before the
// login and before the message loop), so the program ends within seconds
// whenever the signal comes.
void RequestTermination();
bool TerminationRequested();
