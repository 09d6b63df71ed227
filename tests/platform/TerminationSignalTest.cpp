#include "platform/FbClient.h"
#include "support/HangBound.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr const char *kChild = "GARFIO_TERMINATION_CHILD";

// Raises SIGTERM and waits for the handler, bounded only against a hang.
bool RaiseAndWait(const std::atomic<bool> &seen) {
    std::raise(SIGTERM);
    QElapsedTimer t;
    t.start();
    while (!seen && t.elapsed() < support::kHangBoundMs)
        QThread::msleep(10);
    return seen;
}
} // namespace

// With the engine loaded, SIGTERM reaches the program's own handler and the
// database stays usable until the program ends by itself.
TEST(TerminationSignal, ReachesTheProgramAndKeepsTheEngineUp) {
    TestDatabase db;
    std::atomic<bool> seen{false};
    fb::OnTerminationSignal([&] { seen = true; });
    EXPECT_TRUE(RaiseAndWait(seen));
    EXPECT_EQ(db.scalar("select count(*) from empresa").toInt(), 1);
    fb::OnTerminationSignal([] {});
}

// The program asks for the signal before its first database call, as it
// does at start-up, and the signal comes right after that call. The
// database client starts its own signal handling at that first call and
// could lose a signal then, for good: each fresh test program here must
// still hear it.
TEST(TerminationSignal, IsHeardRightAfterTheFirstDatabaseCall) {
    const char *self = "TerminationSignal.IsHeardRightAfterTheFirstDatabaseCall";
    if (qEnvironmentVariableIsSet(kChild)) {
        std::atomic<bool> seen{false};
        fb::OnTerminationSignal([&] { seen = true; });
        TestDatabase db;
        EXPECT_TRUE(RaiseAndWait(seen));
        EXPECT_EQ(db.scalar("select count(*) from empresa").toInt(), 1);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    constexpr int kPrograms = 48;
    constexpr int kAtOnce = 8;
    for (int first = 0; first < kPrograms; first += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < kAtOnce; ++i) {
            auto child = std::make_unique<QProcess>();
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + self});
            children.push_back(std::move(child));
        }
        for (auto &child : children) {
            // The child waits for its handler up to the hang bound, and says so.
            ASSERT_TRUE(child->waitForFinished(2 * support::kHangBoundMs));
            const QString output = QString::fromUtf8(child->readAll());
            ASSERT_EQ(child->exitStatus(), QProcess::NormalExit) << output.toStdString();
            ASSERT_EQ(child->exitCode(), 0) << output.toStdString();
            ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        }
    }
}
