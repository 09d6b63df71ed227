#pragma once
// The table map: a fixed set of 200 square buttons, one per open tab in label
// order, each showing whether the tab is open or its pre-bill was printed. The
// order screen holds two of them (the map page's ScrollBox3 and the touch
// page's ScrollBox2); a click hands the tab label back to the screen, which
// selects the tab.
//
// The buttons are made once, when the map is built, and live as long as the
// container; a refresh only changes their captions, hints and pictures.
//
// The screen's refresh gives status 0 to tabs without one, drops headers
// without a label, reads "select * from cabmesa order by mesa" into the
// shared CabMesa dataset, then calls Reset() on the set not in view and
// Refresh() on the one in view. A click arrives as TableClicked(label).
#include <QIcon>
#include <QObject>
#include <QString>
#include <QVector>

class QToolButton;
class QWidget;
class TQuery;

// The three pictures of a table button.
struct TableFaces {
    QIcon free;       // no tab for this position
    QIcon open;       // an open tab
    QIcon preBilled;  // a tab whose pre-bill was printed
    // The pictures of the installed icon theme: a green figure, an orange
    // padlock, a printer.
    static TableFaces FromTheme();
};

class TMapaMesas : public QObject {
    Q_OBJECT
public:
    enum class TableState { Free, Open, PreBilled };

    static constexpr int kButtons = 200;
    static constexpr int kPitch = 66;       // distance between button corners
    static constexpr int kButtonSize = 65;  // width and height of a button
    static constexpr int kCaptionLength = 9;

    // Columns per row of the map page: the screen width less 400, divided by
    // the pitch, rounded, less one (8 on a screen 1,024 wide).
    static int MapColumns(int screenWidth);
    // Columns per row of the touch page: the scroll box width divided by the
    // pitch, rounded.
    static int TouchColumns(int scrollBoxWidth);

    // Creates the 200 buttons inside the container (the widget of a scroll
    // area), all free, `columns` to a row (at least one), and sets the
    // container's minimum size to hold them all.
    TMapaMesas(QWidget *container, const TableFaces &faces, int columns, QObject *parent = nullptr);

    // Gives each button the face of the tab at its position. `cabMesa` is
    // the open dataset of "select * from cabmesa order by mesa"; its rows are
    // read without moving its cursor. Row i goes to button i; rows beyond
    // the 200th have no button; buttons beyond the last row become free.
    // A button whose face does not change is not touched.
    void Refresh(const TQuery &cabMesa);
    // Every button free (those already free are left alone).
    void Reset();

    // The label a click on a button with this hint selects: the hint up to
    // its first carriage return when it holds one, else the trimmed hint;
    // empty when that reads "Livre", "LIVRE" or ".".
    static QString LabelFromHint(const QString &hint);

    // Button k (0 to 199) and what it shows. The caption and hint are the
    // texts of the map, carriage return included (the button draws it as a
    // line break).
    QWidget *Container() const { return container_; }
    QToolButton *Button(int k) const { return buttons_.at(k).button; }
    QString Caption(int k) const { return buttons_.at(k).caption; }
    QString Hint(int k) const { return buttons_.at(k).hint; }
    TableState State(int k) const { return buttons_.at(k).state; }

    // The click of a table button.
    void mensagem(int k);

signals:
    // A table button was clicked; the label to put in the tab field (empty
    // for a free button and for the labels that cannot be selected).
    void TableClicked(const QString &label);

private:
    struct Slot {
        QToolButton *button = nullptr;
        TableState state = TableState::Free;
        QString caption;
        QString hint;
    };
    void Show(Slot &slot, TableState state, const QString &caption, const QString &hint);

    QWidget *container_;
    TableFaces faces_;
    QVector<Slot> buttons_;
};
