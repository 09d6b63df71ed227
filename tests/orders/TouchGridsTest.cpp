// The touch grids of the order screen against a seeded database: what a
// group's product and complement grids hold, the 200-button cap, the name
// search of both pages, the plus and minus buttons, the pictures and their
// reuse, that a button never hands on a code of another grid, and that a
// touched product goes the road of a typed code on both pages.
#include "orders/FocusFlow.h"
#include "orders/TouchGrids.h"
#include "orders/UnitBalcao.h"
#include "orders/UnitEscrever.h"
#include "platform/DataPaths.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/ProductCatalogue.h"
#include "support/SavedGlobals.h"
#include "support/Settle.h"
#include "support/SizeChoice.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include "platform/FbClient.h"

#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using orders::TouchGrids;
using support::OrderSeed;
using Page = TouchGrids::Page;

namespace {

// The screen with the confirmation recorded instead of run.
class GridsBalcao : public TFormBalcao {
public:
    using TFormBalcao::TFormBalcao;
    // Counts calls of the overridden click handler, so a test can check that some action never
    // reached the screen's confirmation.
    int confirmations = 0;
    void SpeedButton31Click() override { ++confirmations; }
};

// Saves the cash number, cash date and both option masks on construction and puts them back in the
// destructor, so a test may change them freely; the seeded restaurant data is in place before any
// test body runs.
class TouchGridsTest : public ::testing::Test {
protected:
    // The four globals are read in the member initialisers, which run before the seed, so the
    // destructor restores whatever they held before this fixture touched anything.
    TouchGridsTest() : cash_(OpenCashNumber), date_(CashDate), a_(OptionMaskA), b_(OptionMaskB) {
        OrderSeed::Restaurant(db);
    }
    // The form is destroyed before the globals are restored.
    ~TouchGridsTest() override {
        form.reset();
        OpenCashNumber = cash_;
        CashDate = date_;
        OptionMaskA = a_;
        OptionMaskB = b_;
    }

    // Builds a fresh screen and looks up its grids; the rows a test adds with Kit, Product or
    // Complement go in before this is called. A failed ASSERT here returns only from Open, not
    // from the test.
    void Open() {
        form = std::make_unique<GridsBalcao>();
        grids = orders::TouchGridsOf(form.get());
        ASSERT_NE(grids, nullptr);
    }
    // Each of the three insert helpers takes the next id from id_, starting at 50001, so rows
    // added within one test never share an id.
    void Kit(const QString &code, const QString &name, int group) {
        db.exec("insert into kitmaster (id, codigo, nome, classe) values (?, ?, ?, ?)", {++id_, code, name, group});
    }
    // Every product inserted here has value 1, is active ('S'), has clas '0' and cubagem 0; only
    // code, name and group vary.
    void Product(const QString &code, const QString &name, int group) {
        db.exec("insert into produtos (id, codigo, nome, valor, classe, clas, ativo, cubagem) "
                "values (?, ?, ?, 1, ?, '0', 'S', 0)",
                {++id_, code, name, group});
    }
    void Complement(int code, const QString &name, int group, double value) {
        db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (?, ?, ?, ?, ?)",
                {++id_, code, name, group, value});
    }
    // Flattens a page's product rows into "code=button name" strings, such as "12=Q1", so whole
    // grids compare as one list in a given order.
    QStringList Codes(Page page) const {
        QStringList out;
        for (const auto &r : grids->Products(page))
            out << r.codigo + "=" + r.botao;
        return out;
    }
    QStringList Captions(const QVector<QToolButton *> &buttons) const {
        QStringList out;
        for (QToolButton *b : buttons)
            out << b->text();
        return out;
    }
    // Looks the button up by object name among the form's children; it returns null when no child
    // has that name.
    QToolButton *Button(const char *name) const { return form->findChild<QToolButton *>(QLatin1String(name)); }
    // A picture file in the pictures folder.
    void Picture(const QString &name, Qt::GlobalColor colour = Qt::red) {
        const QString folder = paths::MapPath(QStringLiteral("C:\\Quorvel\\Rizav\\imagens\\"));
        QDir().mkpath(folder);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name, "JPG"));
    }

    TestDatabase db;
    std::unique_ptr<GridsBalcao> form;
    TouchGrids *grids = nullptr;

private:
    int cash_;
    QString date_;
    int a_, b_;
    // Shared by the three insert helpers; see Kit.
    int id_ = 50000;
};

// Kits of the group follow its products, and their codes carry a leading "*". Kit 9 belongs to
// group 2 and so is absent. Complements of group 2 are left out too.
TEST_F(TouchGridsTest, AGroupShowsItsProductsThenItsCompositesWithComplementsAfterTheFreeTextButton) {
    Kit("7", "COMBO FAMILIA", 1);
    Kit("3", "BALDE 6 LATAS", 1);
    Kit("9", "OUTRO GRUPO", 2);
    Complement(4, "GELO E LIMAO", 1, 2.5);
    Complement(5, "COPO", 1, 0);
    Complement(6, "BORDA", 2, 4);
    Open();
    // Set before the group is shown because the complement layout below is built from this width.
    form->TouchGridWidth = 724;  // ten columns of complements

    form->mensGrupo("1");
    // On the tab page products are named Q and kits A, but the number runs on through both: Q1,
    // Q2, then A3, A4.
    EXPECT_EQ(Codes(Page::Tab), QStringList({"12=Q1", "10=Q2", "*3=A3", "*7=A4"}));
    EXPECT_EQ(Captions(grids->ProductButtons(Page::Tab)),
              QStringList({"AGUA\nMINERAL", "REFRIGERANTE LATA", "BALDE 6\nLATAS", "COMBO\nFAMILIA"}));
    const auto &tabExtras = grids->Complements(Page::Tab);
    ASSERT_EQ(tabExtras.size(), 3);
    EXPECT_EQ(tabExtras[0].codigo, "ESCREVER");
    EXPECT_EQ(tabExtras[0].botao, "E1");
    EXPECT_EQ(tabExtras[0].Nome, "ESCREVER");
    EXPECT_EQ(tabExtras[0].Valor, Money());
    QStringList tabNames;
    for (const auto &c : tabExtras)
        tabNames << c.botao + ":" + c.caption + ":" + QString::number(c.Cod) + ":" + c.Valor.text();
    // Either position is accepted because this test does not fix the order of the two group-1
    // complements among themselves.
    EXPECT_TRUE(tabNames.contains("E2:GELO E LIMAO:4:2,50") || tabNames.contains("E3:GELO E LIMAO:4:2,50"))
        << tabNames.join('|').toStdString();
    // The free-text button sits at the top left; the others follow from column 2.
    const QVector<QToolButton *> tabButtons = grids->ComplementButtons(Page::Tab);
    // The free-text button spans the full width of botoes at 30 pixels high, and the first
    // complement starts at x 75 on the same top row.
    EXPECT_EQ(tabButtons[0]->geometry(), QRect(0, 0, form->botoes->width(), 30));
    EXPECT_EQ(tabButtons[1]->geometry().topLeft(), QPoint(75, 0));

    // The counter page names every button "M" and shows the value under the
    // complement's name, but fills neither code nor name of the complements.
    form->mensGrupo2("1");
    // Here products and kits alike are named M with one running number.
    EXPECT_EQ(Codes(Page::Counter), QStringList({"12=M1", "10=M2", "*3=M3", "*7=M4"}));
    QStringList counterCaptions = Captions(grids->ComplementButtons(Page::Counter));
    counterCaptions.sort();
    // Sorted because the order is not under test. The value line appears only for a non-zero
    // value: GELO E LIMAO at 2.5 shows "R$2,50", COPO at 0 shows its name alone.
    EXPECT_EQ(counterCaptions, QStringList({"COPO", "ESCREVER", "GELO E LIMAO\nR$2,50"}));
    for (const auto &c : grids->Complements(Page::Counter)) {
        EXPECT_EQ(c.Cod, 0);
        EXPECT_TRUE(c.Nome.isEmpty());
        EXPECT_TRUE(c.botao.startsWith('X'));
    }
    // The tab page's grid is untouched by the counter's.
    EXPECT_EQ(Codes(Page::Tab).size(), 4);
}

// Group 9 gets 150 products, 80 kits and 250 complements, so each grid hits the 200 cap. Products
// fill rows 0 to 149, and the kits fill the 50 rows left, K00 to K49. Complements are ESCREVER
// plus 199 extras, ending at E200.
TEST_F(TouchGridsTest, AtMostTwoHundredButtonsPerGrid) {
    // Codes are zero-padded to three digits so that they sort as text in numeric order, which lets
    // rows[149] be P149.
    for (int i = 0; i < 150; ++i)
        Product(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("PROD %1").arg(i, 3, 10, QLatin1Char('0')), 9);
    for (int i = 0; i < 80; ++i)
        Kit(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("KIT %1").arg(i, 2, 10, QLatin1Char('0')), 9);
    for (int i = 0; i < 250; ++i)
        Complement(i + 1, QStringLiteral("EXTRA %1").arg(i), 9, 1);
    Open();

    form->mensGrupo("9");
    const auto &rows = grids->Products(Page::Tab);
    ASSERT_EQ(rows.size(), 200);
    EXPECT_EQ(grids->ProductButtons(Page::Tab).size(), 200);
    EXPECT_EQ(rows[149].codigo, "P149");
    EXPECT_EQ(rows[150].codigo, "*K00");
    EXPECT_EQ(rows[199].codigo, "*K49");
    EXPECT_EQ(rows[199].botao, "A200");
    EXPECT_EQ(grids->Complements(Page::Tab).size(), 200);
    EXPECT_EQ(grids->Complements(Page::Tab).last().botao, "E200");

    // A smaller group reuses the buttons; the rest are hidden and nameless.
    const QVector<QToolButton *> before = grids->ProductButtons(Page::Tab);
    // Group 1 has only its two seeded products in this test. Its buttons are the first two of the
    // earlier 200. Surplus buttons stay as children but lose their names, which is why no child
    // called A200 is found.
    form->mensGrupo("1");
    ASSERT_EQ(grids->ProductButtons(Page::Tab).size(), 2);
    EXPECT_EQ(grids->ProductButtons(Page::Tab)[0], before[0]);
    EXPECT_FALSE(before[5]->isVisibleTo(form->ScrollBox6));
    EXPECT_TRUE(before[5]->objectName().isEmpty());
    EXPECT_EQ(form->findChild<QToolButton *>("A200"), nullptr);
}

// Builds TouchGrids on bare widgets, using one GridPage for both pages. The first function gives a
// width of 112. At that width each 74 by 74 button starts a new row, 75 pixels below the one
// before, always at x 0.
TEST_F(TouchGridsTest, AGridTooNarrowForAColumnPutsEachButtonOnARowOfItsOwn) {
    QScrollArea products, complements;
    products.setWidget(new QWidget);
    complements.setWidget(new QWidget);
    QLineEdit search, code;
    // The order is products area, complements area, search field, code field, then the two
    // functions the grids call for their sizes.
    TouchGrids::GridPage page{&products, &complements, &search, &code, [] { return 112; }, [] { return 600; }};
    TouchGrids standalone(page, page);
    standalone.TouchGroup(Page::Tab, "1");
    const QVector<QToolButton *> buttons = standalone.ProductButtons(Page::Tab);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->geometry(), QRect(0, 75, 74, 74));
    EXPECT_EQ(buttons[1]->geometry(), QRect(0, 150, 74, 74));
}

// Group pictures take a G and the code padded to six digits ("7" gives G000007.jpg). Numeric
// product codes are padded to six ("123" gives 000123.jpg), others are kept as they are. Passing
// true keeps the code unpadded.
TEST_F(TouchGridsTest, PicturesComeFromThePicturesFolderAndAreReadOnce) {
    EXPECT_TRUE(TouchGrids::GroupPicture("7").endsWith("/rizav/imagens/G000007.jpg"));
    EXPECT_TRUE(TouchGrids::ProductPicture("123").endsWith("/imagens/000123.jpg"));
    EXPECT_TRUE(TouchGrids::ProductPicture("X12").endsWith("/imagens/X12.jpg"));
    EXPECT_TRUE(TouchGrids::ProductPicture("123", true).endsWith("/imagens/123.jpg"));

    // Only the picture of product 10 exists, so only the second button of group 1 gets an icon.
    // One file has been read.
    Picture("000010.jpg");
    Open();
    form->mensGrupo("1");
    auto buttons = grids->ProductButtons(Page::Tab);  // AGUA MINERAL (12), REFRIGERANTE LATA (10)
    EXPECT_TRUE(buttons[0]->icon().isNull());
    EXPECT_FALSE(buttons[1]->icon().isNull());
    EXPECT_EQ(grids->PicturesRead(), 1);
    // Showing another group, group 1 again and then the counter page reads nothing more. The
    // counter's button for product 10 shows the picture already read.
    form->mensGrupo("3");
    form->mensGrupo("1");
    form->mensGrupo2("1");
    EXPECT_EQ(grids->PicturesRead(), 1);
    EXPECT_FALSE(grids->ProductButtons(Page::Counter)[1]->icon().isNull());

    // A replaced picture is read again; a removed one leaves no picture.
    QTest::qWait(20);
    // The blue rewrite is then removed, so at the next showing product 10 has no file. Product 12
    // now has one.
    Picture("000010.jpg", Qt::blue);
    QFile::remove(paths::MapPath(QStringLiteral("C:\\Quorvel\\Rizav\\imagens\\000010.jpg")));
    Picture("000012.jpg", Qt::blue);
    form->mensGrupo("1");
    buttons = grids->ProductButtons(Page::Tab);
    EXPECT_FALSE(buttons[0]->icon().isNull());
    EXPECT_TRUE(buttons[1]->icon().isNull());
}

TEST_F(TouchGridsTest, NameSearchOnBothPages) {
    Product("77", "PIZZA MARGUERITA GRANDE ESPECIAL", 2);
    Complement(1, "BORDA RECHEADA", 2, 6);
    Complement(2, "GELO", 1, 0);
    Open();

    // Tab page: an empty field does nothing.
    form->Edit15->setText("   ");
    Button("SpeedButton26")->click();
    EXPECT_TRUE(grids->Products(Page::Tab).isEmpty());
    EXPECT_EQ(form->Edit15->text(), "   ");

    // Surrounding blanks do not stop a match. The two LATA products come back named A1 and A2, and
    // the field is emptied after the search.
    form->Edit15->setText(" LATA ");
    Button("SpeedButton26")->click();
    EXPECT_EQ(Codes(Page::Tab), QStringList({"11=A1", "10=A2"}));
    EXPECT_TRUE(form->Edit15->text().isEmpty());
    // The complements of the first group found (5 has none).
    ASSERT_EQ(grids->Complements(Page::Tab).size(), 1);

    form->Edit15->setText("MARGUERITA");
    Button("SpeedButton26")->click();
    ASSERT_EQ(grids->ProductButtons(Page::Tab).size(), 1);
    EXPECT_EQ(QString(grids->Products(Page::Tab)[0].caption).replace('\r', '|'),
              "PIZZA|MARGUERIT|A|GRANDE|ESPECI");  // characters 1 to 15 and 16 to 30, wrapped
    QStringList captions = Captions(grids->ComplementButtons(Page::Tab));
    // Search results show the complements with their value line, and their code stays 0 as on the
    // counter page.
    EXPECT_EQ(captions, QStringList({"ESCREVER", "BORDA RECHEADA\nR$6,00"}));
    EXPECT_EQ(grids->Complements(Page::Tab)[1].Cod, 0);

    // Nothing found: the product grid empties, the complements stay.
    form->Edit15->setText("NADA DISSO");
    Button("SpeedButton26")->click();
    EXPECT_TRUE(grids->Products(Page::Tab).isEmpty());
    EXPECT_EQ(grids->Complements(Page::Tab).size(), 2);

    // Counter page: an empty field asks for a name.
    Button("SpeedButton27")->click();
    EXPECT_EQ(form->Edit43->text(), "informar nome");
    EXPECT_TRUE(grids->Products(Page::Counter).isEmpty());

    form->Edit43->setText("AGUA");
    // Enter in the counter field searches as its button does. The result is named B1, and here the
    // complements do carry button X, code and name, unlike after mensGrupo2.
    QTest::keyClick(form->Edit43, Qt::Key_Return);
    EXPECT_EQ(Codes(Page::Counter), QStringList({"12=B1"}));
    const auto &extras = grids->Complements(Page::Counter);
    ASSERT_EQ(extras.size(), 2);
    EXPECT_EQ(extras[1].botao, "X2");
    EXPECT_EQ(extras[1].Cod, 2);
    EXPECT_EQ(extras[1].Nome, "GELO");
    EXPECT_EQ(extras[1].caption, "GELO");

    // Nothing found on the counter: the complements of group 0, none.
    form->Edit43->setText("NADA DISSO");
    Button("SpeedButton27")->click();
    EXPECT_TRUE(grids->Products(Page::Counter).isEmpty());
    EXPECT_EQ(grids->Complements(Page::Counter).size(), 1);

    // Enter in the tab page's field searches and confirms nothing.
    form->Edit15->setText("AGUA");
    QTest::keyClick(form->Edit15, Qt::Key_Return);
    EXPECT_EQ(Codes(Page::Tab), QStringList({"12=A1"}));
    // Searching from Enter leaves the count at zero, so the overridden handler never ran.
    EXPECT_EQ(form->confirmations, 0);
}

// Edit4 holds the quantity. The text is read as a number with a decimal comma and rounded to a
// whole number before one is added or taken away. "2,4" plus gives 3, "2,5" plus gives 4, "abc"
// counts as 0, and "0" minus gives -1.
TEST_F(TouchGridsTest, PlusAndMinusStepTheQuantity) {
    Open();
    const struct {
        const char *before;
        const char *button;
        const char *after;
    } cases[] = {
        {"2,4", "SpeedButton15", "3"}, {"0", "SpeedButton16", "-1"}, {"1", "SpeedButton16", "0"},
        {"2,5", "SpeedButton15", "4"}, {"abc", "SpeedButton15", "1"}, {"", "SpeedButton16", "1"},
    };
    for (const auto &c : cases) {
        form->Edit4->setText(c.before);
        Button(c.button)->click();
        EXPECT_EQ(form->Edit4->text(), c.after) << c.before << " " << c.button;
    }
}

// The hooks are called along with the screen's own handling of a touch, which still writes the
// code field, so they record each row a button hands on. In their output, Page::Tab is 0 and
// Page::Counter is 1.
TEST_F(TouchGridsTest, AButtonOnlyEverHandsOnItsOwnRow) {
    Complement(1, "GELO", 1, 1);
    Complement(2, "BORDA", 2, 5);
    Open();
    QStringList chosen, products;
    // The screen's own handling of the code field is not under test here.
    grids->hooks.productChosen = [&](Page page, const TouchGrids::ProductRow &row) {
        products << QString::number(int(page)) + ":" + row.codigo;
    };
    grids->hooks.complementChosen = [&](Page page, const TouchGrids::ComplementRow &row) {
        chosen << QString::number(int(page)) + ":" + row.codigo + ":" + row.Valor.text();
    };

    form->mensGrupo("1");   // tab: AGUA MINERAL, REFRIGERANTE LATA
    QToolButton *tabWater = grids->ProductButtons(Page::Tab)[0];
    QToolButton *tabSoda = grids->ProductButtons(Page::Tab)[1];
    QToolButton *tabIce = grids->ComplementButtons(Page::Tab)[1];
    // The counter page is rebuilt after the tab buttons were taken, so the clicks below show that
    // a rebuild of one page leaves the other page's rows in place.
    form->mensGrupo2("2");  // counter: PIZZA CALABRESA
    QToolButton *counterPizza = grids->ProductButtons(Page::Counter)[0];
    QToolButton *counterEdge = grids->ComplementButtons(Page::Counter)[1];

    // Each page's buttons find their own rows after the other page rebuilt.
    tabSoda->click();
    EXPECT_EQ(form->Edit3->text(), "10");
    counterPizza->click();
    EXPECT_EQ(form->Edit16->text(), "20");
    tabWater->click();
    EXPECT_EQ(form->Edit3->text(), "12");
    EXPECT_EQ(form->Edit16->text(), "20");
    EXPECT_EQ(products, QStringList({"0:10", "1:20", "0:12"}));
    tabIce->click();
    counterEdge->click();
    EXPECT_EQ(chosen, QStringList({"0:GELO:1,00", "1:BORDA:5,00"}));

    // A button left over from a bigger grid hands on nothing.
    form->mensGrupo("3");   // one product: BATATA FRITA
    form->Edit3->setText("XYZ");
    tabSoda->click();
    // The leftover buttons change neither the code field nor either hook's list; only the button
    // of a live row writes its code.
    EXPECT_EQ(form->Edit3->text(), "XYZ");
    tabIce->click();
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_EQ(products.size(), 3);
    grids->ProductButtons(Page::Tab)[0]->click();
    EXPECT_EQ(form->Edit3->text(), "30");
}

} // namespace

namespace {

// A tab complement adds a pending row (empty X, name, value, code) and counts one more in Edit6.
// The free-text button opens TFormEscrever instead, and its text and value become a row with code
// "0".
TEST_F(TouchGridsTest, ComplementButtonsFillThePendingList) {
    Complement(4, "GELO", 1, 1);
    Open();
    form->mensGrupo("1");
    form->Edit6->setText("0");

    grids->ComplementButtons(Page::Tab)[1]->click();
    ASSERT_EQ(form->Acompanha.size(), 1);
    EXPECT_EQ(form->Acompanha[0].X, "");
    EXPECT_EQ(form->Acompanha[0].Produto, "GELO");
    EXPECT_EQ(form->Acompanha[0].Valor, Money::fromDouble(1));
    EXPECT_EQ(form->Acompanha[0].Codigo, "4");
    EXPECT_EQ(form->Edit6->text(), "1");

    // WhenShown fills the dialog and confirms it as soon as it appears; handled tells whether that
    // happened.
    auto shown = support::WhenShown<TFormEscrever>([](TFormEscrever *w) {
        w->Edit1->setText("SEM SAL");
        w->Edit2->setText("2,50");
        w->BitBtn1->click();
    });
    grids->ComplementButtons(Page::Tab)[0]->click();
    EXPECT_TRUE(shown->handled);
    ASSERT_EQ(form->Acompanha.size(), 2);
    EXPECT_EQ(form->Acompanha[1].Produto, "SEM SAL");
    EXPECT_EQ(form->Acompanha[1].Valor, Money::fromDouble(2.5));
    EXPECT_EQ(form->Acompanha[1].Codigo, "0");

}

// A group code that the query cannot compare makes exactly one message. Its title and opening
// words are those of a database error.
TEST_F(TouchGridsTest, AGroupTheDatabaseCannotReadIsToldInTheDatabaseMessage) {
    Open();
    support::MessageRecorder messages;
    // A group code the database cannot compare with a group.
    form->mensGrupo("X1");
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
    EXPECT_TRUE(messages.seen[0].text.startsWith("Erro no banco de dados:\n\n")) << messages.seen[0].text.toStdString();
}

// Counter complements join their names with "/" into Edit28 and add their values to the total in
// Label78. The blank text counts as empty, so the first join gives "GELO" alone. The total goes
// from 0,00 plus 1 to 1,00, then plus 2,50 to 3,50.
TEST_F(TouchGridsTest, CounterComplementButtonsFillTheCounterTextAndTotal) {
    Complement(4, "GELO", 1, 1);
    // Added so that the first product button of group 1 on the counter is this code, touched at
    // the end of the test.
    Product("000013", "ABACAXI", 1);  // first of its group, a code as the code field keeps it
    Open();
    form->mensGrupo2("1");
    form->Edit28->setText("  ");
    form->Label78->setText("0,00");

    grids->ComplementButtons(Page::Counter)[1]->click();
    EXPECT_EQ(form->Edit28->text(), "GELO");
    EXPECT_EQ(form->Label78->text(), "1,00");

    auto shown = support::WhenShown<TFormEscrever>([](TFormEscrever *w) {
        w->Edit1->setText("SEM SAL");
        w->Edit2->setText("2,50");
        w->BitBtn1->click();
    });
    grids->ComplementButtons(Page::Counter)[0]->click();
    EXPECT_TRUE(shown->handled);
    EXPECT_EQ(form->Edit28->text(), "GELO/SEM SAL");
    EXPECT_EQ(form->Label78->text(), "3,50");
    // The tab's pending list is not the counter's.
    EXPECT_TRUE(form->Acompanha.isEmpty());

    // A value that is not a number leaves the total, the text still joins.
    shown = support::WhenShown<TFormEscrever>([](TFormEscrever *w) {
        w->Edit1->setText("BEM PASSADO");
        w->Edit2->setText("abc");
        w->BitBtn1->click();
    });
    grids->ComplementButtons(Page::Counter)[0]->click();
    EXPECT_EQ(form->Edit28->text(), "GELO/SEM SAL/BEM PASSADO");
    EXPECT_EQ(form->Label78->text(), "3,50");

    // Touching a product starts the counter's complements afresh.
    grids->ProductButtons(Page::Counter)[0]->click();
    EXPECT_EQ(form->Edit28->text(), "");
    EXPECT_EQ(form->Label78->text(), "0,00");
}

} // namespace

namespace {

// The order screen as the waiter and the cashier use it, with a pizza sold
// in sizes among the products of group 1.
class TouchedProduct : public ::testing::Test {
protected:
    // Two pizzas sold in sizes are seeded with the prices the tests expect: FAMILIA 60, GRANDE 50
    // and PEQUENA 30. Only 000040 gets an extra option, SEM CEBOLA, in acompanha.
    void SetUp() override {
        OrderSeed::RestaurantWithTabs(db);
        support::AddProducts(db, {{"000040", "PIZZA CALABRESA", 40.00, 0, "0", "N", "N", nullptr, 50.00},
                                  {"000041", "PIZZA BAIANA", 42.00, 0, "0", "N", "N", nullptr, 52.00}});
        db.exec("update produtos set vfamilia = 60, vpequena = 30 where codigo in ('000040', '000041')");
        db.exec("insert into acompanha (id, codigo, produto) values (60001, '000040', 'SEM CEBOLA')");
        form = std::make_unique<TFormBalcao>();
        support::StartOrderScreen(form.get());
    }
    void TearDown() override { form.reset(); }
    void Settle() { support::Settle(form.get()); }
    QWidget *Focused() const { return form->focusWidget(); }
    void Key(QWidget *w, Qt::Key key) {
        QTest::keyClick(w, key);
        Settle();
    }
    // Group 1's tile of the page, then the product's tile.
    void Touch(Page page, const QString &code) {
        QScrollArea *groups = page == Page::Tab ? form->ScrollBox7 : form->ScrollBox11;
        auto *group = groups->findChild<QToolButton *>(QStringLiteral("Grupo1"));
        ASSERT_NE(group, nullptr);
        QTest::mouseClick(group, Qt::LeftButton);
        Settle();
        TouchGrids *grids = orders::TouchGridsOf(form.get());
        const auto &rows = grids->Products(page);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].codigo == code) {
                QTest::mouseClick(grids->ProductButtons(page)[i], Qt::LeftButton);
                Settle();
                return;
            }
        FAIL() << "no tile for " << code.toStdString();
    }
    // The tab page on tab 000005, waiter 3, the cursor in the code field.
    void AtTabCodeField() {
        form->PageControl1->setCurrentIndex(0);
        Settle();
        form->Edit1->setFocus();
        Settle();
        form->Edit1->setText("000005");
        form->Edit2->setText("3");
        form->Edit3->setFocus();
        Settle();
    }
    // Takes the newest line of tab 000005 by id, which is the line written by the last F2.
    fb::Result Newest() {
        return db.query("select first 1 nomep, valor from mesa where mesa = '000005' order by id desc");
    }

    // Members are destroyed in reverse order, so the form goes before the database, and the
    // globals are restored last.
    support::SavedGlobals globals;
    support::MessageRecorder messages;
    TestDatabase db;
    std::unique_ptr<TFormBalcao> form;
};

// A touched pizza is looked up and offers its sizes as a typed code does,
// wherever the cursor was before the touch: the name, the size list on its
// first size at that size's price, and the size chosen names and prices the
// line.
TEST_F(TouchedProduct, OnTheTabPageItGoesTheRoadOfATypedCode) {
    // The typed-code path is run once first. It sets the reference the touched path must match:
    // size index 2 is GRANDE, and F2 writes the line.
    AtTabCodeField();
    // An item by keys at GRANDE first.
    QTest::keyClicks(form->Edit3, "40");
    Key(form->Edit3, Qt::Key_Return);
    ASSERT_TRUE(form->ComboBox1->isVisible());
    support::ChooseSize(form->ComboBox1, 2, support::By::Keys);
    Key(form->ComboBox1, Qt::Key_F2);
    ASSERT_EQ(Newest().rows.size(), 1);
    EXPECT_EQ(Newest().rows[0][0].toString(), "GRANDE  PIZZA CALABRESA");

    const struct {
        const char *from;
        std::function<void()> before;
    } cases[] = {
        {"the code field", [&] { AtTabCodeField(); }},
        {"the quantity field", [&] {
             AtTabCodeField();
             form->Edit4->setFocus();
             Settle();
         }},
        {"another pizza's size list", [&] {
             AtTabCodeField();
             // 000041 has no row in acompanha, so touching it adds nothing to the pending list
             // checked later.
             Touch(Page::Tab, "000041");
             ASSERT_EQ(Focused(), form->ComboBox1);
             support::ChooseSize(form->ComboBox1, 2, support::By::Keys);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        c.before();
        Touch(Page::Tab, "000040");
        EXPECT_EQ(form->Edit3->text(), "000040");
        EXPECT_EQ(form->Label9->text(), "PIZZA CALABRESA");
        ASSERT_TRUE(form->ComboBox1->isVisible());
        EXPECT_EQ(Focused(), form->ComboBox1);
        EXPECT_EQ(form->ComboBox1->currentText(), "1 FAMILIA");
        EXPECT_EQ(form->Edit5->text(), "60,00");
        // The pizza's own option is offered once, as for a typed code.
        QStringList pending;
        for (const auto &row : form->Acompanha)
            pending << row.X + row.Produto;
        // Exactly one pending entry means the option was offered once, even after a touch from a
        // size list already open.
        EXPECT_EQ(pending, QStringList({"XSEM CEBOLA"}));
        // Index 3 is PEQUENA, so the written line carries that name and price 30.
        support::ChooseSize(form->ComboBox1, 3, support::By::Click);
        Key(form->ComboBox1, Qt::Key_F2);
        const fb::Result line = Newest();
        ASSERT_EQ(line.rows.size(), 1);
        EXPECT_EQ(line.rows[0][0].toString(), "PEQUENA  PIZZA CALABRESA");
        EXPECT_DOUBLE_EQ(line.rows[0][1].toDouble(), 30);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// Same road on the counter page. F4 adds the line to TabMesa instead of writing it to the
// database, and the name joins size and product with "-". Touching a product also clears the
// complement text.
TEST_F(TouchedProduct, OnTheCounterPageItGoesTheRoadOfATypedCode) {
    const auto atCode = [&] {
        form->PageControl1->setCurrentIndex(1);
        Settle();
        // The cursor is placed through the screen's focus flow, not with setFocus.
        form->Focus()->Enter(form->Edit16);
        Settle();
    };
    const struct {
        const char *from;
        std::function<void()> before;
    } cases[] = {
        {"the code field", atCode},
        {"the complement text", [&] {
             atCode();
             form->Edit28->setFocus();
             Settle();
             form->Edit28->setText("SEM CEBOLA");
         }},
        {"the quantity field", [&] {
             atCode();
             form->Edit17->setFocus();
             Settle();
         }},
        {"another pizza's size list", [&] {
             atCode();
             Touch(Page::Counter, "000041");
             ASSERT_EQ(Focused(), form->ComboBox3);
             support::ChooseSize(form->ComboBox3, 2, support::By::Keys);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        c.before();
        Touch(Page::Counter, "000040");
        EXPECT_EQ(form->Edit16->text(), "000040");
        EXPECT_EQ(form->Label32->text(), "PIZZA CALABRESA");
        ASSERT_TRUE(form->ComboBox3->isVisible());
        EXPECT_EQ(Focused(), form->ComboBox3);
        EXPECT_EQ(form->ComboBox3->currentText(), "1 FAMILIA");
        EXPECT_EQ(form->Edit18->text(), "60,00");
        EXPECT_EQ(form->Edit28->text(), "");
        // Index 2 is GRANDE, so every case adds a line priced 5000 cents.
        support::ChooseSize(form->ComboBox3, 2, support::By::Click);
        Key(form->ComboBox3, Qt::Key_F4);
        ASSERT_FALSE(form->TabMesa.isEmpty());
        EXPECT_EQ(form->TabMesa.last().NomeP, "GRANDE-PIZZA CALABRESA");
        EXPECT_EQ(form->TabMesa.last().Valor, Money::fromCents(5000));
    }
    // One line for each of the four cases; the two sizes chosen for 000041 were never added with
    // F4.
    EXPECT_EQ(form->TabMesa.size(), 4);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

} // namespace
