/*
 * Implements three dialogs: the composites register TFormKit, the read-only list TFormVerKits and
 * the help text TFormAjuCom. TFormKit keeps list_, the composites read by the last Refresh, and
 * the grid's current row picks which of them the fields show. Each write (create, save, delete)
 * goes through catalog::KitStore inside msg::GuardedWrite and, when it takes effect, is followed
 * by Refresh. Refresh reads the list again and reselects a row by code or by position. The parts
 * are edited in another window reached through openParts, after which the list is read again.
 */
#include "catalog/UnitKit.h"
#include "shell/RowCheck.h"

#include "catalog/KitReports.h"
#include "shell/RegisterKit.h"
#include "catalog/UnitKitItens.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Formats VALOR through the "0.00" pattern, so a price always shows exactly two decimals.
QString TwoDecimals(const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); }

fb::Result CompositeRows(const QVector<catalog::Composite> &list) {
    fb::Result r;
    for (const char *name : {"ID", "CODIGO", "NOME", "VALOR"}) {
        fb::Column c;
        c.name = QString::fromLatin1(name);
        r.columns.push_back(c);
    }
    for (const catalog::Composite &c : list)
        r.rows.push_back({c.id, c.code, c.name, c.price.toDouble()});
    return r;
}

// Only CODIGO, NOME and VALOR are shown; ID travels in each row without a column. VALOR is
// right-aligned and formatted by TwoDecimals.
std::vector<ListColumn> CompositeColumns() {
    return {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 14, {}},
            {QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}},
            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, TwoDecimals, Qt::AlignRight | Qt::AlignVCenter}};
}

} // namespace

TFormKit::TFormKit(QWidget *parent) : QDialog(parent) {
    const regkit::ThemedFrame frame =
        regkit::MakeThemedFrame(this, "FormKit", QStringLiteral(".: Composição de Custo :."),
                                QStringLiteral("Composição de Pratos e Drinks / Kits"), QSize(640, 560));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    Panel3 = regkit::MakePanel(Panel1, "Panel3", frame.body);
    const int width = Panel3->width();
    const int height = Panel3->height();

    MainMenu1 = Child<QMenuBar>(Panel3, "MainMenu1", QRect(0, 0, width, 26));
    QMenu *maintenance = MainMenu1->addMenu(QStringLiteral("&1-Manutenção"));
    maintenance->addAction(QStringLiteral("&A-Visualizar Arquivos"), this, &TFormKit::AVisualizarArquivos1Click);
    QMenu *printouts = MainMenu1->addMenu(QStringLiteral("&2-Relatórios"));
    printouts->addAction(QStringLiteral("&A-Relatorios dos Kits"), this, &TFormKit::ARelatoriosdosKits1Click);
    printouts->addAction(QStringLiteral("&B-Imprimir Composição"), this, &TFormKit::BImprimirComposio1Click);
    QMenu *help = MainMenu1->addMenu(QStringLiteral("&3-Ajuda"));
    help->addAction(QStringLiteral("&A-Como utilizar os Kits"), this, &TFormKit::AComoUtilizarosKits1Click);

    MakeLabel(Panel3, "Label1", QStringLiteral("Codigo"), QRect(12, 34, 100, 20));
    DBEdit1 = Child<QLineEdit>(Panel3, "DBEdit1", QRect(12, 54, 120, 24));
    DBEdit1->setReadOnly(true);
    // Edit1 lies exactly over the read-only DBEdit1 and is shown only while a new code is typed,
    // so a stored composite's code can never be edited here.
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 54, 120, 24));
    Edit1->setMaxLength(catalog::KitStore::kCodeLength);
    UpperCaseTyping(Edit1);
    Edit1->hide();
    MakeLabel(Panel3, "Label2", QStringLiteral("Nome"), QRect(140, 34, 100, 20));
    DBEdit2 = Child<QLineEdit>(Panel3, "DBEdit2", QRect(140, 54, 300, 24));
    DBEdit2->setMaxLength(catalog::KitStore::kNameLength);
    UpperCaseTyping(DBEdit2);
    MakeLabel(Panel3, "Label3", QStringLiteral("Valor"), QRect(12, 84, 100, 20));
    DBEdit6 = Child<QLineEdit>(Panel3, "DBEdit6", QRect(12, 104, 120, 24));
    MakeLabel(Panel3, "Label4", QStringLiteral("Imp Coz (1..4)"), QRect(140, 84, 120, 20));
    DBEdit3 = Child<QLineEdit>(Panel3, "DBEdit3", QRect(140, 104, 60, 24));
    DBEdit3->setMaxLength(4);

    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Novo Kit"), QRect(12, 138, 110, 44),
                                      "document-new");
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Excluir"), QRect(126, 138, 110, 44),
                                      "edit-delete");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("Incluir/Alterar\n\rComposição"),
                                      QRect(240, 138, 150, 44), "view-list-details");
    // The text is set again without the carriage return the button was created with, leaving a
    // single line break.
    BitBtn3->setText(QStringLiteral("Incluir/Alterar\nComposição"));
    SpeedButton4 = MakeButton<QToolButton>(Panel3, "SpeedButton4", QStringLiteral("Retornar"),
                                           QRect(width - 112, 138, 100, 44), "go-previous");
    SpeedButton4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    model_ = new RowsModel(CompositeColumns(), this);
    DBGrid2 = regkit::MakeList(Panel3, "DBGrid2", QRect(12, 190, width - 24, height - 190 - 62), model_);
    DBGrid2->setColumnWidth(0, 58);
    DBGrid2->setColumnWidth(1, 185);
    DBGrid2->setColumnWidth(2, 76);

    BitBtn6 = MakeButton<QPushButton>(Panel3, "BitBtn6", QStringLiteral("Confirma"),
                                      QRect(width - 172, height - 56, 160, 46), "document-save");
    BitBtn6->setFont(PixelFont(15, true));

    // The default opens the parts window modally. It hands over the composite's code and name and
    // the text of "Valor" as it stands, which may be a typed, unsaved price.
    openParts = [this](const catalog::Composite &c) {
        TFormKitItens parts(this);
        parts.Label1->setText(c.code);
        parts.Label2->setText(c.name);
        parts.Label3->setText(DBEdit6->text());
        parts.exec();
    };

    connect(BitBtn1, &QPushButton::clicked, this, &TFormKit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKit::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKit::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormKit::BitBtn6Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormKit::SpeedButton4Click);
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { BitBtn3Click(); });
    // Both a click and a current-row change call ShowRow, so moving through the grid with the
    // keyboard also refreshes the fields.
    connect(DBGrid2, &QTableView::clicked, this, [this](const QModelIndex &i) { ShowRow(i.row()); });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { ShowRow(i.row()); });
    // Enter in the new code runs the whole creation step.
    OnEnter(Edit1, [this] { Edit1Exit(); });
    OnEnter(DBEdit2, [this] { DBEdit6->setFocus(); });
    OnEnter(DBEdit6, [this] { BitBtn6->setFocus(); });

    Refresh();
}

void TFormKit::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    ApplyTheme(Panel1, {Panel3}, Panel2);
}

// Falls back to row 0 whenever the grid has no usable current index but the list has rows; only an
// empty list gives -1. An index beyond list_ counts as unusable, which can happen after a reload
// returns fewer rows. Example: three composites and no current index give 0.
int TFormKit::CurrentRow() const {
    const QModelIndex i = DBGrid2->currentIndex();
    return i.isValid() && i.row() < list_.size() ? i.row() : (list_.isEmpty() ? -1 : 0);
}

// Keeps the previous row by position unless moveTo names a code found in the new list, then clamps
// into range. Example: before = 5, three rows now, no moveTo: min(max(5, 0), 2) = 2. An empty list
// gives min(0, -1) = -1, and the fields clear.
void TFormKit::Refresh(const QString &moveTo) {
    const int before = CurrentRow();
    // A failed read empties the list, so the grid and list_ never disagree.
    if (!msg::Guarded(this, [&] { list_ = catalog::KitStore(Logon()->Connection()).Composites(); }))
        list_.clear();
    model_->Fill(CompositeRows(list_));
    int row = before;
    if (!moveTo.isEmpty())
        for (int i = 0; i < list_.size(); ++i)
            if (list_[i].code == moveTo)
                row = i;
    MoveTo(std::min(std::max(row, 0), int(list_.size()) - 1));
}

// Row -1 leaves the grid's selection alone but still clears the fields through ShowRow.
void TFormKit::MoveTo(int row) {
    if (row >= 0)
        DBGrid2->setCurrentIndex(model_->index(row, 0));
    ShowRow(row);
}

// Any row outside list_, -1 included, blanks all four fields.
void TFormKit::ShowRow(int row) {
    const bool any = row >= 0 && row < list_.size();
    DBEdit1->setText(any ? list_[row].code : QString());
    DBEdit2->setText(any ? list_[row].name : QString());
    DBEdit6->setText(any ? FormatFloat(QStringLiteral("0.00"), list_[row].price.toDouble()) : QString());
    DBEdit3->setText(any ? list_[row].printer : QString());
}

// The fields first show the highlighted composite again, dropping anything typed. Edit1 is then
// cleared and raised over "Codigo" for the new code.
void TFormKit::BitBtn1Click() {
    ShowRow(CurrentRow());
    Edit1->clear();
    Edit1->show();
    Edit1->raise();
    Edit1->setFocus();
}

// Leaving the new code empty hides Edit1 and closes the whole window through reject(), not only
// the entry. A code already in use warns and keeps the cursor in Edit1. A "no" to the question
// hides Edit1 and moves to "Nome" of the highlighted composite. A failed write keeps Edit1 open
// with focus.
void TFormKit::Edit1Exit() {
    // The typed code is put into KitStore's normal form and written back, so the user sees the
    // code that is checked and stored.
    const QString code = catalog::KitStore::NormalizedCode(Edit1->text());
    if (code.isEmpty()) {
        Edit1->hide();
        reject();
        return;
    }
    Edit1->setText(code);
    catalog::KitStore store(Logon()->Connection());
    bool created = false;
    if (!msg::GuardedWrite(this, QStringLiteral("A composição não foi criada."), [&] {
            if (store.CodeInUse(code)) {
                msg::Warn(QStringLiteral("         Codigo Ja Existe, escolha outro..       "));
                Edit1->setFocus();
                return;
            }
            if (!msg::Ask(QStringLiteral("Produto nao Localizado, Cadastra?"))) {
                Edit1->hide();
                DBEdit2->setFocus();
                return;
            }
            store.Create(code);  // checks the code again as it inserts
            created = true;
        })) {
        Edit1->setFocus();
        return;
    }
    // created stays false when the code was taken or the user declined; the list is then left as
    // it was.
    if (!created)
        return;
    // Reloads and selects the new composite by its code, so what is typed next in "Nome" belongs
    // to it.
    Refresh(code);
    Edit1->hide();
    DBEdit2->setFocus();
}

// Saves the fields into the highlighted composite. An empty "Valor" is saved as a price of 0. A
// price that isn't a number, or that PriceRefusal objects to, is refused before anything is
// written.
void TFormKit::BitBtn6Click() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    QString typed = DBEdit6->text().trimmed();
    // A point and a comma are both taken as the decimal mark: "25.90" becomes "25,90" before
    // TryStrToFloat reads it.
    typed.replace(QLatin1Char('.'), QLatin1Char(','));
    double value = 0.0;
    if (!typed.isEmpty() && (!TryStrToFloat(typed, &value) || !figures::PriceRefusal(value).isEmpty())) {
        msg::Warn(QStringLiteral("Valor inválido: informe o preço de venda, por exemplo 25,90."));
        DBEdit6->setFocus();
        return;
    }
    catalog::CompositeEdits edits;
    edits.code = list_[row].code;
    edits.name = DBEdit2->text();
    edits.printer = DBEdit3->text();
    edits.price = Money::fromDouble(value);
    edits.read = list_[row];  // only what changed is written, and not over another workstation's change
    bool changedElsewhere = false;
    // RowChanged is thrown again so GuardedWrite still reports the failure. The flag then makes
    // the window reload and show the composite as it is now. Any other failure returns with the
    // typed fields kept.
    if (!msg::GuardedWrite(this, QStringLiteral("A composição não foi gravada."), [&] {
            try {
                catalog::KitStore(Logon()->Connection()).Save(edits);
            } catch (const rowcheck::RowChanged &) {
                changedElsewhere = true;
                throw;
            }
        })) {
        if (changedElsewhere)
            Refresh(edits.code);  // the composite as it is now
        return;
    }
    // After a save, the list is read again and the same composite stays highlighted by its code.
    Refresh(edits.code);
}

// CheckDelete runs before the question inside the guarded write, so if it throws the user is never
// asked. A "no" leaves deleted false and nothing is reloaded.
void TFormKit::BitBtn2Click() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QString code = list_[row].code;
    ShowRow(row);
    catalog::KitStore store(Logon()->Connection());
    bool deleted = false;
    if (!msg::GuardedWrite(this, QStringLiteral("A composição não foi excluída."), [&] {
            store.CheckDelete(code);
            if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
                return;
            store.Delete(code);
            deleted = true;
        }) ||
        !deleted)
        return;
    // Refresh without a code keeps the position, clamped: deleting the last of four rows (index 3)
    // highlights the new last row, index 2.
    Refresh();
}

// openParts may have been emptied, in which case nothing opens. In both cases the list is read
// again afterwards, staying on the same composite by code.
void TFormKit::BitBtn3Click() {
    const int row = CurrentRow();
    if (row >= 0) {
        ShowRow(row);
        const QString code = list_[row].code;
        if (openParts)
            openParts(list_[row]);
        Refresh(code);
        return;
    }
    Refresh();
}

void TFormKit::SpeedButton4Click() { accept(); }

void TFormKit::AVisualizarArquivos1Click() {
    TFormVerKits view(this);
    view.exec();
}

void TFormKit::ARelatoriosdosKits1Click() { catalog::PreviewKitList(this, Logon()->Connection()); }

// Previews nothing when the list is empty.
void TFormKit::BImprimirComposio1Click() {
    const int row = CurrentRow();
    if (row >= 0)
        catalog::PreviewRecipeCard(this, Logon()->Connection(), list_[row].code);
}

void TFormKit::AComoUtilizarosKits1Click() {
    TFormAjuCom help(this);
    help.exec();
}

// ---- the read-only list -----------------------------------------------------

TFormVerKits::TFormVerKits(QWidget *parent) : QDialog(parent) {
    // The list is filled once here and never refreshed while the window is open; a failed read
    // leaves it empty.
    const regkit::ThemedFrame frame = regkit::MakeThemedFrame(
        this, "FormVerKits", QStringLiteral(".: Ver Kits / Composições:."), QStringLiteral("Kits / Composições"),
        QSize(480, 460));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    const QRect body = frame.body;
    model_ = new RowsModel(CompositeColumns(), this);
    DBGrid1 = regkit::MakeList(Panel1, "DBGrid1", QRect(body.x() + 8, body.y() + 8, body.width() - 16,
                                                       body.height() - 70), model_);
    DBGrid1->setColumnWidth(0, 83);
    DBGrid1->setColumnWidth(1, 229);
    DBGrid1->setColumnWidth(2, 106);
    // The window filters the grid's own events so that a key pressed in the list can close it.
    DBGrid1->installEventFilter(this);
    BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", QStringLiteral("Retorna"),
                                      QRect(body.right() - 130, body.bottom() - 52, 120, 44), "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    msg::Guarded(this, [&] { model_->Fill(CompositeRows(catalog::KitStore(Logon()->Connection()).Composites())); });
}

void TFormVerKits::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    CenterOnMainWindow(this);
    ApplyTheme(Panel1, {}, Panel2);
}

// Every key press in the grid, arrows included, closes the window and is swallowed; all other
// events pass on.
bool TFormVerKits::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- help ---------------------------------------------------------------------

QString TFormAjuCom::HelpText() {
    // The lines are joined with newlines; the second is a rule of 47 "=" signs under the title.
    return QStringList{QStringLiteral("A FORMA DE UTILIZAÇÃO DA COMPOSIÇÃO E SIMPLES."),
                       QString(47, QLatin1Char('=')),
                       QStringLiteral("O Codigo da Composição:"),
                       QStringLiteral("  - Voce pode usar numeros ou palavras "),
                       QStringLiteral("  Ex:  P01      <- codigo para o Pizza pequena  tipo 1"),
                       QStringLiteral("  ou"),
                       QStringLiteral("  Ex: M02     <- Codigo para a Pizza media tipo 2"),
                       QString(),
                       QStringLiteral("Para cadastrar os produtos que fazem parte da composição."),
                       QStringLiteral("- Click Novo Prod, informe o codigo do produto e a quantidade que será "),
                       QStringLiteral("utilizada desse produto."),
                       QStringLiteral(" as quantidades aqui informadas, serão baixadas no estoque na medida em "),
                       QStringLiteral("que as composições serem sendo utilizada"),
                       QString(),
                       QStringLiteral("cadastrar aqui tambem, Driks, Refeiçoes e outros tipos de consumo onde deseje "),
                       QStringLiteral("os itens aqui informados na composição, é beixado automaticamente no estoque"),
                       QStringLiteral("que é vendido.")}
        .join(QLatin1Char('\n'));
}

// A plain dialog: unlike the other two it has no themed frame and no showEvent, so it is neither
// centred nor themed here.
TFormAjuCom::TFormAjuCom(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAjuCom"));
    setWindowTitle(QStringLiteral("Ajuda - Como utilizar a composição de Pratos / drinks"));
    resize(620, 420);
    Memo1 = Child<QPlainTextEdit>(this, "Memo1", QRect(8, 8, 604, 346));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(HelpText());
    BitBtn1 = MakeButton<QPushButton>(this, "BitBtn1", QStringLiteral("Retornar"), QRect(492, 362, 120, 48),
                                      "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
