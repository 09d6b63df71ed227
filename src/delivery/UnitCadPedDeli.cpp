/*
 * Runs the delivery order window (TFormCadPedDeli) and the list of delivery orders
 * (TFormPedDeliLista) it is opened from. The list passes the order number through Label1's
 * caption: "0000" makes FormShow create a new order, and a number reopens that stored order. An
 * item is built on the code line (Edit2) and written by Confirma, after which the grid is read
 * again and the order header is saved. SpeedButton9Click recomputes total_ from the grid and the
 * district fee, and total_ feeds the header, the payment panel and the change shown. The window's
 * state lives in orderId_, customer_, lastProduct_, Acompanha, shown_ and closing_. Printing,
 * settlement and closing each save the header and customer first.
 */
#include "delivery/UnitCadPedDeli.h"
#include "platform/AnsiText.h"
#include "delivery/DeliveryStore.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include "delivery/OldDeliverySettlement.h"
#include "delivery/OldDeliveryTickets.h"

#include "orders/CounterCode.h"
#include "orders/FocusFlow.h"
#include "orders/ItemEntryParts.h"
#include "orders/ItemEntry.h"
#include "platform/NumberText.h"
#include "shell/FitColumns.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/RowsModel.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QToolButton>

namespace {

// Texts shown by msg::Warn and msg::Ask; their leading and trailing spaces are part of the message
// as shown.
const QString kPhoneRefusal = QStringLiteral(" Informe o telefone sem DDD,somente numeros  ");
const QString kNotFound = QStringLiteral("        Produto Nao Localizado          ");
const QString kCashClosed = QStringLiteral(" Caixa Fechado   ");
const QString kNoProduct = QStringLiteral(" Informar um Produto   ");
const QString kDeleteRefused = QStringLiteral("       Acesso não autorizado         ");
const QString kDeleteAsk = QStringLiteral("Deseja Excluir Este Registro ?");
const QString kOrderNotFound = QStringLiteral(" Pedido não Localizado..  ");

// OptionMaskA: the sale price may be changed on the item line.
constexpr int kPriceEditing = 4;
// OptionMaskB: deleting an item of these orders asks no password.
constexpr int kWaiveItemDelete = 256;
// CurrentRights: "Cancelar item comanda".
constexpr int kCancelItemRight = 128;

// Every database call of both windows goes through the connection of the current logon.
fb::Attachment &Db() { return Logon()->Connection(); }

// A money text of a field, 0 when it does not read as a number.
Money MoneyOf(const QString &text) {
    // Parses the trimmed text, so a blank field reads as 0 in the change and payment sums rather
    // than stopping them.
    double v = 0;
    if (!TryStrToFloat(text.trimmed(), &v))
        return Money();
    try {
        return Money::fromDouble(v);
    } catch (const MoneyOverflow &) {
        return Money();  // a figure beyond any amount reads as no amount, as text that is not one
    }
}

// The text form of an amount, used for every amount shown in a field, label or grid cell.
QString Fixed(Money m) { return m.text(); }

// Puts the caption in a 16-pixel label at (x, y) and the edit right under it at y + 16. For
// example, Field(this, "Edit1", ..., 10, 38, 120) puts the edit at y 54, the height its search
// button is placed at.
QLineEdit *Field(QWidget *parent, const char *name, const QString &caption, int x, int y, int w) {
    MakeLabel(parent, "", caption, QRect(x, y, w, 16));
    return Child<QLineEdit>(parent, name, QRect(x, y + 16, w, 22));
}

// The field after `from` in the window's tab order that a person can type or
// choose in: shown, enabled, taking the focus by Tab, not a button (the
// window's buttons are pressed, not stepped through).
QWidget *NextField(QWidget *window, QWidget *from) {
    // Walks the focus chain from the widget after `from` and stops once it wraps round to `from`.
    // A null `from` finds nothing.
    for (QWidget *w = from ? from->nextInFocusChain() : nullptr; w && w != from; w = w->nextInFocusChain()) {
        // Skips widgets of other windows, hidden or disabled ones, and those that Tab does not
        // reach.
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // Check boxes stay steppable because they are set from the keyboard like a field.
        if (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QCheckBox *>(w))
            continue;
        // A widget with a focus proxy is skipped, since focusing it would land on its proxy.
        if (w->focusProxy())
            continue;
        return w;
    }
    return nullptr;
}

} // namespace

// Builds the widgets, then hides the size choice and both panels until an item or a button needs
// them.
TFormCadPedDeli::TFormCadPedDeli(QWidget *parent) : QDialog(parent) {
    Build();
    // Creating the window: the item line empty, the panels hidden, the sizes read.
    label27->hide();
    ComboBox1->hide();
    Panel3->hide();
    Panel7->hide();
    msg::Guarded(this, [&] {
        // The first size is selected only when the list has entries; an empty combo has nothing to
        // select.
        ComboBox1->addItems(orders::ReadSizeList());
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
    });
}

TFormCadPedDeli::~TFormCadPedDeli() = default;

// Lays out the whole window on fixed coordinates, then wires the handlers. Handlers are wired last
// because their lambdas use widgets created above them.
void TFormCadPedDeli::Build() {
    setObjectName(QStringLiteral("FormCadPedDeli"));
    setWindowTitle(QStringLiteral("Pedido de Delivery"));
    setFixedSize(800, 600);

    Label4 = MakeLabel(this, "Label4", QStringLiteral("Pedido de Delivery  N."), QRect(10, 8, 220, 24));
    Label4->setFont(PixelFont(18, true));
    Label1 = MakeLabel(this, "Label1", QStringLiteral("0000"), QRect(232, 8, 120, 24));
    Label1->setFont(PixelFont(18, true));

    // The phone field leads the window: leaving it loads the customer, and the search button
    // beside it picks one.
    Edit1 = Field(this, "Edit1", QStringLiteral("Telefone"), 10, 38, 120);
    SpeedButton14 = MakeButton<QToolButton>(this, "SpeedButton14", QString(), QRect(132, 54, 24, 22), "edit-find");
    DBEdit11 = Field(this, "DBEdit11", QStringLiteral("DDD"), 162, 38, 40);
    DBEdit2 = Field(this, "DBEdit2", QStringLiteral("Nome"), 208, 38, 300);
    DBEdit3 = Field(this, "DBEdit3", QStringLiteral("Endereço"), 10, 80, 300);
    DBEdit7 = Field(this, "DBEdit7", QStringLiteral("Bairro"), 316, 80, 192);
    DBEdit5 = Field(this, "DBEdit5", QStringLiteral("Cidade"), 10, 122, 180);
    DBEdit4 = Field(this, "DBEdit4", QStringLiteral("Estado"), 196, 122, 40);
    DBEdit6 = Field(this, "DBEdit6", QStringLiteral("CEP"), 242, 122, 90);
    DBEdit9 = Field(this, "DBEdit9", QStringLiteral("Ponto Referencia"), 338, 122, 170);
    for (QLineEdit *e : {DBEdit11, DBEdit2, DBEdit3, DBEdit7, DBEdit5, DBEdit4, DBEdit6, DBEdit9})
        UpperCaseTyping(e);
    // Name up to 40 characters, state 2 and CEP 9, which fits a form such as "12345-678".
    DBEdit2->setMaxLength(40);
    DBEdit4->setMaxLength(2);
    DBEdit6->setMaxLength(9);

    DBEdit8 = Field(this, "DBEdit8", QStringLiteral("Observação"), 520, 38, 270);
    DBEdit8->setMaxLength(220);
    UpperCaseTyping(DBEdit8);
    MakeLabel(this, "", QStringLiteral("Entregador"), QRect(520, 80, 270, 16));
    // The courier combo's item data is the courier code; the fee combo's item data is the district
    // row's ID (see LoadLists).
    DBLookupComboBox1 = Child<QComboBox>(this, "DBLookupComboBox1", QRect(520, 96, 270, 22));
    MakeLabel(this, "", QStringLiteral("Entrega R$"), QRect(520, 122, 270, 16));
    DBLookupComboBox2 = Child<QComboBox>(this, "DBLookupComboBox2", QRect(520, 138, 270, 22));

    Edit2 = Field(this, "Edit2", QStringLiteral("Codigo"), 10, 170, 110);
    Edit2->setMaxLength(30);  // MESA.CODIGO: a pizza of four flavours is longer than a product's code
    SpeedButton2 = MakeButton<QToolButton>(this, "SpeedButton2", QString(), QRect(122, 186, 24, 22), "edit-find");
    Edit3 = Field(this, "Edit3", QStringLiteral("Produto"), 150, 170, 260);
    label27 = MakeLabel(this, "label27", QStringLiteral("Pizza"), QRect(414, 170, 120, 16));
    ComboBox1 = Child<QComboBox>(this, "ComboBox1", QRect(414, 186, 120, 22));
    // Opens the complements panel for the item being typed.
    SpeedButton4 = MakeButton<QToolButton>(this, "SpeedButton4", QStringLiteral("Poçoes"), QRect(538, 186, 50, 22));
    Edit4 = Field(this, "Edit4", QStringLiteral("Quant."), 592, 170, 60);
    Edit5 = Field(this, "Edit5", QStringLiteral("Valor"), 656, 170, 60);
    SpeedButton1 = MakeButton<QPushButton>(this, "SpeedButton1", QStringLiteral("Confirma"), QRect(720, 184, 72, 26),
                                           "dialog-ok");

    // Money columns are formatted through Money::fromDouble. ID is selected by Reload without
    // being shown, and SpeedButton10Click reads it by name.
    items_ = new RowsModel(
        {{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 30, {}, Qt::AlignLeft | Qt::AlignVCenter},
         {QStringLiteral("NOMEP"), QStringLiteral("Nome do Produto"), 60, {}, Qt::AlignLeft | Qt::AlignVCenter},
         {QStringLiteral("QUANT"), QStringLiteral("Quant."), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0,
          [](const QVariant &v) { return Fixed(Money::fromDouble(v.toDouble())); }, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("TOTAL"), QStringLiteral("Total"), 0,
          [](const QVariant &v) { return Fixed(Money::fromDouble(v.toDouble())); }, Qt::AlignRight | Qt::AlignVCenter}},
        this);
    DBGrid1 = ReadOnlyList(this, "DBGrid1", QRect(10, 218, 780, 250), items_);
    FitColumns(DBGrid1);

    // Label6 carries the payments summary under its caption; Label7 shows total_.
    Label6 = MakeLabel(this, "Label6", QStringLiteral("Total (Pedido/Taxa)"), QRect(10, 474, 400, 44));
    Label7 = MakeLabel(this, "Label7", QStringLiteral("0,00"), QRect(420, 474, 120, 30));
    Label7->setFont(PixelFont(20, true));
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpeedButton10 = MakeButton<QPushButton>(this, "SpeedButton10", QStringLiteral("&Excluir"), QRect(552, 476, 110, 28),
                                            "edit-delete");
    SpeedButton11 = MakeButton<QPushButton>(this, "SpeedButton11", QStringLiteral("Forma de Pagamento"),
                                            QRect(666, 476, 124, 28), "wallet-open");

    SpeedButton5 = MakeButton<QPushButton>(this, "SpeedButton5", QStringLiteral("Imprimir para &Cozinha"),
                                           QRect(10, 556, 160, 32), "document-print");
    CheckBox1 = Child<QCheckBox>(this, "CheckBox1", QRect(174, 562, 170, 22));
    CheckBox1->setText(QStringLiteral("Impr. na impressora Caixa"));
    SpeedButton6 = MakeButton<QPushButton>(this, "SpeedButton6", QStringLiteral("&Imprimir para Entrega"),
                                           QRect(348, 556, 150, 32), "document-print");
    SpeedButton7 = MakeButton<QPushButton>(this, "SpeedButton7", QStringLiteral("&Finalizar Retorno/Pagamento"),
                                           QRect(502, 556, 190, 32), "dialog-ok-apply");
    SpeedButton8 = MakeButton<QPushButton>(this, "SpeedButton8", QStringLiteral("Sair"), QRect(696, 556, 94, 32),
                                           "application-exit");
    // No button becomes the default on focus, so Enter in a field reaches the OnEnter handlers and
    // keyPressEvent instead of pressing a button.
    for (QPushButton *b : {SpeedButton1, SpeedButton10, SpeedButton11, SpeedButton5, SpeedButton6, SpeedButton7,
                           SpeedButton8})
        b->setAutoDefault(false);
    // "Sair" gives the window up as it stands: the field being typed in is
    // not left (no code is looked up on the way out).
    ClosesWindow(SpeedButton8);

    // The complements panel.
    Panel3 = FilledPanel(this, "Panel3", QRect(234, 304, 330, 230));
    Panel3->setFrameShape(QFrame::Box);
    MakeLabel(Panel3, "", QStringLiteral("Complementos"), QRect(8, 4, 200, 18));
    Edit44 = Child<QLineEdit>(Panel3, "Edit44", QRect(8, 24, 280, 22));
    UpperCaseTyping(Edit44);
    SpeedButton30 = MakeButton<QToolButton>(Panel3, "SpeedButton30", QString(), QRect(292, 24, 30, 22), "list-add");
    SpeedButton30->setToolTip(QStringLiteral("Incluir Complementos"));
    // Column 0 holds the chosen mark and column 1 the product; ShowComplements rebuilds both from
    // Acompanha.
    complementsModel_ = new QStandardItemModel(0, 2, this);
    complementsModel_->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Produto")});
    DBGrid4 = Child<QTableView>(Panel3, "DBGrid4", QRect(8, 50, 314, 140));
    DBGrid4->setModel(complementsModel_);
    DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid4->verticalHeader()->hide();
    DBGrid4->setColumnWidth(0, 24);
    DBGrid4->horizontalHeader()->setStretchLastSection(true);
    DBGrid4->setToolTip(QStringLiteral("Clique com o mouse para marcar os itens que deseja"));
    SpeedButton13 = MakeButton<QPushButton>(Panel3, "SpeedButton13", QStringLiteral("Incluir"), QRect(236, 196, 86, 26));
    SpeedButton13->setAutoDefault(false);

    // The payment panel.
    Panel7 = FilledPanel(this, "Panel7", QRect(524, 261, 270, 190));
    Panel7->setFrameShape(QFrame::Box);
    MakeLabel(Panel7, "", QStringLiteral("Informar Valor a Receber para Calcular troco"), QRect(6, 4, 260, 18));
    // The three payment rows are made in one loop through pointers to the members. Row i sits at y
    // 40 + 40·i, that is 40, 80 and 120.
    QComboBox **forms[] = {&DBLookupComboBox3, &DBLookupComboBox4, &DBLookupComboBox5};
    QLineEdit **amounts[] = {&DBEdit10, &DBEdit12, &DBEdit13};
    const char *formNames[] = {"DBLookupComboBox3", "DBLookupComboBox4", "DBLookupComboBox5"};
    const char *amountNames[] = {"DBEdit10", "DBEdit12", "DBEdit13"};
    for (int i = 0; i < 3; ++i) {
        MakeLabel(Panel7, "", QStringLiteral("Tipo de Pagamento"), QRect(6, 24 + i * 40, 160, 16));
        *forms[i] = Child<QComboBox>(Panel7, formNames[i], QRect(6, 40 + i * 40, 170, 22));
        *amounts[i] = Child<QLineEdit>(Panel7, amountNames[i], QRect(180, 40 + i * 40, 84, 22));
    }
    // Reads "Troco" or "Falta" as set by ShowChange, with the amount in Label10.
    Label9 = MakeLabel(Panel7, "Label9", QStringLiteral("Troco"), QRect(6, 158, 60, 22));
    Label10 = MakeLabel(Panel7, "Label10", QStringLiteral("0,00"), QRect(66, 158, 90, 22));
    SpeedButton12 = MakeButton<QPushButton>(Panel7, "SpeedButton12", QStringLiteral("Confirmar"),
                                            QRect(176, 156, 88, 26));
    SpeedButton12->setAutoDefault(false);

    // Handlers.
    focus_ = new FocusFlow(this);
    // Leaving the phone field looks the customer up (Edit1Exit).
    focus_->Watch(Edit1, {}, [this] { Edit1Exit(); });
    focus_->Watch(Edit2, [this] { Edit2Enter(); }, [this] { Edit2Exit(); });
    focus_->Watch(ComboBox1, {}, [this] { ComboBox1Exit(); });
    // Choosing a size prices the item again.
    orders::FollowSizeChoice(ComboBox1, [this] { PriceSize(); });
    // Leaving the first amount also fills in the second with what is left; the other two only
    // refresh the change.
    focus_->Watch(DBEdit10, {}, [this] { DBEdit10Exit(); });
    focus_->Watch(DBEdit12, {}, [this] { ShowChange(); });
    focus_->Watch(DBEdit13, {}, [this] { ShowChange(); });
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        // SelectedCode is cleared first, so that it being empty after pick::Product means no
        // product was chosen.
        SelectedCode.clear();
        pick::Product(this);
        if (!SelectedCode.isEmpty())
            Edit2->setText(SelectedCode);
        Edit2->setFocus(Qt::OtherFocusReason);
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(DBGrid4, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { DBGrid4DblClick(i.row()); });
    connect(SpeedButton30, &QToolButton::clicked, this, [this] { SpeedButton30Click(); });
    connect(SpeedButton13, &QPushButton::clicked, this, [this] { SpeedButton13Click(); });
    connect(SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(); });
    connect(SpeedButton11, &QPushButton::clicked, this, [this] { SpeedButton11Click(); });
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { SpeedButton12Click(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
    // Before the window's first showing, a change of the fee entry computes no total.
    connect(DBLookupComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (shown_)
            SpeedButton9Click();
    });
    // Enter moves on where the field's own use does not need it.
    OnEnter(Edit1, [this] { DBEdit11->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit2, [this] { Edit4->setFocus(Qt::TabFocusReason); });
    // Where the price cannot be typed (Edit5 disabled by FormShow), Enter on the quantity confirms
    // the item at once.
    OnEnter(Edit4, [this] {
        if (Edit5->isEnabled())
            Edit5->setFocus(Qt::TabFocusReason);
        else
            SpeedButton1->click();
    });
    OnEnter(Edit5, [this] { SpeedButton1->click(); });
    OnEnter(Edit44, [this] { SpeedButton30Click(); });
    // From the complements to the price, or on to the quantity (or the code)
    // when the price cannot be typed.
    OnEnter(DBGrid4, [this] {
        for (QWidget *w : std::initializer_list<QWidget *>{Edit5, Edit4, Edit2})
            if (w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
    });
    OnEnter(DBLookupComboBox2, [this] { Edit2->setFocus(Qt::TabFocusReason); });
    // Enter on the last amount only hides the panel; only Confirmar (SpeedButton12Click) writes
    // the amounts.
    OnEnter(DBEdit13, [this] {
        ShowChange();
        Panel7->hide();
        Edit2->setFocus(Qt::TabFocusReason);
    });
}

// ---- showing -------------------------------------------------------------------

void TFormCadPedDeli::showEvent(QShowEvent *event) {
    // FormShow runs on the first showing only, so showing the window again does not read or create
    // the order again.
    QDialog::showEvent(event);
    if (!shown_)
        FormShow();
}

// Each combo starts with a blank entry with data 0. With it, a code that findData cannot find, or
// no courier at all, falls back to index 0. The payment forms go into all three payment combos,
// with FORMAPAGA.CD as the data.
void TFormCadPedDeli::LoadLists() {
    fb::Attachment &att = Db();
    DBLookupComboBox1->clear();
    DBLookupComboBox1->addItem(QString(), 0);
    // The order keeps the courier's code.
    for (const delivery::Courier &c : delivery::LoadCouriers(att, false))
        DBLookupComboBox1->addItem(c.nome, int(c.codigo));
    DBLookupComboBox2->clear();
    DBLookupComboBox2->addItem(QString(), 0);
    for (const delivery::District &d : delivery::LoadDistricts(att, true))
        DBLookupComboBox2->addItem(QStringLiteral("%1  %2").arg(d.bairro, Fixed(d.taxa)), d.id);
    const fb::Result forms = fb::Read(att, QStringLiteral("select CD, NOME from FORMAPAGA order by CD"));
    for (QComboBox *c : {DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5}) {
        c->clear();
        c->addItem(QString(), 0);
        for (int i = 0; i < forms.rows.size(); ++i) {
            const fb::Row form(forms, i);
            c->addItem(form.text("NOME").trimmed(), form.integer("CD"));
        }
    }
}

// Sets shown_ before anything else. Price editing depends on the OptionMaskA bit, and the order to
// open depends on Label1's caption as set by the list.
void TFormCadPedDeli::FormShow() {
    shown_ = true;
    Edit5->setEnabled(HasRight(OptionMaskA, kPriceEditing) == QLatin1String("S"));
    bool gone = false;
    msg::Guarded(this, [&] {
        LoadLists();
        bool ok = false;
        // "0000" gives 0 and "abc" fails to parse; both create a new order. "57" reads order 57.
        const int asked = Label1->text().trimmed().toInt(&ok);
        std::optional<delivery::OldOrder> order;
        if (ok && asked > 0) {
            order = delivery::ReadOldOrder(Db(), asked);
            if (!order) {
                // Settled or deleted meanwhile on another workstation.
                msg::Warn(kOrderNotFound);
                // Queued so that the rejection happens after showEvent returns, inside the
                // dialog's running exec loop.
                QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
                gone = true;
                return;
            }
        } else {
            // "0000" or a text that is not a number: a new order, found again
            // by the ID its insert returned.
            order = delivery::ReadOldOrder(Db(), delivery::CreateOldOrder(Db(), QTime::currentTime()));
        }
        orderId_ = order->id;
        Label1->setText(QString::number(orderId_));
        Edit1->setText(order->phone);
        DBEdit8->setText(order->obs);
        // A courier or fee row no longer listed gives -1 from findData, which max turns into the
        // blank entry.
        DBLookupComboBox1->setCurrentIndex(std::max(0, DBLookupComboBox1->findData(order->courier)));
        DBLookupComboBox2->setCurrentIndex(std::max(0, DBLookupComboBox2->findData(order->feeRow)));
        // An order without a phone loads no customer; customer_ keeps ID 0, so later saves skip
        // the customer.
        if (!order->phone.trimmed().isEmpty()) {
            customer_ = delivery::EnsureOldCustomer(Db(), order->phone);
            ShowCustomer();
        }
        Reload();
    });
    // Focus goes to the phone field only when the window is staying open.
    if (!gone)
        Edit1->setFocus(Qt::OtherFocusReason);
}

// Without an order there are no rows to read. The items are the MESA rows under the order's label,
// with TOTAL computed in the select; the totals are then computed again.
void TFormCadPedDeli::Reload() {
    if (orderId_ == 0)
        return;
    items_->Fill(fb::Read(Db(), QStringLiteral("select ID, CODIGO, NOMEP, QUANT, VALOR, QUANT * VALOR as TOTAL "
                                             "from MESA where MESA = ? order by ID"),
                              {delivery::OldOrderLabel(orderId_)}));
    SpeedButton9Click();
}

// ---- customer --------------------------------------------------------------------

QString TFormCadPedDeli::Phone() const { return Edit1->text().trimmed(); }
QString TFormCadPedDeli::CustomerName() const { return DBEdit2->text().trimmed(); }
// The courier code kept as item data; 0 for the blank entry.
int TFormCadPedDeli::Courier() const { return DBLookupComboBox1->currentData().toInt(); }
QString TFormCadPedDeli::CourierName() const { return DBLookupComboBox1->currentText().trimmed(); }
int TFormCadPedDeli::FeeRow() const { return DBLookupComboBox2->currentData().toInt(); }

void TFormCadPedDeli::ShowCustomer() {
    DBEdit11->setText(customer_.ddd);
    DBEdit2->setText(customer_.nome);
    DBEdit3->setText(customer_.endereco);
    DBEdit5->setText(customer_.cidade);
    DBEdit4->setText(customer_.estado);
    DBEdit6->setText(customer_.cep);
    DBEdit7->setText(customer_.bairro);
    DBEdit9->setText(customer_.ref);
}

// The reverse of ShowCustomer, with the text taken untrimmed.
void TFormCadPedDeli::ReadCustomerFields() {
    customer_.ddd = DBEdit11->text();
    customer_.nome = DBEdit2->text();
    customer_.endereco = DBEdit3->text();
    customer_.cidade = DBEdit5->text();
    customer_.estado = DBEdit4->text();
    customer_.cep = DBEdit6->text();
    customer_.bairro = DBEdit7->text();
    customer_.ref = DBEdit9->text();
}

// closing_ stops the focus loss during closing from reacting. A blank phone closes the window.
void TFormCadPedDeli::Edit1Exit() {
    if (closing_)
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        close();
        return;
    }
    // OldOrderPhone answers the phone as it is stored, or empty for a text it refuses.
    const QString phone = delivery::OldOrderPhone(ansi::Upper(Edit1->text()));
    if (phone.isEmpty()) {
        msg::Warn(kPhoneRefusal);
        Edit1->clear();
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Edit1->setText(phone);
    // The phone names the customer already shown (compared as a number), so the fields typed for
    // that customer are kept.
    if (customer_.id != 0 && customer_.code == phone.toLongLong())
        return;
    msg::Guarded(this, [&] {
        // The customer being left keeps what was typed for it.
        if (customer_.id != 0) {
            ReadCustomerFields();
            delivery::SaveOldCustomer(Db(), customer_);
        }
        customer_ = delivery::EnsureOldCustomer(Db(), phone);
        ShowCustomer();
    });
}

void TFormCadPedDeli::SpeedButton14Click() {
    SelectedCode.clear();
    pick::Customer(this);
    if (SelectedCode.trimmed().isEmpty())
        return;
    Edit1->setText(SelectedCode.trimmed());
    Edit1->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

// ---- item line -------------------------------------------------------------------

void TFormCadPedDeli::Edit2Enter() {
    PickedItemText.clear();
    ShowSizes(false);
    Panel3->hide();
    Acompanha.clear();
    ShowComplements();
}

void TFormCadPedDeli::ShowSizes(bool visible) {
    label27->setVisible(visible);
    ComboBox1->setVisible(visible);
}

void TFormCadPedDeli::ShowComplements() {
    // setRowCount first trims or extends the model to Acompanha's size, and each row is then set
    // again.
    complementsModel_->setRowCount(int(Acompanha.size()));
    for (int r = 0; r < Acompanha.size(); ++r) {
        complementsModel_->setItem(r, 0, new QStandardItem(Acompanha[r].X));
        complementsModel_->setItem(r, 1, new QStandardItem(Acompanha[r].Produto));
    }
}

// Chooses the path by what was typed. "0" opens the product picker, and a scale label, "/" for the
// fraction chooser, a fraction code and a plain code each follow below. A blank code does nothing.
void TFormCadPedDeli::Edit2Exit() {
    QString typed = ansi::Upper(Edit2->text().trimmed());
    if (typed.isEmpty())
        return;
    msg::Guarded(this, [&] {
        if (typed == QLatin1String("0")) {
            SelectedCode.clear();
            pick::Product(this);
            typed = SelectedCode.trimmed();
            Edit2->setText(typed);
            Edit2->setFocus(Qt::OtherFocusReason);
            if (typed.isEmpty())
                return;
        }
        // A price-embedding scale label: the quantity is the label's total
        // over the unit price.
        const orders::CounterCodeParse parsed = orders::ParseCounterCode(typed);
        if (parsed.form == orders::CounterCodeForm::ScaleLabel) {
            const auto product = orders::ItemEntry::ReadProduct(parsed.labelProduct);
            if (!product) {
                msg::Warn(kNotFound);
                Edit2->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (!parsed.labelTotal) {
                msg::Warn(orders::ItemEntry::BadLabelMessage());
                Edit2->setFocus(Qt::OtherFocusReason);
                return;
            }
            // A unit price of zero or less is refused, which also keeps the weight division from
            // dividing by zero.
            if (product->valor <= Money()) {
                msg::Warn(orders::ItemEntry::NoUnitPriceMessage());
                Edit2->setFocus(Qt::OtherFocusReason);
                return;
            }
            Edit2->setText(parsed.labelProduct);
            Edit3->setText(product->name.left(30));
            Edit5->setText(Fixed(product->valor));
            // For example, a label total of 12,50 over a unit price of 25,00 gives 0.5, written
            // with three decimals.
            const double weight = parsed.labelTotal->toDouble() / product->valor.toDouble();
            Edit4->setText(PadLeftNumber(QStringLiteral("#0.000"), 8, weight).trimmed());
            // A scale item has no price table, so a later size choice does not price it again.
            lastProduct_.reset();
            return;
        }
        if (typed == QLatin1String("/")) {
            const orders::FractionChoice pizza = orders::ChooseFraction(this);
            typed = pizza.code.trimmed();
            Edit2->setText(typed);
            if (typed.isEmpty()) {
                Edit2->setFocus(Qt::OtherFocusReason);
                return;
            }
            Edit3->setText(pizza.name);
        }
        // A fraction code takes its complements and its size list from the first flavour, gets
        // quantity 1, and is priced by PriceFraction.
        if (orders::IsFractionCode(typed)) {
            const QStringList parts = orders::FractionParts(typed);
            if (!parts.isEmpty())
                if (auto first = orders::ItemEntry::ReadProduct(orders::SixDigitCode(parts.first()))) {
                    orders::Complements(Acompanha).LoadOffered(first->group, typed, true);
                    // A name already set by the fraction chooser is kept.
                    if (Edit3->text().trimmed().isEmpty())
                        Edit3->setText(first->name);
                    if (orders::HasSizes(first->prices)) {
                        ShowSizes(true);
                        ComboBox1->setCurrentIndex(0);
                    }
                }
            ShowComplements();
            Edit4->setText(QStringLiteral("1"));
            lastProduct_.reset();
            PriceFraction();
            if (ComboBox1->isVisible())
                ComboBox1->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A plain code is looked up in its six-digit form, and that form is put back in the field.
        const QString code = orders::SixDigitCode(typed);
        const auto product = orders::ItemEntry::ReadProduct(code);
        if (!product) {
            msg::Warn(kNotFound);
            Edit2->setFocus(Qt::OtherFocusReason);
            return;
        }
        Edit2->setText(code);
        Edit3->setText(product->name);
        Edit4->setText(QStringLiteral("1"));
        Edit5->setText(Fixed(product->valor));
        // The price table kept for PriceSize to price the size chosen.
        lastProduct_ = product->prices;
        orders::Complements(Acompanha).LoadOffered(product->group, product->code, false);
        ShowComplements();
        // A product with sizes takes the focus to the size choice; otherwise it goes to the
        // quantity.
        if (orders::HasSizes(product->prices)) {
            ShowSizes(true);
            ComboBox1->setCurrentIndex(0);
            PriceSize();
            ComboBox1->setFocus(Qt::OtherFocusReason);
        } else {
            Edit4->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Prices the fraction in Edit2 from the counter's size page, the size shown and chosen, and the
// keep-highest-price option. Each message is warned in turn, and without a price the field shows
// 0.
void TFormCadPedDeli::PriceFraction() {
    const orders::FractionPricing pricing = orders::PriceFraction(
        Edit2->text().trimmed(), orders::SizePage::Counter, ComboBox1->isVisible(), ComboBox1->currentText(),
        HasRight(OptionMaskB, orders::kKeepHighestPizzaPrice) == QLatin1String("S"));
    for (const QString &m : pricing.messages)
        msg::Warn(m);
    if (pricing.sizesShown)
        ShowSizes(true);
    if (pricing.price)
        Edit5->setText(Fixed(*pricing.price));
    else
        Edit5->setText(Fixed(Money()));
}

// Fraction codes are priced as a whole. A plain item needs the table kept by Edit2Exit, and a size
// without a price leaves Edit5 as it was.
void TFormCadPedDeli::PriceSize() {
    msg::Guarded(this, [&] {
        if (orders::IsFractionCode(Edit2->text().trimmed())) {
            PriceFraction();
            return;
        }
        if (!lastProduct_)
            return;
        if (const auto price = orders::SizePrice(*lastProduct_, orders::SizeNumber(ComboBox1->currentText())))
            Edit5->setText(Fixed(*price));
    });
}

void TFormCadPedDeli::ComboBox1Exit() {
    // The hidden size combo belongs to an item without sizes, so there is nothing to price.
    if (ComboBox1->isVisible())
        PriceSize();
}

void TFormCadPedDeli::SpeedButton4Click() {
    // The panel is moved back and raised on each opening so that it covers the grid.
    Panel3->move(234, 304);
    Panel3->show();
    Panel3->raise();
    Edit44->setFocus(Qt::OtherFocusReason);
}

void TFormCadPedDeli::DBGrid4DblClick(int row) {
    // A double-click marks or unmarks that complement.
    orders::Complements(Acompanha).Toggle(row);
    ShowComplements();
}

void TFormCadPedDeli::SpeedButton30Click() {
    const QString text = Edit44->text().trimmed();
    // Enter on a blank complement text leaves the panel's field for the quantity.
    if (text.isEmpty()) {
        Edit4->setFocus(Qt::OtherFocusReason);
        return;
    }
    orders::Complements(Acompanha).AddChosen(text);
    ShowComplements();
    Edit44->clear();
    // Rows are made 30 pixels high once a complement is typed in.
    DBGrid4->verticalHeader()->setDefaultSectionSize(30);
    Edit44->setFocus(Qt::OtherFocusReason);
}

void TFormCadPedDeli::SpeedButton13Click() {
    Panel3->hide();
    if (Edit4->isEnabled())
        Edit4->setFocus(Qt::OtherFocusReason);
    else
        Edit2->setFocus(Qt::OtherFocusReason);
}

// Empties the item line after an item is stored, including the hidden complements and the kept
// price table.
void TFormCadPedDeli::ClearItemLine() {
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit44})
        e->clear();
    Panel3->hide();
    ShowSizes(false);
    Acompanha.clear();
    ShowComplements();
    lastProduct_.reset();
}

// The window's order fields as one header. valor is total_ as SpeedButton9Click last computed it.
delivery::OldOrderHeader TFormCadPedDeli::Header() const {
    delivery::OldOrderHeader h;
    h.id = orderId_;
    h.phone = Phone();
    h.nome = CustomerName();
    h.courier = Courier();
    h.feeRow = FeeRow();
    h.obs = DBEdit8->text();
    h.valor = total_;
    return h;
}

// Without an order (orderId_ 0) nothing is stored.
void TFormCadPedDeli::SpeedButton1Click() {
    if (orderId_ == 0)
        return;
    // A size chosen names the item and sets its price.
    if (ComboBox1->isVisible()) {
        PriceSize();
        // The size name is the entry's text from its third character, up to 15 characters. A name
        // that already starts with it and two spaces is left as it is, so confirming twice does
        // not add the size twice.
        const QString size = ComboBox1->currentText().mid(2, 15).trimmed();
        if (!size.isEmpty() && !Edit3->text().startsWith(size + QStringLiteral("  ")))
            Edit3->setText(size + QStringLiteral("  ") + Edit3->text());
    }
    // The customer's name and phone reach the order before anything else,
    // also when the item itself is refused.
    try {
        ReadCustomerFields();
        if (customer_.id != 0)
            delivery::SaveOldCustomer(Db(), customer_);
        delivery::SaveOldOrderHeader(Db(), Header());
    } catch (const fb::Error &) {
        // Carries on: the header is saved again with the item and on closing.
    } catch (const delivery::OldOrderRefused &) {
        // The same: another workstation kept the order busy meanwhile.
    }
    // The cash check comes after the header is saved, so a closed cash still keeps the customer
    // and phone.
    if (OpenCashNumber == 0) {
        msg::Warn(kCashClosed);
        return;
    }
    // Brings total_ up to date before the item is checked.
    SpeedButton9Click();
    if (Edit2->text().trimmed().isEmpty()) {
        Edit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Edit3->text().trimmed().isEmpty()) {
        msg::Warn(kNoProduct);
        Edit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    double quantity = 0;
    if (!TryStrToFloat(Edit4->text().trimmed(), &quantity)) {
        msg::Warn(figures::QuantityRefusal(0));
        Edit4->setFocus(Qt::OtherFocusReason);
        return;
    }
    double price = 0;
    // A blank price reads as "0"; other text that is no number is refused.
    if (!TryStrToFloat(Edit5->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit5->text().trimmed(), &price)) {
        msg::Warn(figures::PriceRefusal(-1));
        Edit5->setFocus(Qt::OtherFocusReason);
        return;
    }
    orders::Complements complements(Acompanha);
    // Unmarked complements are dropped before the rest are copied into the item.
    complements.RemoveUnchosen();
    delivery::OldItemToStore item;
    item.code = Edit2->text().trimmed();
    item.name = Edit3->text().trimmed();
    item.quantity = quantity;
    // Money::fromDouble can throw MoneyOverflow (see MoneyOf), so the conversion is inside the
    // guard. When the guard fails, the item line stays for correction.
    if (!msg::Guarded(this, [&] {
            item.price = Money::fromDouble(price);
            for (const AcompanhaRow &row : Acompanha)
                item.complements.push_back({row.Produto, row.Valor});
            delivery::StoreOldOrderItem(Db(), orderId_, Phone(), item);
        }))
        return;
    // The line is cleared only after the store succeeded; the grid, the total and the header's
    // valor follow.
    ClearItemLine();
    msg::Guarded(this, [&] {
        Reload();
        delivery::SaveOldOrderHeader(Db(), Header());
    });
    Edit2->setFocus(Qt::OtherFocusReason);
}

// ---- totals, deleting, paying ----------------------------------------------------

void TFormCadPedDeli::SpeedButton9Click() {
    Money items;
    for (int r = 0; r < items_->rowCount(); ++r)
        items += Money::fromDouble(items_->Value(r, QStringLiteral("VALOR")).toDouble())
                     .times(items_->Value(r, QStringLiteral("QUANT")).toDouble());
    itemsTotal_ = items;
    QString summary;
    try {
        const auto order = delivery::ReadOldOrder(Db(), orderId_);
        if (order)
            for (int i = 0; i < 3; ++i)
                if (order->received[i] > Money()) {
                    const fb::Result f = fb::Read(Db(), QStringLiteral("select NOME from FORMAPAGA where CD = ?"),
                                                  {order->forms[i]});
                    const QString name = f.rows.isEmpty() ? QString() : fb::FirstRow(f).text("NOME").trimmed();
                    summary += QStringLiteral("  %1  %2").arg(name, Fixed(order->received[i]));
                }
        total_ = items + delivery::OldOrderFee(Db(), FeeRow());
    } catch (const fb::Error &) {
        // Carries on: the payments' summary is a help; without the fee's row the items' total stands.
        total_ = items;
    }
    // Label6 keeps its caption on the first line, with the payments summary under it.
    Label6->setText(QStringLiteral("Total (Pedido/Taxa)\n\r") + summary);
    Label7->setText(Fixed(total_));
}

// Deletes the grid's current item after the access check and a confirmation, then recomputes the
// totals whatever was answered.
void TFormCadPedDeli::SpeedButton10Click() {
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid())
        return;
    const int itemId = items_->Value(at.row(), QStringLiteral("ID")).toInt();
    {
        // The OptionMaskB bit waives the check; otherwise the right to cancel an item is asked
        // for. The guard's scope ends at the closing brace, after the delete.
        auto allowed = Guard(GuardPattern::WaiverElsePromptForRight, kCancelItemRight, kDeleteRefused, kWaiveItemDelete);
        if (!allowed)
            return;
        if (msg::Ask(kDeleteAsk)) {
            msg::Guarded(this, [&] {
                delivery::DeleteOldOrderItem(Db(), itemId);
                Reload();
            });
        }
    }
    SpeedButton9Click();
}

// Reads the stored order again and opens the panel only when it was read and still exists.
void TFormCadPedDeli::SpeedButton11Click() {
    bool found = false;
    const bool read = msg::Guarded(this, [&] {
        const auto order = delivery::ReadOldOrder(Db(), orderId_);
        if (!order)
            return;
        found = true;
        LoadLists();
        DBLookupComboBox1->setCurrentIndex(std::max(0, DBLookupComboBox1->findData(order->courier)));
        std::array<Money, 3> received = order->received;
        // With nothing received yet, the whole total_ is proposed in the first amount; for example
        // 30,00 in DBEdit10 and 0,00 in the other two.
        if ((received[0] + received[1] + received[2]).isZero())
            received = {total_, Money(), Money()};
        QComboBox *forms[] = {DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5};
        QLineEdit *amounts[] = {DBEdit10, DBEdit12, DBEdit13};
        for (int i = 0; i < 3; ++i) {
            // A stored form that is not listed shows as the blank entry.
            forms[i]->setCurrentIndex(std::max(0, forms[i]->findData(order->forms[i])));
            amounts[i]->setText(Fixed(received[i]));
        }
    });
    if (!read || !found)
        return;
    ShowChange();
    Panel7->move(524, 261);
    Panel7->show();
    Panel7->raise();
    DBLookupComboBox3->setFocus(Qt::OtherFocusReason);
}

// What remains after the first and third amounts goes into the second, and only when it is
// positive. For example, a total of 50,00 with 30,00 first and a blank third fills in 20,00. A
// blank first amount changes nothing.
void TFormCadPedDeli::DBEdit10Exit() {
    if (DBEdit10->text().trimmed().isEmpty())
        return;
    const Money rest = total_ - MoneyOf(DBEdit10->text()) - MoneyOf(DBEdit13->text());
    if (rest > Money())
        DBEdit12->setText(Fixed(rest));
    ShowChange();
}

// Compares the three amounts with total_. A sum of 60,00 against 50,00 shows "Troco" 10,00, and
// 40,00 shows "Falta" 10,00.
void TFormCadPedDeli::ShowChange() {
    const Money sum = MoneyOf(DBEdit10->text()) + MoneyOf(DBEdit12->text()) + MoneyOf(DBEdit13->text());
    if (sum >= total_) {
        Label9->setText(QStringLiteral("Troco"));
        Label10->setText(Fixed(sum - total_));
    } else {
        Label9->setText(QStringLiteral("Falta"));
        Label10->setText(Fixed(total_ - sum));
    }
}

void TFormCadPedDeli::SpeedButton12Click() {
    // An amount that is no figure ("abc", "nan", a negative one) is told, not
    // recorded as 0; a blank one is 0.
    QLineEdit *fields[] = {DBEdit10, DBEdit12, DBEdit13};
    for (QLineEdit *field : fields) {
        const QString text = field->text().trimmed();
        double v = 0;
        if (!text.isEmpty() && (!TryStrToFloat(text, &v) || !figures::AmountFits(v) || v < 0)) {
            msg::Warn(QStringLiteral("Valor recebido inválido: informe um valor de 0,00 para cima (ex.: 50,00)."));
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Read only once all three texts passed the checks above; blanks become 0 here.
    const std::array<Money, 3> received{MoneyOf(DBEdit10->text()), MoneyOf(DBEdit12->text()),
                                        MoneyOf(DBEdit13->text())};
    const std::array<int, 3> forms{DBLookupComboBox3->currentData().toInt(), DBLookupComboBox4->currentData().toInt(),
                                   DBLookupComboBox5->currentData().toInt()};
    Panel7->hide();
    // The header is saved with the payments so that the stored order holds the current total.
    msg::Guarded(this, [&] {
        delivery::SaveOldOrderHeader(Db(), Header());
        delivery::SaveOldOrderPayments(Db(), orderId_, received, forms);
    });
    // Refreshes the summary under the total with the payments just stored.
    SpeedButton9Click();
}

// ---- tickets, settlement, closing --------------------------------------------

void TFormCadPedDeli::SpeedButton5Click() {
    // Saves the order first, so the ticket is printed from what is stored. The check box sends the
    // kitchen ticket to the cash printer.
    SaveOnClose();
    msg::Guarded(this, [&] {
        delivery::PrintOldTicketWithRetry(
            [this] { return delivery::PrintOldKitchenTicket(Db(), orderId_, CheckBox1->isChecked(), this); });
    });
}

// The same entry form the tab delivery window uses. For example, courier 3 "JOAO" gives "00003 -
// JOAO", from which CourierCodeOfEntry reads 3 back out of the first five characters.
QString TFormCadPedDeli::CourierEntry() const {
    // As the tab delivery window names a courier: code in five digits, " - ", name.
    if (Courier() == 0)
        return QString();
    return QStringLiteral("%1 - %2").arg(Courier(), 5, 10, QLatin1Char('0')).arg(CourierName());
}

void TFormCadPedDeli::SpeedButton6Click() {
    SaveOnClose();
    msg::Guarded(this, [&] {
        delivery::PrintOldTicketWithRetry(
            [this] { return delivery::PrintOldDeliveryTicket(Db(), orderId_, CourierEntry(), this); });
    });
}

// Saves the order, then hands it to settlement.
void TFormCadPedDeli::SpeedButton7Click() {
    SaveOnClose();
    delivery::OldSettlementInput in;
    in.orderId = orderId_;
    in.phone = Phone();
    in.customerName = CustomerName();
    in.deliveryWhen = CourierEntry();
    in.terminal = TerminalNumber;
    if (delivery::RunOldSettlement(*Logon(), in, this)) {
        // The order is gone: nothing is left to save on closing.
        orderId_ = 0;
        close();
    }
}

void TFormCadPedDeli::SpeedButton8Click() { close(); }

// Recomputes the total, then saves the header and the customer. Database failures and refusals are
// swallowed, so printing and closing go on.
void TFormCadPedDeli::SaveOnClose() {
    if (orderId_ == 0)
        return;
    try {
        SpeedButton9Click();
        delivery::SaveOldOrderHeader(Db(), Header());
        ReadCustomerFields();
        if (customer_.id != 0)
            delivery::SaveOldCustomer(Db(), customer_);
    } catch (const fb::Error &) {
        // Carries on: closing never stops on a failed save; what was stored stays.
    } catch (const delivery::OldOrderRefused &) {
        // The same for an order another workstation kept busy.
    }
}

void TFormCadPedDeli::keyPressEvent(QKeyEvent *event) {
    if (!IsEnterKey(event)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter is consumed here and never reaches QDialog. Focus moves to the next field a person can
    // type in, and stays put when there is none.
    event->accept();
    if (QWidget *next = NextField(this, focusWidget()))
        next->setFocus(Qt::TabFocusReason);
}

void TFormCadPedDeli::closeEvent(QCloseEvent *event) {
    // closing_ is set before anything else so that Edit1Exit, run by the focus loss while closing,
    // does nothing. The focus watcher is stopped before the save, and a repeated close event saves
    // only once.
    if (!closing_) {
        closing_ = true;
        focus_->Stop();
        SaveOnClose();
    }
    QDialog::closeEvent(event);
}

// ---- the list of orders ------------------------------------------------------------

TFormPedDeliLista::TFormPedDeliLista(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPedDeliLista"));
    setWindowTitle(QStringLiteral("Pedidos de Delivery"));
    setFixedSize(640, 420);
    const auto money = [](const QVariant &v) { return Money::fromDouble(v.toDouble()).text(); };
    // ID, phone, name, status and value of each open order; VALOR is shown through Money's text.
    rows_ = new RowsModel({{QStringLiteral("ID"), QStringLiteral("Pedido"), 0, {}, Qt::AlignRight | Qt::AlignVCenter},
                           {QStringLiteral("MESA"), QStringLiteral("Telefone"), 10, {}, Qt::AlignLeft | Qt::AlignVCenter},
                           {QStringLiteral("NOME"), QStringLiteral("Nome"), 30, {}, Qt::AlignLeft | Qt::AlignVCenter},
                           {QStringLiteral("STATUS"), QStringLiteral("Status"), 20, {}, Qt::AlignLeft | Qt::AlignVCenter},
                           {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0, money, Qt::AlignRight | Qt::AlignVCenter}},
                          this);
    Grid = ReadOnlyList(this, "Grid", QRect(8, 8, 624, 356), rows_);
    BtnNovo = MakeButton<QPushButton>(this, "BtnNovo", QStringLiteral("Novo Pedido"), QRect(8, 376, 140, 32),
                                      "document-new");
    BtnAbrir = MakeButton<QPushButton>(this, "BtnAbrir", QStringLiteral("Abrir Pedido"), QRect(156, 376, 140, 32),
                                       "document-open");
    BtnNumero = MakeButton<QPushButton>(this, "BtnNumero", QStringLiteral("Informar Numero do Pedido"),
                                        QRect(304, 376, 200, 32), "edit-find");
    BtnSair = MakeButton<QPushButton>(this, "BtnSair", QStringLiteral("Sair"), QRect(532, 376, 100, 32),
                                      "application-exit");
    connect(BtnNovo, &QPushButton::clicked, this, [this] { NovoClick(); });
    connect(BtnAbrir, &QPushButton::clicked, this, [this] { AbrirClick(); });
    connect(BtnNumero, &QPushButton::clicked, this, [this] { NumeroClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, [this] { AbrirClick(); });
    Reload();
}

void TFormPedDeliLista::Reload() {
    // Read before the rows are replaced, to select the same order again afterwards.
    const int selected = rows_->rowCount() > 0 ? SelectedId() : 0;
    msg::Guarded(this, [&] {
        // The value is handed over as a double for the column's money formatter.
        rows_->Fill(RowsOf({"ID", "MESA", "NOME", "STATUS", "VALOR"}, delivery::ListOldOrders(Logon()->Connection()),
                           [](const delivery::OldOrderRow &o) {
                               return QVariantList{o.id, o.phone, o.nome, o.status, o.valor.toDouble()};
                           }));
        // The order worked on stays selected; the newest otherwise.
        const int row = selected ? rows_->FindRow(QStringLiteral("ID"), QString::number(selected)) : -1;
        if (rows_->rowCount() > 0)
            Grid->selectRow(row >= 0 ? row : 0);
    });
}

int TFormPedDeliLista::SelectedId() const {
    const QModelIndex at = Grid->currentIndex();
    // 0 when no row is current, which AbrirClick and NumeroClick read as none.
    return at.isValid() ? rows_->Value(at.row(), QStringLiteral("ID")).toInt() : 0;
}

void TFormPedDeliLista::Open(const QString &caption) {
    {
        // The window lives only inside the braces, so it is destroyed, after its own closing
        // saves, before the list is read again.
        TFormCadPedDeli form(this);
        form.Label1->setText(caption);
        form.exec();
    }
    Reload();
}

// FormShow reads "0000" as a new order to create.
void TFormPedDeliLista::NovoClick() { Open(QStringLiteral("0000")); }

void TFormPedDeliLista::AbrirClick() {
    if (const int id = SelectedId())
        Open(QString::number(id));
}

void TFormPedDeliLista::NumeroClick() {
    bool ok = false;
    // Proposes the selected order's number, if any.
    const QString typed =
        QInputDialog::getText(this, QStringLiteral("Informar Numero do Pedido"), QStringLiteral("Pedido"),
                              QLineEdit::Normal, SelectedId() ? QString::number(SelectedId()) : QString(), &ok)
            .trimmed();
    if (!ok)
        return;
    // Only numbers of orders in the loaded list are opened. For example, "57" opens only while
    // order 57 is among the listed rows.
    if (typed.isEmpty() || rows_->FindRow(QStringLiteral("ID"), typed) < 0) {
        msg::Warn(kOrderNotFound);
        return;
    }
    Open(typed);
}

namespace delivery {

// Opens the list of delivery orders modally, from which each order window is opened.
void RunOldDeliveryOrders(QWidget *parent) {
    TFormPedDeliLista list(parent);
    list.exec();
}

} // namespace delivery
