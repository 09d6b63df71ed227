#pragma once
// "Abertura e Fechamento do Movimento do Caixa": a supervisor opens a new
// cash period, closes the open one or reopens an earlier number. The openers
// run the supervisor prompt first (rights bit 16) and keep the authorisation
// alive while the window is shown; the window records the authoriser
// (AuthoriserName) in the operator log.
//
//     TFormAbrFec form(this);
//     form.exec();
//
// "&Novo Mov. de Caixa" enables the date and the opening cash, "&Confirme"
// opens the period and closes the window. "&Fechar Caixa" closes the period
// (asking first when tabs are still open) and the window stays. "Reabrir
// Mov. &Caixa" enables the number field; leaving that field reopens the
// number typed, when CONTDATA has it. Every change is written whole by
// closing::CashPeriod or not at all, and a failure is reported.
#include "closing/CashPeriod.h"

#include <QDialog>
#include <QString>
#include <functional>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormAbrFec : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbrFec(QWidget *parent = nullptr);

    QFrame *Panel1;          // the frame
    QLabel *Panel2;          // title "Abertura do Caixa"
    QFrame *Panel3;          // the body
    QLabel *Label4;          // "Caixa Aberto" / "Caixa Fechado"
    QLabel *Label6;          // the open number, seven digits; empty when closed
    QLabel *Label1;          // "Data"
    QLineEdit *MaskEdit1;    // the business date of a new period (shell/DateField.h)
    QLabel *Label2;          // "Valor abertura do caixa"
    QLineEdit *Edit3;        // the opening cash
    QLabel *Label3;          // "Nome Operador"
    QLineEdit *Edit1;        // the operator, always disabled
    QLabel *Label5;          // "Reabrir Caixa de numero"
    QLabel *Label7;          // "somente p/alterar lancamentos"
    QLineEdit *Edit4;        // the number to reopen
    QPushButton *BitBtn2;    // "&Novo Mov. de Caixa"
    QPushButton *BitBtn4;    // "&Confirme"
    QPushButton *BitBtn1;    // "&Fechar Caixa"
    QPushButton *BitBtn5;    // "Reabrir Mov. &Caixa" / "Ja fechado.."
    QPushButton *BitBtn6;    // "Confirmar"
    QPushButton *BitBtn3;    // "&Retornar"

    // Reads the period in force into Label4 and Label6; true when one is
    // open (false too when it could not be read, which is told).
    bool ShowState();

    void FormShow();
    void BitBtn2Click();     // new period: enables date, value and "&Confirme"
    void BitBtn4Click();     // opens the new period
    void BitBtn1Click();     // closes the open period
    void BitBtn5Click();     // enables the number to reopen
    void BitBtn6Click();     // takes the focus out of the number field
    void BitBtn3Click();     // closes the window
    void Edit4Enter();
    void Edit4Exit();        // reopens the number typed
    // Runs before a key reaches the opening cash field; true when the key is
    // used up here.
    bool Edit3KeyPress(const QString &key, bool enter);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetOpeningFields(bool enabled);
    closing::CashPeriod period_;
    bool shown_ = false;
    bool reopening_ = false;
};

namespace closing {

// The order screen's "Abrir/Fechar Mov. do Caixa": the supervisor prompt
// (rights bit 16, else "       Acesso não autorizado         "), the window,
// and `refresh` once it has closed (the screen reloads its cash period).
void CashPeriodCommand(QWidget *parent, const std::function<void()> &refresh);

} // namespace closing
