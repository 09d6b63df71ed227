#pragma once
// The workstation's print and tab settings: tab charges, print switches,
// print destinations, raw ports, font sizes and the closing message of
// receipts. Reads setup.INI, portas.INI, fonte.INI, junta.INI and
// MensagemCupom.INI when created and rewrites all five on "Confirmar".
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QToolButton;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTextEdit;
class QTimer;

class TFormSetCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetCom(QWidget *parent = nullptr);

    // Entries of the two font size lists, in order.
    static const QStringList &FontSizes();

    QFrame *Panel3;   // the frame
    QLabel *Panel4;   // the title bar
    QToolButton *BtnFechar;  // its close box: leaves, as Esc does, saving nothing
    QFrame *Panel1;   // the content panel

    // setup.INI
    QLineEdit *Edit6;       // line 0: service-charge caption
    QLineEdit *Edit1;       // line 1: service-charge percentage
    QLineEdit *Edit2;       // line 2: cover charge per person
    QLineEdit *Edit3;       // line 3: print the pre-bill (S/N)
    QLineEdit *Edit13;      // line 4: kitchen tickets (S/N)
    QLineEdit *Edit14;      // line 5: send each item to the kitchen at once (S/N)
    QLineEdit *Edit4;       // line 6: print the payment receipt (S/N)
    QLineEdit *Edit5;       // line 7: outside the visible area, carried over
    QComboBox *ComboBox8;   // line 8: pitch command "0".."3"
    QLineEdit *Edit9;       // line 9: feed lines
    QComboBox *ComboBox1;   // line 12: pre-bill and cash tickets
    QComboBox *ComboBox2;   // line 13: kitchen printer 1
    QComboBox *ComboBox3;   // line 14: kitchen printer 2
    QComboBox *ComboBox4;   // line 15: payment receipt and cash reports
    QLineEdit *Edit16;      // line 16: drawer command (S/N)
    QLineEdit *Edit17;      // line 17: hidden, carried over
    QComboBox *ComboBox5;   // line 18: kitchen printer 3
    QComboBox *ComboBox6;   // line 19: kitchen printer 4
    QLineEdit *Edit18;      // line 20: "Bloqueia " (S/N)
    QLineEdit *Edit24;      // line 21: "Força pular linha" (S/N)
    QLineEdit *Edit25;      // line 22: cover-charge caption
    QLineEdit *Edit7;       // spare field outside the visible area (Enter chain)

    // portas.INI lines 0..5
    QLineEdit *Edit19;
    QLineEdit *Edit20;
    QLineEdit *Edit22;
    QLineEdit *Edit23;
    QLineEdit *Edit26;
    QLineEdit *Edit27;

    // fonte.INI
    QComboBox *ComboBox7;   // line 0: receipts, reports and the preview
    QComboBox *ComboBox9;   // line 1: kitchen tickets

    QLineEdit *Edit21;      // junta.INI, hidden
    QTextEdit *implomva;    // MensagemCupom.INI

    QPushButton *BitBtn1;   // "Confirmar"
    QTimer *Timer1;         // port-field enabling

    void FormCreate();
    void FormShow();
    // Writes the five files and closes. Answers false (the window stays open,
    // the reason shown) when a file cannot be written.
    bool BitBtn1Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
};
