#include "shell/FormKit.h"

#include "shell/LayoutHelpers.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QValidator>
#include <QWidget>

namespace {

QStringList Families(Face face) {
    switch (face) {
    case Face::SegoeUI:
        return {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")};
    case Face::Tahoma:
        return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")};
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
        input = input.toUpper();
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

QRect ScreenArea(const QWidget *window) {
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CenterOn(QWidget *window, const QRect &anchor) {
    if (!anchor.isNull())
        window->move(anchor.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace

QFont PixelFont(int pixels, bool bold, Face face) {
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

QLabel *TitleBar(QWidget *parent, const char *name, const QString &caption, const QRect &geometry) {
    QLabel *title = MakeLabel(parent, name, caption, geometry);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(PixelFont(21, true));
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
        const QString upper = text.toUpper();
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

void CenterOnMainWindow(QWidget *window, QWidget *caller) {
    if (!window)
        return;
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
    if (window)
        CenterOn(window, ScreenArea(window));
}
