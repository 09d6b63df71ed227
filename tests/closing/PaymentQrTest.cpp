// The payment QR picture: the stored size of a chosen picture, the stored
// file (a JPEG of that size in the pictures folder), a file that is no
// picture (the old picture kept), and the window's "Localizar".
#include "closing/PaymentQr.h"
#include "closing/UnitImgPix.h"
#include "support/ModalDriver.h"
#include "support/TempRoot.h"
#include "support/WindowDriver.h"

#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Saves a w by h black image in the given format into the temporary folder and returns its path.
// The save is checked here, so a format this Qt build cannot write fails at this point and not
// later as a wrong stored result.
QString Picture(const QTemporaryDir &dir, const QString &name, int w, int h, const char *format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// The stored picture's size and format as read from the file.
QString Stored() {
    // The reader opens only the stored file at PixPicturePath and reports its header.
    QImageReader reader(closing::PixPicturePath());
    // Deciding the format from the content makes "jpeg" prove that the bytes were re-encoded,
    // because the ".jpg" suffix alone would report the same.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(QString::fromLatin1(reader.format()));
}

// Arms a handler for the next QFileDialog shown. An empty name rejects the dialog as a cancel
// would. Otherwise the path is typed into the dialog's name field and accept is invoked through
// the meta-object system. The field is found by its object name, so the ASSERT fails if no such
// child exists. It ends only the lambda, and the test then sees the expectation unhandled.
std::shared_ptr<support::Expectation> Choose(const QString &file) {
    return support::WhenShown<QFileDialog>([file](QFileDialog *d) {
        if (file.isEmpty()) {
            d->reject();
            return;
        }
        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(file);
        QMetaObject::invokeMethod(d, "accept");
    });
}

} // namespace

// The cases pin the rule by result. 532x266 halves both sides to 266x133. 800x600 gives 400x266
// and 100x1000 gives 25x266, so the stored height is not simply scaled with the width.
TEST(PaymentQr, StoredSize) {
    const struct {
        QSize original, stored;
    } cases[] = {
        {{200, 200}, {200, 200}}, {{266, 266}, {266, 266}}, {{532, 266}, {266, 133}},
        // f and g both come to 2; the height step decides.
        {{400, 400}, {200, 266}},
        // Both sides above 266: the width can stay above it.
        {{800, 600}, {400, 266}},
        {{267, 100}, {266, 100}}, {{100, 1000}, {25, 266}}, {{300, 1000}, {75, 266}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.original.width()).arg(c.original.height()).toStdString());
        EXPECT_EQ(closing::PixStoredSize(c.original), c.stored);
    }
}

TEST(PaymentQr, ThePictureIsStoredScaledAsJpegAndANonPictureKeepsTheOld) {
    // A fresh root means pix.jpg does not exist yet, so loading gives a null image and not an
    // error.
    TempRoot root;
    QTemporaryDir dir;
    EXPECT_TRUE(closing::LoadPixPicture().isNull());
    EXPECT_TRUE(closing::PixPicturePath().endsWith("/rizav/imagens/pix.jpg"));
    EXPECT_TRUE(closing::PixPicturePath().startsWith(root.path()));

    QString error;
    // A BMP source shows that any readable format is stored as JPEG at the computed size.
    ASSERT_TRUE(closing::StorePixPicture(Picture(dir, "qr.bmp", 400, 400, "BMP"), &error))
        << error.toStdString();
    EXPECT_EQ(Stored(), "200x266 jpeg");
    ASSERT_TRUE(closing::StorePixPicture(Picture(dir, "qr.jpg", 532, 266, "JPG"), &error));
    EXPECT_EQ(Stored(), "266x133 jpeg");
    EXPECT_EQ(closing::LoadPixPicture().size(), QSize(266, 133));

    // The bytes are kept so the refusal below is proven to leave the file untouched, not just
    // still readable.
    const QByteArray before = root.readBytes("rizav/imagens/pix.jpg");
    QFile notPicture(dir.filePath("nada.jpg"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("isto nao e uma imagem");
    notPicture.close();
    // The ".jpg" suffix does not make a file a picture. The content decides, and the error names
    // only the file's base name.
    EXPECT_FALSE(closing::StorePixPicture(notPicture.fileName(), &error));
    EXPECT_EQ(error, "O arquivo \"nada.jpg\" não pôde ser lido como imagem. A imagem do PIX não foi alterada.");
    EXPECT_EQ(root.readBytes("rizav/imagens/pix.jpg"), before);
}

TEST(PaymentQr, TheWindowChoosesAndStoresThePicture) {
    TempRoot root;
    QTemporaryDir dir;
    const QString first = Picture(dir, "pix1.jpg", 200, 200, "JPG");
    // Stored before the window is built, so the preview filled at creation has a picture to show.
    ASSERT_TRUE(closing::StorePixPicture(first));

    TFormImgPix f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), ".: Logo da empresa em vendas :.");
    EXPECT_EQ(f.Panel2->text(), "Imagem do QrCode PIX");
    EXPECT_EQ(f.Label1->text(), "Utilize o app do seu \nbanco para \ngerar uma imagem do \nQrCode do \nseu pix ");
    EXPECT_FALSE(f.Image4->pixmap().isNull());  // the stored picture at creation

    // Cancelling changes nothing.
    const QByteArray before = root.readBytes("rizav/imagens/pix.jpg");
    // An empty name cancels the dialog. BitBtn1Click then returns false and the stored bytes stay
    // the same.
    auto cancelled = Choose(QString());
    EXPECT_FALSE(f.BitBtn1Click());
    EXPECT_TRUE(cancelled->handled);
    EXPECT_EQ(root.readBytes("rizav/imagens/pix.jpg"), before);

    auto chosen = Choose(Picture(dir, "pix2.jpg", 800, 600, "JPG"));
    EXPECT_TRUE(f.BitBtn1Click());
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(Stored(), "400x266 jpeg");
    // Image2 holds the stored size, 400x266, not the 800x600 source.
    EXPECT_EQ(f.Image2.size(), QSize(400, 266));
    // The preview keeps the proportions inside 266 x 252.
    EXPECT_EQ(f.Image4->pixmap().width(), 264);

    f.BitBtn2->click();
    EXPECT_FALSE(f.isVisible());
}
