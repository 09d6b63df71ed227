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
#include "shell/RowCheck.h"
#include "shell/RowsModel.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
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

// The largest code of a register: its column is an INTEGER.
constexpr qint64 kLargestCode = std::numeric_limits<qint32>::max();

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

// Calls `leave` when the field loses the focus to another control of its
// window (LeftForAnotherControl: a code field settled on leaving it); a
// message window taking the focus for a moment, or the window closing, is
// not leaving it.
void OnLeave(QWidget *field, std::function<void()> leave);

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
    // `listSql`: the list, read whole on every refresh.
    RegisterWindow(const char *objectName, const QString &caption, const QString &title, const QSize &size,
                   const QString &listSql, QWidget *parent = nullptr);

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
    // Reads the list again with the statement of the last RefreshList; a
    // failure is told and answers false.
    bool Reload();
    // Reload, then the row whose field holds the value made current; `row`:
    // that row, -1 when the list does not have it.
    bool ReloadAt(const QString &field, qint64 value, int *row);
    // Reads the list and shows its current row (the window's creation);
    // `first`, when given, runs before the list is read (the look-ups the
    // fields offer). A failure is told once.
    void FormCreate(const std::function<void()> &first = {});
    // Fills the fields from the list's row; -1 empties them.
    virtual void ShowRow(int row) = 0;
    // Makes the row current in the grid without telling ListRowPicked.
    void MoveListTo(int row);
    // The user moved to a row of the list (click, double click, keys).
    virtual void ListRowPicked(int row) { (void)row; }

    // What "Novo" would drop. The fields on the body (line edits, lists of
    // choices, check and radio buttons; not the list, not a field given to
    // NotTyped) count as typed once the user changed one of them (typed in
    // it, chose in its list, turned its button) since the window last filled
    // them itself: as it opened, on a row picked in the list that changed
    // them, and wherever the window says so (FieldsFilled).
    bool FieldsTyped() const { return typed_; }
    // The window has just put values in its fields itself (a row shown,
    // "Novo", a save): nothing typed is left to drop.
    void FieldsFilled() { typed_ = false; }
    // A field whose text is no data of its own (a code register's code).
    void NotTyped(QWidget *field) { notTyped_ = field; }
    // Before the fields are dropped: when something typed would go, asks
    // `question` ("O que foi digitado neste ... ainda não foi gravado.\n
    // Deseja descartar e cadastrar um novo ...?"). Answers whether to go on.
    bool MayDropTyped(const QString &question);
    // Painted and sized on every show.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    RowsModel *model_ = nullptr;
    std::vector<Column> columns_;
    QString listSql_;
    QVariantList listParams_;

private:
    // The user's row in the list shown through ListRowPicked.
    void Picked(int row);
    // Watches the fields FieldsTyped counts (FormCreate, once).
    void WatchTyping();
    // The values of those fields, to tell a pick that changed them.
    QVariantList TypedValues() const;

    TQuery list_{QStringLiteral("Lista")};
    bool syncing_ = false;
    bool typed_ = false;
    QWidget *notTyped_ = nullptr;
    std::vector<QWidget *> watched_;
};

// A register whose rows are named by a whole-number code typed in a field
// (product groups, paid complements, payment forms, cost centres). The
// fields are a working copy of one row:
// - "Novo" empties them and proposes the next code;
// - "Confirme" saves them under the typed code, the list read again and
//   moved to that code; a save that fails is told and keeps the fields.
//   On a database several workstations share, the save says what it is
//   (SavingAs, rowcheck::SaveAs): the row the list shows as current, whose
//   fields were read from the list, is written only where the fields
//   changed and only while it is still as read (else refused, and shown as
//   it is now); the code "Novo" proposed never writes over another
//   workstation's new row (the next code is taken, and the window says
//   so); a code typed that the list did not hold is a new row, refused
//   when another workstation made one with it meanwhile;
//   "Novo" over what was typed (FieldsTyped: the code alone is not counted)
//   asks first (Texts::dropTyped), and "Não" keeps the fields as they are;
// - "Excluir" asks the question that names the row of the typed code (the
//   routine refuses a row it must keep) and deletes it on "Sim"; either
//   answer reads the list again and shows its current row.
// A code that is no whole number within the register's range is refused with
// its message, the cursor back in the code field. Each register says what
// differs through the hooks below.
class CodeRegisterWindow : public RegisterWindow {
    Q_OBJECT
public:
    // The register's own sentences.
    struct Texts {
        QString badCode;     // the code is no whole number within range
        QString notSaved;    // "A categoria não foi gravada."
        QString notDeleted;  // "A categoria não foi excluída."
        // Asked by "Novo" over what was typed: "O que foi digitado nesta
        // categoria ainda não foi gravado.\nDeseja descartar e cadastrar uma
        // nova categoria?"
        QString dropTyped;
    };

    void SpeedButton1Click();  // "Novo"
    void SpeedButton3Click();  // "Excluir"
    void BitBtn1Click();       // "Confirme"

protected:
    // `listSql`: the list; `codeColumn`: its column of the code; codes run
    // from `lowest` to `highest`. The window gives its code field through
    // SetCodeField before the first show.
    CodeRegisterWindow(const char *objectName, const QString &caption, const QString &title, const QSize &size,
                       const QString &listSql, const QString &codeColumn, qint64 lowest, qint64 highest, Texts texts,
                       QWidget *parent = nullptr);
    void SetCodeField(QLineEdit *field);
    QLineEdit *CodeField() const { return codeField_; }

    // The code typed in the code field; a bad one is told and answers false.
    bool TypedCode(qint64 *code);

    // The store's next code, as "Novo" proposes it.
    virtual qint64 NextCode() = 0;
    // The code as the code field shows a proposal.
    virtual QString CodeText(qint64 code) const { return QString::number(code); }
    // Empties the fields "Novo" empties (the code field among them).
    virtual void ClearForNew() = 0;
    // Saves the fields under the code as SavingAs() says; answers the code
    // saved (another than `code` when a proposed code was taken). Throws a
    // Refusal (naming the field at fault) or fb::Error; nothing is written
    // then.
    virtual qint64 Save(qint64 code) = 0;
    // What the save under way is (valid while Save runs).
    const rowcheck::SaveAs &SavingAs() const { return savingAs_; }
    // The question asked before deleting the row of the code. Throws the
    // routine's refusal when the row may not be deleted.
    virtual QString DeleteQuestion(qint64 code) = 0;
    virtual void Delete(qint64 code) = 0;
    // After "Novo" proposed a code.
    virtual void Proposed() {}
    // After a save, the list read again; `row`: the saved code's row, -1 when
    // the list does not have it.
    virtual void Saved(qint64 code, int row) { (void)code, (void)row; }
    // After "Excluir" (either answer), the list read again: shows its current
    // row and puts the cursor in the code field.
    virtual void AfterDelete();

private:
    // What a save of the code is, from what the window showed and proposed.
    rowcheck::SaveAs Intent(qint64 code) const;

    QString codeColumn_;
    qint64 lowest_, highest_;
    Texts texts_;
    QLineEdit *codeField_ = nullptr;
    qint64 proposed_ = 0;  // the code "Novo" proposed (0: none)
    rowcheck::SaveAs savingAs_;
};

} // namespace regkit
