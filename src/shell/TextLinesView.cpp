/*
 * A read-only scroll area that shows a list of text lines, one per row, and lets the user select
 * whole lines by dragging or with Select All, then copy them joined by "\n". setLines and
 * setPlainText replace the content, drop the selection, scroll back to the top and recompute the
 * scroll bar ranges; resizes and font changes recompute those ranges too. The selection is two
 * line indices: anchor_ at -1 means nothing is selected, while current_ keeps the pressed line so
 * that a drag can start from it.
 */
#include "shell/TextLinesView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kMargin = 4;  // left of the text, as a text editor leaves
// A lone "\r" or "\n" and U+2029 each end a line; setPlainText treats "\r\n" as a single break.
bool EndsLine(char16_t c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }
} // namespace

TextLinesView::TextLinesView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // An empty list becomes one empty line, so lineCount() is never below 1 and lineAt's clamp
    // always has a valid upper bound.
    setLines({});
}

void TextLinesView::setLines(const QStringList &lines) {
    lines_ = lines.isEmpty() ? QStringList{QString()} : lines;
    // Read through at(): the list stays shared with its composer.
    longest_ = 0;
    // The longest line is chosen by character count, not drawn width; on a tie the first such line
    // is kept.
    for (qsizetype i = 1; i < lines_.size(); ++i)
        if (lines_.at(i).size() > lines_.at(longest_).size())
            longest_ = int(i);
    // Old selection indices could point past the new lines, so they are dropped.
    anchor_ = current_ = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateBars();
    viewport()->update();
}

void TextLinesView::setPlainText(const QString &text) {
    QStringList lines;
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (!EndsLine(data[i].unicode()))
            continue;
        lines.append(text.mid(start, i - start));
        // For "a\r\nb\n" this yields "a", "b", "" (a trailing break leaves a final empty line).
        if (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    setLines(lines);
}

QString TextLinesView::line(int index) const {
    if (index < 0 || index >= lineCount())
        return QString();
    return lines_.at(index);
}

// Every break comes back as "\n", whatever the original text used.
QString TextLinesView::toPlainText() const { return lines_.join(u'\n'); }

int TextLinesView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int TextLinesView::visibleLines() const { return std::max(1, viewport()->height() / lineHeight()); }

int TextLinesView::firstVisibleLine() const { return verticalScrollBar()->value(); }

void TextLinesView::updateBars() {
    QScrollBar *v = verticalScrollBar();
    // Vertical scrolling counts lines, not pixels, so the value is the first shown line: 100 lines
    // with 20 visible give the range 0..80 and a page step of 20.
    v->setRange(0, std::max(0, lineCount() - visibleLines()));
    v->setPageStep(visibleLines());
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    const int width = kMargin * 2 + fontMetrics().horizontalAdvance(line(longest_));
    // Horizontal scrolling is in pixels: the longest line's width plus both margins, less the
    // viewport width.
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void TextLinesView::paintEvent(QPaintEvent *) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    p.setFont(font());
    const int h = lineHeight();
    const int x = kMargin - horizontalScrollBar()->value();
    const int width = viewport()->width() - x;
    // Drawing stops at the viewport's bottom edge, so the last row may show only in part.
    for (int i = firstVisibleLine(), y = 0; i < lineCount() && y < viewport()->height(); ++i, y += h) {
        const QRect box(x, y, width, h);
        if (selected(i)) {
            p.fillRect(QRect(0, y, viewport()->width(), h), palette().highlight());
            p.setPen(palette().color(QPalette::HighlightedText));
        } else {
            p.setPen(palette().color(QPalette::Text));
        }
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine, line(i));
    }
}

void TextLinesView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
}

void TextLinesView::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateBars();
        viewport()->update();
    }
}

int TextLinesView::lineAt(int y) const {
    return std::clamp(firstVisibleLine() + y / lineHeight(), 0, std::max(0, lineCount() - 1));
}

bool TextLinesView::selected(int line) const {
    // The range is inclusive whichever way the drag went.
    return anchor_ >= 0 && line >= std::min(anchor_, current_) && line <= std::max(anchor_, current_);
}

QString TextLinesView::selectedText() const {
    if (anchor_ < 0)
        return QString();
    QStringList out;
    for (int i = std::min(anchor_, current_); i <= std::max(anchor_, current_); ++i)
        out.append(line(i));
    return out.join(u'\n');
}

void TextLinesView::selectAll() {
    anchor_ = 0;
    current_ = lineCount() - 1;
    viewport()->update();
}

void TextLinesView::copy() const {
    if (anchor_ >= 0)
        QApplication::clipboard()->setText(selectedText());
}

void TextLinesView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        // These keys only scroll and leave the selection as it is; any other key goes to the
        // scroll area's own handling.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TextLinesView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A click leaves nothing selected; dragging from it selects lines.
    anchor_ = -1;
    // The pressed line is remembered but not selected until the mouse moves.
    current_ = lineAt(event->position().toPoint().y());
    viewport()->update();
}

void TextLinesView::mouseMoveEvent(QMouseEvent *event) {
    // current_ is -1 only when no press has come since the last setLines, so such a move selects
    // nothing.
    if (!(event->buttons() & Qt::LeftButton) || current_ < 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // The first move with the button held makes the pressed line the anchor, so even a drag within
    // that line selects it.
    if (anchor_ < 0)
        anchor_ = current_;
    current_ = lineAt(event->position().toPoint().y());
    viewport()->update();
}
