// The digital menu's data: groups and products put on and off the menu,
// descriptions, options and the server's Wi-Fi data as stored; the pictures
// stretched to their exact sizes in the menu's image folder (the old one
// kept when the new one cannot be read); and the table card, whose QR code
// is read back with zbar to the exact address typed.
#include "delivery/MenuSupport.h"

#include "delivery/MenuStore.h"
#include "delivery/UnitImpQrCode.h"
#include "shell/RowCheck.h"
#include "support/OtherStation.h"
#include "reportkit/engine/Report.h"
#include "support/TestDatabase.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture object, so SetUp seeds the groups and products before every test,
// and the ids 7 and 8 and products 101 to 104 used below are always in their seeded state.
class MenuStoreTest : public ::testing::Test {
protected:
    void SetUp() override { menu::SeedMenu(db); }
    TestDatabase db;
};

// A 600 x 400 picture whose left sixth is red, the rest blue: cropping it to
// a square would lose the red band, stretching keeps it.
QString BandedPicture(const QTemporaryDir &dir, const QString &name, const char *format) {
    // The red band is 100 of 600 pixels wide. A centred 400 x 400 crop would take columns 100 to
    // 499 and lose all of it, while a stretch to any width w keeps red in columns 0 to w/6.
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 100, 400, Qt::red);
    const QString path = dir.filePath(name);
    // A failed save is only reported here; the path is still returned, so the store call that uses
    // it fails too.
    EXPECT_TRUE(image.save(path, format));
    return path;
}

} // namespace

TEST_F(MenuStoreTest, AGroupGoesOnAndOffTheMenuAndItsProductsListWithTheGroupName) {
    // The raw value is returned so a NULL ATIVO can be told apart from an empty string.
    const auto ativo = [&](int id) { return db.scalar("select ativo from tipos where id = ?", {id}); };
    ASSERT_TRUE(ativo(7).isNull());
    EXPECT_EQ(delivery::ToggleGroup(db.conn(), 7), "S");
    EXPECT_EQ(ativo(7).toString(), "S");
    EXPECT_EQ(delivery::ToggleGroup(db.conn(), 7), "");
    EXPECT_EQ(ativo(7).toString(), "");
    EXPECT_FALSE(ativo(7).isNull());
    EXPECT_EQ(delivery::ToggleGroup(db.conn(), 7), "S");
    EXPECT_TRUE(ativo(8).isNull());  // the other group untouched

    // Groups come back ordered by name, not id: BEBIDAS (id 8) before PIZZAS (id 7). PIZZAS still
    // shows "S" from the third toggle.
    const auto groups = delivery::ReadMenuGroups(db.conn());
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].nome, "BEBIDAS");
    EXPECT_EQ(groups[1].nome, "PIZZAS");
    EXPECT_EQ(groups[1].ativo, "S");

    // The argument is the group's code (20), not its id (7). Products are ordered by name, so
    // CALABRESA (102) comes before MUSSARELA (101).
    const auto pizzas = delivery::ReadMenuProducts(db.conn(), 20);
    ASSERT_EQ(pizzas.size(), 2);
    EXPECT_EQ(pizzas[0].nome, "PIZZA CALABRESA");
    EXPECT_EQ(pizzas[1].nome, "PIZZA MUSSARELA");
    EXPECT_EQ(pizzas[0].groupName, "PIZZAS");
    EXPECT_EQ(pizzas[0].classe, 20);
    // A product whose group does not exist lists without a group name.
    const auto orphans = delivery::ReadMenuProducts(db.conn(), 99);
    ASSERT_EQ(orphans.size(), 1);
    EXPECT_TRUE(orphans[0].groupName.isEmpty());
}

TEST_F(MenuStoreTest, AProductKeepsItsDescriptionExactlyAndALongOneIsRefusedWhole) {
    // The stored description is passed as the one "shown", so the row check sees nothing changed
    // by another workstation.
    const auto Description = [&] { return db.scalar("select descricao from produtos where id = 101").toString(); };
    // Accented letters and single quotes must come back exactly as typed.
    const QString description = QStringLiteral("Acompanha arroz, feijão e a salada 'da casa'");
    delivery::SetProductOnMenu(db.conn(), 101, Description(), description, true);
    EXPECT_EQ(db.scalar("select descricao from produtos where id = 101").toString(), description);
    EXPECT_EQ(db.scalar("select ativo from produtos where id = 101").toString(), "S");
    // Taking the product off with a null description stores an empty string, not NULL.
    delivery::SetProductOnMenu(db.conn(), 101, Description(), QString(), false);
    EXPECT_EQ(db.scalar("select ativo from produtos where id = 101").toString(), "");
    EXPECT_EQ(db.scalar("select descricao from produtos where id = 101").toString(), "");

    delivery::SetProductOnMenu(db.conn(), 101, Description(), QString(80, QLatin1Char('x')), true);
    try {
        delivery::SetProductOnMenu(db.conn(), 101, Description(), QString(81, QLatin1Char('y')), false);
        FAIL() << "an 81-character description was stored";
    } catch (const delivery::MenuRefused &r) {
        EXPECT_EQ(r.message(), "A descrição do produto tem 81 caracteres; o máximo é 80.");
    }
    EXPECT_EQ(db.scalar("select descricao from produtos where id = 101").toString(), QString(80, QLatin1Char('x')));
    EXPECT_EQ(db.scalar("select ativo from produtos where id = 101").toString(), "S");
}

// A product put on or taken off the menu while another workstation wrote
// its description: the description shown here, left as it was, does not go
// back over the other's; one typed here over it is refused, nothing written.
TEST_F(MenuStoreTest, TheMenuCommandsNeverWriteADescriptionOverAnotherWorkstations) {
    db.exec("update produtos set descricao = 'COM ARROZ', ativo = '' where id = 101");
    const QString shown = "COM ARROZ";
    // A second connection on the same database file stands for the other workstation.
    OtherStation other(db.path());
    other.conn().execute("update produtos set descricao = 'COM ARROZ E FEIJAO' where id = 101");
    // The typed description equals the shown one, so only ATIVO is written and the other
    // workstation's description stays.
    delivery::SetProductOnMenu(db.conn(), 101, shown, shown, true);
    EXPECT_EQ(db.scalar("select descricao || '|' || ativo from produtos where id = 101").toString(),
              "COM ARROZ E FEIJAO|S");
    try {
        // Here the typed text differs from the shown one and the stored text differs too, so
        // RowChanged is thrown. ATIVO stays "S" even though off was asked for.
        delivery::SetProductOnMenu(db.conn(), 101, shown, "SO ARROZ", false);
        ADD_FAILURE() << "a description written over another workstation's";
    } catch (const rowcheck::RowChanged &r) {
        EXPECT_EQ(r.message(), rowcheck::ChangedText("Este produto"));
    }
    EXPECT_EQ(db.scalar("select descricao || '|' || ativo from produtos where id = 101").toString(),
              "COM ARROZ E FEIJAO|S");
}

TEST_F(MenuStoreTest, OptionsAndServerDataAreStoredAndAnOverlongValueStoresNothing) {
    // The seeded company row has no options set.
    EXPECT_EQ(delivery::ReadMenuOptions(db.conn()), 0);
    // Each bit combination is saved in turn, and each save fully replaces the one before, down to
    // 0.
    for (int bits : {3, 2, 1, 0}) {
        delivery::SaveMenuOptions(db.conn(), bits);
        EXPECT_EQ(db.scalar("select cardapio from empresa").toInt(), bits);
        EXPECT_EQ(delivery::ReadMenuOptions(db.conn()), bits);
    }

    // The password holds a single quote to show it is stored and read back unchanged.
    const delivery::MenuServer server{"192.168.0.10:8080", "Casa Convidados", "pizza'2024"};
    delivery::SaveMenuServer(db.conn(), server);
    EXPECT_EQ(delivery::ReadMenuServer(db.conn()), server);

    // In each case exactly one field is one character over its limit: IP 30, Wi-Fi name 20,
    // password 20. The other fields are short, so the message must name the long one.
    const struct {
        delivery::MenuServer server;
        const char *message;
    } refused[] = {
        {{QString(31, QLatin1Char('1')), "x", "y"}, "O IP do servidor tem 31 caracteres; o máximo é 30."},
        {{"10.0.0.1", QString(21, QLatin1Char('w')), "y"}, "O nome da rede WIFI tem 21 caracteres; o máximo é 20."},
        {{"10.0.0.1", "x", QString(21, QLatin1Char('s'))}, "A senha da rede WIFI tem 21 caracteres; o máximo é 20."},
    };
    for (const auto &c : refused) {
        try {
            delivery::SaveMenuServer(db.conn(), c.server);
            ADD_FAILURE() << c.message;
        } catch (const delivery::MenuRefused &r) {
            EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(delivery::ReadMenuServer(db.conn()), server);
    }
}

TEST(MenuPictures, EachPictureIsStretchedToItsSizeAsJpegInTheMenuFolder) {
    TempRoot root;
    QTemporaryDir dir;
    // The sources are BMP, PNG and JPG, and every destination must hold a JPEG of its own size
    // whatever the source format.
    const struct {
        QString destination, relative;
        QSize size;
        const char *format;
    } cases[] = {
        {delivery::GroupPicturePath(7), "webserver/www/cardapio/image/grupo7.jpg", delivery::kMenuPictureSize, "BMP"},
        {delivery::ProductPicturePath("000123"), "webserver/www/cardapio/image/card000123.jpg",
         delivery::kMenuPictureSize, "PNG"},
        {delivery::LogoPath(), "webserver/www/cardapio/image/logo.jpg", delivery::kLogoSize, "JPG"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        EXPECT_EQ(c.destination, root.path() + "/" + c.relative);
        QString error;
        // The source file is named "p." plus the format, for example "p.BMP".
        ASSERT_TRUE(delivery::StoreMenuPicture(BandedPicture(dir, QStringLiteral("p.") + c.format, c.format),
                                               c.destination, c.size, &error))
            << error.toStdString();
        QImageReader reader(c.destination);
        // Deciding the format from the content keeps the ".jpg" suffix from settling the check.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage stored = reader.read();
        EXPECT_EQ(stored.size(), c.size);
        // Stretched, not cropped: the red sixth is still at the left.
        const QColor left = stored.pixelColor(stored.width() / 12, stored.height() / 2);
        const QColor right = stored.pixelColor(stored.width() * 3 / 4, stored.height() / 2);
        // The thresholds leave room for JPEG compression shifting the colours.
        EXPECT_GT(left.red(), 200);
        EXPECT_LT(left.blue(), 60);
        EXPECT_GT(right.blue(), 200);
        EXPECT_LT(right.red(), 60);
    }
    // No temporary file is left beside the pictures.
    EXPECT_EQ(QDir(delivery::MenuImageDir()).entryList(QDir::Files).size(), 3);
}

TEST(MenuPictures, AFileThatIsNoPictureKeepsTheOldOne) {
    TempRoot root;
    QTemporaryDir dir;
    // A valid logo is stored first, so there is an existing image that the failed store must not
    // touch.
    ASSERT_TRUE(delivery::StoreMenuPicture(BandedPicture(dir, "p.png", "PNG"), delivery::LogoPath(),
                                           delivery::kLogoSize));
    const QByteArray before = root.readBytes("webserver/www/cardapio/image/logo.jpg");
    QFile notPicture(dir.filePath("nada.jpg"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("isto nao e uma imagem");
    notPicture.close();
    QString error;
    // A text file named ".jpg" fails to load. The message names only the file, not its folder, and
    // the logo's bytes are unchanged.
    EXPECT_FALSE(delivery::StoreMenuPicture(notPicture.fileName(), delivery::LogoPath(), delivery::kLogoSize, &error));
    EXPECT_EQ(error, "O arquivo \"nada.jpg\" não pôde ser lido como imagem. A imagem atual não foi alterada.");
    EXPECT_EQ(root.readBytes("webserver/www/cardapio/image/logo.jpg"), before);
}

TEST(MenuPictures, OnlyAProductCodeThatNamesAFileInTheFolderGetsAPicture) {
    TempRoot root;
    // Spaces, dots, hyphens and underscores are allowed. Empty codes, path separators, parent
    // references, a leading dot and wildcards all give an empty path, so no picture is written.
    for (const char *code : {"000123", "ABC-1_2", "12 A", "7.5"})
        EXPECT_EQ(delivery::ProductPicturePath(code), delivery::MenuImageDir() + "/card" + code + ".jpg") << code;
    for (const char *code : {"", "../x", "a/b", "a\\b", ".oculto", "x*"})
        EXPECT_TRUE(delivery::ProductPicturePath(code).isEmpty()) << code;
}

TEST(MenuCard, TheQrCodeReadsBackAsTheExactAddressTyped) {
    const struct {
        const char *ip, *table;
    } cases[] = {
        {"192.168.0.10", "12"},
        {"192.168.0.10", ""},        // ends in "mesa="
        {"cardapio.local:8080", " 007 "},  // leading zeros and blanks kept
        {"10.0.0.200/loja", "Mesa 5 VIP"},
    };
    for (const auto &c : cases) {
        const QString address = delivery::MenuAddress(c.ip, c.table);
        SCOPED_TRACE(address.toStdString());
        EXPECT_EQ(address, QStringLiteral("http://%1/cardapio.php?mesa=%2").arg(c.ip, c.table));
        EXPECT_EQ(menu::DecodeQr(delivery::MenuQrImage(address)), address);
    }
}

TEST(MenuCard, TheCardLaysOutItsTextsAndTheCodeOnOneA4Page) {
    TFormImpQrCode card;
    card.SetCard({"192.168.0.10", "Casa Convidados", "pizza2024"}, "007");
    // The card's definition is paginated with an empty second argument.
    const report::Layout layout = report::Paginate(card.Definition(), {});
    EXPECT_EQ(layout.paper, report::Paper::A4);
    ASSERT_EQ(layout.pageCount(), 1);
    // The texts come in this order: the Wi-Fi heading, the network line (two spaces before
    // "Senha"), two lines of instructions, and the address last.
    EXPECT_EQ(layout.texts(), QStringList({"Acesse nossa WIFI", "Rede : Casa Convidados  Senha : pizza2024",
                                           "Com seu Celular, visualize o QrCode  para acessar o Cardapio",
                                           "ou no navegador do seu celular  digite o endereco a baixo",
                                           "http://192.168.0.10/cardapio.php?mesa=007"}));
    for (const report::PlacedBand &band : layout.pages[0].bands)
        for (const report::Placed &item : band.items) {
            if (item.kind == report::Item::Kind::Text) {
                EXPECT_EQ(item.font.pointSize, 10) << item.text.toStdString();
            } else if (item.kind == report::Item::Kind::Picture) {
                EXPECT_NEAR(item.rect.height(), 105, 0.01);
                // The lower bound is 10 + 5 * 6 = 40.
                EXPECT_GE(item.rect.top(), 10 + 5 * 6);  // under the texts, inside the margin
            }
        }
    // The printed page (as the preview and the printer draw it) carries the code.
    EXPECT_EQ(menu::DecodeQr(report::RenderPage(layout, 0, 4)), "http://192.168.0.10/cardapio.php?mesa=007");
}
