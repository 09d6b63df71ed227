/*
 * Runs the counter page of the order screen: it builds the item and payment grids, chains the
 * fields with Enter, reads codes through ResolveCounterCode, and adds confirmed items to the
 * sale's lists (TabMesa, and TabCozinha2 for the kitchen). Several fields carry state between
 * handlers: readCode_ marks the code already read, so confirming reads only a code changed since;
 * lastProduct_ and labelQuantity_ steer size pricing and the scale. The payment panel is opened by
 * SpeedButton34Click, which takes the token that BitBtn5Click passes to CloseCounterSale.
 * BitBtn6Click records amounts against payment lines in between.
 */
#include "orders/CounterPage.h"

#include "closing/CounterSale.h"
#include "orders/CounterCode.h"
#include "orders/FocusFlow.h"
#include "orders/ItemEntry.h"
#include "orders/Fracao.h"
#include "orders/ItemEntryParts.h"
#include "orders/ProductSizes.h"
#include "platform/DataPaths.h"
#include "platform/DataSet.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FitColumns.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/Pickers.h"
#include "shell/Refusal.h"
#include "shell/RowsModel.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/TypedKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <cmath>

namespace {

// Shown in the name label whenever the code field is entered or a code is refused.
const QString kPlaceholder = QStringLiteral("Digite 0 [zero] para pesquisar produto");
const QString kCashClosed = QStringLiteral(" Caixa Fechado   ");
constexpr int kNoPromptToDelete = 1;   // OptionMaskB: delete counter items without a password
constexpr int kDeleteRight = 128;
constexpr int kCounterSaleRight = 32;

// Text that parses but gives NaN or infinity is refused as well.
std::optional<double> Number(const QString &text) {
    double v = 0;
    if (TryStrToFloat(text, &v) && std::isfinite(v))
        return v;
    return std::nullopt;
}

// The value is written out only when the text parses.
bool IsWhole(const QString &text, qint64 *value = nullptr) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// An amount the panel takes: from 0 to the largest payment typed.
bool Fits(double v) { return figures::AmountFits(v) && v >= 0; }

QString Amount(Money m) { return FormatFloat(QStringLiteral("0.00"), m.toDouble()); }

// A money figure typed into a field of the panel, `caption` its name: blank
// is 0,00; text that is no number (letters, "nan", control characters) or a
// number out of the range a payment takes is refused, naming the field and
// putting the cursor there, and gives nothing.
std::optional<Money> PanelMoney(QWidget *window, QLineEdit *field, const QString &caption) {
    // An empty result means the figure was refused; every caller stops there. A blank field is
    // written back as "0" so the field shows the zero that was used.
    std::optional<Money> out;
    msg::Guarded(window, [&] {
        if (field->text().trimmed().isEmpty()) {
            field->setText(QStringLiteral("0"));
            out = Money();
            return;
        }
        const std::optional<double> v = Number(field->text());
        if (!v || !Fits(*v))
            throw Refusal(QStringLiteral("%1 inválido: informe um valor de 0,00 a 99999999,99.").arg(caption),
                          field->objectName());
        out = Money::fromDouble(*v);
    });
    return out;
}

const QString kDiscountCaption = QStringLiteral("Desconto");
const QString kReceivedCaption = QStringLiteral("Valor Recebido");

// A failed write shows its error every time, not through TellFileError's once-per-sale filter.
void WriteFile(const QString &path, const QString &line) {
    QString error;
    if (!settings::WriteLines(path, {line}, &error))
        msg::Error(error);
}

} // namespace

CounterPage::CounterPage(orders::OrderScreen &screen, const orders::CounterControls &controls,
                         orders::CounterSaleLists sale, FocusFlow *focus, QObject *parent)
    : QObject(parent), screen_(screen), c_(controls), sale_(sale), focus_(focus) {
    setObjectName(QStringLiteral("CounterPage"));
    const orders::CounterControls *f = &c_;
    const auto money = [](const QVariant &v) { return FormatFloat(QStringLiteral("0.00"), v.toDouble()); };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The TOT column is not stored in the sale's rows: ShowItems computes it as price times
    // quantity when it fills the grid.
    items_ = new RowsModel({{QStringLiteral("NOMEP"), QStringLiteral("Nome"), 120, {}},
                            {QStringLiteral("QUANT"), QStringLiteral("Quant"), 0,
                             [](const QVariant &v) { return FormatFloat(QStringLiteral("0.###"), v.toDouble()); },
                             right},
                            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0, money, right},
                            {QStringLiteral("TOT"), QStringLiteral("Total"), 0, money, right},
                            {QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 255, {}}},
                           this);
    f->DBGrid1->setModel(items_);
    payments_ = new RowsModel({{QStringLiteral("COD"), QStringLiteral("Cod"), 0, {}},
                               {QStringLiteral("TIPO"), QStringLiteral("Forma Pagamento"), 20, {}},
                               {QStringLiteral("VALOR"), QStringLiteral("Vlr Recebido"), 0, money, right}},
                              this);
    f->DBGrid5->setModel(payments_);
    FitColumns(f->DBGrid1);
    FitColumns(f->DBGrid5);

    FocusFlow *flow = focus_;
    // Entering the code field marks it unread; leaving it reads the code and, when CheckBox6 is
    // set, confirms the item.
    flow->Watch(f->Edit16, [this] { Edit16Enter(); }, [this] { Edit16Exit(); });
    flow->Watch(f->Edit17, [this] { Edit17Enter(); }, [this] { Edit17Exit(); });
    // The size list re-prices the item both when it is left and when its choice changes.
    flow->Watch(f->ComboBox3, {}, [this] { SpeedButton13Click(); });
    orders::FollowSizeChoice(f->ComboBox3, [this] { SpeedButton13Click(); });
    flow->Watch(f->Edit27, {}, [this] { Edit27Exit(); });
    flow->Watch(f->Edit33, {}, [this] { Edit33Exit(); });
    // Leaving the discount or the payment code field refills the suggested amount received.
    flow->Watch(f->Edit35, {}, [this] { SpeedButton10Click(); });
    flow->Watch(f->Edit45, {}, [this] { SpeedButton10Click(); });

    // The event filter on these fields drives the Enter chain and the 13-character limit of the
    // code field.
    for (QWidget *w : std::initializer_list<QWidget *>{f->Edit16, f->ComboBox3, f->Edit28, f->Edit17, f->Edit26,
                                                      f->Edit18, f->Edit30, f->Edit29, f->Edit35, f->Edit33,
                                                      f->Edit45, f->ComboBox4, f->Edit46})
        w->installEventFilter(this);

    connect(f->SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    connect(f->Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(f->BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(f->BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(f->SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    connect(f->SpeedButton45, &QToolButton::clicked, this, [this] { SpeedButton45Click(); });
    connect(f->BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(f->CheckBox4, &QCheckBox::toggled, this, [this] { CheckBox4Click(); });
    // A single click and a double click both select the payment line and suggest its amount.
    connect(f->DBGrid5, &QTableView::clicked, this, [this](const QModelIndex &i) { DBGrid5CellClick(i.row()); });
    connect(f->DBGrid5, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { DBGrid5CellClick(i.row()); });
}

// Finds the page by the object name set in the constructor, among the direct children of the
// window, so the page must be created with that window as its parent.
CounterPage *CounterPage::Of(const QObject *screenWindow) {
    return screenWindow ? screenWindow->findChild<CounterPage *>(QStringLiteral("CounterPage"),
                                                                 Qt::FindDirectChildrenOnly)
                        : nullptr;
}

bool CounterPage::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const orders::CounterControls *f = &c_;
    // At most 13 characters are typed into the code field (a scale label);
    // a pizza's code from its dialog may be longer.
    if (watched == f->Edit16 && IsTypedKey(key) && f->Edit16->text().size() >= 13 &&
        !f->Edit16->hasSelectedText())
        return true;
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    // Returns true so the Enter is consumed; Settle lets the focus watchers act on the move before
    // the key is done.
    const auto moveTo = [this](QWidget *w) {
        w->setFocus(Qt::OtherFocusReason);
        focus_->Settle();
        return true;
    };
    // The chain runs: code or size, complement (Edit28), quantity (Edit17), printer (Edit26), then
    // price (Edit18), and the last step confirms the item.
    if (watched == f->Edit16 || watched == f->ComboBox3)
        return moveTo(f->Edit28);
    if (watched == f->Edit28)
        return moveTo(f->Edit17);
    if (watched == f->Edit17)
        return moveTo(f->Edit26);
    if (watched == f->Edit26) {
        // The price field is skipped when it is disabled or hidden, and Enter on the printer field
        // then confirms at once.
        if (f->Edit18->isEnabled() && f->Edit18->isVisible())
            return moveTo(f->Edit18);
        SpeedButton22Click();
        return true;
    }
    if (watched == f->Edit18) {
        SpeedButton22Click();
        return true;
    }
    // Enter in the customer text field goes back to the code field, ready for the next item.
    if (watched == f->Edit30)
        return moveTo(f->Edit16);
    // The payment panel moves on with Enter.
    if (watched == f->Edit29)
        return moveTo(f->Edit35);
    if (watched == f->Edit35 || watched == f->Edit33)
        return moveTo(f->Edit45);
    if (watched == f->Edit45 || watched == f->ComboBox4)
        return moveTo(f->Edit46);
    if (watched == f->Edit46)
        return moveTo(f->BitBtn6);  // whose Enter presses it, as on any button
    return QObject::eventFilter(watched, event);
}

// ---- the code field ----------------------------------------------------------------

void CounterPage::Edit16Enter() {
    const orders::CounterControls *f = &c_;
    // PickedItemText is cleared so a later fraction read names the pizza only from a dialog used
    // after this entry.
    PickedItemText.clear();
    f->Panel6->hide();
    f->ComboBox3->hide();
    f->Label32->setText(kPlaceholder);
    readCode_.clear();  // what is typed now is read again
}

void CounterPage::Edit16Exit() {
    // A code that was not found is never confirmed on its own: the sale
    // would get an item without a name at the last price shown.
    if (ReadCode() && c_.CheckBox6->isChecked())
        SpeedButton22Click();
}

// Resets labelQuantity_ and readCode_ first, so a read that fails leaves the code unread and
// confirming tries again. Returns true only for a found product or kit, or for a fraction code.
bool CounterPage::ReadCode() {
    const orders::CounterControls *f = &c_;
    labelQuantity_ = false;
    readCode_.clear();
    const bool fractionChosen = f->Edit16->text().trimmed() == QLatin1String("/");
    // "/" opens the fraction dialog, and whatever code it leaves is parsed in place of the "/".
    if (fractionChosen) {
        TFormFracao dialog(Window());
        dialog.exec();
        f->Edit16->setText(SelectedCode);
    }
    // Every new read starts the size list at its first entry.
    if (f->ComboBox3->count() > 0)
        f->ComboBox3->setCurrentIndex(0);
    const orders::CounterCodeParse parsed = orders::ParseCounterCode(f->Edit16->text());
    switch (parsed.form) {
    case orders::CounterCodeForm::Empty:
        f->Edit16->clear();
        return false;
    // Only reached when the dialog left "/" in the field; nothing is read.
    case orders::CounterCodeForm::FractionDialog:
        return false;
    case orders::CounterCodeForm::Finder:
        // The finder is not opened a second time while it is already open; its choice fills the
        // field but is read only on the next leave or confirm.
        if (!pick::ProductFinderOpen()) {
            SelectedCode.clear();
            pick::Product(Window());
            f->Edit16->setText(SelectedCode);
        }
        f->Edit16->setFocus(Qt::OtherFocusReason);
        return false;
    // A fraction is accepted here without the database; its flavours are checked when it is
    // confirmed.
    case orders::CounterCodeForm::Fraction:
        f->Edit16->setText(parsed.code);
        ApplyFraction(fractionChosen);
        readCode_ = parsed.code;  // its flavours are checked by "Confirma [F4]"
        return true;
    case orders::CounterCodeForm::ScaleLabel:
    case orders::CounterCodeForm::Product:
        break;
    }

    orders::CounterCodeOutcome out;
    // A database error is shown and false returned, with readCode_ still empty.
    if (!msg::Guarded(Window(), [&] {
            out = orders::ResolveCounterCode(Logon()->Connection(), f->Edit16->text(), screen_.PromotionOn());
        }))
        return false;
    f->Edit16->setText(out.code);
    f->Label32->setText(out.name);
    // An empty price or printer keeps whatever the field held before.
    if (!out.price.isEmpty())
        f->Edit18->setText(out.price);
    if (!out.printer.isEmpty())
        f->Edit26->setText(out.printer);
    lastProduct_ = out.product;
    // A scale label's weight goes into the quantity, and labelQuantity_ stops Edit17Enter from
    // asking the scale for it.
    if (!out.quantity.isEmpty()) {
        f->Edit17->setText(out.quantity);
        labelQuantity_ = true;
    }
    if (!out.message.isEmpty()) {
        msg::Warn(out.message);
        // Back to the code field, as not read: F4 reads it again rather than
        // adding an item without a name.
        f->Label32->setText(kPlaceholder);
        f->Edit16->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Any size price shows the list: an item named by its size is priced
    // at that size, and the size it is named by is the one shown.
    if (out.found && out.form == orders::CounterCodeForm::Product && lastProduct_ &&
        orders::HasSizes(lastProduct_->prices)) {
        f->ComboBox3->show();
        SpeedButton13Click();
        f->ComboBox3->setFocus(Qt::OtherFocusReason);
    }
    if (out.found)
        readCode_ = f->Edit16->text().trimmed();
    return out.found;
}

void CounterPage::ApplyFraction(bool chosen) {
    const orders::CounterControls *f = &c_;
    // With no product kept, RecalculatePrice gets no size prices for a pizza.
    lastProduct_.reset();
    SpeedButton13Click();
    // The dialog names the pizza it made; a fraction code typed is named by
    // its flavours.
    QString name = chosen ? PickedItemText.trimmed() : QString();
    if (!chosen)
        msg::Guarded(Window(), [&] {
            name = orders::FractionItemName(Logon()->Connection(), f->Edit16->text().trimmed(),
                                            orders::SizePage::Counter, Logon()->CurrentTransaction());
        });
    f->Label32->setText(name);
}

void CounterPage::SpeedButton13Click() {
    const orders::CounterControls *f = &c_;
    const orders::SizeFields fields{f->Edit16, f->Edit18, f->Edit26, f->ComboBox3, nullptr,
                                    orders::SizePage::Counter};
    // The price is recalculated from the fields and from the last product's size prices when there
    // is one.
    orders::RecalculatePrice(fields, lastProduct_ ? &lastProduct_->prices : nullptr, OptionMaskB);
}

// ---- confirming an item --------------------------------------------------------------

void CounterPage::SpeedButton22Click() {
    const orders::CounterControls *f = &c_;
    // No item is added while no cash register is open.
    if (OpenCashNumber == 0) {
        msg::Warn(kCashClosed);
        return;
    }
    // A code other than the one read last (F4 inside the code field, or a
    // code the finder left and the cashier typed on) is read now: only a
    // code that names a product, kit or pizza goes onto the sale.
    if (f->Edit16->text().trimmed() != readCode_) {
        const orders::CounterCodeForm form = orders::ParseCounterCode(f->Edit16->text()).form;
        const bool readable = form == orders::CounterCodeForm::Product || form == orders::CounterCodeForm::ScaleLabel ||
                              form == orders::CounterCodeForm::Fraction;
        // A code that cannot be read ("0", "/") is cleared, so the empty-code check below refuses
        // it.
        if (!readable)
            f->Edit16->clear();
        else if (!ReadCode())
            return;
    }
    const bool sizeListShown = !f->ComboBox3->isHidden();
    // Without a product (a pizza), whether the size list was showing decides if the size goes
    // before the name.
    const bool hasSizes = lastProduct_ ? orders::HasSizes(lastProduct_->prices) : sizeListShown;

    if (f->Edit16->text().trimmed().isEmpty()) {
        msg::Warn(QStringLiteral("|             Produto não selecionado           |"));
        f->ComboBox3->hide();
        ResetEntry();
        return;
    }

    // Figures that cannot be a sale's are refused before anything changes.
    // A refused price sends the cursor back to the code.
    double quantity = 0, price = 0;
    if (!msg::Guarded(Window(), [&] {
            const QString quantityField = f->Edit17->objectName(), codeField = f->Edit16->objectName();
            quantity = orders::TypedFigure(f->Edit17->text(), QStringLiteral(" Quantidade inválida: "), quantityField);
            price = orders::TypedFigure(f->Edit18->text(), QStringLiteral(" Preço inválido: "), codeField);
            // Label78 holds the chosen complements' total, so a price of 20,00 with 3,50 of
            // complements gives a unit price of 23,50.
            price += Number(f->Label78->text()).value_or(0);
            orders::RefuseFigure(figures::QuantityRefusal(quantity), quantityField);
            orders::RefuseFigure(figures::PriceRefusal(price), codeField);
            const QString code = f->Edit16->text().trimmed();
            if (orders::IsFractionCode(code))
                orders::RefuseFigure(orders::UnknownFlavourRefusal(Logon()->Connection(), code,
                                                                   orders::SizePage::Counter),
                                     codeField);
        }))
        return;
    const Money unit = Money::fromDouble(price);
    // The field shows the unit price as it is stored, complements included, with two decimals.
    f->Edit18->setText(Amount(unit));

    // The first item of a sale draws its walk-in number.
    if (f->Label44->text().trimmed() == QLatin1String("0,00")) {
        // Counted on as the closing counts it: a damaged file starts again at 1.
        // What was told since the last sale ended (the ticket field left
        // before this first item) belongs to this sale: not told again.
        const int next = counterfile::Next(settings::Line(avulsoini::Path(), avulsoini::WalkInNumber));
        f->Label47->setText(avulsoini::Label(next));
        QString error;
        if (!avulsoini::Write(next, &error))
            TellFileError(error);
    }
    f->ComboBox3->hide();

    // Read after the list is hidden; hiding does not change its current text.
    const QString sizeText = f->ComboBox3->currentText();
    const QString name = f->Label32->text();
    QString printer = f->Edit26->text().trimmed();
    if (printer.isEmpty())
        printer = QStringLiteral("0");
    orders::CounterItem row;
    // Code and label are cut to 14 characters. The name gets the size name (up to 14) and '-' in
    // front when sizes apply, and the whole is cut to 120.
    row.Codigo = f->Edit16->text().trimmed().left(14);
    row.Quant = quantity;
    row.Valor = unit;
    row.Mesa = f->Label2->text().left(14);
    row.NomeP = (hasSizes ? orders::SizeName(sizeText.left(15)).left(14) + QLatin1Char('-') + name : name).left(120);
    // An empty printer is stored as "0", and only its first character is kept.
    row.Cozinha = printer.left(1);
    row.Complemento = f->Edit28->text().left(255);
    sale_.TabMesa.append(row);

    if (f->CheckBox4->isChecked())
        PrintSlips(orders::ControlSlipCount(quantity), name,
                   hasSizes ? orders::SizeName(sizeText.left(16)).left(15) : QString(), f->Edit28->text());

    // The kitchen row is kept even when a slip failed: the kitchen must get the item.
    if (row.Cozinha != QLatin1String("0")) {
        orders::KitchenRow k;
        // The kitchen text is the quantity with up to two decimals, the size prefix when sizes
        // apply, then the name, cut to 120 characters.
        k.Produto = (FormatFloat(QStringLiteral("0.##"), quantity) + QLatin1Char(' ') +
                     (hasSizes ? orders::SizeName(sizeText.left(16)).left(15) + QLatin1Char('-') : QString()) + name)
                        .left(120);
        k.Obs = row.Complemento;
        k.Impressora = row.Cozinha;
        k.Codigo = row.Codigo;
        k.Quant = quantity;
        sale_.TabCozinha2.append(k);
    }

    ShowItems();
    // The new row, always the last one, is selected.
    f->DBGrid1->setCurrentIndex(items_->index(items_->rowCount() - 1, 0));
    ShowTotal();
    f->Edit16->clear();
    f->Edit18->clear();
    // The quantity goes back to 1 and all the read state is dropped, so the next code is read from
    // scratch.
    f->Edit17->setText(QStringLiteral("1"));
    lastProduct_.reset();
    labelQuantity_ = false;
    readCode_.clear();
    ResetEntry();
}

void CounterPage::ResetEntry() {
    const orders::CounterControls *f = &c_;
    f->Edit28->clear();
    // Clears the complement text and the complements' total, then puts the cursor back in the code
    // field.
    f->Label78->setText(QStringLiteral("0,00"));
    focus_->Enter(f->Edit16);
}

bool CounterPage::PrintSlips(int count, const QString &name, const QString &sizeName, const QString &complement) {
    if (count <= 0)
        return true;
    bool feedOk = false;
    int feed = SetupLine(9).trimmed().toInt(&feedOk);
    if (!feedOk || feed < 0)
        feed = 7;
    orders::ControlSlip slip;
    slip.company = CompanyName;
    slip.customer = c_.Edit30->text();
    slip.when = DateToStr(QDate::currentDate()) + QStringLiteral("  -  ") + TimeToStr(QTime::currentTime());
    slip.productName = name;
    slip.sizeName = sizeName;
    slip.complement = complement;
    slip.feedLines = qMin(feed, 100);
    const QStringList lines = orders::ControlSlipLines(slip);
    RouteOptions options;
    options.portasLine = portasini::PreBill;
    options.parent = Window();
    // Each copy is built in a fresh buffer; the first copy that fails to route stops the loop and
    // makes the function return false.
    for (int i = 0; i < count; ++i) {
        TicketBuffer buffer(TicketBuffer::Kind::Receipt);
        buffer.clear();
        for (const QString &line : lines)
            buffer.add(line);
        if (!RouteTicket(buffer, SetupLine(13), options))
            return false;
    }
    return true;
}

Money CounterPage::Total() const {
    Money total;
    for (const orders::CounterItem &row : sale_.TabMesa)
        total += row.Valor.times(row.Quant);
    return total;
}

void CounterPage::ShowTotal() {
    c_.Label44->setText(PadLeftNumber(QStringLiteral("##0.00"), 12, Total().toDouble()));
}

void CounterPage::ShowItems() {
    fb::Result rows;
    // The grid is rebuilt in full from TabMesa each time; no row is updated in place.
    for (const char *name : {"NOMEP", "QUANT", "VALOR", "TOT", "COMPLEMENTO", "CODIGO", "COZINHA"}) {
        fb::Column c;
        c.name = QLatin1String(name);
        rows.columns << c;
    }
    for (const orders::CounterItem &r : sale_.TabMesa)
        rows.rows << QVector<QVariant>{r.NomeP,          r.Quant,    r.Valor.toDouble(),
                                       r.Valor.times(r.Quant).toDouble(), r.Complemento, r.Codigo, r.Cozinha};
    items_->Fill(rows);
}

void CounterPage::ShowPayments() {
    fb::Result rows;
    for (const char *name : {"COD", "TIPO", "VALOR"}) {
        fb::Column c;
        c.name = QLatin1String(name);
        rows.columns << c;
    }
    for (const orders::CounterPayment &r : sale_.TabRecebe)
        rows.rows << QVector<QVariant>{r.Cod, r.Tipo, r.Valor.toDouble()};
    payments_->Fill(rows);
    // The payment selection is restored only while paymentRow_ still names an existing line.
    if (paymentRow_ >= 0 && paymentRow_ < payments_->rowCount())
        c_.DBGrid5->setCurrentIndex(payments_->index(paymentRow_, 0));
}

// ---- removing an item ------------------------------------------------------------------

void CounterPage::SpeedButton33Click() {
    const orders::CounterControls *f = &c_;
    // Deleting is allowed without a password when the option mask waives it; otherwise the right
    // is asked for.
    auto allowed = Guard(GuardPattern::WaiverElsePromptForRight, kDeleteRight,
                         QStringLiteral("|    Acesso não autorizado...     |"), kNoPromptToDelete);
    if (!allowed)
        return;
    if (sale_.TabMesa.isEmpty())
        return;
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    // With no valid current row, the last item is the one removed.
    int row = f->DBGrid1->currentIndex().row();
    if (row < 0 || row >= sale_.TabMesa.size())
        row = int(sale_.TabMesa.size()) - 1;
    const orders::CounterItem item = sale_.TabMesa.at(row);
    for (int i = 0; i < sale_.TabCozinha2.size(); ++i) {
        const orders::KitchenRow &k = sale_.TabCozinha2.at(i);
        // Removes only the first kitchen row with the same code, printer and quantity, so two
        // equal items lose one kitchen row each time one of them is deleted.
        if (k.Codigo == item.Codigo && k.Impressora == item.Cozinha && std::fabs(k.Quant - item.Quant) < 1e-9) {
            sale_.TabCozinha2.removeAt(i);
            break;
        }
    }
    sale_.TabMesa.removeAt(row);
    // Every item removed gives the sale up: the next one is a new sale, told
    // afresh of a counter file it cannot write.
    if (sale_.TabMesa.isEmpty())
        toldFileErrors_.clear();
    ShowItems();
    if (!sale_.TabMesa.isEmpty())
        f->DBGrid1->setCurrentIndex(items_->index(qMin(row, int(sale_.TabMesa.size()) - 1), 0));
    ShowTotal();
}

// ---- the product finder, the scale, the files -----------------------------------------

void CounterPage::SpeedButton32Click() {
    const orders::CounterControls *f = &c_;
    f->Edit16->clear();
    // The code field is cleared and marked unread before the finder opens.
    readCode_.clear();  // the finder's choice is read when the field is left, or by F4
    if (pick::ProductFinderOpen())
        return;
    PickedItemText.clear();
    pick::Product(Window());
    // This button fills the field from PickedItemText, where the finder in ReadCode uses
    // SelectedCode instead.
    f->Edit16->setText(PickedItemText);
    f->Label32->clear();
    f->Edit16->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

void CounterPage::Edit17Enter() {
    const orders::CounterControls *f = &c_;
    // A weighed product asks the scale on entry unless a scale label already gave the weight; the
    // quantity is set to 0 until the weight arrives.
    if (lastProduct_ && lastProduct_->weighed && !labelQuantity_) {
        f->CheckBox3->setChecked(true);
        f->Edit17->setText(QStringLiteral("0"));
        orders::RequestWeight(Window(), f->Edit17);
    }
}

void CounterPage::Edit17Exit() {
    orders::ReleaseWeight(c_.Edit17);
}

void CounterPage::CheckBox4Click() {
    WriteFile(paths::ProgramFile(QStringLiteral("geratiks.ini")),
              c_.CheckBox4->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
}

void CounterPage::Edit27Exit() {
    const orders::CounterControls *f = &c_;
    // Text that is not a whole number is stored as "0" before the file is written.
    if (!IsWhole(f->Edit27->text()))
        f->Edit27->setText(QStringLiteral("0"));
    QString error;
    if (!senhaini::Write(f->Edit27->text(), &error))
        TellFileError(error);
}

void CounterPage::TellFileError(const QString &error) {
    // Each distinct error text is shown once, until the set is cleared when the sale is emptied or
    // closed.
    if (toldFileErrors_.contains(error))
        return;
    toldFileErrors_ << error;
    msg::Error(error);
}

// ---- the payment panel ------------------------------------------------------------------

void CounterPage::SpeedButton34Click() {
    const orders::CounterControls *f = &c_;
    if (OpenCashNumber == 0) {
        msg::Warn(kCashClosed);
        return;
    }
    // The right is tested before the panel is filled.
    if (HasRight(LoginRights, kCounterSaleRight) != QLatin1String("S")) {
        msg::Warn(QStringLiteral("  Função não autorizada...  "));
        return;
    }
    // Defaults are set: no discount, customer 1, payment code "01" named "Dinheiro", and the full
    // total as the amount received. Label64 keeps the purchase total that the panel computes from.
    f->Edit35->setText(QStringLiteral("0"));
    f->BitBtn5->show();
    f->Edit33->setText(QStringLiteral("1"));
    if (f->ComboBox4->count() > 0)
        f->ComboBox4->setCurrentIndex(0);
    f->Label64->setText(f->Label44->text());
    f->Edit46->setText(f->Label44->text().trimmed());
    f->Edit45->setText(QStringLiteral("01"));
    f->Label82->setText(QStringLiteral("Dinheiro"));
    ShowPayments();
    QWidget *page = f->Panel6->parentWidget();
    // The panel is centred on its page, and never placed at a negative position.
    f->Panel6->move(qMax(0, (page->width() - f->Panel6->width()) / 2),
                    qMax(0, (page->height() - f->Panel6->height()) / 2));
    f->Panel6->show();
    f->Panel6->raise();
    // The token is kept for BitBtn5Click, which hands it to CloseCounterSale.
    panelToken_ = closing::OpenCounterPanel();
    f->Edit35->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

void CounterPage::BitBtn6Click() {
    const orders::CounterControls *f = &c_;
    // The field left for the button has its say first (leaving the code
    // field suggests an amount), so what is stored is what was typed.
    focus_->Settle();
    QVector<orders::CounterPayment> &lines = sale_.TabRecebe;
    // 1. The combo decides which form is paid.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].Tipo == f->ComboBox4->currentText()) {
            paymentRow_ = i;
            f->Edit45->setText(QString::number(lines[i].Cod));
            break;
        }
    }
    // The discount is checked first; a refused discount stops the click before any line changes.
    const std::optional<Money> discount = PanelMoney(Window(), f->Edit35, kDiscountCaption);
    if (!discount)
        return;
    qint64 code = 0;
    // A payment code that is not a whole number sends the cursor back to it, with nothing
    // recorded.
    if (!IsWhole(f->Edit45->text(), &code)) {
        f->Edit45->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<Money> amount = PanelMoney(Window(), f->Edit46, kReceivedCaption);
    if (!amount)
        return;
    // The amount goes to the first line with that code only; a code of 0 or below records nothing
    // but still recomputes the balance.
    if (code > 0) {
        for (orders::CounterPayment &line : lines) {
            if (line.Cod == code) {
                line.Valor = *amount;
                break;
            }
        }
    }
    // Every line's amount is summed, so purchase 100 with lines of 60 and 50 and 5 of discount
    // shows "Troco" 15,00.
    Money received;
    for (const orders::CounterPayment &line : lines)
        received += line.Valor;
    f->Label57->setText(Amount(received));
    const Money purchase = Money::fromDouble(Number(f->Label64->text()).value_or(0));
    const orders::PaymentBalance balance = orders::BalanceOf(purchase, received, *discount);
    f->Label59->setText(balance.caption());
    f->Label56->setText(PadLeftNumber(QStringLiteral("##0.00"), 12, balance.amount.toDouble()));
    f->Edit45->clear();
    f->Edit46->clear();
    f->Label82->setText(QStringLiteral("Forma de Pagamento "));
    // The selection goes back to the first payment line.
    paymentRow_ = 0;
    ShowPayments();
    f->Edit45->setFocus(Qt::OtherFocusReason);
}

void CounterPage::BitBtn2Click() {
    const orders::CounterControls *f = &c_;
    const std::optional<double> purchase = Number(f->Label64->text());
    const std::optional<double> pct = Number(f->Edit29->text());
    if (!purchase || !pct)
        return;
    // The percent must lie between 0 and 100. With 80,00 at 10 %, 8,00 goes into the discount and
    // the suggested amount received becomes 72,00.
    if (!Fits(*purchase) || *pct < 0 || *pct > 100)
        return;
    f->Edit35->setText(Amount(Money::fromDouble(*purchase).percent(*pct)));
    SpeedButton10Click();
}

void CounterPage::SpeedButton10Click() {
    const orders::CounterControls *f = &c_;
    const std::optional<double> discount = Number(f->Edit35->text());
    // An invalid discount leaves the suggested amount as it was.
    if (!discount || !Fits(*discount))
        return;
    const Money total = Money::fromDouble(Number(f->Label44->text()).value_or(0));
    f->Edit46->setText(Amount(total - Money::fromDouble(*discount)));
}

void CounterPage::DBGrid5CellClick(int row) {
    const orders::CounterControls *f = &c_;
    focus_->Settle();
    if (row < 0 || row >= sale_.TabRecebe.size())
        return;
    const orders::CounterPayment &line = sale_.TabRecebe.at(row);
    f->Edit45->setText(QString::number(line.Cod));
    int match = -1;
    // The combo entry is matched by trimmed text, and the last match wins; no match sets index -1,
    // which clears the combo.
    for (int i = 0; i < f->ComboBox4->count(); ++i)
        if (f->ComboBox4->itemText(i).trimmed() == line.Tipo)
            match = i;
    f->ComboBox4->setCurrentIndex(match);
    paymentRow_ = row;
    Money received;
    for (const orders::CounterPayment &l : sale_.TabRecebe)
        received += l.Valor;
    const Money purchase = Money::fromDouble(Number(f->Label64->text()).value_or(0));
    // Suggests what is still owed across all lines; once the lines exceed the purchase, the
    // suggestion is negative.
    f->Edit46->setText(Amount(purchase - received));
    f->Edit46->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

void CounterPage::SpeedButton45Click() {
    const orders::CounterControls *f = &c_;
    SelectedCode.clear();
    pick::Customer(Window());
    // Closing the finder without a choice leaves the customer field as it was.
    if (SelectedCode.trimmed().isEmpty())
        return;
    f->Edit33->setText(SelectedCode.trimmed());
    f->Edit33->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
}

void CounterPage::Edit33Exit() {
    const orders::CounterControls *f = &c_;
    msg::Guarded(Window(), [&] {
        qint64 code = 0;
        // Codes that are not whole numbers, or fall outside 1 to 2147483647, are treated as not
        // found without a query.
        const bool whole = IsWhole(f->Edit33->text(), &code) && code > 0 && code <= 2147483647;
        fb::Attachment &att = Logon()->Connection();
        const std::optional<orders::CounterCustomer> customer =
            whole ? orders::ReadCounterCustomer(att, int(code)) : std::nullopt;
        if (!customer) {
            msg::Warn(QStringLiteral("    Cliente Não Localizado..       |"));
            // When the customer is not found, the name label shows customer 1's name, or blank
            // when there is none.
            const std::optional<orders::CounterCustomer> walkIn = orders::ReadCounterCustomer(att, 1);
            f->Label61->setText(walkIn ? walkIn->name.left(15) : QString());
            f->Edit33->setFocus(Qt::OtherFocusReason);
            return;
        }
        f->Label61->setText(customer->name.left(15));
        const bool blocked = customer->blocked;
        // A customer who is not blocked and has a credit limit above zero gets the open
        // receivables shown.
        if (!blocked && customer->capital > Money())
            Button5Click();
        if (blocked)
            msg::Warn(QStringLiteral("  Cliente Bloqueado para Venda Fiado   "));
    });
}

void CounterPage::Button5Click() {
    // The customer's receivables still open, shown beside the name; the
    // panel stays open so the customer can be put on the sale.
    const orders::CounterControls *f = &c_;
    qint64 code = 0;
    if (!IsWhole(f->Edit33->text(), &code) || code <= 0 || code > 2147483647)
        return;
    msg::Guarded(Window(), [&] {
        const Money open = orders::OpenReceivables(Logon()->Connection(), int(code));
        // The open receivables appear as the name label's tooltip, not as its text.
        f->Label61->setToolTip(QStringLiteral("Em aberto: R$ ") + Amount(open));
    });
}

void CounterPage::BitBtn4Click() {
    const orders::CounterControls *f = &c_;
    // The focus moves back first, so the panel's fields finish leaving before it hides; nothing
    // typed in the panel is recorded.
    f->Edit16->setFocus(Qt::OtherFocusReason);
    focus_->Settle();
    f->Panel6->hide();
}

void CounterPage::BitBtn5Click() {
    const orders::CounterControls *f = &c_;
    closing::CounterSaleInput in;
    in.panel = panelToken_;
    for (const orders::CounterItem &r : sale_.TabMesa)
        in.items << closing::CounterSaleItem{r.Codigo, r.NomeP, r.Quant, r.Valor};
    for (const orders::KitchenRow &k : sale_.TabCozinha2)
        in.kitchen << closing::CounterKitchenLine{k.Produto, k.Obs, k.Impressora};
    for (const orders::CounterPayment &l : sale_.TabRecebe)
        in.lines << closing::PaymentLine{l.Cod, l.Tipo, l.Valor, l.BX == QLatin1String("S")};
    // A refused discount stops the close before anything is recorded.
    const std::optional<Money> discount = PanelMoney(Window(), f->Edit35, kDiscountCaption);
    if (!discount)
        return;
    in.discount = *discount;
    in.customerCode = f->Edit33->text();
    in.customerText = f->Edit30->text();
    in.ticketText = f->Edit27->text();
    in.rights = LoginRights;
    in.operatorName = OperatorName;
    in.terminal = TerminalNumber;
    closing::ClosedSale sale;
    // Any error or refusal while closing leaves the items, payments and panel exactly as they
    // were.
    if (!msg::Guarded(Window(), [&] { sale = closing::CloseCounterSale(*Logon(), in); }))
        return;
    // The sale is recorded: the page starts the next one.
    panelToken_ = 0;
    sale_.TabMesa.clear();
    sale_.TabCozinha2.clear();
    // The payment lines are kept for the next sale, with their amounts set to zero.
    for (orders::CounterPayment &l : sale_.TabRecebe)
        l.Valor = Money();
    paymentRow_ = 0;
    ShowItems();
    ShowPayments();
    ShowTotal();
    if (!sale.walkInLabel.isEmpty())
        f->Label2->setText(sale.walkInLabel);
    if (!sale.nextTicketText.isEmpty())
        f->Edit27->setText(sale.nextTicketText);
    f->Panel6->hide();
    for (const QString &error : sale.fileErrors)
        TellFileError(error);
    toldFileErrors_.clear();
    // Printing happens only after the page is reset; a failed print is shown as a warning and does
    // not undo the recorded sale.
    const closing::CounterPrintOutcome printed = closing::PrintCounterSale(sale, Window());
    if (!printed.ok())
        msg::Warn(printed.message());
    focus_->Enter(f->Edit16);
}
