#pragma once
// "Venda de Pizza Fracionada ": a pizza of two to four flavours. The waiter
// types (or searches for) up to four product codes; each code found shows
// its product's name, and the preview box shows the composed item name.
// "Retornar/Confirmar" hands back the fraction code ("/12/34/") in
// SelectedCode and the composed name ("CALABRESA##MUSSARELA##" + CR LF) in
// PickedItemText; one flavour alone comes back as its plain code and name.
// The filled fields count in order, whichever they are: fields 1 and 3
// filled make a pizza of those two flavours. Closing with the close box
// leaves both globals as they were. Created, shown modally and freed by its
// caller:
//
//     TFormFracao f(this);
//     f.exec();
//     ... SelectedCode, PickedItemText ...
#include <QDialog>
#include <QString>
#include <QStringList>

class FocusFlow;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QToolButton;

class TFormFracao : public QDialog {
    Q_OBJECT
public:
    explicit TFormFracao(QWidget *parent = nullptr);

    QFrame *Panel1;               // the frame
    QLabel *Panel2;               // title bar
    QToolButton *BtnFechar;       // close box: returns nothing new
    QFrame *Panel3;               // the fields
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;                     // "Codigo 01" .. "Codigo 04"
    QLabel *Label3, *Label5, *Label7, *Label9;                    // product names
    QToolButton *SpeedButton26, *SpeedButton1, *SpeedButton2, *SpeedButton3;  // product search
    QPlainTextEdit *Memo1;        // the composed name
    QToolButton *SpeedButton4;    // hidden: composes the name
    QPushButton *BitBtn1;         // "Retornar/Confirmar"

    // Leaving code field k (1 to 4): the code written as six digits, looked
    // up, its name shown (an unknown code is taken out of the field), the
    // name composed again.
    void EditExit(int k);
    void Edit1Exit() { EditExit(1); }
    void Edit2Exit() { EditExit(2); }
    void Edit3Exit() { EditExit(3); }
    void Edit4Exit() { EditExit(4); }
    // The product search of fraction k.
    void SearchClick(int k);
    void SpeedButton26Click() { SearchClick(1); }
    void SpeedButton1Click() { SearchClick(2); }
    void SpeedButton2Click() { SearchClick(3); }
    void SpeedButton3Click() { SearchClick(4); }
    void SpeedButton4Click();
    void BitBtn1Click();

    // The code field and name label of fraction k (1 to 4).
    QLineEdit *CodeField(int k) const;
    QLabel *NameLabel(int k) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The product's name, or nothing when no product has the code.
    static bool LookUp(const QString &code, QString *name);
    // The names of the filled fields, in order.
    QStringList FilledNames() const;
    FocusFlow *focus_;
};
