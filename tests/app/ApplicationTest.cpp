// The last resort of the event loop: an exception that escapes a window's
// event handler becomes a message naming the window, and the program (and the
// window) go on.
#include "app/Application.h"
#include "platform/FbClient.h"
#include "support/WindowDriver.h"

#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QEvent::Type kFails = QEvent::Type(QEvent::User + 1);
const QEvent::Type kWorks = QEvent::Type(QEvent::User + 2);

// A window whose handler of one event throws, as a handler that meets an
// unexpected database failure does.
class Fragile : public QWidget {
public:
    int handled = 0;
    std::function<void()> failure;

protected:
    bool event(QEvent *e) override {
        if (e->type() == kFails)
            failure();
        if (e->type() == kWorks) {
            ++handled;
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(ApplicationTest, AnExceptionEscapingAnEventHandlerBecomesAMessageAndTheWindowGoesOn) {
    Fragile window;
    window.setWindowTitle(QStringLiteral(": Comandas :"));
    QWidget *child = new QWidget(&window);

    struct Case {
        const char *label;
        std::function<void()> failure;
        QString title;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"database", [] { throw fb::Error(QStringLiteral("connection shutdown"), fb::Error::Kind::ConnectionLost); },
         QStringLiteral("Banco de Dados"), QStringLiteral("A conexão com o banco de dados foi perdida")},
        {"other", [] { throw std::out_of_range("indice fora do intervalo"); }, QStringLiteral("ERRO"),
         QStringLiteral("indice fora do intervalo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        window.failure = c.failure;
        {
            support::MessageRecorder messages;
            QEvent fails(kFails);
            // As GarfioApplication::notify delivers every event of the program.
            EXPECT_FALSE(DeliverGuarded(&window, [&] { return qApp->QApplication::notify(&window, &fails); }));
            ASSERT_EQ(messages.seen.size(), 1u);
            EXPECT_EQ(messages.seen[0].title, c.title);
            EXPECT_TRUE(messages.seen[0].text.contains(QStringLiteral("\": Comandas :\"")))
                << messages.seen[0].text.toStdString();
            EXPECT_TRUE(messages.seen[0].text.contains(c.reason)) << messages.seen[0].text.toStdString();
        }

        // The next event is handled as usual, and one for a control names
        // the window it sits in.
        QEvent works(kWorks);
        const int before = window.handled;
        EXPECT_TRUE(DeliverGuarded(&window, [&] { return qApp->QApplication::notify(&window, &works); }));
        EXPECT_EQ(window.handled, before + 1);
        support::MessageRecorder more;
        DeliverGuarded(child, [&]() -> bool { throw std::runtime_error("x"); });
        ASSERT_EQ(more.seen.size(), 1u);
        EXPECT_TRUE(more.seen[0].text.contains(QStringLiteral("\": Comandas :\"")));
    }
}

} // namespace
