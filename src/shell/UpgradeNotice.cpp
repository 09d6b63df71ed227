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

// The start's notice (StartNotice): its window, the start's clock, and how
// many scopes of it are open.
struct Start {
    int scopes = 0;
    QElapsedTimer clock;
    std::unique_ptr<UpgradeNotice> window;  // closes as it goes
};

Start &TheStart() {
    static Start start;
    return start;
}

bool OnTheStartsThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Shows the notice (made and put on screen the first time), `fill` saying
// what it says, and lets it be painted.
template <class Fill>
void Show(Fill fill) {
    Start &start = TheStart();
    if (!start.window) {
        start.window = std::make_unique<UpgradeNotice>();
        fill(*start.window);
        start.window->show();
        WaitOnScreen(start.window.get());
    } else {
        fill(*start.window);
    }
    PaintNow(start.window.get());
}

// The making or finishing of the database, or a wait for another
// workstation doing so: shown at once.
void Making(const DatabaseMaking &m) {
    if (TheStart().scopes == 0 || !OnTheStartsThread())
        return;
    switch (m.kind) {
    case DatabaseMaking::Kind::Waiting:
        Show([](UpgradeNotice &w) { w.ShowWaiting(kOpening, kWaitingForTheMaker); });
        break;
    case DatabaseMaking::Kind::Making:
        Show([&m](UpgradeNotice &w) { w.ShowProgress(kMaking, m.done, m.total); });
        break;
    case DatabaseMaking::Kind::Finishing:
        Show([&m](UpgradeNotice &w) { w.ShowProgress(kFinishing, m.done, m.total); });
        break;
    }
}

// The upgrade's changes: shown once the start has run for the delay, or
// before a long one; a wait for another workstation's upgrade at once.
void Upgrading(const UpgradeProgress &p) {
    Start &start = TheStart();
    if (p.waiting) {
        // The wait holds the start for as long as the other one runs.
        Show([](UpgradeNotice &w) { w.ShowWaiting(kUpgrading, kWaitingForTheUpgrade); });
        return;
    }
    if (!start.window) {
        if (p.done >= p.total)
            return;  // over: nothing left to show
        if (!p.nextIsLong && start.clock.elapsed() < gNoticeDelay.count())
            return;  // only a moment so far
    }
    Show([&p](UpgradeNotice &w) { w.ShowProgress(kUpgrading, p.done, p.total); });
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
    if (--start.scopes == 0)
        SetDatabaseMakingObserver({});
}

void StartNotice::Close() { TheStart().window.reset(); }

void UpgradeSchemaWithNotice() {
    StartNotice notice;
    UpgradeSchema({}, [](const UpgradeProgress &p) { Upgrading(p); });
}

std::chrono::milliseconds SetUpgradeNoticeDelay(std::chrono::milliseconds delay) {
    return std::exchange(gNoticeDelay, delay);
}
