#pragma once
// Input and window requests sent through the X server, as a person's mouse
// and keyboard and the window manager send them, for the tests that run on
// an X server of their own with a window manager (scripts/test-x11.sh: Xvfb
// and openbox). Through the server a click is pressed where the pointer is,
// a key reaches the window manager's bindings first (Alt+F4 closes the
// window that has the keyboard), the window manager grabs and lets go of the
// keyboard and activates windows in its own time, and a close request comes
// as its WM_DELETE_WINDOW message. The offscreen platform has none of this:
// there the callers keep Qt's own roads (QTest, a close event).
//
// The keys and clicks are sent with xdotool (XTest); every call returns once
// the X server has taken them.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;
struct xcb_connection_t;

namespace support {

// The tests run on an X server (QT_QPA_PLATFORM=xcb).
bool OnXServer();

// A left click in the middle of the control, where the X server has it once
// the window manager has placed its window: the pointer moved there, its
// button pressed and released. False (and a test failure) when it could
// not be sent.
bool ClickThroughServer(QWidget *control);
// The same at a point of the control (in its own coordinates): a date
// field's calendar button, a menu bar's title.
bool ClickThroughServer(QWidget *control, const QPoint &at);
// The same with the pointer's button as the X server numbers them (1 left,
// 2 middle, 3 right; 4 and 5 the wheel turned up and down one notch).
bool ClickThroughServer(QWidget *control, const QPoint &at, int button);

// A left click at a point of the control (in its own coordinates) whose
// press and release reach the program together: the pointer moved there,
// then the button pressed and released in one run of xdotool, with no
// moment between them, while the program (waiting for xdotool) reads
// neither. False (and a test failure) when it could not be sent.
bool QuickClickThroughServer(QWidget *control, const QPoint &at);

// The left button pressed at a point of the control (in its own
// coordinates) through the X server, the pointer moved there first, and held
// down until ButtonUpThroughServer releases it where the pointer then is.
// False (and a test failure) when it could not be sent.
bool ButtonDownThroughServer(QWidget *control, const QPoint &at);
bool ButtonUpThroughServer();

// Where the X server has the widget, in the screen's coordinates: a window
// (a popup too: a combo box's list, a calendar, a menu) its own rectangle
// as the server has it; a control, its rectangle inside its window, placed
// where the server has the window. What Qt believes of the window's place
// plays no part. Empty off an X server, or when the server does not have
// the widget's window.
QRect RectOnServer(const QWidget *widget);

// The window's frame as the X server has it, in the screen's coordinates:
// the window manager's frame the window was put in (its title bar and
// borders), or the window itself while it has none. Empty off an X server,
// or when the server does not have the window.
QRect FrameOnServer(const QWidget *window);

// The states the window manager gives the window (its _NET_WM_STATE), by
// their atoms' names ("_NET_WM_STATE_MAXIMIZED_VERT"); empty when it gives
// none, or off an X server.
QStringList StatesOnServer(const QWidget *window);

// Keys pressed and released through the X server, named as xdotool names
// them ("alt+F4", "Tab"), to the window the server gives the keyboard to.
// False (and a test failure) when they could not be sent.
bool KeysThroughServer(const QString &keys);

// While it lives, counts what the program has read from the X server of
// the keys and clicks sent through it: the releases of keys (modifiers
// included: "ctrl+u" is two), and the presses and releases of mouse
// buttons (the wheel's notches too), that reached any window of the
// program, as the program takes them from the server. A key or click
// sent is read once these reach what was sent, whatever the window manager
// did with it in between (a click it held to activate the window, a key
// that came while it had the keyboard grabbed). Counts nothing off an X
// server.
class ServerInputRead {
public:
    ServerInputRead();
    ~ServerInputRead();
    ServerInputRead(const ServerInputRead &) = delete;
    ServerInputRead &operator=(const ServerInputRead &) = delete;
    int keyReleases() const;
    int buttonPresses() const;
    int buttonReleases() const;

private:
    class Filter;
    Filter *filter_ = nullptr;
};

// The number of keys xdotool presses and releases for `keys` ("ctrl+u": 2).
int ServerKeyCount(const QString &keys);

// The key pressed through the X server and held for `heldMs` of real time
// before it is released, as a person holding it down (the program handles
// what comes meanwhile). False (and a test failure) when it could not be
// sent.
bool HoldKeyThroughServer(const QString &key, int heldMs);

// While it lives, the X server the test program runs on sends each key
// sent through it exactly once: its auto-repeat is off (scripts/test-x11.sh
// starts Xvfb so; this turns it off on any other server, and back on as the
// test program ends). With it on, a key that xdotool, starved on a loaded
// machine, holds past the server's repeat delay would arrive twice or more
// (an Enter that both answers a message and presses a button). Does
// nothing off an X server.
class ServerKeysOnce {
public:
    ServerKeysOnce();
    ~ServerKeysOnce();
    ServerKeysOnce(const ServerKeysOnce &) = delete;
    ServerKeysOnce &operator=(const ServerKeysOnce &) = delete;

private:
    bool restore_ = false;
};

// The window manager asked to close the window (_NET_CLOSE_WINDOW, as a
// pager or its own close button does): it sends the window WM_DELETE_WINDOW.
void AskWindowManagerToClose(QWidget *window);

// The window manager asked to take the window out of maximised (its
// _NET_WM_STATE message removing both maximised states, as a pager sends
// it), as a window manager does by itself when it answers late a size the
// program asked of it before.
void AskWindowManagerToRestore(QWidget *window);

// Waits until the window manager has done with everything sent to it before
// the call and the X server's events that followed have reached the
// program: the window manager answers a request made now (the frame extents
// of a window of the test's own), and the events before its answer are
// handled, with what they posted. False when it never answered (a hang) or
// the test failed meanwhile. Does nothing off an X server.
bool SettleWithWindowManager();

// A window of another program: a client of its own on the X server, its
// window mapped as it is made. Off an X server there is none, and it does
// nothing.
class OtherProgram {
public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;
    // Its window made the active one, as a person choosing it makes it (the
    // window manager asked as a pager asks it). True once the window manager
    // has given it the keyboard (asked up to three times) and the test
    // program has let its active window go; false, and a test failure when
    // the window manager did not.
    bool TakeKeyboard();
    // The X server gives the keyboard to its window.
    bool HasKeyboard() const;

private:
    xcb_connection_t *c_ = nullptr;
    uint32_t window_ = 0;
};

} // namespace support
