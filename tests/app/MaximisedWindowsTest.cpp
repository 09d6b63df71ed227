// The windows that open maximised - the main window, the order screen, the
// delivery desk, a report's preview - cover the available area of their
// screen at every opening, whenever the window manager takes them. Each is
// opened several times the way the program opens it (the main window shown,
// the others from the main window through their openers, each a new window
// in its own modal loop), with a delivery order of two items on the desk.
//
// On an X server with a window manager (scripts/test-x11.sh) the window's
// frame is read from the X server, once the window manager has done with
// the window, and so are the states the window manager gave it (maximised
// both ways); the window must have been laid out at the size the server
// gave it. There, at its last opening, each window is also taken out of
// maximised by the window manager, as a window manager answering late does,
// and must be maximised again. Offscreen, where Qt places every window
// alone, Qt's own frame and state are checked.
#include "delivery/UnitPedDelivery.h"
#include "orders/UnitBalcao.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/Globals.h"
#include "shell/UnitPrincipal.h"

#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"
#include "support/XServer.h"

#include <QApplication>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

using support::OrderSeed;

QString Text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class MaximisedWindowsTest : public ::testing::Test {
protected:
    MaximisedWindowsTest() {
        OrderSeed::Restaurant(db);
        OperatorName = QStringLiteral("GERENTE");
        OperatorMaster = QStringLiteral("S");
        // An order on the desk with two items, as the desk was seen cut.
        db.exec("insert into clientes (id, codigo, nome, endereco) values (900, 33334444, 'ANA MARIA', 'RUA B, 10')");
        db.exec("insert into delivere (id, codigo, data, hora, valor, cliente, fone) values (900, 33334444, "
                "current_date, '12:00:00', 50, 'ANA MARIA', '33334444')");
        db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor) values "
                "(901, '900', '10', 'REFRIGERANTE LATA', 2, 5)");
        db.exec("insert into deliitem (id, pedido, codigo, nome, quant, valor) values "
                "(902, '900', '20', 'PIZZA CALABRESA', 1, 40)");
    }

    // What is off in the window once opened (and, on the last opening, once
    // taken out of maximised by the window manager): one line per fault,
    // naming the window and the opening.
    QStringList Opened(QWidget *window, int opening, const QString &name) {
        const QString where = QStringLiteral("%1, abertura %2").arg(name).arg(opening);
        // On screen, the window manager done with it.
        if (!support::WaitExposed(window) || !support::SettleWithWindowManager())
            return {where + QStringLiteral(": não apareceu")};
        QStringList faults = Check(window, where);
        if (opening == kOpenings && support::OnXServer()) {
            support::AskWindowManagerToRestore(window);
            // Done with once for the window manager's answer, once more for
            // what the program asked of it as it took that answer.
            if (!support::SettleWithWindowManager() || !support::SettleWithWindowManager())
                faults << where + QStringLiteral(": o gerenciador de janelas não respondeu");
            // The program maximises it again in answer.
            const QString restored = where + QStringLiteral(", tirada de maximizada");
            (void)support::Answered([&] { return Faults(window, restored).isEmpty(); },
                                    "the window maximised again once taken out of maximised");
            faults << Check(window, restored);
        }
        return faults;
    }

    // What is off in the window as it stands, counted as checked.
    QStringList Check(QWidget *window, const QString &where) {
        ++checked_;
        return Faults(window, where);
    }
    QStringList Faults(QWidget *window, const QString &where) {
        QStringList faults;
        const QRect area = window->screen()->availableGeometry();
        if (support::OnXServer()) {
            const QRect frame = support::FrameOnServer(window);
            if (frame != area)
                faults << where + QStringLiteral(": moldura em %1, a área da tela %2").arg(Text(frame), Text(area));
            const QStringList states = support::StatesOnServer(window);
            for (const char *state : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"})
                if (!states.contains(QLatin1String(state)))
                    faults << where + QStringLiteral(": sem %1 (%2)")
                                          .arg(QLatin1String(state), states.join(QLatin1Char(' ')));
            // Laid out at the size it has on the screen.
            const QRect onServer = support::RectOnServer(window);
            if (onServer.size() != window->size())
                faults << where + QStringLiteral(": desenhada em %1x%2, na tela %3")
                                      .arg(window->width())
                                      .arg(window->height())
                                      .arg(Text(onServer));
        } else if (window->frameGeometry() != area) {
            faults << where + QStringLiteral(": moldura em %1, a área da tela %2")
                                  .arg(Text(window->frameGeometry()), Text(area));
        }
        if (!(window->windowState() & Qt::WindowMaximized))
            faults << where + QStringLiteral(": não maximizada");
        return faults;
    }

    // Opens the modal window of class T kOpenings times through `open`,
    // checking it at each opening and closing it.
    template <class T> QStringList OpenModal(const char *name, const std::function<void()> &open) {
        QStringList faults;
        for (int opening = 1; opening <= kOpenings; ++opening) {
            auto shown = support::WhenShown<T>([&](T *window) {
                faults << Opened(window, opening, QLatin1String(name));
                window->reject();
            });
            open();
            if (!shown->handled) {
                shown->cancel();
                faults << QStringLiteral("%1, abertura %2: não abriu").arg(QLatin1String(name)).arg(opening);
            }
        }
        return faults;
    }

    static constexpr int kOpenings = 5;
    int checked_ = 0;  // times a window was checked
    support::SavedGlobals globals;
    TestDatabase db;
};

TEST_F(MaximisedWindowsTest, EveryMaximisedWindowCoversTheAvailableAreaAtEveryOpening) {
    support::MessageRecorder messages;
    QStringList faults;

    // The main window, shown as the program shows it.
    for (int opening = 1; opening <= kOpenings; ++opening) {
        auto main = std::make_unique<TPrincipal>();
        main->show();
        faults << Opened(main.get(), opening, QStringLiteral("TPrincipal"));
        main->hide();
    }

    // The others, each opened over the main window by its opener.
    TPrincipal main;
    main.show();
    ASSERT_TRUE(support::WaitExposed(&main));
    faults << OpenModal<TFormBalcao>("TFormBalcao", [&] { main.OpenOrderScreen(); });
    faults << OpenModal<TFormPedDelivery>("TFormPedDelivery", [&] { main.OpenDeliveryDesk(); });
    faults << OpenModal<report::TFormPreview>("TFormPreview", [&] {
        report::Definition d;
        d.title = QStringLiteral("Controle de Despesas");
        d.columns = {{QStringLiteral("HISTORICO")}};
        d.detail = {5, {report::Field({0, 0.5, 100, 4}, QStringLiteral("HISTORICO"))}};
        report::Rows rows;
        for (int i = 1; i <= 80; ++i)
            rows << report::Row{QStringLiteral("DESPESA %1").arg(i)};
        report::TFormPreview::Preview(&main, d, rows);
    });
    main.hide();

    std::cout << "janelas verificadas: " << checked_ << "\n";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
