// The guarded runner: whatever stops an operation reaches the user as the
// right message under the right title, a refusal puts the cursor in the
// control it names, and the window goes on working.
#include "closing/TabPayment.h"
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Guarded.h"
#include "shell/Refusal.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// Each case puts the cursor back in Edit1, runs a body through msg::Guarded under the action name
// "Gravar", then checks that false comes back, that exactly one message is shown with the expected
// title and text, and which line edit holds the focus afterwards.
TEST(Guarded, EachFailureIsToldByItsKindAndARefusalFocusesItsField) {
    TestDatabase db;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *valor = new QLineEdit(&window);
    // These object names are what a Refusal's second argument is matched against: "Edit2" should
    // send the cursor to valor, while "Nada" names no control here, so the cursor stays in first.
    first->setObjectName(QStringLiteral("Edit1"));
    valor->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(first);
    layout->addWidget(valor);
    // The window must be shown and active first, because the focus checks below read
    // window.focusWidget().
    ASSERT_TRUE(support::ShowActive(&window));

    struct Case {
        const char *label;
        std::function<void()> body;
        QString title;
        // The database case leaves this empty, since only the opening "Erro no banco de dados:" is
        // fixed by this test.
        QString text;            // the whole message; empty: only `start` is checked
        QString start;
        QLineEdit *focused;      // where the cursor ends
    };
    // The last two cases show that an exception with no std::exception type, such as the int 42,
    // gets the same opening as a runtime_error, with "Erro desconhecido." in place of the
    // exception's text.
    const std::vector<Case> cases = {
        {"refusal with a field", [] { throw Refusal(QStringLiteral("Valor inválido."), QStringLiteral("Edit2")); },
         QStringLiteral("ATENÇÃO"), QStringLiteral("Valor inválido."), {}, valor},
        {"a routine's refusal",
         [] { throw closing::PaymentRefused(closing::PaymentRefused::Reason::BelowTotal, QStringLiteral("Abaixo.")); },
         QStringLiteral("ATENÇÃO"), QStringLiteral("Abaixo."), {}, first},
        {"refusal naming no control here", [] { throw Refusal(QStringLiteral("Não."), QStringLiteral("Nada")); },
         QStringLiteral("ATENÇÃO"), QStringLiteral("Não."), {}, first},
        {"money out of range", [] { Money::fromCents(Money::kMaxCents) + Money::fromCents(1); },
         QStringLiteral("ATENÇÃO"), MoneyOverflow::UserMessage(), {}, first},
        {"database", [&] { db.conn().execute(QStringLiteral("select * from tabela_que_nao_existe")); },
         QStringLiteral("Banco de Dados"), {}, QStringLiteral("Erro no banco de dados:"), first},
        {"anything else", [] { throw std::runtime_error("disco cheio"); }, QStringLiteral("ERRO"),
         QStringLiteral("Não foi possível concluir \"Gravar\".\n\ndisco cheio"), {}, first},
        {"not an exception", [] { throw 42; }, QStringLiteral("ERRO"),
         QStringLiteral("Não foi possível concluir \"Gravar\".\n\nErro desconhecido."), {}, first},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Focus is reset before every case, so that a case which names no control can be seen
        // leaving the cursor where it was.
        first->setFocus();
        QApplication::processEvents();
        // A fresh recorder per case makes seen.size() count only this case's messages.
        support::MessageRecorder messages;
        EXPECT_FALSE(msg::Guarded(&window, QStringLiteral("Gravar"), c.body));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].title, c.title);
        if (c.text.isEmpty())
            EXPECT_TRUE(messages.seen[0].text.startsWith(c.start)) << messages.seen[0].text.toStdString();
        else
            EXPECT_EQ(messages.seen[0].text, c.text);
        // Events are processed again so that any focus move made by the refusal has taken effect
        // before it is read.
        QApplication::processEvents();
        EXPECT_EQ(window.focusWidget(), c.focused);
    }

    // A body that returns normally makes Guarded return true and show nothing.
    support::MessageRecorder messages;
    bool ran = false;
    EXPECT_TRUE(msg::Guarded(&window, QStringLiteral("Gravar"), [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.seen.empty());
}

// When the connection is lost, the message starts with the caller's "not written" sentence. When
// the commit outcome is unknown, the message says instead that the note may or may not have been
// written. Both messages appear under "Banco de Dados".
TEST(Guarded, AWriteWhoseCommitMayHaveGoneThroughIsNeverToldAsNotWritten) {
    QWidget window;
    ASSERT_TRUE(support::ShowActive(&window));
    const QString failed = QStringLiteral("A nota não foi lançada: nada foi gravado e a lista foi mantida.");
    const struct {
        fb::Error::Kind kind;
        bool windowSentence;
    } cases[] = {{fb::Error::Kind::ConnectionLost, true}, {fb::Error::Kind::CommitUnknown, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        support::MessageRecorder messages;
        EXPECT_FALSE(msg::GuardedWrite(&window, failed, [&] { throw fb::Error(QStringLiteral("net read"), c.kind); }));
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
        EXPECT_EQ(messages.seen[0].text.startsWith(failed), c.windowSentence) << messages.seen[0].text.toStdString();
        EXPECT_EQ(messages.seen[0].text.contains("pode ter sido gravada ou não"), !c.windowSentence);
    }
}

} // namespace
