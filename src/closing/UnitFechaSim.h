#pragma once
// "Força fechamento": whether this workstation pays a tab only after its
// pre-bill was printed (line 0 of fechasim.INI, "S" or "N"). Opened from the
// order screen without authorisation:
//
//     TFormFechasim form(this);
//     form.exec();
//
// Creating it shows "S" when there is no file or its line 0 trimmed is "S",
// else "N". "&1-Confirmar" stores "N" when the field trimmed is "N" and "S"
// for anything else, then closes; when the file cannot be written the window
// says why and stays open, the old file left whole.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TFormFechasim : public QDialog {
    Q_OBJECT
public:
    explicit TFormFechasim(QWidget *parent = nullptr);

    QFrame *Panel1;        // the frame
    QLabel *Panel2;        // title "Pre Conta"
    QFrame *Panel3;        // the body
    QLabel *Label1;        // "Forçar imprimir pre conta de"
    QLabel *Label2;        // "fechamento "
    QLabel *Label3;        // "Forçar imprimir"
    QLineEdit *Edit1;      // "S" / "N", in capitals
    QLabel *Label4;        // "S/N"
    QPushButton *BitBtn1;  // "&1-Confirmar"

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
