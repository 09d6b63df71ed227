#pragma once
// "..:: Reimprimir Cupom ::..": lists the closed sales, newest first (the 50
// latest or all), and shows the receipt of the chosen sale composed from its
// stock-ledger lines (closing::ReceiptReprint) in the preview window, from
// which it is printed or saved.
#include "closing/ClosedSales.h"

#include <QDialog>
#include <QVector>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QShowEvent;
class QTableView;
class RowsModel;

class TFormReCupom : public QDialog {
    Q_OBJECT
public:
    explicit TFormReCupom(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Reimprimir Cupom"
    QTableView *DBGrid1;     // Fatura
    RowsModel *Fatura;
    QFrame *Panel3;          // the filter and the buttons
    QGroupBox *RadioGroup1;  // "|  Filtro  |"
    QRadioButton *RadioLast50, *RadioAll;  // "Listar 50 ultimas", "Listar todas"
    QPushButton *BitBtn3;    // "&V-Reimprimir (Matricial)"
    QPushButton *BitBtn1;    // "&R-Retornar"

    // Reads the list again ("Listar todas" checked: every sale) and places
    // it on its last row.
    void RadioGroup1Click();
    // The receipt of the current row, as shown in the preview; empty when no
    // row is chosen or the database failed.
    QStringList Reprint();
    // Reprint() shown in the preview window, modally.
    void BitBtn3Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
