#include "shell/WaitNotice.h"

#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// How long a notice, once shown, waits for the window system to put it on
// screen before the wait goes on: the wait may hold the program for
// seconds, and a window not yet on screen then shows empty.
constexpr int kOnScreenWaitMs = 300;

constexpr QSize kSize(440, 110);

// How often a wait for another workstation paints its notice.
constexpr int kPaintTickMs = 50;

// The thread that runs the calls a StationWait waits for, one after the
// other, made at the first wait and kept for the program's life: a
// statement on a tab's header costs no thread of its own. A call made while
// another waits (a wait within a wait's painting) runs after it, as two
// statements of one connection do.
class WaitWorker {
public:
    static WaitWorker &Get() {
        static WaitWorker worker;
        return worker;
    }
    WaitWorker(const WaitWorker &) = delete;
    WaitWorker &operator=(const WaitWorker &) = delete;
    ~WaitWorker() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        posted_.notify_one();
        thread_.join();
    }

    // Runs `task` on the worker; the task tells its own end.
    void Post(std::function<void()> task) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_one();
    }

private:
    WaitWorker() : thread_([this] { Loop(); }) {}
    void Loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                posted_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

// The program's own thread, in a program with windows.
bool OnTheProgramsThread() {
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

std::unique_ptr<QWidget> MakeWindow(const QString &title, const QString &message) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint
                                                         | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("AvisoEspera"));
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::NoFocus);
    MakeNoticeLook(window.get(), kSize, title, message);

    // Over the window the user works in, else in the middle of the screen.
    QRect area(0, 0, 800, 600);
    if (const QWidget *over = QApplication::activeWindow())
        area = over->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    window->move(area.center() - QPoint(kSize.width() / 2, kSize.height() / 2));
    return window;
}

} // namespace

NoticeParts MakeNoticeLook(QWidget *window, const QSize &size, const QString &title, const QString &message) {
    window->setFixedSize(size);
    auto *frame = Child<QFrame>(window, "Moldura", QRect(QPoint(0, 0), size));
    const QColor theme = ColorFromTColor(TitleColor);
    frame->setStyleSheet(QStringLiteral("QFrame#Moldura { background: white; border: 2px solid %1; }").arg(theme.name()));
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, theme);
    QLabel *head = MakeLabel(frame, "Titulo", title, QRect(20, 16, 400, 26));
    head->setFont(PixelFont(19, true));
    head->setPalette(palette);
    QLabel *text = MakeLabel(frame, "Aviso", message, QRect(20, 46, 400, 44));
    text->setFont(PixelFont(14));
    QPalette black = palette;
    black.setColor(QPalette::WindowText, Qt::black);
    text->setPalette(black);
    text->setWordWrap(true);
    return {frame, head, text};
}

void PaintNow(QWidget *window) {
    if (window->windowHandle() && window->windowHandle()->isExposed())
        window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

// Ends its loop as the window it watches is on screen: at the window
// system's word that it is (its expose), not a moment later.
class OnScreenWatch : public QObject {
public:
    OnScreenWatch(QWindow *window, QEventLoop *loop) : window_(window), loop_(loop) { window->installEventFilter(this); }
    ~OnScreenWatch() override {
        if (window_)
            window_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Expose && window_ && window_->isExposed())
            QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWindow> window_;
    QEventLoop *loop_;
};

} // namespace

void WaitOnScreen(QWidget *window) {
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    const OnScreenWatch watch(handle, &loop);
    bound.start(kOnScreenWaitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

WaitNotice::WaitNotice(const QString &title, const QString &message) {
    if (OnTheProgramsThread())
        window_ = MakeWindow(title, message);
}

WaitNotice::~WaitNotice() = default;

std::unique_ptr<WaitNotice> WaitNotice::ForPrinter() {
    return std::make_unique<WaitNotice>(QStringLiteral("Aguardando a impressora..."),
                                        QStringLiteral("Enviando para a impressora. Aguarde: a tela volta "
                                                       "sozinha ao terminar."));
}

std::unique_ptr<WaitNotice> WaitNotice::ForOtherStation() {
    return std::make_unique<WaitNotice>(QStringLiteral("Aguardando outra estação..."),
                                        QStringLiteral("Outra estação está gravando nesta mesa, comanda ou pedido. "
                                                       "Aguarde: a operação continua ao terminar."));
}

void WaitNotice::Waiting() {
    if (!window_)
        return;
    if (!shown_) {
        shown_ = true;
        window_->show();
        WaitOnScreen(window_.get());
    }
    PaintNow(window_.get());
}

StationWait::StationWait() { clock_.start(); }

StationWait::~StationWait() = default;

void StationWait::Run(const std::function<void()> &call) {
    if (!OnTheProgramsThread()) {
        call();
        return;
    }
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::exception_ptr failure;
    } shared;
    WaitWorker::Get().Post([&shared, &call] {
        try {
            call();
        } catch (...) {
            shared.failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.done = true;
        shared.ended.notify_all();
    });
    // The call uses what the caller holds: it is waited for on every road.
    struct Ended {
        Shared &shared;
        ~Ended() {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.ended.wait(lock, [&] { return shared.done; });
        }
    } ended{shared};
    for (;;) {
        const qint64 due = kOtherStationNoticeDelayMs - clock_.elapsed();
        const qint64 slice = notice_ ? kPaintTickMs : std::clamp<qint64>(due, 1, kOtherStationNoticeDelayMs);
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            if (shared.ended.wait_for(lock, std::chrono::milliseconds(slice), [&] { return shared.done; }))
                break;
        }
        if (clock_.elapsed() < kOtherStationNoticeDelayMs)
            continue;
        if (!notice_)
            notice_ = WaitNotice::ForOtherStation();
        notice_->Waiting();
    }
    if (shared.failure)
        std::rethrow_exception(shared.failure);
}
