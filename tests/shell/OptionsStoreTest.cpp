// The system options' data routines against a real database: the masks and
// the tab title read from and written to the one EMPRESA row.
#include "shell/OptionsStore.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

// SCC5 fills maskA and SCC4 fills maskB, with null columns read as 0. A title that is null or only
// spaces reads as MESA; any other title is upper-cased.
TEST(OptionsStore, ReadsTheRowWithNullsAsZeroAndABlankTitleAsMesa) {
    struct Case {
        QVariant a, b, title;
        int maskA, maskB;
        const char *shown;
    };
    const Case cases[] = {
        {8191, 1023, "comanda", 8191, 1023, "COMANDA"},
        {QVariant(), QVariant(), QVariant(), 0, 0, "MESA"},
        {5, 0, "   ", 5, 0, "MESA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        TestDatabase db;
        db.exec("update EMPRESA set SCC5 = ?, SCC4 = ?, TITULO = ?", {c.a, c.b, c.title});
        const options::SystemOptions o = options::ReadSystemOptions(db.conn());
        EXPECT_EQ(o.maskA, c.maskA);
        EXPECT_EQ(o.maskB, c.maskB);
        EXPECT_EQ(o.title, c.shown);
    }
    // With the EMPRESA row deleted, reading still succeeds and gives the same defaults as an
    // all-null row.
    TestDatabase none;
    none.exec("delete from EMPRESA");
    const options::SystemOptions o = options::ReadSystemOptions(none.conn());
    EXPECT_EQ(o.maskA, 0);
    EXPECT_EQ(o.maskB, 0);
    EXPECT_EQ(o.title, "MESA");
}

TEST(OptionsStore, SavesTheMasksAndTheTitleInUpperCaseOrMesa) {
    struct Case {
        int a, b;
        const char *typed;
        const char *stored;
    };
    // Titles are upper-cased on save, and empty or blank ones become MESA. The save changes the
    // one row in place, so the count stays 1.
    const Case cases[] = {{8191, 1023, "bar", "BAR"}, {0, 0, "", "MESA"}, {4101, 578, "  ", "MESA"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TestDatabase db;
        options::SaveSystemOptions(db.conn(), {c.a, c.b, QString::fromLatin1(c.typed)});
        EXPECT_EQ(db.scalar("select SCC5 from EMPRESA").toInt(), c.a);
        EXPECT_EQ(db.scalar("select SCC4 from EMPRESA").toInt(), c.b);
        EXPECT_EQ(db.scalar("select TITULO from EMPRESA").toString(), c.stored);
        EXPECT_EQ(db.scalar("select count(*) from EMPRESA").toInt(), 1);
    }
}

TEST(OptionsStore, ARefusedUpdateLeavesTheRowAsItWas) {
    TestDatabase db;
    db.exec("update EMPRESA set SCC5 = 5, SCC4 = 3, TITULO = 'COMANDA'");
    // The check makes SCC4 = 512 fail inside the save. fb::Error reaches the caller, and SCC5 and
    // TITULO keep their old values as well as SCC4.
    db.exec("alter table EMPRESA add constraint CK_TESTE_SCC4 check (SCC4 < 512)");
    EXPECT_THROW(options::SaveSystemOptions(db.conn(), {1, 512, "OUTRO"}), fb::Error);
    EXPECT_EQ(db.scalar("select SCC5 from EMPRESA").toInt(), 5);
    EXPECT_EQ(db.scalar("select SCC4 from EMPRESA").toInt(), 3);
    EXPECT_EQ(db.scalar("select TITULO from EMPRESA").toString(), "COMANDA");
}
