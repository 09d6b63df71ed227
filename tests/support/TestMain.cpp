// Entry point of every test program: a QApplication on the platform given by
// QT_QPA_PLATFORM (offscreen under CTest), then GoogleTest.
#include "app/Commands.h"
#include "platform/IconTheme.h"
#include "platform/QtPortuguese.h"
#include "shell/KeyRules.h"
#include "shell/Passwords.h"
#include "support/ModalDriver.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A modal window that nobody arranged to answer would block the whole test
// program: once it has stayed up for as long as only a hang explains, it
// fails the running test and is closed. (A modal window waiting on work of
// its own - a report being built, a print job - stays up while the machine
// is loaded, and must not be taken for a stray one.)
void WatchForStrayModals() {
    auto *timer = new QTimer(qApp);
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<int>(0);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal != seen->data()) {
            *seen = modal;
            *since = 0;
            return;
        }
        *since += 100;
        if (*since < support::kHangBoundMs)
            return;
        ADD_FAILURE() << "a modal window of class " << modal->metaObject()->className()
                      << " was left open with nobody to answer it";
        if (auto *dlg = qobject_cast<QDialog *>(modal))
            dlg->reject();
        else
            modal->close();
        *since = 0;
    });
    timer->start();
}
// What one test arranged does not outlive it, so that running the whole
// program in one process sees each test as it would alone: expectations of
// modal windows still waiting when the test ends are cancelled, and a window
// the test left showing fails it and is closed.
class EndOfTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override {
        support::CancelPendingExpectations();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->windowType() == Qt::ToolTip) {  // a tip or a short notice closes by itself
                w->close();
                continue;
            }
            ADD_FAILURE() << "a window of class " << w->metaObject()->className()
                          << " was left showing when the test ended";
            w->close();
        }
    }
};
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/garfio-runtime-%1").arg(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    // As the program starts: Portuguese whatever the desktop's language.
    UsePortugueseSystemLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    EnsureIconTheme();
    InstallKeyRules();  // as the program block does
    WatchForStrayModals();
    // The command tables, as the program block installs them.
    InstallCommandTables();
    // Thousands of passwords are hashed here: at the cheapest cost (the
    // program itself never lowers its own).
    SetCheapPasswordCostForTests(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfTest);
    return RUN_ALL_TESTS();
}
