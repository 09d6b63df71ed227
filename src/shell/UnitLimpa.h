#pragma once
// "Inicializa Arquivos": empties chosen groups of tables. The operator marks
// each of five groups with "S" and confirms; DataReset empties the marked
// groups together in one transaction, all of them or none. The message at
// the end names the groups that were emptied, or says that none was and why,
// or that nothing was marked.
//
// The main window opens it behind its guard (an authoriser who is a master):
//
//     TFormLimpa form(this);
//     form.exec();
#include <QDialog>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormLimpa : public QDialog {
    Q_OBJECT
public:
    explicit TFormLimpa(QWidget *parent = nullptr);

    QFrame *Panel3;        // the frame
    QLabel *Panel7;        // title "Inicializa Arquivos"
    QFrame *Panel1;        // the body
    QLabel *Label11;       // "Marque  S para os arquivos que deseja zerar"
    QLabel *Label1;        // "Arquivo de Produtos"
    QLineEdit *Edit2;      // row 1
    QLabel *Label2;        // "Ficha de Movimento do estoque"
    QLineEdit *Edit3;      // row 2
    QLabel *Label3;        // "Contas a Receber"
    QLineEdit *Edit4;      // row 3
    QLabel *Label4;        // "Contas a Pagar"
    QLineEdit *Edit5;      // row 4
    QLabel *Label5;        // "Controle de Caixa/Faturamento"
    QLineEdit *Edit6;      // row 5
    QPushButton *BitBtn2;  // "Retornar"
    QPushButton *BitBtn3;  // "Confirmar"

    // The field of row 1..5.
    QLineEdit *RowField(int row) const;

    void FormShow();
    // Leaving a field: anything but "S" or "N" becomes "N".
    void EditExit(QLineEdit *edit);
    // Runs the marked groups and shows what was done. When they were emptied
    // the window closes; when the reset failed nothing was emptied and the
    // window stays open with the rows still marked, so "Confirmar" can try
    // again.
    void BitBtn3Click();
    void BitBtn2Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
