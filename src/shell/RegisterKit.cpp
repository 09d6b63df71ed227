/*
 * Provides the shared parts of the record windows: whole-code parsing, a one-value query, a
 * focus-leave hook, code text formatting, and two window bases. RegisterWindow builds the themed
 * frame with New, Delete and Return buttons, a grid over a RowsModel and a Confirm button. It
 * loads the grid from a remembered SQL and sends every row change (click, double click,
 * current-row change, key release) through Picked to ListRowPicked. It records whether the user
 * typed in the watched fields, so that starting a new record asks first. CodeRegisterWindow adds a
 * numeric code field and wires New, Confirm and Delete to NextCode, Save and Delete, then reloads
 * the list and reselects the code.
 */
#include "shell/RegisterKit.h"

#include "shell/EntrySelection.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"
#include "shell/Messages.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <limits>

namespace regkit {

// Trims the text, then accepts an optional sign and 1 to 18 digits. Eighteen digits always fit in
// a qint64, so toLongLong cannot overflow. Example: " 42 " with range 1..999999 gives 42, while
// "1.5", "", "-3" with low 1, and any 19-digit text all fail. *value is written only on success.
bool ParseWhole(const QString &text, qint64 low, qint64 high, qint64 *value) {
    // Compiled once and shared by every call.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // Both bounds are inclusive.
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// On failure it shows the caller's own refusal text and puts the cursor in the field to be
// corrected; *code is set only on success.
bool TypedCode(QLineEdit *field, qint64 low, qint64 high, const QString &refusal, qint64 *code) {
    if (ParseWhole(field->text(), low, high, code))
        return true;
    msg::Warn(refusal);
    field->setFocus();
    return false;
}

// Returns the first column of the first row, and a default (invalid) QVariant when the query
// yields no row. When nobody is logged on it throws fb::Error of kind NotConnected, so callers run
// it inside something that catches, such as msg::Guarded.
QVariant Scalar(const QString &sql, const QVariantList &params) {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    // The query is local and is closed by going out of scope when the function returns.
    TQuery q(QStringLiteral("Consulta"));
    q.SetSql(sql, params);
    q.Open(dm->Connection(), dm->CurrentTransaction());
    return q.Eof() ? QVariant() : q.Value(0, q.FieldNames().value(0));
}

namespace {

// Parented to the field it watches, so it is destroyed with that field.
class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget *field, std::function<void()> leave) : QObject(field), leave_(std::move(leave)) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        // Every event other than a focus-out is passed on untouched.
        if (event->type() != QEvent::FocusOut)
            return QObject::eventFilter(watched, event);
        // QPointer turns null if the field is deleted while the check runs; the check below relies
        // on this.
        const QPointer<QWidget> field(static_cast<QWidget *>(watched));
        const Qt::FocusReason how = static_cast<QFocusEvent *>(event)->reason();
        // For a focus-out that LeftForAnotherControl does not count as leaving, no check runs and
        // the event is delivered normally.
        if (!LeftForAnotherControl(field, how))
            return false;
        // The check may take the field, and this watcher with it, away (a
        // window deleted while its message is up): a copy runs, and nothing
        // of either is read after it then.
        const QPointer<LeaveFilter> self(this);
        // The callback is copied because leave() may delete this filter, and with it leave_, while
        // it is still running.
        const std::function<void()> leave = leave_;
        {
            // The ExitCheckRunning object covers exactly the call to leave() and ends before the
            // field is looked at again.
            const ExitCheckRunning running(field);
            leave();
        }
        // If the field or the filter was deleted, the event is swallowed and neither one is
        // touched again.
        if (!self || !field)
            return true;
        // The check put the focus back in the field (what it held is not
        // valid): the field was not left, and takes no focus-out after it,
        // nor does the click that left it go on.
        return KeptByItsExit(field, how);
    }

private:
    // The check to run when the field is left; set once by OnLeave.
    std::function<void()> leave_;
};

} // namespace

// The field owns the filter, so nothing needs freeing. Calling this twice on one field installs
// two filters, and Qt runs the one installed last first.
void OnLeave(QWidget *field, std::function<void()> leave) {
    field->installEventFilter(new LeaveFilter(field, std::move(leave)));
}

// Pads to a minimum of six characters: 42 gives "000042", while 1234567 stays "1234567".
QString SixDigits(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

// Null or invalid values give an empty string. Other values give the integer with no padding, so
// the string "000042" gives "42".
QString PlainCode(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return QString();
    return QString::number(value.toLongLong());
}

// Only the widgets are built here; the list is not queried until FormCreate or RefreshList. The
// grid and the Confirm button start with empty geometry, so the subclass must place them
// (SetupGrid places the grid).
RegisterWindow::RegisterWindow(const char *objectName, const QString &caption, const QString &title,
                               const QSize &size, const QString &listSql, QWidget *parent)
    : QDialog(parent), listSql_(listSql) {
    const ThemedFrame frame = MakeThemedFrame(this, objectName, caption, title, size);
    Panel1 = frame.frame;
    Panel2 = frame.title;
    // Panel3 is the frame's body, and its width positions the toolbar buttons below.
    Panel3 = MakePanel(Panel1, "Panel3", frame.body);

    const int width = Panel3->width();
    Panel4 = MakePanel(Panel3, "Panel4", QRect(0, 0, width, 44));
    SpeedButton1 = MakeButton<QToolButton>(Panel4, "SpeedButton1", QStringLiteral("Novo"), QRect(2, 2, 100, 40),
                                           "document-new");
    SpeedButton3 = MakeButton<QToolButton>(Panel4, "SpeedButton3", QStringLiteral("Excluir"),
                                           QRect(104, 2, 100, 40), "edit-delete");
    // Right-aligned: a 100-pixel button at width - 102 leaves a 2-pixel margin.
    SpeedButton7 = MakeButton<QToolButton>(Panel4, "SpeedButton7", QStringLiteral("Retornar"),
                                           QRect(width - 102, 2, 100, 40), "go-previous");
    for (QToolButton *b : {SpeedButton1, SpeedButton3, SpeedButton7}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(PixelFont(13, true));
    }

    // The model starts with no columns; SetupGrid supplies them.
    model_ = new RowsModel({}, this);
    DBGrid1 = MakeList(Panel3, "DBGrid1", QRect(), model_);
    // Key releases on the grid reach eventFilter below.
    DBGrid1->installEventFilter(this);

    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Confirme"), QRect(), "document-save");
    BitBtn1->setFont(PixelFont(15, true));

    connect(SpeedButton7, &QToolButton::clicked, this, &RegisterWindow::SpeedButton7Click);
    // A click also changes the current row, so Picked can run twice for one click. The second run
    // leaves the fields as they were, so it does not call FieldsFilled again.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &index) { Picked(index.row()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { Picked(index.row()); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // syncing_ is set while RefreshList and MoveListTo move the selection themselves,
                // so a reload or a reselection never overwrites the fields through Picked.
                if (!syncing_ && current.isValid())
                    Picked(current.row());
            });
}

// The watched values are snapshotted before and after ListRowPicked. FieldsFilled is called only
// when the pick actually changed one of them.
void RegisterWindow::Picked(int row) {
    const QVariantList before = TypedValues();
    ListRowPicked(row);
    // A pick that filled the fields leaves nothing typed; one that left
    // them (a list for viewing only) keeps what was typed in them.
    if (TypedValues() != before)
        FieldsFilled();
}

// Runs its scan only while watched_ is empty, and it scans Panel3's children as they exist at that
// moment. Widgets created later are not watched, and if nothing watchable is found, the next call
// scans again.
void RegisterWindow::WatchTyping() {
    if (!watched_.empty())
        return;
    const auto inList = [this](const QWidget *w) { return w == DBGrid1 || DBGrid1->isAncestorOf(w); };
    for (QWidget *w : Panel3->findChildren<QWidget *>()) {
        // notTyped_ is the one widget whose edits do not count as typing (the code field in
        // CodeRegisterWindow). The grid and its children are skipped as well.
        if (w == notTyped_ || inList(w))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // textEdited and activated fire only on user action, not on setText or
            // setCurrentIndex, so filling the fields from code never sets typed_.
            connect(edit, &QLineEdit::textEdited, this, [this] { typed_ = true; });
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            connect(box, &QComboBox::activated, this, [this] { typed_ = true; });
        } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable()) {
            connect(button, &QAbstractButton::clicked, this, [this] { typed_ = true; });
        } else {
            continue;
        }
        // The order of watched_ fixes the order of TypedValues, which lets two snapshots be
        // compared element by element.
        watched_.push_back(w);
    }
}

// For each watched widget, gives the line edit's text, the combo box's index or the button's
// checked state.
QVariantList RegisterWindow::TypedValues() const {
    QVariantList values;
    for (const QWidget *w : watched_) {
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            values << edit->text();
        else if (auto *box = qobject_cast<const QComboBox *>(w))
            values << box->currentIndex();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            values << button->isChecked();
    }
    return values;
}

// Asks nothing when nothing was typed; otherwise the user's answer decides.
bool RegisterWindow::MayDropTyped(const QString &question) { return !typed_ || msg::Ask(question); }

// A column with no formatter gets one that turns null into empty text. A column with length 0 is
// right-aligned, which replaces any alignment it carried.
void RegisterWindow::SetupGrid(const std::vector<Column> &columns, const QRect &geometry) {
    columns_ = columns;
    for (Column &column : columns_) {
        if (!column.text)
            column.text = [](const QVariant &value) { return value.isNull() ? QString() : value.toString(); };
        if (column.length == 0)
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    DBGrid1->setGeometry(geometry);
    model_->SetColumns(columns_);
}

// Remembers the current row index, not the record, then reruns the query and stores the SQL and
// parameters for Reload. Example: row 5 of 10 is current and the new result has 3 rows, so row 0
// becomes current; with 0 rows the current index is cleared. If rows shift, the same index can
// point at another record.
void RegisterWindow::RefreshList(const QString &sql, const QVariantList &params) {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    const int keep = CurrentListRow();
    listSql_ = sql;
    listParams_ = params;
    list_.Close();
    list_.SetSql(sql, params);
    list_.Open(dm->Connection(), dm->CurrentTransaction());

    // Filling the model resets the selection; syncing_ keeps that from reaching Picked.
    syncing_ = true;
    model_->Fill(list_);
    const int rows = model_->rowCount();
    syncing_ = false;
    // MoveListTo sets syncing_ too, so no pick happens here; the caller shows the row itself.
    MoveListTo(keep >= 0 && keep < rows ? keep : 0);
}

// Reruns the last query and parameters, and answers what msg::Guarded answers.
bool RegisterWindow::Reload() { return msg::Guarded(this, [&] { RefreshList(listSql_, listParams_); }); }

// *row is written only when the reload succeeded; it is -1 when the value is not listed, and then
// no row is left current.
bool RegisterWindow::ReloadAt(const QString &field, qint64 value, int *row) {
    if (!Reload())
        return false;
    *row = FindListRow(field, value);
    MoveListTo(*row);
    return true;
}

// WatchTyping runs before anything fills the fields. first runs inside the same guarded block as
// the first load, so if first throws, the load is skipped. ShowRow and FieldsFilled run either
// way; ShowRow gets -1 on an empty list.
void RegisterWindow::FormCreate(const std::function<void()> &first) {
    WatchTyping();
    msg::Guarded(this, [&] {
        if (first)
            first();
        RefreshList(listSql_, listParams_);
    });
    ShowRow(CurrentListRow());
    FieldsFilled();
}

// Returns -1 for an empty grid; an invalid or out-of-range current index falls back to row 0.
int RegisterWindow::CurrentListRow() const {
    const int rows = model_->rowCount();
    if (rows == 0)
        return -1;
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < rows ? row : 0;
}

// Scans list_ in order, skips nulls, compares as integers and returns the first match. ReloadAt
// uses the record index as a grid row, so it relies on the model holding list_'s records in the
// same order.
int RegisterWindow::FindListRow(const QString &field, qint64 value) const {
    for (int r = 0; r < list_.RecordCount(); ++r) {
        const QVariant v = list_.Value(r, field);
        if (!v.isNull() && v.toLongLong() == value)
            return r;
    }
    return -1;
}

// Any index outside the model, -1 included, clears the current index instead of selecting a row.
void RegisterWindow::MoveListTo(int row) {
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex index = model_->index(row, 0);
        DBGrid1->setCurrentIndex(index);
        DBGrid1->scrollTo(index);
    } else {
        DBGrid1->setCurrentIndex(QModelIndex());
    }
    syncing_ = false;
}

// Works on release, after the key has moved the current row. Keys that do not move the row also
// pick the current row again.
bool RegisterWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyRelease) {
        // The grid has moved (or not) by now: show the row it shows.
        const int row = CurrentListRow();
        if (row >= 0)
            Picked(row);
    }
    // The event is always forwarded and never consumed.
    return QDialog::eventFilter(watched, event);
}

// Centers, themes and fits the columns on every showing, once the geometry is known.
void RegisterWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    FitGridColumns(DBGrid1);
}

// Closes the window as accepted without saving what was typed.
void RegisterWindow::SpeedButton7Click() { accept(); }

// lowest and highest bound the codes accepted from the code field; texts holds the window's
// messages.
CodeRegisterWindow::CodeRegisterWindow(const char *objectName, const QString &caption, const QString &title,
                                       const QSize &size, const QString &listSql, const QString &codeColumn,
                                       qint64 lowest, qint64 highest, Texts texts, QWidget *parent)
    : RegisterWindow(objectName, caption, title, size, listSql, parent), codeColumn_(codeColumn),
      lowest_(lowest), highest_(highest), texts_(std::move(texts)) {
    connect(SpeedButton1, &QToolButton::clicked, this, &CodeRegisterWindow::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &CodeRegisterWindow::SpeedButton3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &CodeRegisterWindow::BitBtn1Click);
}

void CodeRegisterWindow::SetCodeField(QLineEdit *field) {
    codeField_ = field;
    NotTyped(field);  // a code typed alone drops nothing
}

// Uses this window's code range and its badCode message.
bool CodeRegisterWindow::TypedCode(qint64 *code) {
    return regkit::TypedCode(codeField_, lowest_, highest_, texts_.badCode, code);
}

// Order matters: ClearForNew runs first, proposed_ is reset, and then NextCode is tried. If
// NextCode throws, proposed_ stays 0, so a later save is not taken as the proposed code.
void CodeRegisterWindow::SpeedButton1Click() {
    // What was typed is dropped only when the user says so.
    if (!MayDropTyped(texts_.dropTyped.isEmpty()
                          ? QStringLiteral("O que foi digitado neste registro ainda não foi gravado.\n"
                                           "Deseja descartar e cadastrar um novo registro?")
                          : texts_.dropTyped))
        return;  // the fields keep what was typed
    ClearForNew();
    proposed_ = 0;
    msg::Guarded(this, [&] {
        proposed_ = NextCode();
        codeField_->setText(CodeText(proposed_));
    });
    Proposed();
    FieldsFilled();
    codeField_->setFocus();
}

// Sorts the code being saved into four kinds. Proposed: it equals the nonzero code New offered.
// Shown: it equals the code of the current list row, and the row's ID and every column travel
// along. Typed: it exists in another row. New: it is not listed. Example: the current row shows
// 12; typing 12 gives Shown, 15 listed elsewhere gives Typed, 99 gives New.
rowcheck::SaveAs CodeRegisterWindow::Intent(qint64 code) const {
    using Kind = rowcheck::SaveAs::Kind;
    rowcheck::SaveAs as;
    if (proposed_ != 0 && code == proposed_) {
        as.kind = Kind::Proposed;
        return as;
    }
    const TQuery &list = List();
    const int row = CurrentListRow();
    const QVariant shown = row >= 0 ? list.Value(row, codeColumn_) : QVariant();
    if (!shown.isNull() && shown.isValid() && shown.toLongLong() == code) {
        // The row whose fields the list filled: what it read goes along.
        as.kind = Kind::Shown;
        as.id = list.Value(row, QStringLiteral("ID"));
        for (const QString &field : list.FieldNames()) {
            // Column names are stored uppercased, in the same order as their values.
            as.read.columns << field.toUpper();
            as.read.values << list.Value(row, field);
        }
        return as;
    }
    as.kind = FindListRow(codeColumn_, code) >= 0 ? Kind::Typed : Kind::New;
    return as;
}

// savingAs_ is a member so that Save can read the intent. On RowChanged the flag is set and the
// exception is rethrown, so GuardedWrite still reports the failure; the window then reloads and
// shows the row as it is now.
void CodeRegisterWindow::BitBtn1Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    savingAs_ = Intent(code);
    // Captured before Save so that the warning can show the code as it was typed.
    const QString shownCode = codeField_->text().trimmed();
    qint64 saved = code;
    bool changedElsewhere = false;
    if (!msg::GuardedWrite(this, texts_.notSaved, [&] {
            try {
                saved = Save(code);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        if (changedElsewhere) {
            // The row as it is now (gone: the list's current row).
            int row = -1;
            if (ReloadAt(codeColumn_, code, &row))
                ShowRow(row >= 0 ? row : CurrentListRow());
            proposed_ = 0;
            FieldsFilled();
        }
        return;
    }
    // A move counts only for a Proposed save: if 7 was proposed and Save returns 8, the field
    // changes to CodeText(8) and the user is warned. A different answer for any other intent is
    // not treated as a move.
    const bool moved = savingAs_.kind == rowcheck::SaveAs::Kind::Proposed && saved != code;
    proposed_ = 0;
    if (moved)
        codeField_->setText(CodeText(saved));
    int row = -1;
    // Saved runs only after a successful reload; row can be -1 when the saved code is not in the
    // list.
    if (ReloadAt(codeColumn_, saved, &row))
        Saved(saved, row);
    FieldsFilled();  // what was typed is stored
    if (moved)
        msg::Warn(rowcheck::CodeMovedText(shownCode, codeField_->text().trimmed()));
}

// The confirmation is asked inside GuardedWrite. Answering no skips Delete but returns normally,
// so the list still reloads and AfterDelete still runs.
void CodeRegisterWindow::SpeedButton3Click() {
    qint64 code = 0;
    if (!TypedCode(&code))
        return;
    if (!msg::GuardedWrite(this, texts_.notDeleted, [&] {
            if (msg::Ask(DeleteQuestion(code)))
                Delete(code);
        }))
        return;
    // Its result is not checked; AfterDelete runs even if the reload failed.
    Reload();
    AfterDelete();
    FieldsFilled();
}

// Shows whatever row the reload left current (the same index, or 0) and puts the cursor back in
// the code field.
void CodeRegisterWindow::AfterDelete() {
    ShowRow(CurrentListRow());
    codeField_->setFocus();
}

} // namespace regkit
