/*
 * Themes and sizes the program's widgets. Round attaches one TArredondadorControle per control, or
 * reconfigures the one already there. ApplyThemeTo colours a window's frame, content and title
 * panels, rounds the frame and its window, and records those parts in a ThemedParts child of the
 * window. ReapplyTheme later finds that record through PartsOf to repaint every themed window.
 * ThemeOnShow watches a window's show and themes it only when no ThemedParts record exists yet, so
 * a theme applied by the window's own code wins.
 */
#include "shell/LayoutHelpers.h"

#include "platform/RoundFrame.h"
#include "shell/Globals.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Only a direct child rounder is reused, so repeated calls reconfigure one object instead of
// stacking new ones. A null control returns at once.
void Round(QWidget *control, int radius, bool withBorder, int borderWidth, const QColor &colour) {
    if (!control)
        return;
    auto *rounder =
        control->findChild<TArredondadorControle *>(QString(), Qt::FindDirectChildrenOnly);
    if (!rounder)
        rounder = new TArredondadorControle(control);
    rounder->Configurar(radius, withBorder, borderWidth, colour);
}

// Example: channel 0 at 50% gives a step of 127.5, which nearbyint rounds to the even 128, so the
// result is 128. For percent 0 to 100 the sum stays within 0 to 255.
int LightenChannel(int channel, int percent) {
    // (255 - c) x percent / 100, halves to the even neighbour. A half is
    // exact in a double, so nearbyint in the default rounding mode decides it.
    const double step = (255 - channel) * static_cast<double>(percent) / 100.0;
    return (channel + static_cast<int>(std::nearbyint(step))) & 0xFF;
}

// The parts of a window that ApplyTheme painted, kept on the window.
class ThemedParts : public QObject {
public:
    // The object name is what PartsOf searches by. The window as parent deletes the record with
    // the window.
    explicit ThemedParts(QWidget *window) : QObject(window) { setObjectName(QStringLiteral("ThemedParts")); }
    // Guarded pointers turn null when a panel is deleted, and SetControlColor skips null.
    QPointer<QWidget> frame;
    QList<QPointer<QWidget>> content;
    QPointer<QWidget> title;
};

// Searches direct children named ThemedParts; the dynamic_cast guards against another object
// carrying that name. The first match is returned.
ThemedParts *PartsOf(QWidget *window) {
    const auto children = window->findChildren<QObject *>(QStringLiteral("ThemedParts"), Qt::FindDirectChildrenOnly);
    for (QObject *child : children)
        if (auto *parts = dynamic_cast<ThemedParts *>(child))
            return parts;
    return nullptr;
}

} // namespace

void RoundPanel(QWidget *panel, int radius, bool withBorder, int borderWidth,
                const QColor &borderColour) {
    Round(panel, radius, withBorder, borderWidth, borderColour);
}

void RoundForm(QWidget *window, int radius, bool withBorder, int borderWidth,
               const QColor &borderColour) {
    Round(window, radius, withBorder, borderWidth, borderColour);
}

// Packs red into the low byte, green shifted by 8 and blue by 16. Example: blue 200 at 50% gives a
// step of 27.5, which rounds to 28, so blue becomes 228.
int LightenColor(int color, int percent) {
    const QColor rgb = ColorFromTColor(color);
    return LightenChannel(rgb.red(), percent) | (LightenChannel(rgb.green(), percent) << 8) |
           (LightenChannel(rgb.blue(), percent) << 16);
}

void FitGridColumns(QTableView *grid) {
    if (!grid || !grid->model())
        return;
    QAbstractItemModel *model = grid->model();
    QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics(grid->font());

    struct Column {
        int index;
        int width;
        int size;
    };
    std::vector<Column> columns;
    long long titles = 0;
    long long sizes = 0;
    // Hidden columns are skipped. A column's base width is its title plus one 'A'. Its weight is
    // the declared field length (negatives become 0), or the title's length when no length is
    // given.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant length = model->headerData(c, Qt::Horizontal, kFieldLengthRole);
        const int size = length.isValid() ? std::max(0, length.toInt()) : int(title.size());
        const int width = metrics.horizontalAdvance(title + QLatin1Char('A'));
        columns.push_back({c, width, size});
        titles += width;
        sizes += size;
    }
    if (columns.empty())
        return;

    // Qt draws grid lines inside the sections and keeps the row header out of
    // the viewport, so the viewport's width is what the columns share.
    if (sizes != 0) {
        // Spare can be negative, which shrinks columns. Example: viewport 500, titles 300, weights
        // 10 and 30: spare 200 adds 50 and 150. Truncation may leave a few pixels unused.
        const long long spare = grid->viewport()->width() - titles;
        for (const Column &col : columns) {
            const long long width = col.width + spare * col.size / sizes;  // truncates toward zero
            header->resizeSection(col.index, static_cast<int>(std::max(0LL, width)));
        }
    } else {
        // All weights are 0, so the grid's whole width (not its viewport) less six 'A' widths is
        // split evenly. A negative share becomes 0.
        const int share =
            (grid->width() - metrics.horizontalAdvance(QStringLiteral("AAAAAA"))) /
            static_cast<int>(columns.size());
        for (const Column &col : columns)
            header->resizeSection(col.index, std::max(0, share));
    }
}

void CenterPanel(QWidget *window, QWidget *panel) {
    if (!window || !panel)
        return;
    // Only x changes; y stays put.
    panel->move(window->width() / 2 - panel->width() / 2, panel->y());
    panel->repaint();
    window->repaint();
}

QImage ResizeGraphic(const QImage &graphic, int width, int height) {
    if (graphic.isNull() || width < 1 || height < 1)
        return QImage();
    // An opaque white canvas makes transparent parts of the picture white. Aspect ratio is not
    // kept.
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, width, height), graphic);
    return canvas;
}

// inherits also matches subclasses. Hidden top-level windows count.
bool IsFormOpen(const QMetaObject &formClass) {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->metaObject()->inherits(&formClass))
            return true;
    }
    return false;
}

void SetControlColor(QWidget *control, int color) {
    if (!control)
        return;
    const QColor colour = ColorFromTColor(color);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    // Scroll areas paint their contents with Base, so Base is set too.
    if (qobject_cast<QAbstractScrollArea *>(control))
        palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
    // Without autofill, the Window colour would not be painted.
    control->setAutoFillBackground(true);
}

namespace {

void ApplyThemeTo(QWidget *frame, const QList<QWidget *> &content, QWidget *title) {
    SetControlColor(frame, BorderColor);
    for (QWidget *panel : content)
        SetControlColor(panel, BackgroundColor);
    SetControlColor(title, TitleColor);
    RoundPanel(frame, 20, true, 1, Qt::black);
    // The window comes from the frame, else from the title. With both null, nothing is rounded and
    // nothing is recorded.
    QWidget *window = frame ? frame->window() : (title ? title->window() : nullptr);
    RoundForm(window, 20, true, 1, Qt::black);
    MakeTitleMover(title);
    if (!window)
        return;
    // An existing record is overwritten rather than duplicated, so repeated themes leave one
    // record.
    ThemedParts *parts = PartsOf(window);
    if (!parts)
        parts = new ThemedParts(window);
    parts->frame = frame;
    parts->content.clear();
    for (QWidget *panel : content)
        parts->content << QPointer<QWidget>(panel);
    parts->title = title;
}

// Themes its window once it is shown, unless the window's own FormShow did.
// The window is themed before it is first painted: the window's show event
// (where FormShow runs) comes first, its first painting after.
class ThemeOnShow : public QObject {
public:
    ThemeOnShow(QWidget *window, QWidget *frame, QWidget *title) : QObject(window), frame_(frame), title_(title) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // This runs on every show, but once a record exists PartsOf stops it, so it themes at most
        // once. Content is the frame's direct child widgets other than the title, not windows,
        // that fill their background without a palette of their own.
        if (event->type() == QEvent::ShowToParent && watched == parent()) {
            auto *window = static_cast<QWidget *>(watched);
            if (!PartsOf(window) && frame_) {
                QList<QWidget *> content;
                for (QObject *child : frame_->children()) {
                    auto *panel = qobject_cast<QWidget *>(child);
                    if (panel && panel != title_ && !panel->isWindow() && panel->autoFillBackground() &&
                        !panel->testAttribute(Qt::WA_SetPalette))
                        content << panel;
                }
                ApplyThemeTo(frame_, content, title_);
            }
        }
        // Never consumes the event.
        return QObject::eventFilter(watched, event);
    }

private:
    // Guarded, so a deleted frame skips theming.
    QPointer<QWidget> frame_, title_;
};

} // namespace

void ApplyTheme(QWidget *frame, std::initializer_list<QWidget *> content, QWidget *title) {
    ApplyThemeTo(frame, QList<QWidget *>(content), title);
}

// The filter object is parented to the window and dies with it. Each call adds another filter.
void ThemeWhenShown(QWidget *frame, QWidget *title) {
    QWidget *window = frame ? frame->window() : (title ? title->window() : nullptr);
    if (window)
        new ThemeOnShow(window, frame, title);
}

// Windows without a record are skipped. Deleted parts are null and ignored by SetControlColor.
// update only schedules a repaint.
void ReapplyTheme() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        ThemedParts *parts = PartsOf(window);
        if (!parts)
            continue;
        SetControlColor(parts->frame, BorderColor);
        for (const QPointer<QWidget> &panel : parts->content)
            SetControlColor(panel, BackgroundColor);
        SetControlColor(parts->title, TitleColor);
        window->update();
    }
}
