#pragma once
// What the neighbours of the order screen may see and do of it: the closing
// windows (pre-bill, payment, advance payment, reopening...), the item entry
// and the tab-maintenance and delivery windows take an OrderScreen & and
// never its widgets. TFormBalcao implements it.
//
//     void PreBillCommand(orders::OrderScreen &screen) {
//         const QString typed = screen.TabLabel();
//         ...
//         screen.SetTabLabel(QString());
//         screen.FocusTabLabel();
//         screen.ReloadTab();
//         screen.RefreshMap();
//     }
#include "orders/OrderTabs.h"
#include "platform/Money.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace orders {

// One item of the counter sale, held in memory until the sale is closed.
struct CounterItem {
    QString Codigo, Mesa, NomeP, Cozinha, Texto, TP, Complemento;
    double Quant = 0;
    Money Valor;
    int Vend = 0;
};

// A kitchen line of an item (the counter sale's, or a tab's being entered).
struct KitchenRow {
    QString Produto, Obs, Impressora, Codigo;
    double Quant = 0;
};

// A payment line of the counter sale, one per payment form.
struct CounterPayment {
    int Cod = 0;
    QString Tipo;  // first 19 characters of the form's name
    Money Valor;
    QString BX;    // "S" settled at once, "N" receivable
};

class OrderScreen {
public:
    virtual ~OrderScreen() = default;

    // The screen's window: the parent of the windows a command opens.
    virtual QWidget *ScreenWindow() = 0;

    // The selected tab: the text of the tab field, as typed.
    virtual QString TabLabel() const = 0;
    virtual void SetTabLabel(const QString &label) = 0;
    // The waiter code field.
    virtual QString WaiterCode() const = 0;
    virtual void SetWaiterCode(const QString &code) = 0;
    // The tab's customer: its code and the first characters of its name.
    virtual QString TabCustomerCode() const = 0;
    virtual QString TabCustomerName() const = 0;
    virtual void SetTabCustomer(const QString &code, const QString &name) = 0;
    virtual void SetTabCustomerName(const QString &name) = 0;

    // The focus to the tab field (its entry handler runs) or to the
    // product code field.
    virtual void FocusTabLabel() = 0;
    virtual void FocusProductCode() = 0;

    // Reloads the selected tab (lines, waiter, times, advances, balance).
    virtual void ReloadTab() = 0;
    // Redraws the table map.
    virtual void RefreshMap() = 0;
    // Reads the cash period again and shows its state (the commands that
    // need an open period are enabled only while one is).
    virtual void RefreshCashState() = 0;
    // True while the tab payment (F9) may run: a cash period was open when
    // the state was last read.
    virtual bool TabPaymentEnabled() const = 0;

    // The tabs joined into one bill (the charges window fills it; the first
    // is the paid tab).
    virtual QStringList &JoinedTabs() = 0;
    // The selected tab's lines as shown.
    virtual const QVector<TabLine> &TabLines() const = 0;
    // The counter sale's items.
    virtual const QVector<CounterItem> &CounterItems() const = 0;

    // The cash period the screen read: its number (0 = closed) and its
    // business date ("dd/mm/yy").
    virtual int CashNumber() const = 0;
    virtual QString BusinessDate() const = 0;

    // The promotion switch: on while products sell at their promotion price.
    virtual bool PromotionOn() const = 0;
};

} // namespace orders
