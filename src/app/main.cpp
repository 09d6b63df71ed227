// The program block: one copy per workstation, the data module, the main
// window (whose creation runs the login), then the message loop.
#include "app/Application.h"
#include "app/ProgramRun.h"
#include "platform/IconTheme.h"
#include "platform/MemoryTuning.h"
#include "platform/QtPortuguese.h"
#include "shell/KeyRules.h"
#include "shell/KeyboardHandBack.h"
#include "shell/WindowPlacement.h"

#include <QLocale>

int main(int argc, char **argv) {
    platform::KeepFreedMemory();
    UsePortugueseSystemLocale();
    GarfioApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    InstallQtPortuguese();
    EnsureIconTheme();
    InstallKeyRules();
    InstallWindowPlacement();
    InstallKeyboardHandBack();
    EndProgramOnTerminationSignal();
    return RunProgram();
}
