#include "orders/ConfirmItem.h"
#include "platform/AnsiText.h"

#include "orders/Complements.h"
#include "orders/FocusFlow.h"
#include "orders/ItemEntry.h"
#include "orders/KitchenTickets.h"
#include "orders/OrderTabs.h"
#include "orders/ProductSizes.h"
#include "orders/TabItemEntry.h"
#include "orders/UnitBalcao.h"
#include "platform/Money.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/Messages.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace orders {

namespace {

const QString kNoProductYet = QStringLiteral("Digite 0 [zero] para pesquisar produto");
constexpr int kWaiterPassword = 1;  // OptionMaskA: waiters identify themselves
constexpr int kNameLength = 120;    // MESA.NOMEP

// The header's waiter and last-item time in one statement; a header that is
// missing or pre-billed is not touched, and the count tells.
const QString kUpdateHeader = QStringLiteral(
    "update cabmesa set vendedor = ?, hora2 = ? where mesa = ? and (status is null or status <> 1)");
const QString kInsertLine = QStringLiteral(
    "insert into mesa (idmesa, mesa, quant, complemento, codigo, nomep, cozinha, valor, impressora, vend) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning id");
// For a product shown on its own line (JUNTAR "S"): COMPL takes the
// generator MESA as it stands, before this line's ID is drawn from it.
const QString kInsertJoinedLine = QStringLiteral(
    "insert into mesa (idmesa, mesa, quant, complemento, codigo, nomep, cozinha, valor, compl, impressora, vend) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, "
    "case when (select first 1 p.juntar from produtos p where p.codigo = ?) = 'S' then gen_id(mesa, 0) end, "
    "?, ?) returning id");
const QString kInsertComplement = QStringLiteral(
    "insert into acompmesa (id, produto, codigo, idmesa, quant, cod) values (gen_id(acompmesa, 1), ?, ?, ?, ?, ?)");

double ThreeDecimals(double v) { return std::round(v * 1000.0) / 1000.0; }

// What the tab page says of a code no product has.
QString ProductNotFoundMessage() { return QStringLiteral("  Produto não Localizado  "); }

// What the tab page says of a code whose product the fields do not show.
QString CodeNotReadMessage() {
    return QStringLiteral(" O produto mostrado não é o do código: tecle Enter no código   ");
}

bool IsPlainCode(const QString &code) {
    return !code.startsWith(QLatin1Char('*')) && !code.startsWith(QLatin1Char('/'));
}

// A number as a person writes it, shortest form, decimal comma ("13,5").
QString ShortNumber(double v) {
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool IsWholeNumber(const QString &text, int *value = nullptr) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString HeaderText(const char *field) {
    const TQuery *header = Logon()->CabMesa;
    if (!header->Active() || header->Eof() || !header->HasField(QLatin1String(field)))
        return QString();
    return header->FieldByName(QLatin1String(field)).AsString();
}

// Draws the line key of a confirmation that ends before the store (which
// draws its own).
class KeyOfRefusal {
public:
    KeyOfRefusal() = default;
    KeyOfRefusal(const KeyOfRefusal &) = delete;
    KeyOfRefusal &operator=(const KeyOfRefusal &) = delete;
    ~KeyOfRefusal() {
        if (taken_)
            return;
        try {
            DrawLineKey();
        } catch (const fb::Error &) {
            // A destructor carries on: the key numbers nothing, and the
            // refusal that brought us here is what the user is told.
        }
    }
    void Taken() { taken_ = true; }

private:
    bool taken_ = false;
};

StoreHook &Hook() {
    static StoreHook hook;
    return hook;
}

std::optional<StoredLine> StoreOnce(const TabItemToStore &item, const QString &label, int attempt) {
    TLogon *logon = Logon();
    Transaction guard(logon);
    fb::Attachment &att = logon->Connection();
    fb::Transaction *tra = logon->CurrentTransaction();
    // The key first: a generator is not rolled back, so a tab found closed
    // below has used one too.
    const int key = DrawLineKey();
    if (Hook())
        Hook()(attempt);
    // A code that names no product can hold is refused with the key used up,
    // as every confirmation uses one.
    if (IsPlainCode(item.code) && !CanBeProductCode(item.code.trimmed()))
        throw ItemRefused(ItemRefused::Reason::Code, ProductNotFoundMessage());
    if (IsFractionCode(item.code))
        if (const QString why = UnknownFlavourRefusal(att, item.code, SizePage::Tab, tra); !why.isEmpty())
            throw ItemRefused(ItemRefused::Reason::Code, why);

    QTime now = item.time.isValid() ? item.time : QTime::currentTime();
    now = QTime(now.hour(), now.minute(), now.second());
    const fb::Result header = locks::OnHeader(att, *tra, kUpdateHeader, {item.waiter, now, label});
    if (header.affected <= 0)
        return std::nullopt;  // the guard rolls back

    const QString keyText = QString::number(key);
    const QString printer = item.printer.trimmed();
    QVariantList values{key,         label,   ThreeDecimals(item.quantity), keyText, item.code,
                        item.name.left(kNameLength), printer, item.price};
    const bool plain = IsPlainCode(item.code);
    if (plain)
        values << item.code.trimmed();
    values << printer << item.waiter;
    const fb::Result line = att.execute(plain ? kInsertJoinedLine : kInsertLine, values, tra);
    if (line.rows.isEmpty() || line.rows[0].isEmpty() || line.rows[0][0].isNull())
        throw fb::Error(QStringLiteral("O banco de dados não deu número à linha do item."));
    const StoredLine stored{line.rows[0][0].toInt(), key};

    const QString idText = QString::number(stored.id);
    for (const TabItemComplement &c : item.complements)
        att.execute(kInsertComplement, {c.text, idText, stored.id, ThreeDecimals(c.value), c.code}, tra);
    guard.commit();
    return stored;
}

} // namespace

namespace {

QString FieldOf(ItemRefused::Reason reason) {
    switch (reason) {
    case ItemRefused::Reason::Quantity:
        return QStringLiteral("Edit4");
    case ItemRefused::Reason::Price:
        return QStringLiteral("Edit5");
    case ItemRefused::Reason::Code:
        return QStringLiteral("Edit3");
    case ItemRefused::Reason::Busy:
        break;
    }
    return QString();
}

} // namespace

ItemRefused::ItemRefused(Reason reason, const QString &message)
    : Refusal(message, FieldOf(reason)), reason_(reason) {}

QString TabBusyMessage() {
    return QStringLiteral(" A comanda está sendo alterada em outro terminal; confirme o item novamente   ");
}

void SetStoreHook(StoreHook hook) { Hook() = std::move(hook); }

void CheckItemFigures(const TabItemToStore &item) {
    if (const QString m = figures::QuantityRefusal(item.quantity); !m.isEmpty())
        throw ItemRefused(ItemRefused::Reason::Quantity, m);
    if (const QString m = figures::PriceRefusal(item.price); !m.isEmpty())
        throw ItemRefused(ItemRefused::Reason::Price, m);
    for (const TabItemComplement &c : item.complements) {
        // A complement may take off the price, within the same range.
        if (const QString m = figures::PriceRefusal(std::fabs(c.value)); !m.isEmpty())
            throw ItemRefused(ItemRefused::Reason::Price, m);
    }
    // The line's amount must be a money figure, whatever the rounding.
    (void)Money::fromDouble(item.price).times(item.quantity);
}

int DrawLineKey() {
    const fb::Result r =
        Logon()->Connection().execute(QStringLiteral("SELECT GEN_ID(ACOMBALCAO,1) AS teste FROM GeraID"), {},
                                      Logon()->CurrentTransaction());
    if (r.rows.isEmpty() || r.rows[0].isEmpty())
        throw fb::Error(QStringLiteral("A tabela GERAID não tem linha: não há como numerar o item."));
    return r.rows[0][0].toInt();
}

QString TabNotOpenMessage() { return QStringLiteral(" Comanda não aberta ou com pré-conta impressa   "); }

std::optional<StoredLine> StoreTabItem(const TabItemToStore &item) {
    const QString label = item.label.trimmed();
    if (label.isEmpty() || label == QLatin1String("0"))
        return std::nullopt;
    CheckItemFigures(item);
    // Inside a caller's transaction a conflict is the caller's to handle.
    if (Logon()->CurrentTransaction())
        return StoreOnce(item, label, 1);
    // A tab another workstation changed while this one waited for it is
    // read again, as every conflict is; one that keeps changing asks the
    // waiter to confirm again. A header held past its wait is told busy as
    // the data layer tells it.
    int attempt = 0;
    return fb::RetryOnConflict([&] { return StoreOnce(item, label, ++attempt); },
                               [](const fb::Error &e) {
                                   if (!fb::IsLockTimeout(e))
                                       throw ItemRefused(ItemRefused::Reason::Busy, TabBusyMessage());
                               });
}

// ---- the screen ---------------------------------------------------------------------

void ConfirmTabItem(TFormBalcao *f) {
    // A move not yet settled (Tab, then F2 at once) is settled first: the
    // field left runs its exit before the item is read from the fields. An
    // exit that keeps the field (a code not found) confirms nothing.
    QWidget *left = f->Focus()->Current();
    QWidget *went = f->focusWidget();
    f->Focus()->Settle();
    if (left && left != went && f->focusWidget() == left)
        return;

    // 1. Only with the cash open.
    if (OpenCashNumber == 0) {
        msg::Warn(QStringLiteral(" Caixa Fechado   "));
        return;
    }

    // 2. Every confirmation from here on uses a line key, refused or not;
    // the store draws it inside its own transaction.
    f->CheckBox1->setChecked(false);
    KeyOfRefusal key;

    // 3. The tab label.
    QString label = f->Edit1->text().trimmed();
    if (label == QLatin1String("0") || label == QLatin1String("000000"))
        label.clear();
    label = CleanText(ansi::Upper(label)).trimmed();
    if (label.size() < 6)
        label = SixDigitCode(label);
    f->Edit1->setText(label);

    // 4. Refusals.
    if (label.isEmpty()) {
        f->Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString typedWaiter = f->Edit2->text().trimmed();
    if (typedWaiter.isEmpty()) {
        msg::Warn(QStringLiteral(" Informar um Atendente   "));
        (f->Edit2->isEnabled() ? f->Edit2 : f->Edit1)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (f->Edit3->text().trimmed().isEmpty()) {
        msg::Warn(QStringLiteral(" Informar um Produto   "));
        f->Edit3->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The code as the screen read it: one typed, pasted or put there and not
    // yet read is read now as Enter reads it (its name, price, printer, "*",
    // offers, sizes and weighing); a code no product has is refused as Enter
    // refuses it.
    TabItemEntry *entry = TabItemEntry::Of(f);
    if (entry && !entry->ReadBeforeConfirming())
        return;

    // 5. The code.
    const QString code = SixDigitCode(f->Edit3->text());
    f->Edit3->setText(code);

    // 6. The product, when no name shows yet.
    QString lookup = code;
    if (lookup.startsWith(QLatin1Char('*')))
        lookup = lookup.mid(1, 14).trimmed();
    // The product the code field read, when it is this item's.
    std::optional<ProductInfo> product;
    if (entry && entry->LastProduct() && entry->LastProduct()->code == lookup)
        product = entry->LastProduct();
    const QString shown = f->Label9->text();
    if (shown.left(8) == QLatin1String("Digite 0") || shown == QLatin1String("Nome do Produto")) {
        if (!msg::Guarded(f, [&] { product = ItemEntry::ReadProduct(lookup); }))
            return;
        if (!product) {
            f->Edit3->setFocus(Qt::OtherFocusReason);
            msg::Warn(ProductNotFoundMessage());
            return;
        }
        f->Label9->setText(product->name);
        f->Edit5->setText(ItemEntry::PriceText(ItemEntry::Price(*product, f->PromotionOn())));
        // Sold in sizes, it is named and priced at the size of the list,
        // which opens on its first size as when the code is read.
        if (!IsFractionCode(code) && HasSizes(product->prices)) {
            if (f->ComboBox1->isHidden() && f->ComboBox1->count() > 0)
                f->ComboBox1->setCurrentIndex(0);
            if (const auto price = SizePrice(product->prices, SizeNumber(f->ComboBox1->currentText())))
                f->Edit5->setText(price->text());
        }
    }

    // Name, price and printer are stored under the code they were read for,
    // or not at all.
    if (!product && !IsFractionCode(code)) {
        f->Edit3->setFocus(Qt::OtherFocusReason);
        msg::Warn(CodeNotReadMessage());
        return;
    }

    // 7. The size before the name: a product sold in sizes, or a pizza of
    // several flavours whose parts showed the size list.
    QString name = f->Label9->text();
    const bool sized = IsFractionCode(code) ? !f->ComboBox1->isHidden()
                                            : (product && HasSizes(product->prices));
    if (sized)
        name = f->ComboBox1->currentText().mid(1, 15).trimmed() + QStringLiteral("  ") + name;

    // 8. The chosen complements go into the price; the offered ones left
    // marked are dropped.
    Complements list(f->Acompanha);
    list.RemoveUnchosen();
    if (entry)
        entry->BotaoacompClick();
    else
        f->Label77->setText(list.Total().text());
    QString priceText = f->Edit5->text();
    {
        double price = 0, extra = 0;
        if (TryStrToFloat(priceText, &price) && TryStrToFloat(f->Label77->text(), &extra))
            priceText = ShortNumber(price + extra);
    }

    // 9. The size list goes; a printer that is no number is none.
    f->Label27->hide();
    f->ComboBox1->hide();
    if (!IsWholeNumber(f->Edit6->text()))
        f->Edit6->setText(QStringLiteral("0"));
    const QString printer = f->Edit6->text().trimmed();

    // 11. The waiter as a number.
    int waiter = 1;
    if (!IsWholeNumber(typedWaiter, &waiter))
        waiter = 1;

    // Numbers that cannot be read end here, before anything is written.
    // Figures out of range (a barcode read into the quantity, a price with
    // too many digits) are refused too.
    TabItemToStore item;
    if (!msg::Guarded(f, [&] {
            const QString quantityField = f->Edit4->objectName(), priceField = f->Edit5->objectName();
            item.quantity = TypedFigure(f->Edit4->text(), QStringLiteral(" Quantidade inválida: "), quantityField);
            item.price = TypedFigure(priceText, QStringLiteral(" Preço inválido: "), priceField);
            RefuseFigure(figures::QuantityRefusal(item.quantity), quantityField);
            RefuseFigure(figures::PriceRefusal(item.price), priceField);
        }))
        return;
    item.label = label;
    item.waiter = waiter;
    item.code = code;
    item.name = name.left(kNameLength);
    item.printer = printer;
    QStringList complementTexts;
    for (const TFormBalcao::AcompanhaRow &row : list.Rows()) {
        int cod = 0;
        IsWholeNumber(row.Cod, &cod);
        item.complements.append({row.Produto, row.Valor.toDouble(), cod});
        complementTexts << row.Produto;
    }

    // 12-16. The line, whole.
    // A refusal or a failure wrote nothing; the fields stay for another try.
    std::optional<StoredLine> stored;
    key.Taken();
    if (!msg::Guarded(f, [&] { stored = StoreTabItem(item); }))
        return;
    if (stored) {
        f->Edit3->clear();
        f->Edit4->setText(QStringLiteral("1"));
        f->Edit5->clear();
        // The kitchen, only for what was stored; it marks that line alone
        // and tells of a printer that failed itself.
        if (ImmediateTicketWanted(printer, label)) {
            ImmediateItem ticket;
            ticket.label = label;
            ticket.waiterCode = typedWaiter;
            ticket.code = code;
            ticket.name = item.name;
            ticket.quantity = ThreeDecimals(item.quantity);
            ticket.printer = printer.toInt();
            ticket.complements = complementTexts;
            ticket.lineId = stored->id;
            ticket.lineKey = stored->key;
            msg::Guarded(f, [&] { SendImmediateKitchenTicket(ticket, f); });
        }
    } else {
        // The price keeps the complements; the list that gave them is emptied below.
        f->Edit5->setText(priceText);
        msg::Warn(TabNotOpenMessage());
    }

    // 17. The tab as stored.
    bool headerFound = false;
    msg::Guarded(f, [&] { headerFound = OrderTabs::ReadHeader(label); });
    f->Label37->setText(FormatFloat(QStringLiteral("0.00"), 0));
    f->Label5->setText(PadLeftNumber(QStringLiteral("##0.00"), 12, 0));
    if (headerFound) {
        f->Edit1->setText(HeaderText("MESA"));
        if (HasRight(OptionMaskA, kWaiterPassword) != QLatin1String("S"))
            f->Edit2->setText(HeaderText("VENDEDOR"));
        f->AtuaMesaClick();
        f->Edit3->setFocus(Qt::OtherFocusReason);
    }

    // 19. Ready for the next item.
    if (entry) {
        entry->ClearComplements();
    } else {
        list.Clear();
        f->Label77->setText(Money().text());
    }
    f->Label9->setText(kNoProductYet);
    f->BitBtn24Click();
    f->Edit3->setFocus(Qt::OtherFocusReason);
}

} // namespace orders
