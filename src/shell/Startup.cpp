#include "shell/Startup.h"

#include <QCoreApplication>
#include <atomic>

namespace {
bool g_terminated = false;
bool g_loopRunning = false;  // inside the program block's message loop
std::atomic<bool> g_terminationRequested{false};
} // namespace

void TerminateProgram() {
    g_terminated = true;
    // Ending the loop from outside it would also end every later modal
    // window, so only the running message loop is told.
    if (g_loopRunning)
        QCoreApplication::exit(0);
}

bool ProgramTerminated() { return g_terminated; }

void ClearProgramTermination() { g_terminated = false; }

void SetMainLoopRunning(bool running) { g_loopRunning = running; }

bool MainLoopRunning() { return g_loopRunning; }

void RequestTermination() { g_terminationRequested = true; }

bool TerminationRequested() { return g_terminationRequested; }
