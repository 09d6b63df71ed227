/*
 * Customer register window. It keeps a list of every customer (id, code, name, phone) in rows_,
 * shows one in the fields, and edits, inserts or deletes it through the catalog functions. A
 * Browse, Edit or Insert state decides what Save does. Typing marks a field in dirty_ and starts
 * Edit, or Insert when there is no customer at all. Save writes only the dirty columns, checked
 * against read_, the row as last read. Every move goes through SaveBeforeMove or DBEdit1Exit. The
 * syncing_, filling_ and exiting_ flags stop the window's own changes from re-running those
 * handlers.
 */
#include "catalog/UnitCliente.h"

#include "catalog/CustomerStore.h"
#include "catalog/PartyKit.h"
#include "catalog/PartyRegister.h"
#include "shell/RegisterKit.h"
#include "catalog/Pictures.h"
#include "catalog/UnitBusca.h"
#include "platform/AnsiText.h"
#include "platform/DataSet.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QColor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kWidth = 860;
constexpr int kHeight = 640;
constexpr int kBarHeight = party::kBarHeight;
// Vertical step between field rows: row 11 (Observação) sits at top + 11 * 29.
constexpr int kRowHeight = 29;

// The window's fields after "Codigo", in the order of DBEdit2..DBEdit17
// (the order of catalog::CustomerField).
enum class Kind { Upper, Lower, Number, Date, Points };
struct FieldDef {
    int length;  // characters; 0 for numbers and dates
    Kind kind;
};
// Entry i describes Fields()[i] and TextOf's slot i. For example, entry 7 {0, Number} is DBEdit9
// (credit limit), 13 is DBEdit15 (date) and 14 is DBEdit16 (points). A length above 0 becomes the
// box's maximum length.
const FieldDef kFields[] = {
    {40, Kind::Upper}, {50, Kind::Upper}, {20, Kind::Upper}, {2, Kind::Upper},  {9, Kind::Upper},
    {18, Kind::Upper}, {18, Kind::Upper}, {0, Kind::Number}, {40, Kind::Lower}, {40, Kind::Lower},
    {40, Kind::Upper}, {18, Kind::Upper}, {18, Kind::Upper}, {0, Kind::Date},   {0, Kind::Points},
    {60, Kind::Upper},
};
constexpr int kFieldCount = int(std::size(kFields));
// A table whose size differs from the catalog's field count fails to compile instead of
// misaligning fields and columns.
static_assert(kFieldCount == catalog::kCustomerFieldCount);

constexpr qint64 kLargestCode = catalog::kLargestCustomerCode;

// The text fields of the data, in the order of the window's fields (null
// for the fields that are not text).
QString *TextOf(catalog::CustomerData &d, int field) {
    // Slots 7, 13 and 14 are null because they are the Number, Date and Points fields. Callers
    // dereference the result only for the text kinds.
    QString *const texts[kFieldCount] = {&d.nome,     &d.endereco, &d.cidade,  &d.estado, &d.cep,  &d.fone,
                                         &d.fax,      nullptr,     &d.pagina,  &d.email,  &d.contato, &d.cnpj,
                                         &d.estadual, nullptr,     nullptr,    &d.obs};
    return texts[field];
}

using regkit::SixDigits;

// A typed code: digits only (blanks around allowed), 1 .. the largest INTEGER.
bool ReadCode(const QString &text, qint64 *code) {
    const QString t = text.trimmed();
    // The length check runs before toLongLong, so "00000000001" (11 characters) is refused even
    // though its value is 1.
    if (t.isEmpty() || t.size() > 10)
        return false;
    // QChar::isDigit also accepts digits of other scripts, and their code points are above '9'.
    // The second test therefore leaves only ASCII 0 to 9.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    const qint64 v = t.toLongLong();
    // " 000123 " reads as 123. "0" and anything above kLargestCode are refused.
    if (v < 1 || v > kLargestCode)
        return false;
    *code = v;
    return true;
}

} // namespace


TFormCliente::TFormCliente(QWidget *parent)
    : party::RegisterWindow("FormCliente", QStringLiteral(".:  Cadastro de Cliente  :."),
                            QStringLiteral("Cadastro de Clientes"), QSize(kWidth, kHeight), parent) {
    // Sizes are read from Panel3 as the base class built it, so every placement below follows the
    // window size given above.
    const int bodyWidth = Panel3->width();
    const int bodyHeight = Panel3->height();

    // Top bar.
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Novo Cliente"), QRect(4, 0, 125, kBarHeight),
                                      "document-new");
    BitBtn2 = MakeButton<QPushButton>(Panel4, "BitBtn2", QStringLiteral("Pesquisa"), QRect(129, 0, 115, kBarHeight),
                                      "edit-find");
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("Exluir"), QRect(244, 0, 105, kBarHeight),
                                      "edit-delete");
    const party::Navigator navigator = party::MakeNavigator(Panel4, QPoint(360, 0), kBarHeight);
    NavFirst = navigator.NavFirst;
    NavPrior = navigator.NavPrior;
    NavNext = navigator.NavNext;
    NavLast = navigator.NavLast;
    // "Retornar" is right-aligned: it starts 119 pixels from the body's right edge and is 115
    // wide.
    BitBtn4 = MakeButton<QPushButton>(Panel4, "BitBtn4", QStringLiteral("Retornar"),
                                      QRect(bodyWidth - 119, 0, 115, kBarHeight), "go-previous");
    ClosesWindow(BitBtn4);

    // Fields: a label at the left of each box; some rows hold two.
    const int top = kBarHeight + 8;
    // Each label sits at labelX with its box 4 pixels to its right. Row 3, for example, lies at
    // top + 87, where Cidade and Estado share the line.
    const auto field = [this, top](const char *labelName, const QString &caption, const char *editName, int row,
                                   int labelX, int labelWidth, int editWidth) {
        const int y = top + row * kRowHeight;
        QLabel *label = MakeLabel(Panel3, labelName, caption, QRect(labelX, y, labelWidth, 24));
        label->setFont(PixelFont(12, true));
        auto *edit = Child<QLineEdit>(Panel3, editName, QRect(labelX + labelWidth + 4, y, editWidth, 24));
        label->setBuddy(edit);
        return edit;
    };
    constexpr int kLeft = 6, kLabel = 108, kWide = 450, kRight = 300, kRightLabel = 134;
    DBEdit1 = field("Label1", QStringLiteral("Codigo"), "DBEdit1", 0, kLeft, kLabel, 90);
    DBEdit2 = field("Label2", QStringLiteral("Razão Social"), "DBEdit2", 1, kLeft, kLabel, kWide);
    DBEdit3 = field("Label3", QStringLiteral("Endereço"), "DBEdit3", 2, kLeft, kLabel, kWide);
    DBEdit4 = field("Label4", QStringLiteral("Cidade"), "DBEdit4", 3, kLeft, kLabel, 170);
    DBEdit5 = field("Label5", QStringLiteral("Estado"), "DBEdit5", 3, kRight, kRightLabel, 40);
    DBEdit6 = field("Label6", QStringLiteral("CEP"), "DBEdit6", 4, kLeft, kLabel, 110);
    DBEdit7 = field("Label7", QStringLiteral("Telefone"), "DBEdit7", 4, kRight, kRightLabel, 140);
    DBEdit8 = field("Label8", QStringLiteral("Fax/Celular"), "DBEdit8", 5, kLeft, kLabel, 150);
    // The long caption needs a 244-wide label, which puts this box at x 520.
    DBEdit9 = field("Label9", QStringLiteral("Limite Crédido ('0'  p/ilimitado)"), "DBEdit9", 5, 272, 244, 80);
    DBEdit10 = field("Label10", QStringLiteral("Internet/Site"), "DBEdit10", 6, kLeft, kLabel, kWide);
    DBEdit11 = field("Label11", QStringLiteral("E-mail"), "DBEdit11", 7, kLeft, kLabel, kWide);
    DBEdit12 = field("Label12", QStringLiteral("Contato"), "DBEdit12", 8, kLeft, kLabel, kWide);
    DBEdit13 = field("Label13", QStringLiteral("CPF/CNPJ"), "DBEdit13", 9, kLeft, kLabel, 170);
    DBEdit14 = field("Label14", QStringLiteral("RG/Ins.Estadual"), "DBEdit14", 9, kRight, kRightLabel, 140);
    DBEdit15 = field("Label15", QStringLiteral("Fund/Nasc."), "DBEdit15", 10, kLeft, kLabel, 110);
    DBEdit16 = field("Label16", QStringLiteral("Pontos Fidelidade"), "DBEdit16", 10, kRight, kRightLabel, 80);
    DBEdit17 = field("Label17", QStringLiteral("Observação"), "DBEdit17", 11, kLeft, kLabel, kWide);
    DBEdit9->setAlignment(Qt::AlignRight);
    DBEdit16->setAlignment(Qt::AlignRight);
    // Ten characters is also the most ReadCode accepts for a code.
    DBEdit1->setMaxLength(10);
    DBEdit15->setMaxLength(10);
    DBEdit9->setMaxLength(18);
    DBEdit16->setMaxLength(18);
    UpperCaseTyping(DBEdit1);
    // Upper fields type in capitals. Lower, Number and Points fields get LowerCaseTyping, which
    // leaves digits unchanged. Date fields are left as typed.
    const QList<QLineEdit *> edits = Fields();
    for (int i = 0; i < kFieldCount; ++i) {
        QLineEdit *edit = edits[i];
        if (kFields[i].length > 0)
            edit->setMaxLength(kFields[i].length);
        if (kFields[i].kind == Kind::Upper)
            UpperCaseTyping(edit);
        else if (kFields[i].kind != Kind::Date)
            party::LowerCaseTyping(edit);
        // textEdited fires only for user typing, not for setText, so FillFields and ClearFields
        // never mark a field dirty. DBEdit1 is not in Fields() and is never tracked.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            dirty_.insert(edit);
            StartEditing();
        });
    }
    // A code typed in "Codigo" is settled when the field is left (DBEdit1Exit).
    DBEdit15->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));

    // The photo.
    constexpr int kPhotoPanelWidth = kPhotoWidth + 20;
    Panel5 = regkit::MakePanel(Panel3, "Panel5", QRect(bodyWidth - kPhotoPanelWidth - 6, top, kPhotoPanelWidth, 318));
    QLabel *photoCaption = MakeLabel(Panel5, "Label18", QStringLiteral("Foto do Cliente"),
                                     QRect(0, 4, kPhotoPanelWidth, 20));
    photoCaption->setAlignment(Qt::AlignCenter);
    photoCaption->setFont(PixelFont(13, true));
    Image1 = Child<QLabel>(Panel5, "Image1", QRect(10, 26, kPhotoWidth, kPhotoHeight));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    BitBtn5 = MakeButton<QPushButton>(Panel5, "BitBtn5", QStringLiteral("Alterar foto cliente"),
                                      QRect(10, 26 + kPhotoHeight + 6, kPhotoWidth, 30), "camera-photo");

    // The list and the save button.
    const int gridTop = top + 12 * kRowHeight + 8;
    // The code column shows a null code as blank and any other code through SixDigits.
    model_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0,
                             [](const QVariant &code) { return code.isNull() ? QString() : SixDigits(code.toLongLong()); }},
                            {QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}},
                            {QStringLiteral("FONE"), QStringLiteral("FONE"), 18, {}}},
                           this);
    // The list stops 206 pixels short of the body's right edge; the save button fills that strip.
    DBGrid1 = regkit::MakeList(Panel3, "DBGrid1", QRect(0, gridTop, bodyWidth - 206, bodyHeight - gridTop), model_);
    BitBtn6 = MakeButton<QPushButton>(Panel3, "BitBtn6", QStringLiteral("Confirmar e Salvar"),
                                      QRect(bodyWidth - 202, gridTop + 10, 198, bodyHeight - gridTop - 20),
                                      "document-save");
    BitBtn6->setFont(PixelFont(15, true));

    // Enter moves on; some fields skip ahead, the last ones save.
    const auto next = [](QLineEdit *from, QLineEdit *to) { OnEnter(from, [to] { to->setFocus(Qt::TabFocusReason); }); };
    // Enter skips some boxes: DBEdit8 jumps to DBEdit10 and DBEdit9 jumps to DBEdit12. DBEdit17
    // goes back to DBEdit16. Enter in DBEdit15 or DBEdit16 saves. Tab order still follows the
    // numbers.
    next(DBEdit1, DBEdit2);
    next(DBEdit2, DBEdit3);
    next(DBEdit3, DBEdit4);
    next(DBEdit4, DBEdit5);
    next(DBEdit5, DBEdit6);
    next(DBEdit6, DBEdit7);
    next(DBEdit7, DBEdit8);
    next(DBEdit8, DBEdit10);
    next(DBEdit10, DBEdit11);
    next(DBEdit11, DBEdit12);
    next(DBEdit9, DBEdit12);
    next(DBEdit12, DBEdit13);
    next(DBEdit13, DBEdit14);
    next(DBEdit14, DBEdit15);
    next(DBEdit17, DBEdit16);
    OnEnter(DBEdit15, [this] { BitBtn6->click(); });
    OnEnter(DBEdit16, [this] { BitBtn6->click(); });
    QWidget *order[] = {DBEdit1, DBEdit2, DBEdit3,  DBEdit4,  DBEdit5,  DBEdit6,  DBEdit7,  DBEdit8, DBEdit9,
                        DBEdit10, DBEdit11, DBEdit12, DBEdit13, DBEdit14, DBEdit15, DBEdit16, DBEdit17};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // choosePicture is a replaceable member; BitBtn5Click asks for a file only when it is set.
    choosePicture = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Foto do Cliente"), QString(),
                                            QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif);;Todos (*)"));
    };

    connect(BitBtn1, &QPushButton::clicked, this, &TFormCliente::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormCliente::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormCliente::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormCliente::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormCliente::BitBtn5Click);
    // BitBtn6Click returns whether it saved; the lambda drops that result, because clicked has no
    // use for it.
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(NavFirst, &QToolButton::clicked, this, &TFormCliente::First);
    connect(NavPrior, &QToolButton::clicked, this, &TFormCliente::Prior);
    connect(NavNext, &QToolButton::clicked, this, &TFormCliente::Next);
    connect(NavLast, &QToolButton::clicked, this, &TFormCliente::Last);
    // Changes made while syncing_ is set, invalid rows, and re-selecting the shown row outside
    // Insert are ignored. A refused save puts the highlight back on the shown row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                if (syncing_ || !now.isValid() || (state_ != State::Insert && now.row() == current_))
                    return;
                if (!SaveBeforeMove()) {
                    SyncGrid();
                    return;
                }
                MoveTo(now.row());
            });
    regkit::OnLeave(DBEdit1, [this] { DBEdit1Exit(); });

    // Opening: every customer, the first one shown.
    msg::Guarded(this, [&] { LoadRows(); });
    ShowRow(0);
    ShowPhoto();
}

TFormCliente::~TFormCliente() = default;

QList<QLineEdit *> TFormCliente::Fields() const {
    return {DBEdit2,  DBEdit3,  DBEdit4,  DBEdit5,  DBEdit6,  DBEdit7,  DBEdit8,  DBEdit9,
            DBEdit10, DBEdit11, DBEdit12, DBEdit13, DBEdit14, DBEdit15, DBEdit16, DBEdit17};
}

// --- The list of customers -------------------------------------------------------

void TFormCliente::LoadRows() {
    // The shown customer's id is kept so that a reload shows the same customer wherever it now
    // sits. An id of 0 means none, and a customer missing from the new list leaves current_ at -1.
    const int keep = (current_ >= 0 && current_ < rows_.size()) ? rows_[current_].id : 0;
    const QVector<catalog::CustomerLine> lines = catalog::ListCustomers(DataConnection());
    rows_.clear();
    current_ = -1;
    for (const catalog::CustomerLine &line : lines) {
        Row row;
        row.id = line.id;
        row.hasCode = line.code.has_value();
        row.code = line.code.value_or(0);
        row.name = line.name;
        row.phone = line.phone;
        if (row.id == keep && keep != 0)
            current_ = int(rows_.size());
        rows_.push_back(row);
    }
    FillGrid();
}

void TFormCliente::FillGrid() {
    // Filling the model resets its selection; syncing_ keeps that reset from counting as a move by
    // the user.
    syncing_ = true;
    model_->Fill(RowsOf({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("FONE")}, rows_,
                        [](const Row &row) {
                            return QVariantList{row.hasCode ? QVariant(row.code) : QVariant(), row.name, row.phone};
                        }));
    syncing_ = false;
    // Filling the list starts it over; the shown row is made current again.
    SyncGrid();
}

void TFormCliente::SyncGrid() {
    syncing_ = true;
    // During Insert no list row is highlighted, because the new customer has no row yet.
    if (state_ != State::Insert && current_ >= 0 && current_ < rows_.size())
        DBGrid1->setCurrentIndex(model_->index(current_, 0));
    else {
        DBGrid1->selectionModel()->clearSelection();
        DBGrid1->setCurrentIndex(QModelIndex());
    }
    syncing_ = false;
}

int TFormCliente::CurrentId() const {
    if (state_ == State::Insert || current_ < 0 || current_ >= rows_.size())
        return 0;
    return rows_[current_].id;
}

QString TFormCliente::ShownCode() const {
    // In Insert the code comes from insertCode_, not from a row. A row without a code gives an
    // empty text.
    if (state_ == State::Insert)
        return insertCode_ > 0 ? QString::number(insertCode_) : QString();
    if (current_ < 0 || current_ >= rows_.size() || !rows_[current_].hasCode)
        return QString();
    return QString::number(rows_[current_].code);
}

void TFormCliente::ClearFields() {
    // filling_ makes StartEditing ignore the changes this clearing causes.
    filling_ = true;
    DBEdit1->clear();
    for (QLineEdit *edit : Fields())
        edit->clear();
    filling_ = false;
}

void TFormCliente::FillFields(int id) {
    ClearFields();
    // read_ is cleared first, so it stays empty when there is no id, the read fails, or the row is
    // gone.
    read_ = {};
    if (id == 0)
        return;
    std::optional<catalog::StoredCustomer> row;
    if (!msg::Guarded(this, [&] { row = catalog::ReadCustomer(DataConnection(), id); }))
        return;
    if (!row)
        return;  // deleted on another workstation meanwhile
    read_ = row->data;  // what a save checks the row against
    filling_ = true;
    DBEdit1->setText(row->code ? SixDigits(*row->code) : QString());
    const QList<QLineEdit *> edits = Fields();
    for (int i = 0; i < kFieldCount; ++i) {
        QString text;
        switch (kFields[i].kind) {
        case Kind::Number:
            if (row->data.limite)
                text = FormatFloat(QStringLiteral("0.##"), row->data.limite->toDouble());
            break;
        case Kind::Points:
            if (row->data.fidelidade)
                text = FormatFloat(QStringLiteral("0"), *row->data.fidelidade);
            break;
        case Kind::Date:
            text = row->data.nasc.isValid() ? row->data.nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            break;
        default: text = *TextOf(row->data, i); break;
        }
        edits[i]->setText(text);
        // The cursor is put at 0 so that a long text shows its beginning.
        edits[i]->setCursorPosition(0);
    }
    filling_ = false;
}

// Any edits are dropped here. The index is clamped, so with 5 rows an index of 7 shows row 4 and
// -1 shows row 0.
void TFormCliente::ShowRow(int index) {
    state_ = State::Browse;
    dirty_.clear();
    if (rows_.isEmpty())
        current_ = -1;
    else
        current_ = qBound(0, index, int(rows_.size()) - 1);
    FillFields(CurrentId());
    SyncGrid();
}

bool TFormCliente::ShowId(int id) {
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_[r].id == id) {
            ShowRow(r);
            return true;
        }
    }
    return false;
}

// The list is reloaded at most once. When the code is still missing, ShowRow(current_) reshows the
// customer the reload kept, dropping edits.
bool TFormCliente::LocateCode(qint64 code) {
    const auto find = [this, code] {
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_[r].hasCode && rows_[r].code == code)
                return r;
        return -1;
    };
    int index = find();
    if (index < 0) {
        // Perhaps made on another workstation since the list was read.
        if (!msg::Guarded(this, [&] { LoadRows(); }))
            return false;
        index = find();
        if (index < 0) {
            ShowRow(current_);
            return false;
        }
    }
    ShowRow(index);
    ShowPhoto();
    return true;
}

// --- Editing state ------------------------------------------------------------------

void TFormCliente::StartEditing() {
    // Programmatic fills and a window already in Edit or Insert are left as they are.
    if (filling_ || state_ != State::Browse)
        return;
    if (current_ >= 0) {
        state_ = State::Edit;
        return;
    }
    // No customer at all: typing begins the first one, with the proposed code.
    if (!msg::Guarded(this, [&] { proposedCode_ = ProposedCode(); }))
        return;
    beforeInsert_ = -1;
    state_ = State::Insert;
    insertCode_ = proposedCode_;
    // A code already typed in Codigo is kept and only a blank box gets the proposal.
    if (DBEdit1->text().trimmed().isEmpty())
        DBEdit1->setText(SixDigits(insertCode_));
}

void TFormCliente::StartNewRow(qint64 code) {
    // Only the first StartNewRow records where to return. Starting again from Insert keeps the row
    // shown before the first one.
    if (state_ != State::Insert)
        beforeInsert_ = current_;
    state_ = State::Insert;
    insertCode_ = code;
    dirty_.clear();
    ClearFields();
    DBEdit1->setText(SixDigits(code));
    SyncGrid();
}

// Cancelling an insert returns to the row shown before it, or to row 0. Cancelling an edit rereads
// the current customer, discarding typed changes.
void TFormCliente::Cancel() {
    if (state_ == State::Insert) {
        state_ = State::Browse;
        proposedCode_ = 0;
        insertCode_ = 0;
        ShowRow(beforeInsert_ >= 0 ? beforeInsert_ : 0);
        return;
    }
    ShowRow(current_);
}

qint64 TFormCliente::ProposedCode() { return catalog::ProposedCustomerCode(DataConnection()); }

// --- Commands -----------------------------------------------------------------------

void TFormCliente::BitBtn1Click() {
    // What was typed is dropped only when the user says so.
    if (state_ != State::Browse && !dirty_.isEmpty() &&
        !msg::Ask(QStringLiteral("O que foi digitado neste cliente ainda não foi gravado.\n"
                                 "Deseja descartar e cadastrar um novo cliente?")))
        return;
    Cancel();
    if (!msg::Guarded(this, [&] { proposedCode_ = ProposedCode(); }))
        return;
    StartNewRow(proposedCode_);
    ShowPhoto();
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

// A nested call while one is running returns at once. Reset clears exiting_ on every return path
// below.
void TFormCliente::DBEdit1Exit() {
    if (exiting_)
        return;
    exiting_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{exiting_};

    const QString text = DBEdit1->text().trimmed();
    if (text.isEmpty()) {
        ShowPhoto();
        return;
    }
    // The code the fields stand for: the new customer's code in Insert, the current row's code, or
    // 0 when there is none.
    const qint64 shown = state_ == State::Insert ? insertCode_
                         : (current_ >= 0 && rows_[current_].hasCode) ? rows_[current_].code
                                                                       : 0;
    qint64 code = 0;
    if (!ReadCode(text, &code)) {
        msg::Warn(QStringLiteral("Código inválido: digite somente números (até %1).").arg(kLargestCode));
        // A refused code puts the shown code back, or blanks the box when there is none.
        DBEdit1->setText(shown > 0 ? SixDigits(shown) : QString());
        return;
    }
    // The box is rewritten through SixDigits, so a code typed with or without leading zeros
    // compares the same.
    DBEdit1->setText(SixDigits(code));
    if (code == shown)
        return;  // the shown customer's own code: nothing changes, edits kept

    int foundId = 0;
    if (!msg::Guarded(this, [&] {
            foundId = catalog::FindCustomerId(DataConnection(), code);
        })) {
        DBEdit1->setText(shown > 0 ? SixDigits(shown) : QString());
        return;
    }

    // A customer with the typed code is shown, dropping any edits. If the list lacks it, one
    // reload is tried, and Cancel runs when it is still missing.
    if (foundId != 0) {
        // That customer is shown; pending changes of the one left are dropped.
        if (!ShowId(foundId)) {
            msg::Guarded(this, [&] { LoadRows(); });
            if (!ShowId(foundId))
                Cancel();
        }
        ShowPhoto();
        return;
    }

    // No customer has the code: it can only name a new customer. A stored
    // customer's code is never changed here (its sales and accounts keep it).
    const bool yes = msg::Ask(QStringLiteral("Cliente nao Localizado, Cadastra?"));
    // In Insert, "yes" only renames the new code and keeps what was typed. "No" abandons the new
    // customer and shows row 0, not the row shown before. From Browse or Edit, "yes" clears the
    // fields for a new customer with this code.
    if (state_ == State::Insert) {
        if (yes) {
            insertCode_ = code;
        } else {
            state_ = State::Browse;
            proposedCode_ = insertCode_ = 0;
            ShowRow(0);
        }
    } else if (yes) {
        StartNewRow(code);
    } else {
        DBEdit1->setText(shown > 0 ? SixDigits(shown) : QString());
    }
    ShowPhoto();
}

bool TFormCliente::ReadFields(catalog::CustomerData *data) {
    const QList<QLineEdit *> edits = Fields();
    *data = {};
    for (int i = 0; i < kFieldCount; ++i) {
        const QString text = edits[i]->text().trimmed();
        const auto refuse = [&](const QString &message) {
            msg::Warn(message);
            edits[i]->setFocus(Qt::OtherFocusReason);
            edits[i]->selectAll();
            return false;
        };
        switch (kFields[i].kind) {
        case Kind::Number:
        case Kind::Points: {
            double value = 0;
            // A blank Number or Points box reads as 0, and the caption calls 0 an unlimited credit
            // limit.
            if (!text.isEmpty() && !TryStrToFloat(text, &value))
                return refuse(kFields[i].kind == Kind::Number
                                  ? QStringLiteral("Limite de crédito inválido: \"%1\".\nDigite um valor como 1500,00.")
                                        .arg(text)
                                  : QStringLiteral("Pontos de fidelidade inválidos: \"%1\".").arg(text));
            // Values run from 0 to 1e12; a negative limit or point count is refused.
            if (value < 0 || value > 1e12)
                return refuse(QStringLiteral("Valor fora do limite: \"%1\".").arg(text));
            if (kFields[i].kind == Kind::Number)
                data->limite = Money::fromDouble(value);
            else
                data->fidelidade = value;
            break;
        }
        case Kind::Date: {
            if (text.isEmpty())
                break;
            QDate date;
            if (!TryStrToDate(text, &date))
                return refuse(QStringLiteral("Data inválida: \"%1\".\nDigite a data como dd/mm/aaaa.").arg(text));
            // A birth or foundation date is never in the future: a year
            // typed with two digits that lands there is of the last century.
            if (date > QDate::currentDate() && text.section(QLatin1Char('/'), 2).trimmed().size() == 2)
                date = date.addYears(-100);
            data->nasc = date;
            break;
        }
        default:
            // Text that cannot be stored in the database's single-byte encoding is refused, and
            // its field is selected.
            if (!ansi::Representable(text))
                return refuse(QStringLiteral("O texto \"%1\" tem caracteres que não podem ser gravados.").arg(text));
            *TextOf(*data, i) = text;
            break;
        }
    }
    return true;
}

bool TFormCliente::Save() {
    // In Browse there is nothing to write, which counts as success for callers such as
    // SaveBeforeMove.
    if (state_ == State::Browse)
        return true;
    // A code typed but not yet checked (the field was not left) is settled first.
    qint64 typed = 0;
    const qint64 rowCode = state_ == State::Insert ? insertCode_ : (current_ >= 0 ? rows_[current_].code : 0);
    const QString codeText = DBEdit1->text().trimmed();
    // A code that differs from the row's is settled by DBEdit1Exit first. That call may show
    // another customer and drop the edits, in which case nothing is saved and success is returned.
    if (!codeText.isEmpty() && (!ReadCode(codeText, &typed) || typed != rowCode)) {
        DBEdit1Exit();
        if (state_ == State::Browse)
            return true;
    }
    // Insert needs a code above 0; ReadCode never yields 0, so this catches an insert whose code
    // was never set.
    if (state_ == State::Insert && insertCode_ < 1) {
        msg::Warn(QStringLiteral("Digite o código do cliente."));
        DBEdit1->setFocus(Qt::OtherFocusReason);
        return false;
    }

    catalog::CustomerData data;
    if (!ReadFields(&data))
        return false;

    const QList<QLineEdit *> edits = Fields();
    int savedId = 0;
    qint64 savedCode = 0;
    bool changedElsewhere = false;
    // A failure keeps the edits in the fields.
    if (!msg::GuardedWrite(this, QStringLiteral("O cliente não foi gravado."), [&] {
            fb::Attachment &att = DataConnection();
            if (state_ == State::Edit) {
                catalog::CustomerFields changed;
                for (int i = 0; i < kFieldCount; ++i)
                    changed.set(size_t(i), dirty_.contains(edits[i]));  // columns not typed in are left as they are
                savedId = CurrentId();
                try {
                    catalog::UpdateCustomer(att, savedId, read_, data, changed);
                } catch (const rowcheck::RowChanged &) {
                    changedElsewhere = true;  // told by the guard
                    throw;
                }
            } else {
                const catalog::SavedCustomer saved =
                    catalog::InsertCustomer(att, {insertCode_, insertCode_ == proposedCode_, data});
                savedId = saved.id;
                savedCode = saved.code;
            }
        })) {
        // On a plain failure the fields keep the edits. On a change made elsewhere, the customer
        // is reloaded and shown as stored, and the typed edits are lost.
        if (changedElsewhere) {
            // Another workstation changed the customer: it is shown as it is
            // now, and the user makes the change again on it.
            msg::Guarded(this, [&] { LoadRows(); });
            if (!ShowId(savedId))
                ShowRow(current_);
            ShowPhoto();
        }
        return false;
    }

    // These values are taken before the state is reset, because the reset clears proposedCode_ and
    // the final warning needs it.
    const bool inserted = state_ == State::Insert;
    const qint64 proposal = proposedCode_;
    state_ = State::Browse;
    dirty_.clear();
    proposedCode_ = insertCode_ = 0;
    msg::Guarded(this, [&] { LoadRows(); });
    if (!ShowId(savedId))
        ShowRow(current_);
    // The warning appears only for an insert of the proposed code that was stored under another
    // one.
    if (inserted && proposal != 0 && savedCode != proposal && savedCode != 0)
        msg::Warn(QStringLiteral("O código %1 já foi usado em outra estação.\nO cliente foi gravado com o código %2.")
                      .arg(SixDigits(proposal), SixDigits(savedCode)));
    ShowPhoto();
    return true;
}

bool TFormCliente::BitBtn6Click() { return Save(); }

// A save refused by validation or by the database stops every move, keeping the shown customer.
bool TFormCliente::SaveBeforeMove() { return state_ == State::Browse || Save(); }

void TFormCliente::MoveTo(int index) {
    ShowRow(index);
    ShowPhoto();
}

void TFormCliente::First() {
    if (SaveBeforeMove())
        MoveTo(0);
}

void TFormCliente::Prior() {
    // At the first row current_ - 1 is -1, and ShowRow clamps it back to 0; Next past the end
    // clamps likewise.
    if (SaveBeforeMove())
        MoveTo(current_ - 1);
}

void TFormCliente::Next() {
    if (SaveBeforeMove())
        MoveTo(current_ + 1);
}

void TFormCliente::Last() {
    if (SaveBeforeMove())
        MoveTo(int(rows_.size()) - 1);
}

void TFormCliente::BitBtn2Click() {
    // Edits are dropped without asking. The dialog is destroyed inside its own block before
    // SelectedCode is read.
    Cancel();
    {
        TFormBusca search(this);
        search.exec();
    }
    const QString chosen = SelectedCode.trimmed();
    qint64 code = 0;
    // An empty or invalid choice locates nothing, and the current customer stays shown.
    if (!chosen.isEmpty() && ReadCode(chosen, &code))
        LocateCode(code);
    ShowPhoto();
}

void TFormCliente::BitBtn3Click() {
    if (state_ == State::Insert) {
        // A new customer not saved yet: there is nothing stored to delete.
        Cancel();
        ShowPhoto();
        return;
    }
    // The code is taken before Cancel, and Cancel rereads the current customer without moving.
    const QString code = ShownCode();
    Cancel();
    if (code.isEmpty())
        return;
    // The check runs before the question, so an undeletable customer is refused with nothing
    // asked.
    if (!msg::Guarded(this, [&] { catalog::CheckCustomerDeletable(code.toLongLong()); }))
        return;
    if (!msg::Ask(catalog::DeleteCustomerQuestion()))
        return;
    // After the delete and reload, ShowRow(index) shows the customer that moved into the same
    // place. If the deleted one was last, the clamp shows the new last.
    const int id = CurrentId();
    const int index = current_;
    if (!msg::Guarded(this, [&] {
            catalog::DeleteCustomer(DataConnection(), id, code.toLongLong());
            LoadRows();
        }))
        return;
    ShowRow(index);
    ShowPhoto();
}

void TFormCliente::BitBtn5Click() {
    const QString code = ShownCode();
    if (code.isEmpty())
        return;
    if (state_ == State::Insert) {
        // The code of a new customer is settled only when it is saved.
        msg::Warn(QStringLiteral("Grave o cliente antes de alterar a foto."));
        return;
    }
    const QString chosen = choosePicture ? choosePicture() : QString();
    if (chosen.isEmpty())
        return;
    // The photo file is named from "C" and the customer's code; an empty path is reported like a
    // failed store.
    const QString target = catalog::PicturePath(QStringLiteral("C"), code);
    QString error;
    if (target.isEmpty() ||
        !catalog::StorePhoto(chosen, target, QSize(kPhotoWidth, kPhotoHeight), &error)) {
        msg::Warn(error.isEmpty() ? QStringLiteral("Não foi possível gravar a foto.") : error);
        return;
    }
    ShowPhoto();
}

void TFormCliente::ShowPhoto() {
    Image1->clear();
    qint64 code = 0;
    const QString text = ShownCode();
    // The name is the code's value without leading zeros. A missing or invalid code looks for the
    // photo named "0".
    const QString name = ReadCode(text, &code) ? QString::number(code) : QStringLiteral("0");
    const QString path = catalog::PicturePath(QStringLiteral("C"), name);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QPixmap photo;
    // A file that fails to load leaves the frame empty.
    if (photo.load(path))
        Image1->setPixmap(photo);
}

void TFormCliente::BitBtn4Click() {
    // Unsaved edits are dropped without a question before the window closes.
    Cancel();
    accept();
}

// Esc closes the same way as "Retornar", never leaving edits pending.
void TFormCliente::reject() { BitBtn4Click(); }

void TFormCliente::done(int result) {
    // closed_ makes this run once per showing; showEvent resets it. SelectedCode gets the code
    // shown after any cancel, or an empty text when none.
    if (!closed_) {
        closed_ = true;
        if (state_ != State::Browse)
            Cancel();
        SelectedCode = ShownCode();
        if (TLogon *dm = Logon())
            dm->Pesquisa->Close();
    }
    party::RegisterWindow::done(result);
}

// --- Showing and keys -----------------------------------------------------------------

void TFormCliente::showEvent(QShowEvent *event) {
    closed_ = false;
    party::RegisterWindow::showEvent(event);
}

void TFormCliente::FormShow() {
    Paint({Panel3, Panel4, Panel5}, DBGrid1);
    RoundPanel(Panel5, 20, true, 1, QColor(Qt::black));
}
