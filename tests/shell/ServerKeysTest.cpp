// The keys a key test sends through the X server (scripts/test-x11.sh) reach
// the program exactly once each: a key held down, as xdotool starved on a
// loaded machine holds it between its press and its release, is not
// repeated by the server. Offscreen there is no server to repeat it.
#include "support/WindowDriver.h"
#include "support/XServer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the presses of keys that reach the field, the server's repeats
// among them.
class PressCount : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Held for a second and a half, past the repeat delay X servers start with
// (660 ms), a letter is typed once and Enter pressed once.
TEST(ServerKeys, AKeyHeldDownArrivesOnce) {
    if (!support::OnXServer())
        GTEST_SKIP() << "keys through an X server (scripts/test-x11.sh)";
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(field);
    window.resize(320, 80);
    ASSERT_TRUE(support::ShowActive(&window));
    field->setFocus();
    PressCount count;
    field->installEventFilter(&count);
    int entered = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { ++entered; });

    const support::ServerInputRead read;
    ASSERT_TRUE(support::HoldKeyThroughServer(QStringLiteral("a"), 1500));
    ASSERT_TRUE(support::HoldKeyThroughServer(QStringLiteral("Return"), 1500));
    ASSERT_TRUE(support::WaitUntil([&] { return read.keyReleases() >= 2; }, "both keys' releases to reach the program"));
    ASSERT_TRUE(support::SettleWithWindowManager());
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(count.presses, 2);
}
