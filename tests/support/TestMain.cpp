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

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The turns of the stray window watch a message with nobody arranged to
// answer it stays up before it fails the test.
constexpr int kUnansweredMessageTicks = 30;

// A modal window that nobody arranged to answer would block the whole test
// program: once it has stayed up for as long as only a hang explains, it
// fails the running test and is closed. (A modal window waiting on work of
// its own - a report being built, a print job - stays up while the machine
// is loaded, and must not be taken for a stray one.) A message of the
// program waits on no work: with nobody to answer it, it fails the test
// within a few turns.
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
        // A message of the program with nobody arranged to answer it (no
        // answerer alive, no expectation waiting: ModalDriver.h) waits for
        // nothing: once the test's answerers had thirty turns to answer it,
        // it fails the test, and is closed, rather than wait out the bound.
        const bool unanswered = qobject_cast<TFormMensagem *>(modal) && support::MessageAnswerers() == 0 &&
                                !support::ExpectationWaiting();
        if (*since < (unanswered ? kUnansweredMessageTicks * 100 : support::kHangBoundMs))
            return;
        if (const auto *message = qobject_cast<TFormMensagem *>(modal))
            ADD_FAILURE() << "a message showed with nothing arranged to answer it: \""
                          << message->Message.trimmed().toStdString() << "\"";
        else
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
