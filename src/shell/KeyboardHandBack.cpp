#include "shell/KeyboardHandBack.h"
#include "shell/AppFilter.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// The window the keyboard goes back to as the window closes: the active
// one as it showed.
constexpr const char *kOpenedOver = "keyboardOpenedOver";
// When the window last showed, in the order windows show.
constexpr const char *kShownAt = "keyboardShownAt";

// A window the window manager manages: not a popup (a list, a menu, a
// calendar), a tooltip or a splash, not one that bypasses it.
bool Managed(const QWidget *w) {
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
           !(w->windowFlags() & Qt::BypassWindowManagerHint);
}

qint64 ShownAt(const QWidget *w) { return w->property(kShownAt).toLongLong(); }

// The window of the program shown last that is still on screen, but `w`.
QWidget *LastShown(const QWidget *w) {
    QWidget *last = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *t : windows)
        if (t != w && t->isVisible() && Managed(t) && ShownAt(t) > 0 && (!last || ShownAt(t) > ShownAt(last)))
            last = t;
    return last;
}

// `w` is `window` or one of its controls or windows (a window it opened as
// their parent), at any depth.
bool Inside(const QWidget *w, const QWidget *window) {
    for (; w; w = w->parentWidget())
        if (w == window)
            return true;
    return false;
}

QWidget *OpenedOver(const QWidget *w) { return w->property(kOpenedOver).value<QPointer<QWidget>>(); }

class KeyboardHandBack : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowActivate && watched->isWidgetType()) {
            // A window of the program has the keyboard - unless it is one
            // already closed (answered, say, before the window system came
            // to give it the keyboard): it goes on to the window under it.
            handingTo_ = nullptr;
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->isHidden() && Managed(w))
                HandBackLater(w);
            return false;
        }
        if (type == QEvent::WindowDeactivate && watched->isWidgetType()) {
            // The window lost the keyboard as it was being hidden (Qt takes
            // it from a window before the window hears it is hidden).
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                hiddenWithKeyboard_ = w->isHidden() ? w : nullptr;
            return false;
        }
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->windowType() == Qt::Popup) {
            // A list, calendar or menu opening before the window handed the
            // keyboard back has it (the click that opened it came first):
            // it is handed back again as the popup closes.
            if (type == QEvent::Show && handingTo_ && waitingUnder_.isEmpty()) {
                waitingUnder_ = {handingTo_};
                waitingClosedAt_ = handingClosedAt_;
            }
            // A list, calendar or menu closing that held the keyboard as a
            // window was to be given it back: it is given back now.
            if (type == QEvent::Hide && !waitingUnder_.isEmpty())
                QTimer::singleShot(0, this, [this, under = std::exchange(waitingUnder_, {}),
                                             closedAt = waitingClosedAt_] { HandBack(under, closedAt); });
            return false;
        }
        // Shown or hidden by the program (a window closing), not by the
        // window system (minimised, restored).
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!Managed(w))
            return false;
        if (type == QEvent::Show) {
            QWidget *active = QApplication::activeWindow();
            QWidget *over = active && active != w && active->isVisible() ? active : nullptr;
            // No window has the keyboard at this moment (a window just
            // closed, the keyboard not yet back): the window on top, the
            // last of the program's shown.
            if (!over)
                over = LastShown(w);
            if (!over && w->parentWidget())
                over = w->parentWidget()->window();
            w->setProperty(kOpenedOver, QVariant::fromValue(QPointer<QWidget>(over)));
            w->setProperty(kShownAt, ++shown_);
            return false;
        }
        // Closing with the keyboard, or while it is still with a window of
        // the program that closed before it (its message): else another
        // program has it, and nothing is handed back.
        const QWidget *active = QApplication::activeWindow();
        const bool hadIt =
            active ? active == w || !active->isVisible() : hiddenWithKeyboard_ == w || handingTo_ == w;
        hiddenWithKeyboard_ = nullptr;
        if (hadIt)
            HandBackLater(w);
        return false;
    }

private:
    // Hands the keyboard back from the closed window `w` once the closing
    // is over: what closed the window may open another.
    void HandBackLater(QWidget *w) {
        // The windows it was opened over, nearest first: by the time the
        // closing is over, the nearest may have closed too (a window and its
        // message closing one after the other) and be gone.
        QList<QPointer<QWidget>> under;
        for (QWidget *over = OpenedOver(w); over && over != w && under.size() < 16; over = OpenedOver(over))
            under << over;
        if (under.isEmpty())
            return;
        const qint64 closedAt = ShownAt(w);
        QTimer::singleShot(0, this, [this, under, closedAt] { HandBack(under, closedAt); });
    }

    void HandBack(const QList<QPointer<QWidget>> &under, qint64 closedAt) {
        QWidget *over = nullptr;
        for (const QPointer<QWidget> &w : under)
            if (w && w->isVisible()) {
                over = w;
                break;
            }
        if (!over || over->isMinimized())
            return;
        // A list, calendar or menu opened meanwhile holds the keyboard
        // (its grab): the window is given it back as that closes, never
        // under it.
        if (QApplication::activePopupWidget()) {
            waitingUnder_ = under;
            waitingClosedAt_ = closedAt;
            return;
        }
        // A window left open over it (one it opened as modal) is where the
        // keyboard goes: the window under a modal one takes no keys.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && !Inside(over, modal))
            over = modal;
        QWidget *active = QApplication::activeWindow();
        // Given back already, or taken by a window that is on screen (one the
        // person clicked meanwhile).
        if (active == over || (active && active->isVisible()))
            return;
        // A window shown after the one that closed, still open, has (or is
        // about to get) the keyboard.
        if (const QWidget *later = LastShown(over); later && ShownAt(later) > closedAt)
            return;
        // The window system gave the window the keyboard while a list,
        // calendar or menu was open, and Qt set that aside as the popup's:
        // the window has it, and is not given it again.
        if (!active && over->windowHandle() && QGuiApplication::focusWindow() == over->windowHandle()) {
            QApplication::setActiveWindow(over);
            return;
        }
        handingTo_ = over;
        handingClosedAt_ = closedAt;
        over->activateWindow();
    }

    qint64 shown_ = 0;
    QPointer<QWidget> hiddenWithKeyboard_;
    // The window the keyboard was last handed back to, until a window of
    // the program has it.
    QPointer<QWidget> handingTo_;
    qint64 handingClosedAt_ = 0;
    // The hand-back waiting for an open popup to close.
    QList<QPointer<QWidget>> waitingUnder_;
    qint64 waitingClosedAt_ = 0;
};

} // namespace

void InstallKeyboardHandBack() { InstallAppFilterOnce<KeyboardHandBack>(); }
