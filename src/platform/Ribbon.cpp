/*
 * A ribbon toolbar: a tab strip in the accent colour over a stack of pages, one per tab, each a
 * horizontally scrolling area holding RibbonGroups of RibbonButtons. AddTab appends to the tab
 * bar, pages_, scrolls_ and groups_ together, so one tab index reaches all four. A page wider than
 * the ribbon moves sideways through hidden scroll bars driven by arrow buttons and the wheel. An
 * application-wide event filter gives the keyboard its paths: Alt alone switches between the strip
 * and the previous focus, and Down, Up, Left and Right move among the strip and the current page's
 * buttons. The accent reaches the strip, tabs and button highlights through palettes and a style
 * sheet rebuilt when the strip's focus changes.
 */
#include "platform/Ribbon.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kStripHeight = 30;     // the tab strip
constexpr int kArrowWidth = 18;      // the arrows of a page wider than the ribbon
constexpr int kMinButtonWidth = 52;
constexpr int kMaxButtonWidth = 120;
constexpr int kCaptionPad = 12;      // room beside the widest caption line

const QColor kBody(0xF3, 0xF3, 0xF3);
const QColor kBottomLine(0xD4, 0xD4, 0xD4);
const QColor kText(0x26, 0x26, 0x26);
const QColor kDisabledText(0xA6, 0xA6, 0xA6);
const QColor kGroupCaption(0x6A, 0x6A, 0x6A);
const QColor kSeparator(0xD5, 0xD5, 0xD5);

// `colour` moved `towardsWhite` of the way to white (0 = itself, 1 = white).
QColor Tint(const QColor &colour, double towardsWhite) {
    // Each channel is rounded to the nearest integer. For example 0x2B (43) at 0.45 gives 43 + 212
    // × 0.45 = 138.4, which becomes 138.
    const auto mix = [&](int c) { return int(c + (255 - c) * towardsWhite + 0.5); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

} // namespace

// --- RibbonButton ------------------------------------------------------------

RibbonButton::RibbonButton(const QString &caption, const QIcon &icon, QWidget *parent) : QToolButton(parent) {
    setText(caption);
    setIcon(icon);
    setIconSize(QSize(kIconSize, kIconSize));
    // Buttons start out of the Tab order; AddButton and SetInTabOrder change that.
    setFocusPolicy(Qt::NoFocus);
    // WA_Hover makes the button repaint on entry and exit, so the underMouse highlight in
    // paintEvent appears and clears.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Tries each space as the break of a two-line caption and keeps the split whose wider line is
// narrowest, but only if it is narrower than the whole caption on one line. The result is
// therefore one or two lines. Splits leaving an empty side, as at a doubled space's edge, are
// skipped.
QStringList RibbonButton::CaptionLines() const {
    const QString caption = text().trimmed();
    const QFontMetrics fm(font());
    QStringList best{caption};
    int bestWidth = fm.horizontalAdvance(caption);
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char(' '))
            continue;
        const QString first = caption.left(i).trimmed();
        const QString second = caption.mid(i + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int width = qMax(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = QStringList{first, second};
        }
    }
    return best;
}

QSize RibbonButton::sizeHint() const {
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &line : CaptionLines())
        widest = qMax(widest, fm.horizontalAdvance(line));
    // The width is kept between 52 and 120 px: a widest line of 30 px gives 42, raised to 52, and
    // one of 200 px is held at 120, which paintEvent then elides.
    return QSize(qBound(kMinButtonWidth, widest + kCaptionPad, kMaxButtonWidth), kHeight);
}

void RibbonButton::changeEvent(QEvent *event) {
    QToolButton::changeEvent(event);
    // A new font changes the caption widths, so the layout must ask sizeHint again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void RibbonButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased one-pixel border lands on whole pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = palette().color(QPalette::Highlight);
    // Pressed or checked gets the strongest tint, hover or focus a lighter one; focus also gets a
    // border in the full accent.
    if (isEnabled() && (isDown() || isChecked())) {
        p.setPen(Tint(accent, 0.45));
        p.setBrush(Tint(accent, 0.68));
        p.drawRoundedRect(frame, 3, 3);
    } else if (isEnabled() && (underMouse() || hasFocus())) {
        p.setPen(hasFocus() ? accent : Tint(accent, 0.6));
        p.setBrush(Tint(accent, 0.84));
        p.drawRoundedRect(frame, 3, 3);
    }

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The pixmap may be smaller than asked, so it is centred by its own device-independent size
    // within the kIconSize box that starts 4 px from the top.
    const QPixmap pixmap = icon().pixmap(iconSize(), devicePixelRatioF(), mode);
    const QSize shown = pixmap.deviceIndependentSize().toSize();
    p.drawPixmap(QPoint((width() - shown.width()) / 2, 4 + (kIconSize - shown.height()) / 2), pixmap);

    p.setFont(font());
    p.setPen(isEnabled() ? kText : kDisabledText);
    const QFontMetrics fm(font());
    int y = 4 + kIconSize + 3;
    for (const QString &line : CaptionLines()) {
        // Each line is cut with an ellipsis to the button's width less 2 px on each side.
        const QString shownLine = fm.elidedText(line, Qt::ElideRight, width() - 4);
        p.drawText(QRect(2, y, width() - 4, fm.height()), Qt::AlignHCenter | Qt::AlignTop, shownLine);
        y += fm.height();
    }
}

// --- RibbonGroup -------------------------------------------------------------

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QWidget(parent), caption_(caption) {
    // The stretch between the button row and the caption keeps the caption at the bottom whatever
    // the buttons' height.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 3, 5, 1);
    column->setSpacing(0);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(1);
    column->addLayout(row_);
    column->addStretch(1);
    captionLabel_ = new QLabel(caption, this);
    captionLabel_->setObjectName(QStringLiteral("GroupCaption"));
    captionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QPalette pal = captionLabel_->palette();
    pal.setColor(QPalette::WindowText, kGroupCaption);
    captionLabel_->setPalette(pal);
    column->addWidget(captionLabel_);
}

RibbonButton *RibbonGroup::AddButton(const QString &caption, const QString &iconName) {
    auto *button = new RibbonButton(caption, QIcon::fromTheme(iconName), this);
    // A ribbon whose buttons are in the Tab order has them all there.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *ribbon = qobject_cast<Ribbon *>(p)) {
            button->setFocusPolicy(ribbon->InTabOrder() ? Qt::TabFocus : Qt::NoFocus);
            break;
        }
    row_->addWidget(button);
    // Adding order is the order Left and Right walk in PageButtons, and the list SetInTabOrder
    // updates.
    buttons_ << button;
    return button;
}

void RibbonGroup::paintEvent(QPaintEvent *) {
    // The thin line that closes the group on its right.
    QPainter p(this);
    p.setPen(kSeparator);
    // The separator stops 6 px short of the top and bottom.
    p.drawLine(width() - 1, 6, width() - 1, height() - 6);
}

// --- Ribbon ------------------------------------------------------------------

Ribbon::Ribbon(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ribbon"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 1);  // the bottom line shows under the page
    column->setSpacing(0);

    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("RibbonStrip"));
    strip_->setFixedHeight(kStripHeight);
    strip_->setAutoFillBackground(true);
    auto *stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(6, 3, 6, 0);
    stripRow->setSpacing(0);
    tabs_ = new QTabBar(strip_);
    tabs_->setObjectName(QStringLiteral("RibbonTabs"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    // The strip stays out of the Tab order until SetInTabOrder puts it in.
    tabs_->setFocusPolicy(Qt::NoFocus);
    // The arrows of a strip wider than the window are the mouse's: the
    // strip's own Left and Right go through its tabs, and Tab goes on from
    // the strip to the page's buttons.
    for (QToolButton *arrow : tabs_->findChildren<QToolButton *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    stripRow->addWidget(tabs_, 0, Qt::AlignBottom);
    stripRow->addStretch(1);
    column->addWidget(strip_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("RibbonPages"));
    column->addWidget(pages_, 1);

    left_ = new QToolButton(this);
    left_->setObjectName(QStringLiteral("RibbonScrollLeft"));
    left_->setArrowType(Qt::LeftArrow);
    right_ = new QToolButton(this);
    right_->setObjectName(QStringLiteral("RibbonScrollRight"));
    right_->setArrowType(Qt::RightArrow);
    for (QToolButton *arrow : {left_, right_}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        // Hidden until UpdateArrows finds something to scroll to on that side.
        arrow->hide();
    }
    // 160 px per click, repeated while the button is held.
    connect(left_, &QToolButton::clicked, this, [this] { ScrollBy(-160); });
    connect(right_, &QToolButton::clicked, this, [this] { ScrollBy(160); });

    // The keys that reach the ribbon from anywhere in its window (Alt alone,
    // where the ribbon is in the Tab order) and those of its buttons.
    qApp->installEventFilter(this);

    // The page index follows the tab index because AddTab adds both in the same order; the signal
    // also carries -1 when no tab is current.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0 && tab < pages_->count())
            pages_->setCurrentIndex(tab);
        UpdateArrows();
        emit currentChanged(tab);
    });
    ApplyColours();
}

int Ribbon::AddTab(const QString &caption) {
    auto *scroll = new QScrollArea(pages_);
    scroll->setObjectName(QStringLiteral("RibbonPageScroll"));
    scroll->setFocusPolicy(Qt::NoFocus);  // the arrows scroll it; the focus goes to the window's inputs
    scroll->setFrameShape(QFrame::NoFrame);
    // The bars stay hidden but keep their range and value, which the arrows, the wheel and
    // PageScrolls use.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget lets a narrow page fill the viewport, with the stretch below taking up
    // the extra width.
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("RibbonPage"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    // The closing stretch keeps groups packed to the left; AddGroup inserts before it.
    row->addStretch(1);
    scroll->setWidget(page);
    // Watching the viewport lets eventFilter turn the wheel into sideways scrolling.
    scroll->viewport()->installEventFilter(this);
    // A range or value change on any tab updates the arrows, though UpdateArrows only looks at the
    // current tab.
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &Ribbon::UpdateArrows);
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Ribbon::UpdateArrows);

    scrolls_ << scroll;
    groups_ << QList<RibbonGroup *>();
    pages_->addWidget(scroll);
    // The returned index is also the index into scrolls_ and groups_, as long as tabs are added
    // only here.
    return tabs_->addTab(caption);
}

RibbonGroup *Ribbon::AddGroup(int tab, const QString &caption) {
    QWidget *page = TabPage(tab);
    if (!page)
        return nullptr;
    auto *group = new RibbonGroup(caption, page);
    // The page's layout is the QHBoxLayout that AddTab gave it.
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    // The stretch is always last, so on an empty page (count 1) the first group goes in at 0.
    row->insertWidget(row->count() - 1, group);  // before the closing stretch
    groups_[tab] << group;
    return group;
}

int Ribbon::Count() const { return tabs_->count(); }

QString Ribbon::TabCaption(int tab) const { return tabs_->tabText(tab); }

// An index out of range gives nullptr, which every caller checks.
QScrollArea *Ribbon::ScrollOf(int tab) const { return tab >= 0 && tab < scrolls_.size() ? scrolls_[tab] : nullptr; }

QWidget *Ribbon::TabPage(int tab) const {
    QScrollArea *scroll = ScrollOf(tab);
    return scroll ? scroll->widget() : nullptr;
}

QList<RibbonGroup *> Ribbon::Groups(int tab) const { return tab >= 0 && tab < groups_.size() ? groups_[tab] : QList<RibbonGroup *>(); }

int Ribbon::CurrentIndex() const { return tabs_->currentIndex(); }

void Ribbon::SetCurrentIndex(int tab) { tabs_->setCurrentIndex(tab); }

bool Ribbon::IsTabVisible(int tab) const { return tab >= 0 && tab < Count() && tabs_->isTabVisible(tab); }

void Ribbon::SetTabVisible(int tab, bool visible) { tabs_->setTabVisible(tab, visible); }

void Ribbon::SetAccent(Accent accent) {
    accent_ = accent;
    ApplyColours();
}

bool Ribbon::SetAccentByName(const QString &name) {
    // Only the digits "0" to "4" are accepted: "2" gives Orange. Any other text, including "blue",
    // returns false and leaves the accent as it was.
    static const Accent byDigit[] = {Accent::Blue, Accent::Green, Accent::Orange, Accent::Purple, Accent::Yellow};
    for (int i = 0; i < 5; ++i) {
        if (name == QString::number(i)) {
            SetAccent(byDigit[i]);
            return true;
        }
    }
    return false;
}

QString Ribbon::AccentName(Accent accent) {
    switch (accent) {
    case Accent::Green:
        return QStringLiteral("green");
    case Accent::Orange:
        return QStringLiteral("orange");
    case Accent::Purple:
        return QStringLiteral("purple");
    case Accent::Yellow:
        return QStringLiteral("yellow");
    case Accent::Blue:
        break;
    }
    // Blue, and any value not listed above, get "blue".
    return QStringLiteral("blue");
}

QColor Ribbon::AccentColor(Accent accent) {
    // Dark enough for the white captions of the tab strip.
    switch (accent) {
    case Accent::Green:
        return QColor(0x21, 0x73, 0x46);
    case Accent::Orange:
        return QColor(0xB7, 0x47, 0x2A);
    case Accent::Purple:
        return QColor(0x80, 0x39, 0x7B);
    case Accent::Yellow:
        return QColor(0xA6, 0x7C, 0x00);
    case Accent::Blue:
        break;
    }
    return QColor(0x2B, 0x57, 0x9A);
}

// The Highlight colour set here is the accent that RibbonButton::paintEvent tints for its pressed
// and hover frames.
void Ribbon::ApplyColours() {
    const QColor accent = AccentColor(accent_);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBody);
    pal.setColor(QPalette::Base, kBody);
    pal.setColor(QPalette::WindowText, kText);
    pal.setColor(QPalette::ButtonText, kText);
    pal.setColor(QPalette::Highlight, accent);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    setPalette(pal);

    QPalette stripPal = strip_->palette();
    stripPal.setColor(QPalette::Window, accent);
    strip_->setPalette(stripPal);

    // The chosen tab of a strip that has the focus is underlined.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { color: white; background: transparent; border: none;"
                                        " padding: 4px 14px 5px 14px; margin: 0px 1px 0px 0px; }"
                                        "QTabBar::tab:selected { color: %1; background: %2; text-decoration: %4; }"
                                        "QTabBar::tab:hover:!selected { background: %3; }")
                             .arg(accent.name(), kBody.name(), accent.lighter(118).name(),
                                  tabs_->hasFocus() ? QStringLiteral("underline") : QStringLiteral("none")));
    update();
}

void Ribbon::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(kBottomLine);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void Ribbon::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int top = kStripHeight;
    // The arrows cover the page area between the 30 px strip and the 1 px bottom line.
    const int height = this->height() - top - 1;
    left_->setGeometry(0, top, kArrowWidth, height);
    right_->setGeometry(width() - kArrowWidth, top, kArrowWidth, height);
    UpdateArrows();
}

bool Ribbon::PageScrolls() const {
    QScrollArea *scroll = ScrollOf(CurrentIndex());
    // A maximum above 0 means the current page is wider than its viewport.
    return scroll && scroll->horizontalScrollBar()->maximum() > 0;
}

void Ribbon::UpdateArrows() {
    QScrollArea *scroll = ScrollOf(CurrentIndex());
    const QScrollBar *bar = scroll ? scroll->horizontalScrollBar() : nullptr;
    // The left arrow shows only when the page is scrolled away from its start, and the right only
    // while more lies to the right. Both are raised so they stay above the scroll area.
    left_->setVisible(bar && bar->value() > bar->minimum());
    right_->setVisible(bar && bar->value() < bar->maximum());
    left_->raise();
    right_->raise();
}

void Ribbon::ScrollBy(int pixels) {
    if (QScrollArea *scroll = ScrollOf(CurrentIndex()))
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() + pixels);
}

// Changes the strip and every button already added; buttons added later get the policy in
// AddButton.
void Ribbon::SetInTabOrder(bool on) {
    inTabOrder_ = on;
    const Qt::FocusPolicy policy = on ? Qt::TabFocus : Qt::NoFocus;
    tabs_->setFocusPolicy(policy);
    for (const QList<RibbonGroup *> &groups : groups_)
        for (RibbonGroup *group : groups)
            for (RibbonButton *button : group->Buttons())
                button->setFocusPolicy(policy);
}

void Ribbon::FocusTabs() {
    // A hidden strip is left alone.
    if (tabs_->isVisible())
        tabs_->setFocus(Qt::ShortcutFocusReason);
}

bool Ribbon::Owns(const QWidget *w) const {
    // Null gives false; any RibbonButton inside the ribbon counts, on any page.
    return w && (w == tabs_ || (qobject_cast<const RibbonButton *>(w) && isAncestorOf(w)));
}

// Current page only, in group then button order; hidden and disabled buttons are skipped, so Left
// and Right pass over them.
QList<RibbonButton *> Ribbon::PageButtons() const {
    QList<RibbonButton *> buttons;
    for (RibbonGroup *group : Groups(CurrentIndex()))
        for (RibbonButton *button : group->Buttons())
            if (button->isVisibleTo(this) && button->isEnabled())
                buttons << button;
    return buttons;
}

// Returns true only for an event it consumed; every other event goes on to its target.
bool Ribbon::KeyboardEvent(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        break;
    default:
        return false;
    }
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        // A focus change on the strip rebuilds the style sheet so the selected tab's underline
        // follows the focus.
        if (w == tabs_) {
            ApplyColours();
        } else if (type == QEvent::FocusIn && Owns(w)) {
            // A button reached by the keyboard is scrolled into view.
            if (QScrollArea *scroll = ScrollOf(CurrentIndex()); scroll && scroll->widget()->isAncestorOf(w))
                scroll->ensureWidgetVisible(w, 0, 0);
        }
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        // A click between Alt's press and release means Alt was not pressed alone.
        altAlone_ = false;
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // A key that may be a shortcut (Alt+R) comes here first, and does not
        // come as a key press when it is one.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt)
            altAlone_ = false;
        return false;
    }
    QWidget *window = this->window();
    // Only keys in the ribbon's own window, while it is active, are handled.
    if (w->window() != window || !window->isActiveWindow())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // For example Ctrl+Alt leaves Ctrl in others, so that Alt press does not count as Alt alone.
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);

    // Alt pressed and released with no other key between: the strip, or
    // back where the focus was, in a window that holds only the ribbon. In a
    // window with fields it is nothing: the focus stays in the field, which
    // is not left (its exit check would run).
    if (key->key() == Qt::Key_Alt) {
        if (!inTabOrder_)
            return false;
        // Auto-repeat presses are ignored, so holding Alt down keeps the state from the first
        // press.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            altAlone_ = others == Qt::NoModifier;
        else if (type == QEvent::KeyRelease && altAlone_ && !key->isAutoRepeat()) {
            altAlone_ = false;
            QWidget *focus = QApplication::focusWidget();
            // From the ribbon, focus goes back to the widget remembered on the previous Alt, if it
            // is still visible, enabled and in this window. From elsewhere, the current focus is
            // remembered and the strip takes it.
            if (Owns(focus)) {
                if (before_ && before_->isVisible() && before_->isEnabled() && before_->window() == window)
                    before_->setFocus(Qt::ShortcutFocusReason);
            } else if (isVisible()) {
                before_ = focus;
                FocusTabs();
            }
            // The release that switched focus is consumed.
            return true;
        }
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    altAlone_ = false;
    // Only unmodified keys on a ribbon widget that holds the focus go further.
    if (others != Qt::NoModifier || (key->modifiers() & Qt::AltModifier) || !Owns(w) || !w->hasFocus())
        return false;

    const QList<RibbonButton *> buttons = PageButtons();
    if (w == tabs_) {
        // Left and Right are the strip's own.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!buttons.isEmpty())
                buttons.first()->setFocus(Qt::TabFocusReason);
            // Consumed even when the page has no usable button.
            return true;
        }
        return false;
    }
    // A button that is not in PageButtons gives -1: Left then aims at -2 and does nothing, while
    // Right aims at 0, the first button.
    const int at = buttons.indexOf(static_cast<RibbonButton *>(w));
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = at + (key->key() == Qt::Key_Left ? -1 : 1);
        if (next >= 0 && next < buttons.size())
            buttons[next]->setFocus(key->key() == Qt::Key_Left ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // Consumed at either end as well, so an arrow key never moves the focus out of the ribbon.
        return true;
    }
    case Qt::Key_Up:
        FocusTabs();
        return true;
    default:
        return false;  // Enter and Space press the button (the window kit's rule, the button's own)
    }
}

bool Ribbon::eventFilter(QObject *watched, QEvent *event) {
    if (KeyboardEvent(watched, event))
        return true;
    // The wheel moves a page that is wider than the ribbon sideways.
    if (event->type() == QEvent::Wheel) {
        for (QScrollArea *scroll : scrolls_) {
            if (scroll->viewport() != watched)
                continue;
            const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
            // Half the wheel's angle becomes pixels: one notch down (y = -120) scrolls 60 px to
            // the right. A sideways wheel, with y at 0, uses x.
            ScrollBy(-(delta.y() != 0 ? delta.y() : delta.x()) / 2);
            return true;
        }
    }
    // Other events fall through to the base class's filter.
    return QWidget::eventFilter(watched, event);
}
