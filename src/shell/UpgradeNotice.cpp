#include "shell/UpgradeNotice.h"

#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/NewDatabase.h"
#include "shell/SchemaUpgrade.h"
#include "shell/WaitNotice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <memory>
#include <utility>

namespace {

std::chrono::milliseconds gNoticeDelay{500};
// How often the bar is painted again while the steps go on (a first start
// goes through some two hundred in seconds, and each painting holds the
// start): what the notice says otherwise (its first showing, a new title or
// message, the last step, the step before a long one) is painted at once.
std::chrono::milliseconds gPaintPeriod{100};

constexpr QSize kSize(440, 140);

const QString kWorking = QStringLiteral("Aguarde: o programa abrirá ao terminar.\nNão desligue o computador.");
const QString kMaking = QStringLiteral("Criando o banco de dados...");
const QString kFinishing = QStringLiteral("Concluindo o banco de dados...");
const QString kOpening = QStringLiteral("Abrindo o banco de dados...");
const QString kUpgrading = QStringLiteral("Atualizando o banco de dados...");
const QString kWaitingForTheMaker = QStringLiteral(
    "Aguardando outra estação terminar de criar o banco de dados.\nAguarde: o programa abrirá ao terminar.");
const QString kWaitingForTheUpgrade =
    QStringLiteral("Aguardando outra estação liberar o banco de dados.\nAguarde: o programa abrirá ao terminar.");

// What the notice says: its words, and the bar's figure (none: no bar).
struct Saying {
    QString title, message;
    bool bar = false;
    int done = 0, total = 0;
};

// The start's notice (StartNotice): its window, what it last painted and
// when, the start's clock, and how many scopes of it are open.
struct Start {
    int scopes = 0;
    QElapsedTimer clock;
    std::unique_ptr<UpgradeNotice> window;  // closes as it goes
    Saying painted;
    QElapsedTimer lastPaint;
};

Start &TheStart() {
    static Start start;
    return start;
}

bool OnTheStartsThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

Saying Progress(const QString &title, int done, int total) { return {title, kWorking, true, done, total}; }
Saying Waiting(const QString &title, const QString &message) { return {title, message, false, 0, 0}; }

// Shows the notice saying `next` (made and put on screen the first time)
// and lets it be painted: at once when its words change, at the last step,
// or before a step that takes long (`beforeALongStep`); a figure that only
// moves on (the bar alone painted again) at most once a period, and so are
// the window system's events let through while a wait goes on.
void Show(const Saying &next, bool beforeALongStep = false) {
    Start &start = TheStart();
    const Saying &was = start.painted;
    const bool figureOnly = start.window && was.title == next.title && was.message == next.message &&
                            was.bar == next.bar && was.total == next.total;
    if (figureOnly) {
        const bool last = next.bar && next.done >= next.total;
        if (!last && !beforeALongStep && start.lastPaint.isValid() && start.lastPaint.elapsed() < gPaintPeriod.count())
            return;
    }
    const auto fill = [&next](UpgradeNotice &w) {
        if (next.bar)
            w.ShowProgress(next.title, next.done, next.total);
        else
            w.ShowWaiting(next.title, next.message);
    };
    if (!start.window) {
        start.window = std::make_unique<UpgradeNotice>();
        fill(*start.window);
        start.window->show();
        WaitOnScreen(start.window.get());
    } else {
        fill(*start.window);
    }
    start.painted = next;
    if (figureOnly)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);  // the bar painted itself
    else
        PaintNow(start.window.get());
    start.lastPaint.start();
}

// The making or finishing of the database, or a wait for another
// workstation doing so: shown at once.
void Making(const DatabaseMaking &m) {
    if (TheStart().scopes == 0 || !OnTheStartsThread())
        return;
    switch (m.kind) {
    case DatabaseMaking::Kind::Waiting:
        Show(Waiting(kOpening, kWaitingForTheMaker));
        break;
    case DatabaseMaking::Kind::Making:
        Show(Progress(kMaking, m.done, m.total));
        break;
    case DatabaseMaking::Kind::Finishing:
        Show(Progress(kFinishing, m.done, m.total));
        break;
    }
}

// The upgrade's changes: shown once the start has run for the delay, or
// before a long one; a wait for another workstation's upgrade at once.
void Upgrading(const UpgradeProgress &p) {
    Start &start = TheStart();
    if (p.waiting) {
        // The wait holds the start for as long as the other one runs.
        Show(Waiting(kUpgrading, kWaitingForTheUpgrade));
        return;
    }
    if (!start.window) {
        if (p.done >= p.total)
            return;  // over: nothing left to show
        if (!p.nextIsLong && start.clock.elapsed() < gNoticeDelay.count())
            return;  // only a moment so far
    }
    Show(Progress(kUpgrading, p.done, p.total), p.nextIsLong);
}

} // namespace

UpgradeNotice::UpgradeNotice()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("AtualizacaoBanco"));
    setWindowTitle(QStringLiteral("Atualização do banco de dados"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    const NoticeParts parts = MakeNoticeLook(this, kSize, kUpgrading, kWorking);
    Title = parts.title;
    Message = parts.message;
    Bar = Child<QProgressBar>(parts.frame, "Progresso", QRect(20, 96, 400, 24));
    Bar->setFont(PixelFont(13));
    Bar->setFormat(QStringLiteral("%v de %m"));
    Bar->setTextVisible(true);
    Bar->setAlignment(Qt::AlignCenter);
    Bar->setRange(0, 1);
    Bar->setValue(0);
}

void UpgradeNotice::ShowProgress(const QString &title, int done, int total) {
    Title->setText(title);
    Message->setText(kWorking);
    Bar->setRange(0, qMax(total, 1));
    Bar->setValue(qBound(0, done, qMax(total, 1)));
    Bar->show();
}

void UpgradeNotice::ShowWaiting(const QString &title, const QString &message) {
    Title->setText(title);
    Message->setText(message);
    Bar->hide();
}

void UpgradeNotice::showEvent(QShowEvent *event) {
    CenterOnScreen(this);
    QWidget::showEvent(event);
}

StartNotice::StartNotice() {
    Start &start = TheStart();
    if (start.scopes++ == 0) {
        start.clock.start();
        SetDatabaseMakingObserver(&Making);
    }
}

StartNotice::~StartNotice() {
    Start &start = TheStart();
    start.window.reset();
    start.painted = {};
    if (--start.scopes == 0)
        SetDatabaseMakingObserver({});
}

void StartNotice::Close() {
    TheStart().window.reset();
    TheStart().painted = {};
}

void UpgradeSchemaWithNotice() {
    StartNotice notice;
    UpgradeSchema({}, [](const UpgradeProgress &p) { Upgrading(p); });
}

std::chrono::milliseconds SetUpgradeNoticeDelay(std::chrono::milliseconds delay) {
    return std::exchange(gNoticeDelay, delay);
}

std::chrono::milliseconds SetNoticePaintPeriod(std::chrono::milliseconds period) {
    return std::exchange(gPaintPeriod, period);
}
