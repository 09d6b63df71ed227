// A test that fails must end at once, whatever it left waiting: a modal
// window opened after the failure, a window whose own check failed, an event
// loop or a wait of the support; a window the test answered that still
// waits fails the test within its bound (kAnsweredWindowBoundMs); a modal
// window nothing was arranged to answer fails it within a few seconds; and
// a wait for what the program never does fails it at its bound, saying
// what it waited for. The failing tests below run in a test
// program started by the last one, which reads what that program reported;
// run by themselves they only say so.
#include "shell/Messages.h"
#include "support/ModalDriver.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace {

constexpr const char *kChild = "GARFIO_FAILING_ON_PURPOSE";

bool InChild() { return qEnvironmentVariableIsSet(kChild); }

// What a failing test got to: printed when it is past what would hang it.
void Reached(const char *what) { std::cout << "reached: " << what << std::endl; }

} // namespace

TEST(FailingOnPurpose, ModalWindowsAfterAFailure) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    ADD_FAILURE() << "failing on purpose";
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ATENÇÃO"), QStringLiteral("Ninguém responde"));
    box.exec();
    msg::Warn(QStringLiteral("Ninguém responde"));
    Reached("modal windows");
}

TEST(FailingOnPurpose, AFailureInsideAModalWindow) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    // The window's own check fails and leaves it open.
    support::WhenShown<QDialog>([](QDialog *) { ADD_FAILURE() << "failing on purpose"; });
    QDialog dialog;
    dialog.exec();
    Reached("a failure inside a modal window");
}

TEST(FailingOnPurpose, AWindowItsAnswerLeftWaiting) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    // The answer presses nothing that closes the window (a key that no
    // longer answers): no assertion has failed, and no key will come.
    support::WhenShown<QDialog>([](QDialog *) {});
    QDialog dialog;
    dialog.exec();
    Reached("a window its answer left waiting");
}

TEST(FailingOnPurpose, AModalWindowNobodyArrangedToAnswer) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    // A window that is no message (a report's preview) opened while the test
    // waits for the program, with an answerer of messages alive: nothing
    // answers it, and the wait is held until it closes.
    support::MessageRecorder messages;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        QDialog preview;
        preview.exec();
        closed = true;
    });
    (void)support::WaitUntil([&] { return closed; });
    Reached("a modal window nobody arranged to answer");
}

// The waits for what the program does by itself end at their bound (45 s;
// two seconds in the program these tests run in), failing the test with
// what they waited for.
TEST(FailingOnPurpose, AWaitForWhatTheProgramNeverDoes) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    EXPECT_TRUE(support::WaitUntil([] { return false; }, "a message the program never shows"));
    Reached("a wait for what the program never does");
}

TEST(FailingOnPurpose, AWindowThatNeverHasTheKeyboard) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    QDialog never;
    EXPECT_TRUE(support::WaitActive(&never));
    Reached("a window that never has the keyboard");
}

TEST(FailingOnPurpose, LoopsAndWaitsAfterAFailure) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    ADD_FAILURE() << "failing on purpose";
    QEventLoop loop;
    loop.exec();
    QTimer never;
    QSignalSpy spy(&never, &QTimer::timeout);
    EXPECT_FALSE(spy.wait(support::kHangBoundMs));
    EXPECT_FALSE(support::WaitUntil([] { return false; }));
    Reached("loops and waits");
}

// Runs after the failed ones: the next test's windows and loops work as ever.
TEST(FailingOnPurpose, TheNextTestRunsAsEver) {
    if (!InChild())
        GTEST_SKIP() << "run by FailedTestEndsTest.FailuresEndAtOnceAndTheNextTestRuns";
    auto answered = support::WhenShown<QDialog>([](QDialog *d) { d->accept(); });
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(answered->handled);
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_TRUE(support::WaitUntil([&] { return later; }));
    Reached("the next test");
}

// Without the closing, each failing test above would wait for a key until
// the hang bound, and the whole test program would be stopped by then.
TEST(FailedTestEndsTest, FailuresEndAtOnceAndTheNextTestRuns) {
    if (InChild())
        GTEST_SKIP();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    env.insert(QStringLiteral("GARFIO_TEST_PROGRAM_BOUND_MS"), QStringLiteral("2000"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FailingOnPurpose.*")});
    ASSERT_TRUE(child.waitForFinished(support::kHangBoundMs / 2)) << "the failing tests hung";
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    const QString text = QString::fromStdString(output);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 1) << output;
    for (const char *failed :
         {"ModalWindowsAfterAFailure", "AFailureInsideAModalWindow", "AWindowItsAnswerLeftWaiting",
          "AModalWindowNobodyArrangedToAnswer", "AWaitForWhatTheProgramNeverDoes", "AWindowThatNeverHasTheKeyboard",
          "LoopsAndWaitsAfterAFailure"})
        EXPECT_TRUE(text.contains(QStringLiteral("[  FAILED  ] FailingOnPurpose.") + failed)) << failed << output;
    EXPECT_TRUE(text.contains(QStringLiteral("[       OK ] FailingOnPurpose.TheNextTestRunsAsEver"))) << output;
    for (const char *reached :
         {"modal windows", "a failure inside a modal window", "a window its answer left waiting",
          "a modal window nobody arranged to answer", "a wait for what the program never does",
          "a window that never has the keyboard", "loops and waits", "the next test"})
        EXPECT_TRUE(text.contains(QStringLiteral("reached: ") + reached)) << reached << output;
    EXPECT_TRUE(text.contains(QStringLiteral("still waited after the test answered it"))) << output;
    // The window nobody arranged to answer is found by the watch for such
    // windows; those opened after a failure are closed by the failure, not
    // found by the watch.
    EXPECT_EQ(text.count(QStringLiteral("showed with nothing arranged to answer it")), 1) << output;
    EXPECT_TRUE(text.contains(QStringLiteral("a modal window of class QDialog showed with nothing arranged to answer it")))
        << output;
    // The waits say what they waited for.
    EXPECT_TRUE(text.contains(QStringLiteral("waited 2 s for a message the program never shows, which never came")))
        << output;
    EXPECT_TRUE(text.contains(QStringLiteral(
        "waited 2 s for the window QDialog to have the keyboard (no window of the program had it), which never came")))
        << output;
}
