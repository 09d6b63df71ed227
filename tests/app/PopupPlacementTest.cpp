// Every popup of a window - a combo box's list, a date field's calendar, a
// menu - opens beside its control, on the window's first opening and on
// every later one, however the window was placed: by itself as it shows
// (CenterOnMainWindow, CenterOnScreen, its own move), by QDialog's own
// centring - and the window itself stays where it was placed. Each window
// is opened many times, a new one and the same one shown again in turn, and
// each popup opened by a click on its control.
//
// On an X server with a window manager (scripts/test-x11.sh) the click goes
// through the server and both rectangles are read from the server, which is
// where a person sees them; Qt's own idea of where its windows are plays no
// part. Offscreen, where Qt places every window alone, Qt's own rectangles
// are checked, a few openings each.
#include "catalog/UnitKit.h"
#include "catalog/UnitMovEst.h"
#include "finance/ClientAccountReport.h"
#include "reports/UnitEtiqueta.h"
#include "shell/Passwords.h"
#include "shell/UnitManSen.h"

#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"
#include "support/XServer.h"

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// The control a popup opens from: the part of it the popup opens beside,
// and the point clicked to open it (in the control's own coordinates).
struct Opener {
    QWidget *control = nullptr;
    QRect part;
    QPoint click;
};

// A popup of a window: the control's name and how it is clicked.
struct Popup {
    enum Kind { List, Calendar, Menu };
    const char *control;
    Kind kind;
};

struct WindowCase {
    const char *name;
    std::function<QWidget *()> make;
    std::vector<Popup> popups;
};

Opener Find(QWidget *window, const Popup &popup) {
    Opener opener;
    switch (popup.kind) {
    case Popup::List:
        opener.control = window->findChild<QComboBox *>(QLatin1String(popup.control));
        if (opener.control)
            opener.part = opener.control->rect();
        opener.click = opener.part.center();
        break;
    case Popup::Calendar:
        // Opened by the button at the date field's right end, under the field.
        if (auto *field = window->findChild<QWidget *>(QLatin1String(popup.control))) {
            if (auto *button = field->findChild<QToolButton *>()) {
                opener.control = field;
                opener.part = field->rect();
                opener.click = button->geometry().center();
            }
        }
        break;
    case Popup::Menu:
        // The menu bar's first title.
        if (auto *bar = window->findChild<QMenuBar *>(QLatin1String(popup.control))) {
            if (!bar->actions().isEmpty()) {
                opener.control = bar;
                opener.part = bar->actionGeometry(bar->actions().first());
                opener.click = opener.part.center();
            }
        }
        break;
    }
    return opener;
}

// A click that opens the popup, as a person clicks.
void ClickOn(const Opener &opener) {
    if (!support::OnXServer()) {
        // To the child under the point (the calendar button), as the
        // window system sends it.
        QWidget *under = opener.control->childAt(opener.click);
        QWidget *target = under ? under : opener.control;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(opener.control, opener.click));
        return;
    }
    if (support::ClickThroughServer(opener.control, opener.click))
        (void)support::SettleWithWindowManager();
}

// Where a person sees the popup: through the X server there, else where Qt
// has it (its frame included: the offscreen platform draws one).
QRect SeenPopup(const QWidget *popup) {
    return support::OnXServer() ? support::RectOnServer(popup) : popup->frameGeometry();
}

// Where a person sees the window (its frame left out).
QRect SeenWindow(const QWidget *window) {
    return support::OnXServer() ? support::RectOnServer(window) : window->geometry();
}

// Where a person sees the part of the control, in the screen's coordinates.
QRect SeenPart(const QWidget *control, const QRect &part) {
    if (!support::OnXServer())
        return part.translated(control->mapToGlobal(QPoint(0, 0)));
    const QRect onServer = support::RectOnServer(control);
    return onServer.isEmpty() ? onServer : part.translated(onServer.topLeft());
}

// The popup touches its control's part (below, above or over it), a frame's
// width apart at most; the window's place added or taken once too often
// puts it far from it.
bool Beside(const QRect &popup, const QRect &part) {
    constexpr int kGap = 4;
    return !popup.isEmpty() && popup.adjusted(-kGap, -kGap, kGap, kGap).intersects(part);
}

QString Text(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class PopupPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The users the users' window lists.
        support::InsertUser(db, QStringLiteral("ANA"), HashPassword(QStringLiteral("SENHA1")), QStringLiteral("S"), 0);
        support::InsertUser(db, QStringLiteral("BETO"), HashPassword(QStringLiteral("SENHA2")), QStringLiteral("N"), 0);
        // The customer whose account is asked for: leaving the code for the
        // list is then quiet, as it is for a person who typed a customer's.
        db.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    }

    // Opens the window `openings` times, a new one and the same one shown
    // again in turn; at each opening the window must be where it placed
    // itself as it showed, and each popup is opened by a click and looked
    // at. Answers what was off, one line per window away from its place and
    // per popup opened away from its control or not opened at all.
    QStringList Open(const WindowCase &w, int openings) {
        QStringList faults;
        std::unique_ptr<QWidget> window;
        for (int opening = 1; opening <= openings; ++opening) {
            if (opening % 2 == 1)
                window.reset(w.make());
            window->show();
            // Where it placed itself (or QDialog placed it) as it showed,
            // before any word from the window system.
            const QRect asked = window->geometry();
            window->activateWindow();
            // On screen and active, the window manager done with it.
            if (!support::WaitExposed(window.get()) || !support::WaitActive(window.get()) ||
                !support::SettleWithWindowManager()) {
                faults << QStringLiteral("%1, abertura %2: a janela não ficou ativa").arg(QLatin1String(w.name)).arg(opening);
                break;
            }
            const QRect placed = SeenWindow(window.get());
            if (placed != asked)
                faults << QStringLiteral("%1, abertura %2: a janela em %3, posta em %4")
                              .arg(QLatin1String(w.name))
                              .arg(opening)
                              .arg(Text(placed), Text(asked));
            for (const Popup &p : w.popups) {
                ++opened_;
                const QString where = QStringLiteral("%1 %2, abertura %3").arg(QLatin1String(w.name), QLatin1String(p.control)).arg(opening);
                const Opener opener = Find(window.get(), p);
                if (!opener.control) {
                    faults << where + QStringLiteral(": controle não encontrado");
                    continue;
                }
                ClickOn(opener);
                QWidget *popup = nullptr;
                if (!support::WaitUntil([&] { return (popup = QApplication::activePopupWidget()) != nullptr; },
                                        "the popup the click opens")) {
                    faults << where + QStringLiteral(": nada se abriu");
                    continue;
                }
                const QRect shown = SeenPopup(popup);
                const QRect part = SeenPart(opener.control, opener.part);
                if (!Beside(shown, part))
                    faults << where + QStringLiteral(": aberto em %1, o controle em %2").arg(Text(shown), Text(part));
                popup->close();
                (void)support::WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }, "the popup to close");
            }
            window->hide();
        }
        return faults;
    }

    int opened_ = 0;  // popups opened
    support::SavedGlobals globals;
    TestDatabase db;
};

// The windows where a list was seen away from its combo box, and others
// with a calendar and a menu.
TEST_F(PopupPlacementTest, EveryPopupOpensBesideItsControlAtEveryOpening) {
    const std::vector<WindowCase> windows = {
        // Placed by itself as it shows (CenterOnMainWindow): a list, a calendar.
        {"TFormMovEst", [] { return new TFormMovEst; }, {{"ComboBox1", Popup::List}, {"MaskEdit1", Popup::Calendar}}},
        // Placed by QDialog's own centring.
        {"TFormEtiqueta", [] { return new TFormEtiqueta; }, {{"ComboBox1", Popup::List}}},
        // Placed by its own move as it shows.
        {"TFormManSen", [] { return new TFormManSen; }, {{"ComboBox1", Popup::List}}},
        // A report selection window (CenterOnScreen): a list, a calendar.
        {"TFormDeb",
         [] {
             auto *f = new TFormDeb;
             f->Edit1->setText(QStringLiteral("1"));
             return f;
         },
         {{"ComboBox1", Popup::List}, {"MaskEdit1", Popup::Calendar}}},
        // A menu bar's menu.
        {"TFormKit", [] { return new TFormKit; }, {{"MainMenu1", Popup::Menu}}},
    };
    // Through the X server the window manager takes each window in its own
    // time: many openings, as a person makes them over a day.
    const int openings = support::OnXServer() ? 26 : 2;
    // A message (a field's check as it is left for the popup's control) is
    // answered at once and fails the test, never left waiting.
    support::MessageRecorder messages;
    QStringList faults;
    for (const WindowCase &w : windows)
        faults << Open(w, openings);
    std::cout << "popups abertos: " << opened_ << ", fora do lugar: " << faults.size() << "\n";
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " (de " << opened_ << " popups):\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
