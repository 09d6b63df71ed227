// A test that fails must end at once, whatever it left waiting: a modal
// window opened after the failure, a window whose own check failed, an event
// loop or a wait of the support; and a window the test answered that still
// waits fails the test within its bound (kAnsweredWindowBoundMs). The failing tests below run in a test
// program started by the last one, which reads what that program reported;
// run by themselves they only say so.
#include "shell/Messages.h"
#include "support/ModalDriver.h"
#include "support/Wait.h"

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
          "LoopsAndWaitsAfterAFailure"})
        EXPECT_TRUE(text.contains(QStringLiteral("[  FAILED  ] FailingOnPurpose.") + failed)) << failed << output;
    EXPECT_TRUE(text.contains(QStringLiteral("[       OK ] FailingOnPurpose.TheNextTestRunsAsEver"))) << output;
    for (const char *reached :
         {"modal windows", "a failure inside a modal window", "a window its answer left waiting", "loops and waits",
          "the next test"})
        EXPECT_TRUE(text.contains(QStringLiteral("reached: ") + reached)) << reached << output;
    EXPECT_TRUE(text.contains(QStringLiteral("still waited after the test answered it"))) << output;
    // Closed by the failure, not found much later by the watch for windows
    // nobody answers.
    EXPECT_FALSE(text.contains(QStringLiteral("nobody to answer"))) << output;
}
