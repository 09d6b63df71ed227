#pragma once
// ": Numero de Clientes por mesa :": the open tabs with the number of people
// recorded on each (CABMESA.CLIMESA), the total of people in the house, and
// the correction of the number for one tab. Opened from the order screen's
// "Qtd Pessoas na mesa" with nothing passed:
//
//     TFormCliMesa form(this);
//     form.exec();
//
// A double click on a row puts its tab and number into the fields;
// "Confirma" stores the number (a text that is not a whole number stores 1)
// on the tab typed (a whole number is a table: 7 -> "000007"), then shows the
// new total and list and empties the fields. A label without a tab changes
// nothing. A database error is shown and the list is read again.
#include <QDialog>
#include <QString>

class RowsModel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;

namespace closing {
// "Total de Clientes  " and the sum of CABMESA.CLIMESA over every tab (0
// when there is none). Database errors reach the caller.
QString PeopleTotalLine();
// Stores the number of people on the tab with that label; answers the rows
// touched. Database errors reach the caller.
int SetPeople(const QString &label, int people);
} // namespace closing

class TFormCliMesa : public QDialog {
    Q_OBJECT
public:
    explicit TFormCliMesa(QWidget *parent = nullptr);

    // The open tabs in label order: MESA, CLIMESA (shown in "0" format,
    // empty for none recorded).
    RowsModel *CDSMesa;

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title "Clientes p/mesa"
    QToolButton *SpeedButton2;   // closes the window
    QFrame *Panel3;              // the body
    QTableView *DBGrid1;         // MESA, CLIMESA
    QLabel *Label1;              // "Mesa"
    QLineEdit *Edit1;            // the tab label
    QLabel *Label2;              // "Num. Clientes"
    QLineEdit *Edit2;            // the number of people
    QLabel *Label4;              // "Total de Clientes  " + the total
    QFrame *Panel4;              // the button bar
    QPushButton *BitBtn1;        // "Confirma"

    // Reads the tabs again into CDSMesa and the total line.
    void Refresh();

    void FormShow();
    void DBGrid1DblClick(int row);
    void BitBtn1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
};
