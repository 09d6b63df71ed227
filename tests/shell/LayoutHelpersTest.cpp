/*
 * Checks the layout helpers through what they visibly do to widgets. The areas covered are colour
 * arithmetic and the integer colour form, the rounding component that RoundPanel, RoundForm and
 * ApplyTheme attach and reconfigure, theme colours and title-bar dragging, grid column fitting,
 * panel centring, image stretching and the open-form query. Most tests build a throwaway window
 * and show it, so that masks, palettes and grabs reflect real geometry. Each then calls one helper
 * and inspects the widget. The rounding component is looked up as a direct child of the widget it
 * shapes, which lets the tests count that repeated calls reuse one instance.
 */
#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Looks only at direct children, so a rounder attached to a nested frame is not counted for its
// parent; the tests rely on this to check one rounder per widget.
TArredondadorControle *RounderOf(QWidget *w) {
    return w->findChild<TArredondadorControle *>(QString(), Qt::FindDirectChildrenOnly);
}

// Renders the widget to an image and reads one pixel, so the result reflects what the rounder
// paints as well as the palette.
QColor Pixel(QWidget *w, int x, int y) { return QColor(w->grab().toImage().pixel(x, y)); }

} // namespace

TEST(LayoutHelpers, LightenColor) {
    struct Case {
        int color, percent, expected;
    };
    const int white = 0xFFFFFF;
    // Worked example for the first case: 9726208 is red 0, green 105, blue 148 (see the conversion
    // test). Lightening by 80% moves each channel 80% of the way to 255: 0+255*0.8=204,
    // 105+150*0.8=225, and 148+107*0.8=233.6, which becomes 234.
    const Case cases[] = {
        {9726208, 80, 204 | (225 << 8) | (234 << 16)},  // the default background
        {9726208, 0, 9726208},
        {9726208, 100, white},
        {white, 50, white},
        // (255 - c) / 2 with halves to even: 127.5 -> 128, 126.5 -> 126, 125.5 -> 126.
        {0 | (2 << 8) | (4 << 16), 50, 128 | (128 << 8) | (130 << 16)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LightenColor(c.color, c.percent), c.expected) << c.color << " " << c.percent;
    // The background constant must equal the default theme colour lightened by 80%, so the two
    // have to change together.
    EXPECT_EQ(LightenColor(kDefaultThemeColor, 80), BackgroundColor);
    // A system colour (button face) is resolved before it is lightened.
    const int buttonFace = int(0xFF00000F);
    EXPECT_EQ(LightenColor(buttonFace, 0), TColorFromColor(QApplication::palette().color(QPalette::Button)));
}

TEST(LayoutHelpers, ColorConversionKeepsRedInTheLowByte) {
    // Integer colours keep red in the lowest byte and blue in the third, so 0x0000FF is pure red;
    // the round trip at the end shows no channel is lost either way.
    EXPECT_EQ(ColorFromTColor(9726208), QColor(0, 105, 148));
    EXPECT_EQ(ColorFromTColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(TColorFromColor(QColor(0, 105, 148)), 9726208);
    EXPECT_EQ(TColorFromColor(ColorFromTColor(0x123456)), 0x123456);
}

TEST(LayoutHelpers, RoundPanelStoresAtLeastOneAndReconfiguresTheSameComponent) {
    RoundPanel(nullptr, 20, true, 1, Qt::black);  // nothing happens
    RoundForm(nullptr, 20, true, 1, Qt::black);

    QWidget window;
    auto *panel = new QFrame(&window);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, 0, 200, 100);

    // A radius and border width of 0 are both raised to 1, and the panel's own raised frame is
    // switched off so only the rounder draws an edge.
    RoundPanel(panel, 0, true, 0, Qt::red);
    TArredondadorControle *r = RounderOf(panel);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Raio(), 1);
    EXPECT_EQ(r->EspessuraBorda(), 1);
    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);

    // The second call has to update the existing rounder rather than add another, and every
    // setting passed is applied to it.
    RoundPanel(panel, 20, false, 3, Qt::blue);
    EXPECT_EQ(panel->findChildren<TArredondadorControle *>().size(), 1);
    EXPECT_EQ(RounderOf(panel), r);
    EXPECT_EQ(r->Raio(), 20);
    EXPECT_FALSE(r->ComBorda());
    EXPECT_EQ(r->EspessuraBorda(), 3);
    EXPECT_EQ(r->CorBorda(), QColor(Qt::blue));
}

TEST(LayoutHelpers, RoundShapeFollowsResize) {
    QWidget window;
    window.resize(400, 300);
    auto *panel = new QFrame(&window);
    panel->setGeometry(10, 10, 200, 100);
    RoundPanel(panel, 20, true, 1, Qt::black);
    window.show();

    // Sizes change after the window is shown, so the mask must be rebuilt on each resize and not
    // only when RoundPanel runs.
    for (QSize size : {QSize(200, 100), QSize(300, 150), QSize(120, 40)}) {
        panel->resize(size);
        const QRegion shape = panel->mask();
        const int w = size.width(), h = size.height();
        EXPECT_EQ(shape.boundingRect(), QRect(0, 0, w, h));
        // Corners cut, edges' middles and centre kept.
        for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_FALSE(shape.contains(corner)) << w << "x" << h;
        for (QPoint inside : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_TRUE(shape.contains(inside)) << w << "x" << h;
    }
    // A diameter of 20: the corner's cut ends 10 pixels into each side.
    EXPECT_TRUE(TArredondadorControle::RoundRegion(200, 100, 20).contains(QPoint(10, 0)));
    // With a diameter of 20, (1,1) lies in the cut-off corner outside the arc, while (10,0) is
    // where the straight top edge begins.
    EXPECT_FALSE(TArredondadorControle::RoundRegion(200, 100, 20).contains(QPoint(1, 1)));
}

TEST(LayoutHelpers, BorderIsDrawnInsideTheEdgeOnlyWhenAsked) {
    QWidget window;
    window.resize(300, 200);
    auto *panel = new QFrame(&window);
    panel->setGeometry(0, 0, 200, 100);
    // The panel is filled green so that any pixel not covered by the border reads green.
    SetControlColor(panel, 0x00FF00);  // green
    window.show();

    RoundPanel(panel, 20, true, 1, Qt::black);
    // Width 1: the line runs one pixel in from the edge, the panel's own
    // colour outside it.
    EXPECT_EQ(Pixel(panel, 1, 50), QColor(Qt::black));
    EXPECT_EQ(Pixel(panel, 198, 50), QColor(Qt::black));
    EXPECT_EQ(Pixel(panel, 100, 1), QColor(Qt::black));
    EXPECT_EQ(Pixel(panel, 0, 50), QColor(Qt::green));
    EXPECT_EQ(Pixel(panel, 100, 50), QColor(Qt::green));

    RoundPanel(panel, 20, false, 1, Qt::black);
    // Turning the border off repaints the same pixel in the panel colour, so new settings take
    // effect on a panel that is already shown.
    EXPECT_EQ(Pixel(panel, 1, 50), QColor(Qt::green));

    // A wider border starts at (width + 1) / 2.
    RoundPanel(panel, 20, true, 3, Qt::red);
    // Width 3 gives (3+1)/2 = 2, so the first red column is x = 2 while the centre stays green.
    EXPECT_EQ(Pixel(panel, 2, 50), QColor(Qt::red));
    EXPECT_EQ(Pixel(panel, 100, 50), QColor(Qt::green));
}

TEST(LayoutHelpers, RoundFormTakesTheTitleBarOffAShownWindowAndKeepsItShown) {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(320, 200);
    dialog.show();
    dialog.move(40, 50);
    ASSERT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));

    // Changing window flags hides a Qt window, so the checks that follow require RoundForm to
    // leave it visible, with its modality and position unchanged.
    RoundForm(&dialog, 20, true, 1, Qt::black);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.pos(), QPoint(40, 50));
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));

    // Shown again: one component, reconfigured.
    dialog.hide();
    dialog.show();
    RoundForm(&dialog, 25, true, 2, Qt::black);
    EXPECT_EQ(dialog.findChildren<TArredondadorControle *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(RounderOf(&dialog)->Raio(), 25);

    // A resize after the second call still reshapes the mask to the full new size.
    dialog.resize(500, 260);
    EXPECT_EQ(dialog.mask().boundingRect(), QRect(0, 0, 500, 260));
}

// A window built with a title bar that themes itself when shown, as the
// windows do in their FormShow.
class ThemedOnShow : public QDialog {
public:
    // The title runs across the top of the frame and the content sits below it, the layout
    // ApplyTheme is given in a themed window.
    QFrame *frame = new QFrame(this);
    QLabel *title = new QLabel("Janela", frame);
    QFrame *content = new QFrame(frame);
    ThemedOnShow() {
        resize(300, 200);
        frame->setGeometry(0, 0, 300, 200);
        title->setGeometry(8, 8, 284, 41);
        content->setGeometry(8, 49, 284, 143);
    }

protected:
    // The theme is applied after the base show event, so ApplyTheme runs on a window that is
    // already visible and, under exec, already modal.
    void showEvent(QShowEvent *event) override {
        QDialog::showEvent(event);
        ApplyTheme(frame, {content}, title);
    }
};

TEST(LayoutHelpers, WindowThemedInItsShowStillRunsModally) {
    ThemedOnShow window;
    bool frameless = false, modal = false;
    // The callback reads the window's state once it is shown inside exec, then accepts it so that
    // exec returns.
    auto flag = support::WhenShown<QDialog>([&](QDialog *d) {
        frameless = d->windowFlags().testFlag(Qt::FramelessWindowHint);
        // Both the modal flag and Qt's current modal widget are checked, so making the window
        // frameless must not take it out of the modal stack.
        modal = d->isModal() && QApplication::activeModalWidget() == d;
        d->accept();
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(flag->handled);
    EXPECT_TRUE(frameless);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(window.isVisible());
}

// A window of the kit shows in the theme's colours whether its own show
// applies them or not; a panel the window coloured itself keeps its colour.
TEST(LayoutHelpers, AThemedWindowNeverShowsWithoutTheThemeColours) {
    class Window : public QDialog {
    public:
        explicit Window(bool themesItself) : themesItself_(themesItself) {
            // OpenThemedWindow builds the frame and title; the theme colours are expected on show
            // even when this window's showEvent never calls ApplyTheme.
            const ThemedWindowFrame themed =
                OpenThemedWindow(this, "FormTeste", "Teste", "Teste", QSize(300, 200), 40);
            frame = themed.frame;
            title = themed.title;
            content = FilledPanel(frame, "Panel3", themed.body);
            own = FilledPanel(content, "Panel4", QRect(10, 10, 50, 50));
            // Panel4 is coloured white by the window itself, and the theme must leave that colour
            // in place.
            SetControlColor(own, 0xFFFFFF);
        }
        QFrame *frame, *content, *own;
        QLabel *title;

    protected:
        void showEvent(QShowEvent *event) override {
            QDialog::showEvent(event);
            if (themesItself_)
                ApplyTheme(frame, {content}, title);
        }

    private:
        bool themesItself_;
    };
    // Both variants run, so the colours are checked whether or not the window's own show applies
    // the theme.
    for (const bool themesItself : {true, false}) {
        SCOPED_TRACE(themesItself);
        Window window(themesItself);
        window.show();
        EXPECT_EQ(window.frame->palette().color(QPalette::Window), ColorFromTColor(BorderColor));
        EXPECT_EQ(window.title->palette().color(QPalette::Window), ColorFromTColor(TitleColor));
        EXPECT_EQ(window.content->palette().color(QPalette::Window), ColorFromTColor(BackgroundColor));
        EXPECT_EQ(window.own->palette().color(QPalette::Window), QColor(Qt::white));
        window.close();
    }
}

TEST(LayoutHelpers, ApplyThemeColoursRoundsAndMovesByTheTitle) {
    QDialog window;
    window.resize(400, 300);
    auto *frame = new QFrame(&window);
    frame->setGeometry(0, 0, 400, 300);
    auto *title = new QLabel("Título", frame);
    title->setGeometry(8, 8, 384, 41);
    auto *content = new QFrame(frame);
    content->setGeometry(8, 49, 384, 243);
    auto *memo = new QPlainTextEdit(content);
    auto *edit = new QPlainTextEdit(frame);  // not themed: keeps its own colours
    const QColor editBase = edit->palette().color(QPalette::Base);
    window.show();
    window.move(100, 100);

    // The null entry is skipped. The memo gets its Base colour themed rather than its Window
    // colour, since text editors paint their field with Base.
    ApplyTheme(frame, {content, memo, nullptr}, title);
    EXPECT_EQ(frame->palette().color(QPalette::Window), ColorFromTColor(BorderColor));
    EXPECT_EQ(content->palette().color(QPalette::Window), ColorFromTColor(BackgroundColor));
    EXPECT_EQ(memo->palette().color(QPalette::Base), ColorFromTColor(BackgroundColor));
    EXPECT_EQ(title->palette().color(QPalette::Window), ColorFromTColor(TitleColor));
    EXPECT_EQ(edit->palette().color(QPalette::Base), editBase);
    // The frame and the top-level window each get a rounder with the theme's radius 20 and a
    // one-pixel black border.
    for (QWidget *w : {static_cast<QWidget *>(frame), static_cast<QWidget *>(&window)}) {
        TArredondadorControle *r = RounderOf(w);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Raio(), 20);
        EXPECT_TRUE(r->ComBorda());
        EXPECT_EQ(r->EspessuraBorda(), 1);
        EXPECT_EQ(r->CorBorda(), QColor(Qt::black));
    }
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    ApplyTheme(frame, {content}, title);  // again: still one mover, one rounder
    EXPECT_EQ(title->findChildren<TitlePanelMover *>().size(), 1);
    EXPECT_EQ(window.findChildren<TArredondadorControle *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Drag the title 30 right and 20 down.
    const QPoint start = window.pos();
    const QPoint local(50, 20);
    const QPoint global = title->mapToGlobal(local);
    // Sends each event straight to the title so the mover sees it without a real pointer; the
    // local and global positions shift by the same offset.
    auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local + offset), QPointF(global + offset), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {10, 5}, Qt::NoButton, Qt::LeftButton);
    // The window ends up moved by the last offset from the press point, not by the sum of the
    // moves: (10,5) and then (30,20) gives (30,20).
    send(QEvent::MouseMove, {30, 20}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    // Moving without a button held does nothing.
    send(QEvent::MouseMove, {80, 80}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
}

TEST(LayoutHelpers, FitGridColumnsSharesSpareWidthByFieldLength) {
    QTableView grid;
    grid.resize(900, 300);
    QStandardItemModel model(1, 4);
    const QStringList titles = {"Nome", "Obs", "Valor", "Qtde"};
    // Field lengths 40 and 10 sum to 50 and set each column's share; the zero-length columns take
    // no part of the spare width.
    const int lengths[] = {40, 10, 0, 0};
    for (int c = 0; c < 4; ++c) {
        model.setHeaderData(c, Qt::Horizontal, titles[c]);
        model.setHeaderData(c, Qt::Horizontal, lengths[c], kFieldLengthRole);
    }
    grid.setModel(&model);
    grid.show();
    FitGridColumns(&grid);

    const QFontMetrics fm(grid.font());
    // A column's base width is its title plus one extra "A", measured in the grid's font.
    auto title = [&](int c) { return fm.horizontalAdvance(titles[c] + "A"); };
    int titlesTotal = 0;
    for (int c = 0; c < 4; ++c)
        titlesTotal += title(c);
    const int spare = grid.viewport()->width() - titlesTotal;
    ASSERT_GT(spare, 0);
    // Example: with a spare of 200 pixels, column 0 gets 200*40/50 = 160 and column 1 gets
    // 200*10/50 = 40 beyond their titles.
    EXPECT_EQ(grid.columnWidth(0), title(0) + spare * 40 / 50);
    EXPECT_EQ(grid.columnWidth(1), title(1) + spare * 10 / 50);
    EXPECT_EQ(grid.columnWidth(2), title(2));
    EXPECT_EQ(grid.columnWidth(3), title(3));
    int total = 0;
    for (int c = 0; c < 4; ++c)
        total += grid.columnWidth(c);
    // Integer division can leave a pixel unassigned, so up to one pixel of slack is accepted.
    EXPECT_LE(grid.viewport()->width() - total, 1);  // the columns fill the grid
    EXPECT_GE(grid.viewport()->width() - total, 0);

    // Too narrow: the spare is negative and the text columns give it back.
    grid.resize(titlesTotal / 2 + 60, 300);
    FitGridColumns(&grid);
    const int shortfall = grid.viewport()->width() - titlesTotal;
    ASSERT_LT(shortfall, 0);
    // Example: a shortfall of -37 gives -370/50 = -7.4, which C++ integer division truncates to
    // -7.
    EXPECT_EQ(grid.columnWidth(1), title(1) + shortfall * 10 / 50);  // truncated toward zero
    EXPECT_EQ(grid.columnWidth(2), title(2));
}

TEST(LayoutHelpers, FitGridColumnsAllNumericOrWithoutFieldLengths) {
    QTableView grid;
    grid.resize(700, 300);
    QStandardItemModel numeric(1, 3);
    for (int c = 0; c < 3; ++c)
        numeric.setHeaderData(c, Qt::Horizontal, 0, kFieldLengthRole);
    grid.setModel(&numeric);
    grid.show();
    FitGridColumns(&grid);
    // When every field length is zero, the columns split equally the widget's full width less six
    // "A"s, measured on the widget rather than its viewport.
    const int equal = (grid.width() - QFontMetrics(grid.font()).horizontalAdvance("AAAAAA")) / 3;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.columnWidth(c), equal);

    // A model that gives no field lengths shares by the titles' lengths; a
    // hidden column is left alone.
    QStandardItemModel plain(1, 3);
    const QStringList titles = {"Código", "Descrição do produto", "Oculta"};
    plain.setHorizontalHeaderLabels(titles);
    grid.setModel(&plain);
    grid.setColumnHidden(2, true);
    FitGridColumns(&grid);
    const QFontMetrics fm(grid.font());
    const int t0 = fm.horizontalAdvance(titles[0] + "A"), t1 = fm.horizontalAdvance(titles[1] + "A");
    const int spare = grid.viewport()->width() - t0 - t1;
    // The weights are the titles' character counts: "Código" has 6 and "Descrição do produto" 20,
    // for 26 in all. The hidden column adds neither weight nor width.
    EXPECT_EQ(grid.columnWidth(0), t0 + spare * 6 / 26);
    EXPECT_EQ(grid.columnWidth(1), t1 + spare * 20 / 26);
    EXPECT_TRUE(grid.isColumnHidden(2));
}

TEST(LayoutHelpers, CenterPanelUsesIntegerHalves) {
    QWidget window;
    window.resize(501, 300);
    auto *panel = new QFrame(&window);
    panel->setGeometry(3, 40, 101, 50);
    CenterPanel(&window, panel);
    // x is 501/2 - 101/2 = 250 - 50 = 200 with both halves truncated, and the y position and size
    // are unchanged.
    EXPECT_EQ(panel->geometry(), QRect(250 - 50, 40, 101, 50));
    CenterPanel(nullptr, panel);  // nothing happens
}

TEST(LayoutHelpers, ResizeGraphicStretchesOntoAnOpaqueCanvas) {
    QImage red(4, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QImage stretched = ResizeGraphic(red, 40, 60);
    EXPECT_EQ(stretched.size(), QSize(40, 60));
    // The result has no alpha channel, so a transparent source is flattened onto white, as the
    // next check shows.
    EXPECT_FALSE(stretched.hasAlphaChannel());
    EXPECT_EQ(QColor(stretched.pixel(20, 30)), QColor(Qt::red));

    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_EQ(QColor(ResizeGraphic(clear, 8, 8).pixel(4, 4)), QColor(Qt::white));

    // A null image or a zero width gives a null result instead of a blank canvas.
    EXPECT_TRUE(ResizeGraphic(QImage(), 10, 10).isNull());
    EXPECT_TRUE(ResizeGraphic(red, 0, 10).isNull());
}

TEST(LayoutHelpers, IsFormOpenAnswersForTheClassAndItsDescendants) {
    // IsFormOpen looks at existing widget instances, so creating and destroying objects is enough
    // and nothing needs to be shown.
    EXPECT_FALSE(IsFormOpen<TFormMensagem>());
    auto plain = std::make_unique<QDialog>();
    // A plain QDialog does not count as an open instance of the derived form class.
    EXPECT_FALSE(IsFormOpen<TFormMensagem>());
    auto form = std::make_unique<TFormMensagem>();
    EXPECT_TRUE(IsFormOpen<TFormMensagem>());
    plain.reset();
    EXPECT_TRUE(IsFormOpen<QDialog>());  // a TFormMensagem is a dialog
    form.reset();
    EXPECT_FALSE(IsFormOpen<TFormMensagem>());
}
