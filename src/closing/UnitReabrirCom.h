#pragma once
// "Reabrir Comanda": puts a pre-billed tab back to open (CABMESA.STATUS 0), so
// that items can be added again and the pre-bill rule of the payment sees it
// as not pre-billed. The order screen opens it after its own authorisation;
// the window takes the screen's tab label when it is created:
//
//     TFormReabrirCom form(this, Edit1->text());
//     form.exec();
//
// "Confirma" asks "Deseja reabrir essa mesa ?"; with "Sim" the tab's status
// becomes 0. The window closes whatever the answer; a database error is shown
// before it closes.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The label as the field writes it when left: a text that reads as a number
// (decimal comma allowed) becomes that number rounded to a whole one with six
// digits ("7" and "7,4" -> "000007"); any other text is left as it is.
QString ReopenLabel(const QString &typed);

namespace closing {
// Sets the status of the tab with that label to 0; answers the rows touched
// (0 when no tab has the label). Database errors reach the caller.
int ReopenTab(const QString &label);
} // namespace closing

class TFormReabrirCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormReabrirCom(QWidget *parent = nullptr, const QString &tabLabel = QString());

    QFrame *Panel1;        // the frame
    QLabel *Panel2;        // title "Reabrir Comandas / mesas"
    QFrame *Panel3;        // the body
    QLabel *Label1;        // "Mesa/Comanda"
    QLineEdit *Edit2;      // the tab label
    QFrame *Panel4;        // the button bar
    QPushButton *BitBtn1;  // "Confirma"
    QPushButton *BitBtn3;  // "&2-Retornar"

    void FormShow();
    void Edit2Exit();
    void BitBtn1Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;
};
