#include "support/XServer.h"
#include "support/Wait.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace support {

namespace {

xcb_connection_t *Connection() {
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t Atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A client message to the window manager about `window`, as the window
// manager hints (EWMH) have them sent: to the root window.
void ToWindowManager(xcb_connection_t *c, xcb_window_t window, const char *type, uint32_t d0 = 0, uint32_t d1 = 0,
                     uint32_t d2 = 0, uint32_t d3 = 0) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(c, type);
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

bool Xdotool(const QStringList &args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    // A few requests to the test's own X server: done within seconds on a
    // loaded machine, or never (a hung server).
    if (!xdotool.waitForFinished(ProgramBoundMs()) || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << args.join(u' ').toStdString() << " failed: "
                      << xdotool.errorString().toStdString() << " " << xdotool.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Watches the X server's events as the program receives them: the answer
// awaited (a property set on a window), and whether anything else that
// moves windows or the keyboard came meanwhile.
class EventWatch : public QAbstractNativeEventFilter {
public:
    EventWatch(xcb_window_t window, xcb_atom_t property) : window_(window), property_(property) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~EventWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (notify->window == window_ && notify->atom == property_)
                answered = true;
            break;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_CLIENT_MESSAGE:
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            moved = true;
            break;
        default:
            break;
        }
        return false;
    }

    bool answered = false;
    bool moved = false;

private:
    xcb_window_t window_;
    xcb_atom_t property_;
};

// One round with the window manager: a request it answers at once (the
// frame extents of a window of the test's own, which it sets as a property
// of that window), awaited with the events before the answer. True when
// something moved meanwhile (a focus change, a window mapped or unmapped, a
// message, a key or a click).
bool RoundWithWindowManager(xcb_connection_t *c, bool *answered) {
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, Root(c), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    EventWatch watch(probe, Atom(c, "_NET_FRAME_EXTENTS"));
    ToWindowManager(c, probe, "_NET_REQUEST_FRAME_EXTENTS");
    *answered = WaitUntil([&] { return watch.answered; }, "the window manager's answer to a request made now");
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    // What the events handled posted (a window activated, a focus move
    // settled on the next turn).
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return watch.moved;
}

// Where the X server has the point of the window (in the window's own
// coordinates), in the root window's: the window manager's frame, wherever
// it put it, included.
std::optional<QPoint> PointOnServer(const QWidget *window, const QPoint &inWindow) {
    xcb_connection_t *c = Connection();
    if (!c || !window->windowHandle())
        return std::nullopt;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->windowHandle()->winId()), Root(c),
                                     int16_t(inWindow.x()), int16_t(inWindow.y())),
        nullptr);
    std::optional<QPoint> at;
    if (reply)
        at = QPoint(reply->dst_x, reply->dst_y);
    std::free(reply);
    return at;
}

} // namespace

bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool ClickThroughServer(QWidget *control) { return ClickThroughServer(control, control->rect().center()); }

bool ClickThroughServer(QWidget *control, const QPoint &inControl) {
    return ClickThroughServer(control, inControl, 1);
}

namespace {

// The pointer moved to a point of the control (in its own coordinates),
// then `action` ("click 3", "mousedown 1") through xdotool.
bool AtControlThroughServer(QWidget *control, const QPoint &inControl, const QStringList &action) {
    // Where the X server has the control, once the window manager has
    // placed its window: the program may not know yet where.
    if (!SettleWithWindowManager())
        return false;
    QWidget *window = control->window();
    const QPoint at = PointOnServer(window, control->mapTo(window, inControl))
                          .value_or(control->mapToGlobal(inControl));
    return Xdotool(QStringList{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())} +
                   action);
}

} // namespace

bool ClickThroughServer(QWidget *control, const QPoint &inControl, int button) {
    return AtControlThroughServer(control, inControl, {QStringLiteral("click"), QString::number(button)});
}

bool QuickClickThroughServer(QWidget *control, const QPoint &inControl) {
    return AtControlThroughServer(control, inControl,
                                  {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mouseup"),
                                   QStringLiteral("1")});
}

bool ButtonDownThroughServer(QWidget *control, const QPoint &inControl) {
    return AtControlThroughServer(control, inControl, {QStringLiteral("mousedown"), QStringLiteral("1")});
}

bool ButtonUpThroughServer() { return Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

QRect RectOnServer(const QWidget *widget) {
    const QWidget *window = widget->window();
    const std::optional<QPoint> at = PointOnServer(window, widget->mapTo(window, QPoint(0, 0)));
    if (!at)
        return QRect();
    if (widget != window)
        return QRect(*at, widget->size());
    // A window's size as the server has it.
    xcb_connection_t *c = Connection();
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window->windowHandle()->winId())), nullptr);
    QRect rect;
    if (geometry)
        rect = QRect(*at, QSize(geometry->width, geometry->height));
    std::free(geometry);
    return rect;
}

QRect FrameOnServer(const QWidget *window) {
    xcb_connection_t *c = Connection();
    if (!c || !window->windowHandle() || !window->windowHandle()->handle())
        return QRect();
    // Up the tree to the root's child that holds the window: the frame.
    xcb_window_t frame = xcb_window_t(window->windowHandle()->winId());
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
        if (!tree)
            return QRect();
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        frame = parent;
    }
    // A child of the root: its place is in the root's coordinates, its
    // border around it.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    QRect rect;
    if (geometry)
        rect = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                     geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return rect;
}

QStringList StatesOnServer(const QWidget *window) {
    xcb_connection_t *c = Connection();
    if (!c || !window->windowHandle() || !window->windowHandle()->handle())
        return {};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, xcb_window_t(window->windowHandle()->winId()), Atom(c, "_NET_WM_STATE"),
                         XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    QStringList names;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        for (int i = 0, n = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)); i < n; ++i) {
            xcb_get_atom_name_reply_t *name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
            if (name)
                names << QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
            std::free(name);
        }
    }
    std::free(reply);
    return names;
}

namespace {

// The major opcode of the X Input extension, through which Qt takes the
// mouse (its events come as generic events of that extension); 0 without it.
uint8_t InputExtension(xcb_connection_t *c) {
    static const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(sizeof name - 1), name), nullptr);
    const uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

} // namespace

class ServerInputRead::Filter : public QAbstractNativeEventFilter {
public:
    Filter() : input_(InputExtension(Connection())) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~Filter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_RELEASE:
            ++keys;
            break;
        case XCB_BUTTON_PRESS:
            ++presses;
            break;
        case XCB_BUTTON_RELEASE:
            ++buttons;
            break;
        case XCB_GE_GENERIC: {
            // The X Input extension's key and button releases (XI_KeyRelease,
            // XI_ButtonRelease).
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (input_ != 0 && generic->extension == input_) {
                if (generic->event_type == kXIKeyRelease)
                    ++keys;
                else if (generic->event_type == kXIButtonPress)
                    ++presses;
                else if (generic->event_type == kXIButtonRelease)
                    ++buttons;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
    int keys = 0;
    int presses = 0;
    int buttons = 0;

private:
    static constexpr uint16_t kXIKeyRelease = 3;
    static constexpr uint16_t kXIButtonPress = 4;
    static constexpr uint16_t kXIButtonRelease = 5;
    uint8_t input_;
};

ServerInputRead::ServerInputRead() {
    if (OnXServer())
        filter_ = new Filter;
}

ServerInputRead::~ServerInputRead() { delete filter_; }

int ServerInputRead::keyReleases() const { return filter_ ? filter_->keys : 0; }

int ServerInputRead::buttonPresses() const { return filter_ ? filter_->presses : 0; }

int ServerInputRead::buttonReleases() const { return filter_ ? filter_->buttons : 0; }

int ServerKeyCount(const QString &keys) { return int(keys.count(QLatin1Char('+'))) + 1; }

bool KeysThroughServer(const QString &keys) { return Xdotool({QStringLiteral("key"), keys}); }

bool HoldKeyThroughServer(const QString &key, int heldMs) {
    if (!Xdotool({QStringLiteral("keydown"), key}))
        return false;
    // Held for that long in real time, the program handling what comes.
    QTest::qWait(heldMs);
    return Xdotool({QStringLiteral("keyup"), key});
}

namespace {

// The server's auto-repeat: on for every key that repeats, or off.
std::optional<bool> AutoRepeat(xcb_connection_t *c) {
    xcb_get_keyboard_control_reply_t *reply =
        xcb_get_keyboard_control_reply(c, xcb_get_keyboard_control(c), nullptr);
    std::optional<bool> on;
    if (reply)
        on = reply->global_auto_repeat != 0;
    std::free(reply);
    return on;
}

void SetAutoRepeat(xcb_connection_t *c, bool on) {
    const uint32_t mode = on ? XCB_AUTO_REPEAT_MODE_ON : XCB_AUTO_REPEAT_MODE_OFF;
    xcb_change_keyboard_control(c, XCB_KB_AUTO_REPEAT_MODE, &mode);
    xcb_flush(c);
}

} // namespace

ServerKeysOnce::ServerKeysOnce() {
    xcb_connection_t *c = Connection();
    if (!c)
        return;
    restore_ = AutoRepeat(c).value_or(false);
    if (restore_)
        SetAutoRepeat(c, false);
    if (AutoRepeat(c).value_or(true)) {
        std::fprintf(stderr, "The X server's keys still repeat: a key held by a slow xdotool would arrive twice.\n");
        std::fflush(stderr);
    }
}

ServerKeysOnce::~ServerKeysOnce() {
    if (xcb_connection_t *c = Connection(); c && restore_)
        SetAutoRepeat(c, true);
}

void AskWindowManagerToClose(QWidget *window) {
    xcb_connection_t *c = Connection();
    if (!c || !window->windowHandle())
        return;
    // Source 2: a pager, or the window manager's own controls.
    ToWindowManager(c, xcb_window_t(window->windowHandle()->winId()), "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void AskWindowManagerToRestore(QWidget *window) {
    xcb_connection_t *c = Connection();
    if (!c || !window->windowHandle())
        return;
    // Action 0 removes the states; source 2: a pager, or the window
    // manager's own controls.
    ToWindowManager(c, xcb_window_t(window->windowHandle()->winId()), "_NET_WM_STATE", 0,
                    Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), 2);
}

OtherProgram::OtherProgram() {
    if (!OnXServer())
        return;
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) {
        ADD_FAILURE() << "another client could not connect to the X server";
        xcb_disconnect(c_);
        c_ = nullptr;
        return;
    }
    window_ = xcb_generate_id(c_);
    const uint32_t white = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->white_pixel;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, Root(c_), 60, 60, 240, 120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &white);
    const char name[] = "outro programa";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(sizeof name - 1), name);
    xcb_map_window(c_, window_);
    xcb_flush(c_);
}

OtherProgram::~OtherProgram() {
    if (c_)
        xcb_disconnect(c_);  // its window goes with it
}

bool OtherProgram::TakeKeyboard() {
    if (!c_)
        return false;
    for (int ask = 0; ask < 3; ++ask) {
        // Source 2: a pager, or a person's choice.
        ToWindowManager(c_, window_, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
        // The server has passed the request on before the window manager is
        // asked for its round.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        if (!SettleWithWindowManager())
            return false;
        // Qt lets the program's active window go a moment after the
        // keyboard left it (a timer of its own, in case it comes back).
        if (HasKeyboard())
            return WaitUntil([] { return !QApplication::activeWindow(); });
    }
    ADD_FAILURE() << "the window manager did not give the other program the keyboard";
    return false;
}

bool OtherProgram::HasKeyboard() const {
    if (!c_)
        return false;
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const bool has = focus && focus->focus == window_;
    std::free(focus);
    return has;
}

bool SettleWithWindowManager() {
    xcb_connection_t *c = Connection();
    if (!c)
        return true;
    // What the window manager does may make the program do more (a window
    // closed on its message is unmapped, and the window manager gives the
    // keyboard to another): rounds until one where nothing moved.
    for (int round = 0; round < 8; ++round) {
        bool answered = false;
        const bool moved = RoundWithWindowManager(c, &answered);
        if (!answered)
            return false;
        if (!moved)
            return true;
    }
    return true;
}

} // namespace support
