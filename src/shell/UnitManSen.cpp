/*
 * Builds the users dialog and keeps three views of the same users in step: the users_ vector, the
 * grid's RowsModel and the name combo. OpenUsers fills the vector and the grid in one order from
 * users::ReadUsers, so a row number indexes both, and BitBtn6Click fills the combo in that same
 * order. SetCurrentRow is the one place that moves the current user and copies it into the edits
 * and the grid. BitBtn4Click turns that user's stored mask into the 18 check boxes. Each command
 * runs its database work inside msg::Guarded, then reads the users again and repeats these refresh
 * steps, so the window shows the store as it is after the command.
 */
#include "shell/Guarded.h"
#include "shell/UnitManSen.h"

#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/RowsModel.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UserStore.h"
#include "shell/TypedKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>

namespace {

// Fixed window size and title bar height handed to OpenThemedWindow; the panels below are sized
// from the body rectangle it returns.
constexpr int kWidth = 631;
constexpr int kHeight = 558;
constexpr int kTitleHeight = 49;

// Captions in box order: entry k - 1 labels CheckBox<k>, whose bit is BoxBit(k).
const char *const kCaptions[TFormManSen::kBoxCount] = {
    " Acesso cadastro de produtos",
    " Estoque",
    " C receber/ Pagar",
    " Cadastro (Cli/Fornec/Grupos)",
    " Abrir Caixa/Sangria/Reforço",
    " Função de Caixa/Fechar venda",
    " Imprimir caixa",
    " Cancelar item comanda",
    " Somente Acesso Venda comanda",
    " Cancelar comanda Completa",
    " Imprimir pre-fechamento da comanda",
    "Não pedir senha (exc prod,trans transf mesa, reabrir comanda)",
    "Transferir Produtos ou Mesas",
    "Fechar comanda",
    "Acesso ao Controle Bancario",
    " Somente Acesso ao Delivery",
    "Imprimir Comissão,Tx Serrviço, Couver",
    "Reabrir Comanda",
};

// Box numbers from the top of each column.
const int kLeftColumn[] = {1, 2, 3, 4, 5, 13, 14, 6, 17};
// Row i of the boxes holds kLeftColumn[i] on the left and kRightColumn[i] on the right; the two
// tables together name each box from 1 to 18 exactly once.
const int kRightColumn[] = {7, 8, 10, 9, 16, 15, 12, 11, 18};

// Help lines shown read-only in Memo1, joined with newlines.
const char *const kHelpLines[] = {
    "É Obrigatório deixar uma senha com o tipo MASTER, pois somente uma senha do ",
    "tipo MASTER é que é possivel cadastrar novas senhas e acessar determinadas areas ",
    "do sistema",
    "TIPOS DE SENHAS",
    "  S - Master  (Acesso a todo o sistema",
    "  N - Não master acesso ao sistema  com restruição a determidadas areas",
    "AS SENHAS NÃO PODEM SER REPETIDAS",
};

// Title passed to every msg::Guarded call in this window.
const QString kWhat = QStringLiteral("Cadastro Usuario do Sistema");

// Text of the mask column: a null mask shows blank rather than 0, and any other value shows its
// decimal digits.
QString MaskText(const QVariant &mask) { return mask.isNull() ? QString() : QString::number(mask.toLongLong()); }

// Every database call goes through here; with no logon module it throws fb::Error of kind
// NotConnected instead of returning, so the guarded command stops before it reaches the store.
fb::Attachment &Connection() {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    return dm->Connection();
}

// Keys that only move through the combo's list; eventFilter lets them pass and locates the user on
// their release.
bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

// Builds each widget at a fixed position, wires the buttons and events, then loads the users
// through FormCreate; the grid and the edits must exist first because SetCurrentRow writes into
// them.
TFormManSen::TFormManSen(QWidget *parent) : QDialog(parent) {
    // The window has no caption of its own; its frame is Panel2 and its
    // title bar Panel4.
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormManSen", QString(), QStringLiteral("Cadastro Usuario do Sistema"),
                         QSize(kWidth, kHeight), kTitleHeight, "Panel2", "Panel4");
    Panel2 = themed.frame;
    Panel4 = themed.title;

    const QRect &body = themed.body;
    const int bodyWidth = body.width();
    const int bodyHeight = body.height();
    Panel3 = FilledPanel(Panel2, "Panel3", body);

    // Button bar.
    Panel5 = FilledPanel(Panel3, "Panel5", QRect(0, 0, bodyWidth, 41));
    BitBtn3 = MakeButton<QPushButton>(Panel5, "BitBtn3", QStringLiteral("&Novo"), QRect(4, 0, 115, 41),
                                      "document-new");
    BitBtn2 = MakeButton<QPushButton>(Panel5, "BitBtn2", QStringLiteral("&Excluir"), QRect(119, 0, 115, 41),
                                      "edit-delete");
    BitBtn1 = MakeButton<QPushButton>(Panel5, "BitBtn1", QStringLiteral("&Retornar"),
                                      QRect(bodyWidth - 119, 0, 115, 41), "go-previous");

    // Edit area.
    constexpr int kEditAreaHeight = 222;
    Panel1 = FilledPanel(Panel3, "Panel1", QRect(0, 41, bodyWidth, kEditAreaHeight));

    Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("Nome"), QRect(10, 8, 48, 24));
    // The name edit starts disabled; only "&Novo" enables it and leaving it disables it again, so
    // a name is typed only for a user just created.
    DBEdit1 = Child<QLineEdit>(Panel1, "DBEdit1", QRect(60, 8, 170, 24));
    DBEdit1->setMaxLength(15);
    DBEdit1->setEnabled(false);
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(240, 8, 200, 24));
    ComboBox1->setEditable(false);

    Label2 = MakeLabel(Panel1, "Label2", QStringLiteral("Senha"), QRect(10, 38, 48, 24));
    DBEdit2 = Child<QLineEdit>(Panel1, "DBEdit2", QRect(60, 38, 120, 24));
    DBEdit2->setMaxLength(10);
    DBEdit2->setEchoMode(QLineEdit::Password);

    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Tipo Master"), QRect(200, 38, 80, 24));
    DBEdit3 = Child<QLineEdit>(Panel1, "DBEdit3", QRect(282, 38, 30, 24));
    DBEdit3->setMaxLength(1);

    DBEdit4 = new QLineEdit(Panel1);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->hide();

    for (QLineEdit *edit : {DBEdit1, DBEdit2, DBEdit3})
        UpperCaseTyping(edit);

    // Boxes are made in caption order so boxes_[k - 1] is CheckBox<k>, which Box(k) and BoxBit(k)
    // rely on.
    for (int k = 1; k <= kBoxCount; ++k) {
        auto *box = new QCheckBox(QString::fromUtf8(kCaptions[k - 1]), Panel1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k));
        boxes_[k - 1] = box;
    }
    CheckBox1 = boxes_[0], CheckBox2 = boxes_[1], CheckBox3 = boxes_[2], CheckBox4 = boxes_[3];
    CheckBox5 = boxes_[4], CheckBox6 = boxes_[5], CheckBox7 = boxes_[6], CheckBox8 = boxes_[7];
    CheckBox9 = boxes_[8], CheckBox10 = boxes_[9], CheckBox11 = boxes_[10], CheckBox12 = boxes_[11];
    CheckBox13 = boxes_[12], CheckBox14 = boxes_[13], CheckBox15 = boxes_[14], CheckBox16 = boxes_[15];
    CheckBox17 = boxes_[16], CheckBox18 = boxes_[17];
    constexpr int kBoxesTop = 66, kBoxHeight = 17, kColumnWidth = 298;
    // Worked example: i = 0 puts box 1 at (10, 66) and box 7 at (308, 66); i = 8 puts boxes 17 and
    // 18 at y = 66 + 8 * 17 = 202, which ends at 219, inside the 222-pixel edit area.
    for (int i = 0; i < 9; ++i) {
        Box(kLeftColumn[i])->setGeometry(10, kBoxesTop + i * kBoxHeight, kColumnWidth, kBoxHeight);
        Box(kRightColumn[i])->setGeometry(10 + kColumnWidth, kBoxesTop + i * kBoxHeight, kColumnWidth, kBoxHeight);
    }
    // Bits 1024 and 2048 are tested by no command; their boxes stay hidden
    // but keep the bits a stored mask has.
    CheckBox11->hide();
    CheckBox12->hide();

    BitBtn4 = new QPushButton(Panel1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->hide();
    BitBtn6 = new QPushButton(Panel1);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->hide();

    // Help text.
    const int helpTop = 41 + kEditAreaHeight;
    // The help memo fills the space between the end of the edit area (41 + 222 = 263) and the
    // 130-pixel grid panel at the bottom of the body.
    Memo1 = Child<QPlainTextEdit>(Panel3, "Memo1", QRect(0, helpTop, bodyWidth, bodyHeight - 130 - helpTop));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFont(PixelFont(11, false));
    Memo1->document()->setDocumentMargin(2);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList help;
    for (const char *line : kHelpLines)
        help << QString::fromUtf8(line);
    Memo1->setPlainText(help.join(QLatin1Char('\n')));

    // Grid and "&Confirmar".
    Panel8 = FilledPanel(Panel3, "Panel8", QRect(0, bodyHeight - 130, bodyWidth, 130));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The third column carries the mask, formatted by MaskText so a null mask is blank, and
    // right-aligned.
    model_ = new RowsModel({{QStringLiteral("NOME"), QStringLiteral("NOME"), 15, {}, left},
                            {QStringLiteral("MASTER"), QStringLiteral("MASTER"), 1, {}, left},
                            {QStringLiteral("SISTEMA"), QStringLiteral("CRIPTY"), 0, MaskText,
                             Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    DBGrid1 = ReadOnlyList(Panel8, "DBGrid1", QRect(0, 0, bodyWidth - 160, 130), model_);
    DBGrid1->setColumnWidth(2, 57);
    BitBtn5 = MakeButton<QPushButton>(Panel8, "BitBtn5", QStringLiteral("&Confirmar"),
                                      QRect(bodyWidth - 154, 10, 150, 110), "document-save");
    BitBtn5->setFont(PixelFont(16, true));

    setTabOrder(DBEdit1, ComboBox1);
    setTabOrder(ComboBox1, DBEdit2);
    setTabOrder(DBEdit2, DBEdit3);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormManSen::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormManSen::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormManSen::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormManSen::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormManSen::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormManSen::BitBtn6Click);
    connect(ComboBox1, &QComboBox::activated, this, &TFormManSen::ComboBox1Click);
    // A click both moves the current row and ticks that user's boxes; keyboard moves reach
    // BitBtn4Click through eventFilter instead.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &index) {
        SetCurrentRow(index.row());
        BitBtn4Click();
    });
    // Follows moves made by the user in the grid; syncing_ is set while SetCurrentRow moves the
    // grid itself, so this handler does not call it back.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!syncing_ && current.isValid())
                    SetCurrentRow(current.row());
            });
    // eventFilter handles the keys of these four widgets.
    for (QObject *o : {static_cast<QObject *>(ComboBox1), static_cast<QObject *>(DBEdit1),
                       static_cast<QObject *>(BitBtn3), static_cast<QObject *>(DBGrid1)})
        o->installEventFilter(this);
    OnFieldExit(DBEdit1, this, [this] { DBEdit1Exit(); });
    // Enter steps from name to password to the master flag.
    OnEnter(DBEdit1, [this] { DBEdit2->setFocus(); });
    OnEnter(DBEdit2, [this] { DBEdit3->setFocus(); });

    // Runs last, once every widget the refresh steps touch exists.
    FormCreate();
}

TFormManSen::~TFormManSen() = default;

// --- The users list -----------------------------------------------------------

void TFormManSen::OpenUsers() {
    // The grid's rows are built from users_ in the same loop order, so row r of the model is
    // users_[r]; afterwards the first user becomes current.
    users_ = users::ReadUsers(Connection());
    fb::Result list;
    for (const char *name : {"ID", "NOME", "MASTER", "SISTEMA"}) {
        fb::Column column;
        column.name = column.field = QLatin1String(name);
        list.columns << column;
    }
    for (const users::User &user : users_)
        list.rows.push_back({user.id, user.name, user.master, user.mask ? QVariant(*user.mask) : QVariant()});
    model_->Fill(std::move(list));
    // With no users this leaves current_ at -1 and the edits empty.
    SetCurrentRow(0);
}

int TFormManSen::CurrentRow() const { return current_; }

// Id 0 stands for no current user.
int TFormManSen::CurrentId() const { return current_ < 0 ? 0 : users_[current_].id; }

void TFormManSen::SetCurrentRow(int row) {
    const int rows = model_->rowCount();
    // An out-of-range row falls back to the first row, or to -1 when the list is empty: with 3
    // rows, row 5 gives 0; with 0 rows, any row gives -1.
    current_ = row >= 0 && row < rows ? row : (rows > 0 ? 0 : -1);
    // The edits follow the current row; the password field stays blank (a
    // blank password keeps the stored one).
    const bool any = current_ >= 0;
    const users::User *user = any ? &users_[current_] : nullptr;
    DBEdit1->setText(user ? user->name : QString());
    DBEdit3->setText(user ? user->master : QString());
    DBEdit4->setText(user && user->mask ? QString::number(*user->mask) : QString());
    DBEdit2->clear();
    syncing_ = true;
    // Moving the grid here fires currentRowChanged; syncing_ keeps that handler from calling
    // SetCurrentRow again.
    DBGrid1->setCurrentIndex(any ? model_->index(current_, 0) : QModelIndex());
    syncing_ = false;
}

// Linear search over users_; on a miss the current row stays where it was.
bool TFormManSen::LocateId(int id) {
    for (int r = 0; r < int(users_.size()); ++r) {
        if (users_[r].id == id) {
            SetCurrentRow(r);
            return true;
        }
    }
    return false;
}

// Exact, case-sensitive match; with duplicate names the first one in the list wins.
bool TFormManSen::LocateName(const QString &name) {
    for (int r = 0; r < int(users_.size()); ++r) {
        if (users_[r].name == name) {
            SetCurrentRow(r);
            return true;
        }
    }
    return false;
}

// --- Mask and boxes ----------------------------------------------------------

int TFormManSen::BoxesMask() const {
    // Bits of different boxes never overlap, so adding them is the same as OR-ing them: boxes 1
    // and 3 ticked give 1 + 4 = 5, and all 18 give kAllRights.
    int mask = 0;
    // Hidden boxes 11 and 12 count too, so bits 1024 and 2048 set by MaskToBoxes go back out
    // unchanged.
    for (int k = 1; k <= kBoxCount; ++k)
        if (Box(k)->isChecked())
            mask += BoxBit(k);
    return mask;
}

void TFormManSen::MaskToBoxes(int mask) {
    // Every box is set either way, so no box keeps a tick from the previous user; box k is ticked
    // when HasRight reports "S" for bit BoxBit(k).
    for (int k = 1; k <= kBoxCount; ++k)
        Box(k)->setChecked(HasRight(mask, BoxBit(k)) == QLatin1String("S"));
}

void TFormManSen::BitBtn4Click() {
    // No user or a null mask ticks nothing.
    MaskToBoxes(current_ < 0 ? 0 : users_[current_].mask.value_or(0));
}

// Refills the combo with the names in users_ order, so combo index i and row i name the same user,
// and leaves the first user current and picked.
void TFormManSen::BitBtn6Click() {
    SetCurrentRow(0);
    ComboBox1->clear();
    for (const users::User &user : users_)
        ComboBox1->addItem(user.name);
    SetCurrentRow(0);
    ComboBox1->setCurrentIndex(0);
}

// --- Life of the window -------------------------------------------------------

void TFormManSen::FormCreate() {
    // Read, then show the first user's boxes, then fill the combo; the boxes and the combo both
    // depend on users_ being read first.
    msg::Guarded(this, kWhat, [&] {
        OpenUsers();
        BitBtn4Click();
        BitBtn6Click();
    });
}

void TFormManSen::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormManSen::FormShow() {
    // Centres the window on the primary screen's free area: a 1920-pixel-wide area and the
    // 631-pixel window give x = (1920 - 631) / 2 = 644.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    ApplyTheme(Panel2, {Panel1}, Panel4);
    FitGridColumns(DBGrid1);
    // The mask column keeps room for six digits, taken from the name column.
    const int need = DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14;
    const int short_ = need - DBGrid1->columnWidth(2);
    if (short_ > 0 && DBGrid1->columnWidth(0) - short_ > 60) {
        DBGrid1->setColumnWidth(2, need);
        DBGrid1->setColumnWidth(0, DBGrid1->columnWidth(0) - short_);
    }
}

// Esc and the window's close button end up here; the dialog closes only when BitBtn1Click finds a
// master user.
void TFormManSen::reject() { BitBtn1Click(); }

// --- Picking a user -----------------------------------------------------------

void TFormManSen::ComboBox1Click() {
    // A name that is not found leaves the current user as it was, and the boxes then show that
    // user.
    LocateName(ComboBox1->currentText());
    BitBtn4Click();
}

void TFormManSen::DBEdit1Exit() {
    DBEdit1->setEnabled(false);
    BitBtn4Click();
}

bool TFormManSen::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (watched == ComboBox1 && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Every key release on the combo locates the chosen name, which covers moves made with the
        // arrow and page keys.
        if (type == QEvent::KeyRelease) {
            ComboBox1Click();
            return false;
        }
        // Enter picks the user and moves on to the password; it is consumed so nothing else acts
        // on it.
        if (IsEnterKey(event)) {
            ComboBox1Click();
            DBEdit2->setFocus();
            return true;
        }
        if (IsNavigationKey(key->key()))
            return false;  // moves the selection; the release locates it
        // Typed keys are swallowed: the list is used only by choosing from it.
        if (IsTypedKey(key)) {
            ComboBox1Click();
            return true;
        }
        return false;
    }
    if (watched == DBGrid1 && type == QEvent::KeyRelease) {
        // The grid has moved (or not) by now: show the row it shows.
        BitBtn4Click();
        return false;
    }
    if (type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A typed key on "&Novo" jumps to the name edit and is consumed; Space is let through so
        // it still presses the button.
        if (watched == BitBtn3 && IsTypedKey(key) && key->key() != Qt::Key_Space) {
            DBEdit1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Commands -------------------------------------------------------------------

void TFormManSen::BitBtn3Click() {
    // The name edit is enabled before the insert; CreateUser returns the new row's id, and after
    // the reread LocateId makes that row current.
    DBEdit1->setEnabled(true);
    if (!msg::Guarded(this, kWhat, [&] {
            const int id = users::CreateUser(Connection());
            OpenUsers();
            LocateId(id);
        }))
        return;
    // Reached only on success: focus goes to the name and every box is cleared, so a new user
    // starts with no rights ticked.
    DBEdit1->setFocus();
    MaskToBoxes(0);
}

void TFormManSen::BitBtn5Click() {
    // A current row is needed because change.read copies users_ at that index.
    if (CurrentRow() < 0)
        return;  // no user to save
    users::UserChange change;
    change.id = CurrentId();
    // The user as last read goes with what was typed.
    change.read = users_[CurrentRow()];
    change.name = DBEdit1->text();
    change.password = DBEdit2->text();
    change.master = DBEdit3->text();
    change.mask = BoxesMask();
    // A user erased at another workstation is told, and the list then shows
    // the users as they are now; one changed there is told and shown as it
    // is now; any other failure keeps what was typed.
    bool gone = false;
    bool changedElsewhere = false;
    // Both handlers only set a flag and rethrow, so msg::Guarded still sees the failure and saved
    // stays false.
    const bool saved = msg::Guarded(this, kWhat, [&] {
        try {
            users::SaveUser(Connection(), change);
        } catch (const users::UserRefused &refused) {
            gone = refused.reason() == users::UserRefused::Reason::UserGone;
            throw;
        } catch (const rowcheck::RowChanged &) {
            changedElsewhere = true;
            throw;
        }
    });
    // The user is read again, the combo is refilled, and the row is located and shown with its
    // stored boxes, which drops the ticks made here.
    if (changedElsewhere) {
        msg::Guarded(this, kWhat, [&] {
            OpenUsers();
            BitBtn6Click();
            LocateId(change.id);
            BitBtn4Click();
        });
        return;
    }
    // Any other failure returns here with the edits and boxes as typed.
    if (!saved && !gone)
        return;
    // After a save, or when the user was gone, the list is read again; a gone id is not found, so
    // the first user stays current.
    if (!msg::Guarded(this, kWhat, [&] {
            OpenUsers();
            LocateId(change.id);
        }))
        return;
    // BitBtn6Click makes the first user current again, so the grid, the edits and the boxes end on
    // the first user.
    BitBtn6Click();
    BitBtn4Click();
}

void TFormManSen::BitBtn2Click() {
    // Deletes only after a yes and with a current user; the list is read again either way.
    if (msg::Ask(QStringLiteral("Excluir Usuario?")) && CurrentRow() >= 0)
        msg::Guarded(this, kWhat, [&] { users::DeleteUser(Connection(), CurrentId()); });
    msg::Guarded(this, kWhat, [&] {
        OpenUsers();
        BitBtn4Click();
        BitBtn6Click();
    });
}

// The users are read first so the master check uses the table as it is now, not the list loaded
// earlier.
void TFormManSen::BitBtn1Click() {
    bool master = false;
    if (!msg::Guarded(this, kWhat, [&] {
            OpenUsers();
            master = users::HasMaster(users_);
        }))
        return;
    // With no master the window warns and stays open; a failed read above also keeps it open.
    if (!master) {
        msg::Warn(users::kMasterRequired);
        return;
    }
    accept();
}
