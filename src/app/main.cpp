// The program block: one copy per workstation, the data module, the main
// window (whose creation runs the login), then the message loop.
#include "app/Application.h"
#include "app/ProgramRun.h"
#include "platform/FbClient.h"
#include "platform/IconTheme.h"
#include "platform/MemoryTuning.h"
#include "platform/QtPortuguese.h"

#include <QLocale>

int main(int argc, char **argv) {
    platform::KeepFreedMemory();
    UsePortugueseSystemLocale();
    GarfioApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    InstallQtPortuguese();
    EnsureIconTheme();
    // A termination signal closes the windows (the main window writes its
    // exit record) and ends the program.
    fb::OnTerminationSignal([] {
        QMetaObject::invokeMethod(
            qApp,
            [] {
                QApplication::closeAllWindows();
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    });
    return RunProgram();
}
