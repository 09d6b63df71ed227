/*
 * A themed window for choosing the PIX QR picture. The constructor shows the picture already
 * stored (closing::LoadPixPicture) before the window opens. "Localizar" runs the file dialog and
 * passes the chosen file to closing::StorePixPicture; only when that succeeds does it show the
 * file and reload the stored version into Image2. "Confirmar/Sair" accepts, while "F3- Retornar",
 * the F3 key and "(ESC)" reject. The theme and centring are applied once, on the first show.
 */
#include "closing/UnitImgPix.h"
#include "shell/Messages.h"

#include "closing/PaymentQr.h"
#include "shell/EscapeRule.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"

#include <QFileDialog>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 400;
constexpr int kTitleHeight = 41;
// The picture area; ShowPicture scales into this size less two pixels, so the picture stays inside
// the box frame.
constexpr int kImageWidth = 266;
constexpr int kImageHeight = 252;

} // namespace

TFormImgPix::TFormImgPix(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormImgPix", QStringLiteral(".: Logo da empresa em vendas :."),
                         QStringLiteral("Imagem do QrCode PIX"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    // 70 pixels in from the title's right edge with a width of 64, which leaves a 6-pixel margin
    // on the right.
    SpeedButton1 = MakeButton<QToolButton>(Panel2, "SpeedButton1", QStringLiteral("(ESC)"),
                                           QRect(Panel2->width() - 70, 4, 64, 34));
    SpeedButton1->setAutoRaise(true);
    EscapePresses(SpeedButton1);
    SpeedButton1->setFont(PixelFont(16, true));
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    Image4 = Child<QLabel>(Panel3, "Image4", QRect(16, 12, kImageWidth, kImageHeight));
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setFrameShape(QFrame::Box);
    Label1 = MakeLabel(Panel3, "Label1",
                       QStringLiteral("Utilize o app do seu \nbanco para \ngerar uma imagem do \nQrCode do \nseu pix "),
                       QRect(300, 12, Panel3->width() - 316, 130));
    Label1->setFont(PixelFont(15, true));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The bottom buttons start 56 pixels above the body's bottom; at 44 high they leave 12 pixels
    // below them.
    const int buttonTop = Panel3->height() - 56;
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("Localizar"),
                                      QRect(300, 160, Panel3->width() - 316, 44), "document-open");
    BitBtn3 = MakeButton<QPushButton>(Panel3, "BitBtn3", QStringLiteral("F3- Retornar"),
                                      QRect(16, buttonTop, 160, 44), "go-previous");
    // Panel3 width less 176 with a width of 160 mirrors BitBtn3's 16-pixel left margin on the
    // right side.
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Confirmar/Sair"),
                                      QRect(Panel3->width() - 176, buttonTop, 160, 44), "dialog-ok-apply");
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setFont(PixelFont(13, true));

    OpenPictureDialog1 = new QFileDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    // Only .jpg, .jpeg and .bmp files are offered; each filter is a separate entry in the dialog.
    OpenPictureDialog1->setNameFilters({QStringLiteral("JPEG Image File (*.jpg)"),
                                        QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)")});
    OpenPictureDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenPictureDialog1->setWindowTitle(QStringLiteral("Abrir imagem"));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Accepting stores nothing: the picture was already stored by "Localizar", so both closing
    // paths leave the same stored file.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::reject);

    // With no stored picture the image is null and the area stays empty.
    ShowPicture(closing::LoadPixPicture());
}

void TFormImgPix::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // showEvent runs on every show, so the flag limits theming and centring to the first one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormImgPix::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
}

void TFormImgPix::keyPressEvent(QKeyEvent *event) {
    // F3 closes like "F3- Retornar"; every other key, Esc included, goes through QDialog's own
    // handling.
    if (event->key() == Qt::Key_F3) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormImgPix::ShowPicture(const QImage &picture) {
    // Clearing first means a null picture leaves the area blank rather than showing the previous
    // one.
    Image4->clear();
    if (picture.isNull())
        return;
    Image4->setPixmap(QPixmap::fromImage(picture).scaled(Image4->size() - QSize(2, 2), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation));
}

bool TFormImgPix::BitBtn1Click() {
    // A cancelled dialog or an empty selection stores nothing and keeps the picture shown.
    if (OpenPictureDialog1->exec() != QDialog::Accepted || OpenPictureDialog1->selectedFiles().isEmpty())
        return false;
    const QString chosen = OpenPictureDialog1->selectedFiles().constFirst();
    QString error;
    if (!closing::StorePixPicture(chosen, &error)) {
        // The reason from StorePixPicture is shown, and the area keeps the previous picture.
        msg::Warn(error);
        return false;
    }
    // Auto-transform makes the shown picture follow the file's orientation tag; the area shows the
    // chosen file itself, while Image2 gets the stored scaled copy.
    QImageReader reader(chosen);
    reader.setAutoTransform(true);
    ShowPicture(reader.read());
    Image2 = closing::LoadPixPicture();
    return true;
}
