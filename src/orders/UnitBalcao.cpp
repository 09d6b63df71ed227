/*
 * Builds and runs the order screen, TFormBalcao. The constructor builds the window, registers the
 * fields' enter and exit handlers with the focus flow, attaches the item-entry and counter-page
 * helpers, wires the buttons, and installs an application-wide key filter. FormCreate then reads
 * the payment forms, company options, group grids, table maps, sizes, next ticket number, cash
 * state and first tab through the shared queries. The first show lays out and colours the screen,
 * applies the option bits and places the focus. Ribbon commands are found by name or caption; many
 * buttons forward to the counter page, the item entry or the installed OrderScreenParts. Closing
 * runs once, through done.
 */
#include "orders/UnitBalcao.h"

#include "orders/BalcaoRoutines.h"
#include "orders/ConfirmItem.h"
#include "orders/CounterPage.h"
#include "orders/FocusFlow.h"
#include "orders/KitchenTickets.h"
#include "orders/MapaMesas.h"
#include "orders/MonitorCozinha.h"
#include "orders/SetupBalanca.h"
#include "orders/ProductSizes.h"
#include "orders/TabItemEntry.h"
#include "orders/TouchGrids.h"
#include "orders/UnitReCozinha.h"
#include "orders/UnitReserva.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "platform/Ribbon.h"
#include "shell/FormKit.h"
#include "shell/HeaderLock.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/Messages.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitMensagem.h"
#include "shell/TypedKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// The promotion button's caption doubles as the promotion state: PromotionOn answers true whenever
// the caption is anything else.
const QString kPromotionOff = QStringLiteral("Ativar Promoção");

// Rights and options of this screen.
constexpr int kPromotionRight = 16;       // pattern 2: the promotion switch
// These bit values are tested with IsSet: against OptionMaskA (read from empresa.SCC5 in
// FormCreate), against CurrentRights, or, for the promotion, through Guard.
constexpr int kWaiterPassword = 1;        // OptionMaskA: " Solicitar senha garcom"
constexpr int kEditPrice = 4;             // OptionMaskA: " Alterar preço de venda na comanda"
constexpr int kStartOnCounter = 8;        // OptionMaskA: start on "Balcão"
constexpr int kCounterPriceRight = 512;   // rights in force: the counter's price field

// The primary screen's width, as the grids of the screen count it.
int ScreenWidth() {
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the grids count 1024 pixels.
    return screen ? screen->geometry().width() : 1024;
}

// A CR LF caption as a button draws it.
QString ButtonText(QString text) {
    // CR LF is replaced first, so "a\r\nb" gives one line break rather than two; a lone CR is
    // replaced after that.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// HasRight answers "S" when the bit is on in the mask.
bool IsSet(int mask, int bit) { return HasRight(mask, bit) == QLatin1String("S"); }

OrderScreenParts &Parts() {
    // One set of parts, shared by every window of the program. An empty member makes its button do
    // nothing (BitBtn10, BitBtn11, item removal) or leaves the ribbon without commands.
    static OrderScreenParts parts;
    return parts;
}

} // namespace

// Replaces the whole set. BuildRibbon reads the commands when a ribbon is built; the other parts
// are read at each click.
void TFormBalcao::Install(OrderScreenParts parts) { Parts() = std::move(parts); }

void TFormBalcao::BuildRibbon() {
    dxRibbon = new Ribbon(this);
    dxRibbon->setObjectName(QStringLiteral("dxRibbon"));
    dxRibbon->setFont(PixelFont(12, false, Face::SegoeUI));
    dxRibbon->setFocusPolicy(Qt::NoFocus);
    commands_ = new CommandRibbon(this);
    // Without installed commands, the ribbon is built with an empty command list.
    commands_->Build(dxRibbon, Parts().commands ? Parts().commands(*this) : std::vector<Command>());
}

TFormBalcao::TFormBalcao(QWidget *parent) : QDialog(parent) {
    // Comes first: every step below uses the controls it makes.
    BuildWindow();

    // The fields' enter and exit handlers, run as the user moves on.
    focus_ = new FocusFlow(this);
    focus_->Watch(Edit1, [this] { Edit1Enter(); }, [this] { Edit1Exit(); });
    // textEdited fires only on the user's own edits, not on setText, so the flag marks a label the
    // user typed; SetTabLabel and FormCreate clear it again.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { tabLabelTyped_ = true; });
    focus_->Watch(Edit2, [this] { Edit2Enter(); }, [this] { Edit2Exit(); });
    focus_->Watch(Edit5, [this] { Edit5Enter(); }, [this] { Edit5Exit(); });
    // This handler also gets how the box was left, so ComboBox1Exit can move on to the quantity
    // field only on Tab.
    focus_->WatchHowLeft(ComboBox1, {}, [this](Qt::FocusReason how) { ComboBox1Exit(how); });
    // The item-entry fields: code, quantity, printer, complements.
    new TabItemEntry(this);
    // The counter page's fields, list and payment panel.
    const orders::CounterControls counter{
        .Edit16 = Edit16, .ComboBox3 = ComboBox3, .Label32 = Label32, .Edit17 = Edit17, .Edit26 = Edit26,
        .Edit18 = Edit18, .Label78 = Label78, .Label2 = Label2, .SpeedButton13 = SpeedButton13, .Button5 = Button5,
        .Edit28 = Edit28, .CheckBox6 = CheckBox6, .CheckBox3 = CheckBox3, .Edit30 = Edit30, .DBGrid1 = DBGrid1,
        .Label44 = Label44, .Label47 = Label47, .Edit27 = Edit27, .CheckBox4 = CheckBox4, .Panel6 = Panel6,
        .Label64 = Label64, .Edit29 = Edit29, .BitBtn2 = BitBtn2, .Edit35 = Edit35, .SpeedButton10 = SpeedButton10,
        .Edit33 = Edit33, .SpeedButton45 = SpeedButton45, .Label61 = Label61, .Edit45 = Edit45, .Label82 = Label82,
        .ComboBox4 = ComboBox4, .Edit46 = Edit46, .BitBtn6 = BitBtn6, .DBGrid5 = DBGrid5, .Label57 = Label57,
        .Label59 = Label59, .Label56 = Label56, .BitBtn4 = BitBtn4, .BitBtn5 = BitBtn5};
    // The counter page gets the screen's tables and its focus flow; it is parented to the window
    // and found again through CounterPage::Of.
    new CounterPage(*this, counter, {TabMesa, TabCozinha2, TabRecebe}, focus_, this);

    // Keys: the window sees every key of its controls first - the function
    // keys, then the keys the tab field, the waiter field, the size box and
    // the counter grid handle themselves (eventFilter).
    qApp->installEventFilter(this);
    // No button of the screen is pressed by an Enter typed in a field: the
    // fields that answer Enter do so themselves. BitBtn1, the off-screen
    // button after the last entry field, presses "Confirma" on Enter or the
    // space bar only while it has the focus, as every button does.

    connect(AtuaMesa, &QPushButton::clicked, this, [this] { AtuaMesaClick(); });
    connect(BitBtn24, &QPushButton::clicked, this, [this] { BitBtn24Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
    connect(SpeedButton30, &QToolButton::clicked, this, [this] { SpeedButton30Click(); });
    connect(SpeedButton31, &QToolButton::clicked, this, [this] { SpeedButton31Click(); });
    connect(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
    connect(SpeedButton28, &QToolButton::clicked, this, [this] { SpeedButton28Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connect(SpeedButton22, &QToolButton::clicked, this, [this] { SpeedButton22Click(); });
    connect(SpeedButton33, &QToolButton::clicked, this, [this] { SpeedButton33Click(); });
    connect(SpeedButton32, &QToolButton::clicked, this, [this] { SpeedButton32Click(); });
    connect(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Runs after every connection is made. The counter page's payments are shown afterwards, and
    // the timer starts last.
    FormCreate();
    CounterPage::Of(this)->ShowPayments();
    Timer1->start();
}

TFormBalcao::~TFormBalcao() {
    // Removed first, so no key event reaches a window that is being destroyed.
    qApp->removeEventFilter(this);
    if (focus_)
        focus_->Stop();
}

void TFormBalcao::FormCreate() {
    // The scale window is made before anything is read from the database.
    CreateScaleWindow();
    if (dxRibbon->Count() > 0 && dxRibbon->IsTabVisible(0))
        dxRibbon->SetCurrentIndex(0);

    SpeedButton31->setText(ButtonText(QStringLiteral("[F2]\r\nConfirma\r\nIncluir\r\nPedido")));
    SpeedButton21->setText(ButtonText(QStringLiteral("Excluir Item\r\nda Comanda")));
    BitBtn9->setText(ButtonText(QStringLiteral("[F4] Imp Pedido\rna Cozinha")));
    BitBtn10->setText(ButtonText(QStringLiteral("[F5] Fechar Conta\rConferencia")));
    BitBtn11->setText(ButtonText(QStringLiteral("[F9] Receber \rPagto Comanda")));

    // Payment forms of the counter sale.
    msg::Guarded(this, [this] {
        // TabRecebe and ComboBox4 are filled together, in the query's cd order. The name is cut to
        // 19 characters and BX to its first character.
        TabRecebe.clear();
        ComboBox4->clear();
        RunSql(QStringLiteral("formapaga"), QStringLiteral("select * from formapaga order by cd"),
               QStringLiteral("open"));
        const TQuery &forms = *Logon()->FormaPaga;
        for (int r = 0; r < forms.RecordCount(); ++r) {
            TabRecebeRow row;
            row.Cod = int(TField(QString(), forms.Value(r, QStringLiteral("CD"))).AsInteger());
            row.Tipo = TField(QString(), forms.Value(r, QStringLiteral("NOME"))).AsString().left(19);
            row.BX = TField(QString(), forms.Value(r, QStringLiteral("BX"))).AsString().left(1);
            TabRecebe.append(row);
            ComboBox4->addItem(row.Tipo);
        }
        // The stable sort keeps rows with the same Cod in the order the query gave them.
        std::stable_sort(TabRecebe.begin(), TabRecebe.end(),
                         [](const TabRecebeRow &a, const TabRecebeRow &b) { return a.Cod < b.Cod; });
    });
    // CGrupo is filled again, in button order, when BuildGroupGrid builds the tab page's group
    // grid.
    CGrupo.clear();

    // Options and the title word of the tab field.
    msg::Guarded(this, [this] {
        RunSql(QStringLiteral("empresa"), QStringLiteral("select * from empresa"), QStringLiteral("open"));
        TQuery *company = Logon()->Empresa;
        OptionMaskA = int(company->FieldByName(QStringLiteral("SCC5")).AsInteger());
        OptionMaskB = int(company->FieldByName(QStringLiteral("SCC4")).AsInteger());
        // An empty title is stored as "MESA" for every company row (the update has no where
        // clause). The company is read again so that the label shows the stored value.
        if (company->FieldByName(QStringLiteral("TITULO")).AsString().trimmed().isEmpty()) {
            RunSql(QStringLiteral("atualiza"), QStringLiteral("update empresa set titulo = ?"),
                   QStringLiteral("exec"), {QStringLiteral("MESA")});
            RunSql(QStringLiteral("empresa"), QStringLiteral("select * from empresa"), QStringLiteral("open"));
        }
        Label15->setText(company->FieldByName(QStringLiteral("TITULO")).AsString());
    });

    // For example, a 1366-pixel screen gives 1366 - 724 = 642.
    TouchGridWidth = ScreenWidth() - 724;
    // Both pages' group grids are built here; the tab page's is built without the default picture,
    // and FormResize rebuilds it with the default picture once the window is shown.
    msg::Guarded(this, [this] { BuildGroupGrid(ScrollBox7, true, false); });
    msg::Guarded(this, [this] { BuildGroupGrid(ScrollBox11, false, true); });
    // Comes after the group grids, whose clicks reach the touch grids through mensGrupo and
    // mensGrupo2.
    orders::AttachTouchGrids(this);  // product and complement grids, search, plus and minus
    orders::AttachKitchenNumberPanel(this);
    orders::AttachMonitorPage(this);  // the kitchen monitor page's buttons

    // The two sets of table buttons; the map fills them.
    TableFaces faces{btlivre->icon(), BtOcupado->icon(), BtFechado->icon()};
    // The touch map's columns come from the table panel's width less 4; the full map's columns
    // come from the screen's width.
    TouchTableButtons = new TMapaMesas(ScrollBox2->widget(), faces,
                                       TMapaMesas::TouchColumns(Panel25->width() - 4), this);
    MapTableButtons = new TMapaMesas(ScrollBox3->widget(), faces, TMapaMesas::MapColumns(ScreenWidth()), this);
    // A click on a table takes the focus nowhere (the boxes around the
    // buttons take none): the tab field is not left, and its exit does not
    // run on the label the field still holds before the click picks the
    // table.
    connect(TouchTableButtons, &TMapaMesas::TableClicked, this, &TFormBalcao::mensagem);
    connect(MapTableButtons, &TMapaMesas::TableClicked, this, &TFormBalcao::mensagem);

    const QString geratiks = paths::ProgramFile(QStringLiteral("geratiks.ini"));
    if (QFileInfo(geratiks).isFile())
        CheckBox4->setChecked(settings::Line(geratiks, 0) == QLatin1String("S"));
    CProd.clear();

    // Sizes.
    msg::Guarded(this, [this] {
        RunSql(QStringLiteral("pesquisa"), QStringLiteral("select * from moeda order by moeda"),
               QStringLiteral("open"));
        ComboBox1->clear();
        ComboBox3->clear();
        const TQuery &sizes = *Logon()->Pesquisa;
        for (int r = 0; r < sizes.RecordCount(); ++r) {
            // Each size appears as "MOEDA LOCAL", in the same order in both lists.
            const QString item = TField(QString(), sizes.Value(r, QStringLiteral("MOEDA"))).AsString() +
                                 QLatin1Char(' ') +
                                 TField(QString(), sizes.Value(r, QStringLiteral("LOCAL"))).AsString();
            ComboBox1->addItem(item);
            ComboBox3->addItem(item);
        }
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
    });

    // The counter's next ticket number.
    const QString senha = senhaini::Path();
    const QString stored = QFileInfo(senha).isFile() ? settings::Line(senha, senhaini::Ticket) : QString();
    // A missing file or a blank stored line counts as "0" before counterfile::Next derives the
    // number shown.
    Edit27->setText(QString::number(counterfile::Next(stored.trimmed().isEmpty() ? QStringLiteral("0") : stored)));

    TabCozinha2.clear();
    TabMesa.clear();
    Panel3->hide();

    msg::Guarded(this, [this] { ShowCashState(); });

    Edit3->clear();
    Edit5->clear();
    // The quantity field starts at "1", as does Edit7.
    Edit4->setText(QStringLiteral("1"));
    Edit1->clear();
    Edit2->clear();
    Edit7->setText(QStringLiteral("1"));

    // The first tab, and its lines in the shared item query.
    msg::Guarded(this, [this] {
        // With no tab header, the label stays empty. The label set here is the program's own, so
        // tabLabelTyped_ is cleared.
        const bool any = orders::OrderTabs::ReadFirstHeader();
        TQuery *header = Logon()->CabMesa;
        Edit1->setText(any ? header->FieldByName(QStringLiteral("MESA")).AsString() : QString());
        tabLabelTyped_ = false;
        try {
            RunSql(QStringLiteral("mesa"), QStringLiteral("select * from Mesa where mesa = ? order by id"),
                   QStringLiteral("open"), {Edit1->text().trimmed()});
        } catch (const fb::Error &) {
            // The grid must have its columns even so: it opens on a label no tab has.
            RunSql(QStringLiteral("mesa"), QStringLiteral("select * from Mesa where mesa = 'MJKAGFSDHASM'"),
                   QStringLiteral("open"));
        }
        // With the waiter-password option on, the waiter field is not filled from the header.
        if (!IsSet(OptionMaskA, kWaiterPassword))
            Edit2->setText(header->FieldByName(QStringLiteral("VENDEDOR")).AsString());
    });
    TabCozinha.clear();
}

void TFormBalcao::ShowCashState() {
    const orders::CashState cash = orders::OrderTabs::ReadCashState();
    OpenCashNumber = cash.number;
    CashDate = cash.date;
    // The cash number is padded with zeros to seven digits, followed by the business date.
    Label14->setText(QStringLiteral("Caixa N. ") + PadLeftNumber(QStringLiteral("0000000"), 7, OpenCashNumber) +
                     QStringLiteral("  ") + CashDate);
    Label12->setText(cash.open() ? QStringLiteral("-- >  Caixa Aberto  <--") : QStringLiteral("-- >  Caixa Fechado  <--"));
    // Closing the bill, taking a tab's payment and the counter's payment (SpeedButton34) are
    // possible only while the cash is open. TabPaymentEnabled therefore reflects this too.
    for (QWidget *w : {static_cast<QWidget *>(BitBtn10), static_cast<QWidget *>(BitBtn11),
                       static_cast<QWidget *>(SpeedButton34)})
        w->setEnabled(cash.open());
}

void TFormBalcao::BuildGroupGrid(QScrollArea *box, bool tabPage, bool withDefaultPicture) {
    QWidget *area = box->widget();
    // Every widget in the area is deleted, so the old buttons and their click connections are gone
    // before the rebuild.
    for (QObject *child : area->children())
        if (child->isWidgetType())
            delete child;
    RunSql(QStringLiteral("tipos"),
           tabPage && shown_ ? QStringLiteral("select * from tipos  where ATIVO <> 'N' order by codigo")
                             : QStringLiteral("select * from tipos where ATIVO <> 'N' order by codigo"),
           QStringLiteral("open"));
    if (tabPage)
        CGrupo.clear();
    // Column count is the rounded width in 75-pixel cells, less one, and never below 1. A width of
    // 800 gives round(10.67) = 11, so 10 columns.
    const int columns = qMax(1, int(std::lround(GroupGridWidth(tabPage) / 75.0)) - 1);
    const TQuery &groups = *Logon()->Tipos;
    const QFont font = PixelFont(10);
    int j = 0, r = 1;
    for (int i = 0; i < groups.RecordCount(); ++i) {
        // j runs from 1 to columns and r counts rows. With 10 columns the 11th group wraps to j =
        // 1, r = 2, which puts it at (0, 75).
        if (++j > columns) {
            j = 1;
            ++r;
        }
        const QString code = TField(QString(), groups.Value(i, QStringLiteral("CODIGO"))).AsString();
        const QString caption = QuebraLegenda(TField(QString(), groups.Value(i, QStringLiteral("NOME"))).AsString());
        auto *b = new QToolButton(area);
        b->setObjectName(QStringLiteral("Grupo%1").arg(code));
        // Each 74-pixel button sits in a 75-pixel cell, which leaves a one-pixel gap.
        b->setGeometry(j * 75 - 75, r * 75 - 75, 74, 74);
        b->setFont(font);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        QString shown = caption;
        // A CR becomes a line break, and "&" is doubled so it shows as itself instead of marking a
        // shortcut letter.
        b->setText(shown.replace(QLatin1Char('\r'), QLatin1Char('\n')).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The code is written with six digits, so group 7 reads G000007.jpg, and the path goes
        // through paths::MapPath.
        const QString picture = paths::MapPath(QStringLiteral("C:\\Quorvel\\Rizav\\imagens\\G") +
                                               FormatFloat(QStringLiteral("000000"),
                                                           TField(QString(), groups.Value(i, QStringLiteral("CODIGO")))
                                                               .AsFloat()) +
                                               QStringLiteral(".jpg"));
        const QPixmap own = CarregaJpeg(picture);
        // A group without its own picture gets BtMenu's icon only when withDefaultPicture is set;
        // otherwise it has no icon.
        if (!own.isNull())
            b->setIcon(QIcon(own));
        else if (withDefaultPicture)
            b->setIcon(BtMenu->icon());
        if (tabPage) {
            connect(b, &QToolButton::clicked, this, [this, code] { mensGrupo(code); });
            // Only the tab page's grid records its groups in CGrupo, in button order.
            CGrupo.append({code, caption});
        } else {
            connect(b, &QToolButton::clicked, this, [this, code] { mensGrupo2(code); });
        }
        b->show();
    }
    // The area spans all columns and every row used; with no groups r stays 1, which still leaves
    // one row's height.
    area->setMinimumSize(qMax(1, columns) * 75, r * 75);
}

int TFormBalcao::GroupGridWidth(bool tabPage) const {
    // From the window's width and the fixed parts beside the grid, so that
    // a grid on a page not in view is laid out as well: the window's border,
    // the page frame, the left column, the touch page's table panel and a
    // scroll bar. Before the window is shown it has its design width.
    const int window = shown_ ? width() : kDesignWidth;
    // The page's width is the window's width less both borders and the page frame. For example, if
    // the window is 1024 wide and Panel32 is 300, the counter grid gets 1024 - 26 - 300 - 22 =
    // 676, which gives 8 columns.
    const int page = window - 2 * 8 - 10;
    if (tabPage)
        return page - Panel7->width() - 4 - 8 - Panel25->width() - 2 - 18;
    return page - Panel32->width() - 4 - 18;
}

void TFormBalcao::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only the first show lays out the screen.
    if (shown_)
        return;
    // Set before FormResize, so GroupGridWidth uses the real width from here on.
    shown_ = true;
    // The tab page's group grid at the size it opens at.
    FormResize();
    FormShow();
}

void TFormBalcao::FormShow() {
    dxRibbon->SetAccent(Ribbon::Accent::Blue);
    dxRibbon->SetAccentByName(MenuAccent);
    RibbonAccent = Ribbon::AccentName(dxRibbon->CurrentAccent());
    FitGridColumns(DBGrid2);

    SetControlColor(this, BorderColor);
    for (QWidget *w : {Panel9, Panel4, Panel27})
        SetControlColor(w, BorderColor);
    for (QWidget *w : std::initializer_list<QWidget *>{
             Panel1, Panel31, Panel35, Panel36, Panel33, DBGrid1, DBGrid2, DBGrid3, ScrollBox2, ScrollBox3,
             ScrollBox5, ScrollBox6, ScrollBox7, ScrollBox9, ScrollBox10, ScrollBox11, Panel38, Panel40, Panel24})
        SetControlColor(w, BackgroundColor);
    for (QScrollArea *box : {ScrollBox2, ScrollBox3, ScrollBox5, ScrollBox6, ScrollBox7, ScrollBox9, ScrollBox10,
                             ScrollBox11})
        SetControlColor(box->widget(), BackgroundColor);
    for (QWidget *w : std::initializer_list<QWidget *>{Panel10, Panel12, Panel14, Panel16, Panel19, Panel21,
                                                      Panel23, Panel28, Panel29, Panel37, Panel39, Panel41,
                                                      Panel42})
        SetControlColor(w, TitleColor);

    // Sets DBGrid4's rows to 30 pixels.
    SpeedButton28Click();

    // tela.INI line 0: "S" (or no file) keeps the touch page's table panel
    // 290 wide; anything else makes it 298.
    const QString tela = paths::RizavFile(QStringLiteral("tela.INI"));
    Panel25->setFixedWidth(!QFileInfo(tela).isFile() || settings::Line(tela, 0) == QLatin1String("S") ? 290 : 298);

    // Both price fields follow the price-editing option. The counter-price right below can then
    // enable Edit18 alone.
    Edit5->setEnabled(IsSet(OptionMaskA, kEditPrice));
    Edit18->setEnabled(IsSet(OptionMaskA, kEditPrice));
    {
        // Signals are blocked, so PageControl1Change does not run for the start page: it neither
        // moves the focus nor switches commands.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(IsSet(OptionMaskA, kStartOnCounter) ? 1 : 0);
    }
    if (IsSet(OptionMaskA, kWaiterPassword)) {
        Edit2->setEchoMode(QLineEdit::Password);
        Edit2->setEnabled(false);
    }
    if (IsSet(CurrentRights, kCounterPriceRight))
        Edit18->setEnabled(true);
    {
        const QSignalBlocker quiet(PageControl2);
        // Also blocked, so BitBtn24Click does not run here.
        PageControl2->setCurrentIndex(1);
    }
    // The focus, once the window is on screen (the tab field's entry handler
    // may show a message).
    QTimer::singleShot(0, this, [this] {
        if (closed_)
            return;
        focus_->Enter(IsSet(OptionMaskA, kStartOnCounter) ? static_cast<QWidget *>(Edit16)
                                                          : static_cast<QWidget *>(Edit1));
    });
}

void TFormBalcao::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Before the first show, resizes do nothing. After it, each resize deletes the tab page's
    // group buttons and builds them again.
    if (shown_)
        FormResize();
}

void TFormBalcao::FormResize() {
    TouchGridWidth = ScreenWidth() - 724;
    msg::Guarded(this, [this] { BuildGroupGrid(ScrollBox7, true, true); });
}

bool TFormBalcao::FormKeyDown(int key) {
    // Page 0 (tabs) has its own key map. Every other page, the kitchen monitor page included, uses
    // the counter map below. F3, the keyboard command, works on every page.
    if (PageControl1->currentIndex() == 0) {
        switch (key) {
        case Qt::Key_F2: SpeedButton31Click(); return true;
        case Qt::Key_F3: dxBarLargeButton268Click(); return true;
        case Qt::Key_F4: BitBtn9Click(); return true;
        case Qt::Key_F5: BitBtn10Click(); return true;
        case Qt::Key_F6: dxBarLargeButton59Click(); return true;
        case Qt::Key_F9: BitBtn11Click(); return true;
        case Qt::Key_F10: SpeedButton2Click(); return true;
        // An unmapped key answers false, so the filter lets it go on to its field.
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_F3: dxBarLargeButton268Click(); return true;
    case Qt::Key_F4: SpeedButton22Click(); return true;
    case Qt::Key_F5: SpeedButton33Click(); return true;
    case Qt::Key_F6: SpeedButton32Click(); return true;
    case Qt::Key_F7: BitBtn5Click(); return true;
    case Qt::Key_F9: SpeedButton34Click(); return true;
    default: return false;
    }
}

bool TFormBalcao::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys of other windows (a dialog over this one) are theirs.
    if (!widget || widget->window() != this || closed_)
        return QDialog::eventFilter(watched, event);
    const int k = key->key();
    // "[F5] &Excluir" runs once per key press, however long the key is held.
    if (k == Qt::Key_F5 && key->isAutoRepeat() && PageControl1->currentIndex() != 0)
        return true;
    // Function keys work only without Shift, Ctrl or Alt. A handled key never reaches the field.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12 && key->modifiers() == Qt::NoModifier && FormKeyDown(k))
        return true;
    const bool enter = IsEnterKey(key);
    // Enter in the tab field is consumed here, so the field's own Enter handling does not also
    // run.
    if (watched == Edit1 && enter) {
        Edit1KeyPress();
        return true;
    }
    // A character typed, or one of the keys a character key also is on a
    // keyboard (Enter, Escape, Backspace); not Tab, Delete or an arrow.
    const bool character = IsTypedKey(key) || enter || k == Qt::Key_Escape || k == Qt::Key_Backspace;
    if (watched == Edit2) {
        // Whatever edits the waiter: a character, Backspace or Delete.
        const bool typed = IsTypedKey(key) || enter || k == Qt::Key_Backspace || k == Qt::Key_Delete;
        // A key that Edit2KeyPress refuses is dropped. Other keys, such as arrows and Tab, always
        // reach the field.
        if (typed && !Edit2KeyPress(k, enter))
            return true;
        return false;
    }
    // The focus moves to the quantity field, but the key is not consumed, so the box still
    // receives it.
    if (watched == ComboBox1 && character) {
        ComboBox1KeyPress();
        return false;
    }
    // What is typed in the sale's list is dropped; Tab leaves it.
    if (watched == DBGrid1 && character)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormBalcao::keyPressEvent(QKeyEvent *event) {
    // The screen is left through its commands, never by Esc.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key stops QDialog from treating Esc as rejecting the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormBalcao::done(int result) {
    // closed_ makes the closing steps run once, however often done is called; QDialog::done still
    // runs each time.
    if (!closed_) {
        closed_ = true;
        Timer1->stop();
        focus_->Stop();
        FormClose();
    }
    QDialog::done(result);
}

void TFormBalcao::FormClose() {
    // Only tabs that are really malformed go, and only when they hold no
    // lines and no advance payments; a failure never stops the closing.
    try {
        orders::OrderTabs::RemoveMalformedTabs(orders::OrderTabs::WalkInLabel());
    } catch (const fb::Error &) {
        // A clean-up only: it is tried again on the next opening, and the screen must close.
    }
    // The shared queries are closed only after the clean-up that still reads through them.
    CloseSharedQueries();
}

void TFormBalcao::PageControl1Change() {
    const int page = PageControl1->currentIndex();
    const int previous = PageShown;
    PageShown = page;
    // PageShown holds the page that was showing, so the kitchen page's exit runs only when that
    // page is actually left.
    if (previous == 2 && page != 2)
        orders::TabSheet7Exit(this);
    // The kitchen page returns early and touches neither the commands nor the focus. Going from
    // page 2 to page 0, the exit runs first and then the tab commands are switched on.
    if (page == 2) {
        if (previous != 2)
            orders::TabSheet7Enter(this);
        return;
    }
    const bool tabs = page == 0;
    for (const char *name : {"dxBarLargeButton59", "dxBarLargeButton64", "dxBarLargeButton261", "dxBarLargeButton263",
                             "dxBarLargeButton262", "dxBarLargeButton152", "dxBarLargeButton163", "dxBarLargeButton67"})
        EnableCommand(QLatin1String(name), tabs);
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn9, BitBtn10, BitBtn11})
        w->setEnabled(tabs);
    focus_->Enter(tabs ? static_cast<QWidget *>(Edit1) : static_cast<QWidget *>(Edit16));
}

void TFormBalcao::PageControl2Change() { BitBtn24Click(); }

void TFormBalcao::Timer1Timer() {
    // Runs once, even if a tick was already queued when the timer stopped.
    if (timerDone_)
        return;
    timerDone_ = true;
    Timer1->stop();
    BitBtn24Click();
    // The tab field is cleared after the refresh, so the screen starts with no tab selected.
    Edit1->clear();
}

bool TFormBalcao::PromotionOn() const { return SpeedButton6->text() != kPromotionOff; }

void TFormBalcao::CheckBox2Click() {
    if (!CheckBox2->isChecked()) {
        SpeedButton6->setText(kPromotionOff);
        return;
    }
    // Checking the box asks for right 16. Unchecking needs no right.
    if (auto allowed = Guard(GuardPattern::PromptForRight, kPromotionRight,
                             QStringLiteral("       Acesso não autorizado         "))) {
        SpeedButton6->setText(QStringLiteral("Promoção Ativada"));
        return;
    }
    // setChecked does not emit clicked, so unchecking here does not call this handler again.
    CheckBox2->setChecked(false);
    SpeedButton6->setText(kPromotionOff);
}

void TFormBalcao::CheckBox1Click() {
    // The box's own state is all: the item entry reads it.
}

void TFormBalcao::Edit5Enter() {
    // While the price field has the focus, DBGrid4 grows to 289 pixels and is raised over its
    // neighbours. Edit5Exit puts it back to 40.
    DBGrid4->setFixedHeight(289);
    DBGrid4->raise();
    // The price belongs to an open tab only.
    if (HeaderState() != QLatin1String("A"))
        focus_->Enter(Edit1);
}

void TFormBalcao::Edit5Exit() {
    // The limits are cleared before the fixed height is set again.
    DBGrid4->setMinimumHeight(0);
    DBGrid4->setMaximumHeight(QWIDGETSIZE_MAX);
    DBGrid4->setFixedHeight(40);
}

void TFormBalcao::ComboBox1Exit(Qt::FocusReason how) {
    // A list hidden as it was left (the item confirmed from it) prices
    // nothing more and sends no one anywhere.
    if (ComboBox1->isHidden())
        return;
    SpeedButton12Click();
    // Only leaving with Tab moves on to the quantity field; leaving with a click keeps the focus
    // where the click put it.
    if (how == Qt::TabFocusReason)
        Edit4->setFocus(Qt::TabFocusReason);
}

void TFormBalcao::ComboBox1KeyPress() { Edit4->setFocus(Qt::OtherFocusReason); }

// Same as F2 and SpeedButton31.
void TFormBalcao::BitBtn1Click() { SpeedButton31Click(); }

void TFormBalcao::SpeedButton28Click() { FixaAlturaLinhas(DBGrid4, 30); }

void TFormBalcao::AReservasdeMesas1Click() {
    TFormReserva form(this);
    form.exec();
}

// ---- the ribbon's commands ------------------------------------------------------------

const std::vector<Command> &TFormBalcao::Commands() const { return commands_->Rows(); }

namespace {
int RowOf(const CommandRibbon *commands, const QString &nameOrCaption) {
    const int byName = commands->FindByName(nameOrCaption);
    // Object names are tried before captions, so a caption that matches another command's name
    // goes to that command.
    return byName >= 0 ? byName : commands->Find(nameOrCaption);
}
} // namespace

RibbonButton *TFormBalcao::RibbonButtonOf(const QString &nameOrCaption) const {
    return commands_->Button(RowOf(commands_, nameOrCaption));
}

bool TFormBalcao::ClickCommand(const QString &nameOrCaption) {
    return commands_->Click(RowOf(commands_, nameOrCaption));
}

bool TFormBalcao::PressCommand(const QString &nameOrCaption) {
    return commands_->Press(RowOf(commands_, nameOrCaption));
}

void TFormBalcao::EnableCommand(const QString &name, bool on) {
    const int row = commands_->FindByName(name);
    // Rows is indexed only after Button has answered a button, so an unknown name changes nothing.
    if (RibbonButton *button = commands_->Button(row))
        button->setEnabled(on && bool(commands_->Rows()[std::size_t(row)].opener));
}

// F6 and F3 reach the same ribbon commands that the buttons press.
void TFormBalcao::dxBarLargeButton59Click() { PressCommand(QStringLiteral("dxBarLargeButton59")); }
void TFormBalcao::dxBarLargeButton268Click() { PressCommand(QStringLiteral("dxBarLargeButton268")); }
void TFormBalcao::dxBarLargeButton67Click() { PressCommand(QStringLiteral("dxBarLargeButton67")); }
void TFormBalcao::dxBarLargeButton152Click() { PressCommand(QStringLiteral("dxBarLargeButton152")); }
void TFormBalcao::dxBarLargeButton163Click() { PressCommand(QStringLiteral("dxBarLargeButton163")); }
void TFormBalcao::dxBarLargeButton236Click() { PressCommand(QStringLiteral("dxBarLargeButton236")); }
void TFormBalcao::dxBarLargeButton270Click() { PressCommand(QStringLiteral("dxBarLargeButton270")); }
void TFormBalcao::dxBarLargeButton271Click() { PressCommand(QStringLiteral("dxBarLargeButton271")); }
void TFormBalcao::dxBarLargeButton282Click() { PressCommand(QStringLiteral("dxBarLargeButton282")); }
void TFormBalcao::dxBarLargeButton250Click() { PressCommand(QStringLiteral("dxBarLargeButton250")); }
void TFormBalcao::dxBarLargeButton251Click() { PressCommand(QStringLiteral("dxBarLargeButton251")); }
void TFormBalcao::dxBarLargeButton51Click() { PressCommand(QStringLiteral("dxBarLargeButton51")); }

void TFormBalcao::SearchProduct(const std::function<bool()> &runFinder) {
    // The finder's code goes into the product code field, whose own check
    // then runs.
    PickedItemText.clear();
    Edit3->clear();
    if (!runFinder())
        return;
    // The found code is put in the code field and the focus moved there. Settle then lets the
    // field's own check run, as for a typed code.
    Edit3->setText(SelectedCode);
    Label9->clear();
    Edit3->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}


void TFormBalcao::ReprintKitchen() {
    // Reprinting needs a tab label, which becomes the reprint window's title label.
    if (Edit1->text().trimmed().isEmpty()) {
        msg::Warn(QStringLiteral("|   Selecione uma Mesa/Comanda.     |"));
        return;
    }
    TFormReCozinha form(this);
    form.Label2->setText(Edit1->text());
    form.exec();
}

void TFormBalcao::ConfigureScale() { EnsureScaleWindow(this)->exec(); }

void TFormBalcao::LinkCustomerFromRegister(const std::function<void()> &runRegister) {
    // Without the right of their own the user passed a prompt, and the map
    // is left as it is.
    const bool ownRight = HasRight(LoginRights, 8) == QLatin1String("S");
    runRegister();
    if (ownRight)
        BitBtn24Click();
    bool isNumber = false;
    const qint64 code = SelectedCode.trimmed().toLongLong(&isNumber);
    // Linking needs a whole-number code and a tab label; otherwise nothing is written. This path
    // does not update Edit7 and Label13.
    if (!isNumber || Edit1->text().isEmpty())
        return;
    msg::Guarded(this, [&] {
        RunSql(QStringLiteral("clientes"), QStringLiteral("select * from clientes where codigo = ?"),
               QStringLiteral("open"), {code});
        locks::OnHeader(QStringLiteral("update cabmesa set cliente = ? where mesa = ?"), {code, Edit1->text()});
    });
}

void TFormBalcao::LinkCustomerFromSearch(const std::function<void()> &runSearch) {
    runSearch();
    if (SelectedCode.trimmed().isEmpty())
        return;
    // An empty tab label becomes "0" before the header is read and updated.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    bool isNumber = false;
    const qint64 code = SelectedCode.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return;
    msg::Guarded(this, [&] {
        const auto readCustomer = [code] {
            RunSql(QStringLiteral("clientes"), QStringLiteral("select * from clientes where codigo = ?"),
                   QStringLiteral("open"), {code});
        };
        readCustomer();
        RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from cabmesa where mesa = ?"),
               QStringLiteral("open"), {Edit1->text()});
        // With no header for that label, no customer is linked or shown.
        if (Logon()->CabMesa->IsEmpty())
            return;
        // The customer is read again after the header query, before the link is written and the
        // fields are filled.
        readCustomer();
        locks::OnHeader(QStringLiteral("update cabmesa set cliente = ? where mesa = ?"), {code, Edit1->text()});
        const TQuery *customer = Logon()->Clientes;
        Edit7->setText(customer->FieldByName(QStringLiteral("CODIGO")).AsString());
        // The name shown is cut to 15 characters.
        Label13->setText(customer->FieldByName(QStringLiteral("NOME")).AsString().left(15));
    });
}

// ---- orders::OrderScreen ----------------------------------------------------------------

QString TFormBalcao::TabLabel() const { return Edit1->text(); }
void TFormBalcao::SetTabLabel(const QString &label) {
    Edit1->setText(label);
    // A label set by the program does not count as typed.
    tabLabelTyped_ = false;
}
QString TFormBalcao::WaiterCode() const { return Edit2->text(); }
void TFormBalcao::SetWaiterCode(const QString &code) { Edit2->setText(code); }
QString TFormBalcao::TabCustomerCode() const { return Edit7->text(); }
QString TFormBalcao::TabCustomerName() const { return Label13->text(); }
void TFormBalcao::SetTabCustomer(const QString &code, const QString &name) {
    Edit7->setText(code);
    Label13->setText(name);
}
void TFormBalcao::SetTabCustomerName(const QString &name) { Label13->setText(name); }
void TFormBalcao::FocusTabLabel() { Edit1->setFocus(Qt::OtherFocusReason); }
void TFormBalcao::FocusProductCode() { Edit3->setFocus(Qt::OtherFocusReason); }
// Follows BitBtn11, which is enabled only on the tab page and only while the cash is open.
bool TFormBalcao::TabPaymentEnabled() const { return BitBtn11->isEnabled(); }
int TFormBalcao::CashNumber() const { return OpenCashNumber; }
QString TFormBalcao::BusinessDate() const { return CashDate; }

// ---- the screen's own buttons -------------------------------------------------------------

void TFormBalcao::SpeedButton31Click() { orders::ConfirmTabItem(this); }
void TFormBalcao::SpeedButton30Click() {
    // Does nothing if the item entry is not attached.
    if (TabItemEntry *entry = TabItemEntry::Of(this))
        entry->SpeedButton30Click();
}
// The size chosen in the list prices the item: the size's column of the
// product last read, or, for a fraction code, its parts in that size.
void TFormBalcao::SpeedButton12Click() {
    const TabItemEntry *entry = TabItemEntry::Of(this);
    // With no item entry, or no product read yet, the price routine gets no price table.
    const auto &last = entry ? entry->LastProduct() : std::optional<orders::ProductInfo>();
    orders::RecalculatePrice({Edit3, Edit5, Edit6, ComboBox1, Label27, orders::SizePage::Tab},
                             last ? &last->prices : nullptr, OptionMaskB);
}
void TFormBalcao::BitBtn9Click() { orders::BitBtn9Click(this); }
void TFormBalcao::BitBtn10Click() {
    // Does nothing if no pre-bill part is installed; otherwise runs under its title through
    // RunAction.
    if (Parts().preBill)
        RunAction(QStringLiteral("Fechar Conta"), [this] { Parts().preBill(*this); });
}
void TFormBalcao::BitBtn11Click() {
    if (Parts().payTab)
        RunAction(QStringLiteral("Receber Pagto Comanda"), [this] { Parts().payTab(*this); });
}
void TFormBalcao::ShowItemRemoval(const QString &label, const QString &value, const QString &name) {
    // Does nothing if no removal part is installed.
    if (Parts().removeItems)
        Parts().removeItems(*this, label, value, name);
}
// The counter page's buttons and keys go to the counter page found through the window.
void TFormBalcao::SpeedButton22Click() { CounterPage::Of(this)->SpeedButton22Click(); }
void TFormBalcao::SpeedButton33Click() { CounterPage::Of(this)->SpeedButton33Click(); }
void TFormBalcao::SpeedButton32Click() { CounterPage::Of(this)->SpeedButton32Click(); }
void TFormBalcao::BitBtn5Click() { CounterPage::Of(this)->BitBtn5Click(); }
void TFormBalcao::SpeedButton34Click() { CounterPage::Of(this)->SpeedButton34Click(); }
// The group buttons' clicks go on to the touch grids' handlers, which build that group's product
// and complement grids.
void TFormBalcao::mensGrupo(const QString &groupCode) { orders::mensGrupo(this, groupCode); }
void TFormBalcao::mensGrupo2(const QString &groupCode) { orders::mensGrupo2(this, groupCode); }
// ConfigureScale goes through the same EnsureScaleWindow call and then shows the scale window
// modally.
void TFormBalcao::CreateScaleWindow() { EnsureScaleWindow(this); }
