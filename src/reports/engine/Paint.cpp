/*
 * Draws report pages whose items are placed in millimetres on the paper onto any Qt paint device.
 * PaintPage scales one page from millimetres to a target rectangle and draws its text, lines and
 * pictures. RenderPage uses it to paint a white raster image at a given number of dots per
 * millimetre. PrintLayout uses it to print every page of a layout on a paged device set to the
 * layout's paper with no margins.
 */
#include "reports/engine/Report.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace report {

namespace {

// Left, and any value not matched, falls through to left alignment.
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

} // namespace

void PaintPage(QPainter &painter, const Layout &layout, int pageIndex, const QRectF &target) {
    if (pageIndex < 0 || pageIndex >= layout.pages.size() || layout.paperMm.isEmpty())
        return;
    // These are target units per millimetre, taken separately for each axis, so a target that is
    // not in the paper's proportions stretches the page.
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
    for (const PlacedBand &band : layout.pages[pageIndex].bands) {
        for (const Placed &p : band.items) {
            switch (p.kind) {
            case Item::Kind::Text: {
                if (p.text.isEmpty())
                    break;
                QFont f(p.font.family);
                // This is the font height in target units. A 10-point font on A4 painted 2970
                // units tall has sy = 10, which gives px ≈ 35.28. Text under half a unit is
                // skipped.
                const double px = p.font.pointSize * 25.4 / 72.0 * sy;
                if (px < 0.5)
                    break;
                // The height goes back to points at the device's resolution: at 254 dpi (10 dots
                // per mm), 35.28 × 72 / 254 ≈ 10.
                f.setPointSizeF(px * 72.0 / dpi);
                f.setBold(p.font.bold);
                f.setItalic(p.font.italic);
                f.setUnderline(p.font.underline);
                painter.setFont(f);
                painter.setPen(Qt::black);
                painter.drawText(map(p.rect), int(Flags(p.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
                                 p.text);
                break;
            }
            case Item::Kind::Line: {
                QPen pen(Qt::black);
                pen.setWidthF(std::max(1.0, p.lineWidthMm * sx));
                painter.setPen(pen);
                const QRectF r = map(p.rect);
                // Line keeps its end points as the rectangle's corners, so drawing from top-left
                // to bottom-right redraws the original segment.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case Item::Kind::Picture: {
                if (p.picture.isNull())
                    break;
                const QRectF r = map(p.rect);
                // The picture is fitted with its proportions kept and is anchored at the
                // rectangle's top-left corner, not centred.
                QSizeF s = QSizeF(p.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), s), p.picture);
                break;
            }
            }
        }
    }
    painter.restore();
}

QImage RenderPage(const Layout &layout, int pageIndex, double dotsPerMm) {
    const QSize size(qRound(layout.paperMm.width() * dotsPerMm), qRound(layout.paperMm.height() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    // PaintPage's font conversion reads the device's dpi, so the image must carry its real
    // resolution.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, layout, pageIndex, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// error may be null. On any failure it receives a message and the function returns false.
bool PrintLayout(const Layout &layout, QPagedPaintDevice &device, QString *error) {
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);   // millimetres from the paper's edge, not the printable area
    device.setPageSize(QPageSize(layout.paperMm, QPageSize::Millimeter));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão: confira a impressora ou o arquivo de destino.");
        return false;
    }
    for (int i = 0; i < layout.pageCount(); ++i) {
        // Each page after the first needs a new device page. If that fails, the painter is ended
        // before returning.
        if (i > 0 && !device.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("A impressão foi interrompida: confira a impressora ou o espaço em disco.");
            return false;
        }
        // The whole paper in device pixels, whatever the resolution.
        const QRectF full = device.pageLayout().fullRectPixels(device.logicalDpiX());
        PaintPage(painter, layout, i, QRectF(QPointF(0, 0), full.size()));
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("A impressão não pôde ser concluída: confira a impressora ou o espaço em disco.");
        return false;
    }
    return true;
}

} // namespace report
