#include "delivery/UnitInsItens2.h"
#include "platform/AnsiText.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include "delivery/DeliveryItems.h"
#include "orders/BalcaoRoutines.h"
#include "orders/FocusFlow.h"
#include "orders/ItemEntryParts.h"
#include "orders/ItemEntry.h"
#include "orders/ProductSizes.h"
#include "orders/TouchGrids.h"
#include "platform/FbClient.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

constexpr int kMaxGroups = 51;
constexpr int kFlavourName = 35;
const QString kNotFound = QStringLiteral("        Produto Nao Localizado          ");
const QString kNoName = QStringLiteral("Nome do Produto");

// A touch grid's box. It takes no focus, as its buttons take none: a touch
// on a group or a product leaves the user in the field they are in (a
// product touched is typed into the code field through the focus flow).
QScrollArea *TouchArea(QWidget *parent, const char *name, const QRect &geometry) {
    auto *box = Child<QScrollArea>(parent, name, geometry);
    box->setFocusPolicy(Qt::NoFocus);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("%1Area").arg(QLatin1String(name)));
    box->setWidget(inner);
    box->setWidgetResizable(false);
    return box;
}

// The option masks' SCC4 of the company row (0 when there is none).
int ReadOptionMaskB() {
    const fb::Result r = fb::Read(DataConnection(), QStringLiteral("select SCC4 from EMPRESA"));
    return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer("SCC4");
}

// A kit sold alone ("*" and its code): its name, price and printer from
// KITMASTER.
struct Kit {
    QString name, printer;
    Money price;
};
std::optional<Kit> ReadKit(const QString &code) {
    const fb::Result r = fb::Read(
        DataConnection(),
        QStringLiteral("select NOME, VALOT, IMPFISCAL from KITMASTER where CODIGO = cast(? as varchar(30))"),
        {code});
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row kit = fb::FirstRow(r);
    return Kit{kit.text("NOME").trimmed(), kit.text("IMPFISCAL").trimmed(), kit.money("VALOT")};
}

QString PrinterOf(const QString &clas) {
    const QString p = clas.trimmed();
    return p.isEmpty() ? QStringLiteral("1") : p.left(1);
}

} // namespace

TFormInsItens2::TFormInsItens2(const QString &order, QWidget *parent) : QDialog(parent), order_(order.trimmed()) {
    Build();
    Label1->setText(order_);
    // The size list and the company's options; a database that cannot be
    // read leaves them empty and the window usable.
    msg::Guarded(this, [&] {
        ComboBox1->addItems(orders::ReadSizeList());
        optionMaskB_ = ReadOptionMaskB();
    });
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
}

TFormInsItens2::~TFormInsItens2() {
    if (focus_)
        focus_->Stop();
    ReleaseScale();
}

void TFormInsItens2::Build() {
    setObjectName(QStringLiteral("FormInsItens2"));
    setWindowTitle(QStringLiteral(".: Inserir Itens :."));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1008, 582);

    auto *frame = Child<QFrame>(this, "Panel1", QRect(0, 0, 1008, 582));
    frame->setFrameShape(QFrame::Box);
    auto *title = TitleBar(frame, "Panel2", QStringLiteral(".: Inserir Itens :."), QRect(2, 2, 1004, 34));
    BtnFechar = TitleCloseButton(title, "BtnFechar", 34);
    SetControlColor(title, TitleColor);  // the white caption on the theme's title colour

    // The entry column on the left.
    auto *entry = Child<QFrame>(frame, "Panel3", QRect(4, 40, 380, 538));
    Label1 = MakeLabel(entry, "Label1", QString(), QRect(0, 0, 10, 10));
    Label1->hide();
    MakeLabel(entry, "Label2", QStringLiteral("Código"), QRect(8, 4, 120, 20));
    Edit1 = Child<QLineEdit>(entry, "Edit1", QRect(8, 24, 150, 30));
    Edit1->setMaxLength(30);  // DELIITEM.CODIGO: a pizza of four flavours is longer than a product's code
    Edit1->setToolTip(QStringLiteral("Codigo do Produto"));
    UpperCaseTyping(Edit1);
    SpeedButton1 = MakeButton<QToolButton>(entry, "SpeedButton1", QStringLiteral("F2"), QRect(162, 24, 40, 30),
                                           "edit-find");
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Label4 = MakeLabel(entry, "Label4", kNoName, QRect(8, 58, 364, 40));
    Label4->setWordWrap(true);
    MakeLabel(entry, "Label3", QStringLiteral("Quantidade"), QRect(8, 100, 120, 20));
    Edit3 = Child<QLineEdit>(entry, "Edit3", QRect(8, 120, 110, 30));
    UpperCaseTyping(Edit3);
    Label27 = MakeLabel(entry, "Label27", QStringLiteral("Pizza"), QRect(130, 100, 120, 20));
    ComboBox1 = Child<QComboBox>(entry, "ComboBox1", QRect(130, 120, 150, 30));
    Label27->hide();
    ComboBox1->hide();
    MakeLabel(entry, "Label6", QStringLiteral("Valor R$"), QRect(290, 100, 80, 20));
    Label5 = MakeLabel(entry, "Label5", QString(), QRect(290, 120, 82, 30));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLabel(entry, "Label7", QStringLiteral("Observação"), QRect(8, 154, 120, 20));
    Edit2 = Child<QLineEdit>(entry, "Edit2", QRect(8, 174, 364, 30));
    Edit2->setMaxLength(40);
    UpperCaseTyping(Edit2);
    MakeLabel(entry, "Label8", QStringLiteral("Complementos"), QRect(8, 208, 120, 20));
    auto *model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Produto")});
    complementsModel_ = model;
    DBGrid4 = ReadOnlyList(entry, "DBGrid4", QRect(8, 228, 364, 180), model);
    DBGrid4->horizontalHeader()->setStretchLastSection(true);
    DBGrid4->setColumnWidth(0, 24);
    DBGrid4->setToolTip(QStringLiteral("Clique duas vezes para marcar os itens que deseja"));
    Edit44 = Child<QLineEdit>(entry, "Edit44", QRect(8, 414, 320, 30));
    UpperCaseTyping(Edit44);
    SpeedButton30 = MakeButton<QToolButton>(entry, "SpeedButton30", QString(), QRect(332, 414, 40, 30), "list-add");
    SpeedButton30->setToolTip(QStringLiteral("Incluir Complementos"));
    SpeedButton30->setFocusPolicy(Qt::NoFocus);
    BitBtn1 = MakeButton<QPushButton>(entry, "BitBtn1", QStringLiteral("Confirmar"), QRect(8, 480, 175, 50),
                                      "dialog-ok");
    BitBtn2 = MakeButton<QPushButton>(entry, "BitBtn2", QStringLiteral("F11-Retornar"), QRect(197, 480, 175, 50),
                                      "go-previous");
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // "Retornar" gives the window up as it stands: the field being typed in
    // is not left (no code is looked up on the way out).
    ClosesWindow(BitBtn2);

    // The touch area on the right: groups above, products and kits below.
    MakeLabel(frame, "Label9", QStringLiteral("Categorias de Produtos"), QRect(390, 40, 300, 20));
    ScrollBox11 = TouchArea(frame, "ScrollBox11", QRect(390, 60, 612, 170));
    MakeLabel(frame, "Label10", QStringLiteral("Lista de Produtos    /    Pesquisa"), QRect(390, 234, 300, 20));
    ScrollBox10 = TouchArea(frame, "ScrollBox10", QRect(390, 254, 612, 324));
    // The touch grids' complement buttons are not used here: the group's
    // complements are offered in the list instead.
    auto *unused = TouchArea(frame, "ScrollBox9", QRect(0, 0, 1, 1));
    unused->hide();

    orders::TouchGrids::GridPage page{ScrollBox10, unused, nullptr, Edit1, {}, {}};
    page.productWidth = [this] { return ScrollBox10->viewport()->width(); };
    grids_ = new orders::TouchGrids({}, page, this);
    grids_->kitPicture = QIcon::fromTheme(QStringLiteral("package-x-generic"));
    // A touched product is typed into the code field and left as Enter
    // leaves it: the look-up, the options and the sizes of a typed code.
    grids_->hooks.productChosen = [this](orders::TouchGrids::Page, const orders::TouchGrids::ProductRow &row) {
        focus_->Type(Edit1, row.codigo, [this] { focusNextChild(); });
    };

    focus_ = new FocusFlow(this);
    focus_->Watch(Edit1, [this] { Edit1Enter(); }, [this] { Edit1Exit(); });
    focus_->WatchHowLeft(ComboBox1, {}, [this](Qt::FocusReason how) { ComboBox1Exit(how); });
    orders::FollowSizeChoice(ComboBox1, [this] { PriceSize(); });
    focus_->Watch(Edit3, [this] { Edit3Enter(); }, [this] { Edit3Exit(); });
    focus_->Watch(Edit2, {}, [this] { Edit2Exit(); });
    // The complement list opens up while the operator works in it.
    for (QWidget *w : {static_cast<QWidget *>(DBGrid4), static_cast<QWidget *>(Edit44)})
        focus_->Watch(w, [this] { DBGrid4->setFixedHeight(180); }, [this] { DBGrid4->setFixedHeight(75); });

    connect(DBGrid4, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { DBGrid4DblClick(i.row()); });
    connect(SpeedButton30, &QToolButton::clicked, this, [this] { SpeedButton30Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BtnFechar, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
    // Enter adds a typed complement to the list, as the "+" beside it does,
    // and the field empties for the next; in the empty field it moves on.
    OnEnter(Edit44, [this] {
        if (!Edit44->text().trimmed().isEmpty()) {
            SpeedButton30Click();
            return;
        }
        focusNextChild();
        focus_->Settle();
    });

    Edit1->clear();
    Edit2->clear();
    Edit44->clear();
    Edit3->setText(QStringLiteral("1"));
    DBGrid4->setFixedHeight(75);
    setTabOrder(Edit1, ComboBox1);
    setTabOrder(ComboBox1, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, DBGrid4);
    setTabOrder(DBGrid4, Edit44);
    setTabOrder(Edit44, BitBtn1);
}

void TFormInsItens2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!groupsBuilt_) {
        groupsBuilt_ = true;
        BuildGroups();
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void TFormInsItens2::BuildGroups() {
    QWidget *area = ScrollBox11->widget();
    for (QObject *child : area->children())
        if (child->isWidgetType())
            delete child;
    fb::Result groups;
    if (!msg::Guarded(this, [&] {
            groups = fb::Read(DataConnection(), QStringLiteral("select CODIGO, NOME from TIPOS order by CODIGO"));
        }))
        return;
    const int columns = qMax(1, int(std::lround(ScrollBox11->viewport()->width() / 75.0)) - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    const QIcon stock = QIcon::fromTheme(QStringLiteral("folder"));
    int j = 0, r = 1;
    for (int i = 0; i < groups.rows.size() && i < kMaxGroups; ++i) {
        if (++j > columns) {
            j = 1;
            ++r;
        }
        const fb::Row group(groups, i);
        const QString code = group.text("CODIGO").trimmed();
        QString caption = QuebraLegenda(group.text("NOME"));
        auto *b = new QToolButton(area);
        b->setObjectName(QStringLiteral("Grupo%1").arg(code));
        b->setGeometry(j * 75 - 75, r * 75 - 75, 74, 74);
        b->setFont(font);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->setText(caption.replace(QLatin1Char('\r'), QLatin1Char('\n')).replace(QLatin1Char('&'), QStringLiteral("&&")));
        const QPixmap own = CarregaJpeg(orders::TouchGrids::GroupPicture(code));
        b->setIcon(own.isNull() ? stock : QIcon(own));
        connect(b, &QToolButton::clicked, this, [this, code] { GroupClick(code); });
        b->show();
    }
    area->setMinimumSize(columns * 75, r * 75);
    area->resize(area->minimumSize());
}

void TFormInsItens2::GroupClick(const QString &groupCode) {
    msg::Guarded(this, [&] { grids_->TouchGroup(orders::TouchGrids::Page::Counter, groupCode); });
    ScrollBox10->widget()->resize(ScrollBox10->widget()->minimumSize());
}

void TFormInsItens2::ShowComplements() {
    QStandardItemModel *model = complementsModel_;
    model->setRowCount(int(Acompanha.size()));
    for (int r = 0; r < Acompanha.size(); ++r) {
        model->setItem(r, 0, new QStandardItem(Acompanha[r].X));
        model->setItem(r, 1, new QStandardItem(Acompanha[r].Produto));
    }
}

void TFormInsItens2::ShowSizes() {
    Label27->show();
    ComboBox1->show();
}

QString TFormInsItens2::Code() const { return orders::SixDigitCode(ansi::Upper(Edit1->text())); }

void TFormInsItens2::Edit1Enter() {
    Label27->hide();
    ComboBox1->hide();
    Label4->clear();
    Label5->clear();
    Edit2->clear();
}

void TFormInsItens2::Edit1Exit() {
    Acompanha.clear();
    ShowComplements();
    Label4->clear();
    if (Edit1->text().trimmed().isEmpty())
        return;
    Edit1->setText(Code());

    if (Edit1->text() == QLatin1String("/")) {
        // Closed without a choice, the dialog hands back nothing.
        const orders::FractionChoice pizza = orders::ChooseFraction(this);
        Edit1->setText(pizza.code);
        if (pizza.code.trimmed().isEmpty()) {
            Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const QString code = Edit1->text();
    msg::Guarded(this, [&] {
        if (orders::IsFractionCode(code)) {
            const QStringList parts = orders::FractionParts(code);
            if (!parts.isEmpty())
                if (auto first = orders::ItemEntry::ReadProduct(orders::SixDigitCode(parts.first())))
                    orders::Complements(Acompanha).LoadOffered(first->group, code, true);
            ShowComplements();
            PriceFraction();
            return;
        }
        if (code == QLatin1String("0") || code == QLatin1String("000000")) {
            SelectedCode.clear();
            pick::Product(this);
            Edit1->setText(SelectedCode);
            Label4->clear();
            Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (code.startsWith(QLatin1Char('*'))) {
            // A kit sold alone, priced as a kit in a pizza is.
            const auto kit = ReadKit(code.mid(1, 14).trimmed());
            if (!kit) {
                msg::Warn(kNotFound);
                Edit1->setFocus(Qt::OtherFocusReason);
                return;
            }
            printer_ = PrinterOf(kit->printer);
            Label4->setText(kit->name);
            Label5->setText(kit->price.text());
            return;
        }
        const auto product = orders::ItemEntry::ReadProduct(code);
        if (!product) {
            msg::Warn(kNotFound);
            Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
        printer_ = PrinterOf(product->printer);
        Label4->setText(product->name);
        Label5->setText(product->valor.text());
        orders::Complements(Acompanha).LoadOffered(product->group, product->code, false);
        ShowComplements();
        if (orders::HasSizes(product->prices)) {
            ShowSizes();
            ComboBox1->setCurrentIndex(0);
            if (const auto price = orders::SizePrice(product->prices, orders::SizeNumber(ComboBox1->currentText())))
                Label5->setText(price->text());
            ComboBox1->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TFormInsItens2::PriceFraction() {
    const QString code = Edit1->text();
    const orders::FractionPricing pricing =
        orders::PriceFraction(code, orders::SizePage::Tab, !ComboBox1->isHidden(), ComboBox1->currentText(),
                              (optionMaskB_ & orders::kKeepHighestPizzaPrice) != 0);
    for (const QString &m : pricing.messages)
        msg::Warn(m);
    if (pricing.printerFound)
        printer_ = PrinterOf(pricing.printer);
    // The flavours' names, each cut, joined by "/".
    QStringList names;
    for (const orders::FractionPart &part : pricing.parts) {
        if (!part.found)
            continue;
        QString name;
        if (part.composite) {
            if (const auto kit = ReadKit(part.code))
                name = kit->name;
        } else if (const auto p = orders::ItemEntry::ReadProduct(part.code)) {
            name = p->name;
        }
        names << name.left(kFlavourName);
    }
    Label4->setText(names.join(QLatin1Char('/')));
    if (!pricing.price)
        msg::Warn(orders::NoPricedPartMessage());
    Label5->setText(pricing.price.value_or(Money()).text());
    if (pricing.sizesShown && ComboBox1->isHidden()) {
        ShowSizes();
        ComboBox1->setFocus(Qt::OtherFocusReason);
    }
}

void TFormInsItens2::ComboBox1Exit(Qt::FocusReason how) {
    // The list hidden by a confirmed item is no size choice: the focus stays
    // where the confirmation put it.
    if (ComboBox1->isHidden())
        return;
    PriceSize();
    // Tab and Enter go on to the observation; a click (a button's too, whose
    // click taking the focus away would cancel) stays where it was made.
    if (how == Qt::TabFocusReason)
        Edit2->setFocus(Qt::TabFocusReason);
}

void TFormInsItens2::PriceSize() {
    const QString code = Edit1->text().trimmed();
    msg::Guarded(this, [&] {
        if (orders::IsFractionCode(code)) {
            const QString names = Label4->text();
            PriceFraction();
            Label4->setText(names);
        } else if (code.startsWith(QLatin1Char('*'))) {
            // A kit has one price.
        } else if (const auto product = orders::ItemEntry::ReadProduct(Code())) {
            if (const auto price = orders::SizePrice(product->prices, orders::SizeNumber(ComboBox1->currentText())))
                Label5->setText(price->text());
        }
    });
}

void TFormInsItens2::Edit3Enter() {
    try {
        if (orders::ItemEntry::IsWeighed(Edit1->text())) {
            Edit3->setText(QStringLiteral("0"));
            orders::RequestWeight(this, Edit3);
        }
    } catch (const fb::Error &) {
        // The scale is a help: a product that cannot be read keeps the typed quantity.
    }
}

void TFormInsItens2::ReleaseScale() {
    orders::ReleaseWeight(Edit3);
}

void TFormInsItens2::Edit3Exit() {
    ReleaseScale();
    double q = 0;
    if (!TryStrToFloat(Edit3->text(), &q))
        Edit3->setText(QStringLiteral("0"));
}

void TFormInsItens2::Edit2Exit() { Edit3Exit(); }

void TFormInsItens2::DBGrid4DblClick(int row) {
    orders::Complements(Acompanha).Toggle(row);
    ShowComplements();
}

void TFormInsItens2::SpeedButton30Click() {
    const QString text = ansi::Upper(Edit44->text().trimmed());
    if (!text.isEmpty()) {
        orders::Complements(Acompanha).AddChosen(text.left(orders::Complements::kTextLength));
        ShowComplements();
    }
    Edit44->clear();
}

void TFormInsItens2::SpeedButton1Click() {
    SelectedCode.clear();
    pick::Product(this);
    if (SelectedCode.trimmed().isEmpty())
        return;
    Edit1->setText(SelectedCode);
    Edit1->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

void TFormInsItens2::BitBtn1Click() {
    // A move not yet settled (the code put in by a touch on a product, then
    // the button clicked at once) is settled first: the code is looked up
    // before the item is read from the fields. When that needs the user (a
    // size to choose, a code not found), the cursor is there and nothing is
    // confirmed yet.
    QWidget *before = focusWidget();
    focus_->Settle();
    if (focusWidget() != before)
        return;
    double quantity = 0;
    if (!TryStrToFloat(Edit3->text(), &quantity)) {
        quantity = 0;
        Edit3->setText(QStringLiteral("0"));
    }
    const QString code = Code();
    if (code == QLatin1String("000000")) {
        accept();
        return;
    }
    Edit1->setText(code);
    if (std::round(quantity * 1000.0) < 1.0) {
        msg::Warn(delivery::QuantityMessage());
        return;
    }

    delivery::DeliveryItem item;
    item.order = order_;
    item.code = code;
    item.name = Label4->text().trimmed();
    // The kitchen needs the size: it goes before the name, as on the order screen.
    if (!ComboBox1->isHidden() && !item.name.isEmpty())
        item.name = orders::SizeName(ComboBox1->currentText()) + QStringLiteral("  ") + item.name;
    item.quantity = quantity;
    item.observation = ansi::Upper(Edit2->text());
    item.printer = printer_;
    double price = 0;
    if (!TryStrToFloat(Label5->text(), &price) && !item.name.isEmpty()) {
        msg::Warn(QStringLiteral("O produto está sem valor: escolha o produto de novo. O item não foi gravado."));
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    item.price = Money::fromDouble(price);
    for (const AcompanhaRow &row : Acompanha)
        if (row.X.isEmpty())
            item.complements.append({row.Produto, row.Valor});

    if (!msg::GuardedWrite(this, delivery::FillingErrorMessage(), [&] { delivery::StoreDeliveryItem(item); },
                           QStringLiteral("\r"))) {
        // A refused quantity has put the cursor in its field; anything else
        // goes back to the code.
        if (focusWidget() != Edit3)
            Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }

    Edit1->clear();
    Edit3->setText(QStringLiteral("1"));
    Label5->clear();
    Label4->setText(kNoName);
    Edit2->clear();
    Acompanha.clear();
    ShowComplements();
    Label27->hide();
    ComboBox1->hide();
    if (itemStored)
        itemStored();
    Edit1->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

void TFormInsItens2::BitBtn2Click() {
    focus_->Stop();
    ReleaseScale();
    accept();
}

void TFormInsItens2::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_F2:
        SpeedButton1Click();
        return;
    case Qt::Key_F11:
        BitBtn2Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() == BitBtn1) {
            BitBtn1Click();
            return;
        }
        focusNextChild();
        focus_->Settle();
        return;
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
