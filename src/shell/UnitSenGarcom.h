#pragma once
// "Identificação do Garçon": the waiter identifies himself by his code and
// password. The code of the waiter who passed is left in SelectedCode, as he
// typed it; a wrong password, "Retornar" or closing the window leave it empty.
//
//     SelectedCode.clear();
//     auto *form = new TFormSenGarcom(this);
//     form->exec();
//     delete form;
//     if (!SelectedCode.isEmpty()) ... waiter SelectedCode ...
//
// The waiter's password is VENDEDOR.CEP, stored as a salted hash
// (HashPassword); a row still holding plain text is stored hashed the first
// time its waiter passes.
#include <QDialog>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormSenGarcom : public QDialog {
    Q_OBJECT
public:
    explicit TFormSenGarcom(QWidget *parent = nullptr);

    QLabel *Panel4;        // title "Identificação do Garçon"
    QFrame *Panel1;        // the body
    QLabel *Label80;       // "Codigo"
    QLineEdit *Edit42;     // waiter code
    QLabel *Label79;       // "Nome do Garçom", then the waiter's name
    QLabel *Label81;       // "Senha"
    QLineEdit *Edit43;     // password
    QPushButton *BitBtn2;  // "Retornar"
    QPushButton *BitBtn1;  // "Confirma"

    void FormShow();
    // Leaving the code field: shows the waiter's name, or refuses an unknown code.
    void Edit42Exit();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
};
