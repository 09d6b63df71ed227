#pragma once
// Rounded corners and a thin border for panels and windows, the colour
// conversion between the stored 32-bit colour values and QColor, and a mover
// that lets a frameless window be dragged by its title panel.
#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>

// Colours are stored as 32-bit values with red in the low byte, green in the
// second and blue in the third (the EMPRESA.Cor* columns and the theme
// globals). A negative value names a system colour by its index in the low
// byte (button face, window, highlight...), resolved from the current palette.
QColor ColorFromTColor(int color);
int TColorFromColor(const QColor &color);

// Gives its control rounded corners (a mask of a round rectangle whose corner
// diameter is the radius given) and, when asked, a border painted over the
// control's own drawing. It is a child of the control, so it goes away with
// it; the shape follows every resize of the control.
class TArredondadorControle : public QObject {
    Q_OBJECT
public:
    explicit TArredondadorControle(QWidget *AControle);
    ~TArredondadorControle() override;

    // Stores the four values (a radius or width below 1 becomes 1), takes the
    // bevel off a panel or the title bar off a window, applies the rounded
    // shape and repaints the control with its border.
    void Configurar(int ARaio, bool AComBorda, int AEspessuraBorda, const QColor &ACorBorda);

    QWidget *Controle() const { return FControle; }
    int Raio() const { return FRaio; }
    bool ComBorda() const { return FComBorda; }
    int EspessuraBorda() const { return FEspessuraBorda; }
    QColor CorBorda() const { return FCorBorda; }

    // The rounded shape for a control of width x height with corner diameter
    // raio: every row of the rectangle, shortened at the four corners.
    static QRegion RoundRegion(int width, int height, int raio);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyRegion();
    void DrawBorder();

    QPointer<QWidget> FControle;
    int FRaio = 1;
    bool FComBorda = false;
    int FEspessuraBorda = 1;
    QColor FCorBorda = Qt::black;
};

// Dragging the title panel with the left button moves the window that holds
// it. The mover is a child of the panel. Asks the window system to move the
// window where it can (Wayland needs that); elsewhere moves it by hand.
class TitlePanelMover : public QObject {
    Q_OBJECT
public:
    explicit TitlePanelMover(QWidget *titlePanel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> panel_;
    bool dragging_ = false;
    QPoint grabOffset_;  // cursor position relative to the window's top-left corner
};

// Installs a TitlePanelMover on the panel once; calling it again does nothing.
void MakeTitleMover(QWidget *titlePanel);
