#pragma once
// "CONTROLE DA COZINHA - REIMPRESSÃO": reprints chosen lines of a tab on their
// kitchen printers, whatever their printed state. The order screen puts the
// tab label into Label2 and shows the window modally:
//
//     TFormReCozinha form(this);
//     form.Label2->setText(Edit1->text());
//     form.exec();
//
// Showing it lists every line of the tab (MESA) with its complements; a double
// click marks or unmarks a line ("SIM" in OK). "&Imprimir" prints one ticket
// per kitchen printer 1 to 5 with the marked lines of that printer, headed
// "PEDIDO       : REIMPRESSAO", and closes the window. Nothing is written: the
// lines keep their printed state (MESA.COZINHA), pedido.INI keeps its number
// and the monitor queue gets no rows ("Monitor Cozinha" is a printer name
// here). A printer that fails does not stop the printers after it; the
// failures are shown together and the window stays open, marks kept, so that
// the user can try again.
#include "shell/TicketBuffer.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QAbstractTableModel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class QToolButton;

class TFormReCozinha : public QDialog {
    Q_OBJECT
public:
    explicit TFormReCozinha(QWidget *parent = nullptr);

    // One line of the tab as listed.
    struct Line {
        QString OK;           // "SIM" marked for printing, else empty
        QString Mesa;         // MESA.MESA
        QString Imp;          // MESA.IMPRESSORA, the line's kitchen printer
        double Quant = 0;     // MESA.QUANT
        QString Produto;      // MESA.NOMEP
        QString Complemento;  // the complements' names, each followed by " / " (150 at most)
        QString vendedor;     // MESA.VEND as text, empty when null
        int ID = 0;           // MESA.ID
    };
    // The tab's lines, in the order the database returned them.
    QVector<Line> CDSMesa;

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "CONTROLE DA COZINHA - REIMPRESSÃO"
    QToolButton *SpeedButton2;  // close
    QFrame *Panel3;          // the body
    QLabel *Label1;          // "Mesa/Comanda :"
    QLabel *Label2;          // the tab label, set by the opener
    QTableView *DBGrid1;     // OK, Imp, Quant, Produto, Complemento
    QFrame *Panel4;          // the button bar
    QPushButton *BitBtn3;    // "&Retorna"
    QPushButton *BitBtn2;    // "&Imprimir"
    // The ticket buffer, composed again for each printer.
    TicketBuffer implomva{TicketBuffer::Kind::Kitchen};

    // Reads the lines of the tab in Label2 into CDSMesa (marks cleared). A
    // database error is shown and leaves the list empty.
    void FillList();
    // Colours, rounded corners, the list.
    void FormShow();
    // Marks or unmarks the line.
    void DBGrid1DblClick(int row);
    // "&Imprimir".
    void BitBtn2Click();
    // "&Retorna" and the close button.
    void BitBtn3Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QAbstractTableModel *model_;
    bool filled_ = false;
};
