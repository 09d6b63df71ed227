/*
 * Paints laid-out report pages and measures text for the layout. The measuring functions use a
 * thread-local 720-dpi image, so sizes in millimetres do not depend on the screen. PaintPage maps
 * each placed item's millimetre rectangle onto any target rectangle and sizes fonts from the
 * target's scale and the device's dpi. RenderPage paints one page into an image. RangeOf turns a
 * QPrinter's dialog choices into a PrintRange, which PrintLayout expands into a page order,
 * painting each page onto a zero-margin device and checking progress and cancellation between
 * pages.
 */
#include "reportkit/engine/Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <cmath>

namespace report {

namespace {

// Align::Left, and any value outside the three cases, fall through to AlignLeft.
Qt::Alignment Flags(Align a) {
    switch (a) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

bool IsNumber(const Placed &p) {
    // Money is a user type with no fixed id, so it is compared by meta type before the switch.
    if (p.value.metaType() == QMetaType::fromType<Money>())
        return true;
    switch (p.value.metaType().id()) {
    case QMetaType::Double:
    // Only these built-in types count as numbers; other integer types are treated as text and
    // clipped under Fit::Auto.
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

// A device of 720 dots per inch (ten dots a point) to measure texts on.
const QImage &MeasureDevice() {
    static thread_local QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 720 / 0.0254 is about 28346 dots per metre. Measurements in dots are divided by 720 /
        // 25.4 (about 28.35) to give millimetres.
        i.setDotsPerMeterX(qRound(720 / 0.0254));
        i.setDotsPerMeterY(qRound(720 / 0.0254));
        return i;
    }();
    return device;
}

QFont QtFont(const Font &font) {
    QFont f(font.family.name());
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

} // namespace

double WrappedHeightMm(const QString &text, const Font &font, double widthMm) {
    if (text.isEmpty())
        return 0;
    const QFontMetricsF fm(QtFont(font), &MeasureDevice());
    const double dotsPerMm = 720 / 25.4;
    // A height of 1e7 dots leaves the wrap unbounded, and the width is at least one dot so that a
    // zero-width box still measures.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, widthMm * dotsPerMm), 1e7),
                                     int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
    return r.height() / dotsPerMm;
}

double TextWidthMm(const QString &text, const Font &font) {
    const QFontMetricsF fm(QtFont(font), &MeasureDevice());
    return fm.horizontalAdvance(text) / (720 / 25.4);
}

void PaintPage(QPainter &painter, const Layout &layout, int pageIndex, const QRectF &target) {
    PaintPage(painter, layout, pageIndex, target, layout.pageCount());
}

void PaintPage(QPainter &painter, const Layout &layout, int pageIndex, const QRectF &target, int pageCount) {
    // An empty paper size would make the scale factors below divide by zero.
    if (pageIndex < 0 || pageIndex >= layout.pages.size() || layout.paperMm.isEmpty())
        return;
    const Page &page = layout.pages[pageIndex];
    // sx and sy are target units per millimetre, taken separately, so a page can be stretched
    // unevenly.
    const double sx = target.width() / layout.paperMm.width();
    const double sy = target.height() / layout.paperMm.height();
    const auto map = [&](const QRectF &mm) {
        return QRectF(target.left() + mm.left() * sx, target.top() + mm.top() * sy, mm.width() * sx,
                      mm.height() * sy);
    };
    // A point is 25.4/72 mm; the font is sized for the device's own resolution
    // so a 1200-dpi printer and a zoomed screen show the same page.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PlacedBand &band : page.bands) {
        for (const Placed &p : band.items) {
            switch (p.kind) {
            case Item::Kind::Text: {
                const QString text = ShownText(p, page, pageIndex, pageCount);
                if (text.isEmpty())
                    break;
                // Worked through: 10 pt on an A4 page (297 mm) drawn 1123 px high gives sy ≈ 3.78
                // and px ≈ 13.3, which on a 96-dpi device is 13.3 * 72 / 96 ≈ 10 pt again. Text
                // under half a pixel, as in a small thumbnail, is skipped.
                const double px = p.font.pointSize * 25.4 / 72.0 * sy;
                if (px < 0.5)
                    break;
                QFont f = QtFont(p.font);
                f.setPointSizeF(px * 72.0 / dpi);
                painter.setFont(f);
                painter.setPen(Qt::black);
                const QRectF r = map(p.rect);
                const int align = int(Flags(p.align) | Qt::AlignTop);
                if (p.fit == Fit::Wrap) {
                    painter.drawText(r, align | Qt::TextWordWrap, text);
                    break;
                }
                const double width = painter.fontMetrics().horizontalAdvance(text);
                // Half a pixel of slack absorbs rounding in the measured width.
                if (width <= r.width() + 0.5) {
                    painter.drawText(r, align | Qt::TextSingleLine | Qt::TextDontClip, text);
                    break;
                }
                // Wider than its box: never over the next one.
                const Fit fit = p.fit == Fit::Auto ? (IsNumber(p) ? Fit::Shrink : Fit::Clip) : p.fit;
                if (fit == Fit::Shrink) {
                    // Scales by the box-to-text ratio with 2% to spare: 120 px of text in a 100 px
                    // box turns 10 pt into 10 * 100 / 120 * 0.98 ≈ 8.2 pt.
                    f.setPointSizeF(f.pointSizeF() * r.width() / width * 0.98);
                    painter.setFont(f);
                    painter.drawText(r, align | Qt::TextSingleLine | Qt::TextDontClip, text);
                } else if (fit == Fit::Elide) {
                    painter.drawText(r, align | Qt::TextSingleLine | Qt::TextDontClip,
                                     painter.fontMetrics().elidedText(text, Qt::ElideRight, int(r.width())));
                } else {
                    painter.save();
                    // The clip spans one box height above and below, so only the horizontal
                    // overflow is cut and tall glyphs keep their tops. save and restore keep the
                    // clip from reaching later items.
                    painter.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), r.height() * 3),
                                        Qt::IntersectClip);
                    painter.drawText(r, align | Qt::TextSingleLine | Qt::TextDontClip, text);
                    painter.restore();
                }
                break;
            }
            case Item::Kind::Line: {
                QPen pen(Qt::black);
                // At least one device pixel wide, so thin rules survive scaling down.
                pen.setWidthF(std::max(1.0, p.lineWidthMm * sx));
                painter.setPen(pen);
                const QRectF r = map(p.rect);
                // The line runs corner to corner of the mapped rect, so a rect of zero height
                // gives a horizontal rule.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case Item::Kind::Picture: {
                const QImage picture = p.picture();
                if (picture.isNull())
                    break;
                const QRectF r = map(p.rect);
                // Scaled to fit the box without distortion and anchored at the box's top left
                // corner.
                QSizeF s = QSizeF(picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                // Pictures such as barcodes keep their sharp edges.
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.drawImage(QRectF(r.topLeft(), s), picture);
                painter.restore();
                break;
            }
            }
        }
    }
    painter.restore();
}

QImage RenderPage(const Layout &layout, int pageIndex, double dotsPerMm) {
    // Example: A4 at 12 dots/mm is 2520 by 3564 pixels.
    const QSize size(qRound(layout.paperMm.width() * dotsPerMm), qRound(layout.paperMm.height() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    // Filled white first because a newly allocated RGB32 image holds undefined pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, layout, pageIndex, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

PrintRange RangeOf(const QPrinter &printer, int currentPage) {
    PrintRange r;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        r.from = std::max(1, printer.fromPage());
        // A toPage of 0 is kept, and PrintLayout reads it as up to the last page.
        r.to = std::max(0, printer.toPage());
        break;
    case QPrinter::CurrentPage:
        // currentPage is 0-based, while the range is 1-based.
        r.from = r.to = currentPage + 1;
        break;
    default:
        break;
    }
    // A printer that makes its copies itself (a print queue) gets the pages once.
    r.copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    r.collate = printer.collateCopies();
    return r;
}

bool PrintLayout(const Layout &layout, QPagedPaintDevice &device, QString *error, const PrintRange &range,
                 const std::function<void(int, int)> &progress, const std::atomic_bool *cancel) {
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);   // millimetres from the paper's edge, not the printable area
    device.setPageSize(QPageSize(layout.paperMm, QPageSize::Millimeter));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const int count = layout.pageCount();
    const int from = std::clamp(range.from, 1, std::max(1, count));
    // from is clamped into the report, and a to of 0 or less means the last page: a 3-page report
    // asked for pages 2 to 9 prints pages 2 to 3.
    const int to = range.to <= 0 ? count : std::min(range.to, count);
    QVector<int> order;
    const int copies = std::max(1, range.copies);
    // Collated copies repeat the whole run (1 2 3 1 2 3 for three pages and two copies);
    // uncollated copies repeat each page (1 1 2 2 3 3).
    if (range.collate) {
        for (int c = 0; c < copies; ++c)
            for (int i = from; i <= to; ++i)
                order << i - 1;
    } else {
        for (int i = from; i <= to; ++i)
            for (int c = 0; c < copies; ++c)
                order << i - 1;
    }
    // The order is empty when the report has no pages (from 1, to 0) or when to falls before from.
    if (order.isEmpty()) {
        if (error)
            *error = QStringLiteral("Nenhuma página no intervalo pedido: o relatório tem %1 página(s).").arg(count);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão: confira a impressora ou o arquivo de destino.");
        return false;
    }
    for (int n = 0; n < order.size(); ++n) {
        // Cancelling stops before the next page but still ends the job, so the call returns true
        // if end() succeeds.
        if (cancel && cancel->load())
            break;
        // Each page after the first needs its own newPage; on failure the painter is ended before
        // returning.
        if (n > 0 && !device.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("A impressão foi interrompida: confira a impressora ou o espaço em disco.");
            return false;
        }
        // The whole paper in device pixels, whatever the resolution.
        const QRectF full = device.pageLayout().fullRectPixels(device.logicalDpiX());
        PaintPage(painter, layout, order[n], QRectF(QPointF(0, 0), full.size()), count);
        // Progress counts printed sheets against the whole order, copies included.
        if (progress)
            progress(n + 1, int(order.size()));
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("A impressão não pôde ser concluída: confira a impressora ou o espaço em disco.");
        return false;
    }
    return true;
}

} // namespace report
