/*
 * Shows and replaces the picture of a code-register row, a file named from a prefix and the row's
 * code. ShowCodePicture reads the code field, rewrites a whole-number code with six digits and
 * loads that file into the box. ReplacePicture stores a chosen file under the same name.
 * PictureRegisterWindow puts the box and its button on the body, and the button runs
 * choosePicture, ReplacePicture and LoadPicture in that order.
 */
#include "catalog/RegisterPictures.h"
#include "catalog/Pictures.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <limits>

namespace regkit {

QString ChoosePictureFile(QWidget *parent) {
    const QString filter = QStringLiteral(
        "All (*.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf);;"
        "GIF (*.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp);;TIFF (*.tif *.tiff);;"
        "ICO (*.ico);;EMF (*.emf);;WMF (*.wmf)");
    // A cancelled dialog answers an empty text, which ReplacePicture treats as "no change".
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Abrir imagem"), QString(), filter);
}

void ShowPicture(QLabel *box, const QString &path) {
    // The box is cleared first, so a missing or unreadable file leaves it empty rather than still
    // showing the previous row's picture.
    box->clear();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QPixmap picture;
    if (picture.load(path))
        box->setPixmap(picture);
}

PictureBox MakePictureBox(QWidget *body) {
    const int width = body->width();
    PictureBox p;
    // Placed from the body's width: 212 in from the right edge with a width of 200, which leaves a
    // 12-pixel margin.
    p.GroupBox1 = Child<QGroupBox>(body, "GroupBox1", QRect(width - 212, 52, 200, 86));
    p.GroupBox1->setTitle(QStringLiteral("Icone do Produto"));
    p.Image3 = Child<QLabel>(p.GroupBox1, "Image3", QRect(6, 22, 188, 58));
    p.Image3->setAlignment(Qt::AlignCenter);
    p.BitBtn2 = MakeButton<QPushButton>(body, "BitBtn2", QStringLiteral("&Alterar Imagem"),
                                        QRect(width - 212, 142, 200, 32), "insert-image");
    return p;
}

void ShowCodePicture(QLineEdit *codeField, QLabel *box, const QString &prefix) {
    box->clear();
    const QString text = codeField->text().trimmed();
    if (text.isEmpty())
        return;
    qint64 code = 0;
    // Only codes from 0 to the largest qint32 get a picture; other text is written back trimmed
    // and the box stays empty.
    if (ParseWhole(text, 0, std::numeric_limits<qint32>::max(), &code)) {
        codeField->setText(SixDigits(code));
        ShowPicture(box, catalog::PicturePath(prefix, SixDigits(code)));
    } else {
        codeField->setText(text);
    }
}

bool ReplacePicture(const QString &source, const QString &prefix, qint64 code) {
    if (source.isEmpty())
        return false;
    QString error;
    if (!catalog::StorePicture(source, catalog::PicturePath(prefix, SixDigits(code)), &error))
        msg::Warn(error);
    // Answers true even when the store failed, so the caller reloads the box and shows what is
    // actually on disk.
    return true;
}

PictureRegisterWindow::PictureRegisterWindow(const char *objectName, const QString &caption, const QString &title,
                                             const QSize &size, const QString &listSql, const QString &codeColumn,
                                             Texts texts, const QString &prefix, QWidget *parent)
    : CodeRegisterWindow(objectName, caption, title, size, listSql, codeColumn, 1, kLargestCode, std::move(texts),
                         parent),
      prefix_(prefix) {
    choosePicture = [this] { return ChoosePictureFile(this); };
}

void PictureRegisterWindow::AddPictureBox() {
    const PictureBox picture = MakePictureBox(Panel3);
    GroupBox1 = picture.GroupBox1;
    Image3 = picture.Image3;
    BitBtn2 = picture.BitBtn2;
    connect(BitBtn2, &QPushButton::clicked, this, &PictureRegisterWindow::BitBtn2Click);
}

void PictureRegisterWindow::LoadPicture() { ShowCodePicture(CodeField(), Image3, prefix_); }

void PictureRegisterWindow::BitBtn2Click() {
    qint64 code = 0;
    // Without a valid typed code there is no file name, so the dialog is not opened.
    if (!TypedCode(&code))
        return;
    // A null choosePicture is treated like a cancelled dialog.
    if (ReplacePicture(choosePicture ? choosePicture() : QString(), prefix_, code))
        LoadPicture();
}

} // namespace regkit
