#include "shell/WindowPlacement.h"
#include "shell/AppFilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The window property naming a window checked since it was last put on
// screen.
constexpr const char *kChecked = "placementChecked";

xcb_connection_t *Connection() {
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Where the X server has the window, in the root window's coordinates (the
// frame the window manager put it in included); empty when it does not
// know the window.
QRect OnServer(xcb_connection_t *c, xcb_window_t window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_translate_coordinates_cookie_t where = xcb_translate_coordinates(c, window, root, 0, 0);
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, window);
    xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(c, where, nullptr);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, size, nullptr);
    QRect rect;
    if (at && geometry)
        rect = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    std::free(at);
    std::free(geometry);
    return rect;
}

// Qt's idea of the window's rectangle, in the X server's pixels.
QRect InQt(const QWindow *window) {
    const qreal ratio = window->devicePixelRatio();
    const QRect g = window->geometry();
    return QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio),
                 qRound(g.height() * ratio));
}

// Tells the window where it is, as a window manager does (ICCCM 4.1.5): a
// ConfigureNotify sent to it, with the place in the root window's
// coordinates. An empty event mask sends it to the client that made the
// window - this program - alone.
void TellPlace(xcb_connection_t *c, xcb_window_t window, const QRect &rect) {
    // Every X event is 32 bytes; the configure event fills 28 of them.
    union {
        xcb_configure_notify_event_t event;
        char bytes[32];
    } notify;
    std::memset(&notify, 0, sizeof notify);
    notify.event.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event.event = window;
    notify.event.window = window;
    notify.event.above_sibling = XCB_NONE;
    notify.event.x = int16_t(rect.x());
    notify.event.y = int16_t(rect.y());
    notify.event.width = uint16_t(rect.width());
    notify.event.height = uint16_t(rect.height());
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, notify.bytes);
    xcb_flush(c);
}

bool ManagedTopLevel(const QWindow *window) {
    if (!window->isTopLevel() || !window->handle())
        return false;
    const Qt::WindowType type = window->type();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
           !(window->flags() & Qt::BypassWindowManagerHint);
}

class WindowPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        if (!ManagedTopLevel(window))
            return false;
        // Taken off screen (unmapped): checked again when it comes back.
        if (!window->isExposed()) {
            window->setProperty(kChecked, QVariant());
            return false;
        }
        if (window->property(kChecked).toBool())
            return false;
        window->setProperty(kChecked, true);
        // A window is exposed once it is mapped, and the window manager maps
        // it only in its frame at its place: the X server's answer is final.
        xcb_connection_t *c = Connection();
        if (!c)
            return false;
        const auto id = xcb_window_t(window->winId());
        const QRect server = OnServer(c, id);
        if (!server.isEmpty() && server != InQt(window))
            TellPlace(c, id, server);
        return false;
    }
};

} // namespace

void InstallWindowPlacement() { InstallAppFilterOnce<WindowPlacement>(); }
