#include "platform/RoundFrame.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// System colour indexes of the stored values, mapped to the palette roles that
// do the same job here.
QPalette::ColorRole SystemColorRole(int index) {
    switch (index) {
    case 4:  // menu
    case 15: // button face
    case 30: // menu bar
        return QPalette::Button;
    case 5: return QPalette::Base;                 // window background
    case 6: return QPalette::Shadow;               // window frame
    case 7: return QPalette::WindowText;           // menu text
    case 8: return QPalette::Text;                 // window text
    case 13:                                       // highlight
    case 29: return QPalette::Highlight;           // menu highlight
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Dark;                // button shadow
    case 17: return QPalette::PlaceholderText;     // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;               // button highlight
    case 21: return QPalette::Shadow;              // dark 3D shadow
    case 22: return QPalette::Midlight;            // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;                // hot-tracked item
    default: return QPalette::Window;
    }
}

// A window's title bar cannot be taken off while it is on screen without
// hiding it; a window made frameless while visible is shown again at once.
void MakeFrameless(QWidget *window) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    const bool wasVisible = window->isVisible();
    const QPoint at = window->pos();
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (wasVisible) {
        window->move(at);
        window->show();
    }
}

} // namespace

QColor ColorFromTColor(int color) {
    if (color < 0)
        return QGuiApplication::palette().color(QPalette::Active, SystemColorRole(color & 0xFF));
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int TColorFromColor(const QColor &color) {
    return (color.red() & 0xFF) | ((color.green() & 0xFF) << 8) | ((color.blue() & 0xFF) << 16);
}

TArredondadorControle::TArredondadorControle(QWidget *AControle)
    : QObject(AControle), FControle(AControle) {
    if (FControle)
        FControle->installEventFilter(this);
}

TArredondadorControle::~TArredondadorControle() {
    // The control gets its own event handling back when it outlives us.
    if (FControle)
        FControle->removeEventFilter(this);
}

void TArredondadorControle::Configurar(int ARaio, bool AComBorda, int AEspessuraBorda,
                                       const QColor &ACorBorda) {
    FRaio = ARaio < 1 ? 1 : ARaio;
    FComBorda = AComBorda;
    FEspessuraBorda = AEspessuraBorda < 1 ? 1 : AEspessuraBorda;
    FCorBorda = ACorBorda;
    if (!FControle)
        return;
    if (FControle->isWindow()) {
        MakeFrameless(FControle);
    } else if (auto *frame = qobject_cast<QFrame *>(FControle.data())) {
        frame->setFrameShape(QFrame::NoFrame);
        frame->setLineWidth(0);
    }
    ApplyRegion();
    DrawBorder();
}

QRegion TArredondadorControle::RoundRegion(int width, int height, int raio) {
    if (width <= 0 || height <= 0)
        return QRegion();
    // Corner ellipses of diameter raio (never more than the control's sides).
    const double rx = std::min(raio, width) / 2.0;
    const double ry = std::min(raio, height) / 2.0;
    const int cornerRows = static_cast<int>(std::ceil(ry));
    QRegion region;
    if (height - 2 * cornerRows > 0)
        region += QRect(0, cornerRows, width, height - 2 * cornerRows);
    for (int row = 0; row < cornerRows && row < height; ++row) {
        // Distance from the row's middle to the ellipse centre, vertically.
        const double dy = ry - (row + 0.5);
        const double t = 1.0 - (dy * dy) / (ry * ry);
        const double half = t > 0 ? rx * std::sqrt(t) : 0.0;
        const int inset = static_cast<int>(std::lround(rx - half));
        const int w = width - 2 * inset;
        if (w <= 0)
            continue;
        region += QRect(inset, row, w, 1);
        const int mirrored = height - 1 - row;
        if (mirrored != row)
            region += QRect(inset, mirrored, w, 1);
    }
    return region;
}

void TArredondadorControle::ApplyRegion() {
    if (!FControle)
        return;
    FControle->setMask(RoundRegion(FControle->width(), FControle->height(), FRaio));
}

void TArredondadorControle::DrawBorder() {
    // The border itself is painted with the control (see eventFilter); here we
    // only ask for that paint.
    if (FControle)
        FControle->update();
}

bool TArredondadorControle::eventFilter(QObject *watched, QEvent *event) {
    if (watched != FControle)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        ApplyRegion();
        DrawBorder();
        return false;
    case QEvent::Paint: {
        // The control paints itself first; the border goes on top.
        QObject *control = FControle.data();
        control->event(event);
        if (FComBorda) {
            const int b = (FEspessuraBorda + 1) / 2;
            const int w = FControle->width();
            const int h = FControle->height();
            QPainter painter(FControle);
            painter.setRenderHint(QPainter::Antialiasing, true);
            QPen pen(FCorBorda);
            pen.setWidth(FEspessuraBorda);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Outline from (b, b) to (w - b, h - b), through pixel centres.
            const QRectF outline(b + 0.5, b + 0.5, w - 2 * b - 1, h - 2 * b - 1);
            painter.drawRoundedRect(outline, FRaio / 2.0, FRaio / 2.0);
        }
        return true;
    }
    default:
        return false;
    }
}

TitlePanelMover::TitlePanelMover(QWidget *titlePanel) : QObject(titlePanel), panel_(titlePanel) {
    if (panel_)
        panel_->installEventFilter(this);
}

bool TitlePanelMover::eventFilter(QObject *watched, QEvent *event) {
    if (watched != panel_)
        return false;
    QWidget *window = panel_->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (window->windowHandle() && window->windowHandle()->startSystemMove())
            return true;
        dragging_ = true;
        grabOffset_ = mouse->globalPosition().toPoint() - window->pos();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!dragging_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        window->move(mouse->globalPosition().toPoint() - grabOffset_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!dragging_)
            return false;
        dragging_ = false;
        return true;
    default:
        return false;
    }
}

void MakeTitleMover(QWidget *titlePanel) {
    if (!titlePanel || titlePanel->findChild<TitlePanelMover *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new TitlePanelMover(titlePanel);
}
