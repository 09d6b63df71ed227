#pragma once
// "Excluir Comanda": cancels an open tab with all its lines, complements and
// kitchen monitor rows, leaving the audit trail (see TabMaintenance.h), and
// offers the ticket with the manager's signature line. The order screen's
// command fills the tab label (Edit2), the text beside "Garçon" (Label6) and
// who authorised it, shows the window and frees it:
//
//     TFormExcCom f(screen.ScreenWindow());
//     f.Edit2->setText(label);
//     f.Label6->setText(label);
//     f.Authoriser = closing::AuthoriserOfCommand(promptWaived);
//     f.exec();
//
// "Confirmar" cancels the tab in one transaction; a database failure is
// reported, nothing changes and the window stays open. After the commit the
// ticket is offered (and offered again when it did not print); the window
// then closes.
#include "closing/TabMaintenance.h"
#include "orders/OrderScreen.h"

#include <QDialog>
#include <QString>
#include <optional>

class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

class TFormExcCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormExcCom(QWidget *parent = nullptr);

    QFrame *Panel1;            // the frame
    QLabel *Panel2;            // title "Excluir Comandas"
    QFrame *Panel3;            // the body
    QLabel *Label1;            // "Comanda"
    QLineEdit *Edit2;          // the tab label (capitals)
    QLabel *Label2;            // "Garçon"
    QLabel *Label6;            // the text the opener put there
    QLabel *Label3;            // "Motivo"
    QLineEdit *Edit1;          // the reason
    QGroupBox *RadioGroup1;    // "Imprimir itens da comanda"
    QRadioButton *RadioSim;    // "Sim" (chosen at start)
    QRadioButton *RadioNao;    // "Não"
    QPushButton *BitBtn2;      // "Confirmar"
    QPushButton *BitBtn1;      // "Retornar"

    // Who authorised the cancellation (recorded in the audit).
    QString Authoriser;

    // The cancellation once committed (empty before).
    const std::optional<closing::CancelledTab> &Done() const { return done_; }

    void FormShow();
    void Edit2Exit();          // capitals; a whole number gets six digits
    void BitBtn2Click();       // cancels, offers the ticket, closes
    void BitBtn1Click();       // closes

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<closing::CancelledTab> done_;
    bool shown_ = false;
};

namespace closing {

// A typed tab label as these windows keep it: capitals, blanks trimmed, a
// whole number as six digits with leading zeros ("12" -> "000012").
QString TypedTabLabel(const QString &typed);

// The order screen's "Excluir Comanda" after its guard (option bit 2 of
// OptionMaskB waives the prompt): the window with the selected tab; then
// the tab field is emptied, the tab reloaded and the map redrawn.
void CancelTabCommand(orders::OrderScreen &screen);

} // namespace closing
