#pragma once
// "Venda Rapida": the payment screen of a delivery order, and the quick sale
// that invoices it (F7 on the delivery desk).
//
// TQuickPaymentScreen is what the quick sale and the delivery note
// (UnitVenRapidaPre.h) share: up to ten payment rows, one per payment form
// by code (row 1 the cash form, holding the whole amount due at first), the
// delivery fee taken out of the order's lines, the amount due, the discount
// behind the supervisor prompt (a user holding the products register right
// must authorise it; F4 an amount, F5 a percentage of the items), and the
// state "   FALTA" / "   TROCO" with its value. Leaving an amount field
// recomputes; F3 recomputes from the fields as they are at that moment, then
// checks, then does the window's own work. Esc closes without writing.
//
// TFormVenRapida's F3 invoices the order in one transaction
// (QuickSale.h), then asks "Deseja Imprimir cupom?" and prints the receipt.
//
//     TFormVenRapida w(this);
//     w.SetOrder(order);          // what the desk hands over
//     w.exec();
#include "delivery/QuickSale.h"
#include "delivery/QuickSaleReceipt.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TQuickPaymentScreen : public QDialog {
    Q_OBJECT
public:
    // The rows on the screen.
    static constexpr int kRows = 10;

    // The order handed over before the window is shown.
    void SetOrder(const delivery::QuickSaleOrder &order);

    QFrame *Panel1;          // the frame
    QLabel *TitleLabel;      // "VENDA RÁPIDA" / "CUPOM PARA ENTREGA"
    QToolButton *SpeedButton4;  // "(ESC)"
    QLabel *NomeCli;
    QLabel *codCliente;
    QLabel *Label4;          // items total
    QLineEdit *Edit14;       // delivery fee
    QLabel *Label7;          // amount due
    QFrame *PanelRow[kRows];    // Panel10..Panel19: the row's label
    QLabel *RowLabel[kRows];
    QLineEdit *EditRow[kRows];  // Edit2..Edit11
    QLabel *DiscountCaption; // "Descontos (R$-F4) (%-F5)"
    QLabel *DiscountLine;    // "%             R$  "
    QLineEdit *Edit1;        // discount percentage
    QLineEdit *Edit12;       // discount amount
    QLabel *Panel4;          // "   FALTA" / "   TROCO"
    QLabel *Label5;          // the state's value
    QLabel *ObsCaption;      // "Mensagem Complementar"
    QLineEdit *Edit13;       // observation
    QPushButton *BitBtn1;    // "(F3) Imprimir"

    // The fee line as it came from the desk.
    delivery::FeeLine Fee() const { return fee_; }
    const QVector<delivery::PaymentForm> &Forms() const { return forms_; }
    const QVector<delivery::QuickSaleLine> &Lines() const { return order_.lines; }

    void FormShow();
    void somaClick();
    void Edit1Exit();
    void Edit12Exit();
    void BitBtn1Click();
    void PressKey(int key);

protected:
    TQuickPaymentScreen(QWidget *parent, const char *objectName, const QString &title, bool discount);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // F3's own work once the checks passed; BitBtn1 is disabled.
    virtual void Confirm() = 0;

    // The screen's amounts as money (0 for a text that is not a number).
    Money ItemsTotal() const;
    Money FeeAmount() const;
    Money DiscountAmount() const;
    QVector<Money> RowAmounts() const;
    // The rows with an amount, as printed.
    QVector<delivery::PrintedPayment> PrintedRows() const;
    Money Change() const;

    delivery::QuickSaleOrder order_;
    delivery::FeeLine fee_;
    QVector<delivery::PaymentForm> forms_;
    bool discountAllowed_;
    bool shown_ = false;
};

class TFormVenRapida : public TQuickPaymentScreen {
    Q_OBJECT
public:
    explicit TFormVenRapida(QWidget *parent = nullptr);
    // The last sale written (number 0 until F3 succeeded).
    const delivery::QuickSaleResult &Sale() const { return sale_; }

protected:
    void Confirm() override;

private:
    delivery::QuickSaleResult sale_;
};
