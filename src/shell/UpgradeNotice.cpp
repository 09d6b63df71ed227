#include "shell/UpgradeNotice.h"

#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/SchemaUpgrade.h"
#include "shell/WaitNotice.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <memory>
#include <utility>

namespace {

std::chrono::milliseconds gNoticeDelay{500};

constexpr QSize kSize(440, 140);

const QString kWorking = QStringLiteral("Aguarde: o programa abrirá ao terminar.\nNão desligue o computador.");
const QString kWaiting =
    QStringLiteral("Aguardando outra estação liberar o banco de dados.\nAguarde: o programa abrirá ao terminar.");

// Shows the notice while the upgrade runs (UpgradeSchemaWithNotice).
class NoticeWhileUpgrading {
public:
    NoticeWhileUpgrading() { clock_.start(); }

    void Step(const UpgradeProgress &p) {
        if (p.waiting) {
            // The wait holds the start for as long as the other one runs.
            if (!window_) {
                window_ = std::make_unique<UpgradeNotice>();
                window_->ShowWaiting();
                window_->show();
                WaitOnScreen(window_.get());
            } else {
                window_->ShowWaiting();
            }
            PaintNow(window_.get());
            return;
        }
        if (!window_) {
            if (p.done >= p.total)
                return;  // over: nothing left to show
            if (!p.nextIsLong && clock_.elapsed() < gNoticeDelay.count())
                return;  // only a moment so far
            window_ = std::make_unique<UpgradeNotice>();
            window_->ShowProgress(p.done, p.total);
            window_->show();
            WaitOnScreen(window_.get());
        } else {
            window_->ShowProgress(p.done, p.total);
        }
        PaintNow(window_.get());
    }

private:
    QElapsedTimer clock_;
    std::unique_ptr<UpgradeNotice> window_;  // closes as it goes
};

} // namespace

UpgradeNotice::UpgradeNotice()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("AtualizacaoBanco"));
    setWindowTitle(QStringLiteral("Atualização do banco de dados"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize);

    auto *frame = Child<QFrame>(this, "Moldura", QRect(QPoint(0, 0), kSize));
    const QColor theme = ColorFromTColor(TitleColor);
    frame->setStyleSheet(QStringLiteral("QFrame#Moldura { background: white; border: 2px solid %1; }").arg(theme.name()));
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, theme);

    Title = MakeLabel(frame, "Titulo", QStringLiteral("Atualizando o banco de dados..."), QRect(20, 16, 400, 26));
    Title->setFont(PixelFont(19, true));
    Title->setPalette(palette);
    Message = MakeLabel(frame, "Aviso", kWorking, QRect(20, 46, 400, 40));
    Message->setFont(PixelFont(14));
    QPalette text = palette;
    text.setColor(QPalette::WindowText, Qt::black);
    Message->setPalette(text);
    Bar = Child<QProgressBar>(frame, "Progresso", QRect(20, 96, 400, 24));
    Bar->setFont(PixelFont(13));
    Bar->setFormat(QStringLiteral("%v de %m"));
    Bar->setTextVisible(true);
    Bar->setAlignment(Qt::AlignCenter);
    Bar->setRange(0, 1);
    Bar->setValue(0);
}

void UpgradeNotice::ShowProgress(int done, int total) {
    Message->setText(kWorking);
    Bar->setRange(0, qMax(total, 1));
    Bar->setValue(qBound(0, done, qMax(total, 1)));
    Bar->show();
}

void UpgradeNotice::ShowWaiting() {
    Message->setText(kWaiting);
    Bar->hide();
}

void UpgradeNotice::showEvent(QShowEvent *event) {
    CenterOnScreen(this);
    QWidget::showEvent(event);
}

void UpgradeSchemaWithNotice() {
    NoticeWhileUpgrading notice;
    UpgradeSchema({}, [&notice](const UpgradeProgress &p) { notice.Step(p); });
}

std::chrono::milliseconds SetUpgradeNoticeDelay(std::chrono::milliseconds delay) {
    return std::exchange(gNoticeDelay, delay);
}
