#pragma once
// What the program shows while one of its waits holds the screen for more
// than a moment: a ticket's send waiting for the printer (RouteTicket), a
// tab's header waited for while another workstation holds it (locks::
// OnHeader). A small window named "AvisoEspera" over the active window, in
// the look of the start's upgrade notice: what is waited for, and that the
// screen comes back by itself. No button and no keyboard taken (a window
// the window manager does not handle, shown without being activated); it
// closes as the wait ends. Only the program's own thread shows it: a wait
// on another thread shows nothing.
//
//     std::unique_ptr<WaitNotice> notice;
//     ... while waiting, past the delay:
//     if (!notice) notice = WaitNotice::ForPrinter();
//     notice->Waiting();
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QSize;
class QWidget;

// How long a ticket's send waits for the printer before its notice shows.
inline constexpr int kPrinterNoticeDelayMs = 500;
// How long a wait for another workstation runs before its notice shows: a
// statement on a free row ends well within it.
inline constexpr int kOtherStationNoticeDelayMs = 300;

class WaitNotice {
public:
    WaitNotice(const QString &title, const QString &message);
    ~WaitNotice();
    WaitNotice(const WaitNotice &) = delete;
    WaitNotice &operator=(const WaitNotice &) = delete;

    // "Aguardando a impressora...": a ticket being sent.
    static std::unique_ptr<WaitNotice> ForPrinter();
    // "Aguardando outra estação...": a header another workstation holds.
    static std::unique_ptr<WaitNotice> ForOtherStation();

    // Shows the notice (the first time) and paints it: called by the wait
    // as it goes on.
    void Waiting();

private:
    std::unique_ptr<QWidget> window_;
    bool shown_ = false;
};

// A wait for another workstation (a statement on a row it holds) that keeps
// the screen: on the program's own thread each call runs on a thread kept
// for these calls while this one waits for it, and from kOtherStationNoticeDelayMs after
// the wait's start (the object's making) to its end, across every call, the
// notice "Aguardando outra estação..." is on screen and painted; no key or
// click is taken meanwhile. Elsewhere each call runs in place and nothing
// shows. What a call throws reaches its caller.
//
//     StationWait wait;
//     for (;;) { ... wait.Run([&] { r = att.execute(sql, params, &tra); }); ... }
class StationWait {
public:
    StationWait();
    ~StationWait();
    StationWait(const StationWait &) = delete;
    StationWait &operator=(const StationWait &) = delete;

    void Run(const std::function<void()> &call);

private:
    QElapsedTimer clock_;
    std::unique_ptr<WaitNotice> notice_;
};

// The look of the program's notices (this one, the start's): `window`, of
// the fixed `size`, filled by a white frame bordered in the theme's colour,
// a title in that colour and a message in black below it ("Titulo",
// "Aviso"), each answered.
struct NoticeParts {
    QFrame *frame;
    QLabel *title;
    QLabel *message;
};
NoticeParts MakeNoticeLook(QWidget *window, const QSize &size, const QString &title, const QString &message);

// Lets a window the program shows while it waits be painted: the window
// system's events and the paints they ask for, no key or click.
void PaintNow(QWidget *window);
// Waits, a little at most, for the window just shown to be on screen.
void WaitOnScreen(QWidget *window);
