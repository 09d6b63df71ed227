#pragma once
// "Reserva de Mesas": the table reservations (RESERVA). Lists every
// reservation, adds a new one, changes one picked by a double click in the
// list (its date typed again) and deletes the highlighted one.
//
//     TFormReserva form(this);
//     form.exec();
//
// A table typed as a number is kept in the order screen's form (5 becomes
// 000005). A date that is not a real day is refused with a message and the
// fields keep what was typed; nothing is stored until the date is right.
// A change writes what differs from the reservation as the list showed it,
// and nothing when another workstation changed it meanwhile: the window
// says so and shows it as it is now.
#include "shell/RowCheck.h"

#include <QDialog>
#include <QString>

class RowsModel;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;

// A table label as reservations keep it: a whole number (32-bit, optional
// sign) becomes six digits at least ("12" -> "000012"); any other text is
// only trimmed.
QString ReservationTable(const QString &typed);

class TFormReserva : public QDialog {
    Q_OBJECT
public:
    explicit TFormReserva(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Reserva de Mesas"
    QFrame *Panel3;          // the fields
    QLabel *Label1;          // "Data"
    QLineEdit *MaskEdit1;    // the day, dd/mm/yy
    QLabel *Label2;          // "Mesa"
    QLineEdit *Edit1;        // the table
    QLabel *Label3;          // "Cliente"
    QLineEdit *Edit2;        // the customer
    QLineEdit *Edit3;        // hidden: ID of the reservation being changed, empty for a new one
    QTableView *DBGrid1;     // DATA, MESA, CLIENTE
    QFrame *Panel4;          // the button bar
    QPushButton *BitBtn1;    // "Nova Reserva"
    QPushButton *BitBtn3;    // "Excluir Reserva"
    QPushButton *BitBtn4;    // "Confirmar"
    QPushButton *BitBtn5;    // "Retornar"

    // The in-memory copy of the reservations the list shows.
    RowsModel *CDSReserva;

    // Reads every reservation into the list (the first one highlighted).
    void LoadList();
    // ID of the highlighted reservation; empty when the list is empty.
    QString CurrentId() const;

    void FormShow();
    void Edit1Exit();                 // the table in its kept form
    void DBGrid1DblClick(int row);    // the row into the fields, for a change
    void BitBtn1Click();              // "Nova Reserva"
    void BitBtn3Click();              // "Excluir Reserva"
    void BitBtn4Click();              // "Confirmar"
    void BitBtn5Click();              // "Retornar"

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Empties the four fields and puts the cursor at the start of the date.
    void ClearFields();
    void FocusDate();
    rowcheck::ReadRow read_;  // the reservation picked for a change, as listed
};
