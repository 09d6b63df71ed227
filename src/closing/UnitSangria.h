#pragma once
// "Sangria e Reforço": a withdrawal (cash taken out of the drawer) or a
// reinforcement (cash put in), recorded in SANGRIA against the open cash
// period and this workstation, and its slip for the drawer. The opener reads
// the open period first and passes its number:
//
//     TFormSangria form(this, OpenCashNumber);
//     form.exec();
//
// "&Confirmar" writes the row, sends the slip "REGISTRO DE SANGRIA" or
// "REGISTRO DE REFORCO" to the destination of setup.INI line 15 and closes
// the window. An amount or a kind that is not a number, or a row that could
// not be written, is reported and nothing is printed: the window stays open
// with what was typed. A slip that did not reach its printer is reported;
// the row is kept and the window closes (confirming again would record the
// money twice).
#include "shell/TicketBuffer.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormSangria : public QDialog {
    Q_OBJECT
public:
    TFormSangria(QWidget *parent, int cashNumber);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Sangria e Reforço"
    QFrame *Panel3;          // the body
    QLabel *Label4;          // "Caixa Numero"
    QLabel *Label5;          // the cash period number
    QLabel *Label1;          // "Valor"
    QLineEdit *Edit1;        // the amount
    QLabel *Label2;          // "1-Sangria / 2-Reforço"
    QLineEdit *Edit2;        // the kind
    QLabel *Label3;          // "Historico"
    QLineEdit *Edit3;        // the description
    QPushButton *BitBtn1;    // "&Confirmar"
    QPushButton *BitBtn2;    // "&Retornar"
    // The slip buffer.
    TicketBuffer implomva{TicketBuffer::Kind::Receipt};

    int CashNumber() const { return cashNumber_; }

    void FormShow();
    void Edit2Exit();        // the kind becomes "1" unless it is "1" or "2"
    void BitBtn1Click();     // records, prints, closes
    void BitBtn2Click();     // closes

    // The slip as it is printed: the kind (1 withdrawal, else reinforcement),
    // the amount and the description as typed, at the moment given.
    static void ComposeSlip(TicketBuffer &buffer, int kind, double amount, const QString &description,
                            const QDateTime &when);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int cashNumber_;
    bool shown_ = false;
};

namespace closing {

// The order screen's "Sangria Reforço de Caixa": the supervisor prompt
// (rights bit 32, else "       Acesso não autorizado         "); then the
// open period is read into OpenCashNumber, and with none open the message
// "     Caixa Fechado... abrir caixa primeiro      " is shown instead of the
// window.
void SangriaCommand(QWidget *parent);

} // namespace closing
