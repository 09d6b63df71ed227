/*
 * The supplier register: thirteen line edits over a supplier's columns, a four-button navigator, a
 * grid of code, name and phone, and buttons for new, search, delete, return and save. The rows
 * read are held in rows_, each as ID, code, the twelve texts and OPERADOR. current_ indexes rows_,
 * and state_ is Browse, Edit or Insert. A new supplier lives in rows_ with a null ID until Post
 * writes it; after a write Reload reads the list again and the row is found again by its ID.
 * filling_ is raised while the code sets fields or the grid selection, so that those changes are
 * not taken as typing or as a row the user picked.
 */
#include "catalog/UnitForne.h"

#include "shell/RegisterKit.h"
#include "catalog/PartyKit.h"
#include "catalog/PartyRegister.h"
#include "catalog/SupplierStore.h"
#include "catalog/UnitBuscaForne.h"
#include "platform/AnsiText.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 620;

// The columns the fields show, in the order of DBEdit1..DBEdit13, then
// OPERADOR (shown, never written).
struct Column {
    const char *name;
    const char *caption;
    int length;
    QRect label;  // the edit sits under its caption
};
// A length of 0 sets no maximum from this table; CODIGO gets its limit of 10 just after the loop.
const Column kColumns[] = {
    {"CODIGO", "Codigo", 0, QRect(10, 6, 100, 16)},
    {"NOME", "Fornecedor", 40, QRect(120, 6, 420, 16)},
    {"ENDERECO", "Endereço", 40, QRect(10, 54, 380, 16)},
    {"CIDADE", "Cidade", 20, QRect(400, 54, 180, 16)},
    {"ESTADO", "Estado", 2, QRect(590, 54, 44, 16)},
    {"CEP", "CEP", 9, QRect(644, 54, 90, 16)},
    {"CNPJ", "CNPJ/CPF", 20, QRect(10, 102, 190, 16)},
    {"ESTADUAL", "I Estadual/Identidade", 18, QRect(210, 102, 180, 16)},
    {"FONE", "Telefone", 18, QRect(400, 102, 160, 16)},
    {"FAX", "Fax", 18, QRect(570, 102, 164, 16)},
    {"EMAIL", "Email", 40, QRect(10, 150, 355, 16)},
    {"PAGINA", "homepage", 40, QRect(375, 150, 359, 16)},
    {"CONTATO", "Contato", 40, QRect(10, 198, 355, 16)},
};
constexpr int kFieldCount = int(std::size(kColumns));
// The 13 fields occupy places 1 to 13 after the ID, so OPERADOR is at 14 and every row holds 15
// values.
constexpr int kOperator = kFieldCount + 1;  // OPERADOR's place in a row (ID is 0)

// Ties this table to the store: one entry per stored text, plus the code.
static_assert(kFieldCount == catalog::kSupplierTextCount + 1);

} // namespace

TFormForne::TFormForne(QWidget *parent)
    : party::RegisterWindow("FormForne", QStringLiteral(".:  Cadastro de Fornecedor  :."),
                            QStringLiteral("Cadastro de Fornecedor"), QSize(kWidth, kHeight), parent) {
    const QRect body = Panel3->geometry();
    const int w = body.width();

    // Top bar.
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Novo Fornecedor"), QRect(4, 0, 150, 44),
                                      "document-new");
    BitBtn2 = MakeButton<QPushButton>(Panel4, "BitBtn2", QStringLiteral("Pesquisa"), QRect(154, 0, 110, 44),
                                      "edit-find");
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("Exluir"), QRect(264, 0, 100, 44),
                                      "edit-delete");
    DBNavigator1 = Child<QFrame>(Panel4, "DBNavigator1", QRect(372, 4, 4 * 44, 36));
    const party::Navigator navigator = party::MakeNavigator(DBNavigator1, QPoint(0, 0), 36);
    NavFirst = navigator.NavFirst;
    NavPrior = navigator.NavPrior;
    NavNext = navigator.NavNext;
    NavLast = navigator.NavLast;
    BitBtn4 = MakeButton<QPushButton>(Panel4, "BitBtn4", QStringLiteral("Retornar"), QRect(w - 124, 0, 120, 44),
                                      "go-previous");
    ClosesWindow(BitBtn4);

    // Fields.
    Panel5 = regkit::MakePanel(Panel3, "Panel5", QRect(0, 44, w, 250));
    QLineEdit **edits[kFieldCount] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4,  &DBEdit5,  &DBEdit6, &DBEdit7,
                                      &DBEdit8, &DBEdit9, &DBEdit10, &DBEdit11, &DBEdit12, &DBEdit13};
    const FieldRows rows(Panel5, PixelFont(12, true), Panel5->font());
    for (int i = 0; i < kFieldCount; ++i) {
        const Column &c = kColumns[i];
        const QByteArray labelName = "Label" + QByteArray::number(i + 1);
        const QByteArray editName = "DBEdit" + QByteArray::number(i + 1);
        // Each edit sits 18 px below its caption's top, with the caption's width and a height of
        // 24. For example NOME, captioned at y 6, gets its edit at y 24.
        QLineEdit *edit = rows.over(labelName.constData(), QString::fromUtf8(c.caption), editName.constData(),
                                    QRect(c.label.x(), c.label.y() + 18, c.label.width(), 24), c.label.height(), 2);
        if (c.length > 0)
            edit->setMaxLength(c.length);
        *edits[i] = edit;
    }
    DBEdit1->setMaxLength(10);
    // Email and homepage are typed in lower case, and every other field in upper case.
    for (QLineEdit *edit : Fields()) {
        if (edit == DBEdit11 || edit == DBEdit12)
            party::LowerCaseTyping(edit);
        else
            UpperCaseTyping(edit);
        // Any user edit outside the code marks typed_, which makes "Novo Fornecedor" ask before
        // dropping the edit. An edit of the code still reaches FieldEdited, so it also starts Edit
        // or Insert.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            if (!filling_ && edit != DBEdit1)
                typed_ = true;
            FieldEdited();
        });
    }
    MakeLabel(Panel5, "Label14", QStringLiteral("Ultima Alteração feita por"), QRect(375, 198, 359, 16))
        ->setFont(PixelFont(12, true));
    DBText1 = Child<QLabel>(Panel5, "DBText1", QRect(375, 216, 359, 24));
    DBText1->setFrameShape(QFrame::Panel);
    DBText1->setFrameShadow(QFrame::Sunken);

    // Grid and "Confirmar e Salvar".
    const int gridTop = 44 + 250 + 4;
    model_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0,
                             [](const QVariant &code) { return regkit::PlainCode(code); },
                             Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}},
                            {QStringLiteral("FONE"), QStringLiteral("FONE"), 18, {}}},
                           this);
    // The grid stops 170 px short of the right edge, leaving room for "Confirmar e Salvar", which
    // is 160 wide at w - 164.
    DBGrid1 = regkit::MakeList(Panel3, "DBGrid1", QRect(0, gridTop, w - 170, body.height() - gridTop), model_);
    BitBtn5 = MakeButton<QPushButton>(Panel3, "BitBtn5", QStringLiteral("Confirmar e Salvar"),
                                      QRect(w - 164, gridTop + 20, 160, 90), "document-save");
    BitBtn5->setFont(PixelFont(13, true));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormForne::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormForne::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormForne::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormForne::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(NavFirst, &QToolButton::clicked, this, &TFormForne::NavFirstClick);
    connect(NavPrior, &QToolButton::clicked, this, &TFormForne::NavPriorClick);
    connect(NavNext, &QToolButton::clicked, this, &TFormForne::NavNextClick);
    connect(NavLast, &QToolButton::clicked, this, &TFormForne::NavLastClick);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // Ignores selections made while filling, a cleared index, a reselection of the
                // shown row, and rows past the end of rows_.
                if (filling_ || !index.isValid() || index.row() == current_ || index.row() >= rows_.size())
                    return;
                // Posting may read the rows again: the target is found by its ID.
                const QVariant id = rows_[index.row()].at(0);
                if (id.isNull())
                    SyncGrid();  // only the new row has no ID, and it is shown
                else
                    MoveToId(id);
            });

    // Enter moves through the fields; Enter in "Contato" saves.
    const QVector<QLineEdit *> fields = Fields();
    // Enter in each field moves to the next one in the order of Fields(), from the code through to
    // "Contato".
    for (int i = 0; i + 1 < fields.size(); ++i) {
        QLineEdit *next = fields[i + 1];
        OnEnter(fields[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }
    OnEnter(DBEdit13, [this] { BitBtn5->click(); });
    regkit::OnLeave(DBEdit1, [this] { DBEdit1Exit(); });

    msg::Guarded(this, [&] {
        Reload();
        current_ = rows_.isEmpty() ? -1 : 0;
    });
    // ShowRow runs whether or not the first read succeeded.
    ShowRow();
}

TFormForne::~TFormForne() = default;

QVector<QLineEdit *> TFormForne::Fields() const {
    return {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7,
            DBEdit8, DBEdit9, DBEdit10, DBEdit11, DBEdit12, DBEdit13};
}

// --- Rows ----------------------------------------------------------------

void TFormForne::Reload() {
    // A supplier without a code gets a null QVariant, so DBEdit1 and the grid show it blank.
    const QVector<catalog::StoredSupplier> stored = catalog::ListSuppliers(DataConnection());
    QVector<Row> rows;
    rows.reserve(stored.size());
    for (const catalog::StoredSupplier &supplier : stored) {
        Row row{supplier.id, supplier.code ? QVariant(*supplier.code) : QVariant()};
        for (int i = 0; i < catalog::kSupplierTextCount; ++i)
            row << catalog::SupplierText(supplier.data, i);
        row << supplier.operador;
        rows << row;
    }
    // Replacing rows_ drops an unsaved new row, and the next line ends any Edit or Insert.
    rows_ = rows;
    state_ = State::Browse;
    // Keeps current_ inside the rows read. For example, with 5 rows and current_ at 7 it becomes
    // 4; with no rows it becomes -1.
    if (current_ >= rows_.size())
        current_ = rows_.size() - 1;
    FillGrid();
}

bool TFormForne::LocateId(const QVariant &id) {
    for (int r = 0; r < rows_.size(); ++r) {
        // Rows with a null ID, which can only be the unsaved new one, never match. Without a match
        // current_ is left unchanged.
        if (!rows_[r].at(0).isNull() && rows_[r].at(0).toLongLong() == id.toLongLong()) {
            current_ = r;
            return true;
        }
    }
    return false;
}

bool TFormForne::LocateCode(qint64 code) {
    for (int r = 0; r < rows_.size(); ++r) {
        const QVariant value = rows_[r].at(1);
        // Same search as LocateId, over the code column; a supplier with a null code never
        // matches.
        if (!value.isNull() && value.toLongLong() == code) {
            current_ = r;
            return true;
        }
    }
    return false;
}

void TFormForne::FillGrid() {
    filling_ = true;
    model_->Fill(RowsOf({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("FONE")}, rows_,
                        [](const Row &row) {
                            // The grid takes the code, NOME (place 2) and FONE (place 9) from each
                            // row, including an unsaved new one.
                            return QVariantList{row.at(1), row.at(2).toString(), row.at(9).toString()};
                        }));
    filling_ = false;
    SyncGrid();
}

void TFormForne::SyncGrid() {
    // filling_ keeps currentRowChanged from treating this selection as a user pick; a current_ of
    // -1 clears the selection.
    filling_ = true;
    DBGrid1->setCurrentIndex(current_ >= 0 ? model_->index(current_, 0) : QModelIndex());
    filling_ = false;
}

void TFormForne::ShowRow() {
    filling_ = true;
    // Showing a row discards the typed_ mark, since the fields now hold stored values again.
    typed_ = false;
    const bool any = current_ >= 0 && current_ < rows_.size();
    const QVector<QLineEdit *> fields = Fields();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = any ? rows_[current_].at(i + 1) : QVariant();
        // The code is shown through SixDigits and a null code as blank; every other field shows
        // its text as it was read.
        if (i == 0)
            fields[i]->setText(value.isNull() ? QString() : regkit::SixDigits(value.toLongLong()));
        else
            fields[i]->setText(value.toString());
    }
    DBText1->setText(any ? rows_[current_].at(kOperator).toString() : QString());
    filling_ = false;
    SyncGrid();
}

void TFormForne::FieldEdited() {
    // Only the first user edit after a row is shown changes state; in Edit or Insert nothing more
    // is done.
    if (filling_ || state_ != State::Browse)
        return;
    if (current_ >= 0) {
        state_ = State::Edit;
        return;
    }
    // Typing into an empty register starts a new supplier; its code is drawn
    // when it is saved unless one is typed.
    filling_ = true;
    // The blank row has a null ID and a null code. previous_ is set to -1, so Cancel falls back to
    // the first row or to none.
    rows_ << Row(kOperator + 1);
    previous_ = -1;
    current_ = rows_.size() - 1;
    state_ = State::Insert;
    FillGrid();
    filling_ = false;
}

void TFormForne::Cancel() {
    // Only an unsaved Insert row, one with a null ID, is removed. The window returns to previous_
    // when it is still in range, otherwise to the first row, otherwise to none.
    if (state_ == State::Insert && current_ >= 0 && current_ < rows_.size() && rows_[current_].at(0).isNull()) {
        rows_.remove(current_);
        current_ = previous_ >= 0 && previous_ < rows_.size() ? previous_ : (rows_.isEmpty() ? -1 : 0);
        FillGrid();
    }
    state_ = State::Browse;
    ShowRow();
}

void TFormForne::BeginInsert(const QVariant &code) {
    // previous_ is where Cancel returns if this new supplier is dropped.
    previous_ = current_;
    Row row(kOperator + 1);
    row[1] = code;
    rows_ << row;
    current_ = rows_.size() - 1;
    state_ = State::Insert;
    FillGrid();
    ShowRow();
}

// --- Saving -----------------------------------------------------------------

bool TFormForne::Post() {
    // In Browse, or with no row, there is nothing to write, and Post counts this as success, so
    // moves go on.
    if (state_ == State::Browse || current_ < 0)
        return true;
    const QVector<QLineEdit *> fields = Fields();
    // The loop starts at 1, so the code is not checked here. kColumns[i] names the field because
    // the table and Fields() share one order.
    for (int i = 1; i < fields.size(); ++i) {
        if (!ansi::Representable(fields[i]->text())) {
            msg::Warn(QStringLiteral("O campo \"%1\" tem caracteres que não podem ser gravados.\nNada foi gravado.")
                          .arg(QString::fromUtf8(kColumns[i].caption)));
            fields[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    catalog::SupplierData data;
    for (int i = 1; i < fields.size(); ++i)
        catalog::SupplierText(data, i - 1) = fields[i]->text();

    qint64 code = 0;
    // An Insert with a blank code draws one at save time, and a typed code must parse. In Edit the
    // code field is neither parsed nor written.
    const bool draw = state_ == State::Insert && DBEdit1->text().trimmed().isEmpty();
    if (state_ == State::Insert && !draw && !party::ParseCode(DBEdit1->text(), &code)) {
        msg::Warn(QStringLiteral("Código inválido: digite somente números."));
        DBEdit1->setFocus(Qt::OtherFocusReason);
        return false;
    }

    QVariant id;
    bool gone = false;
    bool changedElsewhere = false;
    // A failure keeps the edits in the fields: the user corrects them or cancels.
    if (!msg::Guarded(this, [&] {
            fb::Attachment &att = DataConnection();
            if (state_ == State::Insert) {
                if (draw)
                    drawnCode_ = code = catalog::DrawSupplierCode(att);
                // The flag is also true when a typed code equals the one "Novo Fornecedor" drew,
                // because drawnCode_ keeps that draw.
                id = catalog::InsertSupplier(att, code, code == drawnCode_, data);
            } else {
                id = rows_[current_].at(0);
                // Only the fields the user changed are written, and only
                // while the supplier is still as this window read it.
                catalog::SupplierData read;
                for (int i = 0; i < catalog::kSupplierTextCount; ++i)
                    catalog::SupplierText(read, i) = rows_[current_].at(2 + i).toString();
                try {
                    catalog::UpdateSupplier(att, id.toInt(), read, data);
                } catch (const rowcheck::RowChanged &) {
                    // Told by the guard; the supplier is shown as it is now.
                    changedElsewhere = true;
                    throw;
                } catch (const party::Refused &r) {
                    // Deleted at another workstation: told here, and the
                    // list read again below shows what is left.
                    if (r.why() != party::Refused::Why::Gone)
                        throw;
                    msg::Warn(r.message());
                    gone = true;
                    return;
                }
            }
            Reload();
        })) {
        if (changedElsewhere) {
            // The ID is taken before Reload replaces rows_, so the same supplier can be found
            // again and shown with its stored values.
            const QVariant shown = rows_[current_].at(0);
            msg::Guarded(this, [&] { Reload(); });
            if (!LocateId(shown))
                current_ = rows_.isEmpty() ? -1 : 0;
            ShowRow();
        }
        return false;
    }
    // A supplier deleted elsewhere counts as handled: the list is read again and its first row
    // shown, and the move goes on.
    if (gone) {
        msg::Guarded(this, [&] { Reload(); });
        current_ = rows_.isEmpty() ? -1 : 0;
        ShowRow();
        return true;
    }
    // After an insert, the new ID finds the saved supplier in the list read again.
    if (!LocateId(id))
        current_ = rows_.isEmpty() ? -1 : 0;
    ShowRow();
    return true;
}

bool TFormForne::BitBtn5Click() {
    const bool saved = Post();
    update();
    return saved;
}

// --- Moving -------------------------------------------------------------------

void TFormForne::MoveBy(const std::function<int()> &target) {
    // A failed Post keeps the current row and puts the grid's selection back on it.
    if (!Post()) {
        SyncGrid();
        return;
    }
    // The target is computed only after Post, because Post's Reload can change current_ and the
    // row count. A target out of range, such as -1 from "prior" on row 0, keeps the current row.
    const int row = target();
    if (row >= 0 && row < rows_.size())
        current_ = row;
    state_ = State::Browse;
    ShowRow();
}

void TFormForne::MoveToId(const QVariant &id) {
    if (!Post()) {
        SyncGrid();
        return;
    }
    // An ID that is no longer listed leaves current_ where Post put it.
    LocateId(id);
    ShowRow();
}

void TFormForne::NavFirstClick() { MoveBy([] { return 0; }); }
void TFormForne::NavPriorClick() { MoveBy([this] { return current_ - 1; }); }
void TFormForne::NavNextClick() { MoveBy([this] { return current_ + 1; }); }
void TFormForne::NavLastClick() { MoveBy([this] { return int(rows_.size()) - 1; }); }

// --- Commands -----------------------------------------------------------------

void TFormForne::BitBtn1Click() {
    // What was typed is dropped only when the user says so.
    if (typed_ && state_ != State::Browse &&
        !msg::Ask(QStringLiteral("O que foi digitado neste fornecedor ainda não foi gravado.\n"
                                 "Deseja descartar e cadastrar um novo fornecedor?")))
        return;
    // Cancel drops an unsaved row first. If drawing a code fails, the window stays browsing with
    // no new row.
    Cancel();
    if (!msg::Guarded(this, [&] { drawnCode_ = catalog::DrawSupplierCode(DataConnection()); }))
        return;
    BeginInsert(drawnCode_);
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TFormForne::DBEdit1Exit() {
    // leaving_ is held for the whole lookup, so a second leave of the field while a question is
    // open does not start another lookup.
    if (leaving_)
        return;
    const QString typed = DBEdit1->text().trimmed();
    if (typed.isEmpty())
        return;
    qint64 code = 0;
    if (!party::ParseCode(typed, &code)) {
        msg::Warn(QStringLiteral("Código inválido: digite somente números."));
        // A code that does not parse is replaced by the shown row's stored code, or by blank.
        const QVariant shown = current_ >= 0 ? rows_[current_].at(1) : QVariant();
        filling_ = true;
        DBEdit1->setText(shown.isNull() ? QString() : regkit::SixDigits(shown.toLongLong()));
        filling_ = false;
        return;
    }
    filling_ = true;
    DBEdit1->setText(regkit::SixDigits(code));
    filling_ = false;
    // The new supplier's own code ("Novo Fornecedor" proposed it, or it was
    // settled before): nothing to look up and nothing to ask, so the click
    // that left the field goes on to the field it reached.
    const QVariant shownCode = current_ >= 0 ? rows_[current_].at(1) : QVariant();
    if (state_ == State::Insert && !shownCode.isNull() && shownCode.toLongLong() == code)
        return;
    leaving_ = true;
    msg::Guarded(this, [&] {
        const int found = catalog::FindSupplierId(DataConnection(), code);
        const QVariant shownId = current_ >= 0 ? rows_[current_].at(0) : QVariant();
        // A found value of 0 means no supplier has the code.
        if (found != 0) {
            const QVariant foundId = found;
            if (shownId.isNull() || foundId.toLongLong() != shownId.toLongLong()) {
                // Another supplier has the code: it is shown, and whatever was
                // typed for the shown one is dropped.
                Cancel();
                // The supplier may have been added elsewhere since the last read; the list is then
                // read again and searched once more.
                if (!LocateId(foundId)) {
                    Reload();
                    LocateId(foundId);
                }
                ShowRow();
            }
        } else if (msg::Ask(QStringLiteral("Fornecedor nao Localizado, Cadastra?"))) {
            if (state_ == State::Insert) {
                // In Insert the typed code replaces the new row's code, and the grid is refilled
                // to show it.
                rows_[current_][1] = code;
                FillGrid();
            } else {
                // A stored supplier keeps its code: the typed one starts a new supplier.
                Cancel();
                BeginInsert(code);
            }
        } else {
            // Declining drops the typed code and any unsaved row, and shows the first row.
            Cancel();
            current_ = rows_.isEmpty() ? -1 : 0;
            ShowRow();
        }
    });
    leaving_ = false;
}

void TFormForne::BitBtn2Click() {
    // Unsaved edits are dropped before the search. The dialog is destroyed at the end of its
    // scope, before SelectedCode is read.
    Cancel();
    {
        TFormBuscaForne search(this);
        search.exec();
    }
    qint64 code = 0;
    // A blank or non-numeric SelectedCode means nothing was picked, and the shown row stays.
    if (SelectedCode.trimmed().isEmpty() || !party::ParseCode(SelectedCode, &code))
        return;
    msg::Guarded(this, [&] {
        const QVariant shownId = current_ >= 0 ? rows_[current_].at(0) : QVariant();
        Reload();
        // Falls back to the supplier shown before the search, then to the first row.
        if (!LocateCode(code) && !LocateId(shownId))
            current_ = rows_.isEmpty() ? -1 : 0;
    });
    ShowRow();
}

void TFormForne::BitBtn3Click() {
    if (current_ < 0)
        return;
    // The state and the code are read before Cancel, because Cancel returns the window to Browse
    // and reloads the fields.
    const bool unsaved = state_ == State::Insert;
    const QString typed = DBEdit1->text().trimmed();
    Cancel();
    // A new supplier that was never saved just goes away.
    if (unsaved || typed.isEmpty() || current_ < 0)
        return;
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    // The row is copied, since the Reload inside the guard replaces rows_. A null code reaches
    // DeleteSupplier as nullopt.
    const Row row = rows_[current_];
    if (!msg::Guarded(this, [&] {
            catalog::DeleteSupplier(DataConnection(), row.at(0).toInt(),
                                    row.at(1).isNull() ? std::nullopt : std::optional<qint64>(row.at(1).toLongLong()));
            Reload();
        }))
        return;
    ShowRow();
}

void TFormForne::BitBtn4Click() {
    // "Retornar" drops unsaved edits without asking.
    Cancel();
    accept();
}

// Escape and closing the window take the same path as "Retornar".
void TFormForne::reject() { BitBtn4Click(); }

void TFormForne::done(int result) {
    // The logon module's Pesquisa is closed whenever the window ends, if a logon module exists.
    if (TLogon *dm = Logon())
        dm->Pesquisa->Close();
    party::RegisterWindow::done(result);
}

// --- Window -------------------------------------------------------------------

void TFormForne::FormShow() { Paint({Panel3, Panel4, Panel5, DBGrid1}, DBGrid1); }
