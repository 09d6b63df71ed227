#pragma once
// The frame shared by the small code-and-name registers (product groups,
// paid complements, payment forms, cost centres): a themed rounded window
// with its title bar, the top bar "Novo" / "Excluir" / "Retornar", a
// read-only list and the "Confirme" button. Each window adds its fields on
// the body panel and its own commands.
//
// The list is the window's own query (never a shared one), read whole on
// every refresh; the grid shows it row for row.
#include "platform/DataSet.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace regkit {

extern const QString kTitle;  // "ATENÇÃO"

// The message window with one Ok button / with "Sim" and "Não" (true on "Sim").
void Tell(const QString &text);
bool Confirm(const QString &text);

// A whole number within [low, high], blanks around allowed; false for
// anything else (letters, fractions, too large).
bool ParseWhole(const QString &text, qint64 low, qint64 high, qint64 *value);

// The first column of the first row of a statement, null when none.
// Joins the transaction of a live Transaction guard. Throws fb::Error.
QVariant Scalar(const QString &sql, const QVariantList &params = {});

// One column of the list: the field, its title, its declared text length
// (0 for numbers) for FitGridColumns, and how its value is shown.
struct Column {
    QString field;
    QString title;
    int length = 0;
    std::function<QString(const QVariant &)> text;  // plain text when empty
};

class RegisterWindow : public QDialog {
    Q_OBJECT
public:
    RegisterWindow(const char *objectName, const QString &caption, const QString &title, const QSize &size,
                   QWidget *parent = nullptr);

    QFrame *Panel1;            // the frame
    QLabel *Panel2;            // the title bar
    QFrame *Panel3;            // the body
    QFrame *Panel4;            // the top bar
    QToolButton *SpeedButton1; // "Novo"
    QToolButton *SpeedButton3; // "Excluir"
    QToolButton *SpeedButton7; // "Retornar"
    QTableView *DBGrid1;       // the list
    QPushButton *BitBtn1;      // "Confirme"

    // The list's rows as read by the last refresh.
    const TQuery &List() const { return list_; }
    // The row the grid shows as current, -1 when the list is empty.
    int CurrentListRow() const;
    // The list row whose field equals the value (compared as whole numbers), -1 when none.
    int FindListRow(const QString &field, qint64 value) const;

    void SpeedButton7Click();  // "Retornar"

protected:
    // Builds the grid's columns; the grid sits at `geometry` on the body.
    void SetupGrid(const std::vector<Column> &columns, const QRect &geometry);
    // Reads the list (sql with params) and fills the grid; the grid stays on
    // the same row number when the list still has it. Throws fb::Error.
    void RefreshList(const QString &sql, const QVariantList &params = {});
    // Makes the row current in the grid without telling ListRowPicked.
    void MoveListTo(int row);
    // The user moved to a row of the list (click, double click, keys).
    virtual void ListRowPicked(int row) { (void)row; }
    // Painted and sized on every show.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A panel that paints its own background.
    QFrame *MakePanel(QWidget *parent, const char *name, const QRect &geometry);

    QStandardItemModel *model_ = nullptr;
    std::vector<Column> columns_;
    QString listSql_;
    QVariantList listParams_;

private:
    TQuery list_{QStringLiteral("Lista")};
    bool syncing_ = false;
};

} // namespace regkit

class QLabel;

namespace regkit {

// The open-picture dialog of the picture buttons; an empty text when cancelled.
QString ChoosePictureFile(QWidget *parent);

// Shows the picture file in the box, or an empty box when the file is
// missing or unreadable (no message).
void ShowPicture(QLabel *box, const QString &path);

} // namespace regkit
