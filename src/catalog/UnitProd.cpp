/*
 * Runs the product register window. One product at a time is held as a column map in shown_
 * (hasShown_ says whether there is one); LoadShown reads it by code, and ShowProduct repaints
 * every field from it, discarding whatever was typed. Typed changes reach the database in two
 * ways: "Confirmar / Salvar" builds a catalog::ProductEdits of the changed fields, and moving to
 * another row of the list posts the changed bound columns through PostShown; both send the columns
 * as read. Edit1Exit looks up or creates a product by code, DropCreated removes a product created
 * here and left, and syncing_ keeps list moves made by code from loading rows.
 */
#include "catalog/UnitProd.h"

#include "catalog/Pictures.h"
#include "catalog/ProductStore.h"
#include "shell/RegisterKit.h"
#include "catalog/StockLedger.h"
#include "catalog/UnitKitItens.h"
#include "platform/AnsiText.h"
#include "platform/NumberText.h"
#include "shell/FigureFields.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitBiblioteca.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <iterator>

namespace {

// The fixed window size handed to MakeThemedFrame; every control below is placed in absolute
// pixels inside it.
constexpr int kWidth = 1100;
constexpr int kHeight = 690;

// What the window says while the catalogue has no product: leaving the
// empty code field closes the window, so a new user is told to type a code
// or press "&Novo" first.
const QString kEmptyCatalogHint = QStringLiteral("Digite o código do produto ou clique em Novo");
// The same inside the code field, short enough to show whole there.
const QString kCodePlaceholder = QStringLiteral("Digite o código");

// A new store over the logon connection on each call; nothing is kept between calls.
catalog::ProductStore Store() { return catalog::ProductStore(Logon()->Connection()); }

// How a bound field shows and stores its column.
enum class FieldKind { Text, Money, Quantity };

// Each entry ties a field of the window, by member pointer, to a column of shown_ and its display
// kind, so one static table serves every instance: ShowProduct paints from it, HasTypedEdits
// compares against it and PostShown writes from it.
struct BoundField {
    QLineEdit *TFormProd::*edit;
    const char *column;
    FieldKind kind;
};

// The data-bound fields of the shown row.
const BoundField kBound[] = {
    {&TFormProd::DBEdit2, "NOME", FieldKind::Text},
    {&TFormProd::DBEdit4, "UNIDADE", FieldKind::Text},
    {&TFormProd::DBEdit11, "MINIMO", FieldKind::Quantity},
    {&TFormProd::DBEdit20, "BALANCA", FieldKind::Text},
    {&TFormProd::DBEdit14, "LOCACAO", FieldKind::Text},
    {&TFormProd::DBEdit9, "CUSTO", FieldKind::Money},
    {&TFormProd::DBEdit8, "VALOR", FieldKind::Money},
    {&TFormProd::DBEdit17, "CUBAGEM", FieldKind::Money},
    {&TFormProd::DBEdit3, "CLAS", FieldKind::Text},
    {&TFormProd::DBEdit18, "COMPOSICAO", FieldKind::Text},
    {&TFormProd::DBEdit5, "VFAMILIA", FieldKind::Money},
    {&TFormProd::DBEdit13, "VALOR", FieldKind::Money},
    {&TFormProd::DBEdit6, "VGRANDE", FieldKind::Money},
    {&TFormProd::DBEdit7, "VPEQUENA", FieldKind::Money},
    {&TFormProd::DBEdit16, "PESO", FieldKind::Money},
};

// Null shows as blank, money with two decimals, quantities with up to three, and text as stored. A
// field counts as unchanged only while its text equals this string exactly, so retyping the same
// amount in another form, such as without the cents, counts as a change.
QString ShownText(const QVariant &value, FieldKind kind) {
    const TField field(QString(), value);
    if (field.IsNull())
        return QString();
    switch (kind) {
    case FieldKind::Money: return FormatFloat(QStringLiteral("0.00"), field.AsFloat());
    case FieldKind::Quantity: return FormatFloat(QStringLiteral("0.###"), field.AsFloat());
    case FieldKind::Text: break;
    }
    return field.AsString();
}

using regkit::MakePanel;

QToolButton *MakeTool(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                      const char *icon) {
    auto *b = MakeButton<QToolButton>(parent, name, caption, geometry, icon);
    // Without an icon the button shows text only.
    b->setToolButtonStyle(icon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);  // like the original speed buttons: a click leaves the focus alone
    return b;
}

// A maxLength of 0 keeps the line edit's own limit; upper turns on upper-case typing.
QLineEdit *MakeEdit(QWidget *parent, const char *name, const QRect &geometry, int maxLength, bool upper) {
    auto *e = Child<QLineEdit>(parent, name, geometry);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        UpperCaseTyping(e);
    return e;
}

// Rows 20 pixels high, with the last column stretched to the grid's width.
QTableView *MakeGrid(QWidget *parent, const char *name, const QRect &geometry, QStandardItemModel *model) {
    QTableView *grid = regkit::MakeList(parent, name, geometry, model);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Cells are read-only; right aligns figures to the right.
QStandardItem *Cell(const QString &text, bool right = false) {
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The code of the first product by name or by code; empty when there is
// none or the database fails (the failure is told).
QString FirstCode(QWidget *window, bool byName) {
    QString code;
    msg::Guarded(window, [&] { code = Store().FirstCode(byName); });
    return code;
}

} // namespace

// --- Building the window ------------------------------------------------------

TFormProd::TFormProd(QWidget *parent) : QDialog(parent) {
    // The picture chooser is a replaceable member: SpeedButton8Click calls it and does nothing
    // when it answers an empty path, as the file dialog does on cancel.
    choosePicture = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(
            owner, QStringLiteral("Abrir imagem"), QString(),
            QStringLiteral("All (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico);;"
                           "GIF Image (*.gif);;Portable Network Graphics (*.png);;"
                           "JPEG Image File (*.jpg *.jpeg);;Bitmaps (*.bmp);;TIFF Images (*.tif *.tiff);;"
                           "Icons (*.ico)"));
    };
    // Widgets first, then their signals, then the data: FormCreate fills the list and shows the
    // first product, which needs every field to exist.
    BuildControls();
    ConnectControls();
    FormCreate();
}

// A window destroyed without being closed still drops its unsaved created product and stops the
// timer; closed_ keeps FormClose from running twice.
TFormProd::~TFormProd() {
    if (!closed_)
        FormClose();
}

void TFormProd::BuildControls() {
    const regkit::ThemedFrame frame =
        regkit::MakeThemedFrame(this, "FormProd", QStringLiteral(".:  Cadastro de Produto  :."),
                                QStringLiteral("Cadastro de Produtos "), QSize(kWidth, kHeight));
    Panel1 = frame.frame;
    Panel2 = frame.title;
    const QRect body = frame.body;
    Panel3 = MakePanel(Panel1, "Panel3", body);
    const int bodyWidth = body.width();
    const int bodyHeight = body.height();

    // Button bar.
    Panel4 = MakePanel(Panel3, "Panel4", QRect(0, 0, bodyWidth, 42));
    SpeedButton13 = MakeTool(Panel4, "SpeedButton13", QStringLiteral("&Novo"), QRect(4, 3, 100, 36), "document-new");
    SpeedButton14 = MakeTool(Panel4, "SpeedButton14", QStringLiteral("&Excluir"), QRect(106, 3, 100, 36), "edit-delete");
    SpeedButton21 = MakeTool(Panel4, "SpeedButton21", QStringLiteral("[F2] - Peq/nome"), QRect(208, 3, 150, 36),
                             "edit-find");
    SpeedButton20 = MakeTool(Panel4, "SpeedButton20", QStringLiteral("[F3] - Pes/Codigo"), QRect(360, 3, 160, 36),
                             "edit-find");
    // Holds the four navigation buttons, which ConnectControls wires to DBNavigator1Click with 0
    // to 3: first, prior, next, last.
    DBNavigator2 = Child<QFrame>(Panel4, "DBNavigator2", QRect(560, 3, 160, 36));
    NavFirst = MakeTool(DBNavigator2, "NavFirst", QString(), QRect(0, 0, 40, 36), "go-first");
    NavPrior = MakeTool(DBNavigator2, "NavPrior", QString(), QRect(40, 0, 40, 36), "go-previous");
    NavNext = MakeTool(DBNavigator2, "NavNext", QString(), QRect(80, 0, 40, 36), "go-next");
    NavLast = MakeTool(DBNavigator2, "NavLast", QString(), QRect(120, 0, 40, 36), "go-last");
    NavFirst->setToolTip(QStringLiteral("Primeiro"));
    NavPrior->setToolTip(QStringLiteral("Anterior"));
    NavNext->setToolTip(QStringLiteral("Próximo"));
    NavLast->setToolTip(QStringLiteral("Último"));
    SpeedButton16 = MakeTool(Panel4, "SpeedButton16", QStringLiteral("&Saida"), QRect(bodyWidth - 104, 3, 100, 36),
                             "application-exit");

    // Left column: the product's fields.
    constexpr int kLabelX = 8, kFieldX = 112, kRow = 30;
    // Each row of the left column sits kRow pixels below the last; y carries the running position.
    int y = 50;
    auto label = [this](const char *name, const QString &caption, const QRect &r) {
        QLabel *l = MakeLabel(Panel3, name, caption, r);
        l->setFont(PixelFont(13, true));
        return l;
    };
    label("Label1", QStringLiteral("Codigo"), QRect(kLabelX, y, 100, 24));
    Edit1 = MakeEdit(Panel3, "Edit1", QRect(kFieldX, y, 150, 26), 14, true);
    Edit1->setFont(PixelFont(15, true));
    // Between the code field and the picture box, on two lines.
    LabelDica = MakeLabel(Panel3, "LabelDica", kEmptyCatalogHint, QRect(kFieldX + 156, y - 4, 196, 32));
    LabelDica->setFont(PixelFont(12, true));
    LabelDica->setWordWrap(true);
    LabelDica->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Shown by ShowEmptyCatalogHint only while the list has no row.
    LabelDica->hide();
    y += kRow;
    label("Label2", QStringLiteral("Grupo"), QRect(kLabelX, y, 100, 24));
    DBLookupComboBox3 = Child<QComboBox>(Panel3, "DBLookupComboBox3", QRect(kFieldX, y, 240, 24));
    y += kRow;
    label("Label3", QStringLiteral("Produto"), QRect(kLabelX, y, 100, 24));
    DBEdit2 = MakeEdit(Panel3, "DBEdit2", QRect(kFieldX, y, 340, 24), 40, true);
    y += kRow;
    label("Label4", QStringLiteral("Unidade"), QRect(kLabelX, y, 100, 24));
    DBEdit4 = MakeEdit(Panel3, "DBEdit4", QRect(kFieldX, y, 50, 24), 2, true);
    label("Label30", QStringLiteral("Estoque do Produto"), QRect(kFieldX + 70, y, 150, 24));
    // The current stock, filled by LoadStock.
    Label31 = Child<QLabel>(Panel3, "Label31", QRect(kFieldX + 222, y, 118, 24));
    Label31->setFont(PixelFont(15, true));
    Label31->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    y += kRow;
    label("Label5", QStringLiteral("Fornecedor"), QRect(kLabelX, y, 100, 24));
    DBLookupComboBox1 = Child<QComboBox>(Panel3, "DBLookupComboBox1", QRect(kFieldX, y, 240, 24));
    y += kRow;
    label("Label6", QStringLiteral("Minimo"), QRect(kLabelX, y, 100, 24));
    DBEdit11 = MakeEdit(Panel3, "DBEdit11", QRect(kFieldX, y, 90, 24), 0, false);
    label("Label7", QStringLiteral("Produto Balança"), QRect(kFieldX + 110, y, 120, 24));
    DBEdit20 = MakeEdit(Panel3, "DBEdit20", QRect(kFieldX + 232, y, 40, 24), 16, true);
    y += kRow;
    label("Label8", QStringLiteral("Locação"), QRect(kLabelX, y, 100, 24));
    DBEdit14 = MakeEdit(Panel3, "DBEdit14", QRect(kFieldX, y, 90, 24), 5, true);
    y += kRow;
    label("Label9", QStringLiteral("Custo"), QRect(kLabelX, y, 100, 24));
    DBEdit9 = MakeEdit(Panel3, "DBEdit9", QRect(kFieldX, y, 90, 24), 0, false);
    label("Label10", QStringLiteral("Venda "), QRect(kFieldX + 110, y, 60, 24));
    DBEdit8 = MakeEdit(Panel3, "DBEdit8", QRect(kFieldX + 172, y, 90, 24), 0, false);
    y += kRow;
    label("Label11", QStringLiteral("Promoção"), QRect(kLabelX, y, 100, 24));
    DBEdit17 = MakeEdit(Panel3, "DBEdit17", QRect(kFieldX, y, 90, 24), 0, false);
    label("Label14", QStringLiteral("Vlr Contabil"), QRect(kFieldX + 110, y, 100, 24));
    DBText3 = Child<QLabel>(Panel3, "DBText3", QRect(kFieldX + 212, y, 90, 24));
    y += kRow;
    label("Label12", QStringLiteral("Ult Entrada"), QRect(kLabelX, y, 100, 24));
    DBText1 = Child<QLabel>(Panel3, "DBText1", QRect(kFieldX, y, 90, 24));
    label("Label13", QStringLiteral("Ult Saida"), QRect(kFieldX + 110, y, 100, 24));
    DBText2 = Child<QLabel>(Panel3, "DBText2", QRect(kFieldX + 212, y, 90, 24));
    // DBText1 to DBText3 are display only: last entry date, last exit date and book value, painted
    // by ShowProduct.
    for (QLabel *t : {DBText1, DBText2, DBText3}) {
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
        t->setIndent(3);
    }
    y += kRow + 4;
    QLabel *printer1 = label("Label15", QStringLiteral("Imprimir esse item na impressora da cozinha ? (0=Não imprime)"),
                             QRect(kLabelX, y, 440, 20));
    printer1->setFont(PixelFont(12, true));
    y += 20;
    QLabel *printer2 = label("Label16",
                             QStringLiteral("(1,2,3,4 p/coz, churras....) Informe 5 para imprimir 1 e 2 simultaneamente"),
                             QRect(kLabelX, y, 440, 20));
    printer2->setFont(PixelFont(11, false));
    y += 22;
    // The kitchen-printer field, bound to CLAS, up to four characters.
    DBEdit3 = MakeEdit(Panel3, "DBEdit3", QRect(kFieldX, y, 40, 24), 4, true);
    label("Label17", QStringLiteral("Composião"), QRect(kFieldX + 60, y, 90, 24));
    // One character; "S" enables the "Composição" button through Timer1Timer.
    DBEdit18 = MakeEdit(Panel3, "DBEdit18", QRect(kFieldX + 150, y, 30, 24), 1, true);
    SpeedButton17 = MakeTool(Panel3, "SpeedButton17", QStringLiteral("Composição"), QRect(kFieldX + 190, y - 2, 130, 28),
                             "view-list-tree");
    y += kRow + 4;
    CheckBox2 = Child<QCheckBox>(Panel3, "CheckBox2", QRect(kLabelX, y, 450, 24));
    CheckBox2->setText(QStringLiteral("Produto deve ser exibido separadamente na comanda (não juntar)"));
    y += kRow + 6;
    SpeedButton18 = MakeTool(Panel3, "SpeedButton18", QStringLiteral("&Confirmar / Salvar"),
                             QRect(kLabelX, y, 444, 48), "document-save");
    SpeedButton18->setFont(PixelFont(16, true));

    // Middle column: picture, pizza sizes, accompaniments.
    constexpr int kMidX = 470, kMidWidth = 280;
    GroupBoxImagem = Child<QGroupBox>(Panel3, "GroupBoxImagem", QRect(kMidX, 46, kMidWidth, 96));
    GroupBoxImagem->setTitle(QStringLiteral("Icone do Produto"));
    Image4 = Child<QLabel>(GroupBoxImagem, "Image4", QRect(8, 22, 150, 66));
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setFrameShape(QFrame::Panel);
    Image4->setFrameShadow(QFrame::Sunken);
    SpeedButton19 = MakeTool(GroupBoxImagem, "SpeedButton19", QStringLiteral("&Alterar Imagem"),
                             QRect(164, 40, 110, 30), nullptr);

    CheckBox1 = Child<QCheckBox>(Panel3, "CheckBox1", QRect(kMidX, 148, kMidWidth, 24));
    CheckBox1->setText(QStringLiteral("Opção Pizzaria"));
    GroupBoxPizza = Child<QGroupBox>(Panel3, "GroupBoxPizza", QRect(kMidX, 174, kMidWidth, 176));
    GroupBoxPizza->setTitle(QStringLiteral("| Tabela de preços pizza |"));
    // Five pizza sizes, each a name field (the shared size names read by LoadSizeNames) beside a
    // price field bound through kBound to VFAMILIA, VALOR, VGRANDE, VPEQUENA and PESO; the second
    // price shows the same VALOR column as "Venda".
    QLineEdit **names[] = {&Edit4, &Edit5, &Edit6, &Edit7, &Edit8};
    QLineEdit **prices[] = {&DBEdit5, &DBEdit13, &DBEdit6, &DBEdit7, &DBEdit16};
    const char *nameIds[] = {"Edit4", "Edit5", "Edit6", "Edit7", "Edit8"};
    const char *priceIds[] = {"DBEdit5", "DBEdit13", "DBEdit6", "DBEdit7", "DBEdit16"};
    const char *labelIds[] = {"LabelT1", "LabelT2", "LabelT3", "LabelT4", "LabelT5"};
    for (int i = 0; i < 5; ++i) {
        const int rowY = 24 + i * 29;
        MakeLabel(GroupBoxPizza, labelIds[i], QStringLiteral("%1-").arg(i + 1), QRect(8, rowY, 20, 24));
        *names[i] = MakeEdit(GroupBoxPizza, nameIds[i], QRect(30, rowY, 140, 24), 15, true);
        *prices[i] = MakeEdit(GroupBoxPizza, priceIds[i], QRect(176, rowY, 94, 24), 0, false);
    }

    // The accompaniment box fills the height left under the pizza box.
    GroupBoxAcomp = Child<QGroupBox>(Panel3, "GroupBoxAcomp", QRect(kMidX, 356, kMidWidth, bodyHeight - 362));
    GroupBoxAcomp->setTitle(QStringLiteral("| Adcionar Ingrediente |"));
    Edit10 = MakeEdit(GroupBoxAcomp, "Edit10", QRect(8, 22, 190, 24), 120, true);
    SpeedButton9 = MakeTool(GroupBoxAcomp, "SpeedButton9", QString(), QRect(202, 20, 32, 28), "list-add");
    SpeedButton9->setToolTip(QStringLiteral("Adicionar"));
    SpeedButton10 = MakeTool(GroupBoxAcomp, "SpeedButton10", QString(), QRect(238, 20, 32, 28), "list-remove");
    SpeedButton10->setToolTip(QStringLiteral("Excluir Complemento"));
    // One column of accompaniment texts; each item carries its row id under Qt::UserRole for
    // SpeedButton12Click.
    acompModel_ = new QStandardItemModel(0, 1, this);
    acompModel_->setHeaderData(0, Qt::Horizontal, QStringLiteral("PRODUTO"));
    DBGrid3 = MakeGrid(GroupBoxAcomp, "DBGrid3", QRect(8, 52, kMidWidth - 16, GroupBoxAcomp->height() - 60),
                       acompModel_);

    // Right column: the product list.
    listModel_ = new QStandardItemModel(0, 3, this);
    listModel_->setHeaderData(0, Qt::Horizontal, QStringLiteral("CODIGO"));
    listModel_->setHeaderData(1, Qt::Horizontal, QStringLiteral("NOME"));
    listModel_->setHeaderData(2, Qt::Horizontal, QStringLiteral("VALOR      ."));
    // Header lengths of 14 and 40, the same limits as the code and name fields; the price column
    // has none.
    listModel_->setHeaderData(0, Qt::Horizontal, 14, kFieldLengthRole);
    listModel_->setHeaderData(1, Qt::Horizontal, 40, kFieldLengthRole);
    listModel_->setHeaderData(2, Qt::Horizontal, 0, kFieldLengthRole);
    constexpr int kListX = 760;
    DBGrid1 = MakeGrid(Panel3, "DBGrid1", QRect(kListX, 46, bodyWidth - kListX - 4, bodyHeight - 50), listModel_);
    // The list keeps fixed column widths instead of stretching its last one.
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 150);
    DBGrid1->setColumnWidth(2, 98);

    // The quick search box, over the fields.
    Panel10 = MakePanel(Panel3, "Panel10", QRect(287, 51, 340, 330));
    Panel10->setFrameShape(QFrame::Box);
    Label23 = MakeLabel(Panel10, "Label23", QStringLiteral("Nome Pesquisa"), QRect(8, 6, 200, 22));
    Label23->setFont(PixelFont(14, true));
    SpeedButton22 = MakeTool(Panel10, "SpeedButton22", QString(), QRect(306, 4, 28, 26), "window-close");
    SpeedButton22->setToolTip(QStringLiteral("Fechar"));
    Edit9 = MakeEdit(Panel10, "Edit9", QRect(8, 32, 324, 26), 40, false);
    UpperCaseAlways(Edit9);
    searchModel_ = new QStandardItemModel(0, 2, this);
    searchModel_->setHeaderData(0, Qt::Horizontal, QStringLiteral("CODIGO"));
    searchModel_->setHeaderData(1, Qt::Horizontal, QStringLiteral("NOME"));
    DBGrid5 = MakeGrid(Panel10, "DBGrid5", QRect(8, 62, 324, 260), searchModel_);
    DBGrid5->setColumnWidth(0, 84);
    DBGrid5->setColumnWidth(1, 223);
    Panel10->hide();

    // The initial stock box.
    Panel9 = MakePanel(Panel3, "Panel9", QRect(88, 176, 260, 112));
    Panel9->setFrameShape(QFrame::Box);
    Label40 = MakeLabel(Panel9, "Label40", QStringLiteral("Informe o Estoque Inicial"), QRect(8, 6, 244, 24));
    Label40->setFont(PixelFont(15, true));
    Label41 = MakeLabel(Panel9, "Label41", QStringLiteral("Estoque"), QRect(8, 40, 70, 24));
    Edit3 = MakeEdit(Panel9, "Edit3", QRect(80, 40, 100, 26), 15, false);
    BitBtn3 = MakeButton<QPushButton>(Panel9, "BitBtn3", QStringLiteral("Confirme"), QRect(80, 74, 100, 30),
                                      "dialog-ok");
    Panel9->hide();

    // Every 50 ms while the window is shown (FormShow starts the timer, FormClose stops it),
    // Timer1Timer refreshes the composition button and the pizza box.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);

    // Hints.
    Edit1->setToolTip(QStringLiteral(
        "Digitar o codigo do produto e teclar ENTER\npara CADASTRAR novo produto utilize a tecla novo\n"
        "o sistema criará seguencialmente o proximo codigo\nse não sabe o codigo do produto pode-se usar o botão\n"
        "\"Localizar\", a busca será feira atraves do nome do produto\nou parte do nome"));
    DBEdit11->setToolTip(QStringLiteral("Informar a quantidade minima que\ndeve haver no estoque deste produto\n"
                                        "informação necessaria para que o sistema \n"
                                        "possa atraves de relatorio solicitar reposição"));
    DBEdit14->setToolTip(QStringLiteral("Informe aqui a localização\ndo produto no seu estoque\n"
                                        "Ex:  A-001  (Estante A Prateleira 001)"));
    DBEdit2->setToolTip(QStringLiteral("Nome do produto \"tente abreviar para que caiba no espaço (40 Caracteres)\""));
    DBEdit4->setToolTip(QStringLiteral("Informar a Unidade \"EX: PC, KG, MT UN....\""));
    DBEdit9->setToolTip(QStringLiteral("Custo do produto, \"só usar a virgula para separar centavos\""));
    for (QLineEdit *price : {DBEdit8, DBEdit17})
        price->setToolTip(QStringLiteral("Valor de venda do produto, \"só usar a virgula para separar centavos\""));

    // Tab order of the fields.
    QWidget *order[] = {Edit1,    DBLookupComboBox3, DBEdit2, DBEdit4,  DBLookupComboBox1, DBEdit11, DBEdit20,
                        DBEdit14, DBEdit9,           DBEdit8, DBEdit17, DBEdit3,           DBEdit18, CheckBox2,
                        Edit4,    DBEdit5,           Edit5,   DBEdit13, Edit6,             DBEdit6,  Edit7,
                        DBEdit7,  Edit8,             DBEdit16, Edit10,  DBGrid3,           DBGrid1};
    // Each consecutive pair is chained, so Tab runs down the array in order and ends on the
    // product list.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The slot names do not follow the button names: "&Novo" (SpeedButton13) calls SpeedButton1Click,
// "&Excluir" (SpeedButton14) SpeedButton2Click, "&Saida" (SpeedButton16) SpeedButton4Click, the
// save button (SpeedButton18) SpeedButton7Click, "Composição" (SpeedButton17) SpeedButton5Click,
// the picture (SpeedButton19) SpeedButton8Click, and adding or removing an accompaniment
// (SpeedButton9, SpeedButton10) SpeedButton6Click or SpeedButton12Click.
void TFormProd::ConnectControls() {
    connect(SpeedButton13, &QToolButton::clicked, this, &TFormProd::SpeedButton1Click);
    connect(SpeedButton14, &QToolButton::clicked, this, &TFormProd::SpeedButton2Click);
    connect(SpeedButton21, &QToolButton::clicked, this, &TFormProd::SpeedButton21Click);
    connect(SpeedButton20, &QToolButton::clicked, this, &TFormProd::SpeedButton20Click);
    connect(SpeedButton16, &QToolButton::clicked, this, &TFormProd::SpeedButton4Click);
    connect(SpeedButton18, &QToolButton::clicked, this, &TFormProd::SpeedButton7Click);
    connect(SpeedButton17, &QToolButton::clicked, this, &TFormProd::SpeedButton5Click);
    connect(SpeedButton19, &QToolButton::clicked, this, &TFormProd::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TFormProd::SpeedButton6Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TFormProd::SpeedButton12Click);
    connect(SpeedButton22, &QToolButton::clicked, this, &TFormProd::SpeedButton22Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormProd::BitBtn3Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormProd::CheckBox1Click);
    connect(Timer1, &QTimer::timeout, this, &TFormProd::Timer1Timer);
    connect(Edit9, &QLineEdit::textChanged, this, &TFormProd::Edit9Change);
    connect(DBGrid5, &QTableView::doubleClicked, this, &TFormProd::DBGrid5DblClick);
    // Enter on a result picks it as a double click does; the focus, which
    // was in the box now hidden, goes to the product list.
    OnEnter(DBGrid5, [this] {
        DBGrid5DblClick();
        DBGrid1->setFocus(Qt::OtherFocusReason);
    });

    QToolButton *nav[] = {NavFirst, NavPrior, NavNext, NavLast};
    for (int i = 0; i < 4; ++i)
        connect(nav[i], &QToolButton::clicked, this, [this, i] { DBNavigator1Click(i); });

    // The list: a click, or a move by the keys, posts the shown row and loads
    // the one picked.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A click on another row was handled when the row changed.
        if (listModel_->item(index.row(), 0)->text() == ShownCode())
            Button1Click();
    });
    // List moves made by code set syncing_ around setCurrentIndex, so only moves by the user post
    // the shown row and load the new one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!syncing_)
            Button1Click();
    });

    // Every number field reads a "." typed as the decimal ",", as the other
    // money fields of the program do.
    for (const NumberField &number : NumberFields())
        fields::CommaTyping(number.field);
    // The initial stock field is not in NumberFields, so it gets the same typing here.
    fields::CommaTyping(Edit3);
    // The two fields of the sale price show one column.
    connect(DBEdit8, &QLineEdit::textEdited, DBEdit13, [this] { DBEdit13->setText(DBEdit8->text()); });
    connect(DBEdit13, &QLineEdit::textEdited, DBEdit8, [this] { DBEdit8->setText(DBEdit13->text()); });
    // Typing "S" in the composition field enables its button at once instead of on the next tick.
    connect(DBEdit18, &QLineEdit::textChanged, this, &TFormProd::Timer1Timer);

    // Enter moves on.
    const auto moveTo = [](QWidget *target) { return [target] { target->setFocus(Qt::TabFocusReason); }; };
    OnEnter(Edit1, moveTo(DBLookupComboBox3));
    OnEnter(Edit9, moveTo(DBLookupComboBox3));
    for (QLineEdit *e : {DBEdit2, DBEdit18, DBEdit20}) {
        // Enter in the name, composition or scale field cleans the name with CleanText and moves
        // to the unit.
        OnEnter(e, [this] {
            DBEdit2->setText(CleanText(DBEdit2->text()));
            DBEdit4->setFocus(Qt::TabFocusReason);
        });
    }
    OnEnter(DBEdit4, moveTo(DBLookupComboBox1));
    OnEnter(DBLookupComboBox1, moveTo(DBEdit11));
    OnEnter(DBEdit11, moveTo(DBEdit14));
    OnEnter(DBEdit3, moveTo(DBEdit14));
    OnEnter(DBEdit9, moveTo(DBEdit8));
    OnEnter(DBEdit5, moveTo(DBEdit13));
    OnEnter(DBEdit13, moveTo(DBEdit6));
    OnEnter(DBEdit6, moveTo(DBEdit7));
    // Enter in the last two pizza prices saves, as "Confirmar / Salvar" does.
    OnEnter(DBEdit7, [this] { SpeedButton18->click(); });
    OnEnter(DBEdit16, [this] { SpeedButton18->click(); });
    // Enter in the initial stock field moves to its "Confirme".
    OnEnter(Edit3, moveTo(BitBtn3));
    // The accompaniment is added by its button only: Enter in its field moves
    // on like the other fields, keeping what was typed and writing nothing.
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupComboBox3, DBEdit14, DBEdit8, DBEdit17, Edit4, Edit5,
                                                       Edit6, Edit7, Edit8, Edit10}) {
        // focusNextChild follows the tab order set in BuildControls.
        OnEnter(w, [this] { focusNextChild(); });
    }

    // Leaving the code for another control of this window reads it, once
    // the focus move is over.
    OnFieldExitOnceMoved(Edit1, this, [this](Qt::FocusReason how) {
        // FormClose sets closed_ first, so leaving the code while the window closes reads nothing.
        if (closed_)
            return;
        leftByClick_ = how == Qt::MouseFocusReason;  // its buttons take no focus: no shortcut leaves it
        Edit1Exit();
    });
}

// --- Opening and closing ------------------------------------------------------

void TFormProd::FormCreate() {
    LoadList();
    LoadSizeNames();
    // The pizza option read from the store checks CheckBox1. The group and supplier boxes are
    // still empty here, so ShowProduct leaves them without a choice until FormShow paints again
    // after LoadCombos.
    msg::Guarded(this, [&] { CheckBox1->setChecked(Store().PizzaOption()); });
    // The shown product: the first by name.
    const QString first = FirstCode(this, true);
    LoadShown(first);
    ShowProduct();
    LocateList(ShownCode());
}

void TFormProd::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Every show clears closed_, since done runs FormClose when the dialog closes and the same
    // window can be shown again.
    closed_ = false;
    FormShow();
}

void TFormProd::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    CenterOnMainWindow(this);
    // The boxes are refilled first, so ShowProduct can select the shown product's group and
    // supplier among them.
    LoadCombos();
    ShowProduct();
    FitGridColumns(DBGrid1);
    Timer1->start();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormProd::FormClose() {
    // closed_ is set first: Edit1's exit handler and DropCreated's LoadList check it and stay
    // quiet while the window closes.
    closed_ = true;
    DropCreated();
    Timer1->stop();
    CloseSharedQueries();
    // The Produtos query of the logon module is closed only when there is a logon.
    if (TLogon *dm = Logon())
        dm->Produtos->Close();
}

void TFormProd::done(int result) {
    // Accept, reject and Escape all pass through here, so FormClose runs before the dialog
    // finishes, even when the window is only hidden.
    if (!closed_)
        FormClose();
    QDialog::done(result);
}

// --- The shown product --------------------------------------------------------

QString TFormProd::ShownCode() const {
    // Empty when no product is shown, just as ShownId then answers 0.
    return hasShown_ ? shown_.value(QStringLiteral("CODIGO")).toString() : QString();
}

int TFormProd::ShownId() const { return hasShown_ ? shown_.value(QStringLiteral("ID")).toInt() : 0; }

// Answers true when a field differs from the shown product: a bound field whose text is not
// ShownText of its column, a group or supplier box whose choice is not the stored one (a null
// column matches only no choice), the keep-apart box against JUNTAR = "S", or a size name unlike
// the one LoadSizeNames read. With no product shown, the answer is false.
bool TFormProd::HasTypedEdits() const {
    if (!hasShown_)
        return false;
    for (const BoundField &f : kBound)
        if ((this->*f.edit)->text() != ShownText(shown_.value(QString::fromLatin1(f.column)), f.kind))
            return true;
    const auto differs = [this](const QComboBox *box, const char *column) {
        const QVariant stored = shown_.value(QString::fromLatin1(column));
        const QVariant chosen = box->currentIndex() >= 0 ? box->currentData() : QVariant();
        return (stored.isNull() || !stored.isValid()) ? chosen.isValid()
                                                      : !chosen.isValid() || chosen.toInt() != stored.toInt();
    };
    if (differs(DBLookupComboBox3, "CLASSE") || differs(DBLookupComboBox1, "FORNECEDOR"))
        return true;
    if (CheckBox2->isChecked() != (shown_.value(QStringLiteral("JUNTAR")).toString() == QLatin1String("S")))
        return true;
    const QLineEdit *const sizes[] = {Edit4, Edit5, Edit6, Edit7, Edit8};
    for (int i = 0; i < 5; ++i)
        if (sizes[i]->text() != sizeNamesRead_.value(i))
            return true;
    return false;
}

void TFormProd::DropCreated() {
    if (createdId_ == 0)
        return;
    // createdId_ and createdCode_ are cleared before the drop, so a failed drop is not retried and
    // LoadShown does not drop again; the list is reloaded only when a row went and the window is
    // still open.
    const int id = createdId_;
    createdId_ = 0;
    createdCode_.clear();
    bool dropped = false;
    msg::Guarded(this, [&] { dropped = Store().DropUnsaved(id); });
    if (dropped && !closed_)
        LoadList();
}

bool TFormProd::LoadShown(const QString &code) {
    // A product this window created and the user leaves without saving
    // anything goes: no product without a name or a price is left to sell.
    if (createdId_ != 0 && code != createdCode_)
        DropCreated();
    // Answers whether the product was found; a failed read leaves nothing shown, as an unknown
    // code does, and an empty code only clears.
    hasShown_ = false;
    shown_.clear();
    if (code.isEmpty())
        return false;
    msg::Guarded(this, [&] {
        if (const std::optional<catalog::StoredProduct> found = Store().Find(code)) {
            shown_ = found->columns;
            hasShown_ = true;
        }
    });
    return hasShown_;
}

// Paints every field from shown_ and drops typed edits, which is why "&Novo", "&Excluir", the
// navigator, the quick search and "&Saida" call it first; with no product shown, the fields go
// blank.
void TFormProd::ShowProduct() {
    // The initial stock box belongs to the product it was opened for.
    if (!initialStockCode_.isEmpty() && (!hasShown_ || ShownCode() != initialStockCode_))
        CloseInitialStock();
    Edit1->setText(ShownCode());
    for (const BoundField &f : kBound)
        (this->*f.edit)->setText(ShownText(shown_.value(QString::fromLatin1(f.column)), f.kind));
    CheckBox2->setChecked(shown_.value(QStringLiteral("JUNTAR")).toString() == QLatin1String("S"));
    const auto choose = [this](QComboBox *combo, const char *column) {
        const QVariant v = shown_.value(QString::fromLatin1(column));
        // A null column, or a code not among the items, leaves the box with no choice.
        combo->setCurrentIndex(v.isNull() || !v.isValid() ? -1 : combo->findData(v.toInt()));
    };
    choose(DBLookupComboBox3, "CLASSE");
    choose(DBLookupComboBox1, "FORNECEDOR");
    DBText1->setText(TField(QString(), shown_.value(QStringLiteral("DATAENTRADA"))).AsString());
    DBText2->setText(TField(QString(), shown_.value(QStringLiteral("DATASAIDA"))).AsString());
    DBText3->setText(ShownText(shown_.value(QStringLiteral("CONTABIL")), FieldKind::Money));
    LoadStock();
    LoadAccompaniments();
    // LoadPicture reads the code from Edit1, set above to the shown code.
    LoadPicture();
    // Refreshes the composition button and the pizza box now instead of on the next tick.
    Timer1Timer();
}

void TFormProd::LoadStock() {
    // Left blank when no product is shown or the stock cannot be read.
    Label31->clear();
    if (!hasShown_)
        return;
    msg::Guarded(this, [&] {
        Label31->setText(FormatFloat(QStringLiteral("0.###"), catalog::CurrentStock(Logon()->Connection(), ShownCode())));
    });
}

void TFormProd::LoadAccompaniments() {
    // The rows are cleared first, so a product without accompaniments, or a failed read, shows an
    // empty list.
    acompModel_->removeRows(0, acompModel_->rowCount());
    if (!hasShown_)
        return;
    msg::Guarded(this, [&] {
        for (const catalog::Accompaniment &line : Store().Accompaniments(ShownCode())) {
            QStandardItem *item = Cell(line.text);
            item->setData(line.id, Qt::UserRole);
            acompModel_->appendRow(item);
        }
    });
}

// No picture is shown for a blank code, for a code PicturePath cannot turn into a path, for a
// missing file, or for a file QPixmap cannot load.
void TFormProd::LoadPicture() {
    Image4->clear();
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty())
        return;
    const QString path = catalog::PicturePath(QString(), code);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QPixmap picture;
    if (picture.load(path))
        Image4->setPixmap(picture);
}

void TFormProd::LoadList() {
    // The shown code is kept before the reload; syncing_ stays set while rows are removed and
    // refilled, so the row changes this causes neither post nor load, and afterwards the list is
    // moved back onto the shown product.
    const QString current = ShownCode();
    syncing_ = true;
    listModel_->removeRows(0, listModel_->rowCount());
    msg::Guarded(this, [&] {
        for (const catalog::ProductLine &line : Store().List())
            listModel_->appendRow({Cell(line.code), Cell(line.name), Cell(ShownText(line.price, FieldKind::Money), true)});
    });
    syncing_ = false;
    LocateList(current);
    ShowEmptyCatalogHint();
}

void TFormProd::ShowEmptyCatalogHint() {
    // An empty catalogue shows the hint and the placeholder; a single row hides both.
    const bool empty = listModel_->rowCount() == 0;
    LabelDica->setVisible(empty);
    Edit1->setPlaceholderText(empty ? kCodePlaceholder : QString());
}

// Moves the list onto the first row with exactly this code, or onto no row when none has it,
// without loading anything.
void TFormProd::LocateList(const QString &code) {
    syncing_ = true;
    QModelIndex found;
    for (int r = 0; r < listModel_->rowCount() && !found.isValid(); ++r)
        if (listModel_->item(r, 0)->text() == code)
            found = listModel_->index(r, 0);
    if (found.isValid())
        DBGrid1->setCurrentIndex(found);
    else
        DBGrid1->setCurrentIndex(QModelIndex());
    syncing_ = false;
}

void TFormProd::LoadCombos() {
    const auto fill = [](QComboBox *combo, const QVector<catalog::NamedCode> &rows) {
        // The choice is kept by its code across the refill; a code no longer present, or no choice
        // before, leaves the box without one.
        const QVariant keep = combo->currentData();
        combo->clear();
        for (const catalog::NamedCode &row : rows)
            combo->addItem(row.name, row.code);
        combo->setCurrentIndex(keep.isValid() ? combo->findData(keep) : -1);
    };
    msg::Guarded(this, [&] {
        catalog::ProductStore store = Store();
        fill(DBLookupComboBox3, store.Groups());
        fill(DBLookupComboBox1, store.Suppliers());
    });
}

void TFormProd::LoadSizeNames() {
    // sizeNamesRead_ records the five texts the fields hold after the read, including fields the
    // store gave no name for, which keep their earlier text. It is the baseline that HasTypedEdits
    // and the save compare the typed names with. A failed read keeps both as they were.
    QLineEdit *fields[] = {Edit4, Edit5, Edit6, Edit7, Edit8};
    msg::Guarded(this, [&] {
        // With fewer than five rows the last name repeats; with none the
        // fields stay blank.
        const QStringList names = Store().SizeNames();
        sizeNamesRead_.clear();
        for (int i = 0; i < 5; ++i) {
            if (i < names.size())
                fields[i]->setText(names[i]);
            sizeNamesRead_ << fields[i]->text();
        }
    });
}

// --- Code entry ---------------------------------------------------------------

void TFormProd::Edit1Exit() {
    // inExit_ stops a second run while this one is still going, since its warnings and questions
    // move the focus; Reset clears it on every return.
    if (inExit_ || closed_)
        return;
    inExit_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{inExit_};

    // tail loads a code, repaints and puts the list on it; the refusals below call it with the
    // previous code, so the window goes back to the product it showed.
    const auto tail = [this](const QString &code) {
        LoadShown(code);
        ShowProduct();
        LocateList(code);
    };

    const QString previous = ShownCode();
    // The typed code is cleaned, trimmed and upper-cased before any check.
    QString code = ansi::Upper(CleanText(Edit1->text()).trimmed());
    if (code.left(5) == QLatin1String("PRATO")) {
        msg::Warn(QStringLiteral("          Palavra \"PRATO\" é reservado ao sistema         "));
        Edit1->setFocus(Qt::OtherFocusReason);
        tail(previous);
        return;
    }
    // Leaving the code blank repaints the previous product and closes the window.
    if (code.isEmpty()) {
        tail(previous);
        reject();
        return;
    }
    code = catalog::ProductStore::NormalizedCode(code);
    // This normalized code is refused, with the typed text left in the field and the shown product
    // unchanged.
    if (code == QLatin1String("000000")) {
        msg::Warn(QStringLiteral("Codigo não aceito no Sistema"));
        return;
    }
    // The normalized code is written back before the lookup.
    Edit1->setText(code);
    // The code "&Novo" proposed is a new product already asked for, never
    // the product another workstation may have created with it meanwhile;
    // any other code is looked up, and an unknown one asked about.
    const bool proposed = !proposedCode_.isEmpty() && code == proposedCode_;
    // A proposed code is never looked up; an unknown code is created only after a yes.
    if (proposed || !LoadShown(code)) {
        if (!proposed && !msg::Ask(QStringLiteral("Produto nao Localizado, Cadastra?"))) {
            Edit1->setFocus(Qt::OtherFocusReason);
            tail(previous);
            return;
        }
        bool inserted = false;
        QString taken = code;
        // If the insert fails, the previous product comes back and the code field keeps the focus.
        if (!msg::Guarded(this, [&] {
                // Inserted only while no row has the code: another workstation
                // may have created it since the look-up. The code "&Novo"
                // proposed is never another's new product: the next free one
                // is taken then.
                if (proposed) {
                    taken = Store().CreateProposed(code);
                    inserted = true;
                } else {
                    inserted = Store().Create(code);
                }
            })) {
            tail(previous);
            Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Once a product is created, nothing is proposed, so typing the same code again looks it
        // up.
        proposedCode_.clear();
        // When the proposed code was taken meanwhile, CreateProposed answers the code it used
        // instead, and the user is told both.
        if (taken != code) {
            msg::Warn(QStringLiteral("O código %1 já foi usado em outra estação.\nO produto foi cadastrado com o código %2.")
                          .arg(code, taken));
            code = taken;
            Edit1->setText(code);
        }
        LoadShown(code);
        // Only a product this call inserted is remembered as created, so leaving it unsaved drops
        // it; when Create answers false, the row found with that code is loaded without being
        // marked.
        if (inserted && hasShown_) {
            createdId_ = ShownId();
            createdCode_ = code;
        }
        // The list is reloaded so it holds the new row before tail locates it.
        LoadList();
        // On to the supplier, unless a click has put the cursor elsewhere:
        // what is typed there belongs to the field the user chose.
        if (!leftByClick_ || focusWidget() == Edit1)
            DBLookupComboBox1->setFocus(Qt::OtherFocusReason);
    }
    tail(code);
}

void TFormProd::SpeedButton1Click() {
    // Typed changes are discarded only after a yes.
    if (HasTypedEdits() &&
        !msg::Ask(QStringLiteral("O que foi digitado neste produto ainda não foi gravado.\n"
                                 "Deseja descartar e cadastrar um novo produto?")))
        return;  // the fields keep what was typed
    ShowProduct();  // the shown row's edits are dropped
    // A product created here and still unsaved is dropped through LoadShown with an empty code,
    // which leaves nothing shown.
    if (createdId_ != 0 && ShownId() == createdId_) {
        // The product created here and left without a save goes.
        LoadShown(QString());
        ShowProduct();
    }
    CloseInitialStock();  // on to a new product
    Edit1->clear();
    proposedCode_.clear();
    // The next free code is put in Edit1 and remembered in proposedCode_, so Edit1Exit creates it
    // without asking; a failed read leaves the field blank and nothing proposed.
    msg::Guarded(this, [&] {
        const QString next = Store().NextCode();
        if (!next.isEmpty())
            Edit1->setText(next);
        proposedCode_ = next;
    });
    Edit1->setFocus(Qt::OtherFocusReason);
}

// --- Saving ----------------------------------------------------------------------

QVector<TFormProd::NumberField> TFormProd::NumberFields() const {
    // The fields checked and comma-typed as numbers, each with the caption used in warnings; a
    // pizza price is named by its size name, or by its position when that name is blank, e.g.
    // "preço da pizza 3".
    QVector<NumberField> out{{DBEdit11, QStringLiteral("Minimo")},
                             {DBEdit9, QStringLiteral("Custo")},
                             {DBEdit8, QStringLiteral("Venda")},
                             {DBEdit17, QStringLiteral("Promoção")}};
    QLineEdit *const prices[] = {DBEdit5, DBEdit13, DBEdit6, DBEdit7, DBEdit16};
    QLineEdit *const names[] = {Edit4, Edit5, Edit6, Edit7, Edit8};
    for (int i = 0; i < 5; ++i) {
        const QString size = names[i]->text().trimmed();
        out.append({prices[i], QStringLiteral("preço da pizza %1").arg(size.isEmpty() ? QString::number(i + 1) : size)});
    }
    return out;
}

void TFormProd::SpeedButton7Click() {
    // Nothing is saved while no product is shown.
    if (!hasShown_)
        return;
    const QString code = ShownCode();
    // A number field holds a number ("." or "," before the cents) or nothing;
    // anything else is told with the field's name, and nothing is written.
    for (const NumberField &n : NumberFields()) {
        double value = 0;
        const QString typed = n.field->text().trimmed();
        if (!typed.isEmpty() && !fields::ReadNumber(n.field, &value)) {
            msg::Warn(QStringLiteral("\"%1\" não é um número (%2): digite um valor como 8,50.\nNada foi gravado.")
                          .arg(typed, n.caption));
            n.field->setFocus(Qt::OtherFocusReason);
            n.field->selectAll();
            return;
        }
    }
    // number answers the field's value, or nothing when it does not read as a number; money wraps
    // that in Money.
    const auto number = [](QLineEdit *field) -> std::optional<double> {
        double value = 0;
        if (fields::ReadNumber(field, &value))
            return value;
        return std::nullopt;
    };
    const auto money = [&](QLineEdit *field) -> std::optional<Money> {
        if (const std::optional<double> value = number(field))
            return Money::fromDouble(*value);
        return std::nullopt;
    };
    // Only what the user changed is written: a field left as the window
    // showed it keeps what another workstation may store meanwhile, and the
    // save is refused when another workstation changed the product since it
    // was shown.
    const auto changed = [this](QLineEdit *field, const char *column, FieldKind kind) {
        return field->text() != ShownText(shown_.value(QString::fromLatin1(column)), kind);
    };
    // A box with no choice, or with the stored choice, gives nothing, so this save never clears a
    // group or supplier.
    const auto chosen = [this](QComboBox *box, const char *column) -> std::optional<int> {
        const QVariant stored = shown_.value(QString::fromLatin1(column));
        if (box->currentIndex() < 0)
            return std::nullopt;
        const int picked = box->currentData().toInt();
        if (!stored.isNull() && stored.isValid() && stored.toInt() == picked)
            return std::nullopt;
        return picked;
    };
    const QString storedName = shown_.value(QStringLiteral("NOME")).toString().trimmed();
    // A product whose stored name and typed name are both blank is not saved.
    if (storedName.isEmpty() && DBEdit2->text().trimmed().isEmpty()) {
        msg::Warn(QStringLiteral("Digite o nome do produto.\nNada foi gravado."));
        DBEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    catalog::ProductEdits edits;
    edits.code = code;
    edits.id = ShownId();
    edits.read = catalog::StoredProduct{ShownId(), code, shown_}.Read();
    // A changed name is cut to 40 characters and cleaned.
    if (changed(DBEdit2, "NOME", FieldKind::Text))
        edits.name = CleanText(DBEdit2->text().left(40));
    edits.group = chosen(DBLookupComboBox3, "CLASSE");
    if (changed(DBEdit4, "UNIDADE", FieldKind::Text))
        edits.unit = DBEdit4->text();
    edits.supplier = chosen(DBLookupComboBox1, "FORNECEDOR");
    if (changed(DBEdit14, "LOCACAO", FieldKind::Text))
        edits.location = DBEdit14->text();
    if (changed(DBEdit18, "COMPOSICAO", FieldKind::Text))
        edits.composite = DBEdit18->text();
    if (changed(DBEdit11, "MINIMO", FieldKind::Quantity))
        edits.minimum = number(DBEdit11);
    if (CheckBox2->isChecked() != (shown_.value(QStringLiteral("JUNTAR")).toString() == QLatin1String("S")))
        edits.keepApart = CheckBox2->isChecked();
    if (changed(DBEdit20, "BALANCA", FieldKind::Text))
        edits.scale = DBEdit20->text().trimmed() == QLatin1String("S");
    const auto price = [&](QLineEdit *field, const char *column) -> std::optional<Money> {
        return changed(field, column, FieldKind::Money) ? money(field) : std::nullopt;
    };
    edits.size5 = price(DBEdit16, "PESO");
    edits.size4 = price(DBEdit7, "VPEQUENA");
    edits.size3 = price(DBEdit6, "VGRANDE");
    edits.size1 = price(DBEdit5, "VFAMILIA");
    edits.cost = price(DBEdit9, "CUSTO");
    // "Venda" and the second pizza price show the same VALOR column: "Venda" wins, and the pizza
    // field is written only when "Venda" is unchanged.
    edits.price = price(DBEdit8, "VALOR");
    if (!edits.price)
        edits.price = price(DBEdit13, "VALOR");
    edits.promotion = price(DBEdit17, "CUBAGEM");
    if (changed(DBEdit3, "CLAS", FieldKind::Text))
        edits.kitchenPrinter = DBEdit3->text();
    // All five typed size names go every time, beside sizeNamesRead_ as read.
    for (QLineEdit *size : {Edit4, Edit5, Edit6, Edit7, Edit8})
        edits.sizeNames << size->text();
    edits.sizeNamesRead = sizeNamesRead_;

    catalog::ProductStore store = Store();
    // On a failure nothing was written; the fields keep what was typed,
    // unless the product changed at another workstation: it is then shown
    // as it is now.
    if (!msg::GuardedWrite(this, QStringLiteral("O produto não foi gravado."),
                           [&] { SeenChangedElsewhere([&] { store.Save(edits); }); }))
        return;

    // After the write, the size names, the list and the product are read again, so the window
    // shows what was stored.
    LoadSizeNames();
    LoadList();
    LocateList(code);
    bool noStockRows = false;
    // HasStockRows is asked before the repaint; a product without stock rows opens the initial
    // stock box, and a failed query counts as having rows.
    msg::Guarded(this, [&] { noStockRows = !store.HasStockRows(code); });
    LoadShown(code);
    ShowProduct();
    if (noStockRows)
        ShowInitialStock(code);
    else
        Edit1->setFocus(Qt::OtherFocusReason);
}

// When a row was changed elsewhere, or the product is gone, the window is repainted as stored
// before the exception goes on to the caller's guard; any other refusal leaves the typed fields as
// they are.
void TFormProd::SeenChangedElsewhere(const std::function<void()> &write) {
    try {
        write();
    } catch (const rowcheck::RowChanged &) {
        ShowAsStored();
        throw;
    } catch (const catalog::Refused &refused) {
        if (refused.reason() == catalog::Refused::Reason::Gone)
            ShowAsStored();
        throw;
    }
}

void TFormProd::ShowAsStored() {
    const QString code = ShownCode();
    LoadSizeNames();
    LoadList();
    // A product deleted elsewhere is replaced by the first one by name.
    if (!LoadShown(code))
        LoadShown(FirstCode(this, true));
    ShowProduct();
    LocateList(ShownCode());
}

void TFormProd::ShowInitialStock(const QString &code) {
    // Remembers the product the box was opened for, puts the box back in its place, and selects a
    // 0 for typing.
    initialStockCode_ = code;
    Panel9->move(88, 176);
    Edit3->setText(QStringLiteral("0"));
    Panel9->show();
    Panel9->raise();
    Edit3->setFocus(Qt::OtherFocusReason);
    Edit3->selectAll();
}

void TFormProd::CloseInitialStock() {
    initialStockCode_.clear();
    Panel9->hide();
}

void TFormProd::BitBtn3Click() {
    // A box already closed, or one opened for no product, only closes.
    if (initialStockCode_.isEmpty() || !Panel9->isVisible()) {
        CloseInitialStock();
        return;
    }
    double quantity = 0;
    // Text that is not a number warns and keeps the box open.
    if (!TryStrToFloat(Edit3->text(), &quantity)) {
        msg::Warn(QStringLiteral("  Informar valor numerico   "));
        Edit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool gone = false;
    if (!msg::Guarded(this, [&] {
            try {
                Store().AddInitialStock(initialStockCode_, quantity, QDate::currentDate());
            } catch (const catalog::Refused &refused) {
                gone = refused.reason() == catalog::Refused::Reason::Gone;
                throw;
            }
        })) {
        // A product gone meanwhile closes the box anyway, since there is nothing to add stock to;
        // any other failure keeps the box and its number.
        if (!gone) {
            Edit3->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    CloseInitialStock();
    // The stock label is read again to show the added quantity.
    LoadStock();
    Edit1->setFocus(Qt::OtherFocusReason);
}

// --- Accompaniments ---------------------------------------------------------------

void TFormProd::SpeedButton6Click() {
    // The text is added upper-cased to the shown product; a failed write keeps it in the field,
    // while an empty text or no shown product only clears the field.
    const QString text = ansi::Upper(Edit10->text().trimmed());
    if (!text.isEmpty() && hasShown_) {
        if (!msg::Guarded(this, [&] {
                Store().AddAccompaniment(ShownCode(), text);
            })) {
            return;  // the line stays in the field
        }
        LoadAccompaniments();
    }
    Edit10->clear();
}

void TFormProd::SpeedButton12Click() {
    const QModelIndex current = DBGrid3->currentIndex();
    if (!current.isValid())
        return;
    msg::Guarded(this, [&] {
        // Deletes by the row id kept in the item; the list is reloaded whether or not the delete
        // succeeded.
        Store().DeleteAccompaniment(acompModel_->item(current.row(), 0)->data(Qt::UserRole).toInt());
    });
    LoadAccompaniments();
}

// --- Deleting ----------------------------------------------------------------------

void TFormProd::SpeedButton2Click() {
    ShowProduct();  // the shown row's edits are dropped
    if (!hasShown_)
        return;
    const QString code = ShownCode();
    const QString name = shown_.value(QStringLiteral("NOME")).toString().trimmed();
    catalog::ProductStore store = Store();
    bool deleted = false;
    // CheckDelete runs before the question, so a product the store refuses to delete is reported
    // without asking; a "no" leaves deleted false and changes nothing.
    if (!msg::Guarded(this, [&] {
            store.CheckDelete(code);
            const QString question = QStringLiteral("Deseja Excluir Este Registro ?\n%1%2")
                                         .arg(code, name.isEmpty() ? QString() : QStringLiteral(" - ") + name);
            if (!msg::Ask(question))
                return;
            store.Delete(code, ShownId());
            deleted = true;
        }) ||
        !deleted)
        return;
    // An initial stock box opened for the deleted product closes.
    if (initialStockCode_ == code)
        CloseInitialStock();
    // After a delete, the first product by code is shown, and the list is reloaded and moved onto
    // it.
    const QString next = FirstCode(this, false);
    LoadShown(next);
    LoadList();
    ShowProduct();
    LocateList(next);
}

// --- The list ------------------------------------------------------------------------

bool TFormProd::PostShown(bool *changed) {
    // Posts the changed bound fields and the group and supplier boxes of the shown product,
    // answering false when the write is refused or fails. "Venda" and the second pizza price share
    // VALOR, and written keeps only the first changed field of each column. Blank text, a blank
    // number and a box without a choice all write null, unlike the save button.
    if (changed)
        *changed = false;
    if (!hasShown_)
        return true;
    QVector<catalog::ColumnValue> changes;
    QStringList written;
    for (const BoundField &f : kBound) {
        const QLineEdit *edit = this->*f.edit;
        const QString column = QString::fromLatin1(f.column);
        const QString text = edit->text();
        if (text == ShownText(shown_.value(column), f.kind) || written.contains(column))
            continue;
        written << column;
        QVariant value;
        if (f.kind == FieldKind::Text) {
            if (!text.isEmpty())
                value = text;
        } else if (!text.trimmed().isEmpty()) {
            double number = 0;
            // Text that is not a number stops the post with a warning, and nothing is written.
            if (!TryStrToFloat(text, &number)) {
                msg::Warn(QStringLiteral("'%1' não é um valor numérico válido.").arg(text));
                return false;
            }
            value = number;
        }
        changes.push_back({column, value});
    }
    const auto combo = [&](QComboBox *box, const char *column) {
        const QVariant stored = shown_.value(QString::fromLatin1(column));
        const QVariant chosen = box->currentIndex() >= 0 ? box->currentData() : QVariant();
        const bool same = (stored.isNull() || !stored.isValid()) ? !chosen.isValid()
                                                                 : chosen.isValid() && chosen.toInt() == stored.toInt();
        if (!same)
            changes.push_back({QString::fromLatin1(column), chosen.isValid() ? QVariant(chosen.toInt()) : QVariant()});
    };
    combo(DBLookupComboBox3, "CLASSE");
    combo(DBLookupComboBox1, "FORNECEDOR");
    if (changes.isEmpty())
        return true;
    // The same name rule as the save button.
    if (shown_.value(QStringLiteral("NOME")).toString().trimmed().isEmpty() && DBEdit2->text().trimmed().isEmpty()) {
        msg::Warn(QStringLiteral("Digite o nome do produto.\nAs alterações do produto não foram gravadas."));
        DBEdit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The columns as read go with the changes, so a row changed elsewhere is refused and repainted
    // by SeenChangedElsewhere.
    const catalog::StoredProduct read{ShownId(), ShownCode(), shown_};
    if (!msg::GuardedWrite(this, QStringLiteral("As alterações do produto não foram gravadas."), [&] {
            SeenChangedElsewhere([&] { Store().PostColumns(read.id, read.code, read.Read(), changes); });
        }))
        return false;
    if (changed)
        *changed = !changes.isEmpty();
    return true;
}

void TFormProd::Button1Click() {
    const QModelIndex current = DBGrid1->currentIndex();
    // The picked row is read before posting. A failed post moves the list back to the shown
    // product; a successful one loads the picked product, or reloads the shown one when no row is
    // current.
    const QString listCode = current.isValid() ? listModel_->item(current.row(), 0)->text() : QString();
    bool changed = false;
    if (!PostShown(&changed)) {
        LocateList(ShownCode());  // stays on the product whose edits were kept
        return;
    }
    if (!listCode.trimmed().isEmpty())
        LoadShown(listCode);
    else
        LoadShown(ShownCode());
    const QString code = ShownCode();
    // The list is reloaded only when something was written, so its names and prices match the
    // database.
    if (changed)
        LoadList();  // the list shows what was written
    LocateList(code);
    ShowProduct();
}

void TFormProd::DBNavigator1Click(int button) {
    // Typed edits are dropped first, so Button1Click finds nothing to post. With 10 rows, "prior"
    // from row 0 stays on 0 and "next" from row 9 stays on 9; with no current row, moves count
    // from row 0.
    ShowProduct();  // the navigator drops the shown row's edits
    const int rows = listModel_->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    switch (button) {
    case 0: row = 0; break;
    case 1: row = std::max(0, row - 1); break;
    case 2: row = std::min(rows - 1, row + 1); break;
    default: row = rows - 1; break;
    }
    // syncing_ keeps the row change from loading; Button1Click then loads the new row once.
    syncing_ = true;
    DBGrid1->setCurrentIndex(listModel_->index(row, 0));
    syncing_ = false;
    Button1Click();
}

// --- Quick search -----------------------------------------------------------------------

void TFormProd::OpenQuickSearch(const QString &caption) {
    // Drops typed edits, fills the results for an empty text, and shows the box over the fields
    // with the focus in its field.
    ShowProduct();
    Label23->setText(caption);
    Edit9->clear();
    Edit9Change();
    Panel10->move(287, 51);
    Panel10->show();
    Panel10->raise();
    Edit9->setFocus(Qt::OtherFocusReason);
}

void TFormProd::SpeedButton21Click() { OpenQuickSearch(QStringLiteral("Nome Pesquisa")); }

void TFormProd::SpeedButton20Click() { OpenQuickSearch(QStringLiteral("Codigo Pesquisa")); }

// Each change of the text reruns the search, on names when the caption starts with "Nome" and on
// codes otherwise, and makes the first result current; text with a character ansi::Representable
// rejects finds nothing.
void TFormProd::Edit9Change() {
    searchModel_->removeRows(0, searchModel_->rowCount());
    const QString text = ansi::Upper(Edit9->text());
    if (!ansi::Representable(text))
        return;  // no name or code holds such a character
    const bool byName = Label23->text().startsWith(QLatin1String("Nome"));
    msg::Guarded(this, [&] {
        for (const catalog::ProductLine &line : Store().Search(regkit::ContainsPattern(text), byName, 78, true))
            searchModel_->appendRow({Cell(line.code), Cell(line.name)});
    });
    if (searchModel_->rowCount() > 0)
        DBGrid5->setCurrentIndex(searchModel_->index(0, 0));
}

void TFormProd::DBGrid5DblClick() {
    // The list moves by name, not by code, so two products with one name both lead to the first of
    // them; with no row of that name, the list stays and Button1Click reloads its current row.
    // Either way the box closes.
    const QModelIndex current = DBGrid5->currentIndex();
    if (current.isValid()) {
        // The list moves to the first product with that exact name.
        const QString name = searchModel_->item(current.row(), 1)->text();
        for (int r = 0; r < listModel_->rowCount(); ++r) {
            if (listModel_->item(r, 1)->text() == name) {
                syncing_ = true;
                DBGrid1->setCurrentIndex(listModel_->index(r, 0));
                syncing_ = false;
                break;
            }
        }
        Button1Click();
    }
    Panel10->hide();
}

void TFormProd::SpeedButton22Click() { Panel10->hide(); }

// --- Picture, pizza option, composition ------------------------------------------------

void TFormProd::SpeedButton8Click() {
    // With no product shown, or the chooser cancelled, nothing happens; otherwise the picture is
    // stored at the path built from the code and shown again, and a code that cannot form a path,
    // or a failed store, is told.
    if (!hasShown_)
        return;
    const QString chosen = choosePicture ? choosePicture(this) : QString();
    if (chosen.isEmpty())
        return;
    const QString target = catalog::PicturePath(QString(), ShownCode());
    if (target.isEmpty()) {
        msg::Warn(QStringLiteral("O código \"%1\" tem caracteres que não podem fazer parte do nome de um arquivo:\n"
                                 "a imagem não foi gravada.")
                      .arg(ShownCode()));
        return;
    }
    QString error;
    if (!catalog::StorePicture(chosen, target, &error)) {
        msg::Warn(error);
        return;
    }
    LoadPicture();
}

void TFormProd::CheckBox1Click() {
    // The option is written to the store at once; on a failure the user is told and the box keeps
    // its new state.
    msg::Guarded(this, [&] { Store().SetPizzaOption(CheckBox1->isChecked()); });
    Timer1Timer();
}

void TFormProd::Timer1Timer() {
    // Enables "Composição" only for "S" in the composition field, and sets the toggle's caption
    // and the pizza box's visibility from CheckBox1.
    SpeedButton17->setEnabled(DBEdit18->text().trimmed() == QLatin1String("S"));
    CheckBox1->setText(CheckBox1->isChecked() ? QStringLiteral("Desabilita opção pizzaria")
                                              : QStringLiteral("Habilita opção pizzaria"));
    GroupBoxPizza->setVisible(CheckBox1->isChecked());
}

void TFormProd::SpeedButton5Click() {
    // An installed openComposition receives the code, name and price as typed; without one, the
    // parts window opens modally with them in its three labels.
    if (openComposition) {
        openComposition(Edit1->text(), DBEdit2->text(), DBEdit8->text());
        return;
    }
    TFormKitItens parts(this);
    parts.Label1->setText(Edit1->text().trimmed());
    parts.Label2->setText(DBEdit2->text());
    parts.Label3->setText(DBEdit8->text());
    parts.exec();
}

void TFormProd::SpeedButton4Click() {
    // Typed edits are dropped, the store's DeleteBlankCodes runs, and accepting the dialog runs
    // FormClose through done.
    ShowProduct();
    msg::Guarded(this, [&] { Store().DeleteBlankCodes(); });
    accept();
}
