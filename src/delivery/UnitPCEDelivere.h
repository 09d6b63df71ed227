#pragma once
// "Prestação de Contas de Entregas (Delivery)": the cashier settles the
// deliveries a courier brings back, one at a time. The list shows every
// pending delivery; choosing one shows its customer and value and copies the
// value into "Valor Entregue"; "&Confirmar" moves it into the courier ledger
// (delivery::SettleDelivery). The delivery desk's open orders are not listed:
// the desk closes them itself. An amount handed in below the value is
// settled only once the shortfall is confirmed; the amount is not stored.
#include "delivery/CourierSettlement.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class RowsModel;

class TFormPCEDelivere : public QDialog {
    Q_OBJECT
public:
    explicit TFormPCEDelivere(QWidget *parent = nullptr);

    QLabel *Panel2;         // header "Prestação de Contas - Delivery"
    QTableView *DBGrid1;    // DATA, CLIENTE, CODIGO, VALOR
    RowsModel *Entrega;     // the pending deliveries
    QLabel *Label3;         // "Cliente"
    QLabel *Label5;         // "Valor da Comanda"
    QLineEdit *Edit1;       // "Valor Entregue"
    QPushButton *BitBtn1;   // "&Confirmar"
    QPushButton *BitBtn2;   // "&Retornar"

    // Re-reads the pending deliveries.
    void Refresh();
    // Shows the current row's customer and value, and the value in Edit1.
    void ShowCurrent();
    // Answers false (focus back on Edit1) for an amount that is no number,
    // or one below the value whose shortfall the user does not confirm.
    bool Edit1Exit();
    void BitBtn1Click();

private:
    QVector<delivery::PendingDelivery> pending_;  // the rows of Entrega
    int CurrentRow() const;
};
