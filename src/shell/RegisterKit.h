#pragma once
// The frame shared by the small code-and-name registers (product groups,
// paid complements, payment forms, cost centres, the delivery desk's
// couriers and district fees): a themed rounded window with its title bar,
// the top bar "Novo" / "Excluir" / "Retornar", a read-only list and the
// "Confirme" button. Each window adds its fields on the body panel and its
// own commands. A register row's picture: catalog/RegisterPictures.h.
//
// The list is the window's own query (never a shared one), read whole on
// every refresh; the grid shows it row for row.
#include "platform/DataSet.h"
#include "shell/FormKit.h"
#include "shell/RowsModel.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace regkit {

// The height of the title bar of the catalog's themed windows.
constexpr int kTitleHeight = 49;

// A whole number within [low, high], blanks around allowed; false for
// anything else (letters, fractions, too large).
bool ParseWhole(const QString &text, qint64 low, qint64 high, qint64 *value);

// The code typed in the field: a whole number within [low, high]. Anything
// else tells the user `refusal`, puts the focus back on the field and
// answers false.
bool TypedCode(QLineEdit *field, qint64 low, qint64 high, const QString &refusal, qint64 *code);

// The first column of the first row of a statement, null when none.
// Joins the transaction of a live Transaction guard. Throws fb::Error.
QVariant Scalar(const QString &sql, const QVariantList &params = {});

// A code as six digits ("000123"); longer codes keep all their digits.
QString SixDigits(qint64 code);

// The code of a column value as plain digits; empty for null.
QString PlainCode(const QVariant &value);

using ::ContainsPattern;  // the LIKE pattern of a search field (FormKit.h)

// The catalog windows' names for the shared frame pieces of FormKit.h; their
// title bar is kTitleHeight high.
inline QFrame *MakePanel(QWidget *parent, const char *name, const QRect &geometry) {
    return FilledPanel(parent, name, geometry);
}

using ThemedFrame = ThemedWindowFrame;
inline ThemedFrame MakeThemedFrame(QDialog *window, const char *objectName, const QString &caption,
                                   const QString &title, const QSize &size) {
    return OpenThemedWindow(window, objectName, caption, title, size, kTitleHeight);
}

inline QToolButton *MakeCloseButton(QLabel *titleBar, const char *name) {
    return TitleCloseButton(titleBar, name, kTitleHeight);
}

inline QTableView *MakeList(QWidget *parent, const char *name, const QRect &geometry, QAbstractItemModel *model) {
    return ReadOnlyList(parent, name, geometry, model);
}

// One column of the list: the list model's column (field, title, declared
// length, text function). The registers show a value without a text function
// as its plain text and right-align the columns of length 0 (numbers).
using Column = ListColumn;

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
    RowsModel *model_ = nullptr;
    std::vector<Column> columns_;
    QString listSql_;
    QVariantList listParams_;

private:
    TQuery list_{QStringLiteral("Lista")};
    bool syncing_ = false;
};

} // namespace regkit
