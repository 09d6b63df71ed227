// The appearance window against a real database: the presets and the colour
// dialog previewed on the window, the four colour columns stored, the theme
// globals, the windows open at the time painted at once and windows opened
// later painted in the new colours; leaving without saving changes nothing.
#include "shell/FormKit.h"
#include "platform/RoundFrame.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitConfCor.h"
#include "shell/UnitConfSis.h"
#include "shell/UnitPrincipal.h"
#include "shell/UnitSetCom.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QScrollArea>
#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests for the appearance window (TFormConfCor) against a test database, driven by real mouse
// clicks. Each test opens the window, picks a preset, a menu accent or a dialog colour, then
// either saves or leaves. It then checks the preview edits and panel fills, the four EMPRESA
// colour columns, and the theme globals that other windows paint from. The fixture resets those
// globals to the default theme before each test and puts the previous values back afterwards. Fill
// reads a widget's palette Window colour, which is what the window sets to preview a colour.
QColor Fill(QWidget *w) { return w->palette().color(QPalette::Window); }

// Packs a colour with blue in the high byte, as the stored columns hold it. For example, Rgb(183,
// 28, 28) = 183 + 7168 + 1835008 = 1842359, and Rgb(0, 105, 148) = 9726208, the default value
// these tests expect.
int Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Clicks a radio button on its round mark.
void Pick(QRadioButton *item) { QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2)); }

class ConfCorTest : public ::testing::Test {
protected:
    // Captures the globals before overwriting them, so every test starts from the default theme
    // with accent "0", whatever a previous test saved.
    ConfCorTest() {
        saved = {BorderColor, BackgroundColor, TitleColor, MenuAccent};
        BorderColor = TitleColor = kDefaultThemeColor;
        BackgroundColor = LightenColor(kDefaultThemeColor, 80);
        MenuAccent = "0";
    }
    // Restores the captured globals so a theme saved here does not leak into later tests in the
    // same process.
    ~ConfCorTest() override {
        BorderColor = saved.border;
        BackgroundColor = saved.background;
        TitleColor = saved.title;
        MenuAccent = saved.accent;
    }

    QString column(const char *name) { return db.scalar(QStringLiteral("select %1 from EMPRESA").arg(name)).toString(); }
    // The order is border, background, title, menu, which the expected lists below follow.
    QStringList stored() { return {column("CORBORDA"), column("CORFUNDO"), column("CORTITULO"), column("CORMENU")}; }

    static void Show(QWidget &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(support::WaitActive(&w));
    }

    struct Theme {
        int border, background, title;
        QString accent;
    } saved;
    TestDatabase db;
};

} // namespace

TEST_F(ConfCorTest, EveryPresetIsPreviewedOnTheWindow) {
    struct Case {
        const char *caption;
        int red, green, blue;
    };
    const Case cases[] = {
        {"Azul Petróleo", 0, 105, 148},   {"Verde Esmeralda", 0, 150, 136}, {"Verde Floresta", 46, 125, 50},
        {"Roxo Moderno", 103, 58, 183},   {"Laranja Queimado", 239, 108, 0}, {"Vermelho Vinho", 183, 28, 28},
        {"Cinza Grafite", 55, 71, 79},    {"Azul Ardósia", 30, 136, 229},   {"Índigo", 63, 81, 181},
        {"Azul Royal", 41, 98, 255},
    };
    TFormConfCor w;
    Show(w);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        QPushButton *button = nullptr;
        // Presets are found by their caption among Panel1's buttons; if two captions match, the
        // last one wins.
        for (QPushButton *b : w.Panel1->findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(c.caption))
                button = b;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        const int main = Rgb(c.red, c.green, c.blue);
        EXPECT_EQ(w.Edit3->text().toInt(), main);
        // Edit3 holds the main colour and Edit2 holds the background tint, which is the main
        // colour lightened by 80.
        EXPECT_EQ(w.Edit2->text().toInt(), LightenColor(main, 80));
        EXPECT_EQ(Fill(w.Panel3), QColor(c.red, c.green, c.blue));
        EXPECT_EQ(Fill(w.Panel4), QColor(c.red, c.green, c.blue));
        EXPECT_EQ(Fill(w.Panel1), ColorFromTColor(LightenColor(main, 80)));
    }
    // Only the window changed.
    EXPECT_EQ(BorderColor, kDefaultThemeColor);
}

TEST_F(ConfCorTest, APresetIsStoredAndPaintsTheOpenWindowsAndTheWindowsOpenedLater) {
    // Windows open while the theme changes: a themed window and the main window.
    TFormSetCom open;
    Show(open);
    TPrincipal principal;
    // Gives the main window's central widget the current background, so the later check shows that
    // saving repainted it.
    SetControlColor(principal.centralWidget(), BackgroundColor);

    TFormConfCor w;
    Show(w);
    // Accent "0" from the fixture selects the first entry.
    EXPECT_EQ(w.RadioGroup1ItemIndex(), 0);
    QTest::mouseClick(w.BitBtn8, Qt::LeftButton);  // "Vermelho Vinho"
    Pick(w.RadioItems[3]);  // "Roxo"
    QTest::mouseClick(w.BitBtn6, Qt::LeftButton);
    // BitBtn6 saves and closes the window as accepted.
    EXPECT_EQ(w.result(), QDialog::Accepted);

    const int main = Rgb(183, 28, 28);
    const int tint = LightenColor(main, 80);
    // The border and title columns hold Rgb(183, 28, 28) = 1842359. The chosen accent entry is
    // stored as its index, "3".
    EXPECT_EQ(stored(), QStringList({"1842359", QString::number(tint), "1842359", "3"}));
    EXPECT_EQ(BorderColor, main);
    EXPECT_EQ(TitleColor, main);
    EXPECT_EQ(BackgroundColor, tint);
    EXPECT_EQ(MenuAccent, "3");

    EXPECT_EQ(Fill(open.Panel3), ColorFromTColor(main));
    EXPECT_EQ(Fill(open.Panel4), ColorFromTColor(main));
    EXPECT_EQ(Fill(open.Panel1), ColorFromTColor(tint));
    EXPECT_EQ(Fill(principal.centralWidget()), ColorFromTColor(tint));

    // This window is opened only after saving, so its colours must come from the updated globals.
    TFormConfSis later;
    Show(later);
    EXPECT_EQ(Fill(later.Panel3), ColorFromTColor(main));
    EXPECT_EQ(Fill(later.Panel4), ColorFromTColor(main));
    EXPECT_EQ(Fill(later.Panel1), ColorFromTColor(tint));
    // What the user sees: a pixel of the content panel, clear of its controls.
    // (On a screen smaller than the window, its drawn layout scrolls on a page.)
    QWidget *drawn = ScreenScrollArea(&later) ? ScreenScrollArea(&later)->widget() : &later;
    // A point 4 pixels in from Panel1's left and bottom edges, mapped into the coordinates of the
    // widget that is actually grabbed.
    const QPoint bare = later.Panel1->mapTo(drawn, QPoint(4, later.Panel1->height() - 4));
    EXPECT_EQ(QColor(GrabDrawn(&later).toImage().pixel(bare)), ColorFromTColor(tint));
}

TEST_F(ConfCorTest, AzulPetroleoWithVerdeStoresTheDefaultColoursAndTheirTint) {
    // Starts from the red preset's values, so the default colours stored below can only come from
    // clicking the preset.
    BorderColor = TitleColor = 1842359;
    BackgroundColor = LightenColor(1842359, 80);
    TFormConfCor w;
    Show(w);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    Pick(w.RadioItems[1]);
    ASSERT_TRUE(w.BitBtn6Click());
    // The tint lifts the channels 0, 105, 148 to 204, 225, 234, that is 80% of the way to 255,
    // rounded.
    EXPECT_EQ(stored(), QStringList({"9726208", QString::number(Rgb(204, 225, 234)), "9726208", "1"}));
}

TEST_F(ConfCorTest, SavingWithoutChangesKeepsTheAccent) {
    struct Case {
        const char *accent;
        int index;
        const char *stored;
    };
    // An accent outside "0" to "4" chooses no entry and is stored as -1.
    const Case cases[] = {{"0", 0, "0"}, {"2", 2, "2"}, {"4", 4, "4"}, {"rcsaBlue", -1, "-1"}, {"", -1, "-1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accent);
        MenuAccent = c.accent;
        // The window is never shown; BitBtn6Click saves what the window loaded, which here is the
        // fixture's default theme and the case's accent.
        TFormConfCor w;
        EXPECT_EQ(w.RadioGroup1ItemIndex(), c.index);
        ASSERT_TRUE(w.BitBtn6Click());
        EXPECT_EQ(stored(), QStringList({"9726208", QString::number(LightenColor(9726208, 80)), "9726208", c.stored}));
        EXPECT_EQ(MenuAccent, c.stored);
    }
}

TEST_F(ConfCorTest, TheColourDialogSetsTheMainColourAndCancellingKeepsIt) {
    TFormConfCor w;
    Show(w);
    QColor offered;
    // The handler runs when the colour dialog opens; handled confirms that it ran.
    auto chosen = support::WhenShown<QColorDialog>([&](QColorDialog *d) {
        offered = d->currentColor();
        d->setCurrentColor(QColor(10, 20, 30));
        d->accept();
    });
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    ASSERT_TRUE(chosen->handled);
    EXPECT_EQ(offered, QColor(0, 105, 148));  // it starts at the main colour
    EXPECT_EQ(w.Edit3->text().toInt(), Rgb(10, 20, 30));
    EXPECT_EQ(w.Edit2->text().toInt(), LightenColor(Rgb(10, 20, 30), 80));
    EXPECT_EQ(Fill(w.Panel3), QColor(10, 20, 30));

    // The dialog is rejected, so the colour set inside it must not reach the window.
    auto cancelled = support::WhenShown<QColorDialog>([](QColorDialog *d) {
        d->setCurrentColor(QColor(200, 0, 0));
        d->reject();
    });
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    ASSERT_TRUE(cancelled->handled);
    EXPECT_EQ(w.Edit3->text().toInt(), Rgb(10, 20, 30));

    ASSERT_TRUE(w.BitBtn6Click());
    EXPECT_EQ(column("CORBORDA"), QString::number(Rgb(10, 20, 30)));
}

TEST_F(ConfCorTest, LeavingWithoutSavingAndAFailedUpdateChangeNothing) {
    // Puts the row into known values, so that both ways of leaving and the refused update can be
    // compared against the same snapshot.
    db.exec("update EMPRESA set CORBORDA = '9726208', CORFUNDO = '15393228', CORTITULO = '9726208', CORMENU = '0'");
    const QStringList before = stored();

    for (int way = 0; way < 2; ++way) {
        TFormConfCor w;
        Show(w);
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
        Pick(w.RadioItems[4]);
        // The first pass leaves through the return button and the second through the window's
        // close button; both must reject.
        QTest::mouseClick(way == 0 ? w.BitBtn7 : w.SpeedButton1, Qt::LeftButton);  // "VOLTAR", close button
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(BorderColor, kDefaultThemeColor);
    EXPECT_EQ(MenuAccent, "0");
    TFormConfSis later;
    Show(later);
    EXPECT_EQ(Fill(later.Panel3), ColorFromTColor(kDefaultThemeColor));

    // The database refuses the update: the error is shown before anything
    // else changes, and the window stays open.
    db.exec("alter table EMPRESA add constraint CK_TESTE_COR check (CORMENU <> '3')");
    // Collects the messages shown from here on, so the database error can be counted and read.
    support::MessageRecorder messages;
    TFormConfCor w;
    Show(w);
    QTest::mouseClick(w.BitBtn12, Qt::LeftButton);
    // Accent index 3 stores CORMENU '3', which the constraint just added refuses.
    Pick(w.RadioItems[3]);
    QTest::mouseClick(w.BitBtn6, Qt::LeftButton);
    // Exactly one message: the database error and nothing after it.
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(BorderColor, kDefaultThemeColor);
    EXPECT_EQ(BackgroundColor, LightenColor(kDefaultThemeColor, 80));
    EXPECT_EQ(MenuAccent, "0");
}
