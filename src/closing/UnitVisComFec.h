#pragma once
// ".: Visualiza Comandas ja fechadas :.": the 100 latest sales with what was
// paid for each, and the reprint of a sale chosen by number and date
// (closing::ClosedSaleReprint) on the destination of setup.INI line 12.
// Choosing a row of the list fills the number and the date.
#include "closing/ClosedSales.h"

#include <QDialog>
#include <QVector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class RowsModel;

class TFormVisComFec : public QDialog {
    Q_OBJECT
public:
    explicit TFormVisComFec(QWidget *parent = nullptr);

    QFrame *Panel1;        // the frame
    QLabel *Panel2;        // title "Visualiza Comandas ja fechadas"
    QTableView *DBGrid1;   // TabRecarq
    RowsModel *TabRecarq;
    QFrame *Panel3;        // the fields and buttons
    QLabel *Label1;        // "Entre com o Numero da Nota/Cupom"
    QLineEdit *Edit1;      // sale number
    QLabel *Label2;        // "Data"
    QLineEdit *MaskEdit1;  // sale date dd/mm/yy
    QPushButton *BitBtn2;  // "&Confirmar"
    QPushButton *BitBtn1;  // "&Retornar"

    // Rebuilds the list (FormCreate).
    void FormCreate();
    // The row's number and date into the fields.
    void ChooseRow(int row);
    // Reprints; answers the lines sent (empty when refused).
    QStringList BitBtn2Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
