// The table map against a real database: tabs are written to CABMESA, the
// map is refreshed from "select * from cabmesa order by mesa" as the order
// screen does, and we look at the buttons a waiter sees and the label a
// click hands back.
#include "orders/MapaMesas.h"
#include "shell/FormKit.h"
#include "support/TestDatabase.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using State = TMapaMesas::TableState;

// A map page as the order screen builds it: a scroll area whose widget holds
// the buttons, eight columns as on a screen 1,024 pixels wide.
struct MapPage {
    QScrollArea area;
    QWidget *box = new QWidget;
    TableFaces faces = TableFaces::FromTheme();
    std::unique_ptr<TMapaMesas> map;
    // The map is built only after setWidget, so its buttons are created inside the widget the
    // scroll area shows; columns defaults to the eight that MapColumns(1024) gives.
    explicit MapPage(int columns = TMapaMesas::MapColumns(1024)) {
        area.setWidget(box);
        area.resize(600, 400);
        map = std::make_unique<TMapaMesas>(box, faces, columns);
        area.show();
    }
    // The refresh as the order screen runs it: the shared query, then the map.
    void Refresh() {
        // The shared CabMesa query has to be run again before the map refreshes, or the map would
        // read the rows from the previous run.
        RunSql("cabmesa", "select * from cabmesa order by mesa", "open");
        map->Refresh(*Logon()->CabMesa);
    }
    // Clicks button k; returns the labels the map handed back.
    QString Click(int k) {
        // The spy is attached before the click so that the emission made during mouseClick is
        // counted; the label is the signal's first argument.
        QSignalSpy spy(map.get(), &TMapaMesas::TableClicked);
        QTest::mouseClick(map->Button(k), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
        // With no emission the spy is empty, so this returns a marker text that fails any
        // comparison instead of indexing an empty list.
        return spy.isEmpty() ? QStringLiteral("<no click>") : spy.at(0).at(0).toString();
    }
    // Two icons match here only if they share a cache key, so the button must carry the very face
    // from TableFaces and not a newly loaded copy of the same picture.
    bool ShowsFace(int k, const QIcon &face) const { return map->Button(k)->icon().cacheKey() == face.cacheKey(); }
    void ExpectFree(int k) const {
        SCOPED_TRACE(k);
        EXPECT_EQ(map->State(k), State::Free);
        EXPECT_EQ(map->Caption(k), ".");
        EXPECT_EQ(map->Button(k)->text(), ".");
        EXPECT_TRUE(map->Hint(k).isEmpty());
        EXPECT_TRUE(map->Button(k)->toolTip().isEmpty());
        EXPECT_TRUE(ShowsFace(k, faces.free));
    }
};

// Status defaults to 0 and fechado to null; data and hora take the database's current date and
// time.
void OpenTab(TestDatabase &db, const QString &label, const QVariant &status = 0, const QVariant &fechado = {}) {
    db.exec("insert into cabmesa (mesa, status, fechado, data, hora) values (?, ?, ?, current_date, current_time)",
            {label, status, fechado});
}

} // namespace

TEST(MapaMesas, ButtonsAreLaidOutOnceOnTheGrid) {
    EXPECT_EQ(TMapaMesas::MapColumns(1024), 8);
    EXPECT_EQ(TMapaMesas::TouchColumns(290), 4);
    EXPECT_EQ(TMapaMesas::TouchColumns(298), 5);

    TestDatabase db;
    MapPage page;
    // All kButtons buttons exist as soon as the map is constructed, before any refresh.
    EXPECT_EQ(page.box->findChildren<QToolButton *>().size(), TMapaMesas::kButtons);
    struct Case {
        int k;
        QRect where;
    };
    // Buttons are 65 pixels square on a 66-pixel pitch, eight to a row: button 7 sits at x = 7 *
    // 66 = 462, button 8 wraps to y = 66, and button 199 is row 24, column 7, which gives (462,
    // 1584).
    for (const Case &c : {Case{0, {0, 0, 65, 65}}, Case{7, {462, 0, 65, 65}}, Case{8, {0, 66, 65, 65}},
                          Case{199, {462, 24 * 66, 65, 65}}}) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(page.map->Button(c.k)->geometry(), c.where);
    }
    // The whole grid can be scrolled to.
    EXPECT_GE(page.box->minimumHeight(), 25 * 66);
    QToolButton *b = page.map->Button(0);
    EXPECT_EQ(b->font().pixelSize(), 11);
    EXPECT_EQ(b->font().families().value(0), "Arial");
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The three pictures come from the theme and differ.
    EXPECT_FALSE(page.faces.free.isNull());
    EXPECT_FALSE(page.faces.open.isNull());
    EXPECT_FALSE(page.faces.preBilled.isNull());
    EXPECT_NE(page.faces.free.name(), page.faces.open.name());
    EXPECT_NE(page.faces.open.name(), page.faces.preBilled.name());
    EXPECT_NE(page.faces.free.name(), page.faces.preBilled.name());
}

TEST(MapaMesas, WithoutTabsEveryButtonIsFreeAndClicksSelectNothing) {
    TestDatabase db;
    MapPage page;
    page.Refresh();
    for (int k = 0; k < TMapaMesas::kButtons; ++k)
        page.ExpectFree(k);
    // A free button still emits TableClicked exactly once, with an empty label rather than its "."
    // caption.
    EXPECT_EQ(page.Click(0), "");
    EXPECT_EQ(page.Click(199), "");
}

TEST(MapaMesas, EachTabShowsItsStateInLabelOrder) {
    TestDatabase db;
    OpenTab(db, "000012", 1, QTime(14, 32, 10));
    OpenTab(db, "000007", QVariant());               // opened, no status yet
    OpenTab(db, "MESAVARANDA1");                      // 12 characters
    OpenTab(db, "000030", 1);                         // pre-billed, time unknown
    OpenTab(db, "LIVRE");
    OpenTab(db, "BAR&GRILL");
    MapPage page;
    page.Refresh();

    struct Case {
        int k;
        State state;
        QString caption, shown, hint, clicked;
    };
    // Rows come in label order, digits before letters. A null status counts as open. Status 1
    // means pre-billed, and its caption adds only the hour while the hint keeps the full time
    // after a \r. The button text turns \r into \n and doubles & so Qt does not read it as a
    // shortcut. Captions are cut to nine characters while hints keep the whole label, and a tab
    // called LIVRE is shown as open but clicks as empty.
    const Case cases[] = {
        {0, State::Open, "000007", "000007", "000007", "000007"},
        {1, State::PreBilled, "000012\r14", "000012\n14", "000012\r14:32:10", "000012"},
        {2, State::PreBilled, "000030", "000030", "000030", "000030"},
        {3, State::Open, "BAR&GRILL", "BAR&&GRILL", "BAR&GRILL", "BAR&GRILL"},
        {4, State::Open, "LIVRE", "LIVRE", "LIVRE", ""},
        {5, State::Open, "MESAVARAN", "MESAVARAN", "MESAVARANDA1", "MESAVARANDA1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(page.map->State(c.k), c.state);
        EXPECT_EQ(page.map->Caption(c.k), c.caption);
        EXPECT_EQ(page.map->Button(c.k)->text(), c.shown);
        EXPECT_EQ(page.map->Hint(c.k), c.hint);
        EXPECT_TRUE(page.ShowsFace(c.k, c.state == State::Open ? page.faces.open : page.faces.preBilled));
        EXPECT_EQ(page.Click(c.k), c.clicked);
    }
    EXPECT_EQ(page.map->Button(1)->toolTip(), "000012\n14:32:10");
    page.ExpectFree(6);
}

TEST(MapaMesas, TheLabelComesFromTheHint) {
    struct Case {
        const char *hint, *label;
    };
    // The label is the trimmed text before any \r. Empty, ".", "LIVRE" and "Livre" all give an
    // empty label, while "livre" and "LIVRE 2" pass through unchanged.
    const Case cases[] = {
        {"", ""},           {".", ""},          {" . ", ""},
        {"Livre", ""},      {"LIVRE", ""},      {"LIVRE\r14:00:00", ""},
        {"livre", "livre"}, {" 000012 ", "000012"}, {"000012\r14:32:10", "000012"},
        {"LIVRE 2", "LIVRE 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(TMapaMesas::LabelFromHint(QString::fromLatin1(c.hint)), QString::fromLatin1(c.label));
    }
}

TEST(MapaMesas, TheTwoHundredAndFirstTabHasNoButton) {
    TestDatabase db;
    // Labels are zero-padded to six digits, so i = 201 gives "000201".
    for (int i = 1; i <= TMapaMesas::kButtons + 1; ++i)
        OpenTab(db, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    MapPage page;
    page.Refresh();
    for (int k = 0; k < TMapaMesas::kButtons; ++k)
        ASSERT_EQ(page.map->Hint(k), QStringLiteral("%1").arg(k + 1, 6, 10, QLatin1Char('0')));
    // The 201st tab is dropped instead of getting an extra button, so no tooltip anywhere carries
    // its label.
    for (QToolButton *b : page.box->findChildren<QToolButton *>())
        EXPECT_NE(b->toolTip(), "000201");
    EXPECT_EQ(page.box->findChildren<QToolButton *>().size(), TMapaMesas::kButtons);
}

TEST(MapaMesas, RefreshReusesTheButtonsAndFreesClosedTabs) {
    TestDatabase db;
    MapPage page;
    QList<QToolButton *> before;
    for (int k = 0; k < TMapaMesas::kButtons; ++k)
        before << page.map->Button(k);

    OpenTab(db, "000001");
    OpenTab(db, "000002");
    OpenTab(db, "000003", 1, QTime(20, 5, 0));
    page.Refresh();
    EXPECT_EQ(page.map->Hint(2), "000003\r20:05:00");

    // The first tab is paid and the second pre-billed meanwhile.
    db.exec("delete from cabmesa where mesa = ?", {"000001"});
    db.exec("update cabmesa set status = 1, fechado = ? where mesa = ?", {QTime(21, 0, 0), "000002"});
    page.Refresh();
    EXPECT_EQ(page.map->Hint(0), "000002\r21:00:00");
    EXPECT_EQ(page.map->State(0), State::PreBilled);
    EXPECT_EQ(page.map->Hint(1), "000003\r20:05:00");
    page.ExpectFree(2);

    db.exec("delete from cabmesa");
    page.Refresh();
    for (int k = 0; k < TMapaMesas::kButtons; ++k) {
        page.ExpectFree(k);
        // Refresh must reuse the same button objects; recreating them would change these pointers
        // and lose anything connected to the old ones.
        ASSERT_EQ(page.map->Button(k), before.at(k));
    }
    EXPECT_EQ(page.box->findChildren<QToolButton *>().size(), TMapaMesas::kButtons);
}

TEST(MapaMesas, ResetFreesEveryButtonOfTheSetNotInView) {
    TestDatabase db;
    OpenTab(db, "000005");
    OpenTab(db, "000006", 1, QTime(12, 0, 0));
    MapPage map;
    // With four columns, button 4 is the first on the second row, at (0, 66).
    MapPage touch(TMapaMesas::TouchColumns(290));
    touch.Refresh();
    map.Refresh();
    EXPECT_EQ(touch.map->Hint(1), "000006\r12:00:00");
    EXPECT_EQ(touch.map->Button(4)->geometry(), QRect(0, 66, 65, 65));

    // The map page comes into view: the touch set is emptied, the map filled.
    touch.map->Reset();
    map.Refresh();
    for (int k = 0; k < TMapaMesas::kButtons; ++k)
        touch.ExpectFree(k);
    EXPECT_EQ(map.map->Hint(0), "000005");
    // Button 1 holds the pre-billed 000006, and its click drops the time that follows the \r in
    // its hint.
    EXPECT_EQ(map.Click(1), "000006");
}
