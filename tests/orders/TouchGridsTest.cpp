// The touch grids of the order screen against a seeded database: what a
// group's product and complement grids hold, the 200-button cap, the name
// search of both pages, the plus and minus buttons, the pictures and their
// reuse, and that a button never hands on a code of another grid.
#include "orders/TouchGrids.h"
#include "orders/UnitBalcao.h"
#include "orders/UnitEscrever.h"
#include "platform/DataPaths.h"
#include "shell/Globals.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"
#include "platform/FbClient.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using orders::TouchGrids;
using support::OrderSeed;
using Page = TouchGrids::Page;

namespace {

// The screen with the confirmation recorded instead of run.
class GridsBalcao : public TFormBalcao {
public:
    using TFormBalcao::TFormBalcao;
    int confirmations = 0;
    void SpeedButton31Click() override { ++confirmations; }
};

class TouchGridsTest : public ::testing::Test {
protected:
    TouchGridsTest() : cash_(OpenCashNumber), date_(CashDate), a_(OptionMaskA), b_(OptionMaskB) {
        OrderSeed::Restaurant(db);
    }
    ~TouchGridsTest() override {
        form.reset();
        OpenCashNumber = cash_;
        CashDate = date_;
        OptionMaskA = a_;
        OptionMaskB = b_;
    }

    void Open() {
        form = std::make_unique<GridsBalcao>();
        grids = orders::TouchGridsOf(form.get());
        ASSERT_NE(grids, nullptr);
    }
    void Kit(const QString &code, const QString &name, int group) {
        db.exec("insert into kitmaster (id, codigo, nome, classe) values (?, ?, ?, ?)", {++id_, code, name, group});
    }
    void Product(const QString &code, const QString &name, int group) {
        db.exec("insert into produtos (id, codigo, nome, valor, classe, clas, ativo, cubagem) "
                "values (?, ?, ?, 1, ?, '0', 'S', 0)",
                {++id_, code, name, group});
    }
    void Complement(int code, const QString &name, int group, double value) {
        db.exec("insert into complemento (id, codigo, nome, grupo, valor) values (?, ?, ?, ?, ?)",
                {++id_, code, name, group, value});
    }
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
    int id_ = 50000;
};

TEST_F(TouchGridsTest, AGroupShowsItsProductsThenItsCompositesWithComplementsAfterTheFreeTextButton) {
    Kit("7", "COMBO FAMILIA", 1);
    Kit("3", "BALDE 6 LATAS", 1);
    Kit("9", "OUTRO GRUPO", 2);
    Complement(4, "GELO E LIMAO", 1, 2.5);
    Complement(5, "COPO", 1, 0);
    Complement(6, "BORDA", 2, 4);
    Open();
    form->TouchGridWidth = 724;  // ten columns of complements

    form->mensGrupo("1");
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
    EXPECT_TRUE(tabNames.contains("E2:GELO E LIMAO:4:2,50") || tabNames.contains("E3:GELO E LIMAO:4:2,50"))
        << tabNames.join('|').toStdString();
    // The free-text button sits at the top left; the others follow from column 2.
    const QVector<QToolButton *> tabButtons = grids->ComplementButtons(Page::Tab);
    EXPECT_EQ(tabButtons[0]->geometry(), QRect(0, 0, form->botoes->width(), 30));
    EXPECT_EQ(tabButtons[1]->geometry().topLeft(), QPoint(75, 0));

    // The counter page names every button "M" and shows the value under the
    // complement's name, but fills neither code nor name of the complements.
    form->mensGrupo2("1");
    EXPECT_EQ(Codes(Page::Counter), QStringList({"12=M1", "10=M2", "*3=M3", "*7=M4"}));
    QStringList counterCaptions = Captions(grids->ComplementButtons(Page::Counter));
    counterCaptions.sort();
    EXPECT_EQ(counterCaptions, QStringList({"COPO", "ESCREVER", "GELO E LIMAO\nR$2,50"}));
    for (const auto &c : grids->Complements(Page::Counter)) {
        EXPECT_EQ(c.Cod, 0);
        EXPECT_TRUE(c.Nome.isEmpty());
        EXPECT_TRUE(c.botao.startsWith('X'));
    }
    // The tab page's grid is untouched by the counter's.
    EXPECT_EQ(Codes(Page::Tab).size(), 4);
}

TEST_F(TouchGridsTest, AtMostTwoHundredButtonsPerGrid) {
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
    form->mensGrupo("1");
    ASSERT_EQ(grids->ProductButtons(Page::Tab).size(), 2);
    EXPECT_EQ(grids->ProductButtons(Page::Tab)[0], before[0]);
    EXPECT_FALSE(before[5]->isVisibleTo(form->ScrollBox6));
    EXPECT_TRUE(before[5]->objectName().isEmpty());
    EXPECT_EQ(form->findChild<QToolButton *>("A200"), nullptr);
}

TEST_F(TouchGridsTest, AGridTooNarrowForAColumnPutsEachButtonOnARowOfItsOwn) {
    QScrollArea products, complements;
    products.setWidget(new QWidget);
    complements.setWidget(new QWidget);
    QLineEdit search, code;
    TouchGrids::GridPage page{&products, &complements, &search, &code, [] { return 112; }, [] { return 600; }};
    TouchGrids standalone(page, page);
    standalone.TouchGroup(Page::Tab, "1");
    const QVector<QToolButton *> buttons = standalone.ProductButtons(Page::Tab);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->geometry(), QRect(0, 75, 74, 74));
    EXPECT_EQ(buttons[1]->geometry(), QRect(0, 150, 74, 74));
}

TEST_F(TouchGridsTest, PicturesComeFromThePicturesFolderAndAreReadOnce) {
    EXPECT_TRUE(TouchGrids::GroupPicture("7").endsWith("/rizav/imagens/G000007.jpg"));
    EXPECT_TRUE(TouchGrids::ProductPicture("123").endsWith("/imagens/000123.jpg"));
    EXPECT_TRUE(TouchGrids::ProductPicture("X12").endsWith("/imagens/X12.jpg"));
    EXPECT_TRUE(TouchGrids::ProductPicture("123", true).endsWith("/imagens/123.jpg"));

    Picture("000010.jpg");
    Open();
    form->mensGrupo("1");
    auto buttons = grids->ProductButtons(Page::Tab);  // AGUA MINERAL (12), REFRIGERANTE LATA (10)
    EXPECT_TRUE(buttons[0]->icon().isNull());
    EXPECT_FALSE(buttons[1]->icon().isNull());
    EXPECT_EQ(grids->PicturesRead(), 1);
    form->mensGrupo("3");
    form->mensGrupo("1");
    form->mensGrupo2("1");
    EXPECT_EQ(grids->PicturesRead(), 1);
    EXPECT_FALSE(grids->ProductButtons(Page::Counter)[1]->icon().isNull());

    // A replaced picture is read again; a removed one leaves no picture.
    QTest::qWait(20);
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
    EXPECT_EQ(form->confirmations, 0);
}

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

TEST_F(TouchGridsTest, AButtonOnlyEverHandsOnItsOwnRow) {
    Complement(1, "GELO", 1, 1);
    Complement(2, "BORDA", 2, 5);
    Open();
    QStringList options, chosen, products;
    // The screen's own handling of the code field is not under test here.
    grids->hooks.productChosen = [&](Page page, const TouchGrids::ProductRow &row) {
        products << QString::number(int(page)) + ":" + row.codigo;
    };
    grids->hooks.productOptions = [&](const QString &code) { options << code; };
    grids->hooks.complementChosen = [&](Page page, const TouchGrids::ComplementRow &row) {
        chosen << QString::number(int(page)) + ":" + row.codigo + ":" + row.Valor.text();
    };

    form->mensGrupo("1");   // tab: AGUA MINERAL, REFRIGERANTE LATA
    QToolButton *tabWater = grids->ProductButtons(Page::Tab)[0];
    QToolButton *tabSoda = grids->ProductButtons(Page::Tab)[1];
    QToolButton *tabIce = grids->ComplementButtons(Page::Tab)[1];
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
    EXPECT_EQ(options, QStringList({"10", "12"}));
    EXPECT_EQ(products, QStringList({"0:10", "1:20", "0:12"}));
    tabIce->click();
    counterEdge->click();
    EXPECT_EQ(chosen, QStringList({"0:GELO:1,00", "1:BORDA:5,00"}));

    // A button left over from a bigger grid hands on nothing.
    form->mensGrupo("3");   // one product: BATATA FRITA
    form->Edit3->setText("XYZ");
    tabSoda->click();
    EXPECT_EQ(form->Edit3->text(), "XYZ");
    tabIce->click();
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_EQ(products.size(), 3);
    grids->ProductButtons(Page::Tab)[0]->click();
    EXPECT_EQ(form->Edit3->text(), "30");
}

} // namespace

namespace {

TEST_F(TouchGridsTest, ComplementButtonsAndProductOptionsFillThePendingList) {
    Complement(4, "GELO", 1, 1);
    db.exec("insert into acompanha (id, codigo, produto) values (?, ?, ?)", {60001, "10", "SEM GELO"});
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

    // The product's own options come offered, not chosen.
    grids->hooks.productOptions("10");
    ASSERT_EQ(form->Acompanha.size(), 3);
    EXPECT_EQ(form->Acompanha[2].X, "X");
    EXPECT_EQ(form->Acompanha[2].Produto, "SEM GELO");
}

TEST_F(TouchGridsTest, FailuresAreToldInTheDatabaseMessageAndTheProductIsStillChosen) {
    Open();
    support::MessageRecorder messages;
    // A group code the database cannot compare with a group.
    form->mensGrupo("X1");
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
    EXPECT_TRUE(messages.seen[0].text.startsWith("Erro no banco de dados:\n\n")) << messages.seen[0].text.toStdString();

    // The product's options cannot be read: told, and the product goes to the code field all the same.
    messages.seen.clear();
    form->mensGrupo("1");
    ASSERT_FALSE(grids->ProductButtons(Page::Tab).isEmpty());
    const QString code = grids->Products(Page::Tab)[0].codigo;
    const auto options = grids->hooks.productOptions;
    const auto chosen = grids->hooks.productChosen;
    grids->hooks.productOptions = [](const QString &) {
        throw fb::Error(QStringLiteral("connection lost"), fb::Error::Kind::ConnectionLost);
    };
    QString handedOn;
    grids->hooks.productChosen = [&](Page, const TouchGrids::ProductRow &row) { handedOn = row.codigo; };
    grids->ProductButtons(Page::Tab)[0]->click();
    grids->hooks.productOptions = options;
    grids->hooks.productChosen = chosen;
    ASSERT_EQ(messages.seen.size(), 1u) << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
    EXPECT_TRUE(messages.seen[0].text.startsWith("A conexão com o banco de dados foi perdida."));
    EXPECT_EQ(handedOn, code);
    EXPECT_EQ(form->Edit3->text(), code);
}

TEST_F(TouchGridsTest, CounterComplementButtonsFillTheCounterTextAndTotal) {
    Complement(4, "GELO", 1, 1);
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
