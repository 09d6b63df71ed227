#include "orders/TabItemEntry.h"
#include "platform/AnsiText.h"
#include "shell/Pickers.h"
#include "shell/Messages.h"

#include "orders/BalcaoRoutines.h"
#include "orders/Complements.h"
#include "orders/FocusFlow.h"
#include "orders/Fracao.h"
#include "orders/ItemEntryParts.h"
#include "orders/OrderTabs.h"
#include "orders/ProductSizes.h"
#include "orders/UnitBalcao.h"
#include "orders/UnitEscrever.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitSenGarcom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using orders::CodeForm;
using orders::CodeOutcome;
using orders::Complements;
using orders::ItemEntry;

namespace {

constexpr int kWaiterPassword = 1;  // OptionMaskA: the waiter identifies himself

// STATUS of the tab header in the shared CabMesa query: nothing when no
// header is there, 0 for a header whose STATUS is null.
std::optional<int> HeaderStatus() {
    const TQuery *header = Logon() ? Logon()->CabMesa : nullptr;
    if (!header || !header->Active() || header->Eof() || !header->HasField(QStringLiteral("STATUS")))
        return std::nullopt;
    try {
        return int(header->FieldByName(QStringLiteral("STATUS")).AsInteger());
    } catch (const fb::Error &) {
        // A STATUS that is no number is no known state: the callers treat
        // it as no header.
        return std::nullopt;
    }
}

// The tab's header read into the shared header query, and its STATUS; a
// failure is told and reads as no header.
std::optional<int> TabStatus(TFormBalcao *form, const QString &label) {
    std::optional<int> status;
    msg::Guarded(form, [&] {
        if (orders::OrderTabs::ReadHeader(label))
            status = HeaderStatus();
    });
    return status;
}

// The tab's lines into the shared item query; a failure is no matter here.
void OpenLines(const QString &label) {
    try {
        RunSql(QStringLiteral("mesa"), QStringLiteral("select * from Mesa where mesa = ? order by id"), QStringLiteral("open"),
               {label});
    } catch (const fb::Error &) {
        // The shared item query keeps its rows; the tab's grid is filled by its own reload, which tells.
    }
}

} // namespace

void orders::ShowComplementRows(TFormBalcao *form) {
    auto *model = qobject_cast<QStandardItemModel *>(form->DBGrid4->model());
    if (!model)
        return;
    const QVector<TFormBalcao::AcompanhaRow> &rows = form->Acompanha;
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        model->setItem(r, 0, new QStandardItem(rows[r].X));
        model->setItem(r, 1, new QStandardItem(rows[r].Produto));
    }
    form->DBGrid4->setColumnWidth(0, 18);
}

TabItemEntry::TabItemEntry(TFormBalcao *form) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("TabItemEntry"));
    FocusFlow *flow = form->Focus();
    flow->Watch(form->Edit3, [this] { Edit3Enter(); }, [this] { Edit3Exit(); });
    flow->Watch(form->Edit4, [this] { Edit4Enter(); }, [this] { Edit4Exit(); });
    flow->Watch(form->Edit44, [this] { Edit44Enter(); }, {});
    orders::FollowSizeChoice(form->ComboBox1, [form] { form->SpeedButton12Click(); });
    for (QObject *o : {static_cast<QObject *>(form->Edit3), static_cast<QObject *>(form->Edit4),
                       static_cast<QObject *>(form->Edit6), static_cast<QObject *>(form->Edit44),
                       static_cast<QObject *>(form->DBGrid4)})
        o->installEventFilter(this);
    UpperCaseTyping(form->Edit44);
    form->DBGrid4->setToolTip(QStringLiteral("Clique com o mouse para marcar os itens que deseja"));
    connect(form->DBGrid4, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGrid4DblClick(index.row()); });
}

TabItemEntry *TabItemEntry::Of(const TFormBalcao *form) {
    return form ? form->findChild<TabItemEntry *>(QStringLiteral("TabItemEntry"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

bool TabItemEntry::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    TFormBalcao *f = form_;
    if (watched == f->DBGrid4 && (IsEnterKey(key) || key->key() == Qt::Key_Space)) {
        DBGrid4DblClick(f->DBGrid4->currentIndex().row());
        return true;
    }
    if (!IsEnterKey(key))
        return QObject::eventFilter(watched, event);
    if (watched == f->Edit3)
        Edit3KeyPress();
    else if (watched == f->Edit4)
        Edit4KeyPress();
    else if (watched == f->Edit6)
        Edit6KeyPress();
    else if (watched == f->Edit44)
        Edit44KeyPress();
    else
        return QObject::eventFilter(watched, event);
    return true;
}

// ---- the code field ------------------------------------------------------------

void TabItemEntry::Edit3Enter() {
    TFormBalcao *f = form_;
    f->CheckBox1->setChecked(false);
    // What is in the field is read again as it is left.
    readCode_.clear();

    // The waiter first, when waiters identify themselves.
    if (HasRight(OptionMaskA, kWaiterPassword) == QLatin1String("S") && f->Edit2->text().trimmed().isEmpty()) {
        SelectedCode.clear();
        {
            TFormSenGarcom waiter(f);
            waiter.exec();
        }
        if (!SelectedCode.isEmpty()) {
            f->Edit2->setText(SelectedCode);
            f->Edit3->setFocus(Qt::OtherFocusReason);
        } else {
            f->Edit1->setFocus(Qt::OtherFocusReason);
        }
        return;
    }

    // A new item starts from nothing.
    f->DBGrid4->setMinimumHeight(0);
    f->DBGrid4->setMaximumHeight(QWIDGETSIZE_MAX);
    f->DBGrid4->setFixedHeight(40);
    f->ComboBox1->hide();
    f->Label27->hide();
    f->Edit44->clear();
    OpenLines(f->Edit1->text().trimmed());
    f->Label9->setText(QStringLiteral("Nome do Produto"));
    Complements(f->Acompanha).Clear();
    buttonComplement_ = false;
    lastProduct_.reset();
    labelQuantity_ = false;

    if (OpenCashNumber == 0) {
        f->Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }

    QString label = f->Edit1->text().trimmed();
    if (label != QLatin1String("0")) {
        if (label.isEmpty())
            label = QStringLiteral("0");
        const std::optional<int> status = TabStatus(f, label);
        if (!status || *status != 1) {
            if (label != QLatin1String("0")) {
                f->Label9->setText(QStringLiteral("Digite 0 [zero] para pesquisar produto"));
                f->Edit6->setText(QStringLiteral("0"));
                OpenLines(label);
                f->AtuaMesaClick();
            } else {
                f->BitBtn3->setFocus(Qt::OtherFocusReason);
            }
        } else {
            msg::Warn(QStringLiteral("|           Comanda Fechada           |\r|   Reabrir para novos lançamentos    |"));
            f->BitBtn3->setFocus(Qt::OtherFocusReason);
        }
    }

    // A code already in the field is shown again.
    const QString code = f->Edit3->text().trimmed();
    if (!code.isEmpty()) {
        try {
            if (auto p = ItemEntry::ReadProduct(code)) {
                f->Edit3->setText(p->code);
                f->Label9->setText(p->name.left(60));
                f->Edit5->setText(ItemEntry::PriceText(ItemEntry::Price(*p, f->PromotionOn())));
                f->Edit6->setText(p->printer);
                lastProduct_ = p;
            }
        } catch (const fb::Error &) {
            // Only a courtesy: the code stays as typed and is read again when it is left.
        }
    }
    BotaoacompClick();
    f->SpeedButton28Click();
}

void TabItemEntry::Edit3KeyPress() {
    TFormBalcao *f = form_;
    if (f->Edit3->text().trimmed().isEmpty())
        f->Edit1->setFocus(Qt::OtherFocusReason);
    else if (f->ComboBox1->isVisible())
        f->ComboBox1->setFocus(Qt::OtherFocusReason);
    else
        f->Edit4->setFocus(Qt::OtherFocusReason);
    f->Focus()->Settle();
}

void TabItemEntry::AskFraction() {
    TFormBalcao *f = form_;
    askedUser_ = true;
    // Closed without a choice, the dialog leaves these as they were: no
    // earlier choice is taken for this one.
    SelectedCode.clear();
    PickedItemText.clear();
    {
        TFormFracao fraction(f);
        fraction.exec();
    }
    f->Edit3->setText(SelectedCode);
    // The offers of the first flavour's group and of the pizza.
    const QStringList parts = orders::FractionParts(SelectedCode);
    if (parts.isEmpty() || parts.first().isEmpty())
        return;
    msg::Guarded(f, [&] {
        if (auto first = ItemEntry::ReadProduct(orders::SixDigitCode(parts.first())))
            LoadOffers(first->group, SelectedCode, true);
    });
}

void TabItemEntry::LoadOffers(int group, const QString &code, bool fraction) {
    Complements(form_->Acompanha).LoadOffered(group, code, fraction);
    // The grid shows the offers; the total is summed when asked (Botaoacomp).
    orders::ShowComplementRows(form_);
}

bool TabItemEntry::CodeRead() const {
    return !readCode_.isEmpty() && form_->Edit3->text().trimmed() == readCode_;
}

bool TabItemEntry::ReadBeforeConfirming() {
    TFormBalcao *f = form_;
    if (CodeRead())
        return true;
    // Read where it stands, as leaving the field reads it; the cursor stays
    // unless the reading sends it elsewhere (a size list, a code refused).
    confirming_ = true;
    Edit3Exit();
    confirming_ = false;
    // Refused, not read (which was told), or the reading asked the user.
    if (askedUser_ || !CodeRead())
        return false;
    // A complement button pressed before the code was read still sends the
    // item to the kitchen.
    if (buttonComplement_ && f->Edit6->text() == QLatin1String("0"))
        f->Edit6->setText(QStringLiteral("1"));
    // A product sold by weight is weighed first: the quantity field asks
    // the scale as Enter reaches it.
    if (lastProduct_ && lastProduct_->weighed && !labelQuantity_) {
        f->Focus()->Enter(f->Edit4);
        return false;
    }
    return true;
}

void TabItemEntry::Edit3Exit() {
    TFormBalcao *f = form_;
    // Read already, the field not entered again since (read for a
    // confirmation, the cursor then leaving it): nothing to read again.
    if (CodeRead())
        return;
    // The reading starts anew: until it ends with an item, no product is read.
    readCode_.clear();
    askedUser_ = false;
    lastProduct_.reset();
    try {
        if (ItemEntry::IsWeighed(f->Edit3->text()))
            f->CheckBox1->setChecked(true);
    } catch (const fb::Error &) {
        // The code is read again just below, which tells of the failure.
    }
    const bool fractionChosen = f->Edit3->text().trimmed() == QLatin1String("/");
    if (fractionChosen)
        AskFraction();

    labelQuantity_ = false;
    CodeOutcome out;
    if (!msg::Guarded(f, [&] { out = ItemEntry::Resolve(f->Edit3->text(), f->PromotionOn()); }))
        return;
    if (out.scaleLabel) {
        f->Edit3->setText(out.code);
        if (!out.name.isEmpty()) {
            f->Label9->setText(out.name);
            f->Edit5->setText(out.price);
            f->Edit6->setText(out.printer);
        }
        if (!out.quantity.isEmpty()) {
            f->Edit4->setText(out.quantity);
            labelQuantity_ = true;
        }
        if (out.stop) {
            msg::Warn(out.message);
            return;
        }
    }
    if (f->ComboBox1->count() > 0)
        f->ComboBox1->setCurrentIndex(0);

    switch (out.form) {
    case CodeForm::Empty:
        return;
    case CodeForm::KitchenCommand:
        askedUser_ = true;
        f->Edit3->clear();
        f->BitBtn9Click();
        return;
    case CodeForm::Fraction: {
        f->Edit3->setText(out.code);
        const orders::SizeFields fields{f->Edit3, f->Edit5, f->Edit6, f->ComboBox1, f->Label27,
                                        orders::SizePage::Tab};
        orders::RecalculatePrice(fields, lastProduct_ ? &lastProduct_->prices : nullptr, OptionMaskB);
        // The dialog names the pizza it made; a fraction code typed is named
        // by its flavours.
        QString name = fractionChosen ? PickedItemText : QString();
        if (!fractionChosen)
            msg::Guarded(f, [&] {
                name = orders::FractionItemName(Logon()->Connection(), out.code, orders::SizePage::Tab,
                                                Logon()->CurrentTransaction());
            });
        f->Label9->setText(name);
        readCode_ = f->Edit3->text().trimmed();
        // A pizza sold by size: its size is chosen next, whatever field the
        // Enter that opened the flavours was heading for.
        if (f->ComboBox1->isVisible())
            f->ComboBox1->setFocus(Qt::OtherFocusReason);
        return;
    }
    case CodeForm::Finder:
        askedUser_ = true;
        if (pick::ProductFinderOpen())
            return;
        SelectedCode.clear();
        pick::Product(f);
        f->Edit3->setText(SelectedCode);
        f->Label9->clear();
        f->Edit3->setFocus(Qt::OtherFocusReason);
        return;
    case CodeForm::Product:
        break;
    }

    if (!out.found) {
        // A product that could not be read is told when an item waits on it;
        // leaving the field it is read again at the confirmation.
        if (out.failure && confirming_)
            msg::ShowFailure(f, QString(), out.failure);
        if (!out.message.isEmpty()) {
            msg::Warn(out.message);
            f->Edit3->clear();
            f->Edit3->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const orders::ProductInfo &p = *out.product;
    lastProduct_ = p;
    try {
        LoadOffers(p.group, p.code, false);
    } catch (const fb::Error &) {
        // The offers are a help only: the item is entered without them.
    }
    if (orders::HasSizes(p.prices)) {
        f->Label27->show();
        f->ComboBox1->show();
        if (f->ComboBox1->count() > 0)
            f->ComboBox1->setCurrentIndex(0);
        f->ComboBox1->setFocus(Qt::OtherFocusReason);
    }
    f->Edit3->setText(out.code);
    f->Label9->setText(out.name);
    f->Edit5->setText(out.price);
    f->Edit6->setText(out.printer);
    if (orders::HasSizes(p.prices))
        f->SpeedButton12Click();
    readCode_ = f->Edit3->text().trimmed();
    if (!out.message.isEmpty())
        msg::Warn(out.message);
    if (f->CheckBox5->isChecked() && !confirming_)
        f->SpeedButton31Click();
    else if (f->ComboBox1->isVisible())
        f->ComboBox1->setFocus(Qt::OtherFocusReason);
}

// ---- the quantity and printer fields -------------------------------------------

void TabItemEntry::Edit4Enter() {
    TFormBalcao *f = form_;
    QString label = CleanText(ansi::Upper(f->Edit1->text()));
    if (label.size() < 6)
        label = orders::SixDigitCode(label);
    else
        label = label.trimmed();
    if (label.isEmpty())
        label = QStringLiteral("0");
    const std::optional<int> status = TabStatus(f, label);
    if ((status && *status != 0) || OpenCashNumber == 0) {
        f->Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (lastProduct_ && lastProduct_->weighed && !labelQuantity_) {
        f->Edit4->setText(QStringLiteral("0"));
        orders::RequestWeight(f, f->Edit4);
    }
}

void TabItemEntry::Edit4KeyPress() {
    form_->Edit6->setFocus(Qt::OtherFocusReason);
    form_->Focus()->Settle();
}

void TabItemEntry::Edit4Exit() {
    TFormBalcao *f = form_;
    orders::ReleaseWeight(f->Edit4);
    double quantity = 0;
    if (!TryStrToFloat(f->Edit4->text().trimmed(), &quantity) || quantity == 0)
        f->Edit4->setText(QStringLiteral("1"));
}

void TabItemEntry::Edit6KeyPress() {
    form_->Edit44->setFocus(Qt::OtherFocusReason);
    form_->Focus()->Settle();
}

// ---- complements -----------------------------------------------------------------

void TabItemEntry::Edit44Enter() {
    TFormBalcao *f = form_;
    f->DBGrid4->setFixedHeight(289);
    f->DBGrid4->raise();
    const std::optional<int> status = HeaderStatus();
    if (!status || *status != 0)
        f->Edit1->setFocus(Qt::OtherFocusReason);
}

bool TabItemEntry::AddFreeText() {
    const QString text = form_->Edit44->text().trimmed();
    if (text.isEmpty())
        return false;
    Complements(form_->Acompanha).AddChosen(text);
    orders::ShowComplementRows(form_);
    return true;
}

void TabItemEntry::Edit44KeyPress() {
    if (AddFreeText())
        form_->Edit44->clear();
    else
        form_->SpeedButton31Click();
}

void TabItemEntry::SpeedButton30Click() {
    AddFreeText();
    form_->Edit44->clear();
    form_->SpeedButton28Click();
}

void TabItemEntry::DBGrid4DblClick(int row) {
    Complements(form_->Acompanha).Toggle(row);
    orders::ShowComplementRows(form_);
}

void TabItemEntry::ComplementButtonPressed() {
    buttonComplement_ = true;
    if (form_->Edit6->text() == QLatin1String("0"))
        form_->Edit6->setText(QStringLiteral("1"));
    BotaoacompClick();
}

void TabItemEntry::ClearComplements() {
    Complements(form_->Acompanha).Clear();
    buttonComplement_ = false;
    BotaoacompClick();
}

void TabItemEntry::BotaoacompClick() {
    form_->Label77->setText(Complements(form_->Acompanha).Total().text());
    orders::ShowComplementRows(form_);
}
