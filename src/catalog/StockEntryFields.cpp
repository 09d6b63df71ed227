/*
 * Backs the stock entry window's fields. The markup is read and saved through StockMovement on the
 * logon connection, and a sale price is derived from the typed cost and markup. A supplier code is
 * resolved to its name, either typed or chosen in a search dialog. Database calls run inside
 * msg::Guarded or msg::GuardedWrite with the window.
 */
#include "catalog/StockEntryFields.h"

#include "catalog/StockMovement.h"
#include "catalog/UnitBuscaForne.h"
#include "platform/NumberText.h"
#include "shell/EntrySelection.h"
#include "shell/FigureFields.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <optional>

namespace catalog::entry {

namespace {
const QString kSupplierNotFound = QStringLiteral("        Fornecedor não Localizado          ");
} // namespace

// Two decimal places through FormatFloat's "0.00" pattern.
QString MoneyText(Money m) { return FormatFloat(QStringLiteral("0.00"), m.toDouble()); }

bool UserFocus(const QEvent *event, QEvent::Type type) {
    if (event->type() != type)
        return false;
    // The cast is valid only because the type was checked first.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return FocusMovedWithinWindow(reason);
}

void ShowMarkup(QWidget *window, QLineEdit *markup) {
    msg::Guarded(window, [&] {
        const double percent = StockMovement(Logon()->Connection()).Markup();
        // Rounded to a whole percent before display, so 32.6 is shown as 33 with one decimal
        // place.
        markup->setText(FormatFloat(QStringLiteral("0.0"), std::round(percent)));
    });
}

void SaveMarkup(QWidget *window, const QLineEdit *markup) {
    double percent = 0;
    // Unreadable markup text is saved as 0.
    if (!fields::ReadNumber(markup, &percent))
        percent = 0;
    msg::GuardedWrite(window, QStringLiteral("A margem não foi gravada."),
                      [&] { StockMovement(Logon()->Connection()).SaveMarkup(percent); });
}

void PriceFromCost(QWidget *window, const QLineEdit *markup, const QLineEdit *cost, QLineEdit *price,
                   QLineEdit *bookValue) {
    double percent = 0;
    // Zero, negative, NaN or unreadable markup leaves the price untouched without a message;
    // written as !(percent > 0) so that NaN is refused too.
    if (!fields::ReadNumber(markup, &percent) || !(percent > 0))
        return;
    double typed = 0;
    if (!fields::ReadNumber(cost, &typed)) {
        msg::Warn(QStringLiteral("Custo inválido: informe um número (ex.: 10,50)."));
        return;
    }
    msg::Guarded(window, [&] {
        const MarkupPrice p = PriceByMarkup(Money::fromDouble(typed), percent);
        price->setText(MoneyText(p.price));
        // The book value gets the same computed price.
        bookValue->setText(MoneyText(p.price));
    });
}

void ShowSupplier(QWidget *window, const QString &typed, QLineEdit *code, QLabel *name) {
    const QString text = typed.trimmed();
    bool ok = false;
    // Empty text looks up code 0. Non-numeric text skips the lookup, which leaves `found` empty
    // and leads to the warning.
    const int number = text.isEmpty() ? 0 : text.toInt(&ok);
    std::optional<QString> found;
    // When Guarded answers false, the fields are left as they were.
    if (!msg::Guarded(window, [&] {
            if (ok || text.isEmpty())
                found = StockMovement(Logon()->Connection()).SupplierName(number);
        }))
        return;
    if (!found) {
        name->clear();
        msg::Warn(kSupplierNotFound);
        code->clear();
        code->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The code is written back in normal form, so " 007 " becomes "7".
    code->setText(QString::number(number));
    name->setText(*found);
}

void FindSupplier(QWidget *window, QLineEdit *code, QLabel *name) {
    {
        TFormBuscaForne search(window);
        search.exec();
    }
    // SelectedCode is read only after the dialog's block has closed; when it is blank, the fields
    // are left alone.
    if (!SelectedCode.trimmed().isEmpty())
        ShowSupplier(window, SelectedCode, code, name);
}

} // namespace catalog::entry
