#pragma once
// Rounded panels and windows in the theme colours, and the small layout
// helpers every window uses: colour lightening, grid column sizing, centring
// a panel, picture scaling and a test whether a window is open.
#include <QColor>
#include <QImage>
#include <QMetaObject>
#include <Qt>
#include <initializer_list>

class QTableView;
class QWidget;

// Header data of a grid's model, per column: the declared length of the
// column's text field in characters, 0 for numeric and date fields. Columns
// without it count the length of their title text.
constexpr int kFieldLengthRole = Qt::UserRole + 1;

// Rounded corners of diameter `radius` and, when withBorder, a border of
// borderWidth pixels (a radius or width below 1 counts as 1). The first call
// on a control attaches a TArredondadorControle to it; later calls reconfigure
// that one. A null control is left alone. RoundPanel also takes the panel's
// frame off; RoundForm takes the window's title bar off.
void RoundPanel(QWidget *panel, int radius, bool withBorder, int borderWidth,
                const QColor &borderColour);
void RoundForm(QWidget *window, int radius, bool withBorder, int borderWidth,
               const QColor &borderColour);

// Moves each channel of the colour (red in the low byte) percent per cent of
// the way to 255, rounding halves to even; 0 keeps the colour, 100 gives
// white. LightenColor(9726208, 80) is the default background colour.
int LightenColor(int color, int percent);

// Sizes the grid's visible columns to their titles, then shares the spare
// width of the grid's viewport among them in proportion to their field
// lengths (kFieldLengthRole). When every field length is 0 (all numeric),
// every column gets an equal share of the grid's width less "AAAAAA".
// Call it on a grid that has its size (from the window's show on).
void FitGridColumns(QTableView *grid);

// Centres the panel horizontally in the window (integer halves) and repaints.
void CenterPanel(QWidget *window, QWidget *panel);

// The picture stretched to width x height on an opaque white canvas (as a
// JPEG holds it). A null picture or a size below 1 gives a null image.
QImage ResizeGraphic(const QImage &graphic, int width, int height);

// True when a window of that class (or of a class derived from it) exists
// among the application's top-level windows, shown or hidden.
bool IsFormOpen(const QMetaObject &formClass);
template <class T> bool IsFormOpen() { return IsFormOpen(T::staticMetaObject); }

// Paints the control's background in a stored colour (red in the low byte):
// the panel's own background, or the text area of a memo or a grid. Buttons
// and edit fields on a coloured panel keep their own colours.
void SetControlColor(QWidget *control, int color);

// The look of the themed windows, called from their FormShow: the frame panel
// in BorderColor, the content panels (and memos or grids on them) in
// BackgroundColor, the title panel in TitleColor; then the frame panel and
// its window get rounded corners of 20 with a black border of 1 pixel, and
// dragging the title panel moves the window. Null entries are skipped.
// The window remembers these parts, so that ReapplyTheme can paint it again.
void ApplyTheme(QWidget *frame, std::initializer_list<QWidget *> content, QWidget *title);

// A themed window never shows without its colours: when it is shown and its
// FormShow applied no theme, ApplyTheme runs here with the frame, the title
// and, as content, the frame's own panels that fill their background with no
// colour of their own. OpenThemedWindow sets this on every themed window.
void ThemeWhenShown(QWidget *frame, QWidget *title);

// Paints every open top-level window that ApplyTheme painted again, in the
// theme colours now in force (after the theme changed while they were open).
void ReapplyTheme();
