#pragma once
// "Ponto Fedelidade": one customer's loyalty points (CLIENTES.FIDELIDADE,
// earned by paying tabs) and their redemption. "Pesquisa" chooses the
// customer through the customer search; "Resgatar" shows the redemption
// ticket in the preview, from which it can be printed, and when the preview
// closes the points redeemed are taken off the customer.
//
//     TFormFidelidade form(this);
//     form.exec();
//
// The redemption takes off exactly the points the window read and printed:
// points that a payment at another workstation added while the window was
// open stay with the customer (nothing earned is lost unprinted).
#include "shell/TicketBuffer.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QToolButton;
class QWidget;

namespace closing {

// Takes `points` (the value read when the customer was chosen) off the
// customer with that code; a customer who had just those points ends with 0.
// Database errors reach the caller as fb::Error.
void RedeemPoints(const QString &code, double points);

// The order screen's "Ponto Fidelidade": the supervisor prompt, rights bit
// 16 (else "       Acesso não autorizado         "), then the window.
void LoyaltyCommand(QWidget *parent);

} // namespace closing

class TFormFidelidade : public QDialog {
    Q_OBJECT
public:
    explicit TFormFidelidade(QWidget *parent = nullptr);

    QFrame *Panel1;            // the frame
    QLabel *Panel2;            // title "Ponto Fedelidade"
    QToolButton *SpeedButton1; // closes the window
    QFrame *Panel3;            // the body
    QLabel *Label1;            // "Nome do Cliente"
    QLabel *Label3;            // the customer's name
    QToolButton *SpeedButton2; // "Pesquisa"
    QLabel *Label2;            // "Pontos Fidelidade "
    QLabel *Label4;            // the points, whole
    QLabel *Label5;            // hidden: the customer code redeemed ("0" at first)
    QPushButton *BitBtn2;      // "Resgatar"
    QPushButton *BitBtn1;      // "&Retorna"
    // The ticket buffer.
    TicketBuffer implomva{TicketBuffer::Kind::Receipt};

    // The points as read for the customer shown (unrounded).
    double Points() const { return points_; }

    void FormShow();
    void SpeedButton2Click();  // the customer search
    // Shows the customer with that code ("" counts as "0"); a code without a
    // customer empties the fields and leaves "0".
    void ShowCustomer(const QString &code);
    void BitBtn2Click();       // the ticket, then the points off
    void BitBtn1Click();       // closes

    // The redemption ticket of the name and points shown, on the day given.
    static void ComposeTicket(TicketBuffer &buffer, const QString &name, const QString &points, const QDate &day);
    // The blanks before the company name: 18 less half its trimmed length
    // (halves up); none when that is negative.
    static int CompanyIndent(const QString &companyName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    double points_ = 0;
    bool shown_ = false;
};
