/*
 * Runs the cash-book window and its dialogs. TFormBan lists the entries of one selected account
 * and opens TFormEntradax, TFormAlterarx or TFormExcluirx on an entry, TFormCadBan to pick or
 * maintain accounts, and TFormDespesas to maintain the debit/credit codes. TFormEntradax and
 * TFormAlterarx share TFormLancamento's fields, Enter chain and type check, while the two
 * code/name lists share TFormCodeNameList's layout. The lists hand a choice back through
 * SelectedCode, which is set when the dialog finishes. TFormBan rereads its entries after the
 * entry dialogs and the account list close. TFormAlterarx keeps the entry as read so that
 * UpdateCashEntry can detect a row changed elsewhere.
 */
#include "finance/UnitPrinCaixa.h"

#include "finance/CashBookReports.h"

#include "platform/NumberText.h"
#include "shell/DateField.h"
#include "shell/FieldRows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/TypedKey.h"
#include "shell/UnitLogon.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <algorithm>

using namespace finance;

namespace {

// Title bar height shared by every window in this file.
constexpr int kTitleHeight = 36;

// Grid formatter for CREDITO and DEBITO, two decimals.
QString MoneyText(const QVariant &v) {
    return FormatFloat(QStringLiteral("0.00"), v.toDouble());
}

// Field text for an amount, trimmed so the edit holds no surrounding blanks.
QString AmountText(Money m) {
    return FormatFloat(QStringLiteral("0.00"), m.toDouble()).trimmed();
}

// Every database call in this file goes through the logon's connection.
fb::Attachment &Db() { return Logon()->Connection(); }

// A caption and its field at height y: "Edit1Label" names Edit1's caption.
QLineEdit *Field(QWidget *parent, const char *name, const QString &caption, int y, int width) {
    // Captions sit at x 12, 130 wide, and the fields at x 146, so all forms here line up the same
    // way.
    const FieldRows rows(parent, PixelFont(14, true), PixelFont(15, true));
    return rows.row((QByteArray(name) + "Label").constData(), caption, QRect(12, y, 130, 26), name,
                    QRect(146, y, width, 26));
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QRect &r, const char *icon) {
    // Every button here gets the same 12-pixel bold font.
    auto *b = MakeButton<QPushButton>(parent, name, caption, r, icon);
    b->setFont(PixelFont(12, true));
    return b;
}

// Enter in each field moves to the next, the last one to `last`.
void EnterChain(std::initializer_list<QWidget *> chain, QWidget *last) {
    std::vector<QWidget *> v(chain);
    // The target is appended so each widget in the chain, including the last field, gets a
    // successor; five fields plus BitBtn1 give six widgets and five Enter handlers.
    v.push_back(last);
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        QWidget *next = v[i + 1];
        // next is captured by value, so each handler keeps its own target after the vector is
        // gone.
        OnEnter(v[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }
}

} // namespace

// ---------------------------------------------------------------- entries

TFormLancamento::TFormLancamento(QWidget *parent, const char *name, const QString &caption, const QString &title)
    : QDialog(parent) {
    // Window of 520 by 300 shared by the insert and alter dialogs; the caption, title and object
    // name come from the subclass.
    const ThemedWindowFrame themed = OpenThemedWindow(this, name, caption, title, QSize(520, 300), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);
    MaskEdit1 = Field(Panel3, "MaskEdit1", QStringLiteral("Data"), 10, 100);
    // The date is typed into a date field and read back through FieldDate in Typed.
    MakeDateField(MaskEdit1);
    Edit1 = Field(Panel3, "Edit1", QStringLiteral("Historico"), 42, 340);
    Edit1->setMaxLength(kCashHistoryLength);
    UpperCaseTyping(Edit1);
    Edit2 = Field(Panel3, "Edit2", QStringLiteral("Tipo (D/C)"), 74, 40);
    Edit2->setMaxLength(1);
    // One upper-case letter; Edit2Exit then turns anything but "D" into "C".
    UpperCaseTyping(Edit2);
    Edit3 = Field(Panel3, "Edit3", QStringLiteral("Cod Desp/Cred"), 106, 80);
    // "Ver" beside the code opens the code list to pick a code.
    BitBtn3 = Button(Panel3, "BitBtn3", QStringLiteral("Ver"), QRect(232, 106, 60, 26), "edit-find");
    Edit4 = Field(Panel3, "Edit4", QStringLiteral("Valor"), 138, 120);
    const int by = Panel3->height() - 56;
    BitBtn1 = Button(Panel3, "BitBtn1", QStringLiteral("&1-Confirmar"), QRect(12, by, 160, 44), "dialog-ok-apply");
    BitBtn2 = Button(Panel3, "BitBtn2", QStringLiteral("&2-Retornar"), QRect(Panel3->width() - 172, by, 160, 44),
                     "go-previous");
    // Enter walks date, history, type, code and amount, then lands on Confirmar.
    EnterChain({MaskEdit1, Edit1, Edit2, Edit3, Edit4}, BitBtn1);
    OnFieldExit(Edit2, this, [this] { Edit2Exit(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Retornar closes without writing anything.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormLancamento::BitBtn3Click);
}

void TFormLancamento::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Theme, centring and first focus run once, on the first show.
    if (!shown_) {
        shown_ = true;
        ApplyTheme(Panel1, {Panel3}, Panel2);
        CenterOnScreen(this);
        MaskEdit1->setFocus(Qt::OtherFocusReason);
    }
}

void TFormLancamento::Edit2Exit() {
    // Any value but "D" becomes "C": "x" becomes "C", and so does an empty field.
    if (Edit2->text().trimmed() != QStringLiteral("D"))
        Edit2->setText(QStringLiteral("C"));
}

void TFormLancamento::BitBtn3Click() {
    // Picking is modal; an empty SelectedCode (no current row at close) leaves Edit3 unchanged.
    TFormDespesas picker(this);
    picker.exec();
    if (!picker.SelectedCode.isEmpty())
        Edit3->setText(picker.SelectedCode);
}

CashEntry TFormLancamento::Typed() const {
    // With no valid date in the field, an empty date text is passed on to CashEntryFromFields.
    const std::optional<QDate> d = FieldDate(MaskEdit1);
    return CashEntryFromFields(d ? DateToStr(*d) : QString(), Edit1->text(), Edit2->text(), Edit3->text(),
                               Edit4->text());
}

TFormEntradax::TFormEntradax(int conta, QWidget *parent)
    : TFormLancamento(parent, "FormEntradax", QStringLiteral(".: Incluir Lançamento :."),
                      QStringLiteral("Incluir Lancamentos")),
      conta_(conta) {
    // Defaults for a new entry: today, a debit, code 0 and amount 0.
    SetFieldDate(MaskEdit1, QDate::currentDate());
    Edit2->setText(QStringLiteral("D"));
    Edit3->setText(QStringLiteral("0"));
    Edit4->setText(QStringLiteral("0"));
}

bool TFormEntradax::BitBtn1Click() {
    // On a failed insert the fields stay as typed for another try.
    if (!msg::Guarded(this, [&] {
            CashEntry e = Typed();
            e.conta = conta_;
            InsertCashEntry(Db(), e);
        }))
        return false;
    // Ready for the next entry: the date and the type stay.
    Edit1->clear();
    Edit3->setText(QStringLiteral("0"));
    Edit4->setText(QStringLiteral("0"));
    // Focus returns to the date for the next entry.
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    return true;
}

TFormAlterarx::TFormAlterarx(const CashEntry &entry, QWidget *parent)
    : TFormLancamento(parent, "FormAlterarx", QStringLiteral(".: Alteração de Lançamento :."),
                      QStringLiteral("Alterar Lancamentos")) {
    Show(entry);
}

void TFormAlterarx::Show(const CashEntry &entry) {
    // read_ keeps the entry as read; it is passed with the edited copy so the update can tell
    // whether the row changed meanwhile.
    read_ = entry;
    SetFieldDate(MaskEdit1, entry.data);
    Edit1->setText(entry.historico);
    Edit2->setText(entry.tipo());
    Edit3->setText(QString::number(entry.desp));
    Edit4->setText(AmountText(entry.valor()));
}

bool TFormAlterarx::BitBtn1Click() {
    bool changedElsewhere = false;
    if (!msg::Guarded(this, [&] {
            CashEntry e = Typed();
            // Id and account come from read_, so the fields cannot move the entry to another row
            // or account.
            e.id = read_.id;
            e.conta = read_.conta;
            try {
                UpdateCashEntry(Db(), read_, e);
            } catch (const rowcheck::RowChanged &) {
                // Any RowChanged sets the flag, including a row that is gone; the rethrow keeps
                // Guarded reporting the failure.
                changedElsewhere = true;
                throw;
            }
        })) {
        if (changedElsewhere)
            msg::Guarded(this, [&] {
                // A row that is gone reads as nothing and the fields stay as typed; otherwise Show
                // reloads them and resets read_, so the next confirm compares against the current
                // row.
                if (const std::optional<CashEntry> now = ReadCashEntry(Db(), read_.id))
                    Show(*now);  // the entry as it is now
            });
        return false;
    }
    // Closes only after a successful update.
    accept();
    return true;
}

// Only the id is kept; the fields below are a disabled copy of the entry for the user to check.
TFormExcluirx::TFormExcluirx(const CashEntry &entry, QWidget *parent) : QDialog(parent), id_(entry.id) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormExcluirx", QStringLiteral(".: Exclusão de Lançamento :."),
                         QStringLiteral("Excluir Lancamentos"), QSize(520, 250), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    QFrame *body = FilledPanel(Panel1, "Panel3", themed.body);
    MaskEdit1 = Field(body, "MaskEdit1", QStringLiteral("Data"), 10, 100);
    MaskEdit1->setText(DateToStr(entry.data));
    Edit1 = Field(body, "Edit1", QStringLiteral("Historico"), 42, 340);
    Edit1->setText(entry.historico);
    Edit2 = Field(body, "Edit2", QStringLiteral("Tipo (D/C)"), 74, 40);
    Edit2->setText(entry.tipo());
    Edit4 = Field(body, "Edit4", QStringLiteral("Valor"), 106, 120);
    Edit4->setText(AmountText(entry.valor()));
    for (QLineEdit *e : {MaskEdit1, Edit1, Edit2, Edit4})
        e->setEnabled(false);
    const int by = body->height() - 56;
    BitBtn1 = Button(body, "BitBtn1", QStringLiteral("&1-Confirmar"), QRect(12, by, 160, 44), "edit-delete");
    BitBtn2 = Button(body, "BitBtn2", QStringLiteral("&2-Retornar"), QRect(body->width() - 172, by, 160, 44),
                     "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The theme is applied in the constructor, since this dialog has no first-show handler.
    ApplyTheme(Panel1, {body}, Panel2);
}

bool TFormExcluirx::BitBtn1Click() {
    bool deleted = false;
    // The answer reflects whether the row went; the dialog closes with accept whether the user
    // declined, the delete failed or it succeeded.
    if (msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        deleted = msg::Guarded(this, [&] { DeleteCashEntry(Db(), id_); });
    accept();
    return deleted;
}

// ---------------------------------------------------------------- codes and accounts

TFormCodeNameList::TFormCodeNameList(QWidget *parent, const char *name, const QString &caption, const QString &title,
                                     std::vector<ListColumn> columns, const ButtonLook (&buttons)[4])
    : QDialog(parent), list_(std::move(columns)) {
    // Code and name fields over a grid of list_ and four buttons whose captions and icons come
    // from buttons; only the fourth is connected here (to reject), and the subclasses connect the
    // other three.
    const ThemedWindowFrame themed = OpenThemedWindow(this, name, caption, title, QSize(520, 460), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    body_ = FilledPanel(Panel1, "Panel3", themed.body);
    QFrame *body = body_;
    const int w = body->width();
    const int h = body->height();
    Edit1 = Field(body, "Edit1", QStringLiteral("Codigo"), 10, 100);
    Edit2 = Field(body, "Edit2", QStringLiteral("Nome"), 42, 260);
    Edit2->setMaxLength(kCashNameLength);
    UpperCaseTyping(Edit2);
    DBGrid1 = ReadOnlyList(body, "DBGrid1", QRect(12, 78, w - 24, h - 78 - 64), &list_);
    const int by = h - 56;
    // Four buttons with three 6-pixel gaps; a body 496 wide gives (496 - 24 - 18) / 4 = 113 pixels
    // each.
    const int bw = (w - 24 - 18) / 4;
    // Addresses of the members, so the loop fills BitBtn1 to BitBtn4 in order.
    QPushButton **made[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4};
    const char *names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4"};
    for (int i = 0; i < 4; ++i)
        *made[i] = Button(body, names[i], buttons[i].caption, QRect(12 + i * (bw + 6), by, bw, 44), buttons[i].icon);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCodeNameList::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Column fitting and centring run once, on the first show.
    if (!shown_) {
        shown_ = true;
        FitGridColumns(DBGrid1);
        CenterOnScreen(this);
    }
}

// ---------------------------------------------------------------- codes

TFormDespesas::TFormDespesas(QWidget *parent)
    : TFormCodeNameList(
          parent, "FormDespesas", QStringLiteral("Codigos de Despesas/Creditos"), QStringLiteral("Codigo Despesas"),
          {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
           {QStringLiteral("NOME"), QStringLiteral("NOME"), kCashNameLength, {}, Qt::AlignLeft | Qt::AlignVCenter}},
          {{QStringLiteral("&Cadastrar"), "document-new"},
           {QStringLiteral("&Confirmar"), "dialog-ok-apply"},
           {QStringLiteral("&Excluir"), "edit-delete"},
           {QStringLiteral("&Retornar"), "go-previous"}}) {
    // The filter below drops typed keys that are not digits or blanks in the code field.
    Edit1->installEventFilter(this);
    OnEnter(Edit1, [this] { Edit2->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit2, [this] { BitBtn2->setFocus(Qt::TabFocusReason); });
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    // A click shows the row in the fields; a double click also puts focus on the code.
    connect(DBGrid1, &QTableView::clicked, this, &TFormDespesas::ShowCurrent);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        ShowCurrent();
        Edit1->setFocus(Qt::OtherFocusReason);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormDespesas::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormDespesas::BitBtn3Click);
    // SelectedCode is set however the dialog closes, including Retornar.
    connect(this, &QDialog::finished, this, &TFormDespesas::Finish);
    ApplyTheme(Panel1, {body_}, Panel2);
    ReadList();
    // Starts on the first code with its fields shown.
    if (Pesquisa.rowCount() > 0)
        DBGrid1->selectRow(0);
    ShowCurrent();
}

bool TFormDespesas::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        // Control keys (Delete, Backspace, Enter...), the blank and the
        // digits go through; any other character typed is dropped.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        // A key with empty text, such as an arrow, passes all_of and goes through: "5" passes, "a"
        // is dropped with a warning.
        const bool codeCharacters =
            std::all_of(t.begin(), t.end(), [](QChar c) { return c == u' ' || (c >= u'0' && c <= u'9'); });
        if (IsTypedKey(key) && !codeCharacters) {
            msg::Warn(QStringLiteral("  Somente codigo numerico...   "));
            Edit1->setFocus(Qt::OtherFocusReason);
            // Returning true consumes the key, so it never reaches the field.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDespesas::ReadList() {
    // A failed read leaves the grid empty.
    if (!msg::Guarded(this, [&] {
            Pesquisa.Fill(RowsOf({QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                                 CashCodes(Db()),
                                 [](const CashCode &c) { return QVariantList{c.id, c.codigo, c.nome}; }));
        }))
        Pesquisa.Clear();
}

void TFormDespesas::ShowCurrent() {
    // Showing a row clears newCode_, so the next save is not passed as a new code.
    newCode_ = false;
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return;
    Edit1->setText(QString::number(Pesquisa.Value(i.row(), QStringLiteral("CODIGO")).toInt()));
    Edit2->setText(Pesquisa.Value(i.row(), QStringLiteral("NOME")).toString());
}

void TFormDespesas::Edit1Exit() {
    bool ok = false;
    const int code = Edit1->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    for (int r = 0; r < Pesquisa.rowCount(); ++r)
        if (Pesquisa.Value(r, QStringLiteral("CODIGO")).toInt() == code) {
            // A code of the list: saving renames it.
            Edit2->setText(Pesquisa.Value(r, QStringLiteral("NOME")).toString());
            newCode_ = false;
            return;
        }
    // A number not in the list empties the name; newCode_ stays as it was.
    Edit2->clear();
}

void TFormDespesas::BitBtn1Click() {
    // The proposed code comes from the database and the next save is marked as new.
    Edit1->setText(QString::number(ProposedCashCode(Db())));
    Edit2->clear();
    newCode_ = true;
    Edit2->setFocus(Qt::OtherFocusReason);
}

bool TFormDespesas::BitBtn2Click() {
    CashCode saved;
    // The saved code is what the database returned, so the field shows it even when it differs
    // from what was typed.
    if (!msg::Guarded(this, [&] { saved = SaveCashCode(Db(), Edit1->text(), Edit2->text(), newCode_); }))
        return false;
    Edit1->setText(QString::number(saved.codigo));
    newCode_ = false;
    ReadList();
    // After rereading, the cursor goes to the row whose ID matches the saved one.
    for (int r = 0; r < Pesquisa.rowCount(); ++r)
        if (Pesquisa.Value(r, QStringLiteral("ID")).toInt() == saved.id)
            DBGrid1->selectRow(r);
    Edit1->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFormDespesas::BitBtn3Click() {
    const QModelIndex i = DBGrid1->currentIndex();
    // Nothing is deleted without a current row and a yes.
    if (i.isValid() && msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?"))) {
        msg::Guarded(this, [&] { DeleteCashCode(Db(), Pesquisa.Value(i.row(), QStringLiteral("ID")).toInt()); });
        ReadList();
        if (Pesquisa.rowCount() > 0)
            DBGrid1->selectRow(std::min(i.row(), Pesquisa.rowCount() - 1));
    }
    // Runs even when nothing was deleted, refilling the fields from the current row.
    ShowCurrent();
}

void TFormDespesas::Finish() {
    const QModelIndex i = DBGrid1->currentIndex();
    // Empty when the grid has no current row, which TFormLancamento::BitBtn3Click reads as no
    // choice.
    SelectedCode = i.isValid() ? QString::number(Pesquisa.Value(i.row(), QStringLiteral("CODIGO")).toInt()) : QString();
}

// ---------------------------------------------------------------- accounts

TFormCadBan::TFormCadBan(QWidget *parent)
    : TFormCodeNameList(
          parent, "FormCadBan", QStringLiteral(".: Cadastra Conta Caixa :."), QStringLiteral("Cadastro de Contas"),
          {{QStringLiteral("CONTA"), QStringLiteral("CONTA"), 0,
            [](const QVariant &v) { return QString::number(v.toInt()).rightJustified(5, u'0'); },
            Qt::AlignLeft | Qt::AlignVCenter},
           {QStringLiteral("NOME"), QStringLiteral("NOME"), kCashNameLength, {}, Qt::AlignLeft | Qt::AlignVCenter}},
          {{QStringLiteral("&Nova Conta"), "document-new"},
           {QStringLiteral("&Confirme"), "dialog-ok-apply"},
           {QStringLiteral("&Excluir"), "edit-delete"},
           {QStringLiteral("&Retornar"), "go-previous"}}) {
    // Account numbers are never typed: they come from the list or from the proposal of Nova Conta.
    Edit1->setReadOnly(true);
    OnEnter(Edit2, [this] { BitBtn2->setFocus(Qt::TabFocusReason); });
    // Enter or a double click on the grid picks the account shown and closes the list.
    OnEnter(DBGrid1, [this] {
        ShowCurrent();
        accept();
    });
    connect(DBGrid1, &QTableView::clicked, this, &TFormCadBan::ShowCurrent);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        ShowCurrent();
        accept();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormCadBan::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormCadBan::BitBtn3Click);
    connect(this, &QDialog::finished, this, &TFormCadBan::Finish);
    ApplyTheme(Panel1, {body_}, Panel2);
    ReadList();
}

void TFormCadBan::ReadList(int selectNumber) {
    if (!msg::Guarded(this, [&] {
            Conta.Fill(RowsOf({QStringLiteral("ID"), QStringLiteral("CONTA"), QStringLiteral("NOME")},
                              CashAccounts(Db()),
                              [](const CashAccount &a) { return QVariantList{a.id, a.conta, a.nome}; }));
        }))
        Conta.Clear();
    // The last row whose CONTA equals selectNumber is selected; with no match the first row is.
    int row = 0;
    for (int r = 0; r < Conta.rowCount(); ++r)
        if (Conta.Value(r, QStringLiteral("CONTA")).toInt() == selectNumber)
            row = r;
    if (Conta.rowCount() > 0)
        DBGrid1->selectRow(row);
    // Fills the fields from the selected row, or empties them when the list is empty.
    ShowCurrent();
}

void TFormCadBan::ShowCurrent() {
    newAccount_ = false;
    const QModelIndex i = DBGrid1->currentIndex();
    // With no current row both fields are emptied, so Finish hands back an empty SelectedCode.
    if (!i.isValid()) {
        Edit1->clear();
        Edit2->clear();
        return;
    }
    // Padded to five digits like the grid column: 42 shows as "00042".
    Edit1->setText(QString::number(Conta.Value(i.row(), QStringLiteral("CONTA")).toInt()).rightJustified(5, u'0'));
    Edit2->setText(Conta.Value(i.row(), QStringLiteral("NOME")).toString());
}

void TFormCadBan::BitBtn1Click() {
    // 1 is shown when the proposal cannot be read.
    int proposed = 1;
    try {
        proposed = ProposedCashAccount(Db());
    } catch (const fb::Error &) {
        // Only a proposal shown in the field: the number is drawn on saving.
    }
    newAccount_ = true;
    Edit1->setText(QString::number(proposed).rightJustified(5, u'0'));
    Edit2->clear();
    Edit2->setFocus(Qt::OtherFocusReason);
}

bool TFormCadBan::BitBtn2Click() {
    int number = 0;
    int id = 0;
    // When editing an existing account, its number and id come from the current row before the
    // save; without a current row nothing is saved.
    if (!newAccount_) {
        const QModelIndex i = DBGrid1->currentIndex();
        if (!i.isValid())
            return false;
        number = Conta.Value(i.row(), QStringLiteral("CONTA")).toInt();
        id = Conta.Value(i.row(), QStringLiteral("ID")).toInt();
    }
    // On a refusal the edits stay for another try.
    if (!msg::Guarded(this, [&] {
            if (newAccount_)
                number = CreateCashAccount(Db(), Edit2->text()).conta;
            else
                RenameCashAccount(Db(), id, Edit2->text());
        }))
        return false;
    ReadList(number);
    return true;
}

void TFormCadBan::BitBtn3Click() {
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || !msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    msg::Guarded(this, [&] { DeleteCashAccount(Db(), Conta.Value(i.row(), QStringLiteral("ID")).toInt()); });
    // The list is reread whether or not the delete succeeded.
    ReadList();
}

void TFormCadBan::Finish() {
    // The padded text, for example "00042"; TFormBan::BitBtn5Click trims it and reads 42.
    SelectedCode = Edit1->text();
}

// ---------------------------------------------------------------- main window

TFormBan::TFormBan(QWidget *parent)
    : QDialog(parent),
      TabCaixa({{QStringLiteral("DATA"), QStringLiteral("DATA      ."), 0, {}, Qt::AlignLeft | Qt::AlignVCenter},
                {QStringLiteral("DESP"), QStringLiteral("DESP"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), kCashHistoryLength, {},
                 Qt::AlignLeft | Qt::AlignVCenter},
                {QStringLiteral("CREDITO"), QStringLiteral("CREDITO         ."), 0, MoneyText,
                 Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("DEBITO"), QStringLiteral("DEBITO         ."), 0, MoneyText,
                 Qt::AlignRight | Qt::AlignVCenter}}) {
    // The main cash window, 800 by 560.
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormBan", QStringLiteral(".: Controle de Caixa / C.Corrente :."),
                         QStringLiteral("Controle Bancario"), QSize(800, 560), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    QFrame *body = FilledPanel(Panel1, "Panel3", themed.body);
    const int w = body->width();
    const int h = body->height();

    // The menu bar sits in the right 420 pixels of the title bar.
    MainMenu1 = Child<QMenuBar>(Panel2, "MainMenu1", QRect(Panel2->width() - 420, 4, 410, kTitleHeight - 8));
    // The menus in the window's own type, not the title's; the caption is
    // centred in the part of the title bar left of them.
    MainMenu1->setFont(PixelFont(14));
    QPalette menuColours = MainMenu1->palette();
    menuColours.setColor(QPalette::ButtonText, Qt::white);
    menuColours.setColor(QPalette::WindowText, Qt::white);
    MainMenu1->setPalette(menuColours);
    // The right margin is the title width minus the menu's x, which equals the 420 the menu takes
    // at any title width.
    Panel2->setContentsMargins(0, 0, Panel2->width() - MainMenu1->x(), 0);
    QMenu *cad = MainMenu1->addMenu(QStringLiteral("&A- Cadastros"));
    QAction *codes = cad->addAction(QStringLiteral("&2-Cadastro Cod (Desp/Cred)"));
    QAction *accounts = cad->addAction(QStringLiteral("&3-Cadastro Contas"));
    QMenu *rel = MainMenu1->addMenu(QStringLiteral("&B-Relatórios"));
    QAction *statement = rel->addAction(QStringLiteral("&1-Extrato Conta Corrente"));
    QAction *totals = rel->addAction(QStringLiteral("&2-Relatorio de Despesas/Creditos por Codigos"));
    connect(statement, &QAction::triggered, this, &TFormBan::Extrato1Click);
    connect(totals, &QAction::triggered, this, &TFormBan::Relatorio1Click);
    connect(codes, &QAction::triggered, this, &TFormBan::Cadastrocod1Click);
    // The accounts menu item does the same as the Contas button.
    connect(accounts, &QAction::triggered, this, &TFormBan::BitBtn5Click);

    Label1 = MakeLabel(body, "Label1", CashNoAccountLabel(), QRect(12, 8, w - 24, 28));
    Label1->setFont(PixelFont(16, true));
    DBGrid1 = ReadOnlyList(body, "DBGrid1", QRect(12, 42, w - 24, h - 42 - 64), &TabCaixa);
    const int by = h - 56;
    // Five buttons with four 6-pixel gaps; a body 776 wide gives (776 - 24 - 24) / 5 = 145 pixels
    // each after integer division.
    const int bw = (w - 24 - 24) / 5;
    BitBtn5 = Button(body, "BitBtn5", QStringLiteral("&5-Contas"), QRect(12, by, bw, 44), "view-bank");
    BitBtn1 = Button(body, "BitBtn1", QStringLiteral("&1-Inserir lançamento"), QRect(12 + (bw + 6), by, bw, 44), "list-add");
    BitBtn2 = Button(body, "BitBtn2", QStringLiteral("&2-Alterar lançamento"), QRect(12 + 2 * (bw + 6), by, bw, 44),
                     "document-edit");
    BitBtn3 = Button(body, "BitBtn3", QStringLiteral("&3-Excluir lançamento"), QRect(12 + 3 * (bw + 6), by, bw, 44),
                     "edit-delete");
    BitBtn9 = Button(body, "BitBtn9", QStringLiteral("&9-Sair do Sistema"), QRect(12 + 4 * (bw + 6), by, bw, 44),
                     "application-exit");
    connect(BitBtn1, &QPushButton::clicked, this, &TFormBan::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBan::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormBan::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormBan::BitBtn5Click);
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::finished, this, [] { CloseSharedQueries(); });
    ApplyTheme(Panel1, {body}, Panel2);
    // 0 selects the first account listed, if any.
    SelectAccount(0);
}

void TFormBan::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FitGridColumns(DBGrid1);
        CenterOnScreen(this);
    }
}

void TFormBan::SelectAccount(int conta) {
    // 0 takes the first account read; another number looks the account up; a failed read leaves no
    // account selected.
    if (!msg::Guarded(this, [&] {
            if (conta == 0) {
                const auto list = CashAccounts(Db());
                account_ = list.empty() ? std::nullopt : std::optional<CashAccount>(list.front());
            } else {
                account_ = CashAccountByNumber(Db(), conta);
            }
        }))
        account_.reset();
    // The label and the grid are refreshed from account_ on every call, whatever the outcome.
    Label1->setText(CashAccountLabel(account_));
    ReadEntries();
}

void TFormBan::ReadEntries() {
    entries_.clear();
    // With no account the grid is emptied; a failed read also empties it.
    if (account_ && !msg::Guarded(this, [&] { entries_ = CashEntries(Db(), account_->conta); }))
        entries_.clear();
    TabCaixa.Fill(RowsOf({QStringLiteral("ID"), QStringLiteral("DATA"), QStringLiteral("DESP"),
                          QStringLiteral("HISTORICO"), QStringLiteral("CREDITO"), QStringLiteral("DEBITO")},
                         entries_, [](const CashEntry &e) {
                             return QVariantList{e.id,        e.data, e.desp, e.historico, e.credito.toDouble(),
                                                 e.debito.toDouble()};
                         }));
    // The cursor goes to the last entry read.
    if (TabCaixa.rowCount() > 0)
        DBGrid1->selectRow(TabCaixa.rowCount() - 1);
}

std::optional<CashEntry> TFormBan::CurrentEntry() const {
    const QModelIndex i = DBGrid1->currentIndex();
    // None without an account, without a current cell, or when the row lies outside entries_.
    if (!i.isValid() || !account_ || i.row() >= int(entries_.size()))
        return std::nullopt;
    return entries_[i.row()];
}

bool TFormBan::AccountOpen() {
    if (account_)
        return true;
    msg::Warn(CashNoAccountText());
    return false;
}

// Entries are reread after the dialog, whether or not anything was inserted.
void TFormBan::BitBtn1Click() {
    if (!AccountOpen())
        return;
    TFormEntradax form(account_->conta, this);
    form.exec();
    ReadEntries();
}

// Shared by Alterar and Excluir: runs open only with an account and a current entry, then rereads
// the entries.
void TFormBan::OnCurrentEntry(const std::function<void(const CashEntry &)> &open) {
    if (!AccountOpen())
        return;
    const auto entry = CurrentEntry();
    if (!entry)
        return;
    open(*entry);
    ReadEntries();
}

void TFormBan::BitBtn2Click() {
    OnCurrentEntry([this](const CashEntry &entry) { TFormAlterarx(entry, this).exec(); });
}

void TFormBan::BitBtn3Click() {
    OnCurrentEntry([this](const CashEntry &entry) { TFormExcluirx(entry, this).exec(); });
}

void TFormBan::BitBtn5Click() {
    // The list sets SelectedCode however it closes, so even Retornar selects the account shown
    // there.
    TFormCadBan form(this);
    form.exec();
    bool ok = false;
    // "00042" reads as 42 and selects that account; empty text, a number that does not parse or 0
    // clears the selection and empties the grid.
    const int conta = form.SelectedCode.trimmed().toInt(&ok);
    if (ok && conta > 0) {
        SelectAccount(conta);
    } else {
        account_.reset();
        Label1->setText(CashAccountLabel(account_));
        ReadEntries();
    }
}

void TFormBan::Cadastrocod1Click() {
    // No reread follows, since codes are not shown in this window's grid.
    TFormDespesas form(this);
    form.exec();
}

void TFormBan::Extrato1Click() {
    // The account number is kept, so the same account is selected again after the dialog; 0
    // selects the first account.
    const int conta = account_ ? account_->conta : 0;
    TFormImp form(this);
    form.exec();
    SelectAccount(conta);
}

void TFormBan::Relatorio1Click() {
    const int conta = account_ ? account_->conta : 0;
    // After the dialog the account is reread and the cursor goes to the first entry instead of the
    // last.
    TFormMedia form(Label1->text(), this);
    form.exec();
    SelectAccount(conta);
    if (TabCaixa.rowCount() > 0)
        DBGrid1->selectRow(0);
}

void CashBookCommand(QWidget *parent) {
    // Modal: returns once the cash window closes.
    TFormBan form(parent);
    form.exec();
}
