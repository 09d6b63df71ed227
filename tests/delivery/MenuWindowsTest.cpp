// The digital menu windows driven as a user does: groups toggled by a
// double click with their pictures, products put on and off the menu with
// a description (one not stored dropped on moving), the two options with the
// second shown only under the first, and the table card made from the
// stored Wi-Fi data and shown in the preview.
#include "delivery/MenuSupport.h"

#include "delivery/MenuStore.h"
#include "delivery/UnitCardConfig.h"
#include "delivery/UnitCardGrupo.h"
#include "delivery/UnitCardQrCode.h"
#include "delivery/UnitCardapio.h"
#include "reportkit/engine/TFormPreview.h"
#include "shell/RowsModel.h"
#include "support/ModalDriver.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Pictures made by picture() go into the fixture's temporary directory.
class MenuWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { menu::SeedMenu(db); }
    TestDatabase db;
    QTemporaryDir dir;

    // Produces a solid dark-green image of the given size, saved in the format its file suffix
    // implies.
    QString picture(const QString &name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // coalesce turns NULL into "<null>" so it can be told apart from an empty string.
    QString ativo(const char *table, int id) {
        return db.scalar(QStringLiteral("select coalesce(ativo, '<null>') from %1 where id = ?").arg(table), {id})
            .toString();
    }
};

// Must be called before the click that opens the dialog. When a QFileDialog appears, it types the
// file into the dialog's "fileNameEdit" and accepts it, and the returned expectation's handled
// flag shows whether that happened.
std::shared_ptr<support::Expectation> Choose(const QString &file) {
    return support::WhenShown<QFileDialog>([file](QFileDialog *d) {
        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(file);
        QMetaObject::invokeMethod(d, "accept");
    });
}

// The first click makes the row current before the double click.
void DoubleClick(QTableView *grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// What a command-line tool prints; empty when it fails.
QByteArray Output(const QString &program, const QStringList &arguments) {
    // Waits with no time limit. A crash or a nonzero exit gives empty output, so the caller's
    // check fails instead of reading partial output.
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

void Click(QTableView *grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

} // namespace

TEST_F(MenuWindowsTest, GroupsToggleByDoubleClickAndShowTheirOwnPicture) {
    TFormCardGrupo f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Cadastro de Grupo (Cardapio)");
    EXPECT_EQ(f.Panel2->text(), "Cadastro dos Grupos");
    // The rows are ordered by name, so BEBIDAS (id 8) is row 0 and PIZZAS (id 7) row 1.
    ASSERT_EQ(f.CDSGrupo->rowCount(), 2);
    EXPECT_EQ(f.CDSGrupo->Text(0, "NOME"), "BEBIDAS");  // 8, by name
    EXPECT_TRUE(f.Picture.Image1->pixmap().isNull());

    DoubleClick(f.DBGrid1, 1);  // PIZZAS, 7
    EXPECT_EQ(ativo("tipos", 7), "S");
    EXPECT_EQ(f.CDSGrupo->Text(1, "ATIVO"), "S");
    EXPECT_EQ(f.CurrentRow(), 1);
    DoubleClick(f.DBGrid1, 1);
    EXPECT_EQ(ativo("tipos", 7), "");
    EXPECT_EQ(ativo("tipos", 8), "<null>");

    // A 600 x 400 picture is stored as 180 x 180 for the current group (7) only; group 8 gets no
    // file.
    auto chosen = Choose(picture("pizza.png", 600, 400));
    f.Picture.SpeedButton->click();
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(QImageReader(delivery::GroupPicturePath(7)).size(), QSize(180, 180));
    EXPECT_EQ(f.Picture.Image1->pixmap().size(), QSize(180, 180));
    EXPECT_FALSE(QFile::exists(delivery::GroupPicturePath(8)));

    // Moving to the other group (by key) shows its picture: none.
    QTest::keyClick(f.DBGrid1, Qt::Key_Up);
    EXPECT_EQ(f.CurrentRow(), 0);
    EXPECT_TRUE(f.Picture.Image1->pixmap().isNull());
    Click(f.DBGrid1, 1);
    EXPECT_FALSE(f.Picture.Image1->pixmap().isNull());

    f.BitBtn1->click();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MenuWindowsTest, ProductsGoOnAndOffTheMenuWithTheDescriptionTypedAndOneNotStoredIsDropped) {
    TFormCardapio f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Configuracao do Cardapio");
    // The first group by name: BEBIDAS.
    EXPECT_EQ(f.DBLookupComboBox1->currentText(), "BEBIDAS");
    ASSERT_EQ(f.CDSCardapio->rowCount(), 1);
    EXPECT_EQ(f.DBText1->text(), "REFRIGERANTE 2L");

    f.DBLookupComboBox1->setCurrentIndex(1);  // PIZZAS
    ASSERT_EQ(f.CDSCardapio->rowCount(), 2);
    EXPECT_EQ(f.CDSCardapio->Text(0, "NOME"), "PIZZA CALABRESA");
    EXPECT_EQ(f.CDSCardapio->data(f.CDSCardapio->index(1, 2)).toString(), "PIZZAS");
    // Column 2 holds the group name and column 3 the price, 40.5 shown with a comma as "40,50".
    EXPECT_EQ(f.CDSCardapio->data(f.CDSCardapio->index(1, 3)).toString(), "40,50");

    // A description typed and then another product chosen is not stored.
    Click(f.DBGrid1, 1);
    EXPECT_EQ(f.DBText1->text(), "PIZZA MUSSARELA");
    QTest::keyClicks(f.DBMemo1, "Borda fina");
    Click(f.DBGrid1, 0);
    Click(f.DBGrid1, 1);
    EXPECT_EQ(f.DBMemo1->toPlainText(), "");
    EXPECT_TRUE(db.scalar("select descricao from produtos where id = 101").isNull());

    // "Ativa Produdo" stores it and puts the product on the menu.
    QTest::keyClicks(f.DBMemo1, "Mussarela e tomate");
    f.BitBtn2->click();
    EXPECT_EQ(db.scalar("select descricao from produtos where id = 101").toString(), "Mussarela e tomate");
    EXPECT_EQ(ativo("produtos", 101), "S");
    EXPECT_EQ(f.DBText1->text(), "PIZZA MUSSARELA");  // still the current product
    EXPECT_EQ(f.CDSCardapio->Text(1, "ATIVO"), "S");
    EXPECT_EQ(ativo("produtos", 102), "<null>");

    f.DBMemo1->setPlainText("Sem cebola");
    f.BitBtn3->click();
    EXPECT_EQ(db.scalar("select descricao from produtos where id = 101").toString(), "Sem cebola");
    EXPECT_EQ(ativo("produtos", 101), "");

    // Too long: told why, nothing written.
    {
        support::MessageRecorder messages;
        f.DBMemo1->setPlainText(QString(81, QLatin1Char('a')));
        f.BitBtn2->click();
        EXPECT_EQ(messages.texts(), QStringList({"A descrição do produto tem 81 caracteres; o máximo é 80."}));
    }
    EXPECT_EQ(db.scalar("select descricao from produtos where id = 101").toString(), "Sem cebola");
    EXPECT_EQ(ativo("produtos", 101), "");

    // A 300 x 900 picture is stretched to 180 x 180 under product code 000101.
    auto chosen = Choose(picture("mussarela.jpg", 300, 900));
    EXPECT_TRUE(f.SpeedButton1Click());
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(QImageReader(delivery::ProductPicturePath("000101")).size(), QSize(180, 180));
    // CALABRESA has no picture, so moving to it clears the one shown.
    Click(f.DBGrid1, 0);
    EXPECT_TRUE(f.Picture.Image1->pixmap().isNull());
}

TEST_F(MenuWindowsTest, TheSecondOptionShowsOnlyUnderTheFirstAndKeepsItsTickWhenHidden) {
    // Bit 1 is the first box (CheckBox2) and bit 2 the second (CheckBox3). For example, stored 3
    // with the first box clicked confirms 2: the second box stays ticked while hidden.
    const struct {
        int stored;
        bool tickFirst;  // the user clicks the first box before confirming
        int confirmed;
    } cases[] = {
        {2, false, 2},  // opens with only the hidden second box ticked
        {3, true, 2},   // unticking the first hides the second, still stored
        {0, true, 1},
        {1, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        db.exec("update empresa set cardapio = ?", {c.stored});
        TFormCardConfig f;
        ASSERT_TRUE(support::ShowActive(&f));
        EXPECT_EQ(f.CheckBox2->isChecked(), bool(c.stored & 1));
        EXPECT_EQ(f.CheckBox3->isChecked(), bool(c.stored & 2));
        EXPECT_EQ(f.CheckBox3->isVisible(), f.CheckBox2->isChecked());
        if (c.tickFirst) {
            f.CheckBox2->click();
            EXPECT_EQ(f.CheckBox3->isVisible(), f.CheckBox2->isChecked());
        }
        f.BitBtn2->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(db.scalar("select cardapio from empresa").toInt(), c.confirmed);
    }
    // "&2-Retornar" stores nothing.
    TFormCardConfig f;
    ASSERT_TRUE(support::ShowActive(&f));
    f.CheckBox2->click();
    f.BitBtn3->click();
    EXPECT_EQ(db.scalar("select cardapio from empresa").toInt(), 1);
}

TEST_F(MenuWindowsTest, TheLogoIsStoredDistortedTo430x119AtOnce) {
    TFormCardConfig f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_TRUE(f.Picture.Image1->pixmap().isNull());
    EXPECT_EQ(f.Picture.SpeedButton->objectName(), "SpeedButton8");
    // A square picture is stored as 430 x 119, distorted rather than cropped.
    auto chosen = Choose(picture("logo.bmp", 300, 300));
    f.Picture.SpeedButton->click();
    EXPECT_TRUE(chosen->handled);
    EXPECT_EQ(QImageReader(delivery::LogoPath()).size(), QSize(430, 119));
    EXPECT_EQ(f.Picture.Image1->pixmap().size(), QSize(430, 119));
    f.BitBtn3->click();
    // A new window that was never shown already shows the stored logo at full size.
    TFormCardConfig again;
    EXPECT_EQ(again.Picture.Image1->pixmap().size(), QSize(430, 119));
}

TEST_F(MenuWindowsTest, TheCardOfATableShowsInThePreviewWithTheStoredWifiAndTheExactAddress) {
    // The stored server data must fill the first three edits when the window opens, with the table
    // left empty.
    db.exec("update empresa set ip = '10.1.1.1', wifi = 'VELHA', senha = 'antiga'");
    TFormCardQrCode f;
    ASSERT_TRUE(support::ShowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Gerar QrCode para Mesa");
    EXPECT_EQ(f.Edit1->text(), "10.1.1.1");
    EXPECT_EQ(f.Edit2->text(), "VELHA");
    EXPECT_EQ(f.Edit3->text(), "antiga");
    EXPECT_EQ(f.Edit4->text(), "");
    EXPECT_TRUE(f.Label5->text().contains("clientes"));

    const struct {
        const char *table, *address;
    } cases[] = {
        {" 007", "http://192.168.0.10/cardapio.php?mesa= 007"},
        {"", "http://192.168.0.10/cardapio.php?mesa="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        f.Edit1->setText("192.168.0.10");
        f.Edit2->setText("Casa Convidados");
        f.Edit3->setText("bem-vindo");
        f.Edit4->setText(c.table);
        report::Layout layout;
        double zoom = 0;
        // The preview handler records the layout and zoom, saves a PDF and closes without
        // printing.
        auto preview = support::WhenShown<report::TFormPreview>([&](report::TFormPreview *p) {
            layout = p->layout();
            zoom = p->zoomFactor();
            EXPECT_TRUE(p->saveAs(report::Format::Pdf, dir.filePath("cartao.pdf")));
            p->BtnFechar->click();  // closed without printing
        });
        f.BitBtn3->click();
        ASSERT_TRUE(preview->handled);
        EXPECT_TRUE(f.isVisible());  // ready for the next table
        EXPECT_EQ(zoom, 1.0);
        // The second text line is the network line, built from the edits, not the stored
        // "VELHA"/"antiga".
        EXPECT_EQ(layout.texts().mid(1, 1), QStringList({"Rede : Casa Convidados  Senha : bem-vindo"}));
        EXPECT_EQ(layout.texts().last(), c.address);
        EXPECT_EQ(menu::DecodeQr(report::RenderPage(layout, 0, 4)), c.address);
        // The saved PDF is one A4 page whose code reads back the same.
        const QString pdf = dir.filePath("cartao.pdf");
        // pdfinfo is expected to report an A4 page; pdftoppm renders that page at 100 dpi to PNG
        // on standard output.
        EXPECT_TRUE(QString::fromUtf8(Output("pdfinfo", {pdf})).contains("(A4)"));
        QImage page;
        ASSERT_TRUE(page.loadFromData(Output("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf}), "PNG"));
        EXPECT_EQ(menu::DecodeQr(page), c.address);
        // Making the card stores the Wi-Fi data typed into the edits.
        EXPECT_EQ(delivery::ReadMenuServer(db.conn()),
                  (delivery::MenuServer{"192.168.0.10", "Casa Convidados", "bem-vindo"}));
    }
}
