#pragma once
// "Configuracao do Cardápio": the two options of the digital menu (orders
// placed from the menu; the table's consumption shown on it), kept as bits
// of EMPRESA.CARDAPIO, and the company logo the menu page shows, stored
// stretched to 430 x 119 as logo.jpg in the menu's image folder.
// "&1-Confirmar" stores the options and closes; the logo is stored as soon as
// it is chosen. The second option shows only while the first is ticked, and
// keeps its tick (stored as it is) while hidden.
//
//     TFormCardConfig form(this);
//     form.exec();
#include "delivery/MenuPicturePanel.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

class TFormCardConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormCardConfig(QWidget *parent = nullptr);

    QFrame *Panel1;              // the frame
    QLabel *Panel2;              // title "Configura Cardápio Digital"
    QFrame *Panel3;              // the body
    QCheckBox *CheckBox2;        // "Usar Cardapio para Fazer Pedido" (bit 1)
    QCheckBox *CheckBox3;        // "Mostrar Consumo no Cardapio" (bit 2)
    delivery::MenuPicturePanel Picture;   // the logo, its texts and SpeedButton8
    QPushButton *BitBtn2;        // "&1-Confirmar"
    QPushButton *BitBtn3;        // "&2-Retornar"

    // The bits the two boxes stand for.
    int OptionBits() const;

    void FormShow();
    void BitBtn2Click();
    bool SpeedButton8Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown_ = false;
};
