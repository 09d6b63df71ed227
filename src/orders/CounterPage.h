#pragma once
// The counter page of the order screen put to work: the code field and its
// forms, "Confirma [F4]" into the in-memory item list (TabMesa) and kitchen
// list (TabCozinha2), the "CONTROLE VENDA" slips, "[F5] &Excluir", "[F6]
// Produto", the scale on the quantity field, and the payment panel (Panel6)
// up to F7, which hands the sale to the counter closing. Nothing of a counter
// sale reaches the database before F7. The rules live in CounterCode; this
// object reads and fills the page's own controls, which the order screen lays
// out and hands over, and reaches the screen only through orders::OrderScreen.
// The screen makes one at its creation and reaches it again with
// CounterPage::Of(screenWindow):
//
//     new CounterPage(*this, controls, {TabMesa, TabCozinha2, TabRecebe}, Focus(), this);
#include "orders/ItemEntry.h"
#include "orders/OrderScreen.h"
#include "platform/Money.h"

#include <QObject>
#include <QVector>
#include <cstdint>
#include <optional>

class FocusFlow;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RowsModel;

namespace orders {

// The counter page's controls, by the names of the order screen.
struct CounterControls {
    QLineEdit *Edit16;       // the code
    QComboBox *ComboBox3;    // the sizes
    QLabel *Label32;         // the product name
    QLineEdit *Edit17;       // the quantity
    QLineEdit *Edit26;       // the kitchen printer
    QLineEdit *Edit18;       // the unit price
    QLabel *Label78;         // the complements' price
    QLabel *Label2;          // the walk-in label of the sale
    QToolButton *SpeedButton13;
    QPushButton *Button5;
    QLineEdit *Edit28;       // the complement text
    QCheckBox *CheckBox6;    // confirm on leaving the code
    QCheckBox *CheckBox3;    // weighed
    QLineEdit *Edit30;       // the customer text
    QTableView *DBGrid1;     // the items
    QLabel *Label44;         // the total
    QLabel *Label47;         // the walk-in number
    QLineEdit *Edit27;       // the ticket number
    QCheckBox *CheckBox4;    // print "CONTROLE VENDA" slips
    // The payment panel.
    QFrame *Panel6;
    QLabel *Label64;         // the purchase
    QLineEdit *Edit29;       // the percentage
    QPushButton *BitBtn2;
    QLineEdit *Edit35;       // the discount
    QToolButton *SpeedButton10;
    QLineEdit *Edit33;       // the customer code
    QToolButton *SpeedButton45;
    QLabel *Label61;         // the customer name
    QLineEdit *Edit45;       // the payment form code
    QLabel *Label82;         // the payment form name
    QComboBox *ComboBox4;    // the payment forms
    QLineEdit *Edit46;       // the amount received
    QPushButton *BitBtn6;    // "Confirma pagamento"
    QTableView *DBGrid5;     // the payment lines
    QLabel *Label57;         // the amount received in all
    QLabel *Label59;         // "Falta" or "Troco"
    QLabel *Label56;         // the amount missing or the change
    QPushButton *BitBtn4;    // "Retornar"
    QPushButton *BitBtn5;    // "[F7] Confirmar Imprimir"
};

// The counter sale in memory, held by the screen.
struct CounterSaleLists {
    QVector<CounterItem> &TabMesa;
    QVector<KitchenRow> &TabCozinha2;
    QVector<CounterPayment> &TabRecebe;
};

} // namespace orders

class CounterPage : public QObject {
    Q_OBJECT
public:
    CounterPage(orders::OrderScreen &screen, const orders::CounterControls &controls, orders::CounterSaleLists sale,
                FocusFlow *focus, QObject *parent);
    static CounterPage *Of(const QObject *screenWindow);

    // ---- item entry -------------------------------------------------------
    void Edit16Enter();
    void Edit16Exit();
    void SpeedButton22Click();   // "Confirma [F4]"
    void SpeedButton33Click();   // "[F5] &Excluir"
    void SpeedButton32Click();   // "[F6] Produto"
    void SpeedButton34Click();   // "[F9] &Fecha Venda"
    void SpeedButton13Click();   // price of the size or fraction chosen
    void Edit17Enter();
    void Edit17Exit();
    void CheckBox4Click();
    void Edit27Exit();
    void Button5Click();         // the customer's open receivables

    // ---- payment panel --------------------------------------------------------
    void BitBtn6Click();         // "Confirma pagamento"
    void BitBtn2Click();         // "%[F8]"
    void SpeedButton10Click();   // suggested amount received
    void DBGrid5CellClick(int row);
    void SpeedButton45Click();   // customer search
    void Edit33Exit();           // customer lookup
    void BitBtn4Click();         // "Retornar"
    void BitBtn5Click();         // "[F7] Confirmar Imprimir"

    // The sale total (sum of quantity x price of the items).
    Money Total() const;
    // Shows the item list and the payment lines again.
    void ShowItems();
    void ShowPayments();
    // The payment line picked on the panel (-1 none).
    int PaymentRow() const { return paymentRow_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the code field as leaving it does; answers true when the page
    // then holds an item that may be confirmed.
    bool ReadCode();
    // A fraction code priced and named: by the dialog when `chosen` there.
    void ApplyFraction(bool chosen);
    void ResetEntry();
    void ShowTotal();
    // Prints the slips of one item; false when one failed (already shown).
    bool PrintSlips(int count, const QString &name, const QString &sizeName, const QString &complement);

    // A counter file (Senha.INI, AVULSO.INI) that could not be written: the
    // cashier is told once in a sale, however often the file fails in it.
    void TellFileError(const QString &error);

    QWidget *Window() const { return screen_.ScreenWindow(); }

    orders::OrderScreen &screen_;
    const orders::CounterControls c_;
    orders::CounterSaleLists sale_;
    FocusFlow *focus_;
    RowsModel *items_;
    RowsModel *payments_;
    std::optional<orders::ProductInfo> lastProduct_;
    // The code field's text as last read and found (empty when what it holds
    // was not read, or named nothing): "Confirma [F4]" reads any other.
    QString readCode_;
    bool labelQuantity_ = false;   // the quantity came from a scale label
    int paymentRow_ = 0;
    std::uint64_t panelToken_ = 0; // the closing's token, from the panel's opening
    QStringList toldFileErrors_;   // the file failures told since the last sale ended (written or given up)
};
