#pragma once
// ".: Logo da empresa em vendas :.": loads the picture of the house's PIX QR
// code (made with the bank's app) into the workstation folder, where the
// payment window shows it. "Localizar" chooses a picture file, shows it and
// stores it scaled (closing::StorePixPicture); the other buttons close.
//
//     TFormImgPix form(this);
//     form.exec();   // then the payment window loads closing::PixPicturePath()
#include <QDialog>
#include <QImage>

class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QToolButton;

class TFormImgPix : public QDialog {
    Q_OBJECT
public:
    explicit TFormImgPix(QWidget *parent = nullptr);

    QFrame *Panel1;             // the frame
    QLabel *Panel2;             // title "Imagem do QrCode PIX"
    QToolButton *SpeedButton1;  // "(ESC)"
    QFrame *Panel3;             // the body
    QLabel *Image4;             // the chosen (or stored) picture, 266 x 252, centred, proportional
    QLabel *Label1;             // the note, five lines
    QPushButton *BitBtn1;       // "Localizar"
    QPushButton *BitBtn2;       // "Confirmar/Sair"
    QPushButton *BitBtn3;       // "F3- Retornar"
    QFileDialog *OpenPictureDialog1;
    // The scaled picture that was stored (hidden in the window).
    QImage Image2;

    void FormShow();
    // Chooses a picture and stores it; false when the dialog was cancelled or
    // the picture could not be stored (the reason shown, the old picture kept).
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowPicture(const QImage &picture);
    bool shown_ = false;
};
