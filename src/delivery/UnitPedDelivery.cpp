#include "delivery/UnitPedDelivery.h"
#include "platform/FbReads.h"

#include "closing/CashPeriod.h"
#include "delivery/ProductionTickets.h"
#include "delivery/QuickSale.h"
#include "delivery/UnitEntregador.h"
#include "delivery/UnitInsItens2.h"
#include "delivery/UnitTaxaEnt.h"
#include "delivery/UnitVenRapida.h"
#include "delivery/UnitVenRapidaPre.h"
#include "delivery/UnitVerCliente.h"
#include "platform/NumberText.h"
#include "platform/Ribbon.h"
#include "shell/FitColumns.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Money2(const QVariant &v) { return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble()); }
QString Quantity(const QVariant &v) { return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.###"), v.toDouble()); }
QString DateText(const QVariant &v) { return v.isNull() ? QString() : DateToStr(v.toDate()); }

// The rows of the desk's lists, from the stores' values.
fb::Result OrderRows(const QVector<delivery::DeskOrder> &orders) {
    return RowsOf({"ID", "FONE", "CLIENTE", "DATA", "HORA", "NOME", "VALOR", "TROCO", "PAGAMENTO", "STATUS"}, orders,
                  [](const delivery::DeskOrder &o) {
                      return QVariantList{o.id, o.fone, o.cliente, o.data, o.hora, o.courierName,
                                          o.valor.toDouble(), o.troco.toDouble(), o.pagamento, o.status};
                  });
}

fb::Result ItemRows(const QVector<delivery::DeskItem> &items) {
    return RowsOf({"ID", "CODIGO", "NOME", "QUANT", "VALOR", "TOTAL", "OBS"}, items, [](const delivery::DeskItem &i) {
        return QVariantList{i.id, i.codigo, i.nome, i.quant, i.valor.toDouble(), i.total().toDouble(), i.obs};
    });
}

fb::Result CourierRows(const QVector<delivery::Courier> &couriers) {
    return RowsOf({"ID", "NOME"}, couriers, [](const delivery::Courier &c) { return QVariantList{c.id, c.nome}; });
}

fb::Result DistrictRows(const QVector<delivery::District> &districts) {
    return RowsOf({"ID", "BAIRRO", "TAXA"}, districts,
                  [](const delivery::District &d) { return QVariantList{d.id, d.bairro, d.taxa.toDouble()}; });
}

QToolButton *BarButton(QWidget *parent, const char *name, const QString &caption, const char *icon) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFont(PixelFont(14, true));
    b->setMinimumSize(130, 44);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTableView *List(QWidget *parent, const char *name, RowsModel *model) {
    QTableView *grid = ReadOnlyList(parent, name, QRect(), model);
    grid->setFont(PixelFont(14));
    FitColumns(grid);
    return grid;
}

} // namespace

QString TFormPedDelivery::ClosedCashMessage() {
    return QStringLiteral("|       Caixa Fechado...  Favor Abrir primeiro o Caixa.       |");
}

TFormPedDelivery::TFormPedDelivery(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormPedDelivery"));
    setWindowTitle(QStringLiteral("Pedido de Delivery"));
    OpensMaximised(this);

    ordersModel_ = new RowsModel({{QStringLiteral("ID"), QStringLiteral("PEDIDO"), 0, {}},
                                  {QStringLiteral("FONE"), QStringLiteral("FONE"), 20, {}},
                                  {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"), 40, {}},
                                  {QStringLiteral("DATA"), QStringLiteral("DATA"), 0, DateText},
                                  {QStringLiteral("HORA"), QStringLiteral("HORA"), 8, {}},
                                  {QStringLiteral("NOME"), QStringLiteral("MOTOBOY"), 20, {}},
                                  {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, Money2, Qt::AlignRight | Qt::AlignVCenter},
                                  {QStringLiteral("TROCO"), QStringLiteral("TROCO"), 0, Money2, Qt::AlignRight | Qt::AlignVCenter},
                                  {QStringLiteral("PAGAMENTO"), QStringLiteral("PAGTO_EM:"), 20, {}},
                                  {QStringLiteral("STATUS"), QStringLiteral("STATUS"), 15, {}}},
                                 this);
    itemsModel_ = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 14, {}},
                                 {QStringLiteral("NOME"), QStringLiteral("PRODUTO"), 40, {}},
                                 {QStringLiteral("QUANT"), QStringLiteral("QUANT"), 0, Quantity, Qt::AlignRight | Qt::AlignVCenter},
                                 {QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, Money2, Qt::AlignRight | Qt::AlignVCenter},
                                 {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 0, Money2, Qt::AlignRight | Qt::AlignVCenter},
                                 {QStringLiteral("OBS"), QStringLiteral("OBSERVACAO"), 40, {}}},
                                this);
    couriersModel_ = new RowsModel({{QStringLiteral("NOME"), QStringLiteral("NOME"), 40, {}}}, this);
    districtsModel_ = new RowsModel({{QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"), 20, {}},
                                     {QStringLiteral("TAXA"), QStringLiteral("TAXA"), 0, Money2, Qt::AlignRight | Qt::AlignVCenter}},
                                    this);

    BuildRibbon();
    BuildBars();
    BuildPanel();
    BindKeys();

    // The selection follows the order list's current row, whether the mouse
    // or the keyboard moved it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!FLoading && current.isValid())
                    SelectRow(current.row());
            });
    // A click (or a double-click) on an order reads the list again, so that
    // its courier, district and fee are shown as stored now, another
    // workstation's change included.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() < 0 || index.row() >= orders_.size())
            return;
        selectedId_ = orders_[index.row()].id;
        SpeedButton13Click();
    });

    msg::Guarded(this, [&] { CarregaPedidos(); });
}

TFormPedDelivery::~TFormPedDelivery() { qApp->removeEventFilter(this); }

void TFormPedDelivery::BuildRibbon() {
    dxRibbon = new Ribbon(this);
    dxRibbon->setObjectName(QStringLiteral("dxRibbon1"));
    const int tab = dxRibbon->AddTab(QStringLiteral("Delivery"));
    RibbonGroup *group = dxRibbon->AddGroup(tab, QStringLiteral("Delivery"));
    BtnEntregador = group->AddButton(QStringLiteral("Cadastro de Entregador"), QStringLiteral("user-identity"));
    BtnTaxas = group->AddButton(QStringLiteral("Cadastro Taxas Entregas"), QStringLiteral("view-financial-list"));
    BtnComissao = group->AddButton(QStringLiteral("Comissão Entregadores"), QStringLiteral("view-statistics"));
    BtnRelacao = group->AddButton(QStringLiteral("Relação Venda Delivery"), QStringLiteral("view-list-text"));
    BtnSair = group->AddButton(QStringLiteral("Sair do Delivery"), QStringLiteral("application-exit"));
    // The two reports come with the delivery reports.
    BtnComissao->setEnabled(false);
    BtnRelacao->setEnabled(false);
    connect(BtnEntregador, &QToolButton::clicked, this, [this] {
        TFormEntregador form(this);
        form.exec();
    });
    connect(BtnTaxas, &QToolButton::clicked, this, [this] {
        TFormTaxaEnt form(this);
        form.exec();
        SpeedButton13Click();
    });
    connect(BtnSair, &QToolButton::clicked, this, &QDialog::accept);
}

void TFormPedDelivery::BuildBars() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(dxRibbon);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QHBoxLayout(Panel1);
    SpeedButton2 = BarButton(Panel1, "SpeedButton2", QStringLiteral("F2-Novo Pedido"), "document-new");
    SpeedButton10 = BarButton(Panel1, "SpeedButton10", QStringLiteral("F10-Excluir Pedido"), "edit-delete");
    SpeedButton11 = BarButton(Panel1, "SpeedButton11", QStringLiteral("F11-Atualiza tela"), "view-refresh");
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton10);
    top->addWidget(SpeedButton11);
    top->addStretch();
    layout->addWidget(Panel1);

    DBGrid1 = List(this, "DBGrid1", ordersModel_);
    layout->addWidget(DBGrid1, 3);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // Two rows: the order and its customer; its courier and district.
    auto *strip = new QGridLayout(Panel3);
    strip->setContentsMargins(8, 2, 8, 2);
    const auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, Panel3);
        l->setFont(PixelFont(13));
        return l;
    };
    const auto value = [this](const char *name, int width) {
        auto *l = new QLabel(Panel3);
        l->setObjectName(QLatin1String(name));
        l->setFont(PixelFont(15, true));
        l->setMinimumWidth(width);
        return l;
    };
    Label10 = value("Label10", 80);
    Label3 = value("Label3", 110);
    Label5 = value("Label5", 320);
    Label8 = value("Label8", 240);
    Label9 = value("Label9", 260);
    SpeedButton8 = BarButton(Panel3, "SpeedButton8", QStringLiteral("F8"), "user-identity");
    SpeedButton9 = BarButton(Panel3, "SpeedButton9", QStringLiteral("F9"), "go-home");
    SpeedButton8->setMinimumWidth(70);
    SpeedButton9->setMinimumWidth(70);
    strip->addWidget(caption(QStringLiteral("Pedido N.")), 0, 0);
    strip->addWidget(Label10, 0, 1);
    strip->addWidget(caption(QStringLiteral("Telefone.")), 0, 2);
    strip->addWidget(Label3, 0, 3);
    strip->addWidget(Label5, 0, 4, 1, 3);
    strip->addWidget(caption(QStringLiteral("Entregador")), 1, 0);
    strip->addWidget(Label8, 1, 1, 1, 2);
    strip->addWidget(SpeedButton8, 1, 3);
    strip->addWidget(caption(QStringLiteral("Região/Entrega")), 1, 4);
    strip->addWidget(Label9, 1, 5);
    strip->addWidget(SpeedButton9, 1, 6);
    strip->setColumnStretch(5, 1);
    layout->addWidget(Panel3);

    DBGrid2 = List(this, "DBGrid2", itemsModel_);
    layout->addWidget(DBGrid2, 2);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *bottom = new QHBoxLayout(Panel4);
    SpeedButton3 = BarButton(Panel4, "SpeedButton3", QStringLiteral("F3-Incluir Produto"), "list-add");
    SpeedButton4 = BarButton(Panel4, "SpeedButton4", QStringLiteral("F4-Excluir Produto"), "list-remove");
    SpeedButton5 = BarButton(Panel4, "SpeedButton5", QStringLiteral("F5-Imp Produção"), "document-print");
    SpeedButton6 = BarButton(Panel4, "SpeedButton6", QStringLiteral("F6-Imp Entrega"), "document-print-preview");
    SpeedButton7 = BarButton(Panel4, "SpeedButton7", QStringLiteral("F7-Faturar"), "wallet-open");
    for (QToolButton *b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
        bottom->addWidget(b);
    bottom->addStretch();
    auto *totalCaption = new QLabel(QStringLiteral("Total R$"), Panel4);
    totalCaption->setFont(PixelFont(18, true));
    Label6 = new QLabel(QStringLiteral("0,00"), Panel4);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFont(PixelFont(24, true));
    Label6->setMinimumWidth(140);
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(totalCaption);
    bottom->addWidget(Label6);
    layout->addWidget(Panel4);

    connect(SpeedButton2, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton2Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton10Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton11Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TFormPedDelivery::SpeedButton9Click);

    // The floating lists of F8 and F9, over the order list.
    DBGrid3 = List(this, "DBGrid3", couriersModel_);
    DBGrid4 = List(this, "DBGrid4", districtsModel_);
    for (QTableView *grid : {DBGrid3, DBGrid4}) {
        grid->hide();
        grid->resize(360, 260);
    }
    // Enter or a double-click in a list assigns its highlighted row, and so
    // does leaving it for another control of the window (a click, Tab, a
    // function key); Escape does nothing there. A row the user moved the
    // cursor to, or pressed the mouse on, is his choice as Enter's is.
    for (QTableView *grid : {DBGrid3, DBGrid4}) {
        bool &chosen = grid == DBGrid3 ? courierChosen_ : districtChosen_;
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [&chosen] { chosen = true; });
        connect(grid, &QTableView::pressed, this, [&chosen] { chosen = true; });
    }
    OnEnter(DBGrid3, [this] { ChooseFromList(DBGrid3); });
    OnEnter(DBGrid4, [this] { ChooseFromList(DBGrid4); });
    connect(DBGrid3, &QTableView::doubleClicked, this, [this] { ChooseFromList(DBGrid3); });
    connect(DBGrid4, &QTableView::doubleClicked, this, [this] { ChooseFromList(DBGrid4); });
    OnFieldExit(DBGrid3, this, [this] { TakeCourier(); });
    OnFieldExit(DBGrid4, this, [this] { TakeDistrict(); });
    // The bar's buttons take no focus: pressing one (a click or its key)
    // leaves an open list first, so that its row is assigned before the
    // button acts. A list's own button (F8, F9) leaves it open with its
    // cursor where it is: nothing is assigned.
    for (QToolButton *b : {SpeedButton2, SpeedButton10, SpeedButton11, SpeedButton3, SpeedButton4, SpeedButton5,
                           SpeedButton6, SpeedButton7, SpeedButton8, SpeedButton9})
        connect(b, &QToolButton::pressed, this, [this, b] { LeaveListFor(b); });
}

void TFormPedDelivery::BuildPanel() {
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::Box);
    Panel5->setAutoFillBackground(true);
    Panel5->resize(460, 200);
    auto *title = MakeLabel(Panel5, "Label20", QStringLiteral("NOVO PEDIDO DELIVERY"), QRect(0, 8, 460, 28));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(PixelFont(20, true));
    MakeLabel(Panel5, "Label21", QStringLiteral("Digite o telefone sem o DDD"), QRect(20, 44, 420, 22));
    Edit1 = Child<QLineEdit>(Panel5, "Edit1", QRect(20, 68, 420, 34));
    Edit1->setFont(PixelFont(20, true));
    Edit1->setMaxLength(20);
    BitBtn1 = MakeButton<QPushButton>(Panel5, "BitBtn1", QStringLiteral("F2-Pesq p/nome"), QRect(20, 130, 136, 44),
                                      "edit-find-user");
    BitBtn2 = MakeButton<QPushButton>(Panel5, "BitBtn2", QStringLiteral("F3-Cancelar"), QRect(162, 130, 136, 44),
                                      "dialog-cancel");
    BitBtn3 = MakeButton<QPushButton>(Panel5, "BitBtn3", QStringLiteral("F4-Confirmar"), QRect(304, 130, 136, 44),
                                      "dialog-ok");
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    // The phone is confirmed by F4 ("F4-Confirmar"); Enter in it does nothing.
    OnEnter(Edit1, [] {});
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPedDelivery::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormPedDelivery::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormPedDelivery::BitBtn3Click);
    Panel5->hide();
}

// The window sees its keys first, whichever of its controls has the focus
// (the lists and the phone field included); a window it opened sees its own.
void TFormPedDelivery::BindKeys() { qApp->installEventFilter(this); }

bool TFormPedDelivery::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key < Qt::Key_F2 || key > Qt::Key_F10)
        return QDialog::eventFilter(watched, event);
    PressKey(key);
    return true;
}

bool TFormPedDelivery::Refused() {
    if (!cashRead_)
        ReadCash();
    if (cashNumber_ != 0)
        return false;
    msg::Warn(ClosedCashMessage());
    return true;
}

// A function key presses its button; a refused button is refused by its key
// too.
void TFormPedDelivery::PressKey(int key) {
    if (Panel5->isVisible()) {
        QPushButton *b = key == Qt::Key_F2 ? BitBtn1 : key == Qt::Key_F3 ? BitBtn2 : key == Qt::Key_F4 ? BitBtn3 : nullptr;
        if (b && b->isEnabled())
            b->click();
        return;
    }
    QToolButton *b = nullptr;
    switch (key) {
    case Qt::Key_F2: b = SpeedButton2; break;
    case Qt::Key_F3: b = SpeedButton3; break;
    case Qt::Key_F4: b = SpeedButton4; break;
    case Qt::Key_F5: b = SpeedButton5; break;
    case Qt::Key_F6: b = SpeedButton6; break;
    case Qt::Key_F7: b = SpeedButton7; break;
    case Qt::Key_F8: b = SpeedButton8; break;
    case Qt::Key_F9: b = SpeedButton9; break;
    case Qt::Key_F10: b = SpeedButton10; break;
    default: return;
    }
    if (b->isEnabled() && b->parentWidget()->isEnabled()) {
        b->click();
        return;
    }
    Refused();
}

void TFormPedDelivery::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Once the window is on screen, so that its message shows over it.
    if (!cashRead_)
        QTimer::singleShot(0, this, &TFormPedDelivery::ReadCash);
}

void TFormPedDelivery::ReadCash() {
    if (cashRead_)
        return;
    cashRead_ = true;
    // The desk reads the open cash period itself: it may be the first window
    // after login, before any other window read it.
    if (!msg::Guarded(this, [&] { cashNumber_ = closing::ReadOpenCash().number; }))
        cashNumber_ = 0;
    if (cashNumber_ == 0) {
        for (QWidget *bar : {Panel1, Panel3, Panel4})
            bar->setEnabled(false);
        if (isVisible())
            msg::Warn(ClosedCashMessage());
    }
}

// ---- the list and the selection --------------------------------------------

void TFormPedDelivery::CarregaPedidos() {
    if (FLoading)
        return;
    FLoading = true;
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{FLoading};
    orders_ = delivery::LoadOrders(Logon()->Connection());
    ordersModel_->Fill(OrderRows(orders_));
    // Keeps the selected order current when it is still open.
    int row = -1;
    for (int i = 0; i < orders_.size(); ++i)
        if (orders_[i].id == selectedId_)
            row = i;
    if (row >= 0)
        DBGrid1->setCurrentIndex(ordersModel_->index(row, 0));
}

void TFormPedDelivery::SelectRow(int row) {
    if (row < 0 || row >= orders_.size())
        return;
    selectedId_ = orders_[row].id;
    ShowSelection();
    msg::Guarded(this, [&] { somaClick(); });
}

void TFormPedDelivery::SelectOrder(int id) {
    for (int i = 0; i < orders_.size(); ++i) {
        if (orders_[i].id != id)
            continue;
        const QModelIndex index = ordersModel_->index(i, 0);
        if (DBGrid1->currentIndex().row() == i)
            SelectRow(i);
        else
            DBGrid1->setCurrentIndex(index);  // selects through the list's signal
        return;
    }
}

void TFormPedDelivery::ShowSelection() {
    if (const delivery::DeskOrder *o = Selected()) {
        Label10->setText(QString::number(o->id));
        Label3->setText(o->fone);
        Label5->setText(o->cliente);
        Label8->setText(o->courierName.isEmpty() ? QStringLiteral("Selecione um Entregador") : o->courierName);
        Label9->setText(o->bairro.isEmpty() ? QStringLiteral("Selecione Local Entrega")
                                            : o->bairro + QStringLiteral(" R$ ") + o->taxa.text());
        return;
    }
    for (QLabel *l : {Label3, Label5, Label10, Label8, Label9})
        l->clear();
    selectedId_ = 0;
    itemsModel_->Clear();
    Label6->setText(QStringLiteral("0,00"));
}

void TFormPedDelivery::SpeedButton13Click() {
    if (!msg::Guarded(this, [&] { CarregaPedidos(); }))
        return;
    ShowSelection();
    msg::Guarded(this, [&] { somaClick(); });
}

void TFormPedDelivery::somaClick() {
    if (FLoading || selectedId_ == 0)
        return;
    const delivery::DeskOrder *order = Selected();
    if (!order)
        return;
    FLoading = true;
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{FLoading};
    const QVector<delivery::DeskItem> items = delivery::LoadItems(Logon()->Connection(), selectedId_);
    itemsModel_->Fill(ItemRows(items));
    if (itemsModel_->rowCount() > 0)
        DBGrid2->setCurrentIndex(itemsModel_->index(0, 0));
    const Money total = delivery::ItemsTotal(items) + order->taxa;
    Label6->setText(total.text());
    if (total != order->valor && delivery::StoreTotal(Logon()->Connection(), selectedId_, total, order->entrega)) {
        const int row = int(order - orders_.data());
        orders_[row].valor = total;
        ordersModel_->SetValue(row, QStringLiteral("VALOR"), total.toDouble());
    }
}

void TFormPedDelivery::SpeedButton11Click() {
    msg::Guarded(this, [&] { CarregaPedidos(); });
    ShowSelection();
}

// ---- a new order -----------------------------------------------------------

void TFormPedDelivery::SpeedButton2Click() {
    if (Refused())
        return;
    Edit1->clear();
    Panel5->move((width() - Panel5->width()) / 2, (height() - Panel5->height()) / 3);
    Panel5->show();
    Panel5->raise();
    Edit1->setFocus();
}

void TFormPedDelivery::BitBtn1Click() {
    SelectedCode.clear();
    pick::Customer(this);
    // The search hands back the customer's code: the order takes its phone.
    bool number = false;
    const qint64 code = SelectedCode.trimmed().toLongLong(&number);
    if (number && code > 0) {
        msg::Guarded(this, [&] {
            const QString phone = delivery::CustomerPhone(Logon()->Connection(), code);
            Edit1->setText(phone);
            if (phone.isEmpty())
                msg::Warn(delivery::NoCustomerPhoneMessage());
        });
    }
    Edit1->setFocus();
}

void TFormPedDelivery::BitBtn2Click() { Panel5->hide(); }

void TFormPedDelivery::BitBtn3Click() {
    if (Refused())
        return;
    const QString phone = delivery::TelefoneCurto(Edit1->text());
    if (phone.isEmpty()) {
        msg::Warn(delivery::NoPhoneMessage());
        Edit1->setFocus();
        return;
    }
    Edit1->setText(phone);
    Panel5->hide();
    fb::Attachment &att = Logon()->Connection();
    int id = 0;
    if (!msg::GuardedWrite(this, QStringLiteral("O pedido não foi aberto."), [&] {
            const delivery::Customer customer = delivery::EnsureCustomerByPhone(att, phone);
            TFormVerCliente data(this);
            data.ShowCustomer(customer);
            data.exec();
            const delivery::Customer after = delivery::ReadCustomer(att, customer.code);
            id = delivery::OpenOrder(att, phone, after.nome, QDateTime::currentDateTime()).id;
            CarregaPedidos();
        }))
        return;
    SelectOrder(id);
    DBGrid1->setFocus();
}

// ---- courier and district --------------------------------------------------

// The list opens on the order's own courier (district), read again as it
// opens, so that leaving it untouched keeps what the order has; on the first
// by name when the order has none. Its own key while it is open leaves it as
// it is.
void TFormPedDelivery::SpeedButton8Click() {
    if (Refused() || selectedId_ == 0)
        return;
    if (couriersOpen_) {
        DBGrid3->setFocus();
        return;
    }
    TakeDistrict();  // the district list left for this one
    SpeedButton13Click();
    const delivery::DeskOrder *order = Selected();
    if (!order || !msg::Guarded(this, [&] {
            couriersModel_->Fill(CourierRows(delivery::LoadCouriers(Logon()->Connection(), true)));
        }))
        return;
    couriersOpen_ = true;
    courierOpenedOn_ = order->motoboy;
    DBGrid3->move(Panel3->x() + Panel3->width() / 2 - DBGrid3->width(), Panel3->y() - DBGrid3->height());
    OpenListOn(DBGrid3, couriersModel_, order->motoboy);
    courierChosen_ = false;  // where the list put its cursor is no choice
}

void TFormPedDelivery::SpeedButton9Click() {
    if (Refused() || selectedId_ == 0)
        return;
    if (districtsOpen_) {
        DBGrid4->setFocus();
        return;
    }
    TakeCourier();  // the courier list left for this one
    SpeedButton13Click();
    const delivery::DeskOrder *order = Selected();
    if (!order || !msg::Guarded(this, [&] {
            districtsModel_->Fill(DistrictRows(delivery::LoadDistricts(Logon()->Connection(), true)));
        }))
        return;
    districtsOpen_ = true;
    districtOpenedOn_ = order->entrega;
    DBGrid4->move(Panel3->x() + Panel3->width() - DBGrid4->width() - 8, Panel3->y() - DBGrid4->height());
    OpenListOn(DBGrid4, districtsModel_, order->entrega);
    districtChosen_ = false;
}

const delivery::DeskOrder *TFormPedDelivery::Selected() const {
    for (const delivery::DeskOrder &o : orders_)
        if (o.id == selectedId_)
            return &o;
    return nullptr;
}

// Shows the list with its cursor on the row of `id`, or on its first row
// when no row has it (0: the order has none).
void TFormPedDelivery::OpenListOn(QTableView *list, RowsModel *model, int id) {
    list->show();
    list->raise();
    list->setFocus();
    int row = 0;
    for (int i = 0; id != 0 && i < model->rowCount(); ++i)
        if (model->Value(i, QStringLiteral("ID")).toInt() == id)
            row = i;
    if (model->rowCount() > 0)
        list->setCurrentIndex(model->index(row, 0));
}

// The list's highlighted row is assigned once per opening of the list: by
// Enter or a double-click in it, or by the list being left for another
// control of the window (OnFieldExit: not for another window taking the
// keyboard, nor for the window closing). The assignment goes to the order
// selected as the list was left. A row the user did not choose (the list
// left as it opened) is written only while the order still holds what the
// list opened on; either way the desk then shows what the order holds.
void TFormPedDelivery::ChooseFromList(QTableView *list) {
    (list == DBGrid3 ? courierChosen_ : districtChosen_) = true;
    // Leaving the list assigns the row; the focus goes back to the orders.
    DBGrid1->setFocus();
    if (list == DBGrid3)
        TakeCourier();
    else
        TakeDistrict();
}

void TFormPedDelivery::LeaveListFor(const QToolButton *button) {
    if ((couriersOpen_ && button != SpeedButton8) || (districtsOpen_ && button != SpeedButton9)) {
        // Leaving it assigns its row; the button acts on the order so chosen.
        DBGrid1->setFocus();
        TakeCourier();
        TakeDistrict();
    }
}

void TFormPedDelivery::TakeCourier() {
    if (!couriersOpen_)
        return;
    couriersOpen_ = false;
    const int row = DBGrid3->currentIndex().row();
    DBGrid3->hide();
    if (row < 0 || selectedId_ == 0)
        return;
    const int courier = couriersModel_->Value(row, QStringLiteral("ID")).toInt();
    const std::optional<int> onlyWhile = courierChosen_ ? std::nullopt : std::optional<int>(courierOpenedOn_);
    AssignThenShow([&] { delivery::AssignCourier(Logon()->Connection(), selectedId_, courier, onlyWhile); });
}

void TFormPedDelivery::TakeDistrict() {
    if (!districtsOpen_)
        return;
    districtsOpen_ = false;
    const int row = DBGrid4->currentIndex().row();
    DBGrid4->hide();
    if (row < 0 || selectedId_ == 0)
        return;
    const int district = districtsModel_->Value(row, QStringLiteral("ID")).toInt();
    const std::optional<int> onlyWhile = districtChosen_ ? std::nullopt : std::optional<int>(districtOpenedOn_);
    AssignThenShow([&] { delivery::AssignRegion(Logon()->Connection(), selectedId_, district, onlyWhile); });
}

// Runs an assignment; written, refused (the order gone or busy: nothing
// written) or kept as another workstation left it, the desk then shows the
// order as stored. A database failure is told and the desk left as it is.
void TFormPedDelivery::AssignThenShow(const std::function<void()> &assign) {
    bool refused = false;
    if (!msg::Guarded(this, [&] {
            try {
                assign();
            } catch (const delivery::DeskRefused &) {
                refused = true;
                throw;
            }
        }) &&
        !refused)
        return;
    SpeedButton13Click();
}

// ---- items and the order ---------------------------------------------------

void TFormPedDelivery::SpeedButton3Click() {
    if (Refused() || selectedId_ == 0)
        return;
    {
        TFormInsItens2 items(QString::number(selectedId_), this);
        items.itemStored = [this] { SpeedButton13Click(); };
        items.exec();
    }
    SpeedButton13Click();
}

void TFormPedDelivery::SpeedButton4Click() {
    if (Refused())
        return;
    const int row = DBGrid2->currentIndex().row();
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    const int itemId = row >= 0 ? itemsModel_->Value(row, QStringLiteral("ID")).toInt() : 0;
    msg::Guarded(this, [&] {
        if (itemId > 0)
            delivery::DeleteItem(Logon()->Connection(), itemId);
        somaClick();
    });
}

void TFormPedDelivery::SpeedButton5Click() {
    if (Refused() || selectedId_ == 0)
        return;
    const delivery::DeskOrder *order = Selected();
    const QString phone = order ? order->fone : QString();
    delivery::PrintProductionTickets(QString::number(selectedId_), phone, this);
    SpeedButton13Click();
}

// F6 and F7: the delivery note and the quick sale, for the selected order.
// The order is handed over as stored now (the list read again first): its
// courier, district and fee as another workstation may have left them, and
// the desk shows them. The quick sale checks them again as it writes.
void TFormPedDelivery::OpenPaymentScreen(bool invoice) {
    if (Refused() || selectedId_ == 0)
        return;
    SpeedButton13Click();
    if (const delivery::DeskOrder *o = Selected()) {
        delivery::QuickSaleOrder order;
        if (!msg::Guarded(this, [&] { order = delivery::ReadDeskOrder(DataConnection(), *o, Label8->text()); }))
            return;
        if (invoice) {
            TFormVenRapida w(this);
            w.SetOrder(order);
            w.exec();
        } else {
            TFormVenRapidaPre w(this);
            w.SetOrder(order);
            w.exec();
        }
    }
    SpeedButton13Click();
}

void TFormPedDelivery::SpeedButton6Click() { OpenPaymentScreen(false); }
void TFormPedDelivery::SpeedButton7Click() { OpenPaymentScreen(true); }

void TFormPedDelivery::SpeedButton10Click() {
    if (Refused())
        return;
    const int row = DBGrid1->currentIndex().row();
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    if (row < 0 || row >= orders_.size())
        return;
    bool refused = false;
    if (!msg::GuardedWrite(this, QStringLiteral("O pedido não foi excluído."), [&] {
            try {
                delivery::DeleteOrder(Logon()->Connection(), orders_[row].id);
            } catch (const delivery::DeskRefused &) {
                refused = true;  // gone or busy: nothing removed
                throw;
            }
            selectedId_ = 0;
            CarregaPedidos();
        })) {
        // The list then shows the orders as they are.
        if (refused)
            SpeedButton13Click();
        return;
    }
    ShowSelection();
    // The list stays on the same place: the next order, or the last one.
    if (!orders_.isEmpty())
        SelectOrder(orders_[std::min(row, int(orders_.size()) - 1)].id);
}
