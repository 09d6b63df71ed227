#pragma once
// ":: Complemento Produto ::": a complement typed by the waiter, with its
// value. Enter in the text moves to the value, Enter in the value to
// "Confirmar", which writes a value that is not a number as "0" and closes.
// The caller reads both fields once the window has closed, however it was
// closed. Created, shown modally and freed by its caller:
//
//     TFormEscrever w(this);
//     w.exec();
//     ... w.Edit1->text(), w.Value() ...
#include "platform/Money.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormEscrever : public QDialog {
    Q_OBJECT
public:
    explicit TFormEscrever(QWidget *parent = nullptr);

    QLabel *Label1;          // "Complemento"
    QLineEdit *Edit1;        // the complement's text (capitals)
    QLabel *Label2;          // "Valor"
    QLineEdit *Edit2;        // its value, "0" at first
    QPushButton *BitBtn1;    // "Confirmar"

    void BitBtn1Click();

    // The value typed, or nothing when it is not a number.
    std::optional<Money> Value() const;
};
