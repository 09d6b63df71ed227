// Entry point of every test program: a QApplication on the platform given by
// QT_QPA_PLATFORM (offscreen under CTest), then GoogleTest.
#include "app/Commands.h"
#include "platform/IconTheme.h"
#include "platform/QtPortuguese.h"
#include "shell/KeyRules.h"
#include "shell/KeyboardHandBack.h"
#include "shell/Passwords.h"
#include "shell/UnitMensagem.h"
#include "shell/WindowPlacement.h"
#include "support/ModalDriver.h"
#include "support/Wait.h"
#include "support/XServer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <vector>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The turns of the stray window watch a modal window with nobody arranged to
// answer it stays up before it fails the test.
constexpr int kUnansweredTicks = 30;

// Whether the test arranged anything to answer the modal window. A message
// of the program: an answerer alive (a support::AnswersMessages) or an
// expectation waiting (ModalDriver.h). Any other window (a report's
// preview, a dialog): an expectation waiting for a window of its class, or
// one that answered it (it is then bounded as an answered window,
// WatchAnsweredWindow). Either: a wait of the support running inside the
// window's own loop, as a test drives a window it runs from a timer; a wait
// the window's loop runs inside is held by the window, not driving it.
bool Arranged(QWidget *modal) {
    const std::vector<int> &waits = support::WaitLevels();
    if (!waits.empty() && waits.back() >= QThread::currentThread()->loopLevel())
        return true;
    if (qobject_cast<TFormMensagem *>(modal))
        return support::MessageAnswerers() > 0 || support::ExpectationWaiting();
    return support::ExpectationWaitingFor(modal) || modal->property(support::kAnsweredByTest).toBool();
}

// A modal window that nobody arranged to answer blocks the whole test
// program: no key will come, and the wait of the test it opened inside is
// held until it closes. Once the test's answerers had thirty turns to answer
// it, it fails the test, and is closed (the failed test then ends at once,
// CloseAfterFailure). A modal window is arranged while anything of the test
// is to answer it (Arranged); this program has no modal window that closes
// by itself after work of its own, without a person.
void WatchForStrayModals() {
    auto *timer = new QTimer(qApp);
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<int>(0);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, [=]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal != seen->data() || Arranged(modal)) {
            *seen = modal;
            *since = 0;
            return;
        }
        if (++*since < kUnansweredTicks)
            return;
        if (const auto *message = qobject_cast<TFormMensagem *>(modal))
            ADD_FAILURE() << "a message showed with nothing arranged to answer it: \""
                          << message->Message.trimmed().toStdString() << "\"";
        else
            ADD_FAILURE() << "a modal window of class " << modal->metaObject()->className()
                          << " showed with nothing arranged to answer it";
        if (auto *dlg = qobject_cast<QDialog *>(modal))
            dlg->reject();
        else
            modal->close();
        *since = 0;
    });
    timer->start();
}

// A test that has failed must end at once, not wait for a person: from its
// first failed assertion on, and for as long as it still runs, every modal
// window, message box and menu it left open is closed every few
// milliseconds, and every event loop that is running (a window's exec(), a
// signal awaited) is ended, as is any the rest of the test starts (Qt's
// quit flag stays up until the test is over). The waits of the support give
// up as soon as the test has failed (support::TestFailed).
class CloseAfterFailure {
public:
    void TestStarted() {
        if (!timer_) {
            timer_ = new QTimer(qApp);
            timer_->setInterval(10);
            QObject::connect(timer_, &QTimer::timeout, [] { CloseWhatWaits(); });
        }
        ClosedSinceFailure() = 0;
        running_ = true;
    }
    // A failure was recorded, on whatever thread: the closing runs on the
    // program's own thread, from the next turn of whatever loop is running.
    void Failed() {
        if (!running_ || !timer_)
            return;
        if (QThread::currentThread() != timer_->thread()) {
            QMetaObject::invokeMethod(timer_, [this] { Failed(); }, Qt::QueuedConnection);
            return;
        }
        if (!timer_->isActive())
            timer_->start();
    }
    // The test is over: the next one starts with its event loops working.
    void TestEnded() {
        running_ = false;
        if (!timer_ || !timer_->isActive())
            return;
        timer_->stop();
        CloseWhatWaits();
        // Qt lowers its quit flag only when the application's own loop
        // starts: a turn of it, ended at once.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

private:
    static void CloseWhatWaits() {
        for (int guard = 0; guard < 100; ++guard) {
            QWidget *open = QApplication::activePopupWidget();
            if (!open)
                open = QApplication::activeModalWidget();
            if (!open)
                break;
            if (auto *dialog = qobject_cast<QDialog *>(open))
                dialog->reject();
            open->close();
            open->hide();
            // A program that opens a window again each time one is closed
            // (a message asked again as the focus comes back) would hold the
            // failed test for ever: the test program ends.
            if (++ClosedSinceFailure() > kMostClosedAfterFailure) {
                std::fprintf(stderr, "The failed test opened window after window (%d closed since it failed): "
                                     "the test program ends here.\n",
                             ClosedSinceFailure());
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
        QCoreApplication::exit(1);
    }

    static constexpr int kMostClosedAfterFailure = 1000;
    static int &ClosedSinceFailure() {
        static int closed = 0;
        return closed;
    }

    QPointer<QTimer> timer_;
    std::atomic<bool> running_ = false;
};

// What one test arranged does not outlive it, so that running the whole
// program in one process sees each test as it would alone: expectations of
// modal windows still waiting when the test ends are cancelled, and a window
// the test left showing fails it and is closed.
class EndOfTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { afterFailure_.TestStarted(); }
    void OnTestPartResult(const ::testing::TestPartResult &result) override {
        if (result.failed())
            afterFailure_.Failed();
    }
    void OnTestEnd(const ::testing::TestInfo &) override {
        afterFailure_.TestEnded();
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

    CloseAfterFailure afterFailure_;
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
    // On an X server, the keys sent through it arrive exactly once.
    const support::ServerKeysOnce keysOnce;
    EnsureIconTheme();
    InstallKeyRules();  // as the program block does
    InstallWindowPlacement();
    InstallKeyboardHandBack();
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
