#pragma once
// A long text shown line by line, read-only: only the lines in view are
// drawn, and no layout of the whole text is made. The lines are kept as they
// are given: a list handed over is shared with whoever composed it, not
// copied, so a report of half a million lines shows its first page at once
// and the view holds nothing of its own beside it.
//
// Lines do not wrap; tabs expand; the font is the widget's. It scrolls by
// wheel, bars and keys (arrows, Page Up/Down, Ctrl+Home/End); dragging the
// mouse selects whole lines, Ctrl+A selects all, Ctrl+C copies the lines
// selected.
#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

class TextLinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextLinesView(QWidget *parent = nullptr);

    // One line per entry, each shown as it is (a line end inside an entry
    // is not looked for). No entry at all shows one empty line, as an empty
    // text does.
    void setLines(const QStringList &lines);
    // Lines end at "\n", "\r\n", "\r" or the paragraph separator.
    void setPlainText(const QString &text);
    // The lines joined by "\n".
    QString toPlainText() const;
    const QStringList &lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }
    QString line(int index) const;

    // The first line in view.
    int firstVisibleLine() const;
    // The lines that fit in view.
    int visibleLines() const;

    // The lines selected, joined by "\n"; empty when none is.
    QString selectedText() const;
    void selectAll();
    void copy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateBars();
    int lineAt(int y) const;
    int lineHeight() const;
    bool selected(int line) const;

    QStringList lines_;
    int longest_ = 0;      // the line of most characters
    int anchor_ = -1, current_ = -1;    // the selection: lines anchor_..current_, none when anchor_ < 0
};
