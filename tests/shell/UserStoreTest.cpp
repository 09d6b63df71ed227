// The users' data routines against a real database: a new row, saving with
// and without a new password, the master rules, a row gone elsewhere, and
// two workstations racing for the last master, and a save over another
// workstation's change of the user.
#include "shell/Passwords.h"
#include "shell/RowCheck.h"
#include "shell/UserStore.h"
#include "support/DatabaseOnServer.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Computed once and then reused, so the hash AddUser stores by default and the one the tests
// compare SENHA column values against are the same string, whatever HashPassword returns from one
// call to the next.
const QString &StoredHash() {
    static const QString hash = HashPassword(QStringLiteral("SENHA1"));
    return hash;
}

// Passing QVariant() as the mask stores a null mask. Returns the id that support::InsertUser gives
// the new row.
int AddUser(TestDatabase &db, const QString &name, const QString &master, const QVariant &mask = 0,
            const QVariant &password = StoredHash()) {
    return support::InsertUser(db, name, password, master, mask);
}

// The column text is spliced into the SQL rather than bound, so an expression such as NOME || '|'
// || SISTEMA works too. Only the id is a parameter.
QVariant Column(TestDatabase &db, int id, const QString &column) {
    return db.scalar(QStringLiteral("select %1 from QUORVEL where ID = ?").arg(column), {id});
}

int Count(TestDatabase &db) { return db.scalar("select count(*) from QUORVEL").toInt(); }

// A change of the user as the window makes it, on the user as read now.
users::UserChange Change(TestDatabase &db, int id, const QString &name, const QString &master, int mask = 0,
                         const QString &password = QString()) {
    // When no row has the id, as when the row was deleted before this call, c.read keeps its
    // default value.
    users::UserChange c;
    c.id = id;
    // This is the read state that SaveUser gets. A change built before another station saves
    // carries a stale read, which is what the last test relies on.
    for (const users::User &u : users::ReadUsers(db.conn()))
        if (u.id == id)
            c.read = u;
    c.name = name;
    c.master = master;
    c.mask = mask;
    c.password = password;
    return c;
}

// The refusal a call raised, if any.
std::optional<users::UserRefused::Reason> RefusalOf(const std::function<void()> &call, QString *message = nullptr) {
    // Only UserRefused is caught. An fb::Error or any other exception reaches the test, and a call
    // that returns normally answers nullopt.
    try {
        call();
    } catch (const users::UserRefused &r) {
        if (message)
            *message = r.message();
        return r.reason();
    }
    return std::nullopt;
}

} // namespace

TEST(UserStore, ListsUsersInIdOrderWithoutTheirPasswords) {
    TestDatabase db;
    // BIA is added first, but the test assumes nothing about which id is smaller and checks the
    // order with min and max.
    const int b = AddUser(db, "BIA", "N", QVariant());
    const int a = AddUser(db, "ADMIN", "S", 16);
    const std::vector<users::User> list = users::ReadUsers(db.conn());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, std::min(a, b));
    EXPECT_EQ(list[1].id, std::max(a, b));
    const users::User &bia = list[0].id == b ? list[0] : list[1];
    const users::User &admin = list[0].id == a ? list[0] : list[1];
    EXPECT_EQ(bia.name, "BIA");
    EXPECT_EQ(bia.master, "N");
    EXPECT_FALSE(bia.mask.has_value());  // a null mask stays blank in the list
    EXPECT_EQ(admin.mask, 16);
    EXPECT_TRUE(users::HasMaster(list));
}

TEST(UserStore, OnlyAnSCountsAsMaster) {
    // Only an uppercase S counts as master. Lowercase s, any other letter and an empty flag do
    // not, and an empty table has no master.
    const char *const cases[][2] = {{"S", "yes"}, {"N", "no"}, {"s", "no"}, {"X", "no"}, {"", "no"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        TestDatabase db;
        AddUser(db, "JOAO", c[0]);
        EXPECT_EQ(users::HasMaster(users::ReadUsers(db.conn())), QString(c[1]) == "yes");
    }
    TestDatabase empty;
    EXPECT_FALSE(users::HasMaster(users::ReadUsers(empty.conn())));
}

TEST(UserStore, ANewUserIsARowWithOnlyItsDrawnId) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S");
    // Another workstation draws from the same generator inside the insert.
    db.exec("CREATE TRIGGER QUORVEL_OUTRA FOR QUORVEL ACTIVE AFTER INSERT AS BEGIN "
            "IF (NEW.NOME IS NULL) THEN INSERT INTO QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) "
            "VALUES (GEN_ID(SENHA, 1), 'OUTRO', 'x', 'S', 7); END");
    // The trigger draws from the same generator during this insert. An id read back as the
    // generator's current value would therefore be OTHER's, and the inequality checks that
    // CreateUser answers its own row's id.
    const int mine = users::CreateUser(db.conn());
    const int other = db.scalar("select ID from QUORVEL where NOME = 'OUTRO'").toInt();
    ASSERT_NE(mine, other);
    EXPECT_TRUE(Column(db, mine, "NOME").isNull());
    EXPECT_TRUE(Column(db, mine, "SENHA").isNull());
    EXPECT_TRUE(Column(db, mine, "SISTEMA").isNull());

    users::SaveUser(db.conn(), Change(db, mine, "MEU", "N", 2, "x1"));
    EXPECT_EQ(Column(db, mine, "NOME").toString(), "MEU");
    EXPECT_EQ(Column(db, mine, "SISTEMA").toInt(), 2);
    // Saving MEU must leave the row the trigger made untouched.
    EXPECT_EQ(Column(db, other, "NOME").toString(), "OUTRO");
    EXPECT_EQ(Column(db, other, "SENHA").toString(), "x");
}

TEST(UserStore, ABlankPasswordKeepsTheStoredOneAndATypedOneIsStoredHashed) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S");
    const int joao = AddUser(db, "JOAO", "N", 2);
    // VELHO's password is stored as plain text, not as a hash.
    const int velho = AddUser(db, "VELHO", "N", 0, "SEGREDO");  // an older database's plain text

    // Both a null string and a string of spaces count as blank. The hash stays the same while the
    // mask of 6 is still written.
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        users::SaveUser(db.conn(), Change(db, joao, "JOAO", "N", 6, blank));
        EXPECT_EQ(Column(db, joao, "SENHA").toString(), StoredHash());
        EXPECT_EQ(Column(db, joao, "SISTEMA").toInt(), 6);
    }
    // A blank save leaves a plain-text password as it is; it is not re-hashed.
    users::SaveUser(db.conn(), Change(db, velho, "VELHO", "N"));
    EXPECT_EQ(Column(db, velho, "SENHA").toString(), "SEGREDO");

    // The stored hash verifies against "NOVA". The spaces and lowercase typed here do not survive
    // between SaveUser and VerifyPassword.
    users::SaveUser(db.conn(), Change(db, joao, "JOAO", "N", 6, " nova "));
    const QString stored = Column(db, joao, "SENHA").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, "NOVA"));
    EXPECT_FALSE(VerifyPassword(stored, "SENHA1"));
}

TEST(UserStore, TheLastMasterCanBeNeitherDeletedNorUnmastered) {
    TestDatabase db;
    const int admin = AddUser(db, "ADMIN", "S", 16);
    const int ana = AddUser(db, "ANA", "N");

    QString said;
    // The count stays at 2, so the refusal deletes nothing.
    EXPECT_EQ(RefusalOf([&] { users::DeleteUser(db.conn(), admin); }, &said), users::UserRefused::Reason::LastMaster);
    EXPECT_EQ(said, "Este é o único usuário Master [S] do sistema \ne não pode ser excluído");
    EXPECT_EQ(Count(db), 2);

    for (const char *master : {"N", "", "s"}) {
        SCOPED_TRACE(master);
        // Each refused save leaves every field as it was, including the name and password it also
        // tried to change.
        EXPECT_EQ(RefusalOf([&] { users::SaveUser(db.conn(), Change(db, admin, "OUTRO", master, 1, "nova")); }, &said),
                  users::UserRefused::Reason::MasterRequired);
        EXPECT_EQ(said, "Obrigatorio marcar como Master [S] \no usuario adminstrador do sistema");
        EXPECT_EQ(Column(db, admin, "NOME").toString(), "ADMIN");
        EXPECT_EQ(Column(db, admin, "MASTER").toString(), "S");
        EXPECT_EQ(Column(db, admin, "SISTEMA").toInt(), 16);
        EXPECT_EQ(Column(db, admin, "SENHA").toString(), StoredHash());
    }

    // With a second master either may go, but then not the other.
    users::SaveUser(db.conn(), Change(db, ana, "ANA", "S"));
    // ADMIN may drop its flag only because ANA was made master just before.
    users::SaveUser(db.conn(), Change(db, admin, "ADMIN", "N", 16));
    EXPECT_EQ(Column(db, admin, "MASTER").toString(), "N");
    EXPECT_EQ(RefusalOf([&] { users::DeleteUser(db.conn(), ana); }), users::UserRefused::Reason::LastMaster);
    users::SaveUser(db.conn(), Change(db, admin, "ADMIN", "S", 16));
    // Once ADMIN is master again, ANA can go, which leaves one row.
    EXPECT_EQ(RefusalOf([&] { users::DeleteUser(db.conn(), ana); }), std::nullopt);
    EXPECT_EQ(Count(db), 1);
    // An ordinary user goes without a question.
    const int joao = AddUser(db, "JOAO", "N");
    // JOAO is an ordinary user, so deleting him brings the count back to 1.
    EXPECT_EQ(RefusalOf([&] { users::DeleteUser(db.conn(), joao); }), std::nullopt);
    EXPECT_EQ(Count(db), 1);
}

TEST(UserStore, SavingAUserDeletedElsewhereIsRefusedAndWritesNothing) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S");
    const int joao = AddUser(db, "JOAO", "N");
    // The row is removed directly, so the Change built next carries an empty read.
    db.exec("delete from QUORVEL where ID = ?", {joao});
    QString said;
    EXPECT_EQ(RefusalOf([&] { users::SaveUser(db.conn(), Change(db, joao, "JOAO", "N", 1)); }, &said),
              users::UserRefused::Reason::UserGone);
    EXPECT_TRUE(said.contains("excluído em outra estação")) << said.toStdString();
    EXPECT_EQ(Count(db), 1);
}

TEST(UserStore, TwoWorkstationsCannotEachRemoveOneOfTheLastTwoMasters) {
    TestDatabase db;
    const int admin = AddUser(db, "ADMIN", "S");
    const int ana = AddUser(db, "ANA", "S");
    // The lock timeout of one second makes the waits below end as fb::Error instead of hanging.
    db.conn().setLockTimeout(1);

    // The other workstation has taken the flag off ANA and not yet committed.
    fb::ConnectParams p;
    p.database = db.path();
    auto other = fb::Attachment::Connect(p);
    auto holder = std::make_unique<fb::Transaction>(*other);
    // The other station locks every master row and clears ANA's flag without committing.
    other->execute("select ID from QUORVEL where MASTER = 'S' with lock", {}, holder.get());
    other->execute("update QUORVEL set MASTER = 'N' where ID = ?", {ana}, holder.get());

    // Neither call can rely on ANA's uncommitted flag either way. Both run into the other
    // station's locks and fail, so ADMIN's flag is not removed.
    EXPECT_THROW(users::SaveUser(db.conn(), Change(db, admin, "ADMIN", "N")), fb::Error);
    EXPECT_THROW(users::DeleteUser(db.conn(), admin), fb::Error);
    holder->commit();
    EXPECT_EQ(Column(db, admin, "MASTER").toString(), "S");

    // Now ADMIN is the last master.
    EXPECT_EQ(RefusalOf([&] { users::SaveUser(db.conn(), Change(db, admin, "ADMIN", "N")); }),
              users::UserRefused::Reason::MasterRequired);
}

// Two workstations through a server: A shows a user, B changes the user's
// rights meanwhile; A's save of another field writes nothing and says so,
// B's rights stay; shown again, A's change goes in beside them.
TEST(UserStore, ASaveOverAnotherWorkstationsChangeOfTheUserWritesNothing) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S", 16);
    const int ana = AddUser(db, "ANA", "N", 2);
    // The database is reached through a server so that OtherStation can attach as a second
    // workstation.
    DatabaseOnServer server(db);
    ASSERT_TRUE(server.ready()) << server.error().toStdString();
    OtherStation other(server.name());
    // This change is read before the other station's save, so its read is stale when it is saved.
    const users::UserChange renamed = Change(db, ana, "ANA PAULA", "N", 2);
    users::UserChange rights = Change(db, ana, "ANA", "N", 6);
    users::SaveUser(other.conn(), rights);
    QString said;
    // Only RowChanged is caught; any other exception fails the test.
    try {
        users::SaveUser(db.conn(), renamed);
    } catch (const rowcheck::RowChanged &r) {
        said = r.message();
    }
    EXPECT_EQ(said, users::UserChangedText());
    // The name is still ANA and the mask of 6 written by the other station is kept.
    EXPECT_EQ(Column(db, ana, "NOME || '|' || SISTEMA").toString(), "ANA|6");
    // Change reads the row again here, and the mask of 6 has to be passed, or the other station's
    // rights would be overwritten.
    users::SaveUser(db.conn(), Change(db, ana, "ANA PAULA", "N", 6));
    EXPECT_EQ(Column(db, ana, "NOME || '|' || SISTEMA").toString(), "ANA PAULA|6");
}
