/*
 * Runs one save-over-another case through its three steps. A reads and prepares its save, B
 * changes or deletes the row on its own connection, and then A's save runs. Each step compares the
 * refusal message and the row text with the case's expectations.
 */
#include "support/SaveOverAnother.h"

#include "shell/Refusal.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace support {

QString RefusalOf(const Save &save, fb::Attachment &att) {
    try {
        save(att);
    } catch (const Refusal &r) {
        return r.message();
    }
    return {};
}

void Seed(TestDatabase &db, const SaveCase &c) {
    for (const char *statement : c.seed)
        db.exec(QString::fromLatin1(statement));
}

void CheckSaveOverAnother(TestDatabase &db, OtherStation &other, const SaveCase &c) {
    SCOPED_TRACE(c.what);
    Seed(db, c);
    const QString row = QString::fromLatin1(c.row);
    // The save is built from what A reads now, before B commits, so running it afterwards works
    // from a stale read.
    const Save mine = c.readAndChange(db.conn());
    c.other(other.conn());
    EXPECT_EQ(RefusalOf(mine, db.conn()), c.changed);
    EXPECT_EQ(db.scalar(row).toString(), QString::fromLatin1(c.afterOther));

    // Read again, A's change goes in beside B's.
    EXPECT_EQ(RefusalOf(c.readAndChange(db.conn()), db.conn()), QString());
    EXPECT_EQ(db.scalar(row).toString(), QString::fromLatin1(c.afterBoth));

    // Deleted by B meanwhile: refused, nothing made again.
    const Save late = c.readAndChange(db.conn());
    other.conn().execute(QString::fromLatin1(c.deleteRow));
    EXPECT_EQ(RefusalOf(late, db.conn()), c.gone);
    // A null scalar shows that the refused save did not write the deleted row back.
    EXPECT_TRUE(db.scalar(row).isNull());
}

} // namespace support
