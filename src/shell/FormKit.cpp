#include "shell/FormKit.h"
#include "shell/EntrySelection.h"
#include "shell/KeyRules.h"
#include "shell/KeyboardHandBack.h"
#include "shell/WindowPlacement.h"
#include "shell/FieldRows.h"

#include "shell/LayoutHelpers.h"
#include "platform/AnsiText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextDocument>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QValidator>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <cmath>

namespace {

QStringList Families(Face face) {
    switch (face) {
    case Face::SegoeUI:
        return {QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    case Face::Tahoma:
        return {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    case Face::Mono:
        return {QStringLiteral("DejaVu Sans Mono")};
    case Face::Arial:
        break;
    }
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override {
        // A letter whose capital is longer ("ß" -> "SS") moves the cursor
        // on by the difference, as UpperCaseTyping does.
        pos = int(ansi::Upper(input.left(pos)).size());
        input = ansi::Upper(input);
        pos = qMin(pos, int(input.size()));
        return Acceptable;
    }
};

// Runs its action on Return or Enter in the control it watches (its parent).
class EnterFilter : public QObject {
public:
    EnterFilter(QWidget *control, std::function<void()> action)
        : QObject(control), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // A copy: the action may close the window and take this filter with it.
        const std::function<void()> action = action_;
        action();
        return true;
    }

private:
    std::function<void()> action_;
};

// The exit of a field (OnFieldExit): run each time the field is left for
// another control of its window, typed in or not (a value the window put
// there is checked as well, and a value refused once is refused again as
// it is left again); never when its window is not whole.
//
// Qt's own signal for this (QLineEdit::editingFinished) comes as a message
// or another window takes the keyboard, as a list pops up, as the window
// closes, on Return whether or not the focus moves on; and, once sent, not
// again before the next edit. So the leaving is watched here, as the field
// loses the focus (LeftForAnotherControl). Return runs the exit when it
// moves the focus on (the windows' Enter does), as that leaving: once.
class FieldExit : public QObject {
public:
    FieldExit(QWidget *field, QObject *window, bool (*whole)(QObject *), std::function<void(Qt::FocusReason)> exit,
              bool onceMoved)
        : QObject(field), field_(field), window_(window), whole_(whole), exit_(std::move(exit)), onceMoved_(onceMoved) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::FocusOut || !AcceptableInput())
            return false;
        const Qt::FocusReason how = static_cast<QFocusEvent *>(event)->reason();
        if (!LeftForAnotherControl(field_, how))
            return false;
        if (onceMoved_) {
            // The exit runs once the focus move is over; till then it is
            // still to run in the window (ExitCheckRunning): no other
            // control of it is left, a button's Alt shortcut that left the
            // field is pressed only after it, and the click that left it is
            // held till it has run (ClickHeldForExit), however soon its
            // release comes. Not on a window closed meanwhile.
            auto pending = std::make_shared<ExitCheckRunning>(field_);
            auto click = std::make_shared<ClickHeldForExit>(field_, how);
            QMetaObject::invokeMethod(
                this,
                [this, how, pending, click]() mutable {
                    if (field_->window()->isVisible()) {
                        Run(how);
                        click->ExitRan();
                    }
                    click.reset();
                    pending.reset();
                },
                Qt::QueuedConnection);
            return false;
        }
        // The exit may take the field, and this watcher with it, away: a
        // window deleted while the exit's message is up. Nothing of either
        // is read after it then, and the focus-out, whose field is gone,
        // goes no further.
        const QPointer<QWidget> field(field_);
        const QPointer<FieldExit> self(this);
        Run(how);
        if (!self || !field)
            return true;
        // The exit put the focus back in the field (what it held is not
        // valid): the field was not left, and takes no focus-out after it,
        // nor does the click that left it go on.
        return KeptByItsExit(field, how);
    }

private:
    // What a line edit (an editable list's text) holds passes its mask and
    // validator; a control without text always does.
    bool AcceptableInput() const {
        const QLineEdit *text = qobject_cast<const QLineEdit *>(field_);
        if (const auto *list = qobject_cast<const QComboBox *>(field_))
            text = list->lineEdit();
        return !text || text->hasAcceptableInput();
    }

    void Run(Qt::FocusReason how) {
        if (!window_ || !whole_(window_))
            return;
        // A copy: the exit may close the window and take the field with it.
        const std::function<void(Qt::FocusReason)> exit = exit_;
        const ExitCheckRunning running(field_);
        exit(how);
    }

    QWidget *field_;
    QPointer<QObject> window_;
    bool (*whole_)(QObject *);
    std::function<void(Qt::FocusReason)> exit_;
    bool onceMoved_;
};

// Where the Tahoma of fonts-wine lives: Wine keeps its fonts out of the
// system's font path, so the program adds them to its own font list.
const char *const kWineFontFolder = "/usr/share/wine/fonts";

void AddWineTahoma() {
    const QDir folder{QString::fromLatin1(kWineFontFolder)};
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = folder.filePath(QLatin1String(file));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

// The caption of a button as drawn: "&&" shows "&", a single "&" marks the
// shortcut letter and is not drawn.
QString DrawnButtonText(const QString &text) {
    QString drawn;
    drawn.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        drawn += text.at(i);
    }
    return drawn;
}

int WidestLine(const QFontMetrics &metrics, const QStringList &lines) {
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Lines of `count` lines stacked: the capitals of the last one must fit.
int LinesHeight(const QFontMetrics &metrics, int count) {
    return (count - 1) * metrics.lineSpacing() + metrics.ascent();
}

const char *const kDrawnCaption = "captionDrawn";

// The caption a tool button draws on two lines: broken at the blank that
// leaves the shorter widest line. Empty when it has no blank or already
// holds several lines.
QString TwoLines(const QString &text, const QFontMetrics &metrics) {
    if (text.contains(QLatin1Char('\n')))
        return QString();
    QString best;
    int bestWidth = 0;
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        const QString first = text.left(i).trimmed();
        const QString second = text.mid(i + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int width = qMax(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (best.isEmpty() || width < bestWidth) {
            best = first + QLatin1Char('\n') + second;
            bestWidth = width;
        }
    }
    return best;
}

bool TextFits(const QWidget *control, const QString &text, const QFont &font);

// Fits the captions of labels and buttons as they are shown, painted or
// resized: the design font (the one the window gave the control) when the
// caption fits, else a tool button's caption on two lines, else the largest
// smaller size that fits. A tool button whose caption goes on two lines is
// painted here with those lines; its text stays as the program set it.
class CaptionFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Paint && type != QEvent::Show && type != QEvent::Resize && type != QEvent::FontChange)
            return false;
        if (!object->isWidgetType())
            return false;
        auto *control = static_cast<QWidget *>(object);
        if (!qobject_cast<QLabel *>(control) && !qobject_cast<QAbstractButton *>(control))
            return false;
        if (type == QEvent::FontChange) {
            if (!fitting_)
                control->setProperty(kDesignFont, control->font());
            return false;
        }
        Fit(control);
        if (type == QEvent::Paint)
            if (auto *tool = qobject_cast<QToolButton *>(control); tool && tool->property(kDrawnCaption).isValid())
                return PaintTwoLines(tool);
        return false;
    }

private:
    static constexpr const char *kDesignFont = "captionDesignFont";
    static constexpr const char *kFittedFor = "captionFittedFor";

    void Fit(QWidget *control) {
        QVariant design = control->property(kDesignFont);
        if (!design.isValid()) {
            design = control->font();
            control->setProperty(kDesignFont, design);
        }
        const QFont designFont = design.value<QFont>();
        const QString text = CaptionText(control);
        const QString key = text + QLatin1Char('|') + QString::number(control->width()) + QLatin1Char('x') +
                            QString::number(control->height()) + QLatin1Char('|') + designFont.key();
        if (control->property(kFittedFor).toString() == key)
            return;
        control->setProperty(kFittedFor, key);
        auto *tool = qobject_cast<QToolButton *>(control);
        const bool mayWrap = tool && tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
        QFont chosen = designFont;
        QString drawn;
        if (!text.isEmpty() && !TextFits(control, text, designFont)) {
            const bool pixels = designFont.pixelSize() > 0;
            const double size = pixels ? designFont.pixelSize() : designFont.pointSizeF();
            const double smallest = qMax(pixels ? 8.0 : 6.0, size * 0.6);
            const double step = pixels ? 1.0 : 0.5;
            bool found = false;
            for (double s = size; s >= smallest && !found; s -= step) {
                QFont font = designFont;
                if (pixels)
                    font.setPixelSize(int(s));
                else
                    font.setPointSizeF(s);
                chosen = font;
                if (s < size && TextFits(control, text, font)) {
                    drawn.clear();
                    found = true;
                } else if (mayWrap) {
                    drawn = TwoLines(text, QFontMetrics(font));
                    found = !drawn.isEmpty() && TextFits(control, drawn, font);
                }
            }
        }
        if (drawn.isEmpty())
            control->setProperty(kDrawnCaption, QVariant());
        else
            control->setProperty(kDrawnCaption, drawn);
        if (chosen != control->font()) {
            fitting_ = true;
            control->setFont(chosen);
            fitting_ = false;
        }
        control->update();
    }

    // The tool button drawn by the style as it draws itself, with its caption
    // on two lines.
    static bool PaintTwoLines(QToolButton *button) {
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.text = button->property(kDrawnCaption).toString();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.toolButtonStyle = button->toolButtonStyle();
        option.font = button->font();
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = button->isDown() ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.arrowType = Qt::NoArrow;
        if (button->autoRaise())
            option.state |= QStyle::State_AutoRaise;
        if (button->isDown())
            option.state |= QStyle::State_Sunken;
        else
            option.state |= QStyle::State_Raised;
        if (button->isChecked())
            option.state |= QStyle::State_On;
        QStylePainter painter(button);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        return true;
    }

    static QString CaptionText(const QWidget *control) {
        if (auto *label = qobject_cast<const QLabel *>(control)) {
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
                return QString();
            return label->text();
        }
        return static_cast<const QAbstractButton *>(control)->text();
    }

    bool fitting_ = false;
};

QRect ScreenArea(const QWidget *window) {
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CenterOn(QWidget *window, const QRect &anchor) {
    if (anchor.isNull())
        return;
    window->move(anchor.center() - QPoint(window->width() / 2, window->height() / 2));
    // A window cut down to the screen is kept on it whole, wherever its
    // anchor is: its scroll bars must stay within reach.
    if (ScreenScrollArea(window)) {
        const QRect area = ScreenArea(window);
        const int x = std::clamp(window->x(), area.left(), std::max(area.left(), area.right() + 1 - window->width()));
        const int y = std::clamp(window->y(), area.top(), std::max(area.top(), area.bottom() + 1 - window->height()));
        window->move(x, y);
    }
}

constexpr const char *kScreenScrollName = "ScreenScroll";
constexpr const char *kScreenContentName = "ScreenContent";

} // namespace

void PrepareWindowFonts() {
    static bool prepared = false;
    if (prepared || !qApp)
        return;
    prepared = true;
    InstallKeyRules();
    InstallWindowPlacement();
    InstallKeyboardHandBack();
    AddWineTahoma();
    qApp->installEventFilter(new CaptionFitter(qApp));
}

QRect CaptionArea(const QWidget *control) {
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
        int indent = label->indent();
        if (indent < 0 && label->frameWidth() > 0)
            indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        if (indent > 0) {
            const Qt::Alignment align = label->alignment();
            if (align & Qt::AlignLeft)
                area.setLeft(area.left() + indent);
            else if (align & Qt::AlignRight)
                area.setRight(area.right() - indent);
        }
        return area;
    }
    auto *button = qobject_cast<const QAbstractButton *>(control);
    if (!button)
        return control->contentsRect();
    QStyle *style = button->style();
    const bool hasIcon = !button->icon().isNull();
    const QSize icon = button->iconSize();
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = icon;
        const bool check = qobject_cast<const QCheckBox *>(button) != nullptr;
        QRect area = style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                           &option, button);
        if (hasIcon)
            area.setLeft(area.left() + icon.width() + 4);
        return area;
    }
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    QRect area = button->rect().adjusted(frame, frame, -frame, -frame);
    if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        if (!hasIcon || tool->toolButtonStyle() == Qt::ToolButtonTextOnly)
            return area;
        switch (tool->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly:
            return QRect();
        case Qt::ToolButtonTextUnderIcon:
            area.setTop(area.top() + icon.height() + 5);
            return area;
        default:  // beside the icon
            area.setLeft(area.left() + icon.width() + 4);
            return area;
        }
    }
    // A push button keeps a small margin inside its bevel.
    area.adjust(2, 0, -2, 0);
    if (hasIcon)
        area.setLeft(area.left() + icon.width() + 4);
    return area;
}

namespace {

bool TextFits(const QWidget *control, const QString &text, const QFont &font) {
    const QRect area = CaptionArea(control);
    const QFontMetrics metrics(font);
    if (text.isEmpty())
        return true;
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap()) {
            if (area.width() <= 0)
                return false;
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap | label->alignment(), text);
            const int lines = qMax(1, int(std::lround(double(needed.height()) / metrics.lineSpacing())));
            return needed.width() <= area.width() && (lines == 1 || LinesHeight(metrics, lines) <= area.height());
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        return WidestLine(metrics, lines) <= area.width() &&
               (lines.size() == 1 || LinesHeight(metrics, int(lines.size())) <= area.height());
    }
    if (auto *tool = qobject_cast<const QToolButton *>(control); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return true;
    const QStringList lines = DrawnButtonText(text).split(QLatin1Char('\n'));
    return WidestLine(metrics, lines) <= area.width() &&
           (lines.size() == 1 || LinesHeight(metrics, int(lines.size())) <= area.height());
}

} // namespace

QString DrawnCaption(const QWidget *control) {
    const QVariant drawn = control->property(kDrawnCaption);
    if (drawn.isValid())
        return drawn.toString();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return QString();
}

bool CaptionFits(const QWidget *control, const QFont &font) {
    if (!qobject_cast<const QLabel *>(control) && !qobject_cast<const QAbstractButton *>(control))
        return true;
    return TextFits(control, DrawnCaption(control), font);
}

QFont PixelFont(int pixels, bool bold, Face face) {
    PrepareWindowFonts();
    QFont font;
    font.setFamilies(Families(face));
    if (face == Face::Mono)
        font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry) {
    auto *label = Child<QLabel>(parent, name, geometry);
    label->setText(caption);
    return label;
}

QLabel *FieldRows::label(const char *name, const QString &caption, const QRect &geometry) const {
    QLabel *l = MakeLabel(panel_, name, caption, geometry);
    l->setFont(labelFont_);
    return l;
}

QLineEdit *FieldRows::edit(const char *name, const QRect &geometry) const { return field<QLineEdit>(name, geometry); }

QLineEdit *FieldRows::row(const char *labelName, const QString &caption, const QRect &labelGeometry,
                          const char *editName, const QRect &editGeometry) const {
    label(labelName, caption, labelGeometry);
    return edit(editName, editGeometry);
}

QLabel *TitleBar(QWidget *parent, const char *name, const QString &caption, const QRect &geometry) {
    QLabel *title = MakeLabel(parent, name, caption, geometry);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(PixelFont(21, true));
    // In a layout the bar may get narrower than its caption, which then
    // draws smaller instead of widening the window.
    title->setMinimumWidth(1);
    SetTextColor(title, Qt::white);
    return title;
}

QRect TitleBarRect(const QSize &frame, int titleHeight) {
    return QRect(kThemeBorder, kThemeBorder, frame.width() - 2 * kThemeBorder, titleHeight);
}

QRect ContentRect(const QSize &frame, int titleHeight) {
    return QRect(kThemeBorder, kThemeBorder + titleHeight, frame.width() - 2 * kThemeBorder,
                 frame.height() - 2 * kThemeBorder - titleHeight);
}

QFrame *FilledPanel(QWidget *parent, const char *name, const QRect &geometry) {
    auto *panel = Child<QFrame>(parent, name, geometry);
    panel->setAutoFillBackground(true);
    return panel;
}

ThemedWindowFrame OpenThemedWindow(QDialog *window, const char *objectName, const QString &caption,
                                   const QString &title, const QSize &size, int titleHeight) {
    return OpenThemedWindow(window, objectName, caption, title, size, titleHeight, "Panel1", "Panel2");
}

ThemedWindowFrame OpenThemedWindow(QDialog *window, const char *objectName, const QString &caption,
                                   const QString &title, const QSize &size, int titleHeight,
                                   const char *frameName, const char *titleName) {
    window->setObjectName(QLatin1String(objectName));
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window->setWindowTitle(caption);
    window->setFixedSize(size);

    ThemedWindowFrame f;
    f.frame = FilledPanel(window, frameName, window->rect());
    SetControlColor(f.frame, 0);  // black until the theme is applied
    f.title = TitleBar(f.frame, titleName, title, TitleBarRect(f.frame->size(), titleHeight));
    f.title->setAutoFillBackground(true);
    f.body = ContentRect(f.frame->size(), titleHeight);
    // Shown without a theme of its own, the window takes the theme's colours.
    ThemeWhenShown(f.frame, f.title);
    return f;
}

QToolButton *TitleCloseButton(QLabel *titleBar, const char *name, int titleHeight) {
    auto *close = MakeButton<QToolButton>(titleBar, name, QString(),
                                          QRect(titleBar->width() - 35, 0, 35, titleHeight), "window-close");
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setToolTip(QStringLiteral("Fechar"));
    return close;
}

QTableView *ReadOnlyList(QWidget *parent, const char *name, const QRect &geometry, QAbstractItemModel *model) {
    auto *grid = Child<QTableView>(parent, name, geometry);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);  // Tab leaves the list
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

QRect BottomBarRect(const QRect &body, int height) {
    return QRect(body.x(), body.bottom() + 1 - height, body.width(), height);
}

QRect AboveBottomBar(const QRect &body, int height) {
    return QRect(body.x(), body.y(), body.width(), body.height() - height);
}

void SetTextColor(QWidget *control, const QColor &colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

void UpperCaseTyping(QLineEdit *edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = ansi::Upper(text);
        if (upper == text)
            return;
        // A letter whose capital is longer ("ß" -> "SS") moves the cursor on
        // by the difference.
        const int cursor = edit->cursorPosition() + int(upper.size() - text.size());
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

void UpperCaseAlways(QLineEdit *edit) { edit->setValidator(new UpperCaseValidator(edit)); }

QString ContainsPattern(const QString &text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

void OnEnter(QWidget *control, std::function<void()> action) {
    control->installEventFilter(new EnterFilter(control, std::move(action)));
}

bool IsEnterKey(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void ConnectFieldExit(QWidget *field, QObject *window, bool (*whole)(QObject *),
                      std::function<void(Qt::FocusReason)> exit, bool onceMoved) {
    new FieldExit(field, window, whole, std::move(exit), onceMoved);
}

void ClosesWindow(QAbstractButton *button) {
    button->setFocusPolicy(Qt::TabFocus);
}

QScrollArea *ScreenScrollArea(const QWidget *window) {
    if (!window)
        return nullptr;
    return window->findChild<QScrollArea *>(QLatin1String(kScreenScrollName), Qt::FindDirectChildrenOnly);
}

QSize DesignedSize(const QWidget *window) {
    if (const QScrollArea *area = ScreenScrollArea(window); area && area->widget())
        return area->widget()->size();
    return window ? window->size() : QSize();
}

QPixmap GrabDrawn(QWidget *window) {
    if (!window)
        return QPixmap();
    if (const QScrollArea *area = ScreenScrollArea(window); area && area->widget())
        return area->widget()->grab();
    return window->grab();
}

void FitToScreen(QWidget *window) {
    if (!window || window->layout())
        return;
    const QRect available = ScreenArea(window);
    if (available.isEmpty())
        return;
    QScrollArea *area = ScreenScrollArea(window);
    const QSize designed = DesignedSize(window);
    if (!area) {
        if (designed.width() <= available.width() && designed.height() <= available.height())
            return;
        // The window's children move, as they are, onto a page of the
        // designed size that scrolls inside the window.
        area = new QScrollArea(window);
        area->setObjectName(QLatin1String(kScreenScrollName));
        // It follows the focus; it takes none (the window opens on its first
        // input, not on the area).
        area->setFocusPolicy(Qt::NoFocus);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(false);
        area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(kScreenContentName));
        page->setFixedSize(designed);
        // The control the window opens on (or has the focus) keeps it: a
        // child moved to another parent gives its focus up.
        const QPointer<QWidget> focus = window->focusWidget();
        const auto children = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child == area || child->isWindow())
                continue;
            const bool hidden = child->isHidden();
            const QRect geometry = child->geometry();
            child->setParent(page);
            child->setGeometry(geometry);
            child->setVisible(!hidden);
        }
        area->setWidget(page);
        if (focus && window->focusWidget() != focus)
            focus->setFocus(Qt::OtherFocusReason);
        // A field reached by Enter or by the program, not only by Tab, is
        // scrolled into view.
        QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *now) {
            if (now && area->widget() && area->widget()->isAncestorOf(now))
                area->ensureWidgetVisible(now, 4, 4);
        });
        area->show();
    }
    const QSize shown = designed.boundedTo(available.size());
    window->setMinimumSize(0, 0);
    window->setFixedSize(shown);
    area->setGeometry(window->rect());
}

void CenterOnMainWindow(QWidget *window, QWidget *caller) {
    if (!window)
        return;
    FitToScreen(window);
    QRect anchor;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            anchor = w->frameGeometry();
            break;
        }
    }
    if (anchor.isNull() && caller)
        anchor = caller->window()->frameGeometry();
    if (anchor.isNull())
        anchor = ScreenArea(window);
    CenterOn(window, anchor);
}

void CenterOnScreen(QWidget *window) {
    if (!window)
        return;
    FitToScreen(window);
    CenterOn(window, ScreenArea(window));
}

namespace {

// Keeps a window that opens maximised so (OpensMaximised): placed over the
// available area and maximised as it shows, before it is on screen, and
// maximised again when the window system takes it out while it shows.
class MaximisedOpening : public QObject {
public:
    explicit MaximisedOpening(QWidget *window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        Place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped: the window manager is asked
            // for the maximised window only, never for a size of its own.
            if (!event->spontaneous())
                Place();
            break;
        case QEvent::WindowStateChange:
            // The window system's word (a window manager taking the window
            // out of maximised, however late it answers what was asked of
            // it): asked again. A window minimised is left so.
            if (event->spontaneous() && window_->isVisible() &&
                !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
                window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The geometry first, then the state: moving or sizing a window takes
    // it out of maximised on X, and the normal geometry a window keeps
    // under its maximised one is the area, never a size of its own.
    void Place() {
        const QRect area = ScreenArea(window_);
        if (!area.isEmpty() && window_->geometry() != area)
            window_->setGeometry(area);
        window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }

    QWidget *window_;
};

} // namespace

void OpensMaximised(QWidget *window) {
    constexpr const char *kOpensMaximised = "opensMaximised";
    if (!window || window->property(kOpensMaximised).toBool())
        return;
    window->setProperty(kOpensMaximised, true);
    new MaximisedOpening(window);
}
