#pragma once
// "Ajuda do Sistema": where the program's manual can be read, and a button
// that closes the window.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TFormAjuda : public QDialog {
    Q_OBJECT
public:
    // The web address of the program's manual.
    static const QString kManualAddress;

    explicit TFormAjuda(QWidget *parent = nullptr);

    QFrame *Panel1;        // the framed text
    QLabel *Label1;        // "O manual deste programa"
    QLabel *Label2;        // "esta disponivel  no site"
    QLabel *Label3;        // the address, a link
    QPushButton *BitBtn1;  // "&Fechar"

protected:
    void showEvent(QShowEvent *event) override;
};
