#pragma once
// The small pieces the windows are built from: fonts sized in pixels with
// families a Debian system has, children made with their object name and
// geometry, labels, buttons, the frame, title bar and close button of the
// themed windows, read-only lists, text colour, capitals as typed, search
// patterns, Enter moving on, and placing a window.
// Panel colours, the theme and rounded corners are in LayoutHelpers.h.
#include <QFont>
#include <QIcon>
#include <QLatin1String>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QAbstractButton;
class QAbstractItemModel;
class QColor;
class QDialog;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPixmap;
class QScrollArea;
class QTableView;
class QToolButton;
class QWidget;

// The typefaces of the windows. Each asks for the family the window was drawn
// with, then for the metric-compatible families Debian installs
// (fonts-liberation2, fonts-wine), DejaVu only as the last resort:
//   Arial   -> "Liberation Sans", "DejaVu Sans"
//   SegoeUI -> "Liberation Sans", "DejaVu Sans"
//   Tahoma  -> (Wine's "Tahoma"), "Liberation Sans", "DejaVu Sans"
//   Mono    -> "DejaVu Sans Mono" (the ticket font)
enum class Face { Arial, SegoeUI, Tahoma, Mono };

// A font of the face, `pixels` high. The first call prepares the window fonts.
QFont PixelFont(int pixels, bool bold = false, Face face = Face::Arial);

// Once per program (later calls do nothing; needs the QApplication): adds
// Wine's Tahoma to the program's fonts when fonts-wine is installed, and makes
// every label and button caption fit its control: a caption wider than its
// control (or, on several lines, higher) goes, on a tool button (the touch
// buttons), on two lines broken at the blank that
// balances them, else it is drawn in the largest
// smaller size that fits, down to 60 % of the window's size; the window's own
// size comes back when the caption fits again. The text the program set stays
// as it was (DrawnCaption tells the lines drawn).
void PrepareWindowFonts();

// The caption as the control draws it: a tool button's caption broken on two
// lines to fit, else its text.
QString DrawnCaption(const QWidget *control);

// The rectangle of the control (a label or a button) its caption is drawn in:
// inside the frame, margins and indent, beside or under the icon, after the
// tick of a check box. Empty for a button that shows its icon only.
QRect CaptionArea(const QWidget *control);

// The control's drawn caption, in the font, fits its caption area: each line
// as wide at most, several lines (or a word-wrapped text) as high at most.
bool CaptionFits(const QWidget *control, const QFont &font);

// A new child of the parent with its object name and geometry.
template <class W> W *Child(QWidget *parent, const char *name, const QRect &geometry) {
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

// A label showing the caption.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

// A push or tool button with its caption and, when `icon` names one, that
// icon of the icon theme.
template <class B>
B *MakeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
              const char *icon = nullptr) {
    B *b = Child<B>(parent, name, geometry);
    b->setText(caption);
    if (icon)
        b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    return b;
}

// The title bar of a themed window: the caption centred, bold Arial of 21
// pixels, in white (ApplyTheme paints the bar in TitleColor). A layout may
// make it narrower than its caption (which then draws smaller).
QLabel *TitleBar(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

// A themed window's frame panel fills the window. Inside its border of
// kThemeBorder pixels sit the title bar, titleHeight high, and under it the
// content panel, which takes the rest.
constexpr int kThemeBorder = 8;
QRect TitleBarRect(const QSize &frame, int titleHeight);
QRect ContentRect(const QSize &frame, int titleHeight);

// A panel that paints its own background.
QFrame *FilledPanel(QWidget *parent, const char *name, const QRect &geometry);

// Opens a frameless themed window: it gets its object name, caption and
// fixed size; `frame` (Panel1) fills it, black until the theme is applied,
// and holds the title bar (Panel2), titleHeight high, over `body`, the place
// (in the frame) left for the window's panels. The window's FormShow applies
// the theme (ApplyTheme); one shown without it gets the theme all the same
// (ThemeWhenShown), its content panels being the frame's filled panels.
struct ThemedWindowFrame {
    QFrame *frame;
    QLabel *title;
    QRect body;
};
ThemedWindowFrame OpenThemedWindow(QDialog *window, const char *objectName, const QString &caption,
                                   const QString &title, const QSize &size, int titleHeight);
// The same with other names for the frame and the title bar (windows whose
// frame is not Panel1 or whose title bar is not Panel2).
ThemedWindowFrame OpenThemedWindow(QDialog *window, const char *objectName, const QString &caption,
                                   const QString &title, const QSize &size, int titleHeight,
                                   const char *frameName, const char *titleName);

// The close button at the right end of a title bar `titleHeight` high:
// 35 pixels wide, flat, never taking the focus, hint "Fechar".
QToolButton *TitleCloseButton(QLabel *titleBar, const char *name, int titleHeight);

// A read-only list showing the model: whole rows, one at a time, no row
// numbers; Tab moves on to the next control.
QTableView *ReadOnlyList(QWidget *parent, const char *name, const QRect &geometry, QAbstractItemModel *model);

// A bar `height` high along the bottom of the body, and the part of the body
// above it.
QRect BottomBarRect(const QRect &body, int height);
QRect AboveBottomBar(const QRect &body, int height);

// The colour of the control's own text (a label's caption).
void SetTextColor(QWidget *control, const QColor &colour);

// Letters typed or pasted into the field become capitals at once, the cursor
// staying after what was typed; text the program puts in is left as it is
// (a name read from the database shows as stored). A letter whose capital
// the database does not keep ("µ") stays as typed.
void UpperCaseTyping(QLineEdit *edit);

// Every text of the field in capitals, typed or put in by the program (a
// validator: the field changes once a keystroke). For search and credential
// fields, whose text is never shown back from the database. A letter whose
// capital the database does not keep stays as it is.
void UpperCaseAlways(QLineEdit *edit);

// The text typed in a search field as a LIKE pattern, for
// "... LIKE ? ESCAPE '\\'", that finds it anywhere: "%", "_" and "\\" typed
// by the user stand for themselves.
QString ContainsPattern(const QString &text);

// Return or Enter pressed in the control runs the action in place of the
// key's own use (moving to the next field, pressing the window's button).
void OnEnter(QWidget *control, std::function<void()> action);

// The event is Return or Enter pressed (for a window's own event filter).
bool IsEnterKey(const QEvent *event);

// Connects `exit` to the field being left for another control (OnFieldExit),
// for `window` whose parts `exit` uses. `whole` answers whether the window
// still is one. With `onceMoved`, the exit runs once the focus move is over
// (OnFieldExitOnceMoved).
void ConnectFieldExit(QWidget *field, QObject *window, bool (*whole)(QObject *),
                      std::function<void(Qt::FocusReason)> exit, bool onceMoved = false);

// Runs `exit` each time the field is left for another control of its window,
// typed in or not (LeftForAnotherControl: not for a message or another
// window taking the keyboard, a list popping up, the window closing): a
// value the window put there is checked as the field is left, and a value
// refused once is refused again each time it is left again. Enter that
// moves on leaves the field, and so runs it once. Only while the window is
// whole: a window destroyed while shown hides, and gives up the focus, only
// once its own parts are gone, so leaving the field then runs nothing.
// `Window` is the class whose parts `exit` uses (the class connecting it).
// The field is a line edit, or any other control with an exit of its own
// (a list of choices, a check box): the same rule, the same once. A line
// edit (an editable list's text) whose mask or validator does not take what
// it holds is not left, and runs nothing.
template <class Window> void OnFieldExit(QWidget *field, Window *window, std::function<void()> exit) {
    ConnectFieldExit(field, window, [](QObject *w) { return dynamic_cast<Window *>(w) != nullptr; },
                     [exit = std::move(exit)](Qt::FocusReason) { exit(); });
}

// The same for an exit that tells how the field was left (the keyboard,
// Qt::TabFocusReason or Qt::BacktabFocusReason; a click,
// Qt::MouseFocusReason; a button's Alt shortcut, which leaves the field as a
// click on the button does, Qt::ShortcutFocusReason; the program's own move,
// Qt::OtherFocusReason).
template <class Window>
void OnFieldExit(QWidget *field, Window *window, std::function<void(Qt::FocusReason how)> exit) {
    ConnectFieldExit(field, window, [](QObject *w) { return dynamic_cast<Window *>(w) != nullptr; },
                     std::move(exit));
}

// The same for an exit that runs once the focus move that left the field is
// over (the focus on the control it went to, the click's press handled), and
// only while the window is shown. Till it has run no other control of the
// window is left (ExitCheckRunning), and a button's Alt shortcut that left
// the field presses its button only after it, when the exit neither kept the
// field nor closed or hid the window.
template <class Window>
void OnFieldExitOnceMoved(QWidget *field, Window *window, std::function<void(Qt::FocusReason how)> exit) {
    ConnectFieldExit(field, window, [](QObject *w) { return dynamic_cast<Window *>(w) != nullptr; },
                     std::move(exit), true);
}

// The button gives its window up, as "Retornar" does: a click on it closes
// the window as it stands, without leaving the field being typed in first,
// so no exit check of that field runs on the way (it takes no focus from the
// mouse). Tab still reaches it, and Enter or Space there press it.
void ClosesWindow(QAbstractButton *button);

// A window drawn larger than the available area of its screen keeps its
// drawn layout: its children move, with their geometry, onto a page of the
// drawn size inside a scroll area (ScreenScrollArea) that fills the window,
// and the window shrinks to the available area, so every field and button
// can be scrolled to (the field taking the focus is scrolled into view). On
// a later call the window takes the drawn size again, as far as the screen
// allows. A window that fits, or is laid out by a layout, is left alone.
// The two centring calls below do this first, so every window they place
// fits its screen.
void FitToScreen(QWidget *window);

// The scroll area FitToScreen put in the window, or null when it fits as drawn.
QScrollArea *ScreenScrollArea(const QWidget *window);

// The size the window was drawn at: its page's size once FitToScreen put
// it in a scroll area, else its size.
QSize DesignedSize(const QWidget *window);

// A picture of the window's whole drawn layout: of its page when FitToScreen
// put it in a scroll area, else of the window.
QPixmap GrabDrawn(QWidget *window);

// Moves the window so that its centre is the centre of the program's visible
// main window; without one, of the caller's window when a caller is given;
// else of the available area of the window's screen. A window cut down to
// its screen by FitToScreen is then kept wholly on the screen.
// The windows call these from their showEvent, their native window made and
// not yet on screen; the window placement rule (WindowPlacement.h) keeps
// what Qt believes of the window's place true once it is, so its popups open
// beside their controls.
void CenterOnMainWindow(QWidget *window, QWidget *caller = nullptr);

// Moves the window to the centre of the available area of its screen.
void CenterOnScreen(QWidget *window);

// The window opens maximised, covering the available area of its screen, at
// every opening, whatever the window manager's timing. The window calls it
// in its constructor, and then sets no size or place of its own: it is put
// over the area and maximised at once, and again each time it is shown,
// before it is on screen, so that the window manager is only ever asked for
// the maximised window; while it shows, a window manager taking it out of
// maximised (answering late what was asked before) has it maximised again.
// Minimised, it is left so.
void OpensMaximised(QWidget *window);
