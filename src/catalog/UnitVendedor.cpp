/*
 * The employee register window: the constructor lays out the fields, the grid and the buttons,
 * reads every stored employee into rows_, and shows the first one. Typing in a field changes the
 * shown Row and marks it dirty, and the grid model mirrors only CODIGO and NOME. BitBtn4Click
 * checks every dirty row, sends them together to SaveEmployees and then reads everything again.
 * filling_ stops grid and field signals from echoing changes the code makes itself, and leaving_
 * stops Edit1Exit from running again while its own dialogs and focus moves are under way.
 */
#include "catalog/UnitVendedor.h"

#include "catalog/EmployeeStore.h"
#include "shell/RegisterKit.h"
#include "catalog/PartyKit.h"
#include "catalog/PartyRegister.h"
#include "platform/AnsiText.h"
#include "platform/NumberText.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 600;

// The stored columns of Row::texts, in order; the last two are dates.
struct Column {
    const char *name;
    const char *caption;
    int length;
};
// Index i of this table matches index i of Row::texts and of TextFields(). The constructor uses
// `length` as each field's maximum length, and BitBtn4Click uses `caption` in its warning.
const Column kTextColumns[] = {
    {"NOME", "Nome", 30},         {"ENDERECO", "Endereço", 30}, {"CIDADE", "Cidade", 20},
    {"ESTADO", "Estado", 2},      {"CNPJ", "CPF", 20},          {"ESTADUAL", "RG", 20},
    {"FONE", "Telefone", 14},     {"ADMISSAO", "Admissao", 10}, {"AFASTA", "Afastamento", 10},
};
constexpr int kTextCount = int(std::size(kTextColumns));
// Indexes 0 to 6 are plain text and go through catalog::EmployeeText. Index 7 is ADMISSAO and 8 is
// AFASTA, and both are parsed as dates.
constexpr int kFirstDate = 7;

// This keeps EmployeeText(data, i) valid for every i below kFirstDate, the range Reload and
// BitBtn4Click use.
static_assert(kFirstDate == catalog::kEmployeeTextCount);

} // namespace

TFormVendedor::TFormVendedor(QWidget *parent)
    : party::RegisterWindow("FormVendedor", QStringLiteral(".:  Cadastro de Funcionario / Vendedores :."),
                            QStringLiteral("Cadastro de Funcionario"), QSize(kWidth, kHeight), parent) {
    // Widths are derived from Panel3's body. For example, "&Retornar" sits at w - 119 so that its
    // 115 pixels end 4 from the right edge.
    const QRect body = Panel3->geometry();
    const int w = body.width();

    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("&Novo"), QRect(4, 0, 115, 44),
                                      "document-new");
    BitBtn2 = MakeButton<QPushButton>(Panel4, "BitBtn2", QStringLiteral("&Excluir"), QRect(119, 0, 115, 44),
                                      "edit-delete");
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("&Retornar"), QRect(w - 119, 0, 115, 44),
                                      "go-previous");
    ClosesWindow(BitBtn3);

    GroupBox1 = Child<QGroupBox>(Panel3, "GroupBox1", QRect(0, 48, w, 262));
    GroupBox1->setTitle(QStringLiteral("| Funcionarios |"));
    GroupBox1->setFont(PixelFont(13, true));
    // A caption 16 high at `r`'s top left, its field 2 below it.
    const FieldRows rows(GroupBox1, PixelFont(12, true), PixelFont(13, false));
    // Only r's x, y and width are used. The caption is 16 high at r.y and the edit is 24 high at
    // r.y + 18, so "Codigo" at y 24 puts its edit at y 42.
    auto field = [&rows](const char *labelName, const char *caption, const char *editName, const QRect &r) {
        return rows.over(labelName, QString::fromUtf8(caption), editName, QRect(r.x(), r.y() + 18, r.width(), 24),
                         16, 2);
    };
    Edit1 = field("Label1", "Codigo", "Edit1", QRect(10, 24, 100, 0));
    DBEdit1 = field("Label2", "Nome", "DBEdit1", QRect(120, 24, 340, 0));
    DBEdit2 = field("Label3", "Endereço", "DBEdit2", QRect(10, 72, 340, 0));
    DBEdit3 = field("Label4", "Cidade", "DBEdit3", QRect(360, 72, 180, 0));
    DBEdit4 = field("Label5", "Estado", "DBEdit4", QRect(550, 72, 50, 0));
    DBEdit5 = field("Label6", "SENHA", "DBEdit5", QRect(10, 120, 140, 0));
    DBEdit6 = field("Label7", "CPF", "DBEdit6", QRect(160, 120, 190, 0));
    DBEdit7 = field("Label8", "RG", "DBEdit7", QRect(360, 120, 190, 0));
    DBEdit8 = field("Label9", "Telefone", "DBEdit8", QRect(10, 168, 160, 0));
    DBEdit9 = field("Label10", "Admissao", "DBEdit9", QRect(180, 168, 110, 0));
    DBEdit10 = field("Label11", "Afastamento", "DBEdit10", QRect(300, 168, 110, 0));
    // DBEdit5 is not in TextFields(), so its limit and its echo mode are set apart from the loop
    // below.
    Edit1->setMaxLength(10);
    DBEdit5->setEchoMode(QLineEdit::Password);
    DBEdit5->setMaxLength(20);
    // For example, DBEdit4 ("Estado") gets kTextColumns[3].length, which is 2.
    const QVector<QLineEdit *> texts = TextFields();
    for (int i = 0; i < kTextCount; ++i)
        texts[i]->setMaxLength(kTextColumns[i].length);
    for (QLineEdit *edit : {Edit1, DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9,
                            DBEdit10})
        UpperCaseTyping(edit);
    // Edit1 is left out because its text is a code looked up by Edit1Exit, not row data.
    for (QLineEdit *edit : texts + QVector<QLineEdit *>{DBEdit5})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { FieldEdited(edit); });

    const int gridTop = 48 + 262 + 6;
    // CODIGO is shown as a plain number through toLongLong and aligned right. NOME is the only
    // other column.
    model_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0,
                             [](const QVariant &code) { return QString::number(code.toLongLong()); },
                             Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 30, {}}},
                           this);
    // The grid stops 170 short of the right edge, which leaves room for BitBtn4 at w - 164.
    DBGrid1 = regkit::MakeList(Panel3, "DBGrid1", QRect(0, gridTop, w - 170, body.height() - gridTop), model_);
    BitBtn4 = MakeButton<QPushButton>(Panel3, "BitBtn4",
                                      QStringLiteral("&Confirmar\nCadastro\nAlteração"),
                                      QRect(w - 164, gridTop + 20, 160, 110), "document-save");
    BitBtn4->setFont(PixelFont(15, true));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormVendedor::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormVendedor::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormVendedor::BitBtn3Click);
    // The bool that BitBtn4Click answers is dropped here.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // FillGrid and SyncGrid move the current index with filling_ set, so they never
                // call PickRow.
                if (!filling_ && index.isValid())
                    PickRow(index.row());
            });
    // currentRowChanged does not fire for the row that is already current, so a click on it also
    // refills the fields and Edit1.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &index) { PickRow(index.row()); });

    // Enter moves through the fields; Enter in "Afastamento" confirms.
    const QVector<QLineEdit *> order{DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5,
                                     DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10};
    // Each field's Enter moves focus to the next one. The loop stops before the last field, and
    // DBEdit10's Enter is set just below.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QLineEdit *next = order[i + 1];
        OnEnter(order[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }
    OnEnter(DBEdit10, [this] { BitBtn4->click(); });
    // eventFilter takes Enter here and calls Edit1Exit(true).
    Edit1->installEventFilter(this);  // Enter
    // "Codigo" left by Tab, a click or a button's shortcut (the window's own
    // moves leave it quietly).
    OnFieldExit(Edit1, this, [this](Qt::FocusReason how) {
        // While Edit1Exit runs, its Ask dialog and its setFocus calls take focus away from Edit1;
        // leaving_ keeps that from starting it again.
        if (leaving_)
            return;
        // Any other reason, such as the OtherFocusReason the window's own setFocus calls use, does
        // nothing.
        if (how == Qt::TabFocusReason || how == Qt::BacktabFocusReason)
            Edit1Exit(true);
        else if (how == Qt::MouseFocusReason || how == Qt::ShortcutFocusReason)
            Edit1Exit(false);
    });

    // When the read fails, rows_ stays empty, current_ becomes -1 and ShowRow clears the fields.
    msg::Guarded(this, [&] { Reload(false); });
    current_ = rows_.isEmpty() ? -1 : 0;
    ShowRow();
    if (current_ >= 0)
        Edit1->setText(regkit::SixDigits(rows_[current_].code));
}

TFormVendedor::~TFormVendedor() = default;

// DBEdit5 is left out because the password lives in Row::password, not in texts.
QVector<QLineEdit *> TFormVendedor::TextFields() const {
    return {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10};
}

bool TFormVendedor::HasPendingChanges() const {
    for (const Row &row : rows_)
        if (row.dirty)
            return true;
    return false;
}

// --- Rows ----------------------------------------------------------------

void TFormVendedor::Reload(bool keepPending) {
    // Each stored employee becomes a Row with 7 text columns and then the two dates as text.
    // `read` keeps the data as read, and the save checks the row against it.
    QVector<Row> rows;
    for (catalog::StoredEmployee &e : catalog::ListEmployees(DataConnection())) {
        Row row;
        row.id = e.id;
        row.code = e.code;
        for (int i = 0; i < kFirstDate; ++i)
            row.texts << catalog::EmployeeText(e.data, i);
        row.texts << DateToStr(e.data.admissao) << DateToStr(e.data.afasta);
        row.read = e.data;
        rows << row;
    }
    // A dirty row that was never stored is added after the rows read. A dirty stored row replaces
    // the fresh copy with the same id, including that copy's `read`. Rows that are not dirty take
    // the values just read.
    if (keepPending) {
        for (const Row &pending : std::as_const(rows_)) {
            if (!pending.dirty)
                continue;
            if (pending.id.isNull()) {
                rows << pending;
                continue;
            }
            for (Row &row : rows)
                if (row.id.toLongLong() == pending.id.toLongLong())
                    row = pending;
            // A changed row that another workstation deleted is gone.
        }
    }
    rows_ = rows;
    // This clamps current_ to the new size, giving -1 when no rows are left.
    if (current_ >= rows_.size())
        current_ = rows_.size() - 1;
    FillGrid();
}

// Answers the first row with that code, or -1 when none has it.
int TFormVendedor::FindCode(qint64 code) const {
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_[r].code == code)
            return r;
    return -1;
}

// filling_ covers the model reset. SyncGrid then selects current_ again.
void TFormVendedor::FillGrid() {
    filling_ = true;
    model_->Fill(RowsOf({QStringLiteral("CODIGO"), QStringLiteral("NOME")}, rows_,
                        [](const Row &row) { return QVariantList{row.code, row.texts.value(0)}; }));
    filling_ = false;
    SyncGrid();
}

void TFormVendedor::SyncGrid() {
    filling_ = true;
    // A current_ of -1 clears the grid's current index.
    DBGrid1->setCurrentIndex(current_ >= 0 ? model_->index(current_, 0) : QModelIndex());
    filling_ = false;
}

// With no valid current row, every field and the password are emptied. The password field shows
// only what was typed since the last save.
void TFormVendedor::ShowRow() {
    filling_ = true;
    const bool any = current_ >= 0 && current_ < rows_.size();
    const QVector<QLineEdit *> fields = TextFields();
    for (int i = 0; i < kTextCount; ++i)
        fields[i]->setText(any ? rows_[current_].texts.value(i) : QString());
    DBEdit5->setText(any ? rows_[current_].password : QString());
    filling_ = false;
    SyncGrid();
}

void TFormVendedor::PickRow(int row) {
    // Out-of-range rows are ignored, such as an invalid click index or the -1 BitBtn4Click passes
    // when no rows are left.
    if (row < 0 || row >= rows_.size())
        return;
    current_ = row;
    ShowRow();
    Edit1->setText(regkit::SixDigits(rows_[row].code));
}

void TFormVendedor::FieldEdited(QLineEdit *edit) {
    // Text typed while no row is shown is not kept anywhere.
    if (filling_ || current_ < 0 || current_ >= rows_.size())
        return;
    Row &row = rows_[current_];
    if (edit == DBEdit5) {
        row.password = edit->text();
    } else {
        // The position in TextFields() is the position in texts. Position 0 is NOME, and it is
        // copied to the grid at once.
        const int i = int(TextFields().indexOf(edit));
        row.texts[i] = edit->text();
        if (i == 0)
            model_->SetValue(current_, QStringLiteral("NOME"), edit->text());
    }
    // Any edit marks the row dirty, even one that puts the old text back.
    row.dirty = true;
}

// --- Commands -----------------------------------------------------------------

void TFormVendedor::DropUntouchedNewRows() {
    // The shown row's code is kept so it can be found again once indexes shift, and 0 means none
    // is shown.
    const qint64 shownCode = current_ >= 0 && current_ < rows_.size() ? rows_[current_].code : 0;
    bool dropped = false;
    // Walking backwards keeps the indexes not yet visited valid while rows are removed.
    for (int r = int(rows_.size()) - 1; r >= 0; --r) {
        if (rows_[r].id.isNull() && !rows_[r].dirty) {
            rows_.remove(r);
            dropped = true;
        }
    }
    if (!dropped)
        return;
    const int found = FindCode(shownCode);
    // When the shown row was itself dropped, the last row becomes current.
    current_ = found >= 0 ? found : int(rows_.size()) - 1;
    FillGrid();
}

// Because untouched new rows are dropped first, at most one of them exists at a time. The nine
// empty texts let FieldEdited assign any index. Answers the new row's index, which is always the
// last.
int TFormVendedor::AddNewRow(qint64 code, bool typed) {
    DropUntouchedNewRows();
    Row row;
    row.code = code;
    for (int i = 0; i < kTextCount; ++i)
        row.texts << QString();
    row.dirty = typed;
    rows_ << row;
    current_ = int(rows_.size()) - 1;
    FillGrid();
    ShowRow();
    return current_;
}

void TFormVendedor::BitBtn1Click() {
    Edit1->clear();
    // When the code cannot be drawn, no row is added and "Codigo" stays empty.
    if (!msg::Guarded(this, [&] { drawnCode_ = catalog::DrawEmployeeCode(DataConnection()); }))
        return;
    // The new employee is shown at once, its fields empty: whatever is typed
    // next, wherever it is typed, belongs to it.
    AddNewRow(drawnCode_, false);
    Edit1->setText(regkit::SixDigits(drawnCode_));
    // Enter or Tab from "Codigo" now runs Edit1Exit, which finds the new row by its code and asks
    // nothing.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormVendedor::Edit1Exit(bool byKeyboard) {
    if (leaving_)
        return;
    const QString typed = Edit1->text().trimmed();
    static const QRegularExpression digits(QStringLiteral("^[+]?[0-9]+$"));
    qint64 code = 0;
    // A text of digits, possibly led by "+", that ParseCode still rejects is reported as too large
    // and cleared. Any other text, the empty one included, closes the window only when "Codigo"
    // was left by Enter or Tab.
    if (!party::ParseCode(typed, &code)) {
        if (digits.match(typed).hasMatch()) {
            msg::Warn(QStringLiteral("Código inválido: número grande demais."));
            Edit1->clear();
            Edit1->setFocus(Qt::OtherFocusReason);
        } else if (byKeyboard) {
            // Leaving an empty "Codigo" (or one that is no number) closes the window.
            close();
        }
        return;
    }
    // This is set until the end of the method and cleared on each path past this point.
    leaving_ = true;
    // Enter or Tab goes on to "Nome"; a click keeps the cursor where it put it.
    const auto onToName = [&] {
        if (byKeyboard)
            DBEdit1->setFocus(Qt::OtherFocusReason);
    };
    const int found = FindCode(code);
    if (found >= 0) {
        if (found != current_) {
            current_ = found;
            ShowRow();
        }
        // The code is shown as a plain number here, for example 42, while PickRow shows it through
        // SixDigits.
        Edit1->setText(QString::number(code));
        onToName();
    } else if (msg::Ask(QStringLiteral("Vendedor Nao Cadastrado"))) {
        AddNewRow(code, true);
        Edit1->setText(QString::number(code));
        DBEdit1->setFocus(Qt::OtherFocusReason);
    } else {
        Edit1->clear();
        Edit1->setFocus(Qt::OtherFocusReason);
    }
    leaving_ = false;
}

bool TFormVendedor::BitBtn4Click() {
    // Checks first: a bad date or a character the database cannot hold stops
    // the confirm on that employee, before anything is written.
    QVector<catalog::EmployeeWrite> writes;
    QVector<int> writtenRows;  // the row of each write
    for (int r = 0; r < rows_.size(); ++r) {
        const Row &row = rows_[r];
        if (!row.dirty)
            continue;
        catalog::EmployeeWrite write;
        // An id of 0 marks a row that was never stored.
        write.id = row.id.isNull() ? 0 : row.id.toInt();
        write.code = row.code;
        // This is true only for the code the last "&Novo" drew.
        write.drawn = row.code == drawnCode_;
        write.password = row.password;
        write.read = row.read;
        for (int i = 0; i < kTextCount; ++i) {
            const QString text = row.texts.value(i).trimmed();
            QString problem;
            // An empty date leaves that member of write.data as it was.
            if (i >= kFirstDate) {
                QDate date;
                if (TryStrToDate(text, &date))
                    (i == kFirstDate ? write.data.admissao : write.data.afasta) = date;
                else if (!text.isEmpty())
                    problem = QStringLiteral("\"%1\" não é uma data válida (dd/mm/aa).").arg(text);
            } else if (!ansi::Representable(text)) {
                problem = QStringLiteral("O campo \"%1\" tem caracteres que não podem ser gravados.")
                              .arg(QString::fromUtf8(kTextColumns[i].caption));
            } else {
                catalog::EmployeeText(write.data, i) = row.texts.value(i);
            }
            // The first problem found stops everything before SaveEmployees runs. For example,
            // "xx" in row 3's Afastamento (i = 8) picks row 3, warns, and puts the focus on
            // DBEdit10.
            if (!problem.isEmpty()) {
                PickRow(r);
                msg::Warn(problem + QStringLiteral("\nNada foi gravado."));
                TextFields()[i]->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
        writes << write;
        writtenRows << r;
    }
    // When no row is dirty, nothing is written and the answer is true.
    if (writes.isEmpty())
        return true;

    const qint64 shownCode = current_ >= 0 ? rows_[current_].code : 0;
    // A failure keeps every change in the window, to be confirmed again.
    if (!msg::Guarded(this, [&] {
            try {
                catalog::SaveEmployees(DataConnection(), writes);
            } catch (const party::Refused &r) {
                // The refused employee is shown before the message; one
                // changed or deleted at another workstation as it is now
                // (its own changes dropped, the others kept to confirm).
                const int at = writtenRows.value(r.index(), current_);
                if ((r.why() == party::Refused::Why::Changed || r.why() == party::Refused::Why::Gone) && at >= 0 &&
                    at < rows_.size()) {
                    const QVariant id = rows_[at].id;
                    // Clearing dirty first makes Reload(true) replace this row with its stored
                    // version, or drop it if it is gone, while the other dirty rows are kept. The
                    // row is then found again by id, or the first row is shown.
                    rows_[at].dirty = false;
                    rows_[at].password.clear();
                    Reload(true);
                    int found = -1;
                    for (int i = 0; i < rows_.size() && found < 0; ++i)
                        if (!rows_[i].id.isNull() && rows_[i].id.toLongLong() == id.toLongLong())
                            found = i;
                    PickRow(found >= 0 ? found : (rows_.isEmpty() ? -1 : 0));
                } else {
                    PickRow(at);
                }
                // The rethrow lets Guarded report the refusal and answer false, so every remaining
                // change stays in the window.
                throw;
            }
            // Clearing dirty and the passwords before Reload(false) means every row shows its
            // stored version, and no typed password is kept.
            for (Row &row : rows_) {
                row.dirty = false;
                row.password.clear();
            }
            Reload(false);
        }))
        return false;
    // A new row that was just stored is found by its code.
    const int found = FindCode(shownCode);
    current_ = found >= 0 ? found : (rows_.isEmpty() ? -1 : 0);
    ShowRow();
    return true;
}

void TFormVendedor::BitBtn2Click() {
    // The question is asked even when no row is shown, but only a shown row is removed.
    if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")) && current_ >= 0) {
        const Row row = rows_[current_];
        if (row.id.isNull()) {
            // Never stored: it only leaves the window.
            rows_.remove(current_);
            if (current_ >= rows_.size())
                current_ = rows_.size() - 1;
            FillGrid();
            ShowRow();
        } else {
            msg::Guarded(this, [&] {
                catalog::DeleteEmployee(DataConnection(), row.id.toInt(), row.code);
                rows_.remove(current_);  // its pending changes go with it
                // Reload(true) keeps the pending changes of the other rows. When the delete fails,
                // Guarded stops before this, and the row stays.
                Reload(true);
                ShowRow();
            });
        }
    }
    // "Codigo" ends up showing the current row's code on every path, including a declined
    // question.
    Edit1->setText(current_ >= 0 ? QString::number(rows_[current_].code) : QString());
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormVendedor::BitBtn3Click() { close(); }

void TFormVendedor::done(int result) {
    CloseSharedQueries();
    party::RegisterWindow::done(result);
}

// --- Window -------------------------------------------------------------------

void TFormVendedor::FormShow() {
    Paint({Panel3, Panel4, GroupBox1, DBGrid1}, DBGrid1);
}

bool TFormVendedor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1) {
        // Enter in "Codigo" is consumed here, and every other event goes to the base class.
        if (IsEnterKey(event)) {
            Edit1Exit(true);
            return true;
        }
    }
    return party::RegisterWindow::eventFilter(watched, event);
}
