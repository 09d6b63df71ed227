/*
 * Drives the program's windows in tests as a person would: showing, closing, clicks, held clicks,
 * wheel turns and keys. Each action takes one of two paths. On an X server (OnXServer), the input
 * goes through the server, a ServerInputRead made beforehand counts what the program reads, a
 * bounded WaitUntil waits for that, and SettleWithWindowManager lets both sides finish. Elsewhere,
 * QTest events go straight to the control or its native window. Problems are reported as test
 * failures. BlindTypist and MessageRecorder act from timers, so they act only while an event loop
 * turns.
 */
#include "support/WindowDriver.h"
#include "support/SystemKeys.h"
#include "support/Wait.h"
#include "support/XServer.h"

#include "shell/UnitMensagem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace support {

// Answers whether the window has the keyboard. Off an X server this is the bounded WaitActive. On
// one, it settles with the window manager up to three times, checking after each settle and asking
// for activation again after each miss, before the test fails.
bool ShowActive(QWidget *window) {
    window->show();
    window->activateWindow();
    if (!OnXServer())
        return WaitActive(window);
    // The window manager maps the window and gives it the keyboard as the
    // program asks: once it has done with all that was sent to it, the
    // window has the keyboard or it will not get it. Asked again, twice.
    for (int ask = 0; ask < 3; ++ask) {
        if (!SettleWithWindowManager())
            return false;
        if (QApplication::activeWindow() == window->window())
            return true;
        window->activateWindow();
    }
    ADD_FAILURE() << "the window manager did not give " << window->metaObject()->className() << " the keyboard";
    return false;
}

namespace {

// Counts the close requests the window receives, as the program reads them.
class CloseRequests : public QObject {
public:
    // The filter is removed only while the window still exists: the QPointer turns null once the
    // window is deleted, which read() also counts as the request having been read.
    explicit CloseRequests(QWidget *window) : window_(window) { window->installEventFilter(this); }
    ~CloseRequests() override {
        if (window_)
            window_->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Close)
            ++received_;
        return false;
    }
    // Received one, or the window is gone (deleted as it closed).
    bool read() const { return received_ > 0 || !window_; }

private:
    QPointer<QWidget> window_;
    int received_ = 0;
};

} // namespace

// Asks the window to close the way the window system would, so the program's own handling of a
// close request runs. On an X server this is Alt+F4 to the active window. Elsewhere it is a
// QCloseEvent sent to the native window, or plain close() for a widget that has no native window.
void CloseBox(QWidget *window) {
    if (OnXServer()) {
        // Alt+F4 goes to the window the window manager has active: to no
        // other one (a message left open over it) when this one is not.
        window->activateWindow();
        if (!WaitActive(window)) {
            ADD_FAILURE() << "not active, not closed: " << window->metaObject()->className();
            return;
        }
        const CloseRequests requests(window);
        if (KeysThroughServer(QStringLiteral("alt+F4"))) {
            // The window manager's close request read by the program (on a
            // loaded machine it may come after the window manager answered
            // what was asked of it after the keys), then what it set off.
            EXPECT_TRUE(WaitUntil([&] { return requests.read(); },
                                  "the window manager's close request (Alt+F4) to reach the window"));
            EXPECT_TRUE(SettleWithWindowManager());
        }
        return;
    }
    QWindow *native = window->windowHandle();
    if (!native) {
        window->close();
        return;
    }
    QCloseEvent request;
    QCoreApplication::sendEvent(native, &request);
}

void Click(QWidget *control) { Click(control, control->rect().center()); }

namespace {

// A click (or the wheel's notch) at a point of the control through the X
// server, with the pointer's button numbered as the server numbers them:
// awaited until the program has read its release (ServerInputRead) and the
// window manager and the program have done with it.
void ClickThroughServerRead(QWidget *control, const QPoint &at, int number, const char *what) {
    const ServerInputRead read;
    if (ClickThroughServer(control, at, number)) {
        EXPECT_TRUE(WaitUntil([&] { return read.buttonReleases() > 0; }, what));
        EXPECT_TRUE(SettleWithWindowManager());
    }
}

} // namespace

void Click(QWidget *control, const QPoint &at) {
    if (!OnXServer()) {
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
        return;
    }
    ClickThroughServerRead(control, at, 1, "the click sent through the X server to reach the program");
}

// Presses the left button at the control's centre, holds it kClickHeldMs, then releases it. On an
// X server the press must be read before the hold starts. The release wait also ends when the
// window is gone or hidden, since a release then goes to whatever the pointer is over.
void HeldClick(QWidget *control) {
    const QPoint at = control->rect().center();
    if (OnXServer()) {
        const QPointer<QWidget> window = control->window();
        const ServerInputRead read;
        if (!ButtonDownThroughServer(control, at))
            return;
        EXPECT_TRUE(WaitUntil([&] { return read.buttonPresses() > 0; },
                              "the press sent through the X server to reach the program"));
        QTest::qWait(kClickHeldMs);
        // A window closed meanwhile is off the screen: the release goes to
        // what the pointer is over then, maybe no window of the program.
        if (ButtonUpThroughServer()) {
            EXPECT_TRUE(WaitUntil([&] { return read.buttonReleases() > 0 || !window || !window->isVisible(); },
                                  "the release sent through the X server to reach the program"));
            EXPECT_TRUE(SettleWithWindowManager());
        }
        return;
    }
    QWidget *window = control->window();
    // Guarded because what the press sets off during the hold may destroy the native window; the
    // release is then skipped.
    const QPointer<QWindow> native = window->windowHandle();
    if (!native) {
        ADD_FAILURE() << "no native window for " << window->metaObject()->className();
        return;
    }
    const QPoint inWindow = control->mapTo(window, at);
    QTest::mousePress(native, Qt::LeftButton, {}, inWindow);
    QTest::qWait(kClickHeldMs);
    if (native)
        QTest::mouseRelease(native, Qt::LeftButton, {}, inWindow);
}

// A click whose press and release arrive together, without the hold of HeldClick or a separate
// wait for the press.
void QuickClick(QWidget *control) {
    const QPoint at = control->rect().center();
    if (OnXServer()) {
        const ServerInputRead read;
        if (QuickClickThroughServer(control, at)) {
            EXPECT_TRUE(WaitUntil([&] { return read.buttonReleases() > 0; },
                                  "the click sent through the X server to reach the program"));
            EXPECT_TRUE(SettleWithWindowManager());
        }
        return;
    }
    QWidget *window = control->window();
    const QPointer<QWindow> native = window->windowHandle();
    if (!native) {
        ADD_FAILURE() << "no native window for " << window->metaObject()->className();
        return;
    }
    // QTest's click of a native window hands the window system's press and
    // release to the program one after the other, and only then lets it
    // run what they set off.
    QTest::mouseClick(native, Qt::LeftButton, {}, control->mapTo(window, at));
}

// Starts a timer of 100 + 1 = 101 ms when made, and over() waits for it. The flag lives in a
// shared_ptr captured by the timer's lambda, so the timer can still set it after the ShortcutPress
// is gone.
ShortcutPress::ShortcutPress() : ended_(std::make_shared<bool>(false)) {
    // Qt's own moment (qabstractbutton.cpp), and one more.
    constexpr int kQtShortcutClickMs = 100;
    QTimer::singleShot(kQtShortcutClickMs + 1, [ended = ended_] { *ended = true; });
}

bool ShortcutPress::over(const std::source_location &where) const {
    return WaitUntil([ended = ended_] { return *ended; }, "the shortcut's press to be over", where);
}

void ClickWith(Qt::MouseButton button, QWidget *control) {
    const QPoint at = control->rect().center();
    if (OnXServer()) {
        // X numbers the left button 1, the middle 2 and the right 3; any other button is sent as
        // 1.
        const int number = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
        ClickThroughServerRead(control, at, number, "the click sent through the X server to reach the program");
        return;
    }
    QWidget *window = control->window();
    QWindow *native = window->windowHandle();
    if (!native) {
        ADD_FAILURE() << "no native window for " << window->metaObject()->className();
        return;
    }
    QTest::mouseClick(native, button, {}, control->mapTo(window, at));
}

void WheelDown(QWidget *control) {
    const QPoint at = control->rect().center();
    if (OnXServer()) {
        // In the X server's numbering, button 5 is one notch of the wheel down.
        ClickThroughServerRead(control, at, 5, "the wheel's turn sent through the X server to reach the program");
        return;
    }
    // One notch down: a vertical angle delta of minus DefaultDeltasPerStep (120), no pixel delta,
    // not inverted. It is marked spontaneous and handed to the control directly.
    QWheelEvent turn(at, control->mapToGlobal(at), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::instance()->notify(control, &turn);
}

// True only when Escape closed the popup. False when no popup was open, or when one is still open
// after Escape and three turns of events; that one is then closed by force so it cannot hold the
// test.
bool EscapeFromPopup() {
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return false;
    if (OnXServer()) {
        const ServerInputRead read;
        if (KeysThroughServer(QStringLiteral("Escape"))) {
            EXPECT_TRUE(WaitUntil([&] { return read.keyReleases() > 0; },
                                  "Escape sent through the X server to reach the program"));
            EXPECT_TRUE(SettleWithWindowManager());
        }
    } else {
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    if (QWidget *left = QApplication::activePopupWidget()) {
        left->close();
        return false;
    }
    return true;
}

namespace {

// The key as xdotool names it ("ctrl+Next"); empty for a key not named here.
QString ServerKeyName(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QString name;
    switch (key) {
    case Qt::Key_Tab:
        name = QStringLiteral("Tab");
        break;
    case Qt::Key_Backtab:
        name = QStringLiteral("Tab");
        modifiers |= Qt::ShiftModifier;
        break;
    case Qt::Key_Return:
        name = QStringLiteral("Return");
        break;
    case Qt::Key_Left:
        name = QStringLiteral("Left");
        break;
    case Qt::Key_Right:
        name = QStringLiteral("Right");
        break;
    case Qt::Key_Up:
        name = QStringLiteral("Up");
        break;
    case Qt::Key_Down:
        name = QStringLiteral("Down");
        break;
    case Qt::Key_Home:
        name = QStringLiteral("Home");
        break;
    case Qt::Key_End:
        name = QStringLiteral("End");
        break;
    case Qt::Key_PageUp:
        name = QStringLiteral("Prior");
        break;
    case Qt::Key_PageDown:
        name = QStringLiteral("Next");
        break;
    case Qt::Key_Backspace:
        name = QStringLiteral("BackSpace");
        break;
    case Qt::Key_Delete:
        name = QStringLiteral("Delete");
        break;
    case Qt::Key_Space:
        name = QStringLiteral("space");
        break;
    case Qt::Key_Escape:
        name = QStringLiteral("Escape");
        break;
    case Qt::Key_Insert:
        name = QStringLiteral("Insert");
        break;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
        else if (key >= Qt::Key_A && key <= Qt::Key_Z)
            name = QChar(u'a' + (key - Qt::Key_A));
        else if (key >= Qt::Key_0 && key <= Qt::Key_9)
            name = QChar(u'0' + (key - Qt::Key_0));
        else
            return QString();
    }
    if (modifiers & Qt::ShiftModifier)
        name.prepend(QStringLiteral("shift+"));
    if (modifiers & Qt::AltModifier)
        name.prepend(QStringLiteral("alt+"));
    if (modifiers & Qt::ControlModifier)
        name.prepend(QStringLiteral("ctrl+"));
    return name;
}

} // namespace

// Off an X server the key goes straight to the control through SendKey. On one, the key goes
// wherever the keyboard is, so the control's window must be active and the control must have the
// focus; otherwise the test fails and nothing is sent. The wait ends once the program has read as
// many key releases as ServerKeyCount gives for the name.
void PressKey(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (!OnXServer()) {
        SendKey(control, key, modifiers);
        return;
    }
    const QString name = ServerKeyName(key, modifiers);
    if (name.isEmpty()) {
        ADD_FAILURE() << "no name for the key " << key;
        return;
    }
    if (!WaitActive(control->window()) || !control->hasFocus()) {
        ADD_FAILURE() << "the key " << name.toStdString() << " would not reach "
                      << control->metaObject()->className() << " (not where the keyboard is)";
        return;
    }
    const ServerInputRead read;
    if (KeysThroughServer(name)) {
        const int keys = ServerKeyCount(name);
        EXPECT_TRUE(WaitUntil([&] { return read.keyReleases() >= keys; },
                              "the key sent through the X server to reach the program"));
        EXPECT_TRUE(SettleWithWindowManager());
    }
}

// Eight rounds of posting and processing events let what a key set off run its course. On an X
// server, the code settles with the window manager and then runs eight more rounds for what its
// answers set off.
void SettleKeyboard() {
    const auto turns = [] {
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    turns();
    if (OnXServer()) {
        EXPECT_TRUE(SettleWithWindowManager());
        turns();
    }
}

// Checks once, after SettleKeyboard, rather than polling up to a bound; the failure names the
// window that has the keyboard instead.
bool WaitGivenBack(QWidget *window) {
    SettleKeyboard();
    const bool active = QApplication::activeWindow() == window->window();
    if (!active) {
        const QWidget *holder = QApplication::activeWindow();
        ADD_FAILURE() << "the keyboard was not given back to " << window->metaObject()->className() << "; "
                      << (holder ? holder->metaObject()->className() : "no window of the program") << " has it";
    }
    return active;
}

// Ctrl+A selects all the text and Delete removes it, so the new text replaces the old instead of
// joining it.
void Retype(QLineEdit *edit, const QString &text, bool activate) {
    if (activate) {
        edit->window()->activateWindow();
        EXPECT_TRUE(WaitActive(edit->window()));
    }
    edit->setFocus();
    SendKey(edit, Qt::Key_A, Qt::ControlModifier);
    SendKey(edit, Qt::Key_Delete);
    SendKeys(edit, text);
}

// On each turn of the event loop, types the next character into whatever widget has the focus at
// that moment, so the text follows the focus wherever the program moves it. A turn with no focused
// widget types nothing and keeps the character; the timer stops once the text is used up.
BlindTypist::BlindTypist(const QString &text) : rest_(text) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this]() {
        if (rest_.isEmpty()) {
            timer_.stop();
            return;
        }
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        const QChar key = rest_.front();
        rest_.remove(0, 1);
        QTest::keyClick(focus, key.toLatin1());
    });
    timer_.start();
}

bool BlindTypist::Finish() { return WaitUntil([this] { return rest_.isEmpty(); }); }

bool FillNewRecord(QAbstractButton *novo, const std::vector<std::pair<QLineEdit *, QString>> &fields,
                   QAbstractButton *save) {
    const auto click = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        QApplication::processEvents();
    };
    click(novo);
    bool typed = true;
    for (const auto &[field, text] : fields) {
        BlindTypist typist(text);
        click(field);
        // Finish() is evaluated before the && so every field is still typed after an earlier one
        // failed; typed only records the failure.
        typed = typist.Finish() && typed;
    }
    click(save);
    return typed;
}

// Every 5 ms, records the title and text of each visible program message not yet answered, then
// answers it. It presses the first button when there is no predicate or the predicate accepts the
// text, and the second otherwise. The "answered" property keeps a message still showing on a later
// turn from being recorded or answered twice.
MessageRecorder::MessageRecorder(std::function<bool(const QString &text)> answerYes)
    : answerYes_(std::move(answerYes)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this]() {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto *m = qobject_cast<TFormMensagem *>(w);
            if (!m || !m->isVisible() || m->property("answered").toBool())
                continue;
            m->setProperty("answered", true);
            seen.push_back({m->Title, m->Message});
            if (!answerYes_ || answerYes_(m->Message))
                m->BitBtn1->click();
            else
                m->BitBtn2->click();
        }
    });
    timer_.start();
}

// The texts in the order the messages were seen; titles() gives the titles in the same order.
QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const Seen &s : seen)
        out << s.text;
    return out;
}

QStringList MessageRecorder::titles() const {
    QStringList out;
    for (const Seen &s : seen)
        out << s.title;
    return out;
}

} // namespace support
