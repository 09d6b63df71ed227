// The register kit's own pieces: a failed write told under the register's
// sentence, and a code field settled only when really left.
#include "shell/Guarded.h"
#include "shell/RegisterKit.h"
#include "shell/Refusal.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// The price field is named "Edit4" so that a refusal naming that field can be seen taking the
// focus away from the code field.
TEST(RegisterKit, AFailedWriteIsToldUnderTheRegistersSentence) {
    TestDatabase db;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *code = new QLineEdit(&window);
    auto *price = new QLineEdit(&window);
    code->setObjectName(QStringLiteral("Edit1"));
    price->setObjectName(QStringLiteral("Edit4"));
    layout->addWidget(code);
    layout->addWidget(price);
    // The window is shown and made active because each case ends by checking which widget has the
    // focus.
    ASSERT_TRUE(support::ShowActive(&window));

    const QString failed = QStringLiteral("A categoria não foi gravada.");
    struct Case {
        const char *label;
        std::function<void()> body;
        QString title;
        QString start;        // the message begins so
        QLineEdit *focused;
    };
    // Only the start of each message is compared, so the database's own error text after its
    // prefix can vary.
    const std::vector<Case> cases = {
        {"a refusal as it is, its field focused",
         [] { throw Refusal(QStringLiteral("Valor inválido."), QStringLiteral("Edit4")); }, QStringLiteral("ATENÇÃO"),
         QStringLiteral("Valor inválido."), price},
        {"the database under the sentence",
         [&] { db.conn().execute(QStringLiteral("select * from tabela_que_nao_existe")); },
         QStringLiteral("Banco de Dados"), failed + QStringLiteral("\nErro no banco de dados:"), code},
        {"anything else under the sentence", [] { throw std::runtime_error("disco cheio"); }, QStringLiteral("ERRO"),
         failed + QStringLiteral("\n\ndisco cheio"), code},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with the focus on the code field. A case that expects the code field
        // afterwards therefore shows that the failure left the focus alone.
        code->setFocus();
        QApplication::processEvents();
        // The recorder is made after pending events are processed, so it counts only this case's
        // message.
        support::MessageRecorder messages;
        EXPECT_FALSE(msg::GuardedWrite(&window, failed, c.body));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].title, c.title);
        EXPECT_TRUE(messages.seen[0].text.startsWith(c.start)) << messages.seen[0].text.toStdString();
        // Events are processed again before the focus is read, in case the focus moves after the
        // message.
        QApplication::processEvents();
        EXPECT_EQ(window.focusWidget(), c.focused);
    }
    // A body that throws nothing makes the write succeed with no message.
    support::MessageRecorder messages;
    EXPECT_TRUE(msg::GuardedWrite(&window, failed, [] {}));
    EXPECT_TRUE(messages.seen.empty());
}

TEST(RegisterKit, ACodeFieldIsSettledOnlyWhenLeftForAnotherControl) {
    QWidget window;
    auto *field = new QLineEdit(&window);
    int left = 0;
    regkit::OnLeave(field, [&] { ++left; });

    struct Case {
        Qt::FocusReason reason;
        int settled;
    };
    // Losing the focus to another control settles the field once. Losing it to another window's
    // activation or to a popup settles nothing.
    const Case cases[] = {
        {Qt::TabFocusReason, 1},          {Qt::BacktabFocusReason, 1}, {Qt::MouseFocusReason, 1},
        {Qt::OtherFocusReason, 1},        {Qt::ActiveWindowFocusReason, 0},  // a message window for a moment
        {Qt::PopupFocusReason, 0},
    };
    // A window not shown yet (or closing) settles nothing.
    QFocusEvent hidden(QEvent::FocusOut, Qt::TabFocusReason);
    // This event is sent before the window is shown, so the count must stay 0.
    QApplication::sendEvent(field, &hidden);
    EXPECT_EQ(left, 0);
    ASSERT_TRUE(support::ShowActive(&window));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.reason));
        // The count is reset so each case measures one event only.
        left = 0;
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(field, &out);
        EXPECT_EQ(left, c.settled);
    }
}

} // namespace
