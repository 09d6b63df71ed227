#pragma once
// The counter page of the order screen put to work: the code field and its
// forms, "Confirma [F4]" into the in-memory item list (TabMesa) and kitchen
// list (TabCozinha2), the "CONTROLE VENDA" slips, "[F5] &Excluir", "[F6]
// Produto", the scale on the quantity field, and the payment panel (Panel6)
// up to F7, which hands the sale to the counter closing. Nothing of a counter
// sale reaches the database before F7. The rules live in CounterCode; this
// object reads and fills the screen's fields. The screen makes one at its
// creation and reaches it again with CounterPage::Of(form).
#include "orders/ItemEntry.h"
#include "platform/Money.h"

#include <QObject>
#include <cstdint>
#include <optional>

class RowsModel;
class TFormBalcao;

class CounterPage : public QObject {
    Q_OBJECT
public:
    explicit CounterPage(TFormBalcao *form);
    static CounterPage *Of(const TFormBalcao *form);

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
    void ApplyFraction();
    void ResetEntry();
    void ShowTotal();
    // Prints the slips of one item; false when one failed (already shown).
    bool PrintSlips(int count, const QString &name, const QString &sizeName, const QString &complement);

    TFormBalcao *form_;
    RowsModel *items_;
    RowsModel *payments_;
    std::optional<orders::ProductInfo> lastProduct_;
    bool labelQuantity_ = false;   // the quantity came from a scale label
    int paymentRow_ = 0;
    std::uint64_t panelToken_ = 0; // the closing's token, from the panel's opening
};
