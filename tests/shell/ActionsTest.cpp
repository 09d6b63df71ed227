// The one action wrapper: an unexpected failure of a command becomes a
// Portuguese message naming the command, and the window goes on working;
// a ribbon of commands runs its rows through it.
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "platform/Ribbon.h"
#include "shell/Actions.h"
#include "shell/Refusal.h"
#include "support/WindowDriver.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using support::MessageRecorder;

TEST(ActionsTest, AnEscapingFailureIsShownNamingTheActionAndNothingElseStops) {
    struct Case {
        const char *label;
        std::function<void()> action;
        QString title;   // empty: no message
        QString reason;  // a part of the message besides the action's name
        bool ended;
    };
    const std::vector<Case> cases = {
        {"database", [] { throw fb::Error(QStringLiteral("lock conflict on no wait transaction"), fb::Error::Kind::LockConflict); },
         QStringLiteral("Banco de Dados"), QStringLiteral("O registro está em uso em outra estação."), false},
        {"other", [] { throw std::runtime_error("disco cheio"); }, QStringLiteral("ERRO"), QStringLiteral("disco cheio"), false},
        {"anything", [] { throw 42; }, QStringLiteral("ERRO"), QStringLiteral("Erro desconhecido."), false},
        {"normal", [] {}, QString(), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        MessageRecorder messages;
        EXPECT_EQ(RunAction(QStringLiteral("Sangria Reforço de Caixa"), c.action), c.ended);
        if (c.title.isEmpty()) {
            EXPECT_TRUE(messages.seen.empty());
            continue;
        }
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].title, c.title);
        EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("\"Sangria Reforço de Caixa\"")))
            << messages.seen[0].text.toStdString();
        EXPECT_TRUE(messages.seen[0].text.contains(c.reason)) << messages.seen[0].text.toStdString();
    }
}

// A refusal or a figure out of range that reaches the command is told as
// it is, without naming the command.
TEST(ActionsTest, ARefusalIsToldAsItIs) {
    const struct {
        const char *label;
        std::function<void()> action;
        QString text;
    } cases[] = {
        {"refusal", [] { throw Refusal(QStringLiteral(" Caixa Fechado   ")); }, QStringLiteral(" Caixa Fechado   ")},
        {"money", [] { Money::fromDouble(1e20); }, MoneyOverflow::UserMessage()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        MessageRecorder messages;
        EXPECT_FALSE(RunAction(QStringLiteral("Sangria Reforço de Caixa"), c.action));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].title, QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(messages.seen[0].text, c.text);
    }
}

TEST(ActionsTest, ARibbonButtonWhoseCommandThrowsLeavesAMessageAndTheRibbonWorking) {
    Ribbon ribbon;
    CommandRibbon commands;
    int fine = 0;
    commands.Build(&ribbon, {
                                {"Caixa", "Relatorios", "Quebra", "dialog-error", NoGuard(), "",
                                 [] { throw fb::Error(QStringLiteral("connection lost"), fb::Error::Kind::ConnectionLost); },
                                 "Quebra"},
                                {"Caixa", "Relatorios", "Funciona", "dialog-ok", NoGuard(), "", [&] { ++fine; },
                                 "Funciona"},
                                {"Caixa", "Relatorios", "Ainda não", "dialog-ok", NoGuard(), "TFormNenhum", {},
                                 "AindaNao"},
                            });
    ribbon.resize(800, Ribbon::kHeight);
    ribbon.show();

    MessageRecorder messages;
    QTest::mouseClick(commands.Button(0), Qt::LeftButton);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, QStringLiteral("Banco de Dados"));
    EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("\"Quebra\"")));

    // The ribbon goes on: the next button runs, the one without its window
    // shows disabled and does nothing.
    QTest::mouseClick(commands.Button(1), Qt::LeftButton);
    EXPECT_EQ(fine, 1);
    EXPECT_FALSE(commands.Button(2)->isEnabled());
    EXPECT_FALSE(commands.Click(2));
    EXPECT_FALSE(commands.Press(2));
    EXPECT_EQ(messages.seen.size(), 1u);
}

} // namespace
