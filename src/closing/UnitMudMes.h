#pragma once
// "Mudança de Mesa": moves chosen quantities of a tab's lines to another tab
// (closing::MoveItems), opening the target on request, and prints on request
// the ticket of what was moved. The order screen's "Transferência Produtos"
// opens it with its tab label:
//
//     TFormMudMes form(parent, screen.TabLabel(), authoriser);
//     form.exec();
//
// A double click on a line asks the quantity to move ("Transferir Produto").
// "Transferir" moves everything chosen in one transaction; a refusal or a
// database error leaves both tabs as they were and the window open. The
// ticket is printed after the move was stored; a ticket that does not reach
// its printer can be printed again.
#include "closing/TabMoves.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;
class RowsModel;

namespace orders {
class OrderScreen;
}

class TFormMudMes : public QDialog {
    Q_OBJECT
public:
    TFormMudMes(QWidget *parent = nullptr, const QString &origin = QString(), const QString &authoriser = QString());

    QFrame *Panel1;        // the frame
    QLabel *Panel2;        // title "Transferir produto de mesa"
    QFrame *Panel3;        // the fields
    QLabel *Label1;        // "| Mesa de Origem |"
    QLineEdit *Edit1;      // origin
    QLabel *Label2;        // "| Mesa Destino |"
    QLineEdit *Edit2;      // target
    QLabel *Label3;        // "Motivo"
    QLineEdit *Edit3;      // reason
    QTableView *DBGrid1;   // the origin's lines (Origem)
    RowsModel *Origem;
    QFrame *Panel4;        // the buttons
    QPushButton *BitBtn1;  // "Transferir"
    QPushButton *BitBtn2;  // "Retornar"

    // Loads the origin's lines (leaving Edit1, entering Edit2).
    void Edit1Exit();
    // Checks the target and offers to open it. True when it is usable.
    bool Edit2Exit();
    // Asks the quantity to move for the line.
    void DBGrid1DblClick(int row);
    // Stores the quantity to move of a line, as the quantity box does.
    void SetQuantityToMove(int row, const QString &typed);
    void BitBtn1Click();
    void BitBtn2Click();

    // Fits the list's columns to the list's width, each number column at
    // least as wide as its values.
    void FitColumns();

    // What the last move stored (for the ticket).
    const closing::ItemsMoved &LastMove() const { return moved_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString authoriser_;
    closing::ItemsMoved moved_;
};

namespace closing {
// "Transferência Produtos" of the order screen (its guard already passed):
// opens the window with the screen's tab, then shows that tab again, whole,
// and redraws the map.
void MoveItemsCommand(orders::OrderScreen &screen);
// Who authorised a guarded command: the supervisor of its own prompt, or the
// logged-in operator when option bit `waiverBit` of OptionMaskB waived it.
QString CommandAuthoriser(int waiverBit);
// Asks "Deseja imprimir comprovante ?" and prints the ticket on the
// destination of setup.INI line 15; a ticket not printed is told with its
// reason and that the move is stored, and the question comes back.
enum class MoveKind { Items, Tabs };
void OfferMoveTicket(const QStringList &lines, MoveKind kind, QWidget *parent);
} // namespace closing
