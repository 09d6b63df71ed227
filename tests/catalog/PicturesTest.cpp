/*
 * Tests the picture helpers: the size rule, which codes may name a file, where picture paths land,
 * and storing pictures and photos as JPEG. WritePng writes a solid-colour PNG into a TempRoot to
 * serve as a source. StoredSize checks that the stored file is JPEG and returns its dimensions.
 * The expected paths show that PicturePath resolves under the TempRoot's folder. They also show
 * that it finds an existing folder or file whatever its letter case.
 */
#include "catalog/Pictures.h"
#include "support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

QString WritePng(const TempRoot &root, const QString &name, const QSize &size, QColor colour = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = root.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QSize StoredSize(const QString &path) {
    QImageReader reader(path);
    // Each stored file must be JPEG whatever the source format was.
    EXPECT_EQ(reader.format(), "jpeg");
    return reader.size();
}

} // namespace

TEST(Pictures, StoredSizeFollowsTheScalingRule) {
    struct Case {
        QSize original, stored;
    };
    // The divisor f is the height over 47, rounded; the width is divided by f and rounded, and the
    // height becomes 47. For example, 10x1000 gives f = 21.3, so f = 21, and 10 / 21 = 0.48 rounds
    // to 0, which is raised to one pixel.
    const Case cases[] = {
        {{470, 94}, {235, 47}},   // f = 2
        {{100, 70}, {100, 47}},   // f = 1.49 -> 1
        {{100, 71}, {50, 47}},    // f = 1.51 -> 2
        {{47, 47}, {47, 47}},
        {{101, 94}, {51, 47}},    // 50.5 rounds away from zero
        {{30, 24}, {30, 47}},     // f = 0.51 -> 1
        {{30, 23}, {30, 23}},     // f would be 0: kept at its size
        {{1, 1}, {1, 1}},
        {{10, 1000}, {1, 47}},    // width would round to 0: one pixel
        {{0, 0}, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::StoredPictureSize(c.original), c.stored) << c.original.width() << "x"
                                                                     << c.original.height();
}

TEST(Pictures, CodesThatMayNameAFile) {
    struct Case {
        const char *code;
        bool ok;
    };
    // The cases show which codes may name a file: letters (accented ones too), digits, "-" and
    // "_", from 1 to 30 characters. Spaces, slashes, dots, "*" and ":" are refused.
    const Case cases[] = {
        {"000123", true}, {"ABC-1_2", true}, {"PIZZA", true}, {"AÇAÍ", true},
        {"", false}, {"../x", false}, {"A B", false}, {"a/b", false}, {"a\\b", false},
        {"x.jpg", false}, {".", false}, {"123456789012345678901234567890", true},
        {"1234567890123456789012345678901", false}, {"A*", false}, {"A:B", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::PictureCodeOk(QString::fromUtf8(c.code)), c.ok) << c.code;
}

TEST(Pictures, PathsLandInThePicturesFolder) {
    TempRoot root;
    EXPECT_EQ(catalog::PicturePath("G", "000001"), root.path() + "/rizav/imagens/G000001.jpg");
    EXPECT_EQ(catalog::PicturePath("CP", "000012"), root.path() + "/rizav/imagens/CP000012.jpg");
    EXPECT_EQ(catalog::PicturePath("", "7891"), root.path() + "/rizav/imagens/7891.jpg");
    // A code that may not name a file yields an empty path rather than one outside the folder.
    EXPECT_TRUE(catalog::PicturePath("", "../setup").isEmpty());
    EXPECT_TRUE(catalog::PicturePath("G", "").isEmpty());
    EXPECT_TRUE(catalog::PicturePath("G", "A B").isEmpty());

    // An existing folder or file of another case is found.
    QDir().mkpath(root.path() + "/RIZAV/Imagens");
    QFile f(root.path() + "/RIZAV/Imagens/g000002.JPG");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The path returned keeps the case already on disk rather than the case asked for.
    EXPECT_EQ(catalog::PicturePath("G", "000002"), root.path() + "/RIZAV/Imagens/g000002.JPG");
}

TEST(Pictures, StoresScaledJpegsAndKeepsTinyOnes) {
    TempRoot root;
    struct Case {
        QSize original, stored;
    };
    const Case cases[] = {{{470, 94}, {235, 47}}, {{100, 70}, {100, 47}}, {{12, 8}, {12, 8}}};
    // Every case writes to the same target, so each store replaces the previous picture.
    for (const Case &c : cases) {
        const QString source = WritePng(root, "fonte.png", c.original);
        const QString target = catalog::PicturePath("G", "000001");
        QString error;
        ASSERT_TRUE(catalog::StorePicture(source, target, &error)) << error.toStdString();
        EXPECT_EQ(StoredSize(target), c.stored);
        const QImage stored(target);
        const QColor centre = stored.pixelColor(stored.width() / 2, stored.height() / 2);
        // The colour check is loose enough to allow for JPEG loss while still proving the red
        // source was stored.
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 60);
    }
}

TEST(Pictures, AFailedStoreLeavesTheOldPicture) {
    TempRoot root;
    const QString target = catalog::PicturePath("CP", "000003");
    QString error;
    ASSERT_TRUE(catalog::StorePicture(WritePng(root, "velha.png", {94, 94}, Qt::blue), target, &error));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();

    root.writeBytes("texto.jpg", "isto nao e uma imagem");
    error.clear();
    EXPECT_FALSE(catalog::StorePicture(root.path() + "/texto.jpg", target, &error));
    EXPECT_TRUE(error.contains("texto.jpg")) << error.toStdString();
    // A source that does not exist fails the same way as one that is not an image.
    EXPECT_FALSE(catalog::StorePicture(root.path() + "/nao-existe.png", target, &error));

    // A destination that cannot be written (its folder is a file).
    root.writeBytes("bloqueio", "x");
    error.clear();
    // The target's folder is an ordinary file, so the write cannot succeed.
    EXPECT_FALSE(catalog::StorePicture(WritePng(root, "nova.png", {94, 94}), root.path() + "/bloqueio/G1.jpg", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(catalog::StorePicture(WritePng(root, "nova.png", {94, 94}), QString(), &error));

    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    // Only the old picture is in the folder, so the failed stores left no partial or extra files
    // behind.
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{"CP000003.jpg"});
}

TEST(Pictures, PhotosStayWithinTheirBox) {
    TempRoot root;
    struct Case {
        QSize original, stored;
    };
    // Each photo is fitted into 193x237 keeping its shape. For example, 800x400 scales by 193/800,
    // giving 193x96.5, which rounds to 97. A photo already inside the box, such as 150x200, is not
    // enlarged.
    const Case cases[] = {
        {{386, 474}, {193, 237}},
        {{800, 400}, {193, 97}},
        {{100, 1000}, {24, 237}},
        {{150, 200}, {150, 200}},
    };
    const QString target = catalog::PicturePath("C", "000010");
    for (const Case &c : cases) {
        QString error;
        ASSERT_TRUE(catalog::StorePhoto(WritePng(root, "foto.png", c.original), target, {193, 237}, &error));
        EXPECT_EQ(StoredSize(target), c.stored) << c.original.width() << "x" << c.original.height();
    }
}
