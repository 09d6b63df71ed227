// The order screen's controls: the ribbon, the three pages with their
// panels, fields, grids and buttons, and the hidden helpers.
#include "orders/UnitBalcao.h"

#include "orders/MapaMesas.h"
#include "orders/TabLinesModel.h"
#include "platform/Ribbon.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// Height in pixels of every title bar made by MakeTitle. The search field beside the products'
// title, the monitor page's two-line title (2 × 26 = 52) and the pop-up panels' body offsets are
// all sized from it, so changing it keeps them lined up.
constexpr int kTitleHeight = 26;

// Makes a named frame that paints its own background. The caller places it afterwards, either by
// adding it to a layout or with setGeometry.
QFrame *MakePanel(QWidget *parent, const char *name) {
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    return panel;
}

// A title bar over a grid or scroll box: white bold caption on TitleColor.
QLabel *MakeTitle(QWidget *parent, const char *name, const QString &caption) {
    // The 10-pixel width in the starting rectangle is only a placeholder; a layout or a later
    // setGeometry sets the real width. The fixed height stops a vertical layout from stretching
    // the title beyond 26 pixels.
    QLabel *title = TitleBar(parent, name, caption, QRect(0, 0, 10, kTitleHeight));
    title->setFont(PixelFont(15, true));
    title->setFixedHeight(kTitleHeight);
    title->setAutoFillBackground(true);
    return title;
}

// A scroll box whose inner widget holds buttons made at run time (the
// tables, the groups, the products, the complements). It takes no focus, as
// its buttons take none: a touch on a button, or on the box around it, or
// on its scroll bar, leaves the user in the field they are in (a scroll
// area would take a click's focus for its buttons, leaving the field, and
// the field's exit would run on what it holds before the button acts).
QScrollArea *MakeScrollBox(QWidget *parent, const char *name) {
    // The inner widget follows the viewport's size and the horizontal bar is always off, so the
    // box scrolls vertically only. The inner widget is named after the box plus "Area", e.g.
    // "ScrollBox3Area".
    auto *box = new QScrollArea(parent);
    box->setObjectName(QLatin1String(name));
    box->setFocusPolicy(Qt::NoFocus);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setObjectName(QLatin1String(name) + QStringLiteral("Area"));
    box->setWidget(inner);
    return box;
}

// The font defaults to 16 pixels, bold. The geometry may be an empty QRect when a layout places
// the edit afterwards, as with the touch column's search field.
QLineEdit *MakeEdit(QWidget *parent, const char *name, const QRect &geometry, int pixels = 16) {
    auto *edit = Child<QLineEdit>(parent, name, geometry);
    edit->setFont(PixelFont(pixels, true));
    return edit;
}

// A page of a page control, under its name.
QWidget *AddPage(QTabWidget *pages, const char *name, const QString &caption) {
    // The page is created without a parent; addTab reparents it into the tab widget, which then
    // owns it. An '&' in the caption marks that tab's Alt mnemonic letter.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

// A row or column of controls filling `holder`, the same margin all round.
template <class Box>
Box *Lay(QWidget *holder, int margin, int spacing) {
    // Constructing the layout with `holder` installs it as holder's layout, so `holder` must not
    // already have one. That is why each panel gets a single Lay call and nested rows are made as
    // parentless layouts.
    auto *box = new Box(holder);
    box->setContentsMargins(margin, margin, margin, margin);
    box->setSpacing(spacing);
    return box;
}

// The touch grids' column of a page, top to bottom: the groups under their
// title, the title and search field of the products, the products, the
// complements under their title: each control into the page's member, under
// the name the page gives it.
struct TouchColumn {
    // References to the page's pointer members, not copies. Assigning through them inside
    // BuildTouchColumn fills the form's own members. The struct lives only for the call it is
    // built in.
    QLabel *&groupsTitle;
    QScrollArea *&groups;
    QLabel *&productsTitle;
    QLineEdit *&search;
    QScrollArea *&products;
    QLabel *&complementsTitle;
    QScrollArea *&complements;
};
// The names are listed in the same order as TouchColumn's fields, and the call sites pair the two
// brace lists by position. Swapping two entries would give a control the wrong object name.
struct TouchColumnNames {
    const char *groupsTitle, *groups, *productsTitle, *search, *products, *complementsTitle, *complements;
};

// `searchWidth` is 130 on the tab page and 160 on the counter page. The groups box (180) and the
// complements box (100) have fixed heights, while the products box takes what is left.
void BuildTouchColumn(QWidget *holder, int searchWidth, const TouchColumn &c, const TouchColumnNames &names) {
    // Zero margin and spacing put each title bar directly on top of the box it captions.
    auto *column = Lay<QVBoxLayout>(holder, 0, 0);
    c.groupsTitle = MakeTitle(holder, names.groupsTitle, QStringLiteral("Categorias de Produtos"));
    column->addWidget(c.groupsTitle);
    c.groups = MakeScrollBox(holder, names.groups);
    c.groups->setFixedHeight(180);
    column->addWidget(c.groups);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(0);
    c.productsTitle = MakeTitle(holder, names.productsTitle, QStringLiteral("Lista de Produtos    /    Pesquisa"));
    searchRow->addWidget(c.productsTitle, 1);
    // An empty rectangle, because the search row places the field. It uses a smaller 13-pixel font
    // so the text fits the 26-pixel row height.
    c.search = MakeEdit(holder, names.search, QRect(), 13);
    c.search->setFixedSize(searchWidth, kTitleHeight);
    UpperCaseTyping(c.search);
    searchRow->addWidget(c.search);
    column->addLayout(searchRow);
    c.products = MakeScrollBox(holder, names.products);
    // This is the column's only stretch factor. The products box gets the column's height minus
    // 180, minus 100, minus three 26-pixel title rows. For example, a 600-pixel column leaves 600
    // − 180 − 100 − 78 = 242 pixels.
    column->addWidget(c.products, 1);
    c.complementsTitle = MakeTitle(holder, names.complementsTitle, QStringLiteral("Complemento de Produtos"));
    column->addWidget(c.complementsTitle);
    c.complements = MakeScrollBox(holder, names.complements);
    c.complements->setFixedHeight(100);
    column->addWidget(c.complements);
}

// The font defaults to 12 pixels, not bold. Most callers on these pages pass bold explicitly.
QLabel *SmallLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                   int pixels = 12, bool bold = false) {
    QLabel *label = MakeLabel(parent, name, caption, geometry);
    label->setFont(PixelFont(pixels, bold));
    return label;
}

// A command button that takes no focus: clicking it leaves the user in the
// field he is in (its exit handler does not run).
template <class B>
B *CommandButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                 const char *icon = nullptr, int pixels = 13) {
    // NoFocus is forced after MakeButton has built the button, so every command button here starts
    // focus-less. A caller that needs keyboard access, like BitBtn6 on the payment panel, has to
    // set a focus policy again.
    B *b = MakeButton<B>(parent, name, caption, geometry, icon);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(PixelFont(pixels, true));
    return b;
}

// The grids are read-only views: nothing opens an editor, a click selects one whole row, and the
// row-number header is hidden. Each caller supplies the model.
QTableView *MakeGrid(QWidget *parent, const char *name) {
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setFont(PixelFont(12));
    return grid;
}

} // namespace

// The window stacks the ribbon on top and PageControl1 below it. PageControl1 has stretch 1, so it
// takes all the height the ribbon leaves.
void TFormBalcao::BuildWindow() {
    setObjectName(QStringLiteral("FormBalcao"));
    setWindowTitle(QStringLiteral(": Comandas :"));
    // Frameless: the window shows no system title bar or border of its own.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(PixelFont(13));
    // Maximised over the work area of its monitor: the task bar stays visible.
    OpensMaximised(this);

    auto *outer = new QVBoxLayout(this);
    // The 8-pixel border on all four sides surrounds both the ribbon and the page control.
    outer->setContentsMargins(8, 8, 8, 8);  // inner border width 8
    outer->setSpacing(2);

    // The ribbon is added only after BuildRibbon has run. Adding dxRibbon before that call would
    // add whatever the member held beforehand.
    BuildRibbon();
    outer->addWidget(dxRibbon);

    // As with the command buttons, neither the page control nor its tab bar takes focus. Switching
    // pages with the mouse does not pull the cursor out of the field being edited.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->setFont(PixelFont(20, true));
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(PageControl1, 1);

    // The call order fixes the page indices: Comandas is 0, Balcão is 1 and Monitor Cozinha is 2.
    // The hidden parts come last and belong to the form, not to any page.
    BuildTabPage();
    BuildCounterPage();
    BuildMonitorPage();
    BuildHiddenParts();
}

// The tab page is a row. On the left is a 390-pixel column with the entry panel (228 tall), the
// tab's line grid (stretching) and the totals panel (131 tall). On the right, PageControl2 fills
// the remaining width with the map page and the touch page.
void TFormBalcao::BuildTabPage() {
    TabSheet1 = AddPage(PageControl1, "TabSheet1", QStringLiteral("|  Co&mandas  |"));
    auto *row = Lay<QHBoxLayout>(TabSheet1, 2, 4);

    // ---- left column: the tab -------------------------------------------------
    Panel7 = MakePanel(TabSheet1, "Panel7");
    // Panel31 and Panel1 place their children with absolute rectangles reaching x 386 (Label62 at
    // 214 + 172, BitBtn11 at 260 + 126). Narrowing the column below that would clip their
    // right-hand controls.
    Panel7->setFixedWidth(390);
    row->addWidget(Panel7);
    auto *column = Lay<QVBoxLayout>(Panel7, 0, 2);

    Panel31 = MakePanel(Panel7, "Panel31");
    // The tallest control inside, SpeedButton31, ends at y 168 + 58 = 226, just inside this
    // height.
    Panel31->setFixedHeight(228);
    column->addWidget(Panel31);

    // Panel31 has no layout. Captions sit at y 2 or 50, and their fields sit 16 pixels lower, at y
    // 18 or 66.
    Label15 = SmallLabel(Panel31, "Label15", QStringLiteral("MESA"), QRect(6, 2, 110, 16), 13, true);
    Edit1 = MakeEdit(Panel31, "Edit1", QRect(6, 18, 110, 30), 18);
    Edit1->setMaxLength(30);
    UpperCaseTyping(Edit1);
    SmallLabel(Panel31, "LabelGarcom", QStringLiteral("Garcom  F10"), QRect(120, 2, 90, 16), 12, true);
    Edit2 = MakeEdit(Panel31, "Edit2", QRect(120, 18, 56, 30), 18);
    SpeedButton2 = CommandButton<QToolButton>(Panel31, "SpeedButton2", QString(), QRect(178, 18, 30, 30),
                                              "edit-find-user");
    SpeedButton2->setToolTip(QStringLiteral("Pesquisa Garçom (F10)"));
    Label3 = SmallLabel(Panel31, "Label3", QStringLiteral("Mesa:"), QRect(214, 2, 40, 18), 13, true);
    Label87 = SmallLabel(Panel31, "Label87", QString(), QRect(256, 2, 128, 18), 14, true);
    Label62 = SmallLabel(Panel31, "Label62", QString(), QRect(214, 20, 172, 14), 11);
    Label4 = SmallLabel(Panel31, "Label4", QString(), QRect(214, 35, 172, 14), 11);

    SmallLabel(Panel31, "LabelCodigo", QStringLiteral("Codigo  F6"), QRect(6, 50, 110, 16), 12, true);
    Edit3 = MakeEdit(Panel31, "Edit3", QRect(6, 66, 110, 28));
    Edit3->setMaxLength(30);  // MESA.CODIGO: a pizza of four flavours ("/101/102/103/104/")
    UpperCaseTyping(Edit3);
    ComboBox1 = Child<QComboBox>(Panel31, "ComboBox1", QRect(118, 66, 86, 28));
    // ComboBox1 stays in the tab chain built below, but while hidden it cannot take focus, so Tab
    // passes from Edit3 straight to Edit4.
    ComboBox1->hide();
    SmallLabel(Panel31, "LabelQuant", QStringLiteral("Quant."), QRect(206, 50, 50, 16), 12, true);
    Edit4 = MakeEdit(Panel31, "Edit4", QRect(206, 66, 50, 28));
    SmallLabel(Panel31, "LabelCoz", QStringLiteral("Coz"), QRect(258, 50, 30, 16), 12, true);
    Edit6 = MakeEdit(Panel31, "Edit6", QRect(258, 66, 30, 28));
    Edit6->setMaxLength(1);  // kitchen printers 0 to 5
    // The kitchen printer field starts at "0", like Edit26 on the counter page.
    Edit6->setText(QStringLiteral("0"));
    SmallLabel(Panel31, "LabelValor", QStringLiteral("Valor"), QRect(290, 50, 60, 16), 12, true);
    Edit5 = MakeEdit(Panel31, "Edit5", QRect(290, 66, 94, 28));
    Label9 = SmallLabel(Panel31, "Label9", QString(), QRect(6, 96, 198, 16), 12, true);
    Label27 = SmallLabel(Panel31, "Label27", QStringLiteral("Pizza"), QRect(310, 96, 70, 16), 12, true);
    Label27->hide();

    SmallLabel(Panel31, "LabelComplementos", QStringLiteral("Complementos"), QRect(6, 114, 84, 16), 11);
    Label76 = SmallLabel(Panel31, "Label76", QStringLiteral("Complemento R$"), QRect(94, 114, 90, 16), 10);
    // Label77 starts at "0,00", using a comma as the decimal separator. It is right-aligned so
    // that values end flush at x 216.
    Label77 = SmallLabel(Panel31, "Label77", QStringLiteral("0,00"), QRect(186, 114, 30, 16), 11, true);
    Label77->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit44 = MakeEdit(Panel31, "Edit44", QRect(6, 130, 180, 24), 12);
    SpeedButton30 = CommandButton<QToolButton>(Panel31, "SpeedButton30", QString(), QRect(188, 130, 26, 24),
                                               "list-add");
    DBGrid4 = MakeGrid(Panel31, "DBGrid4");
    // A 40-pixel strip with no headers. Its last column stretches and the horizontal bar is off,
    // so the second column takes whatever width the first leaves.
    DBGrid4->setGeometry(6, 158, 208, 40);
    DBGrid4->setFocusPolicy(Qt::NoFocus);
    DBGrid4->horizontalHeader()->hide();
    DBGrid4->horizontalHeader()->setStretchLastSection(true);
    DBGrid4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The empty model has two columns. It is parented to the grid, so it is destroyed with the
    // grid.
    DBGrid4->setModel(new QStandardItemModel(0, 2, DBGrid4));

    CheckBox5 = Child<QCheckBox>(Panel31, "CheckBox5", QRect(218, 112, 166, 18));
    CheckBox5->setText(QStringLiteral(" Venda Automatica"));
    CheckBox1 = Child<QCheckBox>(Panel31, "CheckBox1", QRect(218, 130, 166, 18));
    CheckBox1->setText(QStringLiteral(" Ativar Balança"));
    CheckBox2 = Child<QCheckBox>(Panel31, "CheckBox2", QRect(218, 148, 166, 18));
    CheckBox2->setText(QStringLiteral("Ativar Promoção"));
    // The three option boxes share a 12-pixel bold font.
    for (QCheckBox *c : {CheckBox5, CheckBox1, CheckBox2})
        c->setFont(PixelFont(12, true));
    SpeedButton31 = CommandButton<QToolButton>(Panel31, "SpeedButton31", QString(), QRect(218, 168, 166, 58),
                                               "dialog-ok-apply", 11);
    // Text sits beside a 28-pixel icon, inside a 166 × 58 button that fills Panel31's lower-right
    // corner.
    SpeedButton31->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton31->setIconSize(QSize(28, 28));

    // Off-screen buttons: reached by the focus only.
    BitBtn1 = Child<QPushButton>(Panel31, "BitBtn1", QRect(-200, 200, 40, 20));
    // At x −200 these widgets fall left of Panel31's edge and are clipped from view, yet BitBtn1
    // and BitBtn3 remain shown widgets that can hold focus. BitBtn1 closes the tab chain below.
    BitBtn3 = Child<QPushButton>(Panel31, "BitBtn3", QRect(-200, 170, 40, 20));
    Label13 = SmallLabel(Panel31, "Label13", QString(), QRect(-200, 140, 100, 16));
    Label13->hide();
    Edit7 = Child<QLineEdit>(Panel31, "Edit7", QRect(-200, 110, 60, 20));
    Edit7->hide();

    // setTabOrder(a, b) puts b right after a, so these calls must run in sequence. The chain is
    // Edit1, Edit2, Edit3, ComboBox1, Edit4, Edit6, Edit5, Edit44, the three check boxes, then
    // BitBtn1. The focus-less command buttons are never in it.
    QWidget::setTabOrder(Edit1, Edit2);
    QWidget::setTabOrder(Edit2, Edit3);
    QWidget::setTabOrder(Edit3, ComboBox1);
    QWidget::setTabOrder(ComboBox1, Edit4);
    QWidget::setTabOrder(Edit4, Edit6);
    QWidget::setTabOrder(Edit6, Edit5);
    QWidget::setTabOrder(Edit5, Edit44);
    QWidget::setTabOrder(Edit44, CheckBox5);
    QWidget::setTabOrder(CheckBox5, CheckBox1);
    QWidget::setTabOrder(CheckBox1, CheckBox2);
    QWidget::setTabOrder(CheckBox2, BitBtn1);

    Panel30 = MakePanel(Panel7, "Panel30");
    // Panel30 is the left column's only stretch. It gets the height left after 228, 131 and two
    // 2-pixel gaps.
    column->addWidget(Panel30, 1);
    auto *gridBox = new QVBoxLayout(Panel30);
    gridBox->setContentsMargins(0, 0, 0, 0);
    DBGrid3 = MakeGrid(Panel30, "DBGrid3");
    DBGrid3->setFocusPolicy(Qt::NoFocus);
    // The line model reads QTabMesa through its address and is owned by the form. Each of its
    // columns gets the width that TabLinesModel::ColumnWidth gives for that index.
    tabLinesModel_ = new TabLinesModel(&QTabMesa, this);
    DBGrid3->setModel(tabLinesModel_);
    for (int c = 0; c < tabLinesModel_->columnCount(); ++c)
        DBGrid3->setColumnWidth(c, TabLinesModel::ColumnWidth(c));
    gridBox->addWidget(DBGrid3);

    Panel1 = MakePanel(Panel7, "Panel1");
    // The three buttons along the bottom end at y 88 + 40 = 128, inside this 131-pixel height.
    Panel1->setFixedHeight(131);
    column->addWidget(Panel1);
    Label12 = SmallLabel(Panel1, "Label12", QString(), QRect(6, 2, 200, 16), 12, true);
    Label14 = SmallLabel(Panel1, "Label14", QString(), QRect(6, 18, 220, 16), 12, true);
    Label36 = SmallLabel(Panel1, "Label36", QStringLiteral("Pag Antecipado"), QRect(240, 2, 140, 16), 12, true);
    Label37 = SmallLabel(Panel1, "Label37", QStringLiteral("0,00"), QRect(240, 18, 140, 16), 13, true);
    Label6 = SmallLabel(Panel1, "Label6", QStringLiteral("Total da comanda"), QRect(6, 36, 200, 16), 12, true);
    // The tab's total is shown in a 27-pixel bold font, in a 36-pixel-high label.
    Label5 = SmallLabel(Panel1, "Label5", QString(), QRect(6, 50, 240, 36), 27, true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SpeedButton21 = CommandButton<QToolButton>(Panel1, "SpeedButton21", QString(), QRect(256, 40, 128, 44),
                                               "edit-delete", 12);
    SpeedButton21->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Three equal 126-pixel buttons at x 4, 132 and 260, with 2-pixel gaps between them. They have
    // no captions or icons here.
    BitBtn9 = CommandButton<QPushButton>(Panel1, "BitBtn9", QString(), QRect(4, 88, 126, 40), nullptr, 12);
    BitBtn10 = CommandButton<QPushButton>(Panel1, "BitBtn10", QString(), QRect(132, 88, 126, 40), nullptr, 12);
    BitBtn11 = CommandButton<QPushButton>(Panel1, "BitBtn11", QString(), QRect(260, 88, 126, 40), nullptr, 12);

    // ---- right side: the map and the touch page ------------------------------
    PageControl2 = new QTabWidget(TabSheet1);
    // Stretch 1 in the page's row gives PageControl2 all the width right of the fixed 390-pixel
    // column. It takes no focus, for the same reason as PageControl1.
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->tabBar()->setFont(PixelFont(14, true));
    PageControl2->setFocusPolicy(Qt::NoFocus);
    PageControl2->tabBar()->setFocusPolicy(Qt::NoFocus);
    row->addWidget(PageControl2, 1);

    // The map page shows a title with a scroll box under it. The scroll box has stretch 1 and will
    // hold the tables' buttons.
    TabSheet5 = AddPage(PageControl2, "TabSheet5", QStringLiteral("|   &Comandas   |"));
    auto *mapColumn = Lay<QVBoxLayout>(TabSheet5, 0, 0);
    Panel10 = MakeTitle(TabSheet5, "Panel10", QStringLiteral("Comandas/Mesas"));
    mapColumn->addWidget(Panel10);
    ScrollBox3 = MakeScrollBox(TabSheet5, "ScrollBox3");
    mapColumn->addWidget(ScrollBox3, 1);

    TabSheet6 = AddPage(PageControl2, "TabSheet6", QStringLiteral("|   Touch / Categorias / &Produtos   |"));
    // The touch page has a 290-pixel panel of table buttons on the left, followed by the touch
    // column, which fills the rest.
    auto *touchRow = Lay<QHBoxLayout>(TabSheet6, 0, 2);
    Panel25 = MakePanel(TabSheet6, "Panel25");
    Panel25->setFixedWidth(290);
    touchRow->addWidget(Panel25);
    auto *tablesColumn = Lay<QVBoxLayout>(Panel25, 0, 0);
    Panel12 = MakeTitle(Panel25, "Panel12", QStringLiteral("Comandas/Mesas"));
    tablesColumn->addWidget(Panel12);
    ScrollBox2 = MakeScrollBox(Panel25, "ScrollBox2");
    tablesColumn->addWidget(ScrollBox2, 1);

    auto *grids = new QWidget(TabSheet6);
    grids->setObjectName(QStringLiteral("TouchGrids"));
    touchRow->addWidget(grids, 1);
    // The members are bound by reference, so after this call Panel14, ScrollBox7, Panel16, Edit15,
    // ScrollBox6, Panel19 and ScrollBox5 hold the new controls. Each control carries its member's
    // name.
    BuildTouchColumn(grids, 130, {Panel14, ScrollBox7, Panel16, Edit15, ScrollBox6, Panel19, ScrollBox5},
                     {"Panel14", "ScrollBox7", "Panel16", "Edit15", "ScrollBox6", "Panel19", "ScrollBox5"});
}

// The counter page mirrors the tab page. On the left is a 417-pixel column with the entry panel
// (224), the items grid (stretching) and the totals panel (130). On the right, Panel36 holds a
// touch column with a 160-pixel search field. The payment panel Panel6 lies over the left column.
void TFormBalcao::BuildCounterPage() {
    TabSheet2 = AddPage(PageControl1, "TabSheet2", QStringLiteral("|  &Balcão  |"));
    auto *row = Lay<QHBoxLayout>(TabSheet2, 2, 4);

    Panel32 = MakePanel(TabSheet2, "Panel32");
    // The entry and totals panels place children up to x 410 (SpeedButton22 at 290 + 120,
    // SpeedButton34 at 206 + 204). The width must stay above that.
    Panel32->setFixedWidth(417);
    row->addWidget(Panel32);
    auto *column = Lay<QVBoxLayout>(Panel32, 0, 2);

    Panel33 = MakePanel(Panel32, "Panel33");
    Panel33->setFixedHeight(224);
    column->addWidget(Panel33);
    SmallLabel(Panel33, "LabelVendaBalcao", QStringLiteral("| Venda Balcão |"), QRect(6, 0, 200, 16), 12, true);
    SmallLabel(Panel33, "LabelCodigoBalcao", QStringLiteral("F6 Cod do Produto"), QRect(6, 16, 150, 16), 12, true);
    Edit16 = MakeEdit(Panel33, "Edit16", QRect(6, 32, 150, 30), 18);
    Edit16->setMaxLength(30);  // a pizza of four flavours comes back from its dialog longer than 13
    Edit16->setToolTip(QStringLiteral("Tecle 0 [Zero] para procurar produto ou o Codigo do produto"));
    UpperCaseTyping(Edit16);
    ComboBox3 = Child<QComboBox>(Panel33, "ComboBox3", QRect(160, 32, 140, 30));
    // ComboBox3 starts hidden, so Tab from Edit16 skips it to Edit28 until something shows it.
    ComboBox3->hide();
    Label32 = SmallLabel(Panel33, "Label32", QStringLiteral("Digite 0 [zero] para pesquisar produto"),
                         QRect(6, 64, 400, 18), 13, true);
    SmallLabel(Panel33, "LabelQuantBalcao", QStringLiteral("Quantidade"), QRect(6, 84, 90, 16), 12, true);
    Edit17 = MakeEdit(Panel33, "Edit17", QRect(6, 100, 90, 30), 18);
    Edit17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit17->setToolTip(QStringLiteral("Informe a quantidade vendida"));
    // The sale fields start with defaults: quantity "1", kitchen printer "0" and value "0,00".
    Edit17->setText(QStringLiteral("1"));
    SmallLabel(Panel33, "LabelCozinhaBalcao", QStringLiteral("Imp.Cozinha"), QRect(100, 84, 80, 16), 12, true);
    Edit26 = MakeEdit(Panel33, "Edit26", QRect(100, 100, 70, 30), 18);
    Edit26->setToolTip(QStringLiteral("Informe impressora 5 para imprimir na impressora 1 e 2  "));
    Edit26->setText(QStringLiteral("0"));
    SmallLabel(Panel33, "LabelValorBalcao", QStringLiteral("Valor"), QRect(174, 84, 100, 16), 12, true);
    Edit18 = MakeEdit(Panel33, "Edit18", QRect(174, 100, 110, 30), 18);
    Edit18->setToolTip(QStringLiteral("Informe o valor vendido"));
    Edit18->setText(QStringLiteral("0,00"));
    SpeedButton22 = CommandButton<QToolButton>(Panel33, "SpeedButton22", QStringLiteral("Confirma [F4]"),
                                               QRect(290, 88, 120, 42), "dialog-ok-apply");
    SpeedButton22->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SmallLabel(Panel33, "LabelRS", QStringLiteral("R$"), QRect(6, 134, 24, 16), 12, true);
    Label78 = SmallLabel(Panel33, "Label78", QStringLiteral("0,00"), QRect(30, 134, 80, 16), 12, true);
    Label2 = SmallLabel(Panel33, "Label2", QStringLiteral("Complementos"), QRect(116, 134, 120, 16), 12);
    SpeedButton32 = CommandButton<QToolButton>(Panel33, "SpeedButton32", QStringLiteral("[F6] Produto"),
                                               QRect(240, 132, 120, 20), "edit-find");
    SpeedButton32->hide();
    // SpeedButton13 and Button5 are 1 × 1 and hidden from the start. They exist as members but are
    // never seen on this page.
    SpeedButton13 = CommandButton<QToolButton>(Panel33, "SpeedButton13", QString(), QRect(0, 0, 1, 1));
    SpeedButton13->hide();
    Button5 = CommandButton<QPushButton>(Panel33, "Button5", QString(), QRect(0, 0, 1, 1));
    Button5->hide();
    SmallLabel(Panel33, "LabelComplementoBalcao", QStringLiteral("Complemento"), QRect(6, 156, 90, 16), 12, true);
    Edit28 = MakeEdit(Panel33, "Edit28", QRect(96, 152, 312, 26), 12);
    Edit28->setMaxLength(120);
    UpperCaseTyping(Edit28);
    CheckBox6 = Child<QCheckBox>(Panel33, "CheckBox6", QRect(6, 180, 140, 18));
    CheckBox6->setText(QStringLiteral("Venda Automatica"));
    CheckBox3 = Child<QCheckBox>(Panel33, "CheckBox3", QRect(150, 180, 130, 18));
    CheckBox3->setText(QStringLiteral("Imprime Cupom"));
    // The receipt option starts checked, so a coupon is printed unless the user clears it.
    CheckBox3->setChecked(true);
    SmallLabel(Panel33, "LabelClienteBalcao", QStringLiteral("Cliente"), QRect(6, 202, 60, 16), 12, true);
    Edit30 = MakeEdit(Panel33, "Edit30", QRect(66, 198, 342, 24), 12);

    DBGrid1 = MakeGrid(Panel32, "DBGrid1");
    // The items grid takes the entry column's stretch, and its last column widens to fill the
    // grid.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(DBGrid1, 1);

    Panel35 = MakePanel(Panel32, "Panel35");
    Panel35->setFixedHeight(130);
    column->addWidget(Panel35);
    SmallLabel(Panel35, "LabelTotalBalcao", QStringLiteral("Total "), QRect(6, 4, 60, 18), 14, true);
    // The leading spaces push "0,00" to the right of the 200-pixel label in the 27-pixel font.
    Label44 = SmallLabel(Panel35, "Label44", QStringLiteral("        0,00"), QRect(66, 0, 200, 32), 27, true);
    Label47 = SmallLabel(Panel35, "Label47", QString(), QRect(280, 4, 130, 18), 13, true);
    SpeedButton33 = CommandButton<QToolButton>(Panel35, "SpeedButton33", QStringLiteral("[F5] &Excluir"),
                                               QRect(6, 38, 196, 44), "edit-delete");
    SpeedButton33->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton34 = CommandButton<QToolButton>(Panel35, "SpeedButton34", QStringLiteral("[F9] &Fecha Venda"),
                                               QRect(206, 38, 204, 44), "wallet-open");
    SpeedButton34->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SmallLabel(Panel35, "LabelSenha", QStringLiteral("Num. Auto. Senha"), QRect(6, 88, 110, 16), 11, true);
    Edit27 = MakeEdit(Panel35, "Edit27", QRect(6, 104, 80, 22), 13);
    SmallLabel(Panel35, "LabelSenhaZero", QStringLiteral("0 = desligado"), QRect(90, 106, 90, 16), 11);
    CheckBox4 = Child<QCheckBox>(Panel35, "CheckBox4", QRect(190, 104, 210, 20));
    CheckBox4->setText(QStringLiteral("Gerar Ticks por itens"));

    Panel36 = MakePanel(TabSheet2, "Panel36");
    row->addWidget(Panel36, 1);
    BuildTouchColumn(Panel36, 160, {Panel21, ScrollBox11, Panel23, Edit43, ScrollBox10, Panel28, ScrollBox9},
                     {"Panel21", "ScrollBox11", "Panel23", "Edit43", "ScrollBox10", "Panel28", "ScrollBox9"});

    // The payment panel, over the counter's items while a sale is paid.
    Panel6 = MakePanel(TabSheet2, "Panel6");
    // Panel6 is not added to the page's row layout. It floats at (8, 8), 404 × 424, over the left
    // column. Because it was created after Panel32, it is stacked above it.
    Panel6->setGeometry(8, 8, 404, 424);
    Panel42 = MakeTitle(Panel6, "Panel42", QStringLiteral("Pagamento Balcão"));
    // The payment title spans the panel's full 404-pixel width at its top edge.
    Panel42->setGeometry(0, 0, 404, kTitleHeight);
    SmallLabel(Panel6, "LabelValorCompra", QStringLiteral("Valor da Comprar"), QRect(8, 34, 150, 20), 14, true);
    Label64 = SmallLabel(Panel6, "Label64", QStringLiteral("0,00"), QRect(160, 30, 234, 28), 22, true);
    Label64->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SmallLabel(Panel6, "LabelDescontos", QStringLiteral("Descontos"), QRect(8, 62, 100, 16), 12, true);
    Edit29 = MakeEdit(Panel6, "Edit29", QRect(8, 78, 60, 26), 14);
    Edit29->setText(QStringLiteral("0"));
    BitBtn2 = CommandButton<QPushButton>(Panel6, "BitBtn2", QStringLiteral("%[F8]"), QRect(72, 78, 60, 26));
    Edit35 = MakeEdit(Panel6, "Edit35", QRect(136, 78, 100, 26), 14);
    Edit35->setText(QStringLiteral("0"));
    Label60 = SmallLabel(Panel6, "Label60", QStringLiteral("| Cliente |"), QRect(8, 108, 100, 16), 12, true);
    Edit33 = MakeEdit(Panel6, "Edit33", QRect(8, 124, 70, 26), 14);
    Edit33->setText(QStringLiteral("1"));
    SpeedButton45 = CommandButton<QToolButton>(Panel6, "SpeedButton45", QString(), QRect(80, 124, 26, 26),
                                               "edit-find");
    Label61 = SmallLabel(Panel6, "Label61", QStringLiteral("Venda Avulsa"), QRect(110, 128, 284, 20), 14, true);
    SmallLabel(Panel6, "LabelCodPagamento", QStringLiteral("Cod Pagamento"), QRect(8, 156, 104, 16), 12, true);
    Edit45 = MakeEdit(Panel6, "Edit45", QRect(8, 172, 70, 26), 14);
    Label82 = SmallLabel(Panel6, "Label82", QStringLiteral("Forma de Pagamento"), QRect(116, 156, 162, 16), 12, true);
    ComboBox4 = Child<QComboBox>(Panel6, "ComboBox4", QRect(116, 172, 162, 26));
    SmallLabel(Panel6, "LabelValorRecebido", QStringLiteral("Valor Recebido"), QRect(284, 156, 110, 16), 12, true);
    Edit46 = MakeEdit(Panel6, "Edit46", QRect(284, 172, 110, 26), 14);
    BitBtn6 = CommandButton<QPushButton>(Panel6, "BitBtn6", QStringLiteral("Confirma pagamento"),
                                         QRect(8, 204, 386, 30), "dialog-ok-apply");
    // CommandButton made this button focus-less, and StrongFocus restores it. That lets the
    // payment chain end on it, so the payment can be confirmed from the keyboard.
    BitBtn6->setFocusPolicy(Qt::StrongFocus);
    DBGrid5 = MakeGrid(Panel6, "DBGrid5");
    DBGrid5->setGeometry(8, 238, 386, 100);
    DBGrid5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid5->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid5->horizontalHeader()->setStretchLastSection(true);
    Label58 = SmallLabel(Panel6, "Label58", QStringLiteral("Total Recebido"), QRect(8, 344, 110, 20), 13, true);
    Label57 = SmallLabel(Panel6, "Label57", QStringLiteral("0,00"), QRect(118, 344, 90, 20), 13, true);
    Label59 = SmallLabel(Panel6, "Label59", QStringLiteral("Troco"), QRect(214, 344, 50, 20), 13, true);
    Label56 = SmallLabel(Panel6, "Label56", QStringLiteral("0,00"), QRect(264, 344, 130, 20), 13, true);
    SpeedButton10 = CommandButton<QToolButton>(Panel6, "SpeedButton10", QStringLiteral("Troco"), QRect(0, 0, 1, 1));
    // The change button is hidden at 1 × 1 and is not part of the visible payment panel.
    SpeedButton10->hide();
    BitBtn4 = CommandButton<QPushButton>(Panel6, "BitBtn4", QStringLiteral("Retornar"), QRect(8, 372, 120, 44),
                                         "go-previous");
    BitBtn5 = CommandButton<QPushButton>(Panel6, "BitBtn5", QStringLiteral("[F7] Confirmar Imprimir"),
                                         QRect(132, 372, 262, 44), "document-print");
    // The print-confirm button starts hidden, even though it is placed beside Retornar.
    BitBtn5->hide();
    // The calls build two sequences: the sale fields from Edit16 to Edit30, then the payment
    // fields from Edit29 to BitBtn6. No call links Edit30 to Edit29.
    QWidget::setTabOrder(Edit16, ComboBox3);
    QWidget::setTabOrder(ComboBox3, Edit28);
    QWidget::setTabOrder(Edit28, Edit17);
    QWidget::setTabOrder(Edit17, Edit26);
    QWidget::setTabOrder(Edit26, Edit18);
    QWidget::setTabOrder(Edit18, CheckBox6);
    QWidget::setTabOrder(CheckBox6, CheckBox4);
    QWidget::setTabOrder(CheckBox4, CheckBox3);
    QWidget::setTabOrder(CheckBox3, Edit30);
    QWidget::setTabOrder(Edit29, Edit35);
    QWidget::setTabOrder(Edit35, Edit33);
    QWidget::setTabOrder(Edit33, Edit45);
    QWidget::setTabOrder(Edit45, ComboBox4);
    QWidget::setTabOrder(ComboBox4, Edit46);
    QWidget::setTabOrder(Edit46, BitBtn6);
    // The payment panel starts hidden. Showing it reveals it, with every child built above, over
    // the counter's entry column.
    Panel6->hide();
}

void TFormBalcao::BuildMonitorPage() {
    // The kitchen monitor page is a column: a wrapped instruction title, the queue grid
    // (stretching), then a button row.
    TabSheet7 = AddPage(PageControl1, "TabSheet7", QStringLiteral("Monitor Cozinha"));
    auto *column = Lay<QVBoxLayout>(TabSheet7, 2, 0);
    Panel29 = MakeTitle(TabSheet7, "Panel29",
                        QStringLiteral("Para excluir pedido na cozinha, clique no mesma na janela a baixo, "
                                       "e em seguida clique no botão excluir"));
    // The instruction is long: on a narrow screen it takes two lines.
    Panel29->setFont(PixelFont(14, true));
    Panel29->setWordWrap(true);
    // 2 × 26 = 52 pixels, room for the two lines the wrapped instruction may need.
    Panel29->setFixedHeight(2 * kTitleHeight);
    column->addWidget(Panel29);
    // The queue (the data module's Monitor), read-only; the monitor page's
    // handlers fill it.
    DBGrid2 = MakeGrid(TabSheet7, "DBGrid2");
    DBGrid2->setWordWrap(false);
    // An empty five-column model, parented to its grid so it is destroyed with the grid.
    auto *monitor = new QStandardItemModel(0, 5, DBGrid2);
    monitor->setHorizontalHeaderLabels({QStringLiteral("MESA"), QStringLiteral("HORA"), QStringLiteral("GARCOM"),
                                        QStringLiteral("PRODUTO"), QStringLiteral("QUANT")});
    // Design widths; showing the screen fits them to the grid by the
    // columns' lengths (COZINHA2: MESA 30, HORA 20, GARCOM 10, PRODUTO 120).
    const int widths[] = {70, 262, 144, 442, 146};
    const int lengths[] = {30, 20, 10, 120, 0};
    for (int c = 0; c < 5; ++c)
        monitor->setHeaderData(c, Qt::Horizontal, lengths[c], kFieldLengthRole);
    DBGrid2->setModel(monitor);
    // The widths are set after setModel, because the header has no sections to size before the
    // model supplies its five columns. They add up to 70 + 262 + 144 + 442 + 146 = 1064 pixels.
    for (int c = 0; c < 5; ++c)
        DBGrid2->setColumnWidth(c, widths[c]);
    column->addWidget(DBGrid2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    BitBtn8 = CommandButton<QPushButton>(TabSheet7, "BitBtn8", QStringLiteral("Excluir Pedido Cozinha Selecionado"),
                                         QRect(0, 0, 320, 40), "edit-delete");
    BitBtn12 = CommandButton<QPushButton>(TabSheet7, "BitBtn12", QStringLiteral("Excluir Todos"),
                                          QRect(0, 0, 200, 40), "edit-clear");
    BitBtn8->setFixedSize(320, 40);
    BitBtn12->setFixedSize(200, 40);
    buttons->addWidget(BitBtn8);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn12);
    column->addLayout(buttons);
}

// These parts belong to the form itself, not to a page. They are template buttons, hidden helper
// controls, three pop-up panels and a timer.
void TFormBalcao::BuildHiddenParts() {
    // The template buttons: their pictures and fonts go onto the buttons made
    // at run time.
    Panel17 = MakePanel(this, "Panel17");
    // At (−2000, −2000), and hidden below, the template panel never shows. Its buttons only carry
    // icons, fonts and sizes: 65 × 65 for the three table states, 74 × 74 for the others.
    Panel17->setGeometry(-2000, -2000, 400, 80);
    const TableFaces faces = TableFaces::FromTheme();
    btlivre = Child<QToolButton>(Panel17, "btlivre", QRect(0, 0, 65, 65));
    btlivre->setIcon(faces.free);
    BtOcupado = Child<QToolButton>(Panel17, "BtOcupado", QRect(66, 0, 65, 65));
    BtOcupado->setIcon(faces.open);
    BtFechado = Child<QToolButton>(Panel17, "BtFechado", QRect(132, 0, 65, 65));
    BtFechado->setIcon(faces.preBilled);
    botoes = Child<QToolButton>(Panel17, "botoes", QRect(198, 0, 74, 74));
    BtMenu = Child<QToolButton>(Panel17, "BtMenu", QRect(274, 0, 74, 74));
    BtMenu->setIcon(QIcon::fromTheme(QStringLiteral("folder")));
    BtProduto = Child<QToolButton>(Panel17, "BtProduto", QRect(350, 0, 74, 74));
    BtProduto->setIcon(QIcon::fromTheme(QStringLiteral("package")));
    // All six templates share an 11-pixel font, text under the icon, and no focus, like the other
    // touch buttons on these pages.
    for (QToolButton *b : {btlivre, BtOcupado, BtFechado, botoes, BtMenu, BtProduto}) {
        b->setFont(PixelFont(11));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
    }
    Panel17->hide();

    // These helper buttons and Panel3 exist only as hidden 10 × 10 members of the form.
    AtuaMesa = Child<QPushButton>(this, "AtuaMesa", QRect(0, 0, 10, 10));
    AtuaMesa->hide();
    BitBtn24 = Child<QPushButton>(this, "BitBtn24", QRect(0, 0, 10, 10));
    BitBtn24->hide();
    SpeedButton6 = Child<QToolButton>(this, "SpeedButton6", QRect(0, 0, 10, 10));
    SpeedButton6->setText(QStringLiteral("Ativar Promoção"));
    SpeedButton6->hide();
    SpeedButton12 = Child<QToolButton>(this, "SpeedButton12", QRect(0, 0, 10, 10));
    SpeedButton12->hide();
    SpeedButton28 = Child<QToolButton>(this, "SpeedButton28", QRect(0, 0, 10, 10));
    SpeedButton28->hide();
    Panel3 = MakePanel(this, "Panel3");
    Panel3->setGeometry(0, 0, 10, 10);
    Panel3->hide();

    // Pop-up panels: kitchen order numbering, scale settings, shortcut keys.
    const auto popUp = [this](const char *frame, QFrame *&frameOut, const char *title, QLabel *&titleOut,
                              const QString &caption, const char *body, QFrame *&bodyOut, const QSize &size) {
        // Each pop-up frame opens at (300, 200) with the given size. The title is inset by 8
        // pixels, and the body fills the space beneath it. For example, 360 × 200 gives a 344 × 26
        // title at (8, 8) and a body at (8, 34) of 344 × (200 − 16 − 26) = 158. Every frame starts
        // hidden.
        frameOut = MakePanel(this, frame);
        frameOut->setGeometry(QRect(QPoint(300, 200), size));
        titleOut = MakeTitle(frameOut, title, caption);
        titleOut->setGeometry(8, 8, size.width() - 16, kTitleHeight);
        bodyOut = MakePanel(frameOut, body);
        bodyOut->setGeometry(8, 8 + kTitleHeight, size.width() - 16, size.height() - 16 - kTitleHeight);
        frameOut->hide();
    };
    popUp("Panel9", Panel9, "Panel37", Panel37, QStringLiteral("Pedido na cozinha"), "Panel38", Panel38,
          QSize(360, 200));
    SmallLabel(Panel38, "LabelNumeracao", QStringLiteral("Numeração do pedido na cozinha"), QRect(10, 6, 320, 18),
               14, true);
    QLabel *inicializar = SmallLabel(Panel38, "LabelInicializar",
                                     QStringLiteral("Voce pode inicializar essa numeração diaria ou quando desejar"),
                                     QRect(10, 26, 320, 34), 12);
    // The hint is wrapped over the label's 34-pixel height, which fits two lines of 12-pixel text.
    inicializar->setWordWrap(true);
    SmallLabel(Panel38, "LabelProximo", QStringLiteral("Proximo Numero de Pedido"), QRect(10, 64, 200, 18), 13,
               true);
    Edit41 = MakeEdit(Panel38, "Edit41", QRect(10, 84, 120, 30), 16);
    Edit41->setText(QStringLiteral("0"));
    // The close button is not kept in a member, so any lookup of it has to go through its name
    // "BitBtnFechar".
    CommandButton<QPushButton>(Panel38, "BitBtnFechar", QStringLiteral("Fechar"), QRect(230, 84, 100, 30));
    // Out of sight but able to take the focus: Enter in Edit41 moves here and
    // a second Enter presses it.
    Button4 = Child<QPushButton>(Panel38, "Button4", QRect(-60, -60, 20, 20));
    // The scale and shortcut pop-ups get only their frame, title and empty body here.
    popUp("Panel4", Panel4, "Panel39", Panel39, QStringLiteral("Configura Balança"), "Panel40", Panel40,
          QSize(330, 150));
    popUp("Panel27", Panel27, "Panel41", Panel41, QStringLiteral("Teclas de atalhos"), "Panel24", Panel24,
          QSize(330, 220));


    // Timer1 is owned by the form, fires once 100 ms after each start, and is not started here.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
}
