#pragma once
// The connection-problem dialog shown when the database server cannot be
// reached: "Abortar" ends the program, "Conectar" retries on the local file.
#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

class TFormErro : public QDialog {
    Q_OBJECT
public:
    explicit TFormErro(QWidget *parent = nullptr);

    QFrame *Panel1;   // outer panel
    QFrame *Panel2;   // header
    QFrame *Panel3;   // content
    QLabel *Label1;
    QLabel *Label2;   // "IP do servidor : " + ServerAddress
    QPushButton *Button1;  // "Abortar"
    QPushButton *Button2;  // "Conectar"

public slots:
    void Button1Click();
    void Button2Click();
};
